/*
 * Stores the polygon zones of a model in binary zone files, reads them back, and keeps each
 * polygon in a normal form. Loading and saving follow the same path: pick the file for a data
 * code, check the arguments, look up the period's block in the header, then work out the layer
 * record's offset from block, layer and layer count. The layer count is not stored in the file, so
 * callers must pass the same one each time. Before an edit session, the backup creates a missing
 * file, copies it to the working copy and converts the oldest layout. The public functions mostly
 * wrap static ones and pass their results to reported().
 */
#include "aquon32/core/zones.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/side_file_io.h"
#include "platform/files.h"

namespace aq {
namespace {

// Length without the terminating zero of the magic strings, which is not stored in the file.
constexpr std::size_t kMagicBytes = 18;
// 2 + 4 + 16 * 4 = 70. With 40 nodes of 8 bytes a slot reaches 70 + 320 = 390, which is
// kZoneSlotBytes.
constexpr std::int64_t kSlotFixedBytes = 70;  // node count, value, 16 params

// The oldest layout: no magic, a lead-in of 320 bytes, then 80 layer blocks
// of 20 float32 zone flags and 20 slots of 328 bytes (node count and value as
// float32, 40 x, y pairs).
constexpr std::int64_t kOldLeadIn = 320;
// 20 flags of 4 bytes plus 20 slots of 328 bytes: 80 + 6560 = 6640.
constexpr std::int64_t kOldLayerBytes = 6640;
constexpr std::int64_t kOldSlotBytes = 328;
constexpr int kOldLayers = 80;

// An index entry outside 1 to 1000, negative ones included, counts as no block, so that a damaged
// entry never turns into a file offset.
int checked_block(int entry) { return entry >= 1 && entry <= kMaxPeriods ? entry : 0; }

// Blocks and layers count from 1. With 3 layers, block 2, layer 1 lies at 2018 + (1 * 3 + 0) *
// 7820 = 25478. The product is formed in 64 bits because large files pass the range of int.
std::int64_t record_offset(int nlay, int block, int layer) {
  return kZoneHeaderBytes + (std::int64_t(block - 1) * nlay + (layer - 1)) * kZoneLayerBytes;
}

std::string zone_file_text(const std::filesystem::path& path) { return "The zone file " + path.string(); }

FileResult failure(std::string message) { return FileResult{false, std::move(message)}; }

std::string damaged(const std::filesystem::path& path, const std::string& detail) {
  return zone_file_text(path) + " is damaged: " + detail + ".";
}

// undone: empty when the undo of the write worked, else what undo() said.
std::string write_failed(const std::filesystem::path& path, const std::string& reason,
                         const std::string& undone = {}) {
  return "Could not write the zone file " + path.string() + ":\n" + reason + "\n" +
         (undone.empty() ? "The file was left as it was." : undone);
}

std::string read_failed(const std::filesystem::path& path, const std::string& reason) {
  return "Could not read the zone file " + path.string() + ":\n" + reason;
}

std::string place(int layer, int period) {
  return "layer " + std::to_string(layer) + " of stress period " + std::to_string(period);
}

// n is the number of bytes really read; a file shorter than the magic has none.
bool has_magic(const std::uint8_t* bytes, std::size_t n) {
  return n >= kMagicBytes && (std::memcmp(bytes, kZoneFileMagic, kMagicBytes) == 0 ||
                              std::memcmp(bytes, kOlderZoneFileMagic, kMagicBytes) == 0);
}

// A float count rounded to the nearest whole number, halves to even; -1 when
// it is no count from 0 to limit.
int rounded_count(float v, int limit) {
  if (!std::isfinite(v)) return -1;
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after rounding,
  // so 20.4 still passes a limit of 20.
  const float r = std::nearbyint(v);
  return r >= 0 && r <= float(limit) ? int(r) : -1;
}

// Returns an empty string when the arguments can be used. It has to run before record_offset,
// which checks nothing itself. The layer count is tested before the layer, so a model without
// layers gets its own message.
std::string argument_problem(const FileContext& ctx, int period, int layer, const std::filesystem::path& path,
                             int code) {
  if (path.empty()) return "Data type " + std::to_string(code) + " has no zone file.";
  if (ctx.NLAY < 1) return "The model has no layers.";
  if (period < 1 || period > kMaxPeriods)
    return "Stress period " + std::to_string(period) + " is outside 1 to 1000.";
  if (layer < 1 || layer > ctx.NLAY) return "Layer " + std::to_string(layer) + " is outside the model.";
  return {};
}

// A new zone file: period 1 in block 1, and for every layer a record with
// the count 0 and 20 empty slots.
std::string new_zone_file(int nlay) {
  // The file stops after the fixed part of the last slot, 20 + 19 * 390 + 70 = 7500 bytes into the
  // last record, and not at the full 7820. Readers must therefore accept a last record that is
  // shorter than kZoneLayerBytes.
  const std::int64_t last_slot_end = 20 + (kMaxZones - 1) * kZoneSlotBytes + kSlotFixedBytes;
  // Zero bytes serve as every default at once: index entry 0 means no block, and a float32 of zero
  // bytes is the count 0.
  std::string bytes(std::size_t(record_offset(nlay, 1, nlay) + last_slot_end), '\0');
  bytes.replace(0, kMagicBytes, kZoneFileMagic, kMagicBytes);
  // The index starts directly behind the magic, so this is the entry of period 1.
  put_i16(reinterpret_cast<std::uint8_t*>(&bytes[kMagicBytes]), 1);
  return bytes;
}

}  // namespace

// The functions here work on the table they are given and do not reach for this one themselves.
ZoneTable CurrentZones;

std::filesystem::path Zone_File_Path(const std::filesystem::path& model_base, int code) {
  if (code == 0) return With_Suffix(model_base, ".{Z}");
  // Array code 5, for example, is looked up as 105; a code that is already a zone code is used
  // unchanged.
  const int zone_code = Is_Array_Code(code) ? code + 100 : code;
  const std::string& ext = DataTypeExt(zone_code);
  // In whatever letter case the folder holds it, as the data file.
  return ext.empty() ? std::filesystem::path() : platform::find_ignoring_case(With_Suffix(model_base, ext));
}

// Node coordinates stay in memory but no longer count, since NodeCount is 0. ZoneDigitizing and
// SelectedZone are not reset; a caller that needs that must do it.
void Clear_Zones(ZoneTable& table) {
  table.ZoneCount = 0;
  for (int i = 1; i <= kMaxZones; ++i) {
    ZoneRecord& z = table.Zones[i];
    z.NodeCount = 0;
    z.Value = 0.0f;
    z.Params.fill(0.0f);
  }
}

void Close_Zone(ZoneRecord& zone) {
  // The clamp keeps every index below inside the 43 entries: the closing copy at n + 1 is at most
  // 41.
  const int n = std::clamp<int>(zone.NodeCount, 0, kMaxZoneNodes);
  // The nodes are rotated within the same arrays, so the sources must be copied first or early
  // writes would overwrite nodes still to be moved.
  const std::array<float, 43> x = zone.X;
  const std::array<float, 43> y = zone.Y;
  float ymin = 1e30f;
  for (int i = 1; i <= n; ++i) ymin = std::min(ymin, y[i]);
  // Of repeated equal lowest nodes the last one in node order starts.
  float xmin = 1e30f;
  int k = 0;
  for (int i = 1; i <= n; ++i) {
    if (y[i] == ymin && x[i] <= xmin) {
      xmin = x[i];
      k = i;
    }
  }
  // k stays 0 when there are no nodes or none compares equal to the minimum, as with NaN
  // coordinates; the order is then left alone.
  for (int i = 1; i <= n && k > 0; ++i) {
    // With n = 4 and k = 3, nodes 3, 4, 1, 2 move to places 1, 2, 3, 4: node 1 gives -1, and
    // adding 4 makes it 3.
    int to = i - k + 1;
    if (to <= 0) to += n;
    zone.X[to] = x[i];
    zone.Y[to] = y[i];
  }
  if (n > 0) {
    zone.X[0] = zone.X[n];
    zone.Y[0] = zone.Y[n];
    zone.X[n + 1] = zone.X[1];
    zone.Y[n + 1] = zone.Y[1];
  }
  // A zone without nodes keeps these starting values, an inverted box whose minimum lies above its
  // maximum.
  float x1 = 1e30f, y1 = 1e30f, x2 = -1e30f, y2 = -1e30f;
  for (int i = 1; i <= n; ++i) {
    x1 = std::min(x1, zone.X[i]);
    y1 = std::min(y1, zone.Y[i]);
    x2 = std::max(x2, zone.X[i]);
    y2 = std::max(y2, zone.Y[i]);
  }
  zone.Params[13] = x1;
  zone.Params[14] = y1;
  zone.Params[15] = x2;
  zone.Params[16] = y2;
}

// Shoelace formula over nodes 1 to n, wrapping to node 1 by itself, so the closing copies need not
// be set. The square (0,0), (10,0), (10,10), (0,10) sums to 200 and gives 100. The direction of
// the nodes does not matter, and fewer than three nodes give 0.
float Zone_Area(const ZoneRecord& zone) {
  const int n = std::clamp<int>(zone.NodeCount, 0, kMaxZoneNodes);
  // Summed in double precision: at real-world coordinate sizes (UTM) single
  // products lose the area entirely, and the area decides which of two
  // overlapping zones wins.
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int j = i == n ? 1 : i + 1;
    sum += static_cast<double>(zone.X[i]) * zone.Y[j] - static_cast<double>(zone.X[j]) * zone.Y[i];
  }
  return static_cast<float>(std::fabs(0.5 * sum));
}

static ZoneLoadResult load_zones(const FileContext& ctx, ZoneTable& table, int period, int layer, int code,
                                 bool clear) {
  ZoneLoadResult result;
  if (!ctx.ZonesAllowed) return result;
  const std::filesystem::path path = Zone_File_Path(ctx.model_base, code);
  if (std::string problem = argument_problem(ctx, period, layer, path, code); !problem.empty()) {
    result.ok = false;
    result.message = problem;
    return result;
  }
  BinaryFile file;
  if (!file.open_read(path)) {
    // A missing file is not an error: the result stays ok with found false, and the table is
    // untouched even when clear is set.
    if (file.error_number() != ENOENT) {
      result.ok = false;
      result.message = read_failed(path, file.error());
    }
    return result;
  }
  // Clearing comes before the header and record are read. With clear, a period without a block or
  // a damaged record thus leaves an empty table; without it, the previous zones stay.
  if (clear) Clear_Zones(table);
  const auto fail = [&](std::string message) {
    result.ok = false;
    result.message = std::move(message);
    return result;
  };

  std::array<std::uint8_t, kZoneHeaderBytes> header{};
  const std::int64_t got_header = file.read_at(0, header.data(), header.size());
  if (got_header < 0) return fail(read_failed(path, file.error()));
  if (got_header < kZoneHeaderBytes) return fail(damaged(path, "it is too short to hold its period table"));
  const int block = checked_block(get_i16(&header[kMagicBytes + 2 * (period - 1)]));
  if (block == 0) return result;

  // A record past the end of the file was never written: no zones.
  std::vector<std::uint8_t> record(kZoneLayerBytes, 0);
  const std::int64_t got = file.read_at(record_offset(ctx.NLAY, block, layer), record.data(), record.size());
  if (got < 0) return fail(read_failed(path, file.error()));
  // Nothing read means a count of 0, and found still becomes true below. One to three bytes are
  // refused, because the count would be partly made of the buffer's zeros.
  const int count = got == 0 ? 0 : rounded_count(get_f32(record.data()), kMaxZones);
  if (count < 0 || (got > 0 && got < 4))
    return fail(damaged(path, place(layer, period) + " does not hold a zone count from 0 to 20"));

  // Everything is checked before the table changes.
  std::array<int, kMaxZones + 1> nodes{};
  for (int i = 1; i <= count; ++i) {
    const std::int64_t slot = 20 + (i - 1) * kZoneSlotBytes;
    // The count is taken only if both its bytes came from the file; otherwise -1 leads to the
    // message below.
    nodes[i] = got >= slot + 2 ? get_i16(&record[slot]) : -1;
    if (nodes[i] < 0 || nodes[i] > kMaxZoneNodes)
      return fail(damaged(path, "zone " + std::to_string(i) + " of " + place(layer, period) +
                                    " does not hold a node count from 0 to 40"));
    // Only the used part of a slot must be present: a zone with 3 nodes needs 70 + 24 = 94 bytes,
    // not 390.
    if (got < slot + kSlotFixedBytes + 8 * nodes[i])
      return fail(
          damaged(path, "zone " + std::to_string(i) + " of " + place(layer, period) + " is cut short"));
  }
  // Entries above the new count keep their old contents unless the table was cleared.
  table.ZoneCount = static_cast<std::int16_t>(count);
  for (int i = 1; i <= count; ++i) {
    const std::uint8_t* p = &record[20 + (i - 1) * kZoneSlotBytes];
    ZoneRecord& z = table.Zones[i];
    z.NodeCount = static_cast<std::int16_t>(nodes[i]);
    z.Value = get_f32(p + 2);
    for (int k = 1; k <= 16; ++k) z.Params[k] = get_f32(p + 6 + 4 * (k - 1));
    for (int j = 1; j <= nodes[i]; ++j) {
      z.X[j] = get_f32(p + kSlotFixedBytes + 8 * (j - 1));
      z.Y[j] = get_f32(p + kSlotFixedBytes + 8 * (j - 1) + 4);
    }
    // Replaces Params 13 to 16 just read from the file with a box computed from the nodes, so a
    // stored box is never relied on.
    Close_Zone(z);
  }
  result.found = true;
  return result;
}

static FileResult save_zones_at(const std::filesystem::path& path, int nlay, const ZoneTable& table, int period,
                                int layer) {
  // The counts are checked before the file is opened, since they set buffer indexes and write
  // lengths further down.
  if (table.ZoneCount < 0 || table.ZoneCount > kMaxZones)
    return failure("The table holds " + std::to_string(table.ZoneCount) + " zones; at most 20 are allowed.");
  for (int i = 1; i <= table.ZoneCount; ++i)
    if (table.Zones[i].NodeCount < 0 || table.Zones[i].NodeCount > kMaxZoneNodes)
      return failure("Zone " + std::to_string(i) + " has " + std::to_string(table.Zones[i].NodeCount) +
                     " nodes; at most 40 are allowed.");

  std::error_code ec;
  // Must be asked before open_update, which may create the file; the answer decides how a failed
  // write is undone.
  const bool existed = std::filesystem::exists(path, ec);
  BinaryFile file;
  if (!file.open_update(path, true)) return failure(write_failed(path, file.error()));
  std::array<std::uint8_t, kZoneHeaderBytes> header{};
  // A new file gives 0 bytes and leaves the header all zero, so every period is without a block
  // and the first save takes block 1.
  const std::int64_t got = file.read_at(0, header.data(), header.size());
  if (got < 0) return failure(read_failed(path, file.error()));
  if (got > 0 && got < kZoneHeaderBytes)
    return failure(damaged(path, "it is too short to hold its period table"));

  UndoableWrites writes(file);
  // Every later write is chained to this flag, so nothing more is written after the first failure.
  bool written = writes.ok();
  const std::int64_t entry_offset = std::int64_t(kMagicBytes) + 2 * (period - 1);
  int block = checked_block(get_i16(&header[entry_offset]));
  if (block == 0) {
    // Free block numbers below the largest are not used again.
    int largest = 0;
    for (int p = 1; p <= kMaxPeriods; ++p)
      largest = std::max(largest, checked_block(get_i16(&header[kMagicBytes + 2 * (p - 1)])));
    // If the periods in use hold blocks 1 and 3, a new period gets block 4.
    block = largest + 1;
    std::array<std::uint8_t, 2> entry{};
    put_i16(entry.data(), static_cast<std::int16_t>(block));
    written = written && writes.write(entry_offset, entry.data(), entry.size());
  }
  // A file of the older magic takes the current one.
  written = written && writes.write(0, kZoneFileMagic, kMagicBytes);

  const std::int64_t at = record_offset(nlay, block, layer);
  std::vector<std::uint8_t> bytes(20 + kSlotFixedBytes + 8 * kMaxZoneNodes, 0);
  put_f32(bytes.data(), float(table.ZoneCount));
  // Writes the zone count and the four zero floats. This has to happen before the loop, which
  // reuses the same buffer from its start for the slots.
  written = written && writes.write(at, bytes.data(), 20);
  for (int i = 1; written && i <= table.ZoneCount; ++i) {
    const ZoneRecord& z = table.Zones[i];
    put_i16(&bytes[0], z.NodeCount);
    put_f32(&bytes[2], z.Value);
    for (int k = 1; k <= 16; ++k) put_f32(&bytes[6 + 4 * (k - 1)], z.Params[k]);
    for (int j = 1; j <= z.NodeCount; ++j) {
      put_f32(&bytes[kSlotFixedBytes + 8 * (j - 1)], z.X[j]);
      put_f32(&bytes[kSlotFixedBytes + 8 * (j - 1) + 4], z.Y[j]);
    }
    // Just the fixed part and the zone's own nodes are written. Coordinates left in the buffer by
    // a longer zone before it stay out, and older bytes further on in the file's slot are ignored
    // by the reader because of the node count.
    written = writes.write(at + 20 + (i - 1) * kZoneSlotBytes, bytes.data(),
                           std::size_t(kSlotFixedBytes + 8 * z.NodeCount));
  }
  if (!written) {
    // Taken before undo() and close() act on the file, so the message gives the cause of the
    // failed write.
    const std::string reason = file.error();
    // A file made by this write is undone by removing it.
    const std::string undone = existed ? writes.undo(path) : std::string();
    // Closed before the removal, since Windows generally refuses to delete a file that is still
    // open.
    file.close();
    if (!existed) std::filesystem::remove(path, ec);
    return failure(write_failed(path, reason, undone));
  }
  return {};
}

static FileResult save_zones(const FileContext& ctx, const ZoneTable& table, int period, int layer,
                             int code) {
  // Reports success without writing anything, so a caller cannot tell from the result that zones
  // are switched off.
  if (!ctx.ZonesAllowed) return {};
  const std::filesystem::path path = Zone_File_Path(ctx.model_base, code);
  if (std::string problem = argument_problem(ctx, period, layer, path, code); !problem.empty())
    return failure(problem);
  return save_zones_at(path, ctx.NLAY, table, period, layer);
}

static FileResult create_zone_file(const FileContext& ctx, int code) {
  const std::filesystem::path path = Zone_File_Path(ctx.model_base, code);
  // Period 1 and layer 1 are valid in any model with layers, so this tests only the path and the
  // layer count.
  if (std::string problem = argument_problem(ctx, 1, 1, path, code); !problem.empty())
    return failure(problem);
  if (std::string message = Replace_File(path, new_zone_file(ctx.NLAY)); !message.empty())
    return failure(message);
  return {};
}

static FileResult convert_old_zone_file(const std::filesystem::path& zone_file,
                                        const std::filesystem::path& working_copy) {
  BinaryFile copy;
  if (!copy.open_read(working_copy)) return failure(read_failed(working_copy, copy.error()));
  std::array<std::uint8_t, kMagicBytes> magic{};
  const std::int64_t got_magic = copy.read_at(0, magic.data(), magic.size());
  copy.close();
  if (got_magic < 0) return failure(read_failed(working_copy, copy.error()));
  // The magic is looked for in the working copy, while the data below come from the zone file, so
  // both must hold the same contents on entry, as they do when Backup_Zone_File has just made the
  // copy.
  if (has_magic(magic.data(), std::size_t(got_magic))) return {};

  BinaryFile source;
  if (!source.open_read(zone_file)) return failure(read_failed(zone_file, source.error()));
  // Room for the whole old layout, 320 + 80 * 6640 = 531520 bytes; size then tells how much of it
  // the file really holds.
  std::vector<std::uint8_t> old(std::size_t(kOldLeadIn + kOldLayers * kOldLayerBytes));
  const std::int64_t size = source.read_at(0, old.data(), old.size());
  if (size < 0) return failure(read_failed(zone_file, source.error()));

  // Block 1 lies at the same offsets whatever the number of layers.
  std::string file = new_zone_file(kOldLayers);
  auto* bytes = reinterpret_cast<std::uint8_t*>(file.data());
  // The layers that the old file holds whole are converted; the others stay
  // empty.
  for (int l = 1; l <= kOldLayers && kOldLeadIn + l * kOldLayerBytes <= size; ++l) {
    const std::uint8_t* block = &old[std::size_t(kOldLeadIn + (l - 1) * kOldLayerBytes)];
    std::uint8_t* record = &bytes[std::size_t(record_offset(kOldLayers, 1, l))];
    int count = 0;
    for (int j = 1; j <= kMaxZones; ++j) {
      // Zones with flag 0 are dropped and the rest move up in order: if only zones 2 and 5 are
      // flagged, they become zones 1 and 2. Their priority among each other stays the same.
      if (get_f32(block + 4 * (j - 1)) == 0.0f) continue;
      const std::uint8_t* slot = block + 80 + (j - 1) * kOldSlotBytes;
      const int nodes = rounded_count(get_f32(slot), kMaxZoneNodes);
      // Returns before either file is written, so a damaged zone leaves both as they were.
      if (nodes < 0)
        return failure(damaged(zone_file, "zone " + std::to_string(j) + " of layer " + std::to_string(l) +
                                              " does not hold a node count from 0 to 40"));
      ++count;
      std::uint8_t* out = record + 20 + (count - 1) * kZoneSlotBytes;
      // The 16 params have no counterpart in the old layout and stay 0 in the file; Close_Zone
      // fills in the bounding box when the zone is loaded.
      put_i16(out, static_cast<std::int16_t>(nodes));
      std::memcpy(out + 2, slot + 4, 4);  // value
      std::memcpy(out + kSlotFixedBytes, slot + 8, std::size_t(8 * nodes));
    }
    // Written after the loop, because only then is the number of zones kept known.
    put_f32(record, float(count));
  }
  if (std::string message = Replace_File(working_copy, file); !message.empty()) return failure(message);
  if (std::string reason = Copy_Whole_File(working_copy, zone_file); !reason.empty())
    return failure(write_failed(zone_file, reason));
  return {};
}

static FileResult backup_zone_file(const FileContext& ctx, int code) {
  const std::filesystem::path source = Zone_File_Path(ctx.model_base, code);
  if (source.empty()) return failure("Data type " + std::to_string(code) + " has no zone file.");
  const std::filesystem::path target = Zone_File_Path(ctx.model_base, 0);
  std::error_code ec;
  // Remembered before the file is created below: a fresh file already has the current layout and
  // needs no conversion.
  const bool existed = std::filesystem::exists(source, ec);
  if (!existed) {
    FileResult created = create_zone_file(ctx, code);
    if (!created.ok) return created;
  }
  if (std::string reason = Copy_Whole_File(source, target); !reason.empty())
    return failure("Could not make the working copy " + target.string() + " of " + source.string() + ":\n" +
                   reason);
  return existed ? convert_old_zone_file(source, target) : FileResult{};
}

ZoneLoadResult Load_Zones(const FileContext& ctx, ZoneTable& table, int period, int layer, int code,
                          bool clear, Report report) {
  return reported(load_zones(ctx, table, period, layer, code, clear), report);
}

FileResult Save_Zones(const FileContext& ctx, const ZoneTable& table, int period, int layer, int code,
                      Report report) {
  return reported(save_zones(ctx, table, period, layer, code), report);
}

FileResult Save_Zones_At(const std::filesystem::path& path, int nlay, const ZoneTable& table, int period,
                         int layer) {
  // This context serves the argument check alone; ZonesAllowed plays no part here, unlike in
  // Save_Zones.
  FileContext ctx;
  ctx.NLAY = nlay;
  if (std::string problem = argument_problem(ctx, period, layer, path, 0); !problem.empty()) return failure(problem);
  return save_zones_at(path, nlay, table, period, layer);
}

FileResult Create_Zone_File(const FileContext& ctx, int code, Report report) {
  return reported(create_zone_file(ctx, code), report);
}

FileResult Convert_Old_Zone_File(const std::filesystem::path& zone_file,
                                 const std::filesystem::path& working_copy, Report report) {
  return reported(convert_old_zone_file(zone_file, working_copy), report);
}

FileResult Backup_Zone_File(const FileContext& ctx, int code, Report report) {
  return reported(backup_zone_file(ctx, code), report);
}

}  // namespace aq

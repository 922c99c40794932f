#pragma once
// Polygon zones of the data editor and their zone files.
//
// A zone file keeps the zones of one data set for every stress period and
// layer (little-endian, offsets from 0):
//   0     18 bytes  magic "AQUON5000_ZONEFILE" ("AQUON4000_ZONEFILE": same layout)
//   18    1000 int16 block index: entry p holds the block of period p, 0 none
//   2018  blocks 1, 2, ...: NLAY layer records of 7820 bytes each
// A layer record is the zone count (float32), four float32 zeros and 20 slots
// of 390 bytes: node count (int16), value, 16 params and the nodes' x, y
// (float32). Only the slots up to the count, and in each only its nodes,
// carry data.
#include <array>
#include <cstdint>
#include <filesystem>

#include "aquon32/core/data_type_file.h"

namespace aq {

constexpr int kMaxZones = 20;
constexpr int kMaxZoneNodes = 40;
constexpr std::int64_t kZoneHeaderBytes = 2018;
constexpr std::int64_t kZoneSlotBytes = 390;
constexpr std::int64_t kZoneLayerBytes = 7820;
inline constexpr char kZoneFileMagic[] = "AQUON5000_ZONEFILE";
inline constexpr char kOlderZoneFileMagic[] = "AQUON4000_ZONEFILE";

// One polygon zone, in real-world coordinates.
struct ZoneRecord {
  std::int16_t NodeCount = 0;  // 0..40
  float Value = 0.0f;          // kept with the zone (shown as its parameter number)
  // Params(1..12): the zone's value for each code of the edit list;
  // Params(13..16): the bounding box XMin, YMin, XMax, YMax. Entry 0 unused.
  std::array<float, 17> Params{};
  // Nodes 1..NodeCount. A closed zone has node 0 = node NodeCount and node
  // NodeCount + 1 = node 1; while digitizing, node NodeCount + 1 is the free
  // end of the rubber band.
  std::array<float, 43> X{};
  std::array<float, 43> Y{};

  float XMin() const { return Params[13]; }
  float YMin() const { return Params[14]; }
  float XMax() const { return Params[15]; }
  float YMax() const { return Params[16]; }
};

// The zones of the stress period and layer being edited, in priority order:
// where zones overlap, the lower number wins.
struct ZoneTable {
  std::array<ZoneRecord, kMaxZones + 2> Zones{};  // 1..ZoneCount hold zones
  std::int16_t ZoneCount = 0;
  bool ZoneDigitizing = false;    // zone ZoneCount is being drawn
  std::int16_t SelectedZone = 0;  // 0 for none
};

// The zones on the worksheet: the current stress period and layer of the data
// set being edited (one per program).
extern ZoneTable CurrentZones;

struct ZoneLoadResult : FileResult {
  bool found = false;  // a layer record was read
};

// The zone file of a code: 0 is the edit session's working copy ".{Z}"; a
// data array's code stands for its zone code (code + 100). Empty when the
// code has no zone file.
std::filesystem::path Zone_File_Path(const std::filesystem::path& model_base, int code);

// Reads the zones of a period and layer into the table, each normalised by
// Close_Zone. With clear, the table is emptied first (when the file exists).
// Nothing happens unless ctx.ZonesAllowed. A damaged record gives a message
// and changes nothing more.
ZoneLoadResult Load_Zones(const FileContext& ctx, ZoneTable& table, int period, int layer, int code,
                          bool clear, Report report = Report::Show);

// Writes the table as the zones of a period and layer, giving the period a
// block when it has none. Nothing happens unless ctx.ZonesAllowed.
FileResult Save_Zones(const FileContext& ctx, const ZoneTable& table, int period, int layer, int code,
                      Report report = Report::Show);
// The same into the zone file at path, of a model of nlay layers (a new
// zone file written beside the one it is to replace); without a message box.
FileResult Save_Zones_At(const std::filesystem::path& path, int nlay, const ZoneTable& table, int period,
                         int layer);

// Creates the zone file of a code: period 1 in block 1, an empty record for
// every layer.
FileResult Create_Zone_File(const FileContext& ctx, int code, Report report = Report::Show);

// When the working copy carries no zone-file magic it holds the oldest,
// headerless layout: rewrites it in the current layout from the zone file,
// then copies it over the zone file. Otherwise nothing happens.
FileResult Convert_Old_Zone_File(const std::filesystem::path& zone_file,
                                 const std::filesystem::path& working_copy, Report report = Report::Show);

// The edit backup of a zone code: its zone file (created when missing) is
// copied to the working copy and brought to the current layout.
FileResult Backup_Zone_File(const FileContext& ctx, int code, Report report = Report::Show);

void Clear_Zones(ZoneTable& table);

// Starts the nodes at the lowest node (smallest y, then smallest x), keeping
// their cyclic order, sets the closing copies and the bounding box.
void Close_Zone(ZoneRecord& zone);

// Absolute area of a zone's polygon (summed in double precision).
float Zone_Area(const ZoneRecord& zone);

}  // namespace aq

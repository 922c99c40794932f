/*
 * Converts three tables of the transport packages to files and back: the reaction table as text,
 * the species and stream tables as fixed binary layouts. Parsing a reaction or species file resets
 * the table first and then lays the stored values over the defaults, so damaged input still leaves
 * a complete table beside the message. The stream file holds segment tables for many stress
 * periods, so it is loaded whole, patched record by record in memory and then replaced. Reading a
 * period it does not know yet also writes the file.
 */
#include "aquon32/core/transport_side_files.h"

#include <algorithm>
#include <bit>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "platform/events.h"

namespace aq {

ReactionFile Reaction;
SpeciesTable Species;
StreamTable Streams;

// ------------------------------------------------------------ reaction

void Reset_Reaction(ReactionFile& r) { r = ReactionFile{}; }

std::string Reaction_File_Text(const ReactionFile& r, int nlay) {
  // The layer arrays end at element 80, so a larger nlay would index past them; 0 or less leaves
  // just the two integers.
  nlay = std::clamp(nlay, 0, ReactionFile::kLayers);
  std::string s = printed_integer(r.SorptionType) + kLineEnd;
  s += printed_integer(r.ReactionSwitch) + kLineEnd;
  for (int k = 1; k <= nlay; ++k)
    s += signed_text(r.RHOB[k]) + " " + signed_text(r.SP1[k]) + " " + signed_text(r.SP2[k]) + " " +
         signed_text(r.RC1[k]) + " " + signed_text(r.RC2[k]) + kLineEnd;
  return s;
}

std::string Parse_Reaction_File(std::string_view text, int nlay, const std::filesystem::path& path,
                                ReactionFile& r) {
  Reset_Reaction(r);
  nlay = std::clamp(nlay, 0, ReactionFile::kLayers);
  ListInput in(text);
  bool bad = false;
  // The && chains fix the order of the values in the text. Once next_into returns false, nothing
  // more is read and the fields not reached keep their defaults.
  bool more = in.next_into(r.SorptionType, bad) && in.next_into(r.ReactionSwitch, bad);
  for (int k = 1; more && k <= nlay; ++k)
    more = in.next_into(r.RHOB[k], bad) && in.next_into(r.SP1[k], bad) &&
           in.next_into(r.SP2[k], bad) && in.next_into(r.RC1[k], bad) &&
           in.next_into(r.RC2[k], bad);
  if (bad || !more)
    return "The reaction file " + path.string() +
           " is damaged: the values that could not be read keep their defaults.";
  return {};
}

std::string Read_Reaction_File(ReactionFile& r, int nlay, const std::filesystem::path& path) {
  return Read_Or_Reset(path, [&] { Reset_Reaction(r); },
                       [&](std::string_view text) { return Parse_Reaction_File(text, nlay, path, r); });
}

std::string Write_Reaction_File(const ReactionFile& r, int nlay, const std::filesystem::path& path) {
  return Replace_File(path, Reaction_File_Text(r, nlay));
}

// ------------------------------------------------------------ species

namespace {

// Order and widths are the file layout and must match read_species: 80 bytes of name, 12 flags, 9
// * 80 floats, 4 words and 4 short integers, so 80 + 24 + 2880 + 16 + 8 = 3008 = kBytes.
void write_species(ByteWriter& w, const SpeciesRecord& s) {
  w.text(s.name, SpeciesRecord::kNameLength);
  for (std::int16_t v : {s.Active, s.Mobile, s.InitialConcentration, s.ChemicalReaction,
                         s.EvapotranspirationConc, s.RechargeConc, s.FixedHeadConc,
                         s.GeneralHeadConc, s.WellConc, s.RiverConc, s.StreamConc, s.SpecifiedConc})
    w.i16(v);
  for (const auto& array : s.Reserved)
    for (float v : array) w.f32(v);
  for (std::uint32_t v : s.Reserved4) w.u32(v);
  w.i16(s.MassLoading);
  for (std::int16_t v : s.Reserved16) w.i16(v);
}

SpeciesRecord read_species(ByteReader& r) {
  SpeciesRecord s;
  s.name = r.text(SpeciesRecord::kNameLength);
  for (std::int16_t* v : {&s.Active, &s.Mobile, &s.InitialConcentration, &s.ChemicalReaction,
                          &s.EvapotranspirationConc, &s.RechargeConc, &s.FixedHeadConc,
                          &s.GeneralHeadConc, &s.WellConc, &s.RiverConc, &s.StreamConc,
                          &s.SpecifiedConc})
    *v = r.i16();
  for (auto& array : s.Reserved)
    for (float& v : array) v = r.f32();
  for (std::uint32_t& v : s.Reserved4) v = r.u32();
  s.MassLoading = r.i16();
  for (std::int16_t& v : s.Reserved16) v = r.i16();
  return s;
}

}  // namespace

void Reset_Species(SpeciesTable& t) { t = SpeciesTable{}; }

std::string Species_File_Bytes(const SpeciesTable& t) {
  ByteWriter w;
  w.bytes().reserve(6 + SpeciesTable::kSpecies * SpeciesRecord::kBytes);
  w.i16(t.SorptionType);
  w.i16(t.ReactionSwitch);
  w.i16(SpeciesTable::kSpecies);
  for (int s = 1; s <= SpeciesTable::kSpecies; ++s) write_species(w, t.Species[s]);
  return w.bytes();
}

std::string Parse_Species_File(std::string_view bytes, const std::filesystem::path& path,
                               SpeciesTable& t) {
  Reset_Species(t);
  ByteReader r(bytes);
  t.SorptionType = r.i16();
  t.ReactionSwitch = r.i16();
  const std::int16_t count = r.i16();
  // Limits the count so that no element past 30 is written. A record cut off midway is skipped
  // whole: a file ending inside record 3 gives records 1 and 2, the others stay at their defaults.
  const int stored = std::clamp<int>(count, 0, SpeciesTable::kSpecies);
  for (int s = 1; s <= stored && r.has(SpeciesRecord::kBytes); ++s) t.Species[s] = read_species(r);
  t.Count = SpeciesTable::kSpecies;
  // The loop stops quietly at a short file, so the size is compared here: a count of 12 needs 6 +
  // 12 * 3008 = 36102 bytes. Extra bytes are accepted.
  const bool complete =
      r.ok() && count >= 0 && bytes.size() >= 6 + stored * SpeciesRecord::kBytes;
  if (!complete)
    return "The species file " + path.string() +
           " is damaged: the species it does not hold in full keep their defaults.";
  return {};
}

std::string Read_Species_File(SpeciesTable& t, const std::filesystem::path& path) {
  const platform::WaitCursor hourglass;
  return Read_Or_Reset(path, [&] { Reset_Species(t); },
                       [&](std::string_view text) { return Parse_Species_File(text, path, t); });
}

std::string Write_Species_File(SpeciesTable& t, const std::filesystem::path& path) {
  const platform::WaitCursor hourglass;
  t.Count = SpeciesTable::kSpecies;
  return Replace_File(path, Species_File_Bytes(t));
}

// ------------------------------------------------------------ stream table

namespace {

constexpr int kBlockValues = StreamTable::kSegments * (StreamTable::kTributaries + 1);  // 525

// record counts from 1. One that lies wholly or partly past the end reads as 0, so find_slot sees
// a key missing from a short file as a free slot.
float get_record(const std::string& bytes, long record) {
  const std::size_t at = static_cast<std::size_t>(record - 1) * 4;
  if (at + 4 > bytes.size()) return 0;
  return ByteReader(bytes, at).f32();
}

// Grows the bytes with zeros up to the record, so records skipped on the way read as 0. Later
// records never move.
void put_record(std::string& bytes, long record, float value) {
  const std::size_t at = static_cast<std::size_t>(record - 1) * 4;
  if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
  ByteWriter w;
  w.f32(value);
  bytes.replace(at, 4, w.bytes());
}

// A slot is one zero record, 20 tributaries for each segment in turn, then 25 diversions. Slot 1
// starts at record 526 + 485 = 1011; tributary 3 of segment 2 is record 1011 + 1 + 20 + 2 = 1034,
// and slot 2 follows at 1537.
void put_block(std::string& bytes, int slot, const StreamTable& t) {
  long r = Stream_Slot_Record(slot);
  put_record(bytes, r++, 0);
  for (int seg = 1; seg <= StreamTable::kSegments; ++seg)
    for (int i = 1; i <= StreamTable::kTributaries; ++i) put_record(bytes, r++, t.Tributaries[seg][i]);
  for (int seg = 1; seg <= StreamTable::kSegments; ++seg) put_record(bytes, r++, t.Diversion[seg]);
}

void get_block(const std::string& bytes, int slot, StreamTable& t) {
  // The + 1 steps over the slot's zero record; the loops must keep the order of put_block.
  long r = Stream_Slot_Record(slot) + 1;
  for (int seg = 1; seg <= StreamTable::kSegments; ++seg)
    for (int i = 1; i <= StreamTable::kTributaries; ++i) t.Tributaries[seg][i] = get_record(bytes, r++);
  for (int seg = 1; seg <= StreamTable::kSegments; ++seg) t.Diversion[seg] = get_record(bytes, r++);
}

void clear_segments(StreamTable& t) {
  t.Tributaries = {};
  t.Diversion = {};
}

// The slot that holds period, or else the first free one (its key then 0);
// 0 when every slot belongs to another period.
int find_slot(const std::string& bytes, int period, bool& free) {
  // The search ends at the first zero key, so used slots must stand without gaps, or a period
  // behind the gap would not be found. New keys go into the first free slot and none is cleared
  // here. period must not be 0, the mark of a free slot.
  for (int k = 1; k <= StreamTable::kSlots; ++k) {
    const float key = get_record(bytes, Stream_Key_Record(k));
    free = key == 0;
    if (free || key == static_cast<float>(period)) return k;
  }
  return 0;
}

}  // namespace

std::string Read_Stream_Table(StreamTable& t, int period, const std::filesystem::path& path) {
  std::string problem;
  auto bytes = Read_Side_File(path, problem);
  if (!problem.empty()) {
    t = StreamTable{};
    return problem + std::string(kUsingDefaults);
  }
  if (!bytes) {
    t = StreamTable{};
    std::string created;
    for (int i = 1; i <= 6; ++i) put_record(created, i, t.Settings[i]);
    // Writing record 531 stretches the new file to 2124 bytes, the least size accepted below. No
    // slot is taken for period yet.
    put_record(created, 6 + kBlockValues, 0);
    return Replace_File(path, created);
  }
  // Every file holds at least the settings and the first 521 keys; records
  // past the end of a shorter one read as 0.
  std::string damaged;
  if (bytes->size() < std::size_t{4} * (6 + kBlockValues) || bytes->size() % 4 != 0)
    damaged = "The stream table file " + path.string() +
              " is damaged: it is shorter than its settings and segment tables. The values it "
              "does not hold read as 0.";
  // The settings are shared by all periods, so they do not depend on the slot.
  for (int i = 1; i <= 6; ++i) t.Settings[i] = get_record(*bytes, i);
  bool free = false;
  const int slot = find_slot(*bytes, period, free);
  if (slot == 0) return damaged;
  if (!free) {
    get_block(*bytes, slot, t);
    return damaged;
  }
  // t may still hold the segments of another period, which would otherwise be stored in the new
  // slot. The slot is claimed in the file at once, not at the next write.
  clear_segments(t);
  put_record(*bytes, Stream_Key_Record(slot), static_cast<float>(period));
  put_block(*bytes, slot, t);
  const std::string failed = Replace_File(path, *bytes);
  if (damaged.empty() || failed.empty()) return damaged + failed;
  return damaged + kLineEnd + kLineEnd + failed;
}

std::string Write_Stream_Table(const StreamTable& t, int period, const std::filesystem::path& path) {
  std::string problem;
  std::string bytes = Read_Side_File(path, problem).value_or(std::string());
  // Writing over a file that could not be read would lose its other periods.
  if (!problem.empty())
    return problem + " The stream table of stress period " + std::to_string(period) +
           " was not stored.";
  for (int i = 1; i <= 6; ++i) put_record(bytes, i, t.Settings[i]);
  bool free = false;
  const int slot = find_slot(bytes, period, free);
  if (slot != 0) {
    // Marks the free slot as taken, so that later searches for period end here.
    if (free) put_record(bytes, Stream_Key_Record(slot), static_cast<float>(period));
    put_block(bytes, slot, t);
  }
  return Replace_File(path, bytes);
}

}  // namespace aq

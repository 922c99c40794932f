/*
 * Converts the borehole and observation table to and from its binary side file. Reading goes from
 * the file's bytes through the parser, which picks the layout by the leading magic text and fills
 * a table already reset to defaults, so whatever the bytes lack keeps its default. Writing goes
 * the other way, always in the current layout. Slots count from 1 in both arrays, and
 * ObservationCount is derived from the names, not stored in the file.
 */
#include "aquon32/core/borehole_file.h"

#include "aquon32/core/side_file_io.h"
#include "aquon32/core/standard_colours.h"
#include "platform/events.h"

namespace aq {

BoreholeTable Boreholes;

namespace {

// These sizes must match the fields read and written below. A borehole's fields take 2+4+4+2+2+4 =
// 18 bytes, and the current layout puts an 8-byte name before them, giving 26. An observation is a
// 2-byte number and eight floats, 34 bytes, or 42 with the name.
constexpr std::size_t kRecordBytes = 26;
constexpr std::size_t kObservationBytes = 42;
constexpr std::size_t kOlderRecordBytes = 18;
constexpr std::size_t kOlderObservationBytes = 34;
constexpr int kOlderObservations = 6000;

std::string number_name(int n) { return Fixed_Text(std::to_string(n), BoreholeRecord::kNameLength); }

// Serves both layouts, since they differ only in the name before these fields. The order must stay
// that of Borehole_File_Bytes.
void read_borehole_fields(ByteReader& r, BoreholeRecord& b) {
  b.Active = r.i16();
  b.X = r.f32();
  b.Y = r.f32();
  b.Layer = r.i16();
  b.CurveFlag = r.i16();
  b.Colour = r.i32();
}

void read_observation_values(ByteReader& r, ObservationRecord& o) {
  for (float* v : {&o.Time, &o.Weight, &o.Head, &o.Drawdown, &o.Concentration, &o.Compaction,
                   &o.PreconsolidationHead, &o.Subsidence})
    *v = r.f32();
}

// The name decides which borehole an observation belongs to: a match overwrites the number read
// from the file, and with duplicate names the lowest borehole wins. A blank or unmatched name
// leaves the stored number as it is.
void link_observations(BoreholeTable& t) {
  for (auto o = t.Observations.begin() + 1; o != t.Observations.end(); ++o) {
    const std::string_view name = Trim_Blanks(o->name);
    if (name.empty()) continue;
    for (int k = 1; k <= BoreholeTable::kBoreholes; ++k) {
      if (Trim_Blanks(t.Boreholes[k].name) == name) {
        o->BoreholeNumber = static_cast<std::int16_t>(k);
        break;
      }
    }
  }
}

}  // namespace

// One element more than the capacity, because slot 0 is not used.
BoreholeTable::BoreholeTable(int maxObservations) : Observations(maxObservations + 1) {
  Reset_Boreholes(*this);
}

BoreholeRecord Default_Borehole(int k) {
  BoreholeRecord b;
  b.name = number_name(k);
  // Colours repeat every 16 boreholes: 17 gets the same index as 1, and 16 gets index 0.
  b.Colour = Standard_Colour(k % 16);
  return b;
}

void Reset_Boreholes(BoreholeTable& t) {
  t.Option = 1;
  for (int k = 1; k <= BoreholeTable::kBoreholes; ++k) t.Boreholes[k] = Default_Borehole(k);
  std::fill(t.Observations.begin(), t.Observations.end(), ObservationRecord{});
  t.ObservationCount = 0;
}

// Blank slots may lie between named ones, so the result is a count and not the index of the last
// observation in use.
std::int16_t Count_Observation_Names(const BoreholeTable& t) {
  int n = 0;
  for (auto o = t.Observations.begin() + 1; o != t.Observations.end(); ++o)
    if (!Trim_Blanks(o->name).empty()) ++n;
  return static_cast<std::int16_t>(n);
}

// Every slot is written, blank ones too, so the length depends only on the table's capacity.
// Parse_Borehole_File relies on this to recognise a short file.
std::string Borehole_File_Bytes(const BoreholeTable& t) {
  ByteWriter w;
  w.bytes().reserve(20 + BoreholeTable::kBoreholes * kRecordBytes +
                    t.MaxObservations() * kObservationBytes);
  w.text(kBoreholeMagic, kBoreholeMagic.size());
  w.i16(t.Option);
  for (int k = 1; k <= BoreholeTable::kBoreholes; ++k) {
    const BoreholeRecord& b = t.Boreholes[k];
    w.text(b.name, BoreholeRecord::kNameLength);
    w.i16(b.Active);
    w.f32(b.X);
    w.f32(b.Y);
    w.i16(b.Layer);
    w.i16(b.CurveFlag);
    w.i32(b.Colour);
  }
  for (auto o = t.Observations.begin() + 1; o != t.Observations.end(); ++o) {
    w.text(o->name, BoreholeRecord::kNameLength);
    w.i16(o->BoreholeNumber);
    for (float v : {o->Time, o->Weight, o->Head, o->Drawdown, o->Concentration, o->Compaction,
                    o->PreconsolidationHead, o->Subsidence})
      w.f32(v);
  }
  return w.bytes();
}

BoreholeFileKind Parse_Borehole_File(std::string_view bytes, BoreholeTable& t,
                                     bool& complete) {
  // Must come before any field is read: a short or foreign file then leaves defaults, not values
  // from an earlier file.
  Reset_Boreholes(t);
  complete = true;
  const std::string_view magic = bytes.substr(0, kBoreholeMagic.size());
  ByteReader r(bytes, kBoreholeMagic.size());
  if (magic == kBoreholeMagic) {
    t.Option = r.i16();
    // The size check admits whole records only, so a record cut off by the end of the file is not
    // half read.
    for (int k = 1; k <= BoreholeTable::kBoreholes && r.has(kRecordBytes); ++k) {
      t.Boreholes[k].name = r.text(BoreholeRecord::kNameLength);
      read_borehole_fields(r, t.Boreholes[k]);
    }
    for (int i = 1; i <= t.MaxObservations() && r.has(kObservationBytes); ++i) {
      ObservationRecord& o = t.Observations[i];
      o.name = r.text(BoreholeRecord::kNameLength);
      o.BoreholeNumber = r.i16();
      read_observation_values(r, o);
    }
    // Measured against this table's capacity: a file written with fewer observation slots counts
    // as incomplete, while surplus records in a longer one are ignored.
    const std::size_t full = 20 + BoreholeTable::kBoreholes * kRecordBytes +
                             static_cast<std::size_t>(t.MaxObservations()) * kObservationBytes;
    complete = bytes.size() >= full;
    link_observations(t);
    t.ObservationCount = Count_Observation_Names(t);
    return BoreholeFileKind::Current;
  }
  if (magic == kOlderBoreholeMagic) {
    t.Option = r.i16();
    for (int k = 1; k <= BoreholeTable::kBoreholes && r.has(kOlderRecordBytes); ++k)
      read_borehole_fields(r, t.Boreholes[k]);
    // Bounded by both the older layout's fixed count and the table: a table of 2000 takes the
    // first 2000 records, one of 10000 leaves slots from 6001 at their defaults.
    const int observations = std::min(kOlderObservations, t.MaxObservations());
    for (int i = 1; i <= observations && r.has(kOlderObservationBytes); ++i) {
      ObservationRecord& o = t.Observations[i];
      o.BoreholeNumber = r.i16();
      // This layout holds no names, so they are made from the borehole number, as Default_Borehole
      // does: number 12 gives the name of default borehole 12. Number 0 marks an unused slot and
      // gets a blank name, which keeps it out of the count.
      o.name = o.BoreholeNumber == 0 ? std::string(BoreholeRecord::kNameLength, ' ')
                                     : number_name(o.BoreholeNumber);
      read_observation_values(r, o);
    }
    t.ObservationCount = Count_Observation_Names(t);
    return BoreholeFileKind::Older;
  }
  return BoreholeFileKind::Foreign;
}

std::string Write_Borehole_File(BoreholeTable& t, const std::filesystem::path& path) {
  const platform::WaitCursor hourglass;
  const std::string failed = Replace_File(path, Borehole_File_Bytes(t));
  // Refreshed even when the write failed, since the count describes the table in memory.
  t.ObservationCount = Count_Observation_Names(t);
  return failed;
}

std::string Read_Borehole_File(BoreholeTable& t, const std::filesystem::path& path, bool rewrite) {
  const platform::WaitCursor hourglass;
  std::string problem;
  const std::string bytes = Read_Side_File(path, problem).value_or(std::string());
  // A file that cannot be read is kept for a later attempt, not replaced.
  if (!problem.empty()) {
    Reset_Boreholes(t);
    return problem + std::string(kUsingDefaults);
  }
  bool complete = true;
  const BoreholeFileKind kind = Parse_Borehole_File(bytes, t, complete);
  if (kind == BoreholeFileKind::Current) {
    // A short file is reported but not rewritten, even with rewrite set.
    if (complete) return {};
    return "The borehole file " + path.string() +
           " is shorter than it should be: the boreholes and observations it does not hold "
           "were set to their defaults.";
  }
  // An older layout is kept in the current one at once; a missing or foreign
  // file is replaced by the defaults.
  return rewrite ? Write_Borehole_File(t, path) : std::string();
}

}  // namespace aq

/*
 * Converts the shared borehole and observation slots to and from their text tables, and carries
 * out the dialog's edits on them. Loading goes by the first line: Table_Header_Of picks the
 * layout, the slots are reset, and the records are then read in slot order until the count is
 * reached or an item cannot be read. Slots are numbered from 1 throughout. Shifting slots and
 * storing cells work directly on the table passed in, and a refused cell leaves its slot as it
 * was.
 */
#include "aquon32/calibration/observation_tables.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

namespace {

constexpr std::size_t kName = BoreholeRecord::kNameLength;

// The order is that of the values in a file record and also of ObservationColumn from Time on, so
// loading and cell access both depend on it. The pointers lead into o itself and are valid only
// while that record exists.
std::array<float*, 8> values_of(ObservationRecord& o) {
  return {&o.Time, &o.Weight, &o.Head, &o.Drawdown, &o.Concentration, &o.Compaction, &o.PreconsolidationHead,
          &o.Subsidence};
}

std::string without_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string_view first_line(std::string_view text) {
  // Without a line feed, find gives npos and substr takes the whole text, so a file holding just a
  // header is still recognised.
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string_view after_first_line(std::string_view text) {
  const std::size_t end = text.find('\n');
  return end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
}

// The record count of the count line (four zeros follow it).
int read_count(ListInput& in) {
  std::int32_t count = 0;
  bool bad = false;
  in.next_into(count, bad);
  for (int i = 0; i < 4; ++i) {
    std::int32_t zero = 0;
    in.next_into(zero, bad);
  }
  return count;
}

// A record's name, its last item: up to a comma or the line end. What
// follows a comma on the line is passed over, so a name typed with a comma
// does not shift every later record.
bool read_name(ListInput& in, std::string& name) {
  const auto text = in.next_field_text();
  if (!text) return false;
  name = Fixed_Text(*text, kName);
  in.skip_rest_of_line();
  return true;
}

// The empty slots that inserting and deleting leave.
void empty_borehole(BoreholeRecord& b) {
  b.name = std::string(kName, ' ');
  b.Active = 0;
  b.X = b.Y = 0;
  b.Layer = 1;
}

void move_borehole(BoreholeRecord& to, const BoreholeRecord& from) {
  to.name = from.name;
  to.Active = from.Active;
  to.X = from.X;
  to.Y = from.Y;
  to.Layer = from.Layer;
}

void empty_observation(ObservationRecord& o) {
  const std::int16_t number = o.BoreholeNumber;
  // The fresh record clears the name and puts the weight back to its default; the borehole number
  // is saved around it because it belongs to the slot.
  o = ObservationRecord{};
  o.BoreholeNumber = number;
}

void move_observation(ObservationRecord& to, const ObservationRecord& from) {
  const std::int16_t number = to.BoreholeNumber;
  to = from;
  to.BoreholeNumber = number;
}

template <typename Move, typename Empty, typename Slots>
void insert_slot(Slots& slots, int first, int last, int c, Move move, Empty empty) {
  if (c < first || c > last) return;
  // Runs from the end towards c so that each slot is copied before it is overwritten. With slots A
  // B C D and c = 2, D is replaced by C and C by B, then slot 2 is emptied: A, empty, B, C.
  for (int n = last; n > c; --n) move(slots[n], slots[n - 1]);
  empty(slots[c]);
}

template <typename Move, typename Empty, typename Slots>
void delete_slot(Slots& slots, int first, int last, int c, Move move, Empty empty) {
  if (c < first || c > last) return;
  // Runs upwards for the same reason, since here the source lies above the target index. With A B
  // C D and c = 2 the result is A, C, D, empty. When c is the last slot the loop does nothing and
  // only the emptying remains.
  for (int n = c; n < last; ++n) move(slots[n], slots[n + 1]);
  empty(slots[last]);
}

}  // namespace

std::string Table_Count_Line(int count) {
  const std::array<std::string, 5> items = {printed_integer(count), printed_integer(0), printed_integer(0),
                                            printed_integer(0), printed_integer(0)};
  return print_zones(items) + kLineEnd;
}

std::string Observation_Table_Record(const ObservationRecord& o) {
  std::string out;
  for (float v : {o.Time, o.Weight, o.Head, o.Drawdown, o.Concentration, o.Compaction, o.PreconsolidationHead,
                  o.Subsidence})
    Print_Real_Field(out, 14, v, 0);
  return out + "   " + without_trailing_blanks(o.name) + kLineEnd;
}

std::string Bore_Table_Text(const BoreholeTable& t) {
  // Every slot is written, unused ones too, because a record carries no slot number: its position
  // in the file is what ties it to its slot on loading.
  std::string out = std::string(kBoreTableHeader) + kLineEnd + Table_Count_Line(BoreholeTable::kBoreholes);
  for (int k = 1; k <= BoreholeTable::kBoreholes; ++k) {
    const BoreholeRecord& b = t.Boreholes[k];
    Print_Field(out, 3, int(b.Active), 0);
    Print_Real_Field(out, 14, b.X, 0);
    Print_Real_Field(out, 14, b.Y, 0);
    Print_Field(out, 4, int(b.Layer), 0);
    Print_Field(out, 4, int(b.CurveFlag), 0);
    Print_Field(out, 14, int(b.Colour), 0);
    out += "   " + Fixed_Text(b.name, kName) + kLineEnd;
  }
  return out;
}

std::string Observation_Table_Text(const BoreholeTable& t) {
  // The records are collected first because the count line stands before them and the number of
  // named slots is known only after the loop. Gaps are not kept: if only slots 1 and 3 are named,
  // the file has two records, which load into slots 1 and 2.
  std::string records;
  int count = 0;
  for (int i = 1; i <= t.MaxObservations(); ++i) {
    if (Trim_Blanks(t.Observations[i].name).empty()) continue;
    records += Observation_Table_Record(t.Observations[i]);
    ++count;
  }
  return std::string(kObservationTableHeader) + kLineEnd + Table_Count_Line(count) + records;
}

TableHeader Table_Header_Of(std::string_view text) {
  const std::string_view line = first_line(text);
  std::string upper(line);
  // The cast to unsigned char matters: toupper is undefined for negative values, which characters
  // above 127 can have where char is signed.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  if (upper == kBoreTableHeader) return TableHeader::Bore;
  if (upper == kOlderBoreTableHeader) return TableHeader::OlderBore;
  if (line == kObservationTableHeader) return TableHeader::Observation;
  if (line == kOlderObservationTableHeader) return TableHeader::OlderObservation;
  return TableHeader::None;
}

bool Load_Bore_Table(std::string_view text, BoreholeTable& t) {
  const TableHeader header = Table_Header_Of(text);
  if (header != TableHeader::Bore && header != TableHeader::OlderBore) return false;
  const bool current = header == TableHeader::Bore;
  for (int k = 1; k <= BoreholeTable::kBoreholes; ++k) {
    // Done for all slots before reading, so slots past the count, or past a record that breaks
    // off, hold defaults and nothing of the previous table. The header test comes earlier so that
    // a wrong file changes nothing.
    t.Boreholes[k] = Default_Borehole(k);
    t.Boreholes[k].CurveFlag = current ? 1 : 0;
  }
  ListInput in(after_first_line(text));
  // The smaller of the two keeps a count above the table size from running past the slots; a zero
  // or negative count reads no records.
  const int count = std::min(read_count(in), BoreholeTable::kBoreholes);
  bool bad = false;
  for (int k = 1; k <= count; ++k) {
    BoreholeRecord& b = t.Boreholes[k];
    // Items are stored as they are read, so a record that breaks off keeps the items before the
    // break. Reading stops there because the start of the next record can no longer be told.
    if (!in.next_into(b.Active, bad) || !in.next_into(b.X, bad) || !in.next_into(b.Y, bad) ||
        !in.next_into(b.Layer, bad) || !in.next_into(b.CurveFlag, bad) || !in.next_into(b.Colour, bad))
      break;
    // A record of the older layout ends with the colour, so its slot keeps the default name.
    // Reading a name here would swallow part of the next record.
    if (!current) continue;
    if (!read_name(in, b.name)) break;
  }
  return true;
}

bool Load_Observation_Table(std::string_view text, BoreholeTable& t) {
  const TableHeader header = Table_Header_Of(text);
  if (header != TableHeader::Observation && header != TableHeader::OlderObservation) return false;
  const bool current = header == TableHeader::Observation;
  Clear_Observations(t);
  ListInput in(after_first_line(text));
  const int count = std::min(read_count(in), t.MaxObservations());
  bool bad = false;
  for (int i = 1; i <= count; ++i) {
    ObservationRecord& o = t.Observations[i];
    if (!current) {
      if (!in.next_into(o.BoreholeNumber, bad)) break;
      // The older layout has a borehole number in place of a name, and the name is made from it:
      // number 12 gives \"12\" padded to the fixed length. Number 0 leaves the name blank, so the
      // record does not count as a named observation.
      if (o.BoreholeNumber != 0) o.name = Fixed_Text(std::to_string(o.BoreholeNumber), kName);
    }
    bool ended = false;
    for (float* v : values_of(o))
      if (!in.next_into(*v, bad)) {
        ended = true;
        break;
      }
    if (ended) break;
    if (!current) continue;
    if (!read_name(in, o.name)) break;
  }
  // Counted from the names rather than taken from the count line, which may promise more records
  // than were read or include blank names.
  t.ObservationCount = Count_Observation_Names(t);
  return true;
}

std::string Not_Bore_Table_Message(const std::string& path) {
  return "The file " + path + " does not contain the borehole data.";
}

std::string Not_Observation_Table_Message(const std::string& path) {
  return "The file " + path + " does not contain the observation data.";
}

void Clear_Boreholes(BoreholeTable& t) {
  for (int k = 1; k <= BoreholeTable::kBoreholes; ++k) t.Boreholes[k] = Default_Borehole(k);
}

void Clear_Observations(BoreholeTable& t) {
  std::fill(t.Observations.begin(), t.Observations.end(), ObservationRecord{});
  t.ObservationCount = 0;
}

void Insert_Borehole_Slot(BoreholeTable& t, int c) {
  insert_slot(t.Boreholes, 1, BoreholeTable::kBoreholes, c, move_borehole, empty_borehole);
}

void Delete_Borehole_Slot(BoreholeTable& t, int c) {
  delete_slot(t.Boreholes, 1, BoreholeTable::kBoreholes, c, move_borehole, empty_borehole);
}

void Insert_Observation_Slot(BoreholeTable& t, int c) {
  insert_slot(t.Observations, 1, t.MaxObservations(), c, move_observation, empty_observation);
}

void Delete_Observation_Slot(BoreholeTable& t, int c) {
  delete_slot(t.Observations, 1, t.MaxObservations(), c, move_observation, empty_observation);
}

CellOutcome Store_Borehole_Cell(BoreholeTable& t, int s, BoreholeColumn column, std::string_view text) {
  BoreholeRecord& b = t.Boreholes[s];
  switch (column) {
    case BoreholeColumn::Name: b.name = Fixed_Text(text, kName); return {true, {}};
    case BoreholeColumn::X:
    case BoreholeColumn::Y: {
      const auto v = box_number(text);
      // Two steps can refuse: the text may be no number, or the number may not convert to single
      // precision. Both return the default outcome, a refusal without a message.
      const auto single = v ? to_single(*v) : std::nullopt;
      if (!single) return {};
      (column == BoreholeColumn::X ? b.X : b.Y) = *single;
      return {true, {}};
    }
    case BoreholeColumn::Layer: {
      // A layer beyond the 16-bit range is refused like an unreadable number.
      const auto v = box_number(text);
      const auto layer = v ? to_int16(*v) : std::nullopt;
      if (!layer) return {};
      b.Layer = *layer;
      return {true, {}};
    }
    case BoreholeColumn::Number:
    case BoreholeColumn::Active: return {};
  }
  return {};
}

CellOutcome Store_Observation_Cell(BoreholeTable& t, int s, ObservationColumn column, std::string_view text) {
  ObservationRecord& o = t.Observations[s];
  if (column == ObservationColumn::Name) {
    if (!leading_number(text)) return {};
    o.name = Fixed_Text(text, kName);
    return {true, {}};
  }
  const bool not_negative = column == ObservationColumn::Time || column == ObservationColumn::Weight;
  const auto v = box_number(text);
  const auto single = v ? to_single(*v) : std::nullopt;
  // For time and weight, unreadable text gets the same message as a negative number, so this test
  // has to come before the silent refusal below. Zero is accepted.
  if (not_negative && (!single || *single < 0)) return {false, std::string(kNotNegativeMessage)};
  if (!single) return {};
  *values_of(o)[std::size_t(column) - 1] = *single;
  return {true, {}};
}

void Toggle_Borehole_Active(BoreholeTable& t, int s) {
  std::int16_t& active = t.Boreholes[s].Active;
  // -1 has all bits set, so a bitwise AND with a plot flag gives the flag itself, which is how
  // Scatter_Points combines the two.
  active = active == 0 ? -1 : 0;
}

std::string Borehole_Cell_Text(const BoreholeTable& t, int s, BoreholeColumn column) {
  const BoreholeRecord& b = t.Boreholes[s];
  switch (column) {
    case BoreholeColumn::Number: return std::to_string(s);
    case BoreholeColumn::Name: return Fixed_Text(b.name, kName);
    case BoreholeColumn::Active: return {};
    case BoreholeColumn::X: return plain_form(b.X);
    case BoreholeColumn::Y: return plain_form(b.Y);
    case BoreholeColumn::Layer: return std::to_string(b.Layer);
  }
  return {};
}

std::string Observation_Cell_Text(const BoreholeTable& t, int s, ObservationColumn column) {
  // A copy, because values_of needs a record it may hand out writable pointers to, and the table
  // is const here.
  ObservationRecord o = t.Observations[s];
  if (column == ObservationColumn::Name) return Fixed_Text(o.name, kName);
  // Time is column 1 and value 0, hence the subtraction; Subsidence, column 8, is value 7. Name,
  // column 0, has to be handled before this line.
  return plain_form(*values_of(o)[std::size_t(column) - 1]);
}

}  // namespace aq

/*
 * Keeps the MOC3D settings record and moves it between memory and its text file. Saving turns the
 * record into numbers in a fixed order, and loading walks the text item by item in that same
 * order, so the writer and the parser must change together. A missing file gives defaults, while a
 * short one fills only the fields it reaches. A grid refinement renumbers the record in place.
 * Layer loops that take the layer count are clamped to the size of the arrays.
 */
#include "aquon32/moc3d/moc3d_settings.h"

#include <algorithm>
#include <optional>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

Moc3dSettingsRecord Moc3dSettings;

namespace {

// Holds a layer count within 0..80, so loops over 1..nlay stay inside the arrays of 81 elements.
int layers(int nlay) { return std::clamp(nlay, 0, Moc3dSettingsRecord::kLayers); }

bool separator(char c) { return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t'; }

bool number_start(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; }

// The items of the file one after another. A number ends where the number
// rule stops, so two numbers written without a blank between them (a
// negative value after a group) still read as two.
class ItemReader {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit ItemReader(std::string_view text) : text_(text) {}

  // The next item as a number; empty when no item is left. An item that is
  // no number reads as 0. overflow is set for a number beyond the double range.
  std::optional<double> next(bool& overflow) {
    while (pos_ < text_.size() && separator(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    // A word such as "abc" is skipped up to the next separator and counts as one item of value 0,
    // so the items after it keep their places.
    if (!number_start(text_[pos_])) {
      while (pos_ < text_.size() && !separator(text_[pos_])) ++pos_;
      return 0.0;
    }
    const std::size_t start = pos_;
    std::size_t i = pos_;
    if (text_[i] == '+' || text_[i] == '-') ++i;
    bool point = false;
    // Only the first point belongs to the number: "1.5.2" reads as 1.5 and then .2.
    while (i < text_.size() && ((text_[i] >= '0' && text_[i] <= '9') || (text_[i] == '.' && !point))) {
      point = point || text_[i] == '.';
      ++i;
    }
    // The exponent is taken only when a digit follows it. "1.5D+03" is one item, but "5E" ends
    // after the 5, and the E is read as the next item, 0.
    if (i < text_.size() && (text_[i] == 'E' || text_[i] == 'e' || text_[i] == 'D' || text_[i] == 'd')) {
      std::size_t j = i + 1;
      if (j < text_.size() && (text_[j] == '+' || text_[j] == '-')) ++j;
      if (j < text_.size() && text_[j] >= '0' && text_[j] <= '9') {
        while (j < text_.size() && text_[j] >= '0' && text_[j] <= '9') ++j;
        i = j;
      }
    }
    pos_ = std::max(i, start + 1);
    const std::optional<double> v = leading_number(text_.substr(start, i - start));
    if (!v) overflow = true;
    return v ? *v : 0.0;
  }

  // False means that the text has ended, and only then. A value that does not fit its field sets
  // bad, leaves target as it was and still gives true, so the caller goes on with the next field
  // and the order is kept.
  template <typename T>
  bool into(T& target, bool& bad) {
    bool overflow = false;
    const std::optional<double> v = next(overflow);
    if (!v) return false;
    if (overflow) {
      bad = true;
      return true;
    }
    std::optional<T> stored;
    if constexpr (std::is_same_v<T, float>) stored = to_single(*v);
    else stored = to_int16(*v);
    if (stored) target = *stored;
    else bad = true;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// First (or last) new index whose old index is old_index; old_index when none.
std::int16_t remapped(std::span<const std::int16_t> map, std::int16_t old_index, bool first) {
  // Element 0 is not an index. With the map {0, 1, 2, 2, 3}, old index 2 gives 2 as a first bound
  // and 3 as a last bound, so the range still covers both halves of the cut cell. An empty map
  // changes nothing.
  const int n = int(map.size()) - 1;
  if (first) {
    for (int i = 1; i <= n; ++i)
      if (map[std::size_t(i)] == old_index) return std::int16_t(i);
  } else {
    for (int i = n; i >= 1; --i)
      if (map[std::size_t(i)] == old_index) return std::int16_t(i);
  }
  return old_index;
}

}  // namespace

std::filesystem::path Moc3d_Settings_Path(const std::filesystem::path& model_base) {
  return With_Suffix(model_base, ".moc");
}

void Reset_Moc3d_Settings(Moc3dSettingsRecord& s, int ncol, int nrow, int nlay) {
  s.SimulateDispersion = 0;
  s.DecayRate = 0;
  s.DiffusionCoefficient = 0;
  // The members stand in the order layer, row, column, whereas the settings file has layer,
  // column, row.
  s.Subgrid = Moc3dSubgrid{1, std::int16_t(nlay), 1, std::int16_t(nrow), 1, std::int16_t(ncol)};
  s.FixedHeadZoneConc.fill(0.0f);
  // Layers above nlay are not touched and keep what the record held.
  for (int k = 1; k <= layers(nlay); ++k) {
    s.LongDispersivity[k] = 0;
    s.HorizTransDispersivity[k] = 0;
    s.VertTransDispersivity[k] = 0;
    s.LayerRetardation[k] = 1;
    s.OutsideConcentration[k] = 0;
  }
}

std::string Moc3d_Settings_Text(const Moc3dSettingsRecord& s, int nlay) {
  std::string t;
  t += signed_integer_text(s.SimulateDispersion) + "\r\n";
  t += signed_text(s.DecayRate) + "\r\n";
  t += signed_text(s.DiffusionCoefficient) + "\r\n";
  const Moc3dSubgrid& g = s.Subgrid;
  for (std::int16_t v : {g.FirstLayer, g.LastLayer, g.FirstColumn, g.LastColumn, g.FirstRow})
    t += signed_integer_text(v) + " ";
  t += signed_integer_text(g.LastRow) + "\r\n";
  for (int n = 1; n <= Moc3dSettingsRecord::kZones; ++n) {
    t += signed_text(s.FixedHeadZoneConc[n]) + " ";
    // Twenty lines of ten zones. The blank after the tenth value stays before the line end.
    if (n % 10 == 0) t += "\r\n";
  }
  for (int k = 1; k <= layers(nlay); ++k) {
    for (float v : {s.LongDispersivity[k], s.HorizTransDispersivity[k], s.VertTransDispersivity[k],
                    s.LayerRetardation[k]})
      t += signed_text(v) + " ";
    // No blank is added after the fifth value, so a negative value that opens the next group can
    // stand directly against it. ItemReader parts the two at the sign: "0-3" reads as 0 and -3.
    t += signed_text(s.OutsideConcentration[k]);
    if (k % 10 == 0) t += "\r\n";
  }
  return t;
}

std::string Parse_Moc3d_Settings(std::string_view text, int nlay, const std::filesystem::path& path,
                                 Moc3dSettingsRecord& s) {
  ItemReader in(text);
  bool bad = false;
  // The lambda lets a return leave the nested loops at the first missing item and still reach the
  // message below.
  [&] {
    if (!in.into(s.SimulateDispersion, bad) || !in.into(s.DecayRate, bad) ||
        !in.into(s.DiffusionCoefficient, bad))
      return;
    Moc3dSubgrid& g = s.Subgrid;
    for (std::int16_t* v : {&g.FirstLayer, &g.LastLayer, &g.FirstColumn, &g.LastColumn, &g.FirstRow, &g.LastRow})
      if (!in.into(*v, bad)) return;
    for (int n = 1; n <= Moc3dSettingsRecord::kZones; ++n)
      if (!in.into(s.FixedHeadZoneConc[n], bad)) return;
    for (int k = 1; k <= layers(nlay); ++k)
      for (float* v : {&s.LongDispersivity[k], &s.HorizTransDispersivity[k], &s.VertTransDispersivity[k],
                       &s.LayerRetardation[k], &s.OutsideConcentration[k]})
        if (!in.into(*v, bad)) return;
  }();
  // A message does not undo the reading: the values that did fit are already in s.
  return bad ? "The MOC3D settings file " + path.string() + " holds a value that does not fit; it was not taken."
             : std::string();
}

std::string Load_Moc3d_Settings(Moc3dSettingsRecord& s, const std::filesystem::path& path, int ncol, int nrow,
                                int nlay) {
  const std::optional<std::string> text = Read_Whole_Text(path);
  // A missing file is no error, so callers can't tell it from a file that holds the defaults.
  if (!text) {
    Reset_Moc3d_Settings(s, ncol, nrow, nlay);
    return {};
  }
  return Parse_Moc3d_Settings(*text, nlay, path, s);
}

std::string Save_Moc3d_Settings(const Moc3dSettingsRecord& s, const std::filesystem::path& path, int nlay) {
  return Replace_File(path, Moc3d_Settings_Text(s, nlay));
}

void Remap_Moc3d_Settings(Moc3dSettingsRecord& s, std::span<const std::int16_t> ColumnMap,
                          std::span<const std::int16_t> RowMap, std::span<const std::int16_t> LayerMap) {
  Moc3dSubgrid& g = s.Subgrid;
  g.FirstColumn = remapped(ColumnMap, g.FirstColumn, true);
  g.LastColumn = remapped(ColumnMap, g.LastColumn, false);
  g.FirstRow = remapped(RowMap, g.FirstRow, true);
  g.LastRow = remapped(RowMap, g.LastRow, false);
  g.FirstLayer = remapped(LayerMap, g.FirstLayer, true);
  g.LastLayer = remapped(LayerMap, g.LastLayer, false);
  // The copy is needed because the loop overwrites layers that later ones still read. With the map
  // {0, 1, 1, 2}, layer 2 is replaced by old layer 1 before layer 3 asks for old layer 2.
  const Moc3dSettingsRecord old = s;
  const int nlay = std::min(int(LayerMap.size()) - 1, Moc3dSettingsRecord::kLayers);
  for (int l = 1; l <= nlay; ++l) {
    const int from = LayerMap[std::size_t(l)];
    // A new layer without a usable old layer keeps the values it has under its own number.
    if (from < 1 || from > Moc3dSettingsRecord::kLayers) continue;
    s.LongDispersivity[l] = old.LongDispersivity[from];
    s.HorizTransDispersivity[l] = old.HorizTransDispersivity[from];
    s.VertTransDispersivity[l] = old.VertTransDispersivity[from];
    s.LayerRetardation[l] = old.LayerRetardation[from];
    s.OutsideConcentration[l] = old.OutsideConcentration[from];
  }
}

}  // namespace aq

#include "aqtrak32/polylines/polyline_file.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "platform/files.h"

namespace aqtrak {

PolylineList PolylineCollection;
bool PolylineReadOn = false;

namespace {

// The fields after the header, and the reads of one field as a number of
// each kind. A field that is no number, or a whole number out of range,
// leaves its place as it was. A real number that a single cannot hold ends
// the fields where it stands (ended() then holds) and is kept as refused.
class Fields {
 public:
  // The fields of text from offset start on.
  Fields(std::string_view text, std::size_t start) : text_(text) {
    fields_.reserve((text.size() - start) / 3);
    std::size_t i = start;
    while (i < text.size()) {
      while (i < text.size() && is_separator(text[i])) ++i;
      const std::size_t begin = i;
      while (i < text.size() && !is_separator(text[i])) ++i;
      if (i > begin) fields_.push_back(text.substr(begin, i - begin));
    }
  }
  std::size_t left() const { return fields_.size() - next_; }
  bool whole(std::int16_t& place) {
    const std::optional<double> v = number();
    if (!v) return at_end_ == false;
    if (const std::optional<std::int16_t> n = aq::to_int16(*v)) place = *n;
    return true;
  }
  template <class T>
  bool single(T& place, const char* what) {
    const std::optional<double> v = number();
    if (!v) return !at_end_;
    if (const std::optional<float> f = aq::to_single(*v)) {
      if constexpr (std::is_same_v<T, float>)
        place = *f;
      else
        place = *v;
    } else {
      refuse(what);
    }
    return !at_end_;
  }
  // A number kept but never used: any double will do.
  bool real(double& place) {
    const std::optional<double> v = number();
    if (v) place = *v;
    return !at_end_;
  }
  bool ended() const { return at_end_; }
  const PolylineRefusal& refused() const { return refused_; }

 private:
  static bool is_separator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  // The next field's number; empty at the end (which is then marked) or
  // for a field without a number. A number beyond the double range reads
  // as an infinity, so that no real place takes it.
  std::optional<double> number() {
    if (at_end_ || next_ >= fields_.size()) {
      at_end_ = true;
      return std::nullopt;
    }
    const std::string_view f = fields_[next_++];
    // Plain decimal numbers, nearly every field, are read directly.
    double value = 0;
    const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), value);
    if (error == std::errc() && end == f.data() + f.size()) return value;
    if (f.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
    return aq::leading_number(f).value_or(std::numeric_limits<double>::infinity());
  }
  void refuse(const char* what) {
    const std::string_view f = fields_[next_ - 1];
    refused_.number = std::string(f);
    refused_.what = what;
    refused_.line = 1;
    const std::size_t at = std::size_t(f.data() - text_.data());
    for (std::size_t k = 0; k < at; ++k)
      if (text_[k] == '\n' || (text_[k] == '\r' && text_[k + 1] != '\n')) ++refused_.line;
    at_end_ = true;
  }
  std::string_view text_;
  std::vector<std::string_view> fields_;
  std::size_t next_ = 0;
  bool at_end_ = false;
  PolylineRefusal refused_;
};

constexpr std::size_t kPolylineFields = 10;  // NN, three settings, six discarded
constexpr std::size_t kNodeFields = 13;      // flag, x, y, z, r1..r8, NR
constexpr std::size_t kPeriodFields = 83;    // three numbers, 20 values, 60 concentrations
constexpr const char* kInflow = "the segment inflow";

}  // namespace

std::filesystem::path Polyline_File_Path(const std::filesystem::path& model_path, int code) {
  if (model_path.empty() || code < 0 || code > 200) return {};
  const std::string base = Model_Base(model_path).native();
  if (code == 0) return platform::find_ignoring_case(std::filesystem::path(base + ".{polyline}"));
  const std::string& ext = DataTypeExt(code);
  if (ext.empty()) return {};
  return platform::find_ignoring_case(std::filesystem::path(base + ext + "_polyline"));
}

PolylineList Parse_Polyline_File(std::string_view text, PolylineRefusal* refused) {
  PolylineList list;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string header;
  std::size_t rest = 0;
  if (i < text.size() && text[i] == '"') {
    const std::size_t close = text.find('"', i + 1);
    header = std::string(text.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
    rest = close == std::string_view::npos ? text.size() : close + 1;
  } else {
    const std::size_t end = text.find_first_of(",\r\n", i);
    header = std::string(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    rest = end == std::string_view::npos ? text.size() : end;
  }
  header.resize(18, ' ');
  if (header != "AQUON7000_POLYLINE") return list;
  Fields in(text, rest);
  std::int16_t np = 0, discarded = 0;
  in.whole(np);
  for (int n = 0; n < 10; ++n) in.whole(discarded);
  // Each count is checked against the fields left before its objects are
  // built (see the header for what a file that ends early keeps).
  if (in.ended() || np <= 0 || std::size_t(np) * kPolylineFields > in.left()) return list;
  int p = 0, k = 0;
  for (p = 0; p < np && !in.ended(); ++p) {
    auto line = std::make_shared<CPolyline>();
    std::int16_t nn = 0;
    in.whole(nn);
    in.whole(line->Use_Elevation);
    in.single(line->Segment_Inflow, kInflow);
    in.whole(line->Segment_Number);
    for (int n = 0; n < 6; ++n) in.whole(discarded);
    if (in.ended()) break;
    if (nn > 0 && std::size_t(nn) * kNodeFields > in.left()) {
      list.Add(line);
      break;
    }
    for (k = 0; k < nn && !in.ended(); ++k) {
      std::int16_t active = 0, nr = 0;
      double x = 0, y = 0, z = 0;
      std::array<double, 8> r{};
      in.whole(active);
      in.single(x, "the x coordinate");
      in.single(y, "the y coordinate");
      in.single(z, "the z coordinate");
      for (double& value : r) in.real(value);
      in.whole(nr);
      if (in.ended() || (nr > 0 && std::size_t(nr) * kPeriodFields > in.left())) break;
      auto periods = std::make_shared<ColPeriodData>();
      std::int16_t number = 0, period_active = 0, parameter = 0;
      float v = 0, c = 0;
      for (int q = 0; q < nr; ++q) {
        in.whole(number);
        in.whole(period_active);
        in.whole(parameter);
        auto values = std::make_shared<ColParameterValue>();
        for (int a = 0; a < 20; ++a) {
          in.single(v, "a parameter value");
          values->Add(v);
        }
        auto concentrations = std::make_shared<ColConcentrationValue>();
        for (int a = 0; a < 60; ++a) {
          in.single(c, "a concentration");
          concentrations->Add(c);
        }
        periods->Add(parameter, period_active, number, values, concentrations);
      }
      if (in.ended()) break;
      line->Add(x, y, z, active, r, periods);
    }
    list.Add(line);
  }
  if (refused && in.refused().line > 0) {
    *refused = in.refused();
    // A node's loop ends on the node (k from 0) and then moves p past its
    // polyline; a polyline's header ends the loop on the polyline.
    refused->what += refused->what == kInflow
                         ? " of polyline " + std::to_string(p + 1)
                         : " of node " + std::to_string(k + 1) + " of polyline " + std::to_string(p);
  }
  return list;
}

std::string Read_Polylines(const TrackModel& model, int code) {
  if (!PolylineReadOn) return {};
  PolylineCollection = PolylineList{};
  const std::filesystem::path path = Polyline_File_Path(model.OpenModelPath, code);
  if (!Check_File_Exists(path)) return {};
  const std::optional<std::string> text = aq::Read_Whole_Text(path);
  if (!text) return {};
  PolylineRefusal refused;
  PolylineCollection = Parse_Polyline_File(*text, &refused);
  if (refused.line == 0) return {};
  return "The polyline file " + path.string() + " was read only up to line " + std::to_string(refused.line) + ": " +
         refused.what + ", " + refused.number + ", lies beyond the single-precision range.";
}

}  // namespace aqtrak

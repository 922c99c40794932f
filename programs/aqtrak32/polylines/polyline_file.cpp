#include "aqtrak32/polylines/polyline_file.h"

#include <charconv>
#include <optional>
#include <string>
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
// leaves its place as it was.
class Fields {
 public:
  explicit Fields(std::string_view text) {
    fields_.reserve(text.size() / 3);
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && is_separator(text[i])) ++i;
      const std::size_t start = i;
      while (i < text.size() && !is_separator(text[i])) ++i;
      if (i > start) fields_.push_back(text.substr(start, i - start));
    }
  }
  std::size_t left() const { return fields_.size() - next_; }
  bool whole(std::int16_t& place) {
    const std::optional<double> v = number();
    if (!v) return at_end_ == false;
    if (const std::optional<std::int16_t> n = aq::to_int16(*v)) place = *n;
    return true;
  }
  bool real(float& place) {
    const std::optional<double> v = number();
    if (v) place = aq::to_single(*v).value_or(place);
    return !at_end_;
  }
  bool real(double& place) {
    const std::optional<double> v = number();
    if (v) place = *v;
    return !at_end_;
  }
  bool ended() const { return at_end_; }

 private:
  static bool is_separator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  // The next field's number; empty at the end (which is then marked) or
  // for a field without a number.
  std::optional<double> number() {
    if (next_ >= fields_.size()) {
      at_end_ = true;
      return std::nullopt;
    }
    const std::string_view f = fields_[next_++];
    // Plain decimal numbers, nearly every field, are read directly.
    double value = 0;
    const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), value);
    if (error == std::errc() && end == f.data() + f.size()) return value;
    if (f.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
    return aq::leading_number(f);
  }
  std::vector<std::string_view> fields_;
  std::size_t next_ = 0;
  bool at_end_ = false;
};

constexpr std::size_t kPolylineFields = 10;  // NN, three settings, six discarded
constexpr std::size_t kNodeFields = 13;      // flag, x, y, z, r1..r8, NR
constexpr std::size_t kPeriodFields = 83;    // three numbers, 20 values, 60 concentrations

}  // namespace

std::filesystem::path Polyline_File_Path(const std::filesystem::path& model_path, int code) {
  if (model_path.empty() || code < 0 || code > 200) return {};
  const std::string base = Model_Base(model_path).native();
  if (code == 0) return platform::find_ignoring_case(std::filesystem::path(base + ".{polyline}"));
  const std::string& ext = DataTypeExt(code);
  if (ext.empty()) return {};
  return platform::find_ignoring_case(std::filesystem::path(base + ext + "_polyline"));
}

PolylineList Parse_Polyline_File(std::string_view text) {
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
  Fields in(text.substr(rest));
  std::int16_t np = 0, discarded = 0;
  in.whole(np);
  for (int n = 0; n < 10; ++n) in.whole(discarded);
  // Each count is checked against the fields left before its objects are
  // built (see the header for what a file that ends early keeps).
  if (in.ended() || np <= 0 || std::size_t(np) * kPolylineFields > in.left()) return list;
  for (int p = 0; p < np && !in.ended(); ++p) {
    auto line = std::make_shared<CPolyline>();
    std::int16_t nn = 0;
    in.whole(nn);
    in.whole(line->Use_Elevation);
    in.real(line->Segment_Inflow);
    in.whole(line->Segment_Number);
    for (int n = 0; n < 6; ++n) in.whole(discarded);
    if (in.ended()) break;
    if (nn > 0 && std::size_t(nn) * kNodeFields > in.left()) {
      list.Add(line);
      break;
    }
    for (int k = 0; k < nn && !in.ended(); ++k) {
      std::int16_t active = 0, nr = 0;
      double x = 0, y = 0, z = 0;
      std::array<double, 8> r{};
      in.whole(active);
      in.real(x);
      in.real(y);
      in.real(z);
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
          in.real(v);
          values->Add(v);
        }
        auto concentrations = std::make_shared<ColConcentrationValue>();
        for (int a = 0; a < 60; ++a) {
          in.real(c);
          concentrations->Add(c);
        }
        periods->Add(parameter, period_active, number, values, concentrations);
      }
      line->Add(x, y, z, active, r, periods);
    }
    list.Add(line);
  }
  return list;
}

void Read_Polylines(const TrackModel& model, int code) {
  if (!PolylineReadOn) return;
  PolylineCollection = PolylineList{};
  const std::filesystem::path path = Polyline_File_Path(model.OpenModelPath, code);
  if (!Check_File_Exists(path)) return;
  const std::optional<std::string> text = aq::Read_Whole_Text(path);
  if (text) PolylineCollection = Parse_Polyline_File(*text);
}

}  // namespace aqtrak

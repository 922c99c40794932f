/*
 * Turns one layer of results into text matrices with CR LF line ends and hands finished text to
 * the file writer. Velocity_File_Text expects the cell velocities in the model's VX, VY and VZ on
 * entry, overwrites these shared arrays with face velocities halfway, and recomputes the cell
 * values before it returns.
 */
#include "aqtrak32/tracking/result_exports.h"

#include <charconv>
#include <cmath>

#include "aqtrak32/tracking/velocities.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aqtrak {

std::string Matrix_Value_Text(float value) {
  // The stored value of 999.99 prints as its decimal text, not its binary
  // neighbour.
  if (value == 999.99f) return " 9.9999000E+02 ";
  char buf[40];
  const double v = value;
  // Formats the magnitude and adds the sign later: a blank stands in for the minus, so 12.5 and
  // -12.5 both fill 15 characters. The split below relies on the exponent mark that finite values
  // have.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 7);
  std::string s(buf, r.ptr);  // "1.2500000e+01"
  const std::size_t e = s.find('e');
  std::string exponent = s.substr(e + 1);  // "+01", "-5", "+123"
  const char sign = exponent[0];
  std::string digits = exponent.substr(1);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  const std::string mantissa = s.substr(0, e) + "E" + sign + digits;
  return (v < 0 ? "-" : " ") + mantissa + " ";
}

std::string Matrix_Text(const TrackModel& m, const CellArray<float>& values, int layer) {
  const int nc = m.NCOL(), nr = m.NROW();
  const std::string counts[] = {aq::printed_integer(nc), aq::printed_integer(nr)};
  std::string out = aq::print_zones(counts) + "\r\n";
  out.reserve(out.size() + std::size_t(nc) * nr * 15 + std::size_t(nr) * 4);
  for (int i = 1; i <= nr; ++i)
    for (int j = 1; j <= nc; ++j) {
      out += Matrix_Value_Text(values(j, i, layer));
      // With 23 columns a row takes lines of 10, 10 and 3 values; with 20 the two conditions meet
      // and no empty line follows.
      if (j % 10 == 0 || j == nc) out += "\r\n";
    }
  return out;
}

namespace {

// A block of values computed per cell.
template <class Value>
std::string block(const TrackModel& m, const std::string& title, Value value) {
  // Holds a single layer, hence the fixed layer index 1. An empty title adds no line, so such a
  // block starts directly with its counts.
  CellArray<float> a;
  a.resize(m.NCOL(), m.NROW(), 1);
  for (int i = 1; i <= m.NROW(); ++i)
    for (int j = 1; j <= m.NCOL(); ++j) a(j, i, 1) = value(j, i);
  return (title.empty() ? std::string() : title + "\r\n") + Matrix_Text(m, a, 1);
}

}  // namespace

std::string Velocity_File_Text(TrackModel& m, int k) {
  const float marker = 1e30f;
  const float hnoflo = m.Settings.HNOFLO, hdry = m.Settings.HDRY;
  // The component blocks go by IBOUND, while the first block goes by the head value. A fixed-head
  // cell can therefore show a speed there and the marker here.
  const auto inactive = [&](int j, int i) { return m.IBOUND(j, i, k) < 1; };
  std::string out = block(m, "", [&](int j, int i) {
    const float h = m.HEAD(j, i, k);
    if (h == hnoflo || h == hdry || h >= 1e25f) return marker;
    const float vx = m.VX(j, i, k), vy = m.VY(j, i, k), vz = m.VZ(j, i, k);
    return std::sqrt(vx * vx + vy * vy + vz * vz);
  });
  // The sign turns VZ so that positive means along K, as the titles say; the marker is never
  // turned.
  const auto component = [&](const std::string& title, const CellArray<float>& a, float sign) {
    out += block(m, title, [&](int j, int i) { return inactive(j, i) ? marker : sign * a(j, i, k); });
  };
  component("Velocity component in the J-direction", m.VX, 1);
  component("Velocity components in I-direction", m.VY, 1);
  component("Velocity components in K-direction", m.VZ, -1);
  // The blocks above are already text, so overwriting the arrays cannot change them.
  Compute_Cell_Velocities(m, 0);
  component("Velocity component at the right cell face (positive in the J-direction)", m.VX, 1);
  component("Velocity component at the front cell face (positive in I-direction)", m.VY, 1);
  component("Velocity component at the lower cell face (positive in K-direction)", m.VZ, -1);
  Compute_Cell_Velocities(m, -1);
  return out;
}

std::string Write_Export(const std::filesystem::path& path, const std::string& text) {
  return aq::Replace_File(path, text);
}

}  // namespace aqtrak

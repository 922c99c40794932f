/*
 * Turns tracked points into the text lines of a pathline file and proposes the file name that goes
 * with a plot format. Write_Pathline_Record drops a point unless one of the two pathline formats
 * is chosen, has Pathline_Record_Text build the line, and hands it to the writer kept in the plot
 * state. That writer must already be open.
 */
#include "aqtrak32/output/pathline_file.h"

#include <charconv>

#include "platform/text_case.h"

namespace aqtrak {

namespace {

// "1.23500000000E+02": locale-free, so a decimal-comma locale still writes points.
std::string exponent_text(double value) {
  // The longest finite result, such as -1.23500000000e-100, has 19 characters, so the buffer
  // cannot run out and r.ec needs no test.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 11);
  std::string text(buf, r.ptr);
  // "1.23500000000e+02": the exponent in capitals with at least two digits.
  const std::size_t e = text.find('e');
  if (e != std::string::npos) {
    text[e] = 'E';
    if (text.size() - e == 3) text.insert(e + 2, "0");
  }
  return text;
}

}  // namespace

std::string Pathline_Number_Field(double value) { return (value < 0 ? "   " : "    ") + exponent_text(value); }

std::string Pathline_Record_Text(const TrackModel& m, const PlotExport& plot, int number, float x, float y, float z,
                                 float local_z, double time, int column, int row, int layer, std::int32_t colour) {
  float X = x, Y = 0;
  if (plot.SaveFormat == "AQTRAK") {
    Grid_To_World(m.Settings, x, y, X, Y);
  } else {
    // Grid y counts down from the top edge, so it is turned over here: with a last edge of 1000, y
    // = 50 is written as 950.
    Y = (m.Y_EDGE.empty() ? 0.0f : m.Y_EDGE.back()) - y;
  }
  // The local z comes before z in the line, the reverse of the parameter order.
  std::string text = std::to_string(number) + Pathline_Number_Field(X) + Pathline_Number_Field(Y) + "    " +
                     exponent_text(local_z) + Pathline_Number_Field(z) + "    " + exponent_text(time) + " " + std::to_string(column) + " " +
                     std::to_string(row) + " " + std::to_string(layer);
  if (plot.SaveFormat == "MODPATH") text += " 1";
  if (plot.ColorColumn) text += " " + std::to_string(colour == 0 ? 1 : colour);
  return text;
}

void Write_Pathline_Record(PathlineDrawing& d, int number, float x, float y, float z, float local_z, double time,
                           int column, int row, int layer, std::int32_t colour) {
  if (d.plot.SaveFormat != "MODPATH" && d.plot.SaveFormat != "AQTRAK") return;
  d.plot.file.text_line(
      Pathline_Record_Text(d.model, d.plot, number, x, y, z, local_z, time, column, row, layer, colour));
}

std::string Plot_File_For_Format(const std::string& format, const std::string& box,
                                 const std::filesystem::path& model_path) {
  if (format == "MODPATH" || format == "AQTRAK") return (model_path.parent_path() / "pathline").string();
  const char* ext = format == "DXF" ? ".dxf" : format == "HPGL" ? ".pgl" : format == "Windows bitmap (BMP)" ? ".bmp" : "";
  if (!*ext) return box;
  // The size test keeps the subtraction from wrapping round on a short text. "RUN.DXF" stays as
  // typed for DXF, while "run.pgl" is replaced by the model's base name plus ".dxf".
  if (box.size() >= 4 && platform::equal_ignoring_case(box.substr(box.size() - 4), ext)) return box;
  return Model_Base(model_path).string() + ext;
}

}  // namespace aqtrak

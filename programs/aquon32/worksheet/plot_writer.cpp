#include "aquon32/worksheet/plot_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace aq {

std::string Plot_Number_Text(float value) {
  if (value == 0.0f || std::isnan(value)) return " 0";
  std::string sign = value < 0 ? "-" : " ";
  if (std::isinf(value)) return sign + "1E+39";  // beyond every single; never a plotted coordinate
  // Seven significant digits, rounded once, from which both forms are built.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 6);
  std::string sci(buf, res.ptr);                     // d.dddddde+XX
  std::string digits = sci.substr(0, 1) + sci.substr(2, 6);
  int exponent = std::atoi(sci.c_str() + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string body;
  if (exponent >= -3 && exponent <= 6) {
    if (exponent >= 0) {
      std::string whole = digits.substr(0, std::min<std::size_t>(digits.size(), exponent + 1));
      whole.append(exponent + 1 - whole.size(), '0');
      body = whole;
      if (digits.size() > static_cast<std::size_t>(exponent + 1)) body += "." + digits.substr(exponent + 1);
    } else {
      body = "." + std::string(-exponent - 1, '0') + digits;
    }
  } else {
    body = digits.substr(0, 1);
    if (digits.size() > 1) body += "." + digits.substr(1);
    std::string e = std::to_string(std::abs(exponent));
    if (e.size() < 2) e.insert(0, "0");
    body += (exponent < 0 ? "E-" : "E+") + e;
  }
  return sign + body;
}

std::string Plot_Number_Trimmed(float value) {
  std::string text = Plot_Number_Text(value);
  return text[0] == ' ' ? text.substr(1) : text;
}

float Hpgl_Scale_For(float width, float height) {
  float scale = std::max(width / 10000.0f, height / 7200.0f);
  return scale == 0.0f ? 1.0f : scale;
}

int Hpgl_Pen_For(std::int32_t colour) {
  std::int32_t blue = colour / 65536;
  std::int32_t green = (colour - 65536 * blue) / 256;
  std::int32_t red = colour - 65536 * blue - 256 * green;
  return 1 + 4 * (red >= 127) + 2 * (green >= 127) + (blue >= 127);
}

bool PlotWriter::open(const std::filesystem::path& path) {
  if (out_.is_open()) out_.close();
  failed_ = false;
  out_.clear();
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) failed_ = true;
  return out_.is_open();
}

bool PlotWriter::close() {
  if (out_.is_open()) {
    out_.flush();
    if (!out_) failed_ = true;
    out_.close();
    if (out_.fail()) failed_ = true;
  }
  return !failed_;
}

void PlotWriter::put(const std::string& text) {
  if (!out_.is_open() || failed_) return;
  out_ << text;
  if (!out_) failed_ = true;
}

void PlotWriter::hpgl_header(float plotter_width, float plotter_height, bool rotate) {
  line("IN;VS10.0;SP1;");
  line(std::string(rotate ? "RO 90;" : "") + "FT 1;IP 0,0," + Plot_Number_Text(plotter_width) + "," +
       Plot_Number_Text(plotter_height) + ";");
}

void PlotWriter::hpgl_move(float x, float y) {
  put("PU" + Plot_Number_Trimmed(x) + "," + Plot_Number_Trimmed(y) + ";");
}

void PlotWriter::hpgl_draw(float x, float y) {
  put("PD" + Plot_Number_Trimmed(x) + "," + Plot_Number_Trimmed(y) + ";");
}

void PlotWriter::hpgl_box_to(float x, float y) {
  put("RA" + Plot_Number_Trimmed(x) + "," + Plot_Number_Trimmed(y) + ";");
}

void PlotWriter::hpgl_circle(float radius) { put("CI" + Plot_Number_Trimmed(radius) + ", 15;"); }

void PlotWriter::hpgl_pen(int pen) { put("SP" + std::to_string(pen) + ";"); }

void PlotWriter::hpgl_trailer() { put("PU;SP0;"); }

void PlotWriter::dxf_start() {
  line("  0");
  line("SECTION");
  line("  2");
  line("ENTITIES");
}

void PlotWriter::dxf_end() {
  line("  0");
  line("ENDSEC");
  line("  0");
  line("EOF");
}

void PlotWriter::dxf_head(const char* type, std::int16_t colour) {
  line("  0");
  line(type);
  line("  8");
  line("0");
  if (colour != 0) {
    line(" 62");
    // An integer item: the sign's place (blank or "-"), the digits, a blank.
    line((colour < 0 ? "-" : " ") + std::to_string(std::abs(static_cast<int>(colour))) + " ");
  }
}

void PlotWriter::dxf_point(const char* xcode, const char* ycode, float x, float y) {
  line(xcode);
  line(Plot_Number_Text(x));
  line(ycode);
  line(Plot_Number_Text(y));
}

void PlotWriter::dxf_line(std::int16_t colour, float x1, float y1, float x2, float y2) {
  dxf_head("LINE", colour);
  dxf_point(" 10", " 20", x1, y1);
  dxf_point(" 11", " 21", x2, y2);
}

void PlotWriter::dxf_solid(std::int16_t colour, const float x[4], const float y[4]) {
  static const char* const codes[4][3] = {
      {" 10", " 20", " 30"}, {" 11", " 21", " 31"}, {" 12", " 22", " 32"}, {" 13", " 23", " 33"}};
  dxf_head("SOLID", colour);
  for (int i = 0; i < 4; ++i) {
    dxf_point(codes[i][0], codes[i][1], x[i], y[i]);
    line(codes[i][2]);
    line("0");
  }
}

void PlotWriter::dxf_circle(std::int16_t colour, float x, float y, float radius) {
  dxf_head("CIRCLE", colour);
  dxf_point(" 10", " 20", x, y);
  line(" 40");
  line(Plot_Number_Text(radius));
}

void PlotWriter::dxf_vertex(std::int16_t colour, float x, float y) {
  dxf_head("VERTEX", colour);
  dxf_point(" 10", " 20", x, y);
}

}  // namespace aq

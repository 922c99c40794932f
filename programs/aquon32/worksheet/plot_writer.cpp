/*
 * Writes HPGL and DXF plot text through one stream whose first failure sticks. open chooses a
 * temporary file beside the target, or the target itself when that is something other than a
 * regular file. The drawing methods format their text and pass it to put, and close flushes it and
 * renames the temporary file into place. After a failure put writes nothing more and close returns
 * false.
 */
#include "aquon32/worksheet/plot_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Numbers in plot files: signed_text (a blank before a value of 0 or more) in
// DXF and in the HPGL header, number_text (no blank) in HPGL commands.
#include "aquon32/core/number_forms.h"

#include "aquon32/core/binary_file.h"
#include "platform/files.h"

namespace aq {

// The result is view units per plotter unit: a view of 20000 by 7200 gives max(2, 1) = 2. The 1
// for an empty view spares a caller a division by zero.
float Hpgl_Scale_For(float width, float height) {
  float scale = std::max(width / 10000.0f, height / 7200.0f);
  return scale == 0.0f ? 1.0f : scale;
}

// Peels the channels off from the top. For 9856200, blue is 150, green 100 and red 200, which
// gives pen 1 + 4 + 0 + 1 = 6.
int Hpgl_Pen_For(std::int32_t colour) {
  std::int32_t blue = colour / 65536;
  std::int32_t green = (colour - 65536 * blue) / 256;
  std::int32_t red = colour - 65536 * blue - 256 * green;
  return 1 + 4 * (red >= 127) + 2 * (green >= 127) + (blue >= 127);
}

bool PlotWriter::open(const std::filesystem::path& path) {
  if (out_.is_open()) {
    // A file left unfinished is not put in place.
    out_.close();
    std::error_code ignored;
    if (!in_place_) std::filesystem::remove(temp_, ignored);
  }
  failed_ = false;
  errno_ = 0;
  out_.clear();
  path_ = path;
  temp_ = path;
  // A device, a pipe or a link is written as it is: a file put in its
  // place would replace it.
  std::error_code ec;
  // symlink_status looks at a link itself and does not follow it, so a link to a regular file also
  // counts as not regular. A path that does not exist yet takes the temporary route.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
  in_place_ = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
  if (!in_place_) {
    temp_ += ".tmp~";
    Remove_Leftover_Temporaries(path.parent_path());
  }
  // Stream calls do not clear errno, so an old value would otherwise be reported as the reason.
  errno = 0;
  out_.open(temp_, std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) fail(errno);
  return out_.is_open();
}

bool PlotWriter::close() {
  if (out_.is_open()) {
    errno = 0;
    // Text still in the buffer may fail only now, so earlier successful puts do not prove that the
    // file is whole.
    out_.flush();
    if (!out_) fail(errno);
    errno = 0;
    out_.close();
    if (out_.fail()) fail(errno);
    std::error_code ec;
    if (in_place_) return !failed_;
    if (!failed_) std::filesystem::rename(temp_, path_, ec);
    if (ec) fail(ec.value());
    // Also reached when the rename failed, so no temporary file is kept.
    if (failed_) std::filesystem::remove(temp_, ec);
  }
  return !failed_;
}

void PlotWriter::put(const std::string& text) {
  if (!out_.is_open() || failed_) return;
  if (const int err = platform::file_write_fault(path_); err != 0) {
    fail(err);
    return;
  }
  errno = 0;
  out_ << text;
  if (!out_) fail(errno);
}

// Later errors are ignored, since they may only follow from the first.
void PlotWriter::fail(int err) {
  if (!failed_) errno_ = err;
  failed_ = true;
}

std::string PlotWriter::error() const {
  // Empty when the stream failed without a system call's word.
  return errno_ != 0 ? std::string(std::strerror(errno_)) : std::string();
}

void PlotWriter::hpgl_header(float plotter_width, float plotter_height, bool rotate) {
  line("IN;VS10.0;SP1;");
  line(std::string(rotate ? "RO 90;" : "") + "FT 1;IP 0,0," + signed_text(plotter_width) + "," +
       signed_text(plotter_height) + ";");
}

void PlotWriter::hpgl_move(float x, float y) {
  put("PU" + number_text(x) + "," + number_text(y) + ";");
}

void PlotWriter::hpgl_draw(float x, float y) {
  put("PD" + number_text(x) + "," + number_text(y) + ";");
}

void PlotWriter::hpgl_box_to(float x, float y) {
  put("RA" + number_text(x) + "," + number_text(y) + ";");
}

void PlotWriter::hpgl_circle(float radius) { put("CI" + number_text(radius) + ", 15;"); }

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

// DXF alternates a group code line and a value line, so lines must be added in pairs. Without
// group 62 the entity takes the colour of its layer.
void PlotWriter::dxf_head(const char* type, std::int16_t colour) {
  line("  0");
  line(type);
  line("  8");
  line("0");
  if (colour != 0) {
    line(" 62");
    line(printed_integer(colour));  // " 7 "
  }
}

void PlotWriter::dxf_point(const char* xcode, const char* ycode, float x, float y) {
  line(xcode);
  line(signed_text(x));
  line(ycode);
  line(signed_text(y));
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
    // Each corner also needs its third coordinate, written as 0: corner 2 uses groups 12, 22 and
    // 32.
    line(codes[i][2]);
    line("0");
  }
}

void PlotWriter::dxf_circle(std::int16_t colour, float x, float y, float radius) {
  dxf_head("CIRCLE", colour);
  dxf_point(" 10", " 20", x, y);
  line(" 40");
  line(signed_text(radius));
}

void PlotWriter::dxf_vertex(std::int16_t colour, float x, float y) {
  dxf_head("VERTEX", colour);
  dxf_point(" 10", " 20", x, y);
}

void PlotWriter::dxf_polyline(std::int16_t colour) { dxf_head("POLYLINE", colour); }

void PlotWriter::dxf_seqend() { dxf_head("SEQEND", 0); }

}  // namespace aq

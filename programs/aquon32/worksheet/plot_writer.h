#pragma once
// Plot files: the HPGL and DXF text that the drawing primitives of both
// graphical programs write. This layer knows the file vocabulary only; what
// is drawn, and in which coordinates, is the business of the caller.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace aq {

// Scale that fits a view of width by height units on 10000 x 7200 plotter
// units: the larger of width / 10000 and height / 7200, or 1 when that is 0.
float Hpgl_Scale_For(float width, float height);

// HPGL pen 1..8 of an RGB colour (red + 256 green + 65536 blue): one bit per
// channel at 127 and above (black 1, blue 2, green 3, red 5, white 8).
int Hpgl_Pen_For(std::int32_t colour);

// One open plot file. Lines end with CR LF. Writes after a failure are
// skipped; ok() tells the caller whether everything reached the file.
class PlotWriter {
 public:
  // Starts the file: it is written beside the path and takes the place of
  // an existing file only when closed whole. False when it cannot be created.
  bool open(const std::filesystem::path& path);
  // Flushes and closes, and puts the file in place; false when any write
  // failed (an existing file then stays as it was).
  bool close();
  bool is_open() const { return out_.is_open(); }
  bool ok() const { return !failed_; }
  // Why the file failed, in the words of the call that failed; empty when
  // no call said.
  std::string error() const;

  // --- HPGL: a two-line header, then every command on one long line.
  // The header's second line starts with "RO 90;" when rotate is set.
  void hpgl_header(float plotter_width, float plotter_height, bool rotate);
  void hpgl_move(float x, float y);      // PU x,y;
  void hpgl_draw(float x, float y);      // PD x,y;
  void hpgl_box_to(float x, float y);    // RA x,y;  (filled rectangle)
  void hpgl_circle(float radius);        // CI r, 15;
  void hpgl_pen(int pen);                // SP n;
  void hpgl_trailer();                   // PU;SP0; with no line end

  // --- DXF: entities of layer 0, colour group 62 when colour is not 0.
  void dxf_start();                      // SECTION / ENTITIES
  void dxf_line(std::int16_t colour, float x1, float y1, float x2, float y2);
  // Corners in DXF order: the fourth lies opposite the first.
  void dxf_solid(std::int16_t colour, const float x[4], const float y[4]);
  void dxf_circle(std::int16_t colour, float x, float y, float radius);
  void dxf_vertex(std::int16_t colour, float x, float y);
  // A POLYLINE header; its VERTEX entities follow, then SEQEND ends it.
  void dxf_polyline(std::int16_t colour);
  void dxf_seqend();
  void dxf_end();                        // ENDSEC / EOF

  // One line of text of its own (the headers and records of pathline files).
  void text_line(const std::string& text) { line(text); }

 private:
  void put(const std::string& text);
  void line(const std::string& text) { put(text); put("\r\n"); }
  void dxf_head(const char* type, std::int16_t colour);
  void dxf_point(const char* xcode, const char* ycode, float x, float y);

  std::ofstream out_;
  std::filesystem::path path_, temp_;
  bool in_place_ = false;  // not a regular file: written directly
  bool failed_ = false;
  int errno_ = 0;  // of the first failure
  void fail(int err);
};

}  // namespace aq

#pragma once
// The pathline program's drawing primitives: every stroke on the plan view,
// the row section (below the plan) and the column section (right of it)
// goes through here, and while a plot file is being written the same stroke
// goes into it as DXF entities (all three views, placed around the plan) or
// HPGL commands (the plan view only). The plot-file vocabulary, the DXF
// colour numbers and the stroke font are the main program's; what differs
// here is the three views, the placement of the sections in a DXF file and
// the rotated HPGL page.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "aqtrak32/tracking/particles.h"
#include "aqtrak32/tracking/track_model.h"
#include "aquon32/worksheet/canvas.h"
#include "aquon32/worksheet/dxf_palette.h"
#include "aquon32/worksheet/plot_writer.h"
#include "aquon32/worksheet/stroke_font.h"

namespace aqtrak {

// The plot-export state; one instance for the program (`Plot`).
struct PlotExport {
  std::string SaveFormat = "DXF";  // "DXF", "HPGL", "MODPATH", "AQTRAK", "Windows bitmap (BMP)"
  std::filesystem::path SaveFile;
  bool SavingPlot = false;  // the primitives write to the file only while set
  std::int16_t IncludeLowerXsection = 1, IncludeRightXsection = 1;
  bool UsePolyline = false, ColorColumn = false;
  float HpglScale = 0;
  // Colour number written as group 62; 0 writes none. Changed only by
  // Set_Plot_Pen, so it carries over from one export to the next.
  std::int16_t DxfColor = 0;
  bool ExportMesh = true;
  aq::PlotWriter file;
};

extern PlotExport Plot;

// The export state a model starts with: DXF, no export running, the mesh
// exported, the plot file named after the model (the path keeps its case).
void Set_Plot_Defaults(PlotExport& plot, const TrackModel& model);

// The DXF colour table and the stroke font of the program, built once at
// start-up.
extern aq::DxfPalette DxfPalette;
extern aq::StrokeFont StrokeFont;
extern aq::TextTransform StrokeTextStyle;
extern aq::TextPen StrokePenPoint;

// Builds the colour table (`Fill_Color_Index_Table`).
void Fill_Color_Index_Table();
// Reads "SCREEN.FON" of the program folder; a missing file leaves the font
// empty (texts then draw nothing).
void Load_Stroke_Font(const std::filesystem::path& program_folder);
// The screen colour of DXF colour number n (none outside 1..255), with the
// channels rounded as the pathline program stores them.
std::optional<std::int32_t> Dxf_Color_Rgb(int n);

// The three drawing surfaces (any may be missing: then nothing is drawn on
// it) and what the primitives read besides the plot state.
struct PathlineDrawing {
  aq::Canvas* plan = nullptr;
  aq::Canvas* row_section = nullptr;
  aq::Canvas* column_section = nullptr;
  const TrackModel& model;
  PlotExport& plot;
  ViewBox box;                  // the shown plan window and the elevation range
  float ViewScale = 1;          // model units per pixel
  float VerticalExaggeration = 1;
};

// x' = x0 + (x - x0) cos - (y - y0) sin, y' = y0 + (x - x0) sin + (y - y0) cos.
void Rotate_To_World(float cos_a, float sin_a, float x0, float y0, float x, float y, float& xr, float& yr);
// A grid point (x from the left edge, y down from the top edge) in
// real-world coordinates, turned with the grid.
void Grid_To_World(const TrackSettings& s, float x, float y, float& X, float& Y);

// Opens SaveFile (replacing it) and writes the header of the format while
// SavingPlot is set. False when the file cannot be created.
bool Begin_Plot_Output(PathlineDrawing& d);
// Writes the trailer and closes the file. False when any write failed, so
// the caller can report a file that is incomplete.
bool End_Plot_Output(PathlineDrawing& d);

// HPGL pen or DXF colour number of the colour, while SavingPlot is set.
void Set_Plot_Pen(PathlineDrawing& d, std::int32_t colour);

void Draw_Plan_Line(PathlineDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour, bool output,
                    bool screen = true);
void Draw_Plan_Vertex(PathlineDrawing& d, float x, float y, std::int32_t colour, bool output, bool screen = true);
// A polyline of the plan view from (x, y), continued by Draw_Plan_Vertex:
// on screen a point that the vertices draw on from; in the plot file a pen
// move (HPGL) or a POLYLINE header (DXF). End_Plot_Polyline writes the
// SEQEND that closes a DXF polyline.
void Start_Plot_Polyline(PathlineDrawing& d, float x, float y, std::int32_t colour, bool output, bool screen = true);
void End_Plot_Polyline(PathlineDrawing& d);
void Draw_Plan_Box(PathlineDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour);
void Draw_XZ_Line(PathlineDrawing& d, float x1, float z1, float x2, float z2, std::int32_t colour, bool output);
void Draw_YZ_Line(PathlineDrawing& d, float z1, float y1, float z2, float y2, std::int32_t colour, bool output);
void Draw_XZ_Box(PathlineDrawing& d, float x1, float z1, float x2, float z2, std::int32_t colour);
void Draw_YZ_Box(PathlineDrawing& d, float z1, float y1, float z2, float y2, std::int32_t colour);
// A circle of the radius about a section point, into a DXF plot file only
// (placed as the section's lines are), while output is set and that section
// is included in the export.
void Plot_XZ_Circle(PathlineDrawing& d, float x, float z, float radius, bool output);
void Plot_YZ_Circle(PathlineDrawing& d, float z, float y, float radius, bool output);
// Screen only: never exported.
void Draw_Plan_Point(PathlineDrawing& d, float x, float y, std::int32_t colour);
void Draw_Plan_Circle(PathlineDrawing& d, float x, float y, float radius, std::int32_t colour);
void Draw_Plan_Arc(PathlineDrawing& d, float x, float y, float radius, float start, float end, std::int32_t colour);

// The stroke-font text style: height factor, writing direction and slant in
// degrees, spacing between glyphs.
void Set_Stroke_Text_Style(float height_factor, float rotation_deg, float slant_deg, float width_factor);
// The rightmost reach of the text laid out from the origin, in the units of
// size.
float Vector_Text_Width(std::string_view text, float size);
// Draws an 8-bit text whose origin is the real-world point (x, y), upright
// in real-world terms, clipped to the plan window; each stroke through
// Draw_Plan_Line with the two flags.
void Draw_Stroke_Text(PathlineDrawing& d, std::string_view text, float x, float y, float size, std::int32_t colour,
                      bool output, bool screen);

}  // namespace aqtrak

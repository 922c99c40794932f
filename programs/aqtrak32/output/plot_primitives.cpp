/*
 * Draws the strokes of the three pathline views on their canvases and repeats them in a DXF or
 * HPGL file during an export. Begin_Plot_Output opens the file and fixes the HPGL scale,
 * Set_Plot_Pen chooses the colour for the strokes that follow, and End_Plot_Output closes the
 * file. Callers give grid coordinates; for the file these are scaled and flipped for HPGL, or sent
 * through a placement function that turns them into world coordinates for DXF. Stroke text is
 * broken into single lines that take the same path, using the font, text style and pen point
 * shared by the program.
 */
#include "aqtrak32/output/plot_primitives.h"

#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/views/view_layout.h"
#include "aquon32/worksheet/drawing_primitives.h"

namespace aqtrak {

PlotExport Plot;
aq::DxfPalette DxfPalette;
aq::StrokeFont StrokeFont;
aq::TextTransform StrokeTextStyle;
aq::TextPen StrokePenPoint;

namespace {

enum class PlotKind { Other, Hpgl, Dxf };

// MODPATH, AQTRAK and bitmap all become Other, so the primitives put no geometry into those files
// even when their output flag is true.
PlotKind kind_of(const PlotExport& p) {
  if (p.SaveFormat == "HPGL") return PlotKind::Hpgl;
  if (p.SaveFormat == "DXF") return PlotKind::Dxf;
  return PlotKind::Other;
}

float grid_height(const TrackModel& m) { return m.Y_EDGE.empty() ? 0.0f : m.Y_EDGE.back(); }

// HPGL: plan coordinates from the grid's lower-left corner, neither shifted
// by the view window nor turned with the grid.
float hpgl_x(const PathlineDrawing& d, float x) { return x / d.plot.HpglScale; }
// HPGL y grows upward while grid y grows downward: with a grid height of 1000 and a scale of 2, y
// = 100 becomes 450.
float hpgl_y(const PathlineDrawing& d, float y) { return (grid_height(d.model) - y) / d.plot.HpglScale; }

// The sections sit in a DXF drawing five pixels below and right of the
// shown plan window, their highest elevation next to the plan.
float gap(const PathlineDrawing& d) { return 5 * d.ViewScale; }
// The elevation is expressed as a grid y beyond the lower edge of the window, so the section turns
// with the grid. With y_max 1000, ViewScale 2, exaggeration 5 and z_max 20, elevation 10 lands at
// 1000 + 10 + 50 = 1060.
void row_section_point(const PathlineDrawing& d, float x, float z, float& X, float& Y) {
  Grid_To_World(d.model.Settings, x, d.box.y_max + gap(d) + (d.box.z_max - z) * d.VerticalExaggeration, X, Y);
}
// Here depth below z_max runs to the right as a grid x, and y stays level with the plan.
void column_section_point(const PathlineDrawing& d, float z, float y, float& X, float& Y) {
  Grid_To_World(d.model.Settings, d.box.x_max + gap(d) + (d.box.z_max - z) * d.VerticalExaggeration, y, X, Y);
}

using Placement = void (*)(const PathlineDrawing&, float, float, float&, float&);

void plan_point(const PathlineDrawing& d, float x, float y, float& X, float& Y) {
  Grid_To_World(d.model.Settings, x, y, X, Y);
}

void dxf_line(PathlineDrawing& d, Placement place, float a1, float b1, float a2, float b2) {
  float X1, Y1, X2, Y2;
  place(d, a1, b1, X1, Y1);
  place(d, a2, b2, X2, Y2);
  d.plot.file.dxf_line(d.plot.DxfColor, X1, Y1, X2, Y2);
}

// The DXF corner order of a four-sided solid: first corner, its neighbour
// along the first axis, the corner opposite that neighbour, the opposite one.
void dxf_box(PathlineDrawing& d, Placement place, float a1, float b1, float a2, float b2) {
  // A DXF SOLID takes its corners in a Z pattern; listing them round the edge would give a bow tie
  // instead of a rectangle.
  const float la[4] = {a1, a2, a1, a2}, lb[4] = {b1, b1, b2, b2};
  float X[4], Y[4];
  for (int i = 0; i < 4; ++i) place(d, la[i], lb[i], X[i], Y[i]);
  d.plot.file.dxf_solid(d.plot.DxfColor, X, Y);
}

// A missing canvas skips only the screen part, and the callers still go on to the plot file.
void screen_line(aq::Canvas* c, float x1, float y1, float x2, float y2, std::int32_t colour) {
  if (!c) return;
  c->point(x1, y1, colour);
  c->line(x1, y1, x2, y2, colour);
  c->point(x2, y2, colour);
}

// Section strokes reach a file only in DXF, and only while the include setting of that section is
// not zero.
bool section_output(const PathlineDrawing& d, bool output, std::int16_t include) {
  return output && include != 0 && kind_of(d.plot) == PlotKind::Dxf;
}

}  // namespace

void Set_Plot_Defaults(PlotExport& p, const TrackModel& model) {
  p.SaveFormat = "DXF";
  p.SavingPlot = false;
  p.ExportMesh = true;
  // With no model open, SaveFile keeps the name it had.
  if (!model.OpenModelPath.empty()) p.SaveFile = Model_Base(model.OpenModelPath).native() + ".dxf";
}

void Fill_Color_Index_Table() { aq::Init_DXF_Palette(DxfPalette); }

void Load_Stroke_Font(const std::filesystem::path& program_folder) {
  aq::Load_Screen_Font(StrokeFont, program_folder / "SCREEN.FON");
}

std::optional<std::int32_t> Dxf_Color_Rgb(int n) { return aq::DXF_Screen_Color(DxfPalette, n, true); }

void Rotate_To_World(float cos_a, float sin_a, float x0, float y0, float x, float y, float& xr, float& yr) {
  aq::Rotate_Point(cos_a, sin_a, x0, y0, x, y, xr, yr);
}

void Grid_To_World(const TrackSettings& s, float x, float y, float& X, float& Y) {
  const float left = s.GRIDPOSITION.LEFT, top = s.GRIDPOSITION.TOP;
  // The grid turns about its upper left corner, and y is subtracted because world y grows upward.
  // With LEFT 100, TOP 500 and no rotation, grid point (30, 40) becomes (130, 460).
  Rotate_To_World(s.COS_ANGLE, s.SIN_ANGLE, left, top, left + x, top - y, X, Y);
}

bool Begin_Plot_Output(PathlineDrawing& d) {
  PlotExport& p = d.plot;
  // A bitmap does not use this writer, so it counts as success without opening anything;
  // End_Plot_Output makes the same exception.
  if (p.SaveFormat == "Windows bitmap (BMP)") return true;
  if (!p.file.open(p.SaveFile)) return false;
  // The file is already open and replaced at this point, but without SavingPlot it gets no header.
  if (!p.SavingPlot) return true;
  if (p.SaveFormat == "MODPATH") {
    p.file.text_line("@ [ MODPATH Version 3.00 (V3, Release 1, 9-94) (TREF= 0.000000E+00 ) ]");
    p.file.text_line("@ Note that in this file the cumulative MODFLOW time step number");
    p.file.text_line("@ (the last parameter) is a dummy value");
  } else if (p.SaveFormat == "AQTRAK") {
    p.file.text_line("@ [ AQTRAK Version 6.00 ]");
  }
  switch (kind_of(p)) {
    case PlotKind::Hpgl: {
      const float width = d.box.x_max - d.box.x_min, height = d.box.y_max - d.box.y_min;
      // The scale has to be set before any HPGL stroke, because hpgl_x and hpgl_y divide by it and
      // it starts at 0.
      p.HpglScale = aq::Hpgl_Scale_For(width, height);
      p.file.hpgl_header(width / p.HpglScale, height / p.HpglScale, true);
      break;
    }
    case PlotKind::Dxf: p.file.dxf_start(); break;
    case PlotKind::Other: break;
  }
  return p.file.ok();
}

bool End_Plot_Output(PathlineDrawing& d) {
  PlotExport& p = d.plot;
  if (p.SaveFormat == "Windows bitmap (BMP)") return true;
  switch (kind_of(p)) {
    case PlotKind::Hpgl: p.file.hpgl_trailer(); break;
    case PlotKind::Dxf: p.file.dxf_end(); break;
    case PlotKind::Other: break;
  }
  return p.file.close();
}

// HPGL writes a pen command at once, whereas DXF only remembers the number and attaches it to
// later entities. Either way the pen must be set before the strokes it is meant for.
void Set_Plot_Pen(PathlineDrawing& d, std::int32_t colour) {
  PlotExport& p = d.plot;
  if (!p.SavingPlot) return;
  switch (kind_of(p)) {
    case PlotKind::Hpgl: p.file.hpgl_pen(aq::Hpgl_Pen_For(colour)); break;
    case PlotKind::Dxf: p.DxfColor = aq::Nearest_DXF_Color(DxfPalette, colour); break;
    case PlotKind::Other: break;
  }
}

void Draw_Plan_Line(PathlineDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour, bool output,
                    bool screen) {
  if (screen) screen_line(d.plan, x1, y1, x2, y2, colour);
  // The output flag is not checked against SavingPlot here, and the format alone picks the branch.
  // Callers must therefore pass true only while a plot file is being written.
  if (!output) return;
  switch (kind_of(d.plot)) {
    case PlotKind::Hpgl:
      d.plot.file.hpgl_move(hpgl_x(d, x1), hpgl_y(d, y1));
      d.plot.file.hpgl_draw(hpgl_x(d, x2), hpgl_y(d, y2));
      break;
    case PlotKind::Dxf: dxf_line(d, plan_point, x1, y1, x2, y2); break;
    case PlotKind::Other: break;
  }
}

// Continues from the previous point, so Start_Plot_Polyline has to come first, with the same
// output and screen flags.
void Draw_Plan_Vertex(PathlineDrawing& d, float x, float y, std::int32_t colour, bool output, bool screen) {
  if (screen && d.plan) d.plan->line_to(x, y, colour);
  if (!output) return;
  switch (kind_of(d.plot)) {
    case PlotKind::Hpgl: d.plot.file.hpgl_draw(hpgl_x(d, x), hpgl_y(d, y)); break;
    case PlotKind::Dxf: {
      float X, Y;
      plan_point(d, x, y, X, Y);
      d.plot.file.dxf_vertex(d.plot.DxfColor, X, Y);
      break;
    }
    case PlotKind::Other: break;
  }
}

void Start_Plot_Polyline(PathlineDrawing& d, float x, float y, std::int32_t colour, bool output, bool screen) {
  if (screen && d.plan) d.plan->point(x, y, colour);
  if (!output) return;
  switch (kind_of(d.plot)) {
    case PlotKind::Hpgl: d.plot.file.hpgl_move(hpgl_x(d, x), hpgl_y(d, y)); break;
    // The DXF header receives only the colour, so (x, y) becomes a vertex in the file only if the
    // caller also passes it to Draw_Plan_Vertex.
    case PlotKind::Dxf: d.plot.file.dxf_polyline(d.plot.DxfColor); break;
    case PlotKind::Other: break;
  }
}

void End_Plot_Polyline(PathlineDrawing& d) {
  // HPGL needs no closing command, as the next pen move ends the line.
  if (d.plot.SavingPlot && kind_of(d.plot) == PlotKind::Dxf) d.plot.file.dxf_seqend();
}

void Draw_Plan_Box(PathlineDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour) {
  if (d.plan) d.plan->box(x1, y1, x2, y2, colour);
  // Boxes have no output flag, so SavingPlot itself decides whether they are exported.
  if (!d.plot.SavingPlot) return;
  switch (kind_of(d.plot)) {
    case PlotKind::Hpgl:
      d.plot.file.hpgl_move(hpgl_x(d, x1), hpgl_y(d, y1));
      d.plot.file.hpgl_box_to(hpgl_x(d, x2), hpgl_y(d, y2));
      break;
    case PlotKind::Dxf: dxf_box(d, plan_point, x1, y1, x2, y2); break;
    case PlotKind::Other: break;
  }
}

void Draw_XZ_Line(PathlineDrawing& d, float x1, float z1, float x2, float z2, std::int32_t colour, bool output) {
  screen_line(d.row_section, x1, z1, x2, z2, colour);
  if (section_output(d, output, d.plot.IncludeLowerXsection)) dxf_line(d, row_section_point, x1, z1, x2, z2);
}

// Elevation is the first coordinate on this section because it runs horizontally there, beside the
// plan.
void Draw_YZ_Line(PathlineDrawing& d, float z1, float y1, float z2, float y2, std::int32_t colour, bool output) {
  screen_line(d.column_section, z1, y1, z2, y2, colour);
  if (section_output(d, output, d.plot.IncludeRightXsection)) dxf_line(d, column_section_point, z1, y1, z2, y2);
}

void Plot_XZ_Circle(PathlineDrawing& d, float x, float z, float radius, bool output) {
  if (!section_output(d, output, d.plot.IncludeLowerXsection)) return;
  float X, Y;
  row_section_point(d, x, z, X, Y);
  // Only the centre goes through the placement; the radius is passed on without the exaggeration,
  // so the mark stays round.
  d.plot.file.dxf_circle(d.plot.DxfColor, X, Y, radius);
}

void Plot_YZ_Circle(PathlineDrawing& d, float z, float y, float radius, bool output) {
  if (!section_output(d, output, d.plot.IncludeRightXsection)) return;
  float X, Y;
  column_section_point(d, z, y, X, Y);
  d.plot.file.dxf_circle(d.plot.DxfColor, X, Y, radius);
}

void Draw_XZ_Box(PathlineDrawing& d, float x1, float z1, float x2, float z2, std::int32_t colour) {
  if (d.row_section) d.row_section->box(x1, z1, x2, z2, colour);
  if (section_output(d, d.plot.SavingPlot, d.plot.IncludeLowerXsection)) dxf_box(d, row_section_point, x1, z1, x2, z2);
}

void Draw_YZ_Box(PathlineDrawing& d, float z1, float y1, float z2, float y2, std::int32_t colour) {
  if (d.column_section) d.column_section->box(z1, y1, z2, y2, colour);
  if (section_output(d, d.plot.SavingPlot, d.plot.IncludeRightXsection))
    dxf_box(d, column_section_point, z1, y1, z2, y2);
}

void Draw_Plan_Point(PathlineDrawing& d, float x, float y, std::int32_t colour) {
  if (d.plan) d.plan->point(x, y, colour);
}

void Draw_Plan_Circle(PathlineDrawing& d, float x, float y, float radius, std::int32_t colour) {
  if (d.plan) d.plan->circle(x, y, radius, colour);
}

void Draw_Plan_Arc(PathlineDrawing& d, float x, float y, float radius, float start, float end, std::int32_t colour) {
  // The test must come first, since the canvas is asked for its fill style next. That style is put
  // back after the arc, so later shapes are filled as before.
  if (!d.plan) return;
  const aq::FillStyle previous = d.plan->fill_style();
  d.plan->set_fill_style(aq::FillStyle::Transparent);
  d.plan->arc(x, y, radius, start, end, colour);
  d.plan->set_fill_style(previous);
}

void Set_Stroke_Text_Style(float height_factor, float rotation_deg, float slant_deg, float width_factor) {
  aq::Set_Text_Transform(StrokeTextStyle, height_factor, rotation_deg, slant_deg, width_factor);
}

// The result depends on the style last given to Set_Stroke_Text_Style, so set the style before
// measuring.
float Vector_Text_Width(std::string_view text, float size) {
  return aq::Text_Width(StrokeFont, StrokeTextStyle, text, size);
}

void Draw_Stroke_Text(PathlineDrawing& d, std::string_view text, float x, float y, float size, std::int32_t colour,
                      bool output, bool screen) {
  aq::Walk_Text(StrokeFont, StrokeTextStyle, text, size, [&](const aq::StrokePoint& s) {
    float gx, gy;
    // Offsets are added in world coordinates and only then converted to the grid, which keeps the
    // text upright when the grid is turned.
    Convert_World_To_Grid(d.model.Settings, x + s.x, y + s.y, gx, gy);
    if (s.draw) {
      // Clipping works on copies, so a stroke cut at the window edge does not move the start of
      // the next one.
      float x1 = StrokePenPoint.x, y1 = StrokePenPoint.y, x2 = gx, y2 = gy;
      if (Clip_Line_To_View(x1, y1, x2, y2, d.box.x_min, d.box.y_min, d.box.x_max, d.box.y_max))
        Draw_Plan_Line(d, x1, y1, x2, y2, colour, output, screen);
    }
    // The pen moves on for every point, drawn or not; a point without draw thus lifts the pen to a
    // new start.
    StrokePenPoint = {gx, gy};
  });
}

}  // namespace aqtrak

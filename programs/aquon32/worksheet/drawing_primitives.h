#pragma once
// The main window's drawing primitives. Each draws on the worksheet canvas
// and, while a plot file is being written, writes the same stroke into it as
// HPGL commands or DXF entities. They work in the coordinates of the current
// view; what they write into a plot file they read as local grid coordinates
// (the plot export is offered for the Local view only).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "aquon32/worksheet/canvas.h"
#include "aquon32/worksheet/dxf_palette.h"
#include "aquon32/worksheet/grid_frame.h"
#include "aquon32/worksheet/plot_writer.h"
#include "aquon32/worksheet/stroke_font.h"
#include "aquon32/worksheet/worksheet_view.h"

namespace aq {

// Plot state: one instance for the main window.
struct PlotState {
  std::string PlotFormat = "DXF";  // "DXF", "HPGL" or "BMP"
  std::filesystem::path PlotFilePath;
  std::int16_t PlotFileOpen = 0;  // -1 while a plot file is being written
  float HpglScale = 1;            // divisor of every HPGL coordinate
  // Colour number written as DXF group 62; 0 writes none. Changed only by
  // Select_Plot_Color, so it carries over from one plot file to the next.
  std::int16_t DxfColor = 0;
  PlotWriter file;  // the open plot file
};

// Everything the primitives read and change, handed in by the caller: the
// main window passes its own records.
struct WorksheetDrawing {
  Canvas& canvas;
  PlotState& plot;
  GridFrame grid;
  const WorksheetView& view;
  const DxfPalette& palette;
  const StrokeFont& font;
  const TextTransform& text;
  TextPen& text_pen;
};

// Rotates (x, y) about (x0, y0).
void Rotate_Point(float cos_a, float sin_a, float x0, float y0, float x, float y, float& xr, float& yr);

// Creates (or truncates) PlotFilePath and writes the header of the format.
// False when the file cannot be created.
bool Open_Plot_File(WorksheetDrawing& d);
// Writes the trailer and closes the file; false when a write failed.
bool Close_Plot_File(WorksheetDrawing& d);

void Select_Plot_Color(WorksheetDrawing& d, std::int32_t colour);
void Draw_Line(WorksheetDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour, bool plot,
               bool screen);
void Draw_Box(WorksheetDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour);
void Draw_Circle(WorksheetDrawing& d, FillStyle fill, float x, float y, float radius, bool plot,
                 std::int32_t colour);
void Draw_Arc(WorksheetDrawing& d, float x, float y, float radius, float start, float end, std::int32_t colour);
void Draw_Point(WorksheetDrawing& d, float x, float y, std::int32_t colour);
void Draw_Vertex(WorksheetDrawing& d, float x, float y, std::int32_t colour);
void Fill_Quadrilateral(WorksheetDrawing& d, const float X[4], const float Y[4], std::int32_t colour);
// Fills grid cell (column, row), counted from 1, in the current view.
void Fill_Cell(WorksheetDrawing& d, int column, int row, std::int32_t colour);
// The same without selecting the plot colour, for painters that select it
// once for many cells.
void Fill_Cell_Area(WorksheetDrawing& d, int column, int row, std::int32_t colour);

// Draws an 8-bit text with its origin at (x, y) in the stroke font, clipped
// to the view's DrawWindow. With to_local set, (x, y) and the composed
// strokes are real-world coordinates turned into local grid coordinates.
void Draw_Text(WorksheetDrawing& d, std::string_view text, float x, float y, float height, bool to_local,
               std::int32_t colour, bool plot, bool screen);

}  // namespace aq

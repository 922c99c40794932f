#pragma once
// Drawing one layer of the model on the worksheet: grid lines, inactive and
// fixed cells, the cells of the boundary packages, horizontal-flow barriers,
// observation boreholes and digitized points; single cells repainted after
// their values changed; the zoom tool's rubber band.
//
// The worksheet has three layers, bottom to top: the background picture (the
// raster base map), the persistent image and the overlay. The data editor
// draws the layer into the persistent image, under the cell cursor, the zones
// and the rubber band on the overlay; the grid designer draws it onto the
// overlay above the base maps, so that it can be redrawn after each change
// without them.
#include <cstdint>

#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

// DrawWindow from WorldWindow, its corners in ascending order.
void Set_View_Extent(WorksheetView& view);

// Clears the persistent image (down to the background picture) and the
// overlay; the cursor is gone.
void Clear_Worksheet(WorksheetScene& s);
// Removes the overlay; the cursor is gone.
void Clear_Worksheet_Overlay(WorksheetScene& s);

// Draws the current layer (the layer argument is what callers pass; the
// routine always draws the session's current layer). resetTrace removes the
// search-and-modify shading flag; clear clears the persistent image first in
// the data editor unless contours are shown.
void Draw_Model_Grid(WorksheetScene& s, int layer, bool resetTrace, bool clear);

// The number of progress steps of Draw_Model_Grid: 15 in the data editor,
// 3 in the grid designer.
int Grid_Drawing_Steps(int editor_mode);

void Draw_Grid_Lines(WorksheetScene& s);
void Draw_Inactive_Cells(WorksheetScene& s, std::int32_t colour);
void Draw_Fixed_Head_Cells(WorksheetScene& s, std::int32_t colour);
void Draw_Fixed_Conc_Cells(WorksheetScene& s, std::int32_t colour);
// The cells of one package: 11 wells, 12 drains, 14 rivers, 21 general-head
// boundaries, 25 streams, 54 time-variant specified concentrations, 76
// time-variant specified heads, 85 reservoirs.
void Draw_Package_Cells(WorksheetScene& s, int code);
void Draw_Barriers(WorksheetScene& s, std::int32_t colour);
// A barrier strip 2 pixels wide inside the cell along side 1 (left), 2
// (right), 3 (towards row 1) or 4 (towards the last row); any other side
// draws nothing.
void Draw_Cell_Barrier(WorksheetScene& s, int column, int row, std::int32_t colour, float side);
// Markers and names of the active boreholes of the current layer; persistent
// chooses the persistent image over the overlay.
void Draw_Boreholes(WorksheetScene& s, bool persistent);

// The digitized points of the current layer with their value labels, while
// the DIGI_POINTS display flag is set; overlay draws them onto the overlay.
void Draw_Digitized_Points(WorksheetScene& s, bool overlay);

// Fills one cell into the persistent image.
void Paint_Cell(WorksheetScene& s, int column, int row, std::int32_t colour);

// Repaint one cell of the current layer after its values changed, whatever
// the package's display flag says. The IBOUND and ICBUND painters read the
// value just entered from CellCopyValues(1), the others LayerValues(1).
void Repaint_Ibound_Cell(WorksheetScene& s, int column, int row);
void Repaint_Icbund_Cell(WorksheetScene& s, int column, int row);
void Repaint_Well_Cell(WorksheetScene& s, int column, int row);
void Repaint_Drain_Cell(WorksheetScene& s, int column, int row);
void Repaint_GHB_Cell(WorksheetScene& s, int column, int row);
void Repaint_River_Cell(WorksheetScene& s, int column, int row);
void Repaint_Reservoir_Cell(WorksheetScene& s, int column, int row);
void Repaint_Barrier_Cell(WorksheetScene& s, int column, int row);
// Time-variant specified heads and concentrations.
void Paint_CHD_Cell(WorksheetScene& s, int column, int row);
void Paint_TVSC_Cell(WorksheetScene& s, int column, int row);

// The zoom window being dragged, in worksheet coordinates.
struct RubberBand {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// Inverts the previous outline away and, with drawNew, inverts the outline
// to (x, y) in; the band's second corner becomes (x, y).
void Draw_Rubber_Band(WorksheetScene& s, RubberBand& band, float x, float y, bool drawNew);

// A marker (circle and cross) with its label, as boreholes and digitized
// points are shown: (X, Y) is a real-world point; nothing is drawn when its
// view position lies outside DrawWindow (XMin and YMin excluded, XMax and
// YMax included). The caller sets the text transform.
void Draw_Marker(WorksheetScene& s, float X, float Y, std::string_view label, std::int32_t colour, bool plot);
// Sets the label transform of the current view: level with the real-world
// axes.
void Set_Label_Transform(WorksheetScene& s);

}  // namespace aq

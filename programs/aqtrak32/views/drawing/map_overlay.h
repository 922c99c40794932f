#pragma once
// The vector base maps of the plan view: DXF drawings in map slots 1 to 5
// (screen only) and line maps in slots 6 to 8 (also written to a plot file
// while an export runs), read afresh on every redraw through the main
// program's readers.
#include <functional>
#include <set>
#include <string>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/tracking/grid_helpers.h"

namespace aqtrak {

// What the overlay asks of the window; every member may be empty.
struct MapOverlayView {
  std::function<void(const std::string& text)> hint;  // shown while a map is read
  std::function<void()> end;                          // hint and bar hidden again
  // The window's progress step (Update_Progress), at each 5 percent of the
  // current file read; true when Esc was pressed (that file ends, the next
  // slot is read).
  ProgressStep progress;
  // The maps named already in a notice (entity types that are not drawn, a
  // line map stopped at a number out of range); none: nothing is said.
  std::set<std::string>* entities_told = nullptr;
};

// Draws the shown DXF maps, then the line maps, on the plan view. Nothing
// when no model is open. A file ending inside an entity ends that map only.
void Overlay_DXF_Maps(PathlineDrawing& d, const MapOverlayView& view = {});
void Overlay_Line_Maps(PathlineDrawing& d, const MapOverlayView& view = {});

// Fills the quadrilateral (grid coordinates, outline order) on the plan
// view in the colour, outlined, with the winding rule.
void Fill_Solid_Polygon(PathlineDrawing& d, const float x[4], const float y[4], std::int32_t colour);

}  // namespace aqtrak

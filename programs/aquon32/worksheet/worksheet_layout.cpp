/*
 * Fits the worksheet into the free part of the main window, places the status-bar labels and
 * carries out redraws. The fit changes the shared WorksheetView and returns a WorksheetPlacement,
 * which Layout_Worksheet hands to the window and then, as a scale, to the canvas. Redraw_All
 * resets the extent first, if asked, because the fit reads its width and height; it then lays out
 * and runs a list of steps chosen by the editor mode. Drawing therefore starts after the canvas
 * has its new scale.
 */
#include "aquon32/worksheet/worksheet_layout.h"

#include <cmath>
#include <utility>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/layer_drawing.h"

namespace aq {

void Set_Full_Extent(WorksheetView& v, const GridFrame& grid, const ModelRecord& record) {
  if (v.mode == DisplayMode::Local) {
    // An empty edge list gives an extent of 0 by 0. With free room in the window, Fit_Worksheet
    // then gets a PixelSize of 0 and returns a placement with sized false.
    const float right = grid.x_edge.empty() ? 0.0f : grid.x_edge.back();
    const float bottom = grid.y_edge.empty() ? 0.0f : grid.y_edge.back();
    v.X1 = 0;
    v.Y1 = 0;
    v.X2 = right;
    v.Y2 = bottom;
    v.WorldWidth = right;
    v.WorldHeight = bottom;
  } else {
    v.X1 = record.SHEET_X1;
    v.Y1 = record.SHEET_Y2;
    v.X2 = record.SHEET_X2;
    v.Y2 = record.SHEET_Y1;
    v.WorldWidth = record.SHEET_X2 - record.SHEET_X1;
    v.WorldHeight = record.SHEET_Y2 - record.SHEET_Y1;
  }
}

WorksheetPlacement Fit_Worksheet(WorksheetView& v, const WindowMetrics& m, bool model_open) {
  WorksheetPlacement p;
  p.left = 0;
  p.top = m.toolbar_height;
  if (m.minimized) return p;
  if (!model_open) {
    p.visible = false;
    return p;
  }
  // Aspect limit of 10 to 1; exactly 10 to 1 stays.
  if (v.WorldWidth > v.WorldHeight && static_cast<float>(10 * v.WorldHeight) < v.WorldWidth) {
    // A world window 500 wide and 20 high comes here, as 200 < 500, and becomes 50 high. One Y
    // corner must move along with WorldHeight, or the scale taken from the corners would no longer
    // match the pixel size.
    v.WorldHeight = v.WorldWidth / 10;
    if (v.mode == DisplayMode::Local) v.Y2 = v.Y1 + v.WorldHeight;
    else v.Y1 = v.Y2 + v.WorldHeight;
  } else if (static_cast<float>(10 * v.WorldWidth) < v.WorldHeight) {
    v.WorldWidth = v.WorldHeight / 10;
    v.X2 = v.X1 + v.WorldWidth;
  }
  // The larger of the two ratios, so that the whole window fits; a client
  // area without room leaves the scale as it was.
  const int free_height = m.client_height - m.toolbar_height - m.status_bar_height;
  if (m.client_width > 0 && free_height > 0) {
    // A world of 1000 by 500 in 800 by 600 free pixels gives 1.25 and about 0.83; 1.25 is taken,
    // and the worksheet becomes 800 by 400 pixels.
    const float sx = v.WorldWidth / m.client_width, sy = v.WorldHeight / free_height;
    v.PixelSize = sx > sy ? sx : sy;
  }
  // A zero or infinite PixelSize would spoil the divisions below; sized then stays false and
  // Layout_Worksheet leaves the canvas scale alone.
  if (v.PixelSize != 0 && std::isfinite(v.PixelSize)) {
    p.sized = true;
    p.width = static_cast<int>(std::lround(v.WorldWidth / v.PixelSize));
    p.height = static_cast<int>(std::lround(v.WorldHeight / v.PixelSize));
    p.scale_left = v.X1;
    p.scale_top = v.Y1;
    p.scale_right = v.X2;
    p.scale_bottom = v.Y2;
    // Puts the larger Y at the top if the view holds its corners the other way round. The swap
    // touches the placement, not the view.
    if (v.mode == DisplayMode::RealWorld && p.scale_bottom > p.scale_top) std::swap(p.scale_top, p.scale_bottom);
  }
  return p;
}

std::string Period_Label(bool edit_transient, int simulation_mode, int nper, int current_period) {
  if (!edit_transient) return "Time independent";
  const std::string period = integer_text(current_period);
  if (simulation_mode == 1) return nper < 2 ? "Steady state" : "Steady state;  Period " + period;
  return "Period " + period;
}

void Layout_Worksheet(WorksheetScene& s) {
  const WindowMetrics m = s.window.metrics();
  if (m.minimized) return;
  const bool open = !s.model_path.empty();
  if (open) Clear_Worksheet_Overlay(s);
  const WorksheetPlacement p = Fit_Worksheet(s.view, m, open);
  s.window.place_worksheet(p);
  if (p.sized) s.d.canvas.set_scale(p.scale_left, p.scale_top, p.scale_right, p.scale_bottom);
  s.window.layout_status_bar(Period_Label(s.edit.EditTransient != 0, s.model.OPTIONS.SIMULATION_MODE,
                                          s.model.Record.NPER, s.edit.CurrentPeriod));
}

std::vector<ValueLabel> Layout_Value_Display(const EditSession& edit, const MenuState& menu,
                                             const std::function<int(std::string_view)>& text_width) {
  constexpr std::string_view kValue = "+0.00000E+00", kNumber = "+0000", kShortValue = "+0.000E+00";
  std::vector<ValueLabel> labels;
  auto place = [&](int first_left, std::string_view sample, bool visible) {
    ValueLabel l;
    // With labels 80 pixels wide and a first left of 3, the lefts are 3, 86, 169 and so on. Hidden
    // labels take up their place in the row too.
    l.left = labels.empty() ? first_left : labels.back().left + labels.back().width + 3;
    l.sample = sample;
    l.width = text_width(sample);
    l.visible = visible;
    labels.push_back(l);
  };
  if (edit.EditorMode == 0) {
    // Widths of the current column and row, then their refinement steps
    // once the mesh was defined.
    const bool mesh_defined = Is_On(menu, cells::MeshColumns) || Is_On(menu, cells::MeshRows);
    for (int k = 0; k < 4; ++k) place(3, kValue, k < 2 || mesh_defined);
  } else if (edit.EditorMode == 1) {
    const bool stream = edit.CellDialogKind == 8;  // segment and reach numbers first
    for (int k = 0; k < edit.EditSetCount && k < 11; ++k)
      place(6, stream ? (k < 2 ? kNumber : kShortValue) : kValue, true);
  }
  return labels;
}

std::vector<RedrawStep> Layer_Order(int editor_mode) {
  using enum RedrawStep;
  if (editor_mode != 0) return {RasterMap, Contours, ModelGrid, DxfMaps};
  return {RasterMap, DxfMaps, ModelGrid};
}

std::vector<RedrawStep> Redraw_Order(int editor_mode) {
  using enum RedrawStep;
  std::vector<RedrawStep> steps;
  if (editor_mode == 0) steps = {ShowWorksheet, ClearWorksheet};
  for (RedrawStep step : Layer_Order(editor_mode)) steps.push_back(step);
  for (RedrawStep step : {CellCursor, Zones, CellValues, DefaultPointer}) steps.push_back(step);
  return steps;
}

void Run_Redraw_Steps(WorksheetScene& s, const std::vector<RedrawStep>& steps) {
  for (RedrawStep step : steps) {
    switch (step) {
      case RedrawStep::ShowWorksheet: s.window.show_worksheet(); break;
      case RedrawStep::ClearWorksheet: Clear_Worksheet(s); break;
      case RedrawStep::RasterMap: s.window.draw_raster_map(); break;
      case RedrawStep::Contours: s.window.draw_contours(); break;
      case RedrawStep::ModelGrid: Draw_Model_Grid(s, s.edit.CurrentLayer, true, true); break;
      case RedrawStep::DxfMaps: s.window.draw_dxf_maps(); break;
      case RedrawStep::CellCursor:
        // The layers below were just drawn anew, so the flag is cleared first and Move_Cell_Cursor
        // starts from the state of no cursor shown.
        s.sheet.CursorShown = 0;
        Move_Cell_Cursor(s, s.edit.CurrentColumn, s.edit.CurrentRow);
        break;
      case RedrawStep::Zones: s.window.draw_all_zones(); break;
      case RedrawStep::CellValues: s.window.show_cell_values(); break;
      case RedrawStep::DefaultPointer: s.window.set_window_pointer(WorksheetPointer::Default); break;
    }
  }
}

void Redraw_All(WorksheetScene& s, std::int16_t resetExtent) {
  s.sheet.TraceShown = 0;
  // With resetExtent 0 the view keeps its corners and ExtentChanged keeps its value.
  if (resetExtent != 0) {
    s.sheet.ExtentChanged = 0;
    Set_Full_Extent(s.view, s.d.grid, s.model.Record);
  }
  Layout_Worksheet(s);
  Run_Redraw_Steps(s, Redraw_Order(s.edit.EditorMode));
}

void Restore_Worksheet_Overlay(WorksheetScene& s) {
  if (s.edit.EditorMode < 0) return;
  Clear_Worksheet_Overlay(s);
  // The grid goes first so that the zones come to lie over it.
  if (s.edit.EditorMode == 0) Draw_Model_Grid(s, s.edit.CurrentLayer, true, true);
  s.window.draw_all_zones();
  if (s.toolbar.is_down(SetValueButton) && !s.sheet.CursorShown) Show_Cell_Cursor(s);
}

}  // namespace aq

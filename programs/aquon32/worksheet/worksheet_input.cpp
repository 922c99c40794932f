/*
 * Turns the worksheet's mouse and key events into actions, chosen by EditorMode (0 grid designer,
 * 1 cell by cell, 2 zones), the toolbar button that is down and whether the digitizer is on.
 * Mouse_Move records the cell under the pointer in NewColumn and NewRow, and a later left press
 * moves the cell cursor there, so presses depend on earlier moves. A press sets flags that the
 * move and release handlers read to finish a zoom or a zone drag. The scene pointer can be
 * replaced between events through rebind, which carries unfinished gestures over.
 */
#include "aquon32/worksheet/worksheet_input.h"

#include <utility>

#include "aquon32/core/number_forms.h"
#include "aquon32/core/standard_colours.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/clipping.h"
#include "aquon32/worksheet/digitized_point_drawing.h"
#include "aquon32/worksheet/worksheet_layout.h"
#include "platform/ui.h"

namespace aq {

namespace {

// Marks an edited cell whose data have no painting routine of their own in repaint_current_cell.
constexpr std::int32_t kEditedGreen = 0x00FF00;  // RGB(0, 255, 0)

void beep() { platform::ui().beep(); }

// One row of the refusal table: a cell dialog kind, the messages for an IBOUND of zero and for a
// negative one, and the message box caption.
struct InactiveRefusal {
  int kind;
  const char* inactive;
  const char* fixed_head;
  const char* caption;
};

// The packages whose cell dialog needs an active cell.
constexpr InactiveRefusal kRefusals[] = {
    {2, "An inactive cell cannot be redefined as a drain cell.", "A fixed head cell cannot be redefined as a drain cell.",
     "Drain Package"},
    {3, "An inactive cell cannot be redefined as a GHB cell.", "A fixed head cell cannot be redefined as a GHB cell.",
     "General Head Boundary Package"},
    {5, "An inactive cell cannot be redefined as a river cell.", "A fixed head cell cannot be redefined as a river cell.",
     "River Package"},
};

// The note under the position text, by cell dialog kind.
const char* kind_note(int kind) {
  switch (kind) {
    case 4:
      return "The recharge option is applied to the entire matrix. IRCH is only required, if the second recharge "
             "option is selected.";
    case 6:
      return "The evapotranspiration option is applied to the entire matrix. IEVT is only required, if the second "
             "evapotranspiration option is selected.";
    case 10: return "If Flag <> 0, the current cell is a Time-Variant Specified-Head cell";
    case 11:
      return "The connection option is applied to the entire matrix. IRESL is only required if the third "
             "connection option is selected.";
    case 12: return "This package is only supported by MT3D96 or later.";
    case 13: return "If Flag <> 0, the current cell is a Time-Variant Specified Concentration cell";
    case 15: return "";
    // Null makes cell_dialog use the position text alone; otherwise the note goes on a second line
    // of the label.
    default: return nullptr;
  }
}

}  // namespace

std::string Pointer_Coordinate_Text(float value) {
  const std::string text = number_text(value);
  // A text of 5 characters gets four blanks in front, so short numbers keep the same width while
  // the pointer moves. A text of 10 characters goes to the exponent form instead.
  if (text.size() <= 9) return format_text_picture(text, "@@@@@@@@@");
  return format_picture(value, "0.000E+00");
}

std::string Cell_Position_Text(int column, int row, int code) {
  std::string t =
      "Current Position (Column, Row) = (" + std::to_string(column) + "," + std::to_string(row) + ")";
  if (code == 81) t += "\r\nValid number is 1 to 50";
  return t;
}

std::vector<std::string> Missing_Services(const WorksheetInputServices& v) {
  std::vector<std::string> missing;
  // Each entry pairs whether the function holds a target with its member name. A service added to
  // the struct needs an entry here too, or its absence is not reported.
  const std::pair<bool, const char*> provided[] = {
      {bool(v.cell_dialog), "cell_dialog"},
      {bool(v.modify_cell_values), "modify_cell_values"},
      {bool(v.cell_info), "cell_info"},
      {bool(v.digitize_value), "digitize_value"},
      {bool(v.process_events), "process_events"},
      {bool(v.layer_edit_active), "layer_edit_active"},
      {bool(v.change_layer), "change_layer"},
      {bool(v.show_layer_number), "show_layer_number"},
      {bool(v.minimized), "minimized"},
      {bool(v.center_window), "center_window"},
  };
  for (const auto& [set, name] : provided)
    if (!set) missing.emplace_back(name);
  return missing;
}

WorksheetInput::WorksheetInput(WorksheetScene& scene, ZoneTable& zones, GridDragState& drag)
    : s_(&scene), table_(zones), drag_(drag) {
  // Fills zones_ and digitizer_, which are empty until then. The handlers dereference both without
  // a test, so this call must stay in the constructor.
  rebind(scene);
}

void WorksheetInput::rebind(WorksheetScene& scene) {
  s_ = &scene;
  // Read before emplace destroys the old editor. On the first call, from the constructor, there is
  // no editor yet and the three values start at 0.
  const std::int16_t dragging = zones_ ? zones_->NodeDragging : 0, zone = zones_ ? zones_->DragZone : 0,
                     node = zones_ ? zones_->DragNode : 0;
  zones_.emplace(scene, table_);
  zones_->NodeDragging = dragging;
  zones_->DragZone = zone;
  zones_->DragNode = node;
  // The new editor needs its callback set again. It captures this object's address, so the
  // WorksheetInput must stay in place for as long as the editor can call it.
  zones_->confine_cursor = [this](bool on) { confine(on); };
  // The digitizer for the new scene is built aside, because the old one's drag fields must be
  // copied before emplace destroys it. A field added to the digitizer's gesture state must be
  // copied here as well.
  DigitizerMouse kept(scene);
  if (digitizer_) {
    kept.DigitizePending = digitizer_->DigitizePending;
    kept.DigitizeMoving = digitizer_->DigitizeMoving;
    kept.DigitizeIndex = digitizer_->DigitizeIndex;
    kept.DigitizeOldX = digitizer_->DigitizeOldX;
    kept.DigitizeOldY = digitizer_->DigitizeOldY;
    kept.DigitizeOldLayer = digitizer_->DigitizeOldLayer;
  }
  digitizer_.emplace(kept);
}

void WorksheetInput::confine(bool on) {
  // The area is read at the moment confinement starts. Zoom and zone dragging share this one
  // member, so ending either releases it; ending with none active does nothing.
  if (on) confinement_ = std::make_unique<platform::CursorConfinement>(s_->window.worksheet_screen_area());
  else confinement_.reset();
}

// Gives real-world coordinates for the status bar and the digitizer. Only the Local view needs
// converting through the grid; otherwise the pointer position passes through unchanged.
void WorksheetInput::world_point(float x, float y, float& wx, float& wy) const {
  if (s_->view.mode == DisplayMode::Local) {
    Local_To_World(s_->d.grid, x, y, wx, wy);
  } else {
    wx = x;
    wy = y;
  }
}

// ---------------------------------------------------------------- MouseDown

void WorksheetInput::Mouse_Down(int button, int shift, float x, float y) {
  if (layer_edit_active()) return;
  // Keeps gestures from overlapping: a left press is ignored while the middle button is held, a
  // middle press while the left is held, and a right press while either is held. Mouse_Up makes
  // the same test.
  if ((button == kLeftButton && MiddleButtonDown) || (button == kRightButton && (LeftButtonDown || MiddleButtonDown)) ||
      (button == kMiddleButton && LeftButtonDown))
    return;
  // A new press starts a new gesture. MouseMoved later tells the zone editor's release whether the
  // pointer moved after the press, and the zone drag fields go back to none.
  MouseMoved = 0;
  zones_->NodeDragging = zones_->DragNode = zones_->DragZone = 0;
  float wx, wy;
  world_point(x, y, wx, wy);
  EditSession& e = s_->edit;

  // The Ctrl and Shift clicks of cell-by-cell input, whatever the button.
  if (!s_->sheet.DigitizerOn && shift != 0 && e.EditorMode == 1) {
    // The state is a sum, so Ctrl with Shift (3) or Alt alone (4) equals neither key and is
    // refused. Clicks in this block return before LeftButtonDown is set, so they start no zoom or
    // cell move.
    if (shift != kCtrlKey && shift != kShiftKey) {
      beep();
      return;
    }
    Hide_Cell_Cursor(*s_);
    if (shift == kCtrlKey) {
      if (services.modify_cell_values) services.modify_cell_values(*s_);
      // Runs after modify_cell_values, so cell copy picks up the values as that service left them.
      // Data sets count from 1, and the size test stops the loop if CellCopyValues is shorter.
      if (tool(CellCopyButton))
        for (int i = 1; i <= e.EditSetCount && i < int(e.CellCopyValues.size()); ++i)
          e.CellCopyValues[std::size_t(i)] = s_->value(i, e.CurrentRow, e.CurrentColumn);
    } else if (services.cell_info) {
      services.cell_info();
    }
    if (!s_->sheet.CursorShown) Show_Cell_Cursor(*s_);
    return;
  }

  if (button == kLeftButton) {
    // True is kept as -1 in these 16-bit flags; the tests on them rely only on nonzero.
    LeftButtonDown = -1;
    // The grid designer is asked first. When it reports the press as taken, zoom, digitizer and
    // cell handling are skipped.
    if (Grid_Designer_Mouse_Down(*s_, drag_, button, shift, x, y)) {
      show_cell_values();
      return;
    }
    if (tool(ZoomInButton)) {
      ZoomDragging = -1;
      // Both corners start at the press point. The cursor stays confined to the worksheet area
      // until zoom_release lets it go.
      ZoomRect = {x, y, x, y};
      confine(true);
      return;
    }
    // The digitizer gets world coordinates, whereas the zone editor below gets the worksheet's own
    // x and y.
    if (s_->sheet.DigitizerOn) digitizer_->Left_Press(wx, wy, shift == kCtrlKey);
    if (tool(SetValueButton)) {
      if ((e.EditorMode == 0 || e.EditorMode == 1) && shift != kCtrlKey) {
        // The cell comes from the last Mouse_Move and not from x and y. A zero in either counts as
        // no cell, and a press on the current cell leaves the cursor alone.
        const int c = s_->sheet.NewColumn, r = s_->sheet.NewRow;
        if (c != 0 && r != 0 && (c != e.CurrentColumn || r != e.CurrentRow)) {
          // The column, row and layer field follows the cursor at once, not
          // only at the next move of the pointer.
          Move_Cell_Cursor(*s_, c, r);
        }
      } else if (e.EditorMode == 2) {
        zones_->Left_Press(x, y, shift == kCtrlKey);
      }
    }
  } else if (button == kRightButton) {
    // A service that is not set is replaced by a function answering false, the same answer as
    // leaving the box without OK.
    if (s_->sheet.DigitizerOn) digitizer_->Right_Press(services.digitize_value ? services.digitize_value
                                                                             : std::function<bool()>([] { return false; }));
    if (tool(SetValueButton)) {
      if (e.EditorMode != 2) Hide_Cell_Cursor(*s_);
      if (e.EditorMode == 1) {
        cell_dialog();
      } else if (e.EditorMode == 2) {
        // Aborting comes first: when Abort_Zone returns true the press is used up, and the
        // selected zone's dialog opens only on a press that aborted nothing.
        if (!zones_->Abort_Zone() && table_.SelectedZone != 0) zone_value_dialog();
      } else if (e.EditorMode == 0) {
        Grid_Designer_Mouse_Down(*s_, drag_, button, shift, x, y);
      }
      if (e.EditorMode != 2 && !s_->sheet.CursorShown) {
        // Window messages still pending, such as paints after a closed dialog, are handled before
        // the cursor is drawn, so they do not paint over it.
        process_events();
        Show_Cell_Cursor(*s_);
      }
    }
  } else if (button == kMiddleButton) {
    MiddleButtonDown = -1;
  } else {
    beep();
  }
  show_cell_values();
}

void WorksheetInput::cell_dialog() {
  EditSession& e = s_->edit;
  // Copied before the modal dialog opens, so that the values stored for cell copy belong to the
  // cell it was opened for.
  const int kind = e.CellDialogKind, col = e.CurrentColumn, row = e.CurrentRow;
  const std::string position = Cell_Position_Text(col, row, e.CurrentDataType);
  bool refused = false;
  // Only the kinds in the table need an active cell; the others leave the loop with refused still
  // false. For a drain (kind 2), IBOUND 1 opens the dialog, 0 gives the inactive message and -1
  // the fixed head message.
  for (const InactiveRefusal& r : kRefusals) {
    if (r.kind != kind) continue;
    const float ibound = s_->ibound(row, col);
    if (ibound > 0) break;
    beep();
    platform::ui().message_box({ibound == 0 ? r.inactive : r.fixed_head, r.caption, platform::Icon::Exclamation,
                                platform::Buttons::Ok});
    refused = true;
  }
  if (!refused && services.cell_dialog) {
    const char* note = kind_note(kind);
    const std::string label = note ? position + "\r\n" + note : position;
    if (services.cell_dialog(kind, label, kind != 1 && kind != 16)) {
      // The values just stored are those cell copy gives the next cells.
      for (int i = 1; i <= e.EditSetCount && i < int(e.CellCopyValues.size()); ++i)
        e.CellCopyValues[std::size_t(i)] = s_->value(i, row, col);
      repaint_current_cell(kind);
      if (kind == 1) s_->window.refresh_worksheet();
    }
    show_cell_values();
  }
  // Reached after a refusal or Cancel too. The zones are drawn after the cell is repainted, since
  // its fill would otherwise lie over them.
  s_->window.draw_all_zones();
  s_->window.refresh_worksheet();
}

void WorksheetInput::repaint_current_cell(int kind) {
  const int col = s_->edit.CurrentColumn, row = s_->edit.CurrentRow;
  // The code of the first edited data set. It matters only for kinds 1 and 16, each of which
  // serves several data sets and so cannot choose the painting by kind alone.
  const int code = s_->edit.EditList[1];
  switch (kind) {
    case 1:
      if (code == 5) Repaint_Ibound_Cell(*s_, col, row);
      else if (code == 40) Repaint_Icbund_Cell(*s_, col, row);
      else Paint_Cell(*s_, col, row, kEditedGreen);
      break;
    case 2: Repaint_Drain_Cell(*s_, col, row); break;
    case 3: Repaint_GHB_Cell(*s_, col, row); break;
    case 5:
    case 8: Repaint_River_Cell(*s_, col, row); break;
    case 7: Repaint_Barrier_Cell(*s_, col, row); break;
    case 11: Repaint_Reservoir_Cell(*s_, col, row); break;
    case 16:
      if (code == 11) Repaint_Well_Cell(*s_, col, row);
      else Paint_Cell(*s_, col, row, kEditedGreen);
      break;
    default: Paint_Cell(*s_, col, row, kEditedGreen); break;
  }
}

// ---------------------------------------------------------------- MouseMove

void WorksheetInput::Mouse_Move(int button, int shift, float x, float y) {
  // A move with Shift, Ctrl or Alt held is dropped whole: NewColumn and NewRow keep the last cell
  // found, and MouseMoved is not set.
  if (layer_edit_active() || shift != 0) return;
  MouseMoved = -1;
  if (s_->sheet.DigitizerOn) s_->window.set_pointer(WorksheetPointer::Crosshair);
  float wx, wy;
  world_point(x, y, wx, wy);
  EditSession& e = s_->edit;
  // In a move, button is the sum of the buttons held, unlike the single button of a press. Left
  // and right together arrive as 3, so the left button needs a bit test.
  const bool left = (button & kLeftButton) != 0;
  bool drag_step = false;

  if (button == 0 && tool(SetValueButton) && e.EditorMode == 2) zones_->Zone_Mouse_Move(x, y, true);
  if (left) {
    if (tool(SetValueButton)) {
      if (e.EditorMode == 0 || e.EditorMode == 1) {
        // These still hold the cell of the previous move, because Locate_Cell runs further down in
        // this handler.
        const int c = s_->sheet.NewColumn, r = s_->sheet.NewRow;
        if (c != 0 && r != 0 && (c != e.CurrentColumn || r != e.CurrentRow)) {
          Move_Cell_Cursor(*s_, c, r);
          show_cell_values();
        }
      } else if (e.EditorMode == 2) {
        zones_->Left_Drag(x, y);
      }
    }
    // The tool being down is not enough: a press taken by the grid designer starts no zoom, and
    // ZoomRect then has no starting corner for this drag.
    if (tool(ZoomInButton) && ZoomDragging) Draw_Rubber_Band(*s_, ZoomRect, x, y, true);
    drag_step = Grid_Designer_Mouse_Move(*s_, drag_, button, x, y);
  }
  if (s_->sheet.DigitizerOn) digitizer_->Move(wx, wy, left);

  if (!s_->sheet.DigitizerOn) {
    // Leaves the cell for the next press or drag to use. While the digitizer is on this is
    // skipped, and the cell found last stays.
    const CellPosition cell = Locate_Cell(s_->d.grid, s_->view.mode, x, y);
    s_->sheet.NewColumn = static_cast<std::int16_t>(cell.column);
    s_->sheet.NewRow = static_cast<std::int16_t>(cell.row);
  }
  s_->window.set_status_text(0, Pointer_Coordinate_Text(wx) + ", " + Pointer_Coordinate_Text(wy));
  if (e.EditorMode == 0) s_->window.set_status_text(1, Grid_Designer_Cell_Readout(e, drag_step));
  else if (e.EditorMode == 1 && !s_->sheet.DigitizerOn) s_->window.set_status_text(1, Cell_Readout(e));
}

// ------------------------------------------------------------------ MouseUp

void WorksheetInput::Mouse_Up(int button, int shift, float x, float y) {
  if (layer_edit_active()) return;
  if ((button == kLeftButton && MiddleButtonDown) || (button == kRightButton && (LeftButtonDown || MiddleButtonDown)) ||
      (button == kMiddleButton && LeftButtonDown))
    return;
  // Cleared before the modifier test below. A left flag kept after a release with Ctrl held would
  // make Mouse_Down ignore the right presses that follow.
  if (button == kLeftButton) LeftButtonDown = 0;
  if (button == kMiddleButton) MiddleButtonDown = 0;
  if (shift != 0) return;
  if (button == kLeftButton) {
    if (tool(SetValueButton) && s_->edit.EditorMode == 2) zones_->Left_Release(x, y, MouseMoved != 0);
    // Tests the drag and not the tool, so a zoom once begun is finished, and the cursor freed,
    // even if the toolbar button has come up meanwhile.
    if (ZoomDragging) zoom_release(x, y);
    Grid_Designer_Mouse_Up(*s_, drag_, button, shift);
    if (s_->sheet.DigitizerOn) {
      float wx, wy;
      world_point(x, y, wx, wy);
      digitizer_->Left_Release(wx, wy);
    }
  }
  show_cell_values();
}

void WorksheetInput::zoom_release(float x, float y) {
  ZoomDragging = 0;
  confine(false);
  s_->d.canvas.set_draw_mode(DrawMode::CopyPen);
  // The corners are sorted in a copy, because a drag may run in any direction and the refusal path
  // still needs ZoomRect as the drag left it.
  RubberBand r = ZoomRect;
  r.x2 = x;
  r.y2 = y;
  if (r.x1 > r.x2) std::swap(r.x1, r.x2);
  if (r.y1 > r.y2) std::swap(r.y1, r.y2);
  const float width = r.x2 - r.x1, height = r.y2 - r.y1, pixel = s_->view.PixelSize;
  const auto& xe = s_->d.grid.x_edge;
  const auto& ye = s_->d.grid.y_edge;
  // The window must exceed 10 pixels each way and enlarge the grid less than 100 times: with the
  // last x edge at 5000 it must be wider than 50. The order matters, as the pixel tests rule out a
  // zero width or height before the divisions and the empty tests come before back().
  const bool accepted = width / pixel > 10 && height / pixel > 10 && !xe.empty() && !ye.empty() &&
                        xe.back() / width < 100 && ye.back() / height < 100;
  if (!accepted) {
    Draw_Rubber_Band(*s_, ZoomRect, x, y, false);
    return;
  }
  s_->sheet.TraceShown = 0;
  // The window's top-left corner is its larger Y in the real-world view.
  const bool real_world = s_->view.mode == DisplayMode::RealWorld;
  s_->view.X1 = r.x1;
  s_->view.X2 = r.x2;
  // With sorted Y values 20 and 80, the real-world view gets Y1 = 80 and Y2 = 20, the other view
  // Y1 = 20 and Y2 = 80. WorldHeight is 60, positive, in both.
  s_->view.Y1 = real_world ? r.y2 : r.y1;
  s_->view.Y2 = real_world ? r.y1 : r.y2;
  s_->view.WorldWidth = width;
  s_->view.WorldHeight = height;
  Clear_Worksheet(*s_);
  Layout_Worksheet(*s_);
  // The order decides what lies on top. The raster map goes under everything; the DXF maps lie
  // under the grid in the grid designer but over it in the other modes, where contours come first;
  // the zones are last.
  s_->window.draw_raster_map();
  if (s_->edit.EditorMode == 0) {
    s_->window.draw_dxf_maps();
    Draw_Model_Grid(*s_, s_->edit.CurrentLayer, true, true);
  } else {
    s_->window.draw_contours();
    Draw_Model_Grid(*s_, s_->edit.CurrentLayer, true, true);
    s_->window.draw_dxf_maps();
  }
  s_->window.draw_all_zones();
  s_->window.focus_worksheet();
}

// ----------------------------------------------------------------- DblClick

void WorksheetInput::Dbl_Click() {
  EditSession& e = s_->edit;
  if (s_->sheet.DigitizerOn || e.EditorMode != 1) return;
  if (!tool(SetValueButton)) {
    beep();
    return;
  }
  Hide_Cell_Cursor(*s_);
  Canvas& c = s_->d.canvas;
  const bool persistent = c.persistent();
  // The fills go to the persistent drawing. The former setting is restored before the DXF maps,
  // the cursor and the zones are drawn.
  c.set_persistent(true);
  const float v = s_->value(1, e.CurrentRow, e.CurrentColumn);
  s_->window.set_pointer(WorksheetPointer::Hourglass);
  // Steps through the colours 0 to 15 and wraps, so 14 becomes 15 and 15 becomes 0. The step comes
  // before use, so the first double click takes colour 1.
  HighlightColorIndex = static_cast<std::int16_t>(HighlightColorIndex + 1 == 16 ? 0 : HighlightColorIndex + 1);
  const std::int32_t colour = Standard_Colour(HighlightColorIndex);
  // The values are compared exactly, so 0.1 and 0.1000001 do not match. Inactive cells are left
  // out, but fixed head cells, with a negative IBOUND, are filled too.
  for (int col = 1; col <= s_->ncol(); ++col)
    for (int row = 1; row <= s_->nrow(); ++row)
      if (s_->value(1, row, col) == v && s_->ibound(row, col) != 0) Fill_Cell(s_->d, col, row, colour);
  s_->window.set_pointer(WorksheetPointer::Default);
  c.set_persistent(persistent);
  s_->window.refresh_worksheet();
  s_->window.draw_dxf_maps();
  // Moving to the cell it is already on brings back the cursor that was hidden before the fills.
  Move_Cell_Cursor(*s_, e.CurrentColumn, e.CurrentRow);
  show_cell_values();
  s_->window.draw_all_zones();
  s_->window.focus_worksheet();
}

// ------------------------------------------------------------------ KeyDown

void WorksheetInput::Key_Down(int key, int shift) {
  if (shift != 0) return;
  EditSession& e = s_->edit;
  // F12 works in all editor modes but not while the window is minimized; a minimized service that
  // is not set counts as not minimized.
  if (key == kKeyF12 && !(services.minimized && services.minimized())) {
    if (services.center_window) services.center_window();
    Restore_Worksheet_Overlay(*s_);
  }
  const int nlay = s_->model.Record.NLAY;
  // Steps one layer up or down and beeps outside 1 to NLAY: with three layers, Page Down on layer
  // 3 changes nothing.
  auto page = [&](int step) {
    const int layer = e.CurrentLayer + step;
    if (layer < 1 || layer > nlay) {
      beep();
      return;
    }
    // Cell and zone input hand over to the change_layer service, which saves and loads layer data.
    // The grid designer has none to load, so the code below sets CurrentLayer itself and redraws
    // only the overlay.
    if (e.EditorMode != 0) {
      change_layer(layer);
      return;
    }
    e.CurrentLayer = static_cast<std::int16_t>(layer);
    if (services.show_layer_number) services.show_layer_number(layer);
    Clear_Worksheet_Overlay(*s_);
    Draw_Grid_Lines(*s_);
    Draw_Boreholes(*s_, false);
    if (s_->model.GRID_APPEARANCE.DIGI_POINTS)
      for (int i = 1; i <= s_->points.count; ++i)
        Draw_Digitized_Point(*s_, s_->points.X[std::size_t(i)], s_->points.Y[std::size_t(i)],
                             s_->points.Z[std::size_t(i)], s_->points.Layer[std::size_t(i)],
                             s_->model.COLOR.DIGI_POINTS, true, true);
    // The cleared overlay has to get its cursor back. NewColumn and NewRow were set to the current
    // cell before page was called, so it returns to the same place.
    Move_Cell_Cursor(*s_, s_->sheet.NewColumn, s_->sheet.NewRow);
  };
  if (e.EditorMode == 0 || e.EditorMode == 1) {
    // Keys start from the current cell, not from the one last under the pointer, which may be
    // another or zero. A refused step in move_cursor_by relies on this to draw the cursor where it
    // was.
    s_->sheet.NewColumn = e.CurrentColumn;
    s_->sheet.NewRow = e.CurrentRow;
    switch (key) {
      case kKeyPageUp: page(-1); break;
      case kKeyPageDown: page(+1); break;
      case kKeyLeft: move_cursor_by(-1, 0); break;
      case kKeyUp: move_cursor_by(0, -1); break;
      case kKeyRight: move_cursor_by(+1, 0); break;
      case kKeyDown: move_cursor_by(0, +1); break;
      default: break;
    }
  } else if (e.EditorMode == 2) {
    if (key == kKeyPageUp) page(-1);
    else if (key == kKeyPageDown) page(+1);
    else if (key == kKeyDelete && table_.SelectedZone != 0) {
      // After the deletion the whole overlay is cleared and the remaining zones are drawn, which
      // takes the deleted one off the screen.
      Delete_Zone(table_, table_.SelectedZone);
      Clear_Worksheet_Overlay(*s_);
      s_->window.draw_all_zones();
      s_->window.focus_worksheet();
      s_->window.set_status_text(3, e.EditTitle);
    }
  }
  if (e.EditorMode != 2) cell_readout();
}

void WorksheetInput::move_cursor_by(int dcolumn, int drow) {
  EditSession& e = s_->edit;
  // In a grid of 20 columns, Right on column 20 gives 21, which is refused before NewColumn is
  // touched.
  const int column = e.CurrentColumn + dcolumn, row = e.CurrentRow + drow;
  // Beyond the grid the cursor stays where it is, drawn again.
  if (column < 1 || column > s_->ncol() || row < 1 || row > s_->nrow()) beep();
  else {
    s_->sheet.NewColumn = static_cast<std::int16_t>(column);
    s_->sheet.NewRow = static_cast<std::int16_t>(row);
  }
  Move_Cell_Cursor(*s_, s_->sheet.NewColumn, s_->sheet.NewRow);
  show_cell_values();
}

void WorksheetInput::change_layer(int layer) {
  if (services.change_layer) services.change_layer(layer);
}

void WorksheetInput::cell_readout() { s_->window.set_status_text(1, Cell_Readout(s_->edit)); }

void WorksheetInput::Key_Up(int key, int shift) { Grid_Designer_Key_Up(*s_, RefinementSteps, key, shift); }

void WorksheetInput::zone_value_dialog() {
  const EditSession& e = s_->edit;
  const int kind = e.CellDialogKind;
  const int code = e.CurrentDataType;
  const int selected = table_.SelectedZone;
  // Zones count from 1 to ZoneCount, so this test also protects the index into Zones below.
  if (selected < 1 || selected > table_.ZoneCount || !services.cell_dialog) return;
  const auto text = Zone_Dialog_Information(kind, code, table_.Zones[std::size_t(selected)].Value);
  if (!text) return;  // barriers take no zones
  const bool ok = services.cell_dialog(kind, *text, kind >= 2 && kind <= 15);
  // Runs after Cancel as well as OK, whereas the layer is redrawn only after OK.
  show_cell_values();
  // The ">>" buttons may have changed cells that the grid drawing shows.
  if (ok && Zone_Dialog_Redraws_Layer(kind, code)) {
    s_->window.draw_contours();
    Draw_Model_Grid(*s_, e.CurrentLayer, kind != 8, true);
    s_->window.draw_dxf_maps();
  }
  // Drawn last, so that a redrawn layer does not cover the zones.
  zones_->Draw_All_Zones();
  s_->window.focus_worksheet();
}

}  // namespace aq

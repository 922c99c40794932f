/*
 * Carries out toolbar presses and Options commands on one shared WorksheetScene, which holds the
 * toolbar state, the edit session, the view and the window. Toolbar_Button_Click expects the
 * button state to be changed already, looks up the button's key and hands the longer jobs to the
 * helpers above it. The Options commands for display and input press the matching button first and
 * then go through the same handler, so menu and toolbar share one path. The dialog commands hide
 * the cell cursor, run the dialog and then repaint as much as its result calls for.
 */
#include "aquon32/worksheet/toolbar_tools.h"

#include <cstdlib>
#include <string>

#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/worksheet_layout.h"
#include "platform/ui.h"

namespace aq {
namespace {

// These two buttons belong to group B, while set value, set borehole and zoom in belong to group
// A. Pressing a group A button therefore leaves them down, and the handler has to release them
// itself.
void release_grid_tools(WorksheetScene& s) {
  s.toolbar.release(RotateGridButton);
  s.toolbar.release(ShiftGridButton);
}

void move_to_current_cell(WorksheetScene& s) { Move_Cell_Cursor(s, s.edit.CurrentColumn, s.edit.CurrentRow); }

// The check marks, the model's setting (-1 or 0) and the view mode are set together before
// Redraw_All, so that the redraw runs with the new mode.
void show_display_mode(WorksheetScene& s, bool real_world) {
  s.toolbar.display_real_world = real_world;
  s.toolbar.display_local = !real_world;
  s.model.GRID_APPEARANCE.DisplayFullExtent = real_world ? -1 : 0;
  s.view.mode = real_world ? DisplayMode::RealWorld : DisplayMode::Local;
  s.window.toolbar_changed();
  Redraw_All(s, -1);
  if (s.toolbar.is_down(SetValueButton)) move_to_current_cell(s);
}

void zone_input(WorksheetScene& s) {
  if (!s.edit.ZonesAllowed) {
    platform::ui().beep();
    platform::ui().message_box({"Specification of zones is not allowed for " + s.edit.EditShortName, "",
                                platform::Icon::Exclamation, platform::Buttons::Ok});
    // The click arrives with the zone button (10) already down, so a refusal puts button 9 back
    // down. The check marks and EditorMode have not been touched at this point.
    s.toolbar.release(ZoneButton);
    s.toolbar.press(Toolbar_Index("cell by cell"));
    s.window.toolbar_changed();
    return;
  }
  s.toolbar.input_zones = true;
  s.toolbar.input_cell_by_cell = false;
  s.window.toolbar_changed();
  Hide_Cell_Cursor(s);
  s.edit.EditorMode = 2;
  s.window.draw_all_zones();
  s.window.focus_worksheet();
  s.window.show_cell_values();
}

void cell_by_cell_input(WorksheetScene& s) {
  s.toolbar.input_cell_by_cell = true;
  s.toolbar.input_zones = false;
  s.window.toolbar_changed();
  s.edit.EditorMode = 1;
  // Zones stay on the worksheet only while they are to be shown.
  if (std::abs(s.model.GRID_APPEARANCE.ZONES) != 1) Clear_Worksheet_Overlay(s);
  move_to_current_cell(s);
  s.window.show_cell_values();
}

// Takes a snapshot of the current cell when the button goes down: its size in mode 0, its values
// in mode 1. Other modes store nothing.
void arm_cell_copy(WorksheetScene& s) {
  if (!s.toolbar.is_down(CellCopyButton)) return;  // released: nothing here
  EditSession& e = s.edit;
  if (e.EditorMode == 0) {
    // Without a geometry, or with the current cell outside it, the earlier copy size stays.
    if (s.geometry && e.CurrentColumn >= 1 && e.CurrentColumn <= s.geometry->columns() && e.CurrentRow >= 1 &&
        e.CurrentRow <= s.geometry->rows()) {
      s.sheet.CellCopyWidth = s.geometry->DELR[e.CurrentColumn];
      s.sheet.CellCopyHeight = s.geometry->DELC[e.CurrentRow];
    }
  } else if (e.EditorMode == 1) {
    // Slot 0 is skipped, so an array of size 6 takes sets 1 to 5 even when EditSetCount is larger.
    for (int i = 1; i <= e.EditSetCount && i < static_cast<int>(e.CellCopyValues.size()); ++i)
      e.CellCopyValues[i] = s.value(i, e.CurrentRow, e.CurrentColumn);
    move_to_current_cell(s);
  }
}

}  // namespace

void Toolbar_Button_Click(WorksheetScene& s, int index) {
  if (index < 1 || index > kToolbarButtons) return;
  const std::string_view key = kToolbar[index].key;
  WorksheetWindow& w = s.window;
  if (key == "open model") {
    w.open_model();
  } else if (key == "leave editor") {
    w.leave_editor();
    release_grid_tools(s);
    w.set_pointer(WorksheetPointer::Arrow);
  } else if (key == "set value") {
    release_grid_tools(s);
    w.set_pointer(WorksheetPointer::Arrow);
    move_to_current_cell(s);
    if (s.sheet.DigitizerOn) {
      s.sheet.DigitizerOn = 0;
      w.set_status_text(3, "Digitizer");
    }
  } else if (key == "set borehole") {
    Hide_Cell_Cursor(s);
    release_grid_tools(s);
    s.sheet.DigitizerOn = -1;
    w.set_pointer(WorksheetPointer::Crosshair);
    w.set_status_text(3, std::string(kDigitizerHint));
  } else if (key == "zoom in") {
    s.sheet.DigitizerOn = 0;
    release_grid_tools(s);
    w.set_pointer(WorksheetPointer::Arrow);
    Hide_Cell_Cursor(s);
  } else if (key == "zoom out") {
    Redraw_All(s, -1);
    move_to_current_cell(s);
  } else if (key == "cell by cell") {
    cell_by_cell_input(s);
  } else if (key == "zone") {
    zone_input(s);
  } else if (key == "rotate grid" || key == "shift grid") {
    // Press() clears only the button's own group B, so buttons 4, 5 and 6 of group A are released
    // by hand.
    for (int b : {SetValueButton, SetBoreholeButton, ZoomInButton}) s.toolbar.release(b);
    s.toolbar.press(index);
    w.set_pointer(WorksheetPointer::Arrow);
  } else if (key == "model grid") {
    show_display_mode(s, false);
  } else if (key == "full extent") {
    show_display_mode(s, true);
  } else if (key == "cell copy on/off") {
    arm_cell_copy(s);
  }
  // "layer copy on/off": the layer change reads the button itself.
  w.toolbar_changed();
}

// The press must come before the click, because the handler acts on a button that is already down.
// An item already checked returns early and causes no redraw.
void Options_Display_Mode(WorksheetScene& s, bool real_world) {
  if (real_world ? s.toolbar.display_real_world : s.toolbar.display_local) return;
  const int button = real_world ? FullExtentButton : ModelGridButton;
  s.toolbar.press(button);
  Toolbar_Button_Click(s, button);
}

void Options_Input_Method(WorksheetScene& s, bool zones) {
  if (zones ? s.toolbar.input_zones : s.toolbar.input_cell_by_cell) return;
  const int button = zones ? ZoneButton : CellByCellButton;
  s.toolbar.press(button);
  Toolbar_Button_Click(s, button);
}

void Options_Environment(WorksheetScene& s) {
  if (s.sheet.LayerBoxFocused) {
    platform::ui().beep();
    return;
  }
  Hide_Cell_Cursor(s);
  const bool cancelled = s.window.environment_dialog();
  // ExtentChanged is read only after the dialog has returned, so a change made while it was open
  // is seen.
  Repaint_After_Dialog(s, cancelled, s.sheet.ExtentChanged, [&s] { s.window.draw_all_zones(); });
}

void Repaint_After_Dialog(WorksheetScene& s, bool cancelled, std::int16_t editorResetExtent,
                          const std::function<void()>& draw_zones) {
  if (s.edit.EditorMode != 0) {
    if (cancelled) {
      Clear_Worksheet_Overlay(s);
      draw_zones();
      s.window.focus_worksheet();
    } else {
      Redraw_All(s, editorResetExtent);
    }
  } else if (cancelled) {
    Clear_Worksheet_Overlay(s);
    Draw_Model_Grid(s, s.edit.CurrentLayer, true, true);
  } else {
    Clear_Worksheet(s);
    Redraw_All(s, -1);
  }
  // The CursorShown test avoids showing a cursor that the repaint has already brought back.
  if (s.toolbar.is_down(SetValueButton) && !s.toolbar.is_down(CellByCellButton) && !s.sheet.CursorShown)
    Show_Cell_Cursor(s);
}

void Options_Maps(WorksheetScene& s) {
  if (s.sheet.LayerBoxFocused) {
    platform::ui().beep();
    return;
  }
  Hide_Cell_Cursor(s);
  if (s.window.maps_dialog()) {
    Clear_Worksheet_Overlay(s);
    if (s.edit.EditorMode == 0) Draw_Model_Grid(s, s.edit.CurrentLayer, true, true);
  } else {
    Clear_Worksheet(s);
    Run_Redraw_Steps(s, Layer_Order(s.edit.EditorMode));
  }
  s.window.draw_all_zones();
  s.window.focus_worksheet();
  if (s.toolbar.is_down(SetValueButton) && !s.sheet.CursorShown) Show_Cell_Cursor(s);
}

}  // namespace aq

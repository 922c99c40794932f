#pragma once
// The worksheet's mouse and keys as one dispatcher: the guards that all
// working modes share, the button bookkeeping, the pointer read-out of the
// status bar, the zoom window, and what a gesture does in cell-by-cell input
// (moving the cell cursor, the cell dialog of the edited data, the Ctrl and
// Shift clicks, the equal-value highlight of a double click, the arrow and
// page keys). The grid designer, zonal input and the digitizer are handed
// the events that are theirs.
//
// The events arrive as the worksheet gives them: buttons 1 left, 2 right,
// 4 middle; the Shift state as the sum of 1 Shift, 2 Ctrl, 4 Alt; positions
// in the worksheet's coordinates; keys as the key codes below.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/zones.h"
#include "aquon32/worksheet/digitizer.h"
#include "aquon32/worksheet/grid_designer.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/worksheet_keys.h"
#include "aquon32/worksheet/worksheet_scene.h"
#include "aquon32/worksheet/zone_digitizing.h"

namespace aq {

inline constexpr int kMiddleButton = 4;

// What the mouse and the keys open or ask of the main window. The window
// provides every one of them (Missing_Services names any it lacks, and the
// program does not start then).
struct WorksheetInputServices {
  // The cell dialog of a kind for the current cell, modal, its foot label
  // set to the text (on light grey when grey); true when it was left with
  // OK, its values then stored into LayerValues.
  std::function<bool(int kind, const std::string& label, bool grey)> cell_dialog;
  // `Modify_cell_value_form` over the current layer of the scene.
  std::function<void(WorksheetScene&)> modify_cell_values;
  std::function<void()> cell_info;  // `cell_info`, modal
  // The `digitize_value` box on the point under the pointer; true after OK.
  std::function<bool()> digitize_value;
  // Lets pending window messages run once.
  std::function<void()> process_events;
  // The layer-number box has the focus.
  std::function<bool()> layer_edit_active;
  // The layer box shows the number and its LostFocus handler runs (which
  // saves the current layer and loads that one).
  std::function<void(int layer)> change_layer;
  // The layer box shows the number (the grid designer loads nothing).
  std::function<void(int layer)> show_layer_number;
  // F12: the main window is minimized / is centred.
  std::function<bool()> minimized;
  std::function<void()> center_window;
};

// The names of the services that are not set.
std::vector<std::string> Missing_Services(const WorksheetInputServices& services);

// The position text of the status bar: the number's shortest text when it
// has at most 9 characters, right-aligned in 9, else "0.000E+00".
std::string Pointer_Coordinate_Text(float value);

// The foot label of the cell dialog: the current position, and for the
// budget zones (code 81) the valid numbers.
std::string Cell_Position_Text(int column, int row, int code);

class WorksheetInput {
 public:
  WorksheetInput(WorksheetScene& scene, ZoneTable& zones, GridDragState& drag);

  void Mouse_Down(int button, int shift, float x, float y);
  void Mouse_Move(int button, int shift, float x, float y);
  void Mouse_Up(int button, int shift, float x, float y);
  void Dbl_Click();
  void Key_Down(int key, int shift);

  // Hands the handlers another scene over the same records (a window that
  // builds its scene for each event); the state of the gestures stays.
  void rebind(WorksheetScene& scene);
  // Only the grid designer acts on a released key (Ctrl and the arrows).
  void Key_Up(int key, int shift);

  WorksheetInputServices services;

  std::int16_t LeftButtonDown = 0, MiddleButtonDown = 0, MouseMoved = 0;
  std::int16_t ZoomDragging = 0;
  RubberBand ZoomRect;
  std::int16_t HighlightColorIndex = 0;

  ZoneEditor& zone_editor() { return *zones_; }
  DigitizerMouse& digitizer() { return *digitizer_; }

 private:
  bool layer_edit_active() const { return services.layer_edit_active && services.layer_edit_active(); }
  bool tool(int index) const { return s_->toolbar.is_down(index); }
  void world_point(float x, float y, float& wx, float& wy) const;
  void show_cell_values() { s_->window.show_cell_values(); }
  void process_events() {
    if (services.process_events) services.process_events();
  }
  void cell_dialog();
  // The value dialog of the selected zone (right press in zonal input).
  void zone_value_dialog();
  void repaint_current_cell(int kind);
  void zoom_release(float x, float y);
  void cell_readout();
  void move_cursor_by(int dcolumn, int drow);
  void change_layer(int layer);
  void confine(bool on);

  WorksheetScene* s_;
  ZoneTable& table_;
  GridDragState& drag_;
  std::optional<ZoneEditor> zones_;
  std::optional<DigitizerMouse> digitizer_;
  std::unique_ptr<platform::CursorConfinement> confinement_;
};

}  // namespace aq

/*
 * Ties the main window to the worksheet routines. Connect_Worksheet fills the window's hooks and
 * menu commands, and those that need a scene go through on_worksheet: it copies the button and
 * menu checks into the shared Toolbar record, builds a scene over the program's global records,
 * runs one routine and writes the states back. MainWorksheetWindow is the adapter through which a
 * routine reaches the widgets; it and the scene live for that one run only. SheetServices holds
 * optional drawing and dialog functions that have to be set from outside.
 */
#include "aquon32/worksheet/forms/worksheet_hookup.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/digitized_points.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/zones.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/editor_session.h"
#include "aquon32/worksheet/forms/main_commands.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/status_display.h"
#include "aquon32/worksheet/toolbar_tools.h"
#include "aquon32/worksheet/worksheet_graphics.h"
#include "aquon32/worksheet/worksheet_layout.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "aquon32/worksheet/zone_digitizing.h"
#include "platform/cp1252.h"
#include "platform/pictures.h"

namespace aq {

// The draw functions are tested at each call, so they may be set late. Whether the environment,
// save-plot and maps commands get a handler is decided once, when Connect_Worksheet runs, so their
// functions must be set before it.
WorksheetServices SheetServices;

namespace {

Qt::CursorShape shape_of(WorksheetPointer p) {
  switch (p) {
    case WorksheetPointer::Arrow: return Qt::ArrowCursor;
    case WorksheetPointer::Crosshair: return Qt::CrossCursor;
    case WorksheetPointer::Hourglass: return Qt::WaitCursor;
    case WorksheetPointer::Move: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// The Options menu items that mirror the toolbar's button groups.
constexpr const char* kRealWorldItem = "options_display_real_world";
constexpr const char* kLocalItem = "options_display_local";
constexpr const char* kZonesItem = "options_input_zones";
constexpr const char* kCellByCellItem = "options_input_cell_by_cell";

// The main window as the worksheet routines see it.
class MainWorksheetWindow final : public WorksheetWindow {
 public:
  explicit MainWorksheetWindow(aquon& w) : w_(w) {}

  WindowMetrics metrics() const override {
    // The worksheet lives in the client area, between the toolbar and the
    // status bar, so both heights are already taken off.
    return {w_.isMinimized(), w_.client_area()->width(), w_.client_area()->height(), 0, 0};
  }
  void place_worksheet(const WorksheetPlacement& p) override {
    WorksheetPicture* sheet = w_.worksheet();
    sheet->setVisible(p.visible);
    // A placement without a positive size changes only the visibility; the sheet keeps its former
    // geometry.
    if (p.sized && p.width > 0 && p.height > 0) sheet->setGeometry(p.left, p.top, p.width, p.height);
  }
  // The fields of the first row sized to their sample texts and emptied;
  // the heights of the rows stay fixed.
  void layout_status_bar(const std::string& period_label) override {
    w_.fix_status_heights();
    for (int k = 0; k < 5; ++k) {
      if (k == 3) continue;  // the title follows its text
      StatusField* field = w_.status_edit(k);
      // Frame and margin count on both sides, and 4 pixels are spare: a sample 60 wide with frame
      // 1 and margin 2 gives 60 + 6 + 4 = 70.
      const int frame = 2 * field->frameWidth() + 2 * field->margin();
      field->set_width(field->fontMetrics().horizontalAdvance(platform::from_cp1252(kStatusSamples[k])) + frame + 4);
      field->clear();
    }
    // Set after the loop, which would otherwise clear it again.
    w_.status_edit(2)->setText(platform::from_cp1252(period_label));
  }
  void show_worksheet() override { w_.worksheet()->setVisible(true); }
  void refresh_worksheet() override { w_.worksheet()->repaint(); }
  void focus_worksheet() override { w_.worksheet()->setFocus(); }
  void set_pointer(WorksheetPointer p) override {
    // Without a cursor of its own the sheet shows the one of the window around it, so a pointer
    // set by set_window_pointer appears here too.
    if (p == WorksheetPointer::Default) w_.worksheet()->unsetCursor();
    else w_.worksheet()->setCursor(shape_of(p));
  }
  void set_window_pointer(WorksheetPointer p) override {
    // Only these two shapes apply to the whole window; a crosshair stays confined to the sheet,
    // and any other value gives the window its normal pointer back.
    if (p == WorksheetPointer::Hourglass || p == WorksheetPointer::Move) w_.setCursor(shape_of(p));
    else w_.unsetCursor();
  }
  // The field must be 0 to 4: status_edit looks it up with at(), which throws outside that range.
  // set_value_display below ignores a bad index instead.
  void set_status_text(int field, const std::string& text) override {
    w_.status_edit(field)->setText(platform::from_cp1252(text));
  }
  void set_value_display(int index, const std::string& text) override {
    if (index >= 0 && index <= 10) w_.value_display(index)->setText(platform::from_cp1252(text));
  }
  void begin_progress(int steps, const std::string& message) override {
    for (int i = 0; i < 4; ++i) w_.status_edit(i)->setVisible(false);
    w_.status_edit(4)->setText(platform::from_cp1252(message));
    w_.status_edit(4)->setVisible(true);
    // The range comes before the value, so that 0 is valid whatever range the bar had before.
    w_.meter()->setRange(0, steps);
    w_.meter()->setValue(0);
    w_.meter()->setVisible(true);
    w_.status_edit(4)->repaint();
  }
  // Counts from the 0 set by begin_progress, so one call stands for one of its steps.
  void step_progress() override { w_.meter()->setValue(w_.meter()->value() + 1); }
  void end_progress() override {
    for (int i = 0; i < 4; ++i) w_.status_edit(i)->setVisible(true);
    w_.status_edit(4)->setVisible(false);
    w_.meter()->setVisible(false);
    // Back to percent, the scale that the progress meter callback set in Connect_Worksheet writes
    // in.
    w_.meter()->setRange(0, 100);
  }
  // The counterpart of the reads at the start of on_worksheet: a flag that a routine changes in
  // Toolbar becomes visible here. Both skip the separators, which have no pressed state.
  void toolbar_changed() override {
    for (int i = 1; i <= kToolbarButtons; ++i)
      if (kToolbar[i].style != ButtonStyle::Separator) w_.set_button_pressed(i, Toolbar.down[i]);
    w_.set_command_checked(kRealWorldItem, Toolbar.display_real_world);
    w_.set_command_checked(kLocalItem, Toolbar.display_local);
    w_.set_command_checked(kZonesItem, Toolbar.input_zones);
    w_.set_command_checked(kCellByCellItem, Toolbar.input_cell_by_cell);
  }
  void show_cell_values() override { Show_Cell_Values(); }
  void grid_size_dialog(const std::string&) override {
    if (ShellDialogs.Grid_Size) ShellDialogs.Grid_Size(&w_);
  }
  QRect worksheet_screen_area() const override {
    const WorksheetPicture* sheet = w_.worksheet();
    return QRect(sheet->mapToGlobal(QPoint(0, 0)), sheet->size());
  }
  void draw_raster_map() override {
    // scene is null until on_worksheet has built it, hence the second test here and in the other
    // draw methods.
    if (SheetServices.draw_raster_map && scene) SheetServices.draw_raster_map(*scene);
  }
  void draw_dxf_maps() override {
    if (SheetServices.draw_dxf_maps && scene) SheetServices.draw_dxf_maps(*scene);
  }
  void draw_contours() override {
    if (SheetServices.draw_contours && scene) SheetServices.draw_contours(*scene);
  }
  void draw_all_zones() override {
    if (scene) ZoneEditor(*scene, CurrentZones).Draw_All_Zones();
  }
  bool environment_dialog() override {
    // Without a dialog the answer is the same as for a cancelled one, so the caller sees no change
    // to act on.
    if (!SheetServices.environment_dialog) return true;
    const bool cancelled = SheetServices.environment_dialog(&w_);
    // The dialog may have moved or turned the grid: the redraw that follows
    // draws with the new position.
    if (scene) scene->d.grid = Grid_Frame(Grid, Model.GRIDPOSITION);
    return cancelled;
  }
  bool save_plot_dialog() override {
    return SheetServices.save_plot_dialog ? SheetServices.save_plot_dialog(&w_) : true;
  }
  void draw_trace_shading() override {
    if (SheetServices.draw_trace_shading && scene) SheetServices.draw_trace_shading(*scene);
  }
  int save_picture(const std::filesystem::path& path) override {
    return platform::save_bitmap_file(w_.worksheet()->canvas().persistent_image(), path);
  }
  bool maps_dialog() override { return SheetServices.maps_dialog ? SheetServices.maps_dialog(&w_) : true; }
  void open_model() override { trigger("file_open_model"); }
  void leave_editor() override { trigger("File_Leave_Editor"); }

 private:
  void trigger(const char* name) {
    // Going through the action keeps the menu's rules: an unknown or disabled command does
    // nothing.
    if (QAction* a = w_.command(name); a && a->isEnabled()) a->trigger();
  }
  aquon& w_;

 public:
  // Not owned. It points to a local of on_worksheet and is valid only while that function runs.
  WorksheetScene* scene = nullptr;  // the scene the window is drawn through
};

// Runs a worksheet routine over the main program's records: the window's
// buttons and menu checks are read first (a clicked group button counts as
// pressed, releasing the others of its group), and written back after.
template <class Routine>
void on_worksheet(aquon& w, Routine routine, int clicked = 0) {
  for (int i = 1; i <= kToolbarButtons; ++i)
    if (kToolbar[i].style != ButtonStyle::Separator) Toolbar.down[i] = w.button_pressed(i);
  // Must follow the loop above, which would overwrite the press. A Check button is left out and
  // keeps the state just read from the window.
  if (clicked > 0 && kToolbar[clicked].style != ButtonStyle::Check) Toolbar.press(clicked);
  // A missing entry counts as unchecked.
  auto checked = [&](const char* name) {
    QAction* a = w.command(name);
    return a && a->isChecked();
  };
  Toolbar.display_real_world = checked(kRealWorldItem);
  Toolbar.display_local = checked(kLocalItem);
  Toolbar.input_zones = checked(kZonesItem);
  Toolbar.input_cell_by_cell = checked(kCellByCellItem);
  // Derived anew on every run, so a mode stored in View by other code lasts only until the next
  // routine starts.
  View.mode = Toolbar.down[FullExtentButton] ? DisplayMode::RealWorld : DisplayMode::Local;

  // The order matters: the scene's constructor takes both d and host, so they must exist before it
  // and outlast it. The link back from host to the scene can only be set once s is there.
  MainWorksheetWindow host(w);
  WorksheetDrawing d = Main_Worksheet_Drawing(w.worksheet()->canvas());
  WorksheetScene s(d, View, Sheet, TextStyle, Model, Editor, EditBoundaries, Boreholes, Digitized, Toolbar,
                   host);
  // The reader and the model path are taken from the current model on each run, so a newly opened
  // model is picked up by the next routine without reconnecting anything.
  s.read_layer = Data_File_Reader(File_Context(CurrentModel.base(), Model.Record));
  s.geometry = &Grid;
  s.refinement = &RefinementSteps;
  s.model_path = CurrentModel.ModelPath;
  host.scene = &s;
  routine(s);
  host.toolbar_changed();
  // update() only queues a paint, so several routines run within one event end in a single
  // repaint.
  w.worksheet()->update();
}

// An Options item's handler: the trigger has already toggled the item's
// check, which the routine must see as it was before the click.
std::function<void()> options_item(aquon& w, const char* name, void (*routine)(WorksheetScene&, bool),
                                   bool argument) {
  // Example: a click on the unchecked zones item checks it, the line below unchecks it,
  // on_worksheet reads input_zones as false, the routine makes the switch, and toolbar_changed
  // shows the outcome. setChecked does not emit triggered, so the handler is not entered again.
  // The name is kept as a bare pointer and must stay valid as long as the handler.
  return [&w, name, routine, argument] {
    if (QAction* a = w.command(name); a && a->isCheckable()) a->setChecked(!a->isChecked());
    on_worksheet(w, [routine, argument](WorksheetScene& s) { routine(s, argument); });
  };
}

}  // namespace

// Lets code outside run a routine with the same set-up and write-back, without a clicked button.
// The scene is gone on return, so the routine must not keep a reference to it.
void With_Main_Worksheet(aquon& window, const std::function<void(WorksheetScene&)>& routine) {
  on_worksheet(window, routine);
}

void Connect_Worksheet(aquon& w) {
  // The callback holds a reference to the window, as do most hooks below, so the window must
  // outlive its use. The bar ignores values outside its current range.
  Set_Progress_Meter([&w](int percent) { w.meter()->setValue(percent); });
  WorksheetHooks& h = w.hooks;
  h.invalidate_raster_rotation = [] { Sheet.RasterRotationPrepared = false; };
  h.layout_worksheet = [&w] { on_worksheet(w, [](WorksheetScene& s) { Layout_Worksheet(s); }); };
  h.redraw_all = [&w](std::int16_t reset) { on_worksheet(w, [reset](WorksheetScene& s) { Redraw_All(s, reset); }); };
  // The deferred redraw asks for the cursor without naming a cell: the
  // current cell then.
  h.move_cell_cursor = [&w](int column, int row) {
    on_worksheet(w, [column, row](WorksheetScene& s) {
      // Only the pair 0, 0 means the current cell; 0, 5 is passed on as it stands.
      if (column == 0 && row == 0) Move_Cell_Cursor(s, s.edit.CurrentColumn, s.edit.CurrentRow);
      else Move_Cell_Cursor(s, column, row);
    });
  };
  h.cursor_remove = [&w] { on_worksheet(w, [](WorksheetScene& s) { Hide_Cell_Cursor(s); }); };
  h.overlay_restore = [&w] { on_worksheet(w, [](WorksheetScene& s) { Restore_Worksheet_Overlay(s); }); };
  h.toolbar_click = [&w](int index) {
    // Checked first, because on_worksheet uses the index to look into kToolbar.
    if (index < 1 || index > kToolbarButtons) return;
    // The index goes in twice: the last argument presses the button in Toolbar before the routine
    // starts, the captured one tells the routine which button it was.
    on_worksheet(w, [index](WorksheetScene& s) { Toolbar_Button_Click(s, index); }, index);
  };
  h.layout_value_display = [&w] {
    // Field 0 lends its font for measuring all the samples. Each gets 8 extra pixels, so a sample
    // 40 wide counts as 48.
    QLabel* probe = w.value_display(0);
    const auto labels = Layout_Value_Display(Editor, Model.Record.MenuState, [probe](std::string_view sample) {
      return probe->fontMetrics().horizontalAdvance(platform::from_cp1252(sample)) + 8;
    });
    // Stops at the 11 fields the window has, or earlier when fewer labels come back; the remaining
    // fields then keep their width, text and visibility.
    for (std::size_t i = 0; i < labels.size() && i < 11; ++i) {
      StatusField* label = w.value_display(static_cast<int>(i));
      label->set_width(labels[i].width);
      label->clear();
      label->setVisible(labels[i].visible);
    }
  };
  // Without its service the command gets no handler, and its menu entry therefore stays disabled.
  // The same holds for the next two.
  if (SheetServices.environment_dialog)
    w.connect_command("options_environment", [&w] { on_worksheet(w, [](WorksheetScene& s) { Options_Environment(s); }); });
  if (SheetServices.save_plot_as)
    w.connect_command("file_save_plot_as", [&w] { on_worksheet(w, SheetServices.save_plot_as); });
  if (SheetServices.maps_dialog)
    w.connect_command("options_maps", [&w] { on_worksheet(w, [](WorksheetScene& s) { Options_Maps(s); }); });
  // The two items of a pair share one routine and differ only in the flag: true for real-world and
  // zones, false for local and cell by cell.
  w.connect_command(kRealWorldItem, options_item(w, kRealWorldItem, Options_Display_Mode, true));
  w.connect_command(kLocalItem, options_item(w, kLocalItem, Options_Display_Mode, false));
  w.connect_command(kZonesItem, options_item(w, kZonesItem, Options_Input_Method, true));
  w.connect_command(kCellByCellItem, options_item(w, kCellByCellItem, Options_Input_Method, false));
}

}  // namespace aq

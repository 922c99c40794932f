#pragma once
// The main window `aquon`: menus, the toolbar with the layer box, the
// worksheet and the status bar, in one of three working modes (1 model
// menus, 2 grid designer, 3 data editor).
//
// Menu entries and toolbar buttons are named as the commands they run
// (objectName "grid_mesh_size", "Toolbar1_4", ...). A command runs only once
// its handler is connected (connect_command); until then its entry stays
// disabled whatever the working mode or the menu state would allow, so
// nothing pretends to work.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QRect>
#include <QString>

#include "aquon32/worksheet/forms/status_field.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;

namespace aq {

class WorksheetPicture;
struct MenuView;
struct CellValueDisplay;

// What the main window asks of the worksheet code. The program provides
// every hook (Missing_Hooks names any it lacks, and the program does not
// start then); a window built without them, as in a test of the window
// alone, skips what an empty hook would do.
struct WorksheetHooks {
  std::function<void()> layout_worksheet;            // Layout_Worksheet
  std::function<void()> layout_value_display;        // Layout_Value_Display
  std::function<int()> current_data_type;            // CurrentDataType of the edit session
  std::function<int()> first_edit_code;              // EditList(1) of the edit session
  std::function<void(std::int16_t)> redraw_all;      // Redraw_All(resetExtent)
  std::function<void(int, int)> move_cell_cursor;    // Move_Cell_Cursor(column, row)
  std::function<void()> invalidate_raster_rotation;  // the raster map is to be rotated again
  // The display options' own contours-shown flag is cleared with the grid
  // appearance's on the return to the model menus.
  std::function<void()> hide_contours;
  std::function<void()> overlay_restore;             // the overlay may have been lost
  std::function<void()> cursor_remove;               // before the overlay is lost
  std::function<void(int, int)> key_down;            // worksheet key-down (key, shift)
  // A new layer n was typed in the data editor: save the current layer, make
  // n current, load and draw it. Without it, n just becomes the current layer.
  std::function<void(int)> change_layer;
  std::function<void(int)> toolbar_click;            // toolbar buttons 2-18
  // Leave Editor from the window's close; true when leaving was cancelled.
  std::function<bool()> leave_editor_for_close;
};

// The names of the hooks that are not set.
std::vector<std::string> Missing_Hooks(const WorksheetHooks& hooks);

// A window rectangle moved and, where it must, shrunk onto the screen
// rectangle, so that all of it can be seen.
QRect Placement_On_Screen(const QRect& wanted, const QRect& screen);

class aquon : public QMainWindow {
 public:
  explicit aquon(QWidget* parent = nullptr);
  ~aquon() override;

  // Enters working mode 1, 2 or 3; any other value does nothing.
  void Set_Window_Mode(int mode);
  // The layer box has the focus.
  bool Layer_Edit_Active() const;

  // The menu entry or toolbar action of that name (nullptr when none).
  QAction* command(const QString& name) const;
  // Connects a command's handler and lets its entry be enabled.
  void connect_command(const QString& name, std::function<void()> handler);
  bool command_built(const QString& name) const;
  // Enables or disables an entry as the working mode or the menu state asks;
  // an entry without a handler stays disabled.
  void set_command_enabled(const QString& name, bool enabled);
  void set_command_visible(const QString& name, bool visible);
  void set_command_checked(const QString& name, bool checked);

  // Toolbar button 1..18 (3, 8, 13 and 16 are separators).
  QAction* button(int index) const { return buttons_.at(index); }
  bool button_pressed(int index) const;
  void set_button_pressed(int index, bool pressed);

  QLineEdit* layer_box() const { return layerBox_; }
  WorksheetPicture* worksheet() const { return worksheet_; }
  StatusField* status_edit(int i) const { return statusEdit_.at(i); }
  StatusField* value_display(int i) const { return valueDisplay_.at(i); }
  QProgressBar* meter() const { return meter_; }
  QTimer* timer() const { return timer1_; }
  QWidget* client_area() const { return client_; }
  // Every status field, the progress bar and both rows of the status bar
  // take the height of a line of the fields' font, so that neither a text,
  // the progress bar nor the values shown or hidden change the room left
  // to the worksheet.
  void fix_status_heights();

  // Shows the check marks and enabled states of a refreshed menu view.
  void Apply_Menu_View(const MenuView& view);
  // The display mode's menu items and toolbar buttons 14 and 15: exactly
  // one of each pair checked.
  void Show_Display_Mode(bool realWorld);
  // Puts a refreshed cell value display into the status bar.
  void Apply_Cell_Values(const CellValueDisplay& display);

  // The recent-files entries show the program's list.
  void Show_Recent_Files();
  // Removes the cell cursor before a modal window and restores the overlay
  // after it.
  void Before_Modal();
  void After_Modal();

  WorksheetHooks hooks;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* add_command(QMenu* menu, const char* name, const char* caption,
                       const QKeySequence& shortcut = {});
  QMenu* add_menu(QMenu* parent, const char* name, const char* caption);
  void build_menus();
  void build_toolbar();
  void build_status_bar();
  void form_load();
  void timer_tick();
  void layer_box_lost_focus();
  void remember_placement();
  void apply_placement();
  void set_menu_visible(const char* name, bool visible);

  std::map<QString, QAction*> actions_;
  std::map<QString, bool> wanted_;  // the enabled state asked for each entry
  std::map<QString, std::function<void()>> handlers_;
  std::array<QAction*, 19> buttons_{};  // index 1..18
  std::array<QAction*, 4> recent_{};
  QAction* rss_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QAction* layerBoxAction_ = nullptr;
  QLineEdit* layerBox_ = nullptr;
  QWidget* client_ = nullptr;
  WorksheetPicture* worksheet_ = nullptr;
  QWidget* statusBar_ = nullptr;
  std::array<StatusField*, 5> statusEdit_{};
  std::array<StatusField*, 11> valueDisplay_{};
  QProgressBar* meter_ = nullptr;
  QTimer* timer1_ = nullptr;
  bool refocusing_ = false;
};

}  // namespace aq

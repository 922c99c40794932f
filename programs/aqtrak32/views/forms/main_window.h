#pragma once
// The pathline main window `aqtrak`: menus, the plan view with the row
// section below it and the column section right of it, the status bar with
// its hint, progress bar and eight value fields, the deferred re-layout
// after resizes, the recent files and the window placement kept in the
// per-user store "AQTRAK5.0", and the handlers of the model, particle, run,
// option and help commands.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <QMainWindow>
#include <QSet>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/views/drawing/model_drawing.h"
#include "aqtrak32/tracking/forms/placement_dialog.h"
#include "aqtrak32/views/main_state.h"
#include "aqtrak32/views/tools.h"
#include "aqtrak32/views/view_layout.h"
#include "aquon32/core/user_settings.h"
#include "platform/events.h"

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QToolBar;

namespace aq {
class WorksheetPicture;
}

namespace aqtrak {

inline constexpr const char* kAqtrakSettingsApplication = "AQTRAK5.0";

// The recent files and the window placement of the pathline program.
extern aq::WindowSettings AqtrakWindowSettings;

namespace forms {


class aqtrak : public QMainWindow {
 public:
  explicit aqtrak(QWidget* parent = nullptr);
  ~aqtrak() override;

  // The menu entry of that name (nullptr when none).
  QAction* command(const QString& name) const;

  // Where the views are and how they map the model; the drawing sink of the
  // views and the plot file.
  PathlineDrawing& drawing() { return drawing_; }
  aq::WorksheetPicture* plan_view() const { return views_[0]; }
  aq::WorksheetPicture* row_section() const { return views_[1]; }
  aq::WorksheetPicture* column_section() const { return views_[2]; }
  QLabel* status_field(int k) const { return status_[std::size_t(k)]; }
  QTimer* layout_timer() const { return timer1_; }
  // Layouts done since the window was made (the deferred re-layout is seen
  // in tests by it).
  int layout_count() const { return layout_count_; }

  // Start-of-model defaults of the window and of every program record.
  void Set_Pathline_Defaults();
  void Layout_Main_Window();
  void Clear_Views();
  void Show_Status_Fields(bool shown);
  // Without a model only opening one is offered.
  void Enable_Commands();
  // Every toolbar button and box on or off.
  void Enable_Toolbar(bool enable);
  void toolbar_click(const QString& key);
  void Show_Entire_Model(bool reset);
  QAction* tool(const QString& key) const;
  QLineEdit* layer_box() const { return layer_box_; }
  QLineEdit* vertical_box() const { return vertical_box_; }

  // Plan-view mouse tools in plan coordinates; buttons and modifiers as Qt
  // gives them.
  void plan_mouse_down(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
  void plan_mouse_move(Qt::MouseButtons buttons, float x, float y);
  void plan_mouse_up(Qt::MouseButton button, float x, float y);
  // Enter, Page Up, Page Down of the layer box (also keys on the plan view).
  bool layer_key(int key);
  // A key on the plan view, or one the window hands it: the layer keys
  // without Shift, Ctrl or Alt.
  bool plan_key_down(QKeyEvent* event);

  void Restore_Window_Placement();
  void Save_Window_Placement();
  void ReadRecentUsedFiles();
  void Add_Recent_Used(const std::string& path);
  void Show_Recent_Files();

  // The commands.
  void file_open_model();
  // Opens the model of the file.
  void open_model(const std::filesystem::path& path);
  // The model named on the command line, if it has not been opened yet.
  void open_command_line_model();
  void file_import_model();
  void open_recent(int k);
  void file_save_heads_as();
  void file_save_drawdowns_as();
  void file_save_velocity_as();
  void file_save_particles_as();
  void file_load_particles();
  void run_delete_all_particles();
  void run_track(TrackAction action);
  void run_restart();
  void options_particle_tracking();
  void options_environment();
  void options_maps();
  void help_contents();
  void help_about();
  void file_exit();
  void file_save_plot_as();
  void file_print_plot();
  void select_color();

  // The Save Plot As dialog; true when it was left by OK. Tests put a
  // scripted one here.
  std::function<bool()> save_plot_dialog;
  // The clock that paces a tracking run's event passes and repaints, in
  // nanoseconds; empty: the time since the run began. Tests put one here
  // that they advance themselves.
  std::function<qint64()> run_clock;
  // The plan view with the sections that are included, as shown.
  QImage Capture_Views() const;
  // The plan view with the lower (row) and the right (column) section when
  // asked for: from the plan view's corner to the right and bottom edges of
  // the sections taken.
  QImage Capture_Views(bool lower, bool right) const;

  // The help file folder (the program folder).
  std::filesystem::path program_folder;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void build_menus();
  void build_status_bar();
  void timer_tick();
  void restart_particles();
  // Particles reset and their start marks drawn, or a particle drawing
  // under way stopped.
  void particles_back_to_start();
  void redraw();
  ModelDrawingView drawing_view();
  void draw_particle_marks();
  void after_open(bool reset_view);
  std::string ask_save_path(const std::string& title, const std::string& filter, int* kind = nullptr);
  void export_text(const std::string& title, const std::function<std::string()>& text);
  void show_progress(int step, int steps);
  // The window's part of a step of the long drawing loops (Update_Progress):
  // the bar shows the percentage, one pending input event is taken; true
  // for Esc.
  bool progress_step(int percent);
  // The caption, and the open model's path as the window's tooltip.
  void show_caption(const std::string& caption);

  void build_toolbar();
  void show_color_box();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void draw_selection_box(SelectionBox& box, float x, float y, bool draw);
  void section_cursor(float x, float y, float z);
  void erase_section_cursor();
  // Over the toolbar, its boxes and the free area: no cell, so "---".
  void blank_readout();
  // The read-out of the point under the pointer, as a move there would give.
  void refresh_readout();
  // The toolbar and everything on it, whose moves blank the read-out.
  QSet<QObject*> toolbar_widgets_;

  std::map<QString, QAction*> commands_, tools_;
  QLabel* color_box_ = nullptr;
  QLineEdit *layer_box_ = nullptr, *vertical_box_ = nullptr;
  bool mouse_button_down_ = false, selection_shown_ = false;
  // The mouse is held inside the plan view while a window is dragged.
  std::unique_ptr<platform::CursorConfinement> confinement_;
  void confine_to_plan_view();
  SelectionBox zoom_box_, selection_box_;
  float cursor_x_ = 0, cursor_y_ = 0, cursor_z_ = 0;
  forms::PlacementChoice placement_;
  std::array<QAction*, 4> recent_{};
  QAction* recent_separator_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QWidget* client_ = nullptr;
  std::array<aq::WorksheetPicture*, 3> views_{};
  QLabel* hint_ = nullptr;
  QProgressBar* meter_ = nullptr;
  std::array<QLabel*, 8> status_{};
  QTimer* timer1_ = nullptr;
  PathlineDrawing drawing_;
  int layout_count_ = 0;
  // An interactive run's loop is going (it lets events through), and what
  // was put off until it has ended.
  bool run_under_way_ = false, layout_after_run_ = false, restart_after_run_ = false;
};

}  // namespace forms
}  // namespace aqtrak

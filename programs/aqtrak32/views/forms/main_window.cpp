/*
 * Runs the main window of a particle tracking program: it builds the menus, toolbar, status bar
 * and three views (the plan and two sections) and turns clicks, keys and commands into work on the
 * shared state MainState, Track, Tracked and Plot. Opening a model leads through after_open to the
 * layout, then the model picture, then the particle marks. Pathlines, marks and cursors lie in an
 * overlay over that picture, so Clear_Views can drop them without a new drawing of the model. Long
 * runs and drawings let window events through, so handlers can be entered in the middle of them;
 * they test the busy flags and ask for a stop rather than change the state underneath. What a
 * resize or restore asks for during a run is postponed and done by run_track at its end.
 */
#include "aqtrak32/views/forms/main_window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QActionGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "aqtrak32/output/tracking_sink.h"
#include "aqtrak32/tracking/flow_readers.h"
#include "aqtrak32/tracking/forms/time_properties_dialog.h"
#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/model_import.h"
#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/tracking/particle_file.h"
#include "aqtrak32/tracking/result_exports.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/tracking/velocities.h"
#include "aqtrak32/output/pathline_file.h"
#include "aqtrak32/views/drawing/layer_colors.h"
#include "aqtrak32/views/forms/environment_dialog.h"
#include "aqtrak32/views/forms/maps_dialog.h"
#include "aqtrak32/views/forms/pathline_contour_dialogs.h"
#include "aqtrak32/views/forms/save_plot_dialog.h"
#include "aqtrak32/views/drawing/map_overlay.h"
#include "aqtrak32/views/drawing/model_drawing.h"
#include "aqtrak32/views/drawing/pathline_contours.h"
#include "aqtrak32/views/drawing/projection_lines.h"
#include "aqtrak32/views/drawing/vectors.h"
#include "aqtrak32/views/forms/print_plot_dialog.h"
#include "aqtrak32/views/menu_table.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/help.h"
#include "platform/pictures.h"
#include "platform/text_case.h"
#include "platform/ui.h"
#include "platform_widgets/center_window.h"
#include "platform_widgets/qt_ui.h"

namespace aqtrak {

// Window placement and recent files live in one object, and a save hands over the whole of it. The
// constructor fills it through ReadRecentUsedFiles before Add_Recent_Used or closeEvent can save
// it.
aq::WindowSettings AqtrakWindowSettings;

namespace {

// A twip is 1/1440 inch, so 15 twips make one pixel at 96 pixels to the inch. The stored placement
// and several widths here are in twips: 14895 / 15 gives a window 993 pixels wide.
constexpr int kTwipsPerPixel = 15;
constexpr const char* kTitle = "AQTRAK";
// How often a tracking run lets waiting events through, and how often it
// shows the paths drawn since the last time.
constexpr qint64 kRunEventNanoseconds = 1'000'000, kRunRepaintNanoseconds = 200'000'000;

// The length is passed along because a string_view need not end in a null character.
QString q(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

void beep() { platform::ui().beep(); }

// The end of a sentence about a file that failed: why, in the words of the
// call that failed, when that is known.
std::string reason_text(const std::string& reason) { return reason.empty() ? "." : " (" + reason + ")."; }

bool busy() { return Is_Busy(MainState, Track, Tracked); }

// A model command while busy (or without a model) beeps and does nothing.
bool refused() {
  if (!busy()) return false;
  beep();
  return true;
}

// The screen size is handed over in twips: a screen 1920 pixels wide gives 28800. Without a screen
// the context keeps its default values.
aq::SettingsContext settings_context() {
  aq::SettingsContext c;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    c.screenWidth = screen->size().width() * kTwipsPerPixel;
    c.screenHeight = screen->size().height() * kTwipsPerPixel;
  }
  return c;
}

void error_box(const std::string& text, const std::string& title) {
  platform::ui().message_box({text, title, platform::Icon::Exclamation});
}

// The hourglass over the window while a run lets events through, but not
// over the views: a busy pointer resting on the picture hides the paths
// drawn under it (with some pointer themes a white disc as big as a cell).
// Each view keeps the pointer it had.
class RunPointer {
 public:
  // Views that carry a pointer of their own are left out of inherited_, so the destructor does not
  // take that pointer from them.
  RunPointer(QWidget& window, const std::array<aq::WorksheetPicture*, 3>& views) : window_(window) {
    for (QWidget* v : views) {
      if (v->testAttribute(Qt::WA_SetCursor)) continue;
      v->setCursor(v->cursor());  // the one it takes from the window now
      inherited_.push_back(v);
    }
    // Set last: a view without its own pointer takes the one of the window, so v->cursor() above
    // would otherwise have returned the hourglass.
    window.setCursor(Qt::WaitCursor);
  }
  ~RunPointer() {
    window_.unsetCursor();  // the window has no pointer of its own otherwise
    for (QWidget* v : inherited_) v->unsetCursor();
  }
  // A copy would take the pointers off a second time, possibly while the run still needs them.
  RunPointer(const RunPointer&) = delete;
  RunPointer& operator=(const RunPointer&) = delete;

 private:
  QWidget& window_;
  std::vector<QWidget*> inherited_;
};

}  // namespace

namespace forms {

// The order matters. The canvases in drawing_ are null until the views exist, and the load step at
// the end writes to the recent file entries, the tools, the status fields and the views, so all of
// these must have been built by then.
aqtrak::aqtrak(QWidget* parent)
    : QMainWindow(parent), drawing_{nullptr, nullptr, nullptr, Track, Plot, {}, 1, 1} {
  setObjectName("aqtrak");
  setWindowTitle(kTitle);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  resize(14895 / kTwipsPerPixel, 7710 / kTwipsPerPixel);

  build_menus();
  build_toolbar();

  client_ = new QWidget(this);
  client_->setObjectName("client");
  client_->setAutoFillBackground(true);
  client_->setPalette(white);
  setCentralWidget(client_);
  const char* names[3] = {"model_worksheet", "model_worksheet_xz", "model_worksheet_yz"};
  for (int v = 0; v < 3; ++v) {
    views_[std::size_t(v)] = new aq::WorksheetPicture(client_);
    views_[std::size_t(v)]->setObjectName(names[v]);
    views_[std::size_t(v)]->hide();
  }
  // The mouse handlers convert the pixel position to model coordinates first, so the plan_mouse
  // methods work in model units and do not depend on the zoom.
  views_[0]->mouse_down = [this](QMouseEvent* e) {
    float x, y;
    views_[0]->canvas().to_world(e->position().x(), e->position().y(), x, y);
    plan_mouse_down(e->button(), e->modifiers(), x, y);
  };
  views_[0]->mouse_move = [this](QMouseEvent* e) {
    float x, y;
    views_[0]->canvas().to_world(e->position().x(), e->position().y(), x, y);
    plan_mouse_move(e->buttons(), x, y);
  };
  views_[0]->mouse_up = [this](QMouseEvent* e) {
    float x, y;
    views_[0]->canvas().to_world(e->position().x(), e->position().y(), x, y);
    plan_mouse_up(e->button(), x, y);
  };
  views_[0]->key_down = [this](QKeyEvent* e) { plan_key_down(e); };
  for (int v : {1, 2}) {
    // The cross on the sections marks the pointer's place on the plan, and the pointer has now
    // left the plan.
    views_[std::size_t(v)]->mouse_move = [this](QMouseEvent*) { erase_section_cursor(); };
    // A key on a section does nothing; it must not reach the window, which
    // hands its keys to the plan view.
    views_[std::size_t(v)]->key_down = [](QKeyEvent*) {};
  }
  // Moves over the free area between the views blank the read-out.
  client_->setMouseTracking(true);
  client_->installEventFilter(this);
  // Borrowed pointers: the views belong to client_ and stay for the life of the window, so
  // drawing_ can keep them without owning them.
  drawing_.plan = &views_[0]->canvas();
  drawing_.row_section = &views_[1]->canvas();
  drawing_.column_section = &views_[2]->canvas();
  build_status_bar();

  // A repeating timer used as a delay: resizeEvent starts its count again, and timer_tick stops it
  // once the window can be laid out.
  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, [this] { timer_tick(); });

  // Esc breaks the long drawings (vectors, maps, contours): their polls look
  // for the keys of this window.
  platform::InputPoll::instance().set_main_window(this);

  // The window's load step.
  MainState.FirstResize = true;
  ReadRecentUsedFiles();
  // Without a model this hides the views, sets up drawing_ and fills the fields for the time step
  // and particle count.
  Layout_Main_Window();
  Reset_Particle_Positions(Tracked);
  Reset_Particle_Times(Tracked);
  Clear_Views();
  draw_particle_marks();
  Enable_Commands();
}

// The poll object is shared and holds a plain pointer to this window, so the pointer is withdrawn
// before the window is gone.
aqtrak::~aqtrak() { platform::InputPoll::instance().set_main_window(nullptr); }

// Turns the menu table into actions and keeps them in commands_ under their row names; the
// connections below find them by those names. A name used here must therefore have a row in the
// table: looking up a missing one puts a null action into the map.
void aqtrak::build_menus() {
  std::map<std::string_view, QMenu*> menus;
  for (const MenuRow& row : Aqtrak_Menu_Table()) {
    // A reference into the map, so a menu made for its first row is stored there and found again
    // by the later rows of the same menu. The menus stand in the order of their first rows.
    QMenu*& menu = menus[row.menu];
    if (!menu) menu = menuBar()->addMenu(q(row.menu));
    // A row without a name is a plain separator. The one named RSS stands with the recent files
    // and stays hidden until Show_Recent_Files finds that it is needed.
    if (row.name.empty() || row.name == "RSS") {
      QAction* separator = menu->addSeparator();
      if (row.name == "RSS") {
        separator->setObjectName("RSS");
        separator->setVisible(false);
        recent_separator_ = separator;
      }
      continue;
    }
    QAction* a = menu->addAction(q(row.caption));
    a->setObjectName(q(row.name));
    if (!row.shortcut.empty()) a->setShortcut(QKeySequence(q(row.shortcut)));
    commands_[q(row.name)] = a;
  }
  for (int k = 0; k < 4; ++k) {
    // The table must hold the rows RecentUsed_0 to RecentUsed_3, as each action is used at once.
    // The number in the name is also the index into the stored list.
    recent_[std::size_t(k)] = commands_["RecentUsed_" + QString::number(k)];
    recent_[std::size_t(k)]->setVisible(false);
    connect(recent_[std::size_t(k)], &QAction::triggered, this, [this, k] { open_recent(k); });
  }
  const std::pair<const char*, void (aqtrak::*)()> handlers[] = {
      {"file_open_model", &aqtrak::file_open_model},
      {"file_import_model", &aqtrak::file_import_model},
      {"file_save_heads_as", &aqtrak::file_save_heads_as},
      {"file_save_drawdowns_as", &aqtrak::file_save_drawdowns_as},
      {"file_save_velocity_as", &aqtrak::file_save_velocity_as},
      {"run_delete_all_particles", &aqtrak::run_delete_all_particles},
      {"file_save_particles_as", &aqtrak::file_save_particles_as},
      {"file_load_particles", &aqtrak::file_load_particles},
      {"file_exit", &aqtrak::file_exit},
      {"run_restart", &aqtrak::run_restart},
      {"options_particle_tracking", &aqtrak::options_particle_tracking},
      {"options_maps", &aqtrak::options_maps},
      {"options_environment", &aqtrak::options_environment},
      {"help_contents", &aqtrak::help_contents},
      {"help_about", &aqtrak::help_about},
      {"file_save_plot_as", &aqtrak::file_save_plot_as},
      {"file_print_plot", &aqtrak::file_print_plot},
  };
  // The handler is copied into the lambda, because the array it comes from is gone when this
  // method returns.
  for (const auto& [name, handler] : handlers)
    connect(commands_[name], &QAction::triggered, this, [this, h = handler] { (this->*h)(); });
  // These four share run_track and differ only in the action they pass, so they cannot go into the
  // table of methods without arguments.
  const std::pair<const char*, TrackAction> runs[] = {{"run_forward", TrackAction::Forward},
                                                      {"run_step_forward", TrackAction::StepForward},
                                                      {"run_step_backward", TrackAction::StepBackward},
                                                      {"run_backward", TrackAction::Backward}};
  for (const auto& [name, action] : runs)
    connect(commands_[name], &QAction::triggered, this, [this, a = action] { run_track(a); });
}

void aqtrak::build_status_bar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("Statusbar");
  bar->setSizeGripEnabled(false);
  hint_ = new QLabel(bar);
  hint_->setObjectName("hint");
  hint_->hide();
  meter_ = new QProgressBar(bar);
  meter_->setObjectName("Meter");
  meter_->setTextVisible(false);
  meter_->hide();
  bar->addWidget(hint_);
  bar->addWidget(meter_);
  // Each field is as wide as its sample text and keeps that width.
  const char* samples[8] = {"+0.000E+00, +0.000E+00, +0.000E+00", "0000, 0000, 0000", " +0.0000E+00",
                            " +0.0000E+00", " +0.0000E+00", "0000", "0000", "0000"};
  const char* captions[8] = {"XYZ", "JIK", "Vh", "H", "Vv", "P", "T", "Ps"};
  for (int k = 0; k < 8; ++k) {
    QLabel* f = new QLabel(samples[k], bar);
    f->setObjectName("Status_" + QString::number(k));
    f->setToolTip(captions[k]);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    f->setAlignment(Qt::AlignCenter);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    f->setFixedWidth(f->fontMetrics().horizontalAdvance(samples[k]) + 8);
    status_[std::size_t(k)] = f;
    bar->addWidget(f);
  }
}

// Looks among the menu commands first, then among all actions below the window by object name,
// which also finds the toolbar's. The result is null when neither has the name.
QAction* aqtrak::command(const QString& name) const {
  const auto it = commands_.find(name);
  if (it != commands_.end()) return it->second;
  return findChild<QAction*>(name);
}

// Puts the settings, the toolbar boxes, the plot options and the plan canvas back to their
// defaults together, so that the boxes show the values in use. The free function is called with
// its full qualification because this method of the same name hides it.
void aqtrak::Set_Pathline_Defaults() {
  ::aqtrak::Set_Pathline_Defaults(MainState, Track, Tracked);
  if (layer_box_) {
    layer_box_->setText("1");
    vertical_box_->setText("0.5");
    tools_["set particle"]->setChecked(true);
    show_color_box();
  }
  Set_Plot_Defaults(Plot, Track);
  drawing_.plan->set_fill_style(aq::FillStyle::Solid);
  drawing_.plan->set_fill_color(Track.Settings.NewParticleColor);
  drawing_.plan->set_draw_mode(aq::DrawMode::CopyPen);
  for (aq::WorksheetPicture* v : views_) v->canvas().set_back_color(MainState.PlanBackColor);
  status_[7]->setText("0");
}

void aqtrak::Show_Status_Fields(bool shown) {
  for (QLabel* f : status_) f->setVisible(shown);
}

// Lets events through so that the meter is repainted, but leaves clicks and keys in the queue: a
// command must not start in the middle of a loading or drawing step.
void aqtrak::show_progress(int step, int steps) {
  meter_->setRange(0, steps);
  meter_->setValue(step);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Moves the meter on a scale of 0 to 100 and returns the answer of the Esc poll, by which a long
// drawing learns that it is to break off.
bool aqtrak::progress_step(int percent) {
  show_progress(percent, 100);
  return platform::poll_escape_beeping();
}

// Must be called after every change of the model or of the number of particles. Saving particles
// needs an open model and at least one particle; saving drawdowns depends on a flag in Track.
void aqtrak::Enable_Commands() {
  const bool model = !Track.OpenModelPath.empty();
  commands_["file_save_particles_as"]->setEnabled(model && Tracked.ParticleCount() > 0);
  commands_["file_save_drawdowns_as"]->setEnabled(model && Track.SaveDrawdownsEnabled);
}

// Divides the client area among the three views and gives each canvas its scale, then copies the
// result into drawing_, which the drawing calls read. It draws nothing itself, so callers follow
// it with redraw() or a restart of the particles. A minimized window keeps its last layout.
void aqtrak::Layout_Main_Window() {
  if (isMinimized()) return;
  ++layout_count_;
  CrossSectionSettings& cs = Track.Settings.CROSS_SECTIONS;
  if (Track.OpenModelPath.empty()) {
    for (aq::WorksheetPicture* v : views_) v->hide();
  } else {
    LayoutInput in;
    in.client_width = client_->width();
    in.client_height = client_->height();
    in.view_width = MainState.ViewWindow.width;
    in.view_height = MainState.ViewWindow.height;
    in.vertical_extent = MainState.VerticalExtent();
    in.exaggeration = cs.EXAGGERATION;
    in.sections_visible = cs.VISIBLE != 0;
    const ViewLayout l = Layout_Views(in);
    MainState.ViewScale = l.ViewScale;
    MainState.PlanViewShown = l.PlanViewShown;
    // Layout_Views can answer that the sections are not to be shown although they were asked for.
    // The setting itself is then switched off, because the mouse handlers and the plot commands
    // test VISIBLE and not the widgets.
    if (!l.sections_visible) {
      cs.VISIBLE = 0;
      cs.SHOW_GRID = 0;
    }
    const float s = l.ViewScale, e = cs.EXAGGERATION;
    const ViewWindowRect& w = MainState.ViewWindow;
    // Fractions of a pixel are cut off, and a view keeps at least one pixel each way, so the
    // scales set below do not span a width or height of zero.
    const auto place = [](aq::WorksheetPicture* v, const ViewRect& r) {
      v->setGeometry(int(r.left), int(r.top), std::max(1, int(r.width)), std::max(1, int(r.height)));
    };
    if (l.PlanViewShown) {
      place(views_[0], l.plan);
      // ViewScale is in model units per pixel. A plan 400 pixels wide with a scale of 2.5 and w.x1
      // = 0 reaches from 0 to 1000. The scale is taken from the size the widget really got, so
      // cutting off fractions does not stretch the picture.
      views_[0]->canvas().set_scale(w.x1, w.y1, w.x1 + views_[0]->width() * s, w.y1 + views_[0]->height() * s);
      views_[0]->show();
    } else if (!l.sections_visible) {
      views_[0]->hide();
    }
    if (l.sections_visible) {
      place(views_[1], l.row_section);
      // The top edge is the highest elevation and values fall downwards. The exaggeration makes a
      // pixel stand for less height: 100 pixels at scale 2.5 and exaggeration 5 cover 100 * 2.5 /
      // 5 = 50 units. Across, it shares the scale and left edge of the plan, so columns line up.
      views_[1]->canvas().set_scale(w.x1, MainState.VerticalMax, w.x1 + views_[1]->width() * s,
                                    MainState.VerticalMax - views_[1]->height() * s / e);
      place(views_[2], l.column_section);
      // The column section lies on its side: elevation runs from the highest value at the left
      // edge downwards to the right, while y runs as on the plan, so that rows line up.
      views_[2]->canvas().set_scale(MainState.VerticalMax, w.y1, MainState.VerticalMax - views_[2]->width() * s / e,
                                    w.y1 + views_[2]->height() * s);
    }
    views_[1]->setVisible(l.sections_visible);
    views_[2]->setVisible(l.sections_visible);
  }
  drawing_.box = View_Box(MainState);
  drawing_.ViewScale = MainState.ViewScale;
  drawing_.VerticalExaggeration = cs.EXAGGERATION;
  // The fields of the time step show the step that is loaded, not the
  // first one, so a re-layout after another time step was chosen does not
  // show a time step that the views do not draw.
  status_[5]->setText(QString::number(Track.KPER));
  status_[6]->setText(QString::number(Track.KSTP));
  status_[7]->setText(QString::number(Tracked.ParticleCount()));
}

// Takes pathlines, marks and cursors off the views, sets the canvases back to drawing into the
// lasting picture and brings the count, commands and tools up to date. The model picture stays.
// The cursor flag goes first: the cross vanishes with the overlay, and erasing it afterwards would
// invert its pixels and draw it anew.
void aqtrak::Clear_Views() {
  MainState.SectionCursorShown = false;
  for (aq::WorksheetPicture* v : views_) {
    v->canvas().clear_overlay();
    v->canvas().set_persistent(true);
    v->update();
  }
  status_[7]->setText(QString::number(Tracked.ParticleCount()));
  Enable_Commands();
  if (!Track.OpenModelPath.empty()) {
    // Enables every tool at once, so Stop has to be switched off again afterwards; run_track
    // enables it for the length of a run.
    Enable_Toolbar(true);
    tools_["stop"]->setEnabled(false);
  }
}

// Collects the callbacks through which the drawing code reports progress and lets the window live.
// They hold a pointer to this window, so the result is meant to be passed straight to a drawing
// call and not kept.
ModelDrawingView aqtrak::drawing_view() {
  ModelDrawingView view;
  view.progress = [this](int step, int steps) { show_progress(step, steps); };
  // Unlike show_progress, this lets clicks and keys through, so that the Stop button can be
  // pressed during a drawing.
  view.let_events_through = [] { QApplication::processEvents(); };
  // The contour pass keeps the window busy and can be broken off with Esc.
  view.contours.begin = [this](const std::string& text) {
    Show_Status_Fields(false);
    hint_->setText(QString::fromStdString(text));
    hint_->show();
    meter_->show();
    show_progress(0, 100);
    // The flag of a tracking run is borrowed here: commands test it, so they are refused while the
    // contours are being computed.
    Tracked.TrackingRunning = true;
  };
  view.contours.progress = [this](int percent) { return progress_step(percent); };
  // Has to undo everything that begin did. If the flag stayed set, the window would go on refusing
  // commands after the contours were done.
  view.contours.end = [this] {
    plan_view()->update();
    Tracked.TrackingRunning = false;
    hint_->hide();
    meter_->hide();
    Show_Status_Fields(true);
  };
  return view;
}

// Draws the model picture again with the layout in drawing_, without computing a new layout. While
// it works, the hint and the meter stand in place of the status fields. Particle marks are not
// part of it; callers draw them afterwards with draw_particle_marks or restart_particles.
void aqtrak::redraw() {
  if (Track.OpenModelPath.empty() || isMinimized()) return;
  Show_Status_Fields(false);
  hint_->setText("Drawing Model; Please Wait");
  hint_->show();
  meter_->show();
  drawing_.box = View_Box(MainState);
  Draw_Plan_View(drawing_, MainState, Track.PlanLayer, drawing_view());
  if (MainState.PlanViewShown) {
    MapOverlayView overlay;
    // Each new text starts a new stage of the drawing, so the meter goes back to zero with it.
    overlay.hint = [this](const std::string& text) {
      hint_->setText(QString::fromStdString(text));
      show_progress(0, 100);
    };
    overlay.progress = [this](int percent) { return progress_step(percent); };
    overlay.entities_told = &MainState.MapEntitiesTold;
    Draw_Plan_Vectors(drawing_, MainState, overlay);
    Overlay_DXF_Maps(drawing_, overlay);
    // Drawn last on the plan: the outline inverts the pixels below it and is removed by being
    // drawn a second time. Vectors or maps painted over it would leave traces behind after that.
    Draw_Projection_Lines(drawing_, Track.Settings.ProjectionColumn, Track.Settings.ProjectionRow);
  }
  hint_->hide();
  meter_->hide();
  meter_->setValue(0);
  Show_Status_Fields(true);
  for (aq::WorksheetPicture* v : views_) v->update();
}

// The count is written before the early return, so the field is right even when there is nothing
// to draw on.
void aqtrak::draw_particle_marks() {
  status_[7]->setText(QString::number(Tracked.ParticleCount()));
  if (Track.OpenModelPath.empty() || isMinimized()) return;
  const bool drawn = Draw_Particles(drawing_, MainState, Tracked, 2, drawing_view());
  for (aq::WorksheetPicture* v : views_) v->update();
  // The read-out names the cell under the pointer on the layer now drawn.
  if (drawn) refresh_readout();
}

// The common way back to a clean start: particles return to where they were placed, their times
// are reset, the pathlines are taken off and the marks drawn. Most commands end here, also after a
// cancelled dialog. A command that must leave the tracked paths on the screen cannot use it.
void aqtrak::restart_particles() {
  Reset_Particle_Positions(Tracked);
  Reset_Particle_Times(Tracked);
  Clear_Views();
  draw_particle_marks();
}

// Dragging the window edge brings many of these events. Each one starts the second again, so the
// costly layout runs once, about one second after the last of them. The very first resize belongs
// to the window being shown and starts no timer.
void aqtrak::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The run is only asked to stop: it stays under way, and the window
  // busy, until its loop has seen the request and left. Events handled in
  // between must not place particles or start another run under it.
  if (Tracked.TrackingRunning) Tracked.StopTracking = true;
  if (isMinimized()) return;
  if (!MainState.FirstResize) timer1_->start();  // (re)starts the count of 1000 ms
  MainState.FirstResize = false;
}

void aqtrak::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (isMinimized()) {
    // The states are those that Save_Window_Placement stores: 1 for minimized, 2 for maximized, 0
    // otherwise.
    MainState.LastWindowState = 1;
    return;
  }
  if (MainState.LastWindowState == 1) {
    // Restored: same size, so no new layout; the particles start again.
    MainState.LastWindowState = 0;
    if (run_under_way_) {
      // Not under a run that is still moving them: it stops, then they
      // start again.
      Tracked.StopTracking = true;
      restart_after_run_ = true;
      return;
    }
    particles_back_to_start();
  }
}

// Unlike restart_particles, this does not clear the overlay, so it can be called while a drawing
// is still under way.
void aqtrak::particles_back_to_start() {
  Reset_Particle_Positions(Tracked);
  Reset_Particle_Times(Tracked);
  // A particle drawing under way is asked to stop; it clears its own flag
  // once its loop has left, so the window stays busy until then.
  if (MainState.DrawingRunning) MainState.StopDrawing = true;
  else draw_particle_marks();
}

// Does the layout that a resize asked for, then the model picture and the marks.
void aqtrak::timer_tick() {
  // Returns before the timer is stopped, so it fires again every second and the layout is made up
  // for once the window is back.
  if (isMinimized()) return;
  timer1_->stop();
  if (run_under_way_) {
    // The new layout clears the views and starts the particles again: not
    // under a run still drawing into them. The run stops; the layout
    // follows as soon as it has.
    Tracked.StopTracking = true;
    // run_track reads this flag after its run has ended and calls this method again.
    layout_after_run_ = true;
    return;
  }
  Layout_Main_Window();
  restart_particles();
  redraw();
  particles_back_to_start();
}

bool aqtrak::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !MainState.CommandLinePath.empty()) {
    // The model of the command line opens with the first activation only.
    const bool result = QMainWindow::event(event);
    // The base class has finished the activation by now. The opening lets events through and can
    // show message boxes, so it should not run inside a half-handled event.
    open_command_line_model();
    return result;
  }
  return QMainWindow::event(event);
}

void aqtrak::open_command_line_model() {
  // The path is taken before the opening starts: every message box of the
  // opening, when closed, has the window manager activate this window
  // again, and an activation must not start the opening inside itself.
  if (MainState.CommandLinePath.empty()) return;
  const std::filesystem::path path = std::exchange(MainState.CommandLinePath, {});
  open_model(path);
}

// The placement is saved only when the window really closes. busy() also counts a window without a
// model, so the path is tested first; otherwise an empty window could not be closed.
void aqtrak::closeEvent(QCloseEvent* event) {
  if (!Track.OpenModelPath.empty() && busy()) {
    event->ignore();
    return;
  }
  Save_Window_Placement();
  event->accept();
}

// --- Window placement and recent files ----------------------------------

void aqtrak::Restore_Window_Placement() {
  // Read_Settings takes both groups of settings, but only the window settings are wanted here; the
  // other group is read into an object that is dropped.
  aq::ProgramSettings unused;
  aq::Read_Settings(unused, AqtrakWindowSettings, {.recentFiles = true}, settings_context(),
                    kAqtrakSettingsApplication);
  const aq::WindowPlacement& p = AqtrakWindowSettings.Placement;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen to ask, a work area of 1024 by 768 pixels is assumed.
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // The order gives a maximized window a size to return to: first the normal state, then the
  // stored frame, and only then the maximized state. A window that was minimized when it was
  // closed opens in its normal state.
  setWindowState(Qt::WindowNoState);
  // The placement is the frame's, so that the title bar is on the screen.
  if (p.Width > 0 && p.Height > 0)
    platform::Place_Frame(this, aq::Placement_On_Screen(QRect(p.Left / kTwipsPerPixel, p.Top / kTwipsPerPixel,
                                                              p.Width / kTwipsPerPixel, p.Height / kTwipsPerPixel),
                                                        available));
  if (p.WindowState == 2) setWindowState(Qt::WindowMaximized);
}

// Normal_Frame is asked for the rectangle, not the current geometry, so a maximized window stores
// the frame that Restore_Window_Placement needs. Pixels times 15 divide by 15 again without a
// remainder, so saving and restoring does not shift the window.
void aqtrak::Save_Window_Placement() {
  aq::WindowPlacement& p = AqtrakWindowSettings.Placement;
  p.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  MainState.LastWindowState = p.WindowState;
  const QRect g = platform::Normal_Frame(*this);
  p.Left = g.x() * kTwipsPerPixel;
  p.Top = g.y() * kTwipsPerPixel;
  p.Width = g.width() * kTwipsPerPixel;
  p.Height = g.height() * kTwipsPerPixel;
  aq::Save_Settings(aq::ProgramSettings{}, AqtrakWindowSettings, {.recentFiles = true}, kAqtrakSettingsApplication);
}

void aqtrak::ReadRecentUsedFiles() {
  aq::ProgramSettings unused;
  aq::Read_Settings(unused, AqtrakWindowSettings, {.recentFiles = true}, settings_context(),
                    kAqtrakSettingsApplication);
  Show_Recent_Files();
}

// Must follow each change of the list: the menu entries are copies of the stored captions and do
// not change by themselves.
void aqtrak::Show_Recent_Files() {
  for (int k = 0; k < 4; ++k) {
    const aq::RecentEntry& e = AqtrakWindowSettings.RecentUsed[std::size_t(k)];
    recent_[std::size_t(k)]->setText(QString::fromLocal8Bit(e.Caption.c_str()));
    recent_[std::size_t(k)]->setVisible(e.Visible);
  }
  recent_separator_->setVisible(aq::Recent_Separator_Visible(AqtrakWindowSettings.RecentUsed));
}

// Saved at once and not only on closing, so the entry is kept even if the program does not end in
// the usual way.
void aqtrak::Add_Recent_Used(const std::string& path) {
  // The path is listed as it is spelled: on this file system another case
  // names another file.
  aq::Add_Recent_Model(AqtrakWindowSettings.RecentUsed, path);
  aq::Save_Settings(aq::ProgramSettings{}, AqtrakWindowSettings, {.recentFiles = true}, kAqtrakSettingsApplication);
  Show_Recent_Files();
}

void aqtrak::open_recent(int k) {
  // Tests the running flags and not busy(), because a recent model must also open when no model is
  // loaded yet.
  if (Tracked.TrackingRunning || MainState.DrawingRunning) {
    beep();
    return;
  }
  // A copy, because open_model ends in Add_Recent_Used, which changes the list this entry stands
  // in.
  const std::string path = AqtrakWindowSettings.RecentUsed[std::size_t(k)].Tag;
  if (Check_File_Exists(path)) {
    // The tool group shows the tool in use, also when the opening fails.
    MainState.ZoomMode = MainState.DeleteMode = false;
    tools_["set particle"]->setChecked(true);
    open_model(path);
  } else {
    beep();
    platform::ui().message_box({"Could not find " + path, kTitle, platform::Icon::Critical});
    MainState.ModelOpenResult = false;
  }
  if (MainState.ModelOpenResult) return;
  // Reached both when the file is missing and when the model did not open. The shortened list is
  // not saved here; it goes out with the next save, such as the one on closing.
  aq::Drop_Recent_Entry(AqtrakWindowSettings.RecentUsed, k);
  Show_Recent_Files();
}

// --- Opening a model --------------------------------------------------------

void aqtrak::after_open(bool reset_view) {
  // The elevation range has to come first: the exaggeration just below, and then the layout, work
  // with the vertical extent and maximum held in MainState.
  Compute_Elevation_Range(MainState, Track, 1, Track.NCOL(), 1, Track.NROW(), reset_view);
  // A new model gets its own exaggeration and plot file name; a model opened again keeps those the
  // user has set. The reference writes the new value straight into the settings.
  if (reset_view) {
    float& exaggeration = Track.Settings.CROSS_SECTIONS.EXAGGERATION;
    exaggeration = Opening_Exaggeration(MainState.ViewWindow.width, MainState.ViewWindow.height,
                                        MainState.VerticalExtent(), exaggeration);
  }
  Load_Contour_Levels(Track);
  Load_Layer_Colors(Track);
  Plot.IncludeLowerXsection = Track.Settings.IncludeLowerXsection;
  Plot.IncludeRightXsection = Track.Settings.IncludeRightXsection;
  if (reset_view) Plot.SaveFile = Model_Base(Track.OpenModelPath).native() + ".dxf";
  hint_->hide();
  meter_->hide();
  meter_->setValue(0);
  Show_Status_Fields(true);
  // These three build on each other: the layout sets the scales, redraw() paints the model with
  // them, and the particles are drawn over that picture.
  Layout_Main_Window();
  redraw();
  restart_particles();
}

// A cancelled dialog leaves ModelOpenResult false. If a model is open, it is laid out again and
// its particles start again, so tracked paths are given up.
void aqtrak::file_open_model() {
  if (Tracked.TrackingRunning || MainState.DrawingRunning) return;
  MainState.ModelOpenResult = false;
  platform::FileDialogRequest r;
  r.title = "Open model";
  r.filter = "AQ models (*.aq5)|*.aq5";
  r.fileMustExist = true;
  const auto choice = platform::ui().open_file_dialog(r);
  if (!choice) {
    if (!Track.OpenModelPath.empty()) {
      Layout_Main_Window();
      restart_particles();
    }
    return;
  }
  open_model(choice->path);
}

// Hides the views and shows the progress while Open_Pathline_Model replaces the data in Track.
// Both ways out restore the status bar and call Layout_Main_Window, which shows the views again if
// a model is open. The result is left in MainState.ModelOpenResult, where open_recent looks for
// it.
void aqtrak::open_model(const std::filesystem::path& path) {
  if (Tracked.TrackingRunning || MainState.DrawingRunning) return;
  MainState.ModelOpenResult = false;
  // Set by the set_defaults callback, that is, when the opening asks for default settings. If it
  // does not ask, after_open keeps the zoom, the exaggeration and the plot file name. The capture
  // by reference holds because the view is used only within this method.
  bool other_model = false;
  OpenView view;
  view.progress = [this](int step) { show_progress(step, 12); };
  view.caption = [this](const std::string& caption) { show_caption(caption); };
  view.reset_particles = [] {
    Reset_Particle_Positions(Tracked);
    Reset_Particle_Times(Tracked);
  };
  view.set_defaults = [this, &other_model] {
    other_model = true;
    Set_Pathline_Defaults();
  };
  for (aq::WorksheetPicture* v : views_) v->hide();
  Show_Status_Fields(false);
  hint_->setText("Loading Data; Please Wait");
  hint_->show();
  meter_->show();
  const bool opened = Open_Pathline_Model(Track, path, view);
  if (!opened) {
    hint_->hide();
    meter_->hide();
    Show_Status_Fields(true);
    if (Track.OpenModelPath.empty()) show_caption(kTitle);
    Layout_Main_Window();
    Enable_Commands();
    return;
  }
  after_open(other_model);
  // Added after success only, so a file that fails to open does not enter the list.
  Add_Recent_Used(path.string());
  MainState.ModelOpenResult = true;
}

void aqtrak::show_caption(const std::string& caption) {
  setWindowTitle(QString::fromLocal8Bit(caption.c_str()));
  // The caption names the model file only; its path tells two models of one
  // file name in different folders apart.
  setToolTip(QFile::decodeName(QByteArray::fromStdString(Track.OpenModelPath.string())));
}

void aqtrak::file_import_model() {
  if (Tracked.TrackingRunning || MainState.DrawingRunning) return;
  platform::FileDialogRequest r;
  r.title = "Import Model";
  r.filter = "Name Files (*.*)|*.*";
  r.fileMustExist = true;
  const auto choice = platform::ui().open_file_dialog(r);
  if (!choice) return;
  ImportView view;
  view.progress = [this](int step) { show_progress(step, 5); };
  view.caption = [this](const std::string& caption) { show_caption(caption); };
  // No flag is needed here as in open_model: every successful import counts as a new model, so its
  // result decides whether after_open resets the view.
  view.set_defaults = [this] { Set_Pathline_Defaults(); };
  for (aq::WorksheetPicture* v : views_) v->hide();
  Show_Status_Fields(false);
  hint_->setText("Loading Data; Please Wait");
  hint_->show();
  meter_->show();
  const bool imported = Import_Pathline_Model(Track, choice->path, view);
  if (imported) Plot.SaveFile.clear();
  after_open(imported);
}

// --- Save Plot As ---------------------------------------------------------------

QImage aqtrak::Capture_Views() const {
  // The sections are included only when both are on the screen and the plot options ask for them;
  // the overload below does the work.
  const bool sections = views_[1]->isVisible() && views_[2]->isVisible();
  return Capture_Views(sections && Plot.IncludeLowerXsection != 0, sections && Plot.IncludeRightXsection != 0);
}

// Puts the plan and the wanted sections into one image, placed as they stand in the window. The
// area starts as the plan's rectangle and grows to the right and downwards, so its top left corner
// stays that of the plan. What no view covers remains white, such as the corner between two
// sections.
QImage aqtrak::Capture_Views(bool lower, bool right) const {
  const QRect plan = views_[0]->geometry();
  QRect area = plan;
  // QRect::right() is the last pixel inside the rectangle, so the added one leaves a white column
  // beyond the view. A section from x = 404 with a width of 100 ends at 503, and the area then
  // ends at 504.
  if (right) area.setRight(views_[2]->geometry().right() + 1);
  if (lower) area.setBottom(views_[1]->geometry().bottom() + 1);
  if (right && !lower) area.setBottom(views_[2]->geometry().bottom() + 1);
  if (lower && !right) area.setRight(views_[1]->geometry().right() + 1);
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(plan.topLeft() - area.topLeft(), views_[0]->canvas().screen());
  if (lower) painter.drawImage(views_[1]->geometry().topLeft() - area.topLeft(), views_[1]->canvas().screen());
  if (right) painter.drawImage(views_[2]->geometry().topLeft() - area.topLeft(), views_[2]->canvas().screen());
  return image;
}

// The dialog leaves its choices in Plot. With the output begun, the model drawing is made again
// for the vector formats, then the particles replay their paths into the sink, and the output is
// ended. A bitmap is instead captured from the views at the end. Each way out after SavingPlot is
// set must clear it again.
void aqtrak::file_save_plot_as() {
  if (refused()) return;
  const bool sections = Track.Settings.CROSS_SECTIONS.VISIBLE != 0;
  // save_plot_dialog stands in for the real dialog when it is set.
  const bool accepted = save_plot_dialog ? save_plot_dialog() : forms::Run_Save_Plot_Dialog(this, sections);
  QApplication::processEvents();
  if (!accepted) {
    restart_particles();
    return;
  }
  const bool pathline_file = Plot.SaveFormat == "MODPATH" || Plot.SaveFormat == "AQTRAK";
  // Asked before the particles are reset further down; the answer is needed here and once more
  // after the output has ended.
  const bool no_paths = !Any_Path_Tracked(Tracked);
  if (pathline_file && no_paths) {
    platform::ui().message_box({"No particle has been tracked, so there are no pathlines to write. Track the "
                                "particles, then save the pathline file.",
                                kTitle, platform::Icon::Information});
    return;
  }
  Track.Settings.GRID_APPEARANCE.MESH = Plot.ExportMesh ? -1 : 0;
  if (Plot.SaveFormat == "DXF") {
    // A map that is the file being written is not drawn into it.
    const std::string file = platform::fold_case(Plot.SaveFile.string());
    for (int n = 1; n <= 5; ++n)
      if (platform::fold_case(Track.Settings.MapSlot[std::size_t(n)].FILE).find(file) != std::string::npos)
        Track.Settings.MapSlot[std::size_t(n)].DISPLAY = 0;
  }
  Plot.SavingPlot = true;
  drawing_.box = View_Box(MainState);
  if (!Begin_Plot_Output(drawing_)) {
    Plot.SavingPlot = false;
    error_box("The file " + Plot.SaveFile.string() + " cannot be written" + reason_text(Plot.file.error()), kTitle);
    return;
  }
  const bool vector_plot = Plot.SaveFormat == "DXF" || Plot.SaveFormat == "HPGL";
  // DXF and HPGL need the model itself in the file, so it is drawn again while the output is open.
  // The other formats only need the views cleared of old paths.
  if (vector_plot) {
    redraw();
  } else {
    Plot.ColorColumn = Plot.SaveFormat == "AQTRAK";
    Clear_Views();
  }
  Reset_Particle_Positions(Tracked);
  draw_particle_marks();
  if (!Track.FlowsLoaded) {
    // Flows are loaded the first time something needs them, and the velocities are worked out only
    // if that succeeded.
    Load_Cell_Flows(Track, true);
    if (Track.FlowsLoaded) Compute_Cell_Velocities(Track, -1);
  }
  for (aq::WorksheetPicture* v : views_) v->canvas().set_persistent(false);
  {
    ViewsTrackingSink sink(drawing_);
    // Replay goes over the paths that were already tracked. Both directions are asked for because
    // particles may have been run either way. The sink ends with this block, before the output is
    // closed.
    Track_Particles(Track, Tracked, TrackAction::Forward, TrackMode::Replay, sink, drawing_.box);
    Track_Particles(Track, Tracked, TrackAction::Backward, TrackMode::Replay, sink, drawing_.box);
  }
  for (aq::WorksheetPicture* v : views_) v->update();
  // A file that could not be written to its end is not left as if it were
  // complete.
  if (!End_Plot_Output(drawing_))
    error_box("The file " + Plot.SaveFile.string() + " could not be written completely" +
                  reason_text(Plot.file.error()),
              kTitle);
  else if (no_paths && Tracked.ParticleCount() > 0 && Plot.SaveFormat != "Windows bitmap (BMP)")
    platform::ui().message_box({"No particle has been tracked: " + Plot.SaveFile.string() + " holds no pathlines.",
                                kTitle, platform::Icon::Information});
  if (Plot.SaveFormat == "Windows bitmap (BMP)") {
    // Captured after the replay, so the paths are in the picture. The clipboard gets it as well,
    // even if writing the file then fails.
    const QImage picture = Capture_Views();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(picture);
    if (const int err = platform::save_bitmap_file(picture, Plot.SaveFile); err != 0)
      error_box("The file " + Plot.SaveFile.string() + " cannot be written" + reason_text(std::strerror(err)), kTitle);
  }
  Plot.ColorColumn = false;
  Plot.SavingPlot = false;
}

// --- Print Plot -----------------------------------------------------------------

void aqtrak::file_print_plot() {
  if (refused()) return;
  const bool sections = Track.Settings.CROSS_SECTIONS.VISIBLE != 0;
  // Taken before the dialog opens, one for each choice of sections: 0 is the plan alone, 1 adds
  // the right section, 2 adds the lower one, 3 has both. The index is thus 1 for right plus 2 for
  // lower. Without sections there is only the first.
  std::vector<QImage> captures;
  {
    platform::WaitCursor hourglass;
    captures.push_back(Capture_Views(false, false));
    if (sections) {
      captures.push_back(Capture_Views(false, true));
      captures.push_back(Capture_Views(true, false));
      captures.push_back(Capture_Views(true, true));
    }
  }
  {
    forms::PrintPlot dialog(std::move(captures), sections, Track, Plot, platform::program_printer(), this);
    dialog.exec();
  }
  // However the dialog was left, the particles are back at their starts.
  restart_particles();
}

// --- Files of results and particles ----------------------------------------

std::string aqtrak::ask_save_path(const std::string& title, const std::string& filter, int* kind) {
  // An empty result means that the user cancelled or did not want to replace an existing file;
  // callers then write nothing.
  platform::FileDialogRequest r;
  r.title = title;
  r.filter = filter;
  r.folder = Track.OpenModelPath.parent_path();
  r.overwritePrompt = false;  // asked below, in the program's words
  r.refuse = [&title](const std::filesystem::path& file) { return Refuse_Model_File(Track, file, title); };
  const auto choice = platform::ui().save_file_dialog(r);
  if (!choice) return {};
  // Written only after a choice, so after a cancel the caller's own value stands.
  if (kind) *kind = choice->filterIndex;
  const std::string path = choice->path.string();
  if (platform::file_exists(path) && !platform::confirm_replace(path, title)) return {};
  return path;
}

// The text comes as a function so that it is built only after a file has been chosen, under the
// hourglass. The particles start again even when nothing was saved.
void aqtrak::export_text(const std::string& title, const std::function<std::string()>& text) {
  if (refused()) return;
  const std::string path = ask_save_path(title, "All files (*.*)|*.*");
  if (!path.empty()) {
    std::string problem;
    {
      platform::WaitCursor wait;
      problem = Write_Export(path, text());
    }
    if (!problem.empty()) error_box(problem, "Error");
  }
  restart_particles();
}

// Writes the layer shown on the plan, not the whole model; the two exports below do the same.
void aqtrak::file_save_heads_as() {
  export_text("Save Heads As", [] { return Matrix_Text(Track, Track.HEAD, Track.PlanLayer); });
}

void aqtrak::file_save_drawdowns_as() {
  export_text("Save Drawdown As", [] { return Matrix_Text(Track, Track.DDOWN, Track.PlanLayer); });
}

void aqtrak::file_save_velocity_as() {
  export_text("Save Velocity As", [] { return Velocity_File_Text(Track, Track.PlanLayer); });
}

void aqtrak::file_save_particles_as() {
  if (refused()) return;
  int kind = 1;
  const std::string path = ask_save_path("Save Particles As",
                                         "Start position (*.*)|*.*|End position by backward tracking(*.*)|*.*|"
                                         "End position by forward tracking(*.*)|*.*",
                                         &kind);
  if (path.empty()) return;
  std::string problem;
  {
    platform::WaitCursor wait;
    // The filters are listed in the order of the save kinds: 1 for the start positions, 2 for the
    // ends of backward and 3 for the ends of forward tracking. The clamp keeps any other index
    // within these three.
    problem = Save_Particles(Track, Tracked, ParticleSave(std::clamp(kind, 1, 3)), path);
  }
  // The particles keep their paths: File > Save Plot As replays them.
  if (!problem.empty()) error_box(problem, kTitle);
}

void aqtrak::file_load_particles() {
  if (refused()) return;
  platform::FileDialogRequest r;
  r.title = "Load Particles";
  r.filter = "All files (*.*)|*.*";
  r.folder = Track.OpenModelPath.parent_path();
  const auto choice = platform::ui().open_file_dialog(r);
  if (!choice) {
    restart_particles();
    return;
  }
  // The message and the success flag are separate, so a load that succeeded can still have
  // something to tell. After a failed load the particles are not restarted and only the count is
  // brought up to date.
  const ParticleLoad load = Load_Particles(Track, Tracked, choice->path);
  if (!load.message.empty()) error_box(load.message, load.title);
  Enable_Commands();
  if (load.ok) restart_particles();
  else status_[7]->setText(QString::number(Tracked.ParticleCount()));
}

void aqtrak::run_delete_all_particles() {
  if (refused()) return;
  Tracked.Particles.clear();
  status_[7]->setText("0");
  // Clear_Views also calls Enable_Commands, which switches off Save Particles now that the list is
  // empty.
  Clear_Views();
}

// --- Tracking ----------------------------------------------------------------

void aqtrak::run_track(TrackAction action) {
  // Runs the particles inside this call while poll_stop lets window events through. Handlers that
  // fire in between only set flags: StopTracking ends the run, and layout_after_run_ or
  // restart_after_run_ leaves work that is done at the bottom.
  if (refused()) return;
  // Flows are read with the first run that needs them, not on opening. If that fails, FlowsLoaded
  // stays false and no velocities are computed.
  if (!Track.FlowsLoaded) {
    Load_Cell_Flows(Track, true);
    if (Track.FlowsLoaded) Compute_Cell_Velocities(Track, -1);
  }
  // Pathlines are drawn over the model picture and go with Clear_Views.
  for (aq::WorksheetPicture* v : views_) v->canvas().set_persistent(false);
  ViewsTrackingSink sink(drawing_);
  // Waiting events go through as each particle is taken up and, along its
  // path, about once a millisecond, so that Stop, a resize or a key is
  // answered at once; the views
  // show what the run drew a few times a second. Letting events through
  // asks the system for its events, and a repaint copies whole pictures to
  // the screen: either at every step would cost the run most of its time.
  QElapsedTimer elapsed;
  elapsed.start();
  // run_clock replaces the real timer when it is set. Both count in nanoseconds, like the two
  // limits compared with it.
  const auto clock = [&] { return run_clock ? run_clock() : elapsed.nsecsElapsed(); };
  qint64 events_let_through = 0, repainted_at = 0;
  long repainted = 0;
  // Counts the steps between looks at the clock. Steps 1 to 63 return at once, the 64th reads the
  // clock, and if only 0.4 ms have passed since events were last let through, the next look comes
  // at step 128. The start of a particle goes straight on and does not raise the count.
  unsigned steps = 0;
  sink.poll_stop = [&] {
    // The clock is read at every 64th step only: a look at it costs a tenth
    // of a step.
    if (!sink.take_particle_start() && (++steps % 64 != 0 || clock() - events_let_through < kRunEventNanoseconds))
      return Tracked.StopTracking;
    const qint64 now = clock();
    // Repaints only if something new was drawn and 200 ms have passed, so about five times a
    // second at most.
    if (sink.drawn() != repainted && now - repainted_at >= kRunRepaintNanoseconds) {
      for (aq::WorksheetPicture* v : views_) v->update();
      repainted = sink.drawn();
      repainted_at = now;
    }
    QApplication::processEvents();
    // Read again after the events, so the time spent in handlers does not count towards the next
    // millisecond of tracking.
    events_let_through = clock();
    return Tracked.StopTracking;
  };
  // A request left from earlier, such as a resize during a contour drawing, would otherwise end
  // this run at its first check.
  Tracked.StopTracking = false;
  // The cross is made of inverted pixels. Paths drawn over it would spoil the second inversion
  // that is to remove it.
  erase_section_cursor();
  tools_["stop"]->setEnabled(true);
  const bool runs = !Track.OpenModelPath.empty() && Track.FlowsLoaded;
  {
    RunPointer pointer(*this, views_);
    // Narrower than Tracked.TrackingRunning, which a contour drawing sets too. While this flag is
    // set, timer_tick and changeEvent can rely on the code below to do the work they postpone.
    run_under_way_ = true;
    Track_Particles(Track, Tracked, action, TrackMode::Interactive, sink, drawing_.box);
    run_under_way_ = false;
  }
  tools_["stop"]->setEnabled(false);
  for (aq::WorksheetPicture* v : views_) v->update();
  // Also after a stop: the read-out shows the cell under the pointer.
  if (runs) refresh_readout();
  status_[5]->setText(QString::number(Track.KPER));
  status_[6]->setText(QString::number(Track.KSTP));
  // What a resize or a restore asked for while the run went on.
  if (std::exchange(layout_after_run_, false)) {
    // The layout starts the particles again in any case, so a restart asked for as well is
    // dropped. Reading a flag with exchange clears it, so the work is done once.
    restart_after_run_ = false;
    if (isMinimized()) timer1_->start();  // the layout waits for the window to come back
    else timer_tick();
  } else if (std::exchange(restart_after_run_, false)) {
    particles_back_to_start();
  }
}

void aqtrak::run_restart() {
  if (refused()) return;
  restart_particles();
}

// --- Options and help ----------------------------------------------------------

void aqtrak::options_particle_tracking() {
  if (refused()) return;
  // Kept to see after the dialog whether another time step was chosen. If not, the particles just
  // start again; if so, its data are loaded and the whole picture is redrawn.
  const std::int16_t kper = Track.KPER, kstp = Track.KSTP;
  {
    forms::TimePropertiesDialog dialog(Track, this,
                                       [](QWidget* d) { return forms::Choose_Contour_Colors(d, Track); });
    if (dialog.exec() == QDialog::Accepted) Save_Layer_Colors(Track);
  }
  if (Track.KPER == kper && Track.KSTP == kstp) {
    restart_particles();
  } else {
    {
      platform::WaitCursor wait;
      Load_Chosen_Time_Step(Track, kper, kstp);
    }
    Reset_Particle_Positions(Tracked);
    Reset_Particle_Times(Tracked);
    redraw();
    draw_particle_marks();
    Enable_Commands();
  }
  status_[5]->setText(" " + QString::number(Track.KPER));
  status_[6]->setText(" " + QString::number(Track.KSTP));
}

void aqtrak::options_environment() {
  if (refused()) return;
  {
    forms::Environment_options dialog(Track, MainState, this);
    dialog.exec();
  }
  // The dialog reports its outcome in MainState, not through exec(). After a cancel only the
  // overlay is cleared; otherwise the views are laid out and drawn again, since the settings can
  // change both.
  if (MainState.EnvironmentCancelled != 0) {
    Clear_Views();
  } else {
    Plot.ExportMesh = Track.Settings.GRID_APPEARANCE.MESH != 0;
    Layout_Main_Window();
    redraw();
  }
  Reset_Particle_Positions(Tracked);
  Reset_Particle_Times(Tracked);
  draw_particle_marks();
  status_[5]->setText(QString::number(Track.KPER));
  status_[6]->setText(QString::number(Track.KSTP));
}

void aqtrak::options_maps() {
  if (refused()) return;
  forms::MapsOptionsDialog dialog(Track, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // No new layout: the window and the scale stay the same, only the picture changes. The marks are
  // then drawn over it.
  redraw();
  draw_particle_marks();
}

void aqtrak::help_contents() {
  // Tests only the running flags, so that help also opens without a model.
  if (Tracked.TrackingRunning || MainState.DrawingRunning) {
    beep();
    return;
  }
  platform::show_help_context(program_folder / "aqtrak.hlp", 1);
}

void aqtrak::help_about() {
  // With no model busy() is true as well, hence the test of the path, as in closeEvent.
  if (!Track.OpenModelPath.empty() && busy()) {
    beep();
    return;
  }
  // Lives on the stack and owns the labels and the button through their parent, so they go with
  // it.
  QDialog about(this);
  about.setObjectName("About_aqtrak");
  about.setWindowTitle("About Aqtrak");
  auto* layout = new QVBoxLayout(&about);
  for (const char* line :
       {"AQTRAK FOR WINDOWS", "Version 5.0.0",
        "AQTRAK is a particle tracking program for using with Aquiverse or other MODPATH-preprocessors. It reads the "
        "model data file and simulation results from the USGS groundwater model MODFLOW to calculate flowlines "
        "and/or pathlines. "}) {
    auto* label = new QLabel(line, &about);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  auto* ok = new QPushButton("OK", &about);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
  layout->addWidget(ok);
  about.exec();
  restart_particles();
}

void aqtrak::file_exit() {
  // closeEvent makes the same test but refuses without a sound, so the beep is given here.
  if (!Track.OpenModelPath.empty() && busy()) {
    beep();
    return;
  }
  close();
}

// --- Toolbar ------------------------------------------------------------------

void aqtrak::build_toolbar() {
  toolbar_ = addToolBar("Toolbar1");
  toolbar_->setObjectName("Toolbar1");
  toolbar_->setMovable(false);
  // The group makes the set, delete and zoom tools exclusive; the other buttons are plain commands
  // outside it.
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  // The key names the action in tools_ and is what toolbar_click compares, so both places must
  // change together. A row with a null key is a separator.
  const struct {
    const char* key;
    const char* text;
    const char* tip;
    bool tool;
  } buttons[] = {{"open", "Open", "Open a model", false},
                 {nullptr, nullptr, nullptr, false},
                 {"set particle", "Set", "set particle", true},
                 {"delete particle", "Delete", "Delete particles", true},
                 {"zoom", "Zoom", "Zoom", true},
                 {"zoom out", "All", "Show the entire model", false},
                 {nullptr, nullptr, nullptr, false},
                 {"backward", "<<", "Run particles backward", false},
                 {"step backward", "<", "Run particles backward a step", false},
                 {"stop", "Stop", "Stop", false},
                 {"step forward", ">", "Run particles forward a step", false},
                 {"forward", ">>", "Run particles forward", false},
                 {nullptr, nullptr, nullptr, false},
                 {"colors", "Color", "Select a color for new particles", false}};
  for (const auto& b : buttons) {
    if (!b.key) {
      toolbar_->addSeparator();
      continue;
    }
    QAction* a = toolbar_->addAction(b.text);
    a->setObjectName(b.key);
    a->setToolTip(b.tip);
    if (b.tool) {
      a->setCheckable(true);
      group->addAction(a);
    }
    tools_[b.key] = a;
    connect(a, &QAction::triggered, this, [this, key = QString(b.key)] { toolbar_click(key); });
  }
  tools_["set particle"]->setChecked(true);
  color_box_ = new QLabel(toolbar_);
  color_box_->setObjectName("select_color");
  color_box_->setToolTip("Current color");
  // Whole-number division: 264 / 15 gives 17 pixels.
  color_box_->setFixedWidth(264 / kTwipsPerPixel);
  color_box_->setEnabled(false);
  toolbar_->addWidget(color_box_);
  const auto box = [this](const char* caption, const char* name, const char* tip, int width) {
    auto* holder = new QWidget(toolbar_);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(10, 0, 0, 0);
    column->setSpacing(1);
    auto* label = new QLabel(caption, holder);
    auto* edit = new QLineEdit(holder);
    edit->setObjectName(name);
    edit->setToolTip(tip);
    edit->setFixedWidth(width / kTwipsPerPixel);
    edit->installEventFilter(this);
    // Taken by a click only: a box that got the focus when the window opened
    // would count as being edited, and every model command would beep.
    edit->setFocusPolicy(Qt::ClickFocus);
    column->addWidget(label);
    column->addWidget(edit);
    toolbar_->addWidget(holder);
    return edit;
  };
  vertical_box_ = box("vertical pos.", "local_coordinate_edit", "Vertical position of the cursor", 1020);
  layer_box_ = box("layer", "layer_spin_edit", "Current layer", 660);
  vertical_box_->setText("0.5");
  layer_box_->setText("1");
  // A move over any part of the toolbar blanks the read-out: its buttons,
  // labels and boxes are told of moves without a button too.
  toolbar_widgets_.insert(toolbar_);
  // Collected after the two boxes were made, so they are included. A widget added to the toolbar
  // later would have to be entered here too for its moves to blank the read-out.
  for (QWidget* w : toolbar_->findChildren<QWidget*>()) toolbar_widgets_.insert(w);
  for (QObject* o : toolbar_widgets_) {
    auto* w = static_cast<QWidget*>(o);
    w->setMouseTracking(true);
    // The two boxes already have this filter from above. Qt keeps the same filter only once on an
    // object, so their events still reach eventFilter a single time.
    w->installEventFilter(this);
  }
  // Without a model only Open can be used; Clear_Views enables the rest once a model is there.
  Enable_Toolbar(false);
  tools_["open"]->setEnabled(true);
}

QAction* aqtrak::tool(const QString& key) const {
  const auto it = tools_.find(key);
  return it == tools_.end() ? nullptr : it->second;
}

void aqtrak::Enable_Toolbar(bool enable) {
  for (auto& [key, a] : tools_) a->setEnabled(enable);
  layer_box_->setEnabled(enable);
  vertical_box_->setEnabled(enable);
}

void aqtrak::toolbar_click(const QString& key) {
  if (key == "stop") {
    // Only a request: the run or the drawing ends at its next check and
    // clears its own flag, so the window stays busy until it has.
    if (Tracked.TrackingRunning) Tracked.StopTracking = true;
    if (MainState.DrawingRunning) MainState.StopDrawing = true;
    return;
  }
  if (Tracked.TrackingRunning || MainState.DrawingRunning) {
    // Some drawings start without enabling Stop, so it is made available here to a user who finds
    // the window busy.
    tools_["stop"]->setEnabled(true);
    beep();
    // The click has already checked the pressed tool. The mark goes back to the tool in use,
    // judged by the mode flags: zoom first, then delete, else set.
    tools_[MainState.ZoomMode ? "zoom" : MainState.DeleteMode ? "delete particle" : "set particle"]->setChecked(true);
    return;
  }
  if (key == "open") {
    // The tool group shows the tool in use, also when the dialog is
    // cancelled.
    MainState.ZoomMode = MainState.DeleteMode = false;
    tools_["set particle"]->setChecked(true);
    file_open_model();
  } else if (key == "set particle") {
    MainState.ZoomMode = MainState.DeleteMode = false;
  } else if (key == "delete particle") {
    MainState.ZoomMode = false;
    MainState.DeleteMode = true;
  } else if (key == "zoom") {
    MainState.ZoomMode = true;
    MainState.DeleteMode = false;
  } else if (key == "zoom out") {
    Show_Entire_Model(true);
  } else if (key == "backward") {
    run_track(TrackAction::Backward);
  } else if (key == "step backward") {
    run_track(TrackAction::StepBackward);
  } else if (key == "step forward") {
    run_track(TrackAction::StepForward);
  } else if (key == "forward") {
    run_track(TrackAction::Forward);
  } else if (key == "colors") {
    select_color();
  }
}

// The colour holds red in its lowest byte, then green, then blue, while the style sheet wants red
// first. The value 0xFF8000 thus becomes #0080ff.
void aqtrak::show_color_box() {
  const std::int32_t c = Track.Settings.NewParticleColor;
  color_box_->setStyleSheet(QString("background: #%1%2%3")
                                .arg(c & 0xFF, 2, 16, QChar('0'))
                                .arg((c >> 8) & 0xFF, 2, 16, QChar('0'))
                                .arg((c >> 16) & 0xFF, 2, 16, QChar('0')));
}

void aqtrak::select_color() {
  if (refused()) return;
  const auto chosen = platform::ui().colour_dialog(Track.Settings.NewParticleColor);
  if (!chosen) return;
  Track.Settings.NewParticleColor = *chosen;
  show_color_box();
  restart_particles();
  // Written at once to the settings of this model, not to those of the program.
  Write_Particle_Color(Track.ModelSettingsPath, *chosen);
}

// Returns true when the key was dealt with, also if only by a beep, so that it goes no further;
// other keys give false. Enter and the page keys work from the box as well as from the plan.
bool aqtrak::layer_key(int key) {
  LayerKey k;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) k = LayerKey::Enter;
  else if (key == Qt::Key_PageUp) k = LayerKey::PageUp;
  else if (key == Qt::Key_PageDown) k = LayerKey::PageDown;
  else return false;
  if (Track.OpenModelPath.empty()) return true;
  // A run or a drawing lets events through to take the Stop button; a new
  // layer then would clear the picture under the path being drawn and
  // redraw it piece by piece while the run goes on drawing.
  if (Tracked.TrackingRunning || MainState.DrawingRunning) {
    beep();
    return true;
  }
  // The text, the key, the current layer and the number of layers go in together; no result means
  // that they gave no usable layer, and the picture stays as it is.
  const auto layer = Layer_Box_Key(layer_box_->text().toStdString(), k, Track.PlanLayer, Track.NLAY());
  if (!layer) {
    beep();
    return true;
  }
  layer_box_->setText(QString::number(*layer));
  // Cleared before the focus moves: the FocusOut branch of eventFilter beeps and calls the focus
  // back while a layer is still being edited.
  MainState.LayerEditing = false;
  if (*layer == Track.PlanLayer) {
    views_[0]->setFocus();
    return true;
  }
  Track.PlanLayer = std::int16_t(*layer);
  // A new layer means a new plan picture, so the particles go back to their starts, the model is
  // redrawn and the marks follow over the cleared overlay.
  Reset_Particle_Positions(Tracked);
  Reset_Particle_Times(Tracked);
  redraw();
  Clear_Views();
  draw_particle_marks();
  return true;
}

bool aqtrak::plan_key_down(QKeyEvent* event) {
  // Page keys held with Shift, Ctrl or Alt are not layer steps and are left to others.
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  return layer_key(event->key());
}

void aqtrak::keyPressEvent(QKeyEvent* event) {
  // Keys the edit boxes leave do not act on the layer: Page Up in the
  // vertical position box is not a layer step.
  const QWidget* focus = focusWidget();
  if (focus != layer_box_ && focus != vertical_box_ && plan_key_down(event)) return;
  QMainWindow::keyPressEvent(event);
}

bool aqtrak::eventFilter(QObject* watched, QEvent* event) {
  // Watches the client area, the toolbar and its two boxes. Most events are only noticed and go on
  // to the base class; true is returned for the keys the boxes have used up.
  const auto type = event->type();
  if (type == QEvent::MouseMove && watched == client_) {
    if (Track.OpenModelPath.empty()) {
      client_->unsetCursor();
    } else {
      client_->setCursor(Qt::ForbiddenCursor);
      blank_readout();
    }
  } else if (type == QEvent::MouseMove && watched != layer_box_ && toolbar_widgets_.contains(watched)) {
    blank_readout();
  } else if (type == QEvent::MouseButtonPress && (watched == layer_box_ || watched == vertical_box_)) {
    blank_readout();
  }
  if (watched == layer_box_ || watched == vertical_box_) {
    const bool layer = watched == layer_box_;
    auto* box = static_cast<QLineEdit*>(watched);
    // One reference serves both boxes, so the branches below set the flag of the one concerned.
    // While a box counts as being edited, model commands are refused.
    bool& editing = layer ? MainState.LayerEditing : MainState.VerticalPositionEditing;
    // Only the user entering the box starts an edit: the focus that a
    // closed menu or dialog or the window's activation gives back would
    // leave every command refused until Enter was pressed in the box.
    if (type == QEvent::FocusIn && platform::User_Moved_Focus(event)) {
      // An enabled Stop button means that work is under way, and then no edit may begin.
      if (tools_["stop"]->isEnabled()) beep();
      else editing = true;
    } else if (type == QEvent::MouseButtonPress) {
      // A click in the box that kept the focus after Enter took a layer
      // starts the next edit.
      if (box->hasFocus() && !editing && !tools_["stop"]->isEnabled()) editing = true;
    } else if (type == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
      if (key->key() == Qt::Key_Escape) {
        // The typed value is given up: the box shows the one in use again.
        box->setText(layer ? QString::number(Track.PlanLayer) : QString::number(Tracked.VerticalPosition));
        // Cleared before the focus moves on, so that leaving the layer box is not taken for an
        // unfinished edit.
        editing = false;
        views_[0]->setFocus();
        return true;
      }
      if (layer) return layer_key(key->key());
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter only hands the focus on; the value is read in the FocusOut branch below.
        views_[0]->setFocus();
        return true;
      }
    } else if (type == QEvent::FocusOut && platform::User_Moved_Focus(event)) {
      if (layer && MainState.LayerEditing) {
        // A typed layer is taken by Enter or a page key only.
        beep();
        // Posted to the event loop, because the focus is still on its way to another widget while
        // this event is handled; taking it back right here would interfere with that change.
        QTimer::singleShot(0, layer_box_, [box = layer_box_] { box->setFocus(); });
      } else if (!layer) {
        const auto v = Vertical_Position_Box(vertical_box_->text().toStdString());
        MainState.VerticalPositionEditing = false;
        if (v) {
          // A valid value is taken on leaving the box; an invalid one brings the focus back, and
          // the old position stays in use.
          Tracked.VerticalPosition = *v;
        } else {
          beep();
          QTimer::singleShot(0, vertical_box_, [box = vertical_box_] { box->setFocus(); });
        }
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Mouse tools -----------------------------------------------------------------

void aqtrak::Show_Entire_Model(bool reset) {
  if (Track.OpenModelPath.empty()) return;
  if (reset) {
    // The last edges are the full extent of the grid. Edges ending at 5000 and 3000 give the
    // window {0, 0, 5000, 3000, 5000, 3000}: two corners, then width and height. Without reset,
    // the window set by the zoom tool is kept.
    const float w = Track.X_EDGE.back(), h = Track.Y_EDGE.back();
    MainState.ViewWindow = {0, 0, w, h, w, h};
  }
  Layout_Main_Window();
  Reset_Particle_Positions(Tracked);
  Reset_Particle_Times(Tracked);
  redraw();
  Clear_Views();
  draw_particle_marks();
}

// Drawing in Invert mode twice restores the pixels. The first outline therefore takes off the box
// stored in b, and with draw set the second puts on the new one. A drag from (10, 10) by way of
// (30, 20) to (40, 25) removes the box ending at (30, 20) before drawing the one ending at (40,
// 25). Without draw, the stored outline is inverted once and the new corner is just recorded.
void aqtrak::draw_selection_box(SelectionBox& b, float x, float y, bool draw) {
  aq::Canvas& c = views_[0]->canvas();
  const aq::DrawMode mode = c.draw_mode();
  const aq::LineStyle style = c.line_style();
  const bool persistent = c.persistent();
  c.set_draw_mode(aq::DrawMode::Invert);
  c.set_line_style(aq::LineStyle::Dash);
  // Kept out of the lasting picture, so that the rubber band does not become part of the model
  // drawing.
  c.set_persistent(false);
  const auto outline = [&c](float x1, float y1, float x2, float y2) {
    c.line(x1, y1, x2, y1, 0);
    c.line(x2, y1, x2, y2, 0);
    c.line(x2, y2, x1, y2, 0);
    c.line(x1, y2, x1, y1, 0);
  };
  outline(b.x1, b.y1, b.x2, b.y2);
  if (draw) outline(b.x1, b.y1, x, y);
  c.set_persistent(persistent);
  c.set_draw_mode(mode);
  c.set_line_style(style);
  b.x2 = x;
  b.y2 = y;
  views_[0]->update();
}

// Draws or, called again with the same values, removes the cross that shows the pointer's place on
// both sections.
void aqtrak::section_cursor(float x, float y, float z) {
  // Testing one section is enough, since the layout shows and hides them together.
  if (!views_[1]->isVisible()) return;
  // The arms reach six pixels each way. At scale 2.5 and exaggeration 5 that is c = 15 units along
  // the plan and d = 3 units of elevation.
  const float c = 6 * MainState.ViewScale, d = c / Track.Settings.CROSS_SECTIONS.EXAGGERATION;
  for (int v : {1, 2}) {
    aq::Canvas& cv = views_[std::size_t(v)]->canvas();
    const aq::DrawMode mode = cv.draw_mode();
    const bool persistent = cv.persistent();
    cv.set_draw_mode(aq::DrawMode::Invert);
    cv.set_persistent(false);
    if (v == 1) {
      cv.line(x - c, z - d, x + c, z + d, 0);
      cv.line(x + c, z - d, x - c, z + d, 0);
    } else {
      cv.line(z - d, y - c, z + d, y + c, 0);
      cv.line(z - d, y + c, z + d, y - c, 0);
    }
    cv.set_draw_mode(mode);
    cv.set_persistent(persistent);
    views_[std::size_t(v)]->update();
  }
}

// Inverts the cross once more at its remembered place. The flag guards this: without it, a call
// with no cross on the screen would draw one.
void aqtrak::erase_section_cursor() {
  if (!MainState.SectionCursorShown) return;
  section_cursor(cursor_x_, cursor_y_, cursor_z_);
  MainState.SectionCursorShown = false;
}

void aqtrak::blank_readout() {
  erase_section_cursor();
  for (int k = 0; k < 5; ++k) status_[std::size_t(k)]->setText("---");
}

void aqtrak::refresh_readout() {
  if (Track.OpenModelPath.empty() || !views_[0]->isVisible()) return;
  // A pointer elsewhere (on the toolbar that started the run) names no
  // cell: the read-out stays as its last move there left it.
  const QPointF p = views_[0]->mapFromGlobal(QCursor::pos());
  if (!views_[0]->rect().contains(p.toPoint())) return;
  float x, y;
  views_[0]->canvas().to_world(float(p.x()), float(p.y()), x, y);
  // Passed on as a move without a button, so it fills the fields and the cursor but cannot
  // continue a drag.
  plan_mouse_move(Qt::NoButton, x, y);
}

void aqtrak::plan_mouse_move(Qt::MouseButtons buttons, float x, float y) {
  if (busy()) return;
  const auto readout = Status_Readout(Track, x, y, Track.PlanLayer, Tracked.VerticalPosition);
  for (int k = 0; k < 5; ++k) status_[std::size_t(k)]->setText(QString::fromStdString(readout[std::size_t(k)]));
  int column = 0, row = 0;
  Find_Cell_Of_Point(Track, x, y, column, row);
  // Cells are counted from 1. A point that gives a lower number is moved to the first column or
  // row, so IBOUND is not read in front of the grid.
  column = std::max(column, 1);
  row = std::max(row, 1);
  if (buttons == Qt::NoButton) {
    if (MainState.ZoomMode || MainState.DeleteMode) {
      views_[0]->setCursor(Qt::ArrowCursor);
      erase_section_cursor();
    } else if (Track.IBOUND(column, row, Track.PlanLayer) > 0) {
      views_[0]->setCursor(Qt::CrossCursor);
      if (Track.Settings.CROSS_SECTIONS.VISIBLE != 0) {
        // The old cross has to go before its position is overwritten below, or it could no longer
        // be removed.
        erase_section_cursor();
        // A copy is passed, so the call cannot change the layer shown on the plan.
        int k = Track.PlanLayer;
        const float z = Compute_Particle_Elevation(Track, column, row, k, Tracked.VerticalPosition);
        section_cursor(x, y, z);
        cursor_x_ = x;
        cursor_y_ = y;
        cursor_z_ = z;
        MainState.SectionCursorShown = true;
      }
    } else {
      views_[0]->setCursor(Qt::ForbiddenCursor);
      erase_section_cursor();
    }
    return;
  }
  // A drag counts only if plan_mouse_down began it, so a button pressed elsewhere and moved onto
  // the plan draws nothing.
  if (!(buttons & Qt::LeftButton) || !mouse_button_down_) return;
  erase_section_cursor();
  if (MainState.ZoomMode) draw_selection_box(zoom_box_, x, y, true);
  else if (selection_shown_) draw_selection_box(selection_box_, x, y, true);
}

// Ctrl with the left button picks the column and row of the sections, the left button alone starts
// a box for zooming, deleting or placing, and the right button sets one particle. A button that
// fits none of these beeps.
void aqtrak::plan_mouse_down(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y) {
  if (busy()) return;
  // Other modifiers, such as that of the keypad, are masked out so that they do not spoil the
  // comparison with Ctrl.
  const Qt::KeyboardModifiers keys = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (button == Qt::LeftButton && keys == Qt::ControlModifier) {
    int column = 0, row = 0;
    Find_Cell_Of_Point(Track, x, y, column, row);
    column = std::max(column, 1);
    row = std::max(row, 1);
    const int old_column = Track.Settings.ProjectionColumn, old_row = Track.Settings.ProjectionRow;
    if (column == old_column && row == old_row) return;
    // The outline inverts the pixels: drawn again, the old one goes.
    Draw_Projection_Lines(drawing_, old_column, old_row);
    Choose_Projection(Track, column, row);
    Draw_Projection_Lines(drawing_, column, row);
    views_[0]->update();
    // The sections show the chosen column and row, so they and their vectors are drawn anew; the
    // plan needs only its outline moved.
    Draw_Cross_Sections(drawing_, MainState);
    Draw_Row_Section_Vectors(drawing_, MainState);
    Draw_Column_Section_Vectors(drawing_, MainState);
    Reset_Particle_Positions(Tracked);
    Reset_Particle_Times(Tracked);
    Clear_Views();
    draw_particle_marks();
    return;
  }
  if (button == Qt::LeftButton) {
    mouse_button_down_ = true;
    // Keeps the pointer within the plan during the drag, so that the box cannot leave it;
    // plan_mouse_up ends this.
    confine_to_plan_view();
    if (MainState.ZoomMode) {
      zoom_box_ = {x, y, x, y};
    } else {
      selection_box_ = {x, y, x, y};
      draw_selection_box(selection_box_, x, y, false);
      selection_shown_ = true;
    }
    return;
  }
  if (button == Qt::RightButton && !MainState.DeleteMode) {
    // Counted beforehand, so the message can name the number that was refused: with 500 particles
    // placed, it is given 501.
    const int before = Tracked.ParticleCount();
    switch (Set_Single_Particle(Track, Tracked, x, y, Track.PlanLayer, MainState.ZoomMode)) {
      case SetParticle::Refused: beep(); return;
      case SetParticle::Limit:
        error_box(Particle_Limit_Message(before + 1), "Error");
        return;
      case SetParticle::Set: break;
    }
    // The cursor is inverted pixels: taken off while the marks go on, then
    // drawn again where it was.
    const bool cursor_shown = MainState.SectionCursorShown;
    if (cursor_shown) section_cursor(cursor_x_, cursor_y_, cursor_z_);
    // The particle just set is the last in the list. Only its mark is drawn, without clearing the
    // views, so pathlines already on the screen stay.
    const ParticleRecord& p = Tracked.Particles.back();
    // The layer index is checked against the list of layer colours; a layer without an entry takes
    // the colour for new particles.
    const std::int32_t colour = Track.UseLayerColors && std::size_t(p.K) < Track.LayerColors.size()
                                    ? Track.LayerColors[std::size_t(p.K)]
                                    : Track.Settings.NewParticleColor;
    for (aq::WorksheetPicture* v : views_) v->canvas().set_persistent(false);
    const int size = Particle_Mark_Pixels(2 * Tracked.PathLineWidth);
    if (MainState.PlanViewShown) views_[0]->canvas().dot(x, y, size, colour);
    if (Track.Settings.CROSS_SECTIONS.VISIBLE != 0) {
      views_[1]->canvas().dot(x, p.START_ELEV, size, colour);
      views_[2]->canvas().dot(p.START_ELEV, y, size, colour);
    }
    for (aq::WorksheetPicture* v : views_) {
      v->canvas().set_persistent(true);
      v->update();
    }
    if (cursor_shown) section_cursor(cursor_x_, cursor_y_, cursor_z_);
    status_[7]->setText(QString::number(Tracked.ParticleCount()));
    Enable_Commands();
    return;
  }
  beep();
}

void aqtrak::confine_to_plan_view() {
  const QWidget* plan = views_[0];
  // Released first on purpose. A plain assignment would make the new confinement and only then
  // destroy the old one, whose end would free the pointer again.
  confinement_.reset();
  confinement_ = std::make_unique<platform::CursorConfinement>(QRect(plan->mapToGlobal(QPoint(0, 0)), plan->size()));
}

void aqtrak::plan_mouse_up(Qt::MouseButton button, float x, float y) {
  if (busy()) return;
  if (button == Qt::LeftButton && MainState.ZoomMode && mouse_button_down_) {
    mouse_button_down_ = false;
    confinement_.reset();
    zoom_box_.x2 = x;
    zoom_box_.y2 = y;
    // The check works on a copy it may change, while zoom_box_ keeps the corners as drawn, which
    // are needed to remove the outline if the window is not accepted.
    SelectionBox b = zoom_box_;
    if (!Accept_Zoom_Window(b, MainState.ViewScale, Track.X_EDGE.back(), Track.Y_EDGE.back())) {
      draw_selection_box(zoom_box_, x, y, false);
      return;
    }
    // Two corners, then width and height: a box from (1000, 500) to (3000, 1500) becomes {1000,
    // 500, 3000, 1500, 2000, 1000}. The call below keeps this window because reset is false.
    MainState.ViewWindow = {b.x1, b.y1, b.x2, b.y2, b.x2 - b.x1, b.y2 - b.y1};
    Show_Entire_Model(false);
    return;
  }
  if (MainState.ZoomMode) return;
  confinement_.reset();
  mouse_button_down_ = false;
  if (!selection_shown_) return;
  // Takes the outline off and stores the final corner in selection_box_, so it has to come before
  // the box is used to delete or place particles.
  draw_selection_box(selection_box_, x, y, false);
  selection_shown_ = false;
  if (MainState.DeleteMode) {
    Delete_Particles_In_Window(Track, Tracked, selection_box_, Track.PlanLayer);
  } else {
    // placement_ is a member and so lasts from one box to the next; its colour is brought up to
    // date here, since the user may have chosen another.
    placement_.color = Track.Settings.NewParticleColor;
    forms::Place_Particles_In_Window(Track, Tracked, selection_box_, Track.PlanLayer, placement_, this);
  }
  // Either way the particles start again and the paths tracked so far leave the views, so the
  // marks match the changed list.
  Reset_Particle_Positions(Tracked);
  Reset_Particle_Times(Tracked);
  Clear_Views();
  draw_particle_marks();
}

}  // namespace forms
}  // namespace aqtrak

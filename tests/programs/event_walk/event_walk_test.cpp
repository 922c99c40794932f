// Random walks through the real events of aq5's and AQTRAK's main windows,
// offscreen, with stand-in engines, on copies of the example model, of a
// model imported from MODFLOW-96 files and of a refined one. After every
// step the window must still act on File > Exit and on a right-click (or,
// in aq5's editors, follow the pointer), no dialog may lie outside the
// screen, no file outside the model's folder may change; at the end the
// model must open as it did at the start and File > Exit must end the
// program; nothing may crash. Built a second time as
// event_walk_desktop_tests, the walk runs on a virtual desktop with a
// window manager, with real message boxes.
//
// The suite walks a short fixed walk. A longer walk with any seed:
//   AQ_WALK_SEED=7 AQ_WALK_STEPS=300 QT_QPA_PLATFORM=offscreen build/tests/event_walk_tests
// (each program walks that many steps on each of the three models). A
// failing walk prints its seed and the fewest of its steps that still fail.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <fstream>
#include <memory>

#include "aqtrak32/app/startup.h"
#include "aqtrak32/tracking/particles.h"
#include "aqtrak32/tracking/track_model.h"
#include "aqtrak32/views/forms/main_window.h"
#include "aqtrak32/views/main_state.h"
#include "aqtrak32/views/tools.h"
#include "aquon32/app/startup.h"
#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/status_field.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "aquon32/worksheet/grid_refinement.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/scripted_ui.h"
#include "platform/shell.h"
#include "platform_widgets/qt_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"
#include "support/demo_run/demo_run.h"
#include "walk.h"

namespace {

namespace fs = std::filesystem;
using walk::Step;

#ifdef AQ_DESKTOP_WALK
// On a virtual desktop with a window manager (scripts/desktop), built from
// this same file: a shorter walk on the example model only, with real
// message boxes that the walk answers as it answers every modal window.
constexpr bool kDesktop = true;
constexpr unsigned kSuiteSeed = 7;
constexpr int kSuiteSteps = 12;
#else
// The suite's walk: short enough for the suite on two cores.
constexpr bool kDesktop = false;
constexpr unsigned kSuiteSeed = 5;
constexpr int kSuiteSteps = 20;
#endif
// More modal windows than this in one step: a box that comes back.
constexpr int kMostWindowsInAStep = 20;

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Two layers of 4 rows and 6 columns in free format, fixed heads along the
// west edge and a well in the lower layer: a small model as MODFLOW-96
// reads it.
std::string import_mf96(const fs::path& source, const fs::path& target) {
  fs::create_directories(source);
  fs::create_directories(target);
  write(source / "model.nam", "LIST 6 out.lst\nBAS 1 bas.dat\nBCF 11 bcf.dat\nWEL 12 wel.dat\nSIP 19 sip.dat\n");
  std::string ibound;
  for (int r = 0; r < 4; ++r) ibound += "-1 1 1 1 1 1\n";
  write(source / "bas.dat", "walk\nwalk\n2 4 6 1 1\nFREE\n0 1\nINTERNAL 1 (FREE) 0\n" + ibound +
                                "CONSTANT 1\n-999\nCONSTANT 8\nCONSTANT 8\n1 1 1\n");
  write(source / "bcf.dat",
        "1 50 -1E30 0 1 1 0\n 3 3\nCONSTANT 1\nCONSTANT 100\nCONSTANT 100\n"
        "CONSTANT 5\nCONSTANT 0\nCONSTANT 0.01\nCONSTANT 10\n"
        "CONSTANT 5\nCONSTANT -10\nCONSTANT 0\n");
  write(source / "wel.dat", "1 50\n1\n2 2 5 -200\n");
  write(source / "sip.dat", "50 5\n1 0.01 1 0.001 1\n");
  aq::PackageFileTable table;
  aq::Read_Modflow_Name_File(source / "model.nam", table);
  const aq::ImportResult r = aq::Import_Modflow_Model(source / "model.nam", table, target, {});
  std::string problems;
  for (const std::string& p : r.problems) problems += p + "; ";
  return problems;
}

void copy_folder(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from))
    if (e.is_regular_file() && e.path().filename() != ".keep") fs::copy_file(e.path(), to / e.path().filename());
}

// The three models, made once: the example model, the imported one and the
// example model with its first columns and rows refined, each with the
// heads and flows of a stand-in run.
struct Models {
  aq_test::TempDir dir;
  std::vector<fs::path> files;  // the model files
  std::string problem;

  Models() {
    // The refinement opens the model in aq5, which keeps its recent files.
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    const fs::path demo = dir.path() / "demo";
    copy_folder(fs::path(AQ_SOURCE_DIR) / "examples" / "demo", demo);
    files.push_back(demo / "DEMO.aq5");

    const fs::path imported = dir.path() / "imported";
    problem += import_mf96(dir.path() / "mf96", imported);
    files.push_back(imported / "model.aq5");

    const fs::path refined = dir.path() / "refined";
    copy_folder(fs::path(AQ_SOURCE_DIR) / "examples" / "demo", refined);
    files.push_back(refined / "DEMO.aq5");
    {
      platform::ScriptedUi ui;
      platform::set_ui(&ui);
      aq::StartupOptions options;
      options.programFolder = dir.path();
      options.splashMilliseconds = 0;
      auto window = aq::Main(files.back().string(), options);
      aq::RefinementSteps.Columns.assign(std::size_t(aq::Model.Record.NCOL) + 1, 1);
      aq::RefinementSteps.Rows.assign(std::size_t(aq::Model.Record.NROW) + 1, 1);
      aq::RefinementSteps.Layers.assign(std::size_t(aq::Model.Record.NLAY) + 1, 1);
      aq::RefinementSteps.Columns[1] = aq::RefinementSteps.Columns[2] = 2;
      aq::RefinementSteps.Rows[1] = 3;
      std::int16_t flag = 0;
      if (aq::Refine_Grid(flag) != aq::RefinementOutcome::Done) problem += "the refinement failed; ";
      window.reset();
      platform::set_ui(nullptr);
    }
    for (const fs::path& f : files)
      if (std::string e = aqtest::Write_Demo_Run(f); !e.empty()) problem += f.string() + ": " + e + "; ";
  }
};

Models& models() {
  static Models* m = new Models;
  return *m;
}

// Answers for the message boxes of one step, from its choice: the boxes'
// defaults, or Yes, or No and Cancel.
void queue_answers(platform::ScriptedUi& ui, int choice) {
  for (int i = 0; i < 4; ++i) {
    if (choice % 3 == 1) ui.queue_answer(platform::Answer::Yes);
    if (choice % 3 == 2) ui.queue_answer(i % 2 ? platform::Answer::Cancel : platform::Answer::No);
  }
}

QPoint fraction_of(const QWidget* w, int choice) {
  const int fx = choice % 1000, fy = (choice / 1000) % 1000;
  return {std::clamp(w->width() * fx / 1000, 1, std::max(1, w->width() - 2)),
          std::clamp(w->height() * fy / 1000, 1, std::max(1, w->height() - 2))};
}

// What both windows share: the sandbox with the model's folder beside a
// neighbour folder and the program folder, the modal closer, a scripted Ui
// per step, and a second window that takes the activation away.
class Sandboxed : public walk::Subject {
 public:
  explicit Sandboxed(fs::path model) : source_(std::move(model)) {}

 protected:
  void make_sandbox() {
    root_ = std::make_unique<aq_test::TempDir>();
    work_ = root_->path() / "work";
    folder_ = work_ / "model";
    copy_folder(source_.parent_path(), folder_);
    // The program's current folder lies in the sandbox too: a file written
    // there (a path without its folder) is a change outside the model's.
    fs::create_directories(work_ / "current");
    previous_folder_ = fs::current_path();
    fs::current_path(work_ / "current");
    model_ = folder_ / source_.filename();
    fs::copy_file(model_, folder_ / "copy.aq5");
    fs::create_directories(work_ / "neighbour");
    write(work_ / "neighbour" / "notes.txt", "not the model's\r\n");
    fs::create_directories(work_ / "bin");
    engine_ = work_ / "bin" / "engine";
    write(engine_, "#!/bin/sh\nexit 0\n");
    fs::permissions(engine_, fs::perms::owner_all);
    fs::create_directories(root_->path() / "config");
    setenv("XDG_CONFIG_HOME", (root_->path() / "config").c_str(), 1);
    new_ui(0);
    closer_ = std::make_unique<walk::ModalCloser>();
    windows_before_ = 0;
  }
  void take_outside_snapshot() { outside_ = walk::snapshot(work_, {folder_}); }
  void leave_sandbox() {
    if (!previous_folder_.empty()) fs::current_path(previous_folder_);
    root_.reset();
  }
  // The step of a subject's kind 0 (a menu command) that chooses the command
  // named `command` as the window offers it now, its dialogs answered with
  // `answer` and a file dialog with the file of `file` (queue_file); the
  // walk's own steps leave out `left_out`. A walk's road written out step
  // by step.
  static Step menu_road(QMainWindow* w, const char* command, walk::Answer answer, int file, const char* left_out) {
    auto roads = walk::menu_roads(w);
    std::erase_if(roads, [&](const walk::MenuRoad& r) { return left_out && r.action->objectName() == left_out; });
    for (std::size_t i = 0; i < roads.size(); ++i)
      if (roads[i].action->objectName() == command) return {0, int(i), int(answer), 0, file};
    ADD_FAILURE() << command << " is not offered";
    return {1, 0, int(answer), 0, file};
  }
  // The file a file dialog of a menu command is answered with, if any: a
  // copy of the model file or a new file, both in the model's folder (a
  // save dialog answered with the model file itself would, after Yes to
  // its question, replace the model by what it saves).
  void queue_file(int choice) {
    if (choice % 4 == 1) ui_->queue_file(platform::FileChoice{folder_ / "copy.aq5", 1});
    if (choice % 4 == 3) ui_->queue_file(platform::FileChoice{folder_ / "walk.out", 1});
  }
  static std::string file_answer(int choice) {
    return choice % 4 == 1 ? ", file dialog answered with a copy of the model file"
           : choice % 4 == 3 ? ", file dialog answered with a new file"
                             : "";
  }
  void new_ui(int answers) {
    auto next = std::make_unique<platform::ScriptedUi>();
    if (kDesktop) next->show_boxes_with(&boxes_);
    else queue_answers(*next, answers);
    platform::set_ui(next.get());
    ui_ = std::move(next);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui_->logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }
  // The beeps, messages and dialogs before and after an event: did it act
  // at all?
  struct Reaction {
    int beeps = 0, messages = 0, dialogs = 0;
    bool operator==(const Reaction&) const = default;
  };
  Reaction reaction() const {
    return {ui_->beeps(), int(ui_->logged(platform::UiRecord::Kind::Message).size()), closer_->dialogs_seen()};
  }

  // Takes the activation away to another window and gives it back.
  void deactivate_and_activate(QWidget* window) {
    if (!other_) {
      other_ = std::make_unique<QWidget>();
      other_->setWindowTitle("another program");
      other_->resize(200, 100);
    }
    other_->show();
    other_->activateWindow();
    const bool away = QTest::qWaitForWindowActive(other_.get(), 500);
    other_->hide();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 500) || !away) ADD_FAILURE() << "the activation did not move";
    walk::settle();
  }

  // A menu command chosen with the mouse; `left_out` names a command the
  // walk must not choose.
  std::string menu_step(QMainWindow* w, const Step& s, const std::string& answered, const char* left_out = nullptr) {
    auto roads = walk::menu_roads(w);
    if (left_out) std::erase_if(roads, [&](const walk::MenuRoad& r) { return r.action->objectName() == left_out; });
    if (roads.empty()) return "no menu command offered";
    const walk::MenuRoad& r = roads[std::size_t(s.a) % roads.size()];
    queue_file(s.d);
    walk::choose(w, r);
    return "menu " + path_of(r) + file_answer(s.d) + answered;
  }
  // A menu opened and closed again, by Esc or by a click on its title.
  static std::string menu_open_close_step(QMainWindow* w, const Step& s) {
    const auto menus = walk::top_menus(w);
    QMenu* m = menus[std::size_t(s.a) % menus.size()];
    walk::open_menu(w, m);
    if (s.d % 2) walk::click(w->menuBar(), w->menuBar()->actionGeometry(m->menuAction()).center(), Qt::LeftButton);
    else walk::close_menus();
    return "menu " + m->title().remove('&').toStdString() + " opened and closed with " +
           (s.d % 2 ? "a click on its title" : "Esc");
  }
  static std::string path_of(const walk::MenuRoad& r) {
    std::string out;
    for (QMenu* m : r.menus) out += m->title().remove('&').toStdString() + " > ";
    return out + r.action->text().remove('&').toStdString();
  }
  static std::string point(QPoint p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; }

  // What the opening said, where it differs from what it said at the start.
  std::string other_opening_messages() const {
    if (messages() == first_messages_) return "";
    std::string said;
    for (const std::string& m : messages()) said += "[" + m + "] ";
    return "the model opens with other messages than at the start: " + said;
  }
  // The checks every window shares: no window left open, every dialog on
  // the screen, nothing changed outside the model's folder.
  std::string common_check(QWidget* window) {
    std::string out;
    walk::close_menus();
    for (int i = 0; i < 100 && QApplication::activeModalWidget(); ++i) QTest::qWait(5);
    if (QWidget* d = QApplication::activeModalWidget()) {
      out += "a modal window stayed open: " + d->objectName().toStdString() + "; ";
      d->close();
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != window && w != other_.get() && w->isVisible() && !qobject_cast<QMenu*>(w) &&
          !screen.contains(w->frameGeometry()))
        out += "the window \"" + w->windowTitle().toStdString() + "\" lies outside the screen; ";
    for (const std::string& p : closer_->take_problems()) out += p + "; ";
    const int windows = closer_->dialogs_seen() - windows_before_;
    windows_before_ = closer_->dialogs_seen();
    if (windows > kMostWindowsInAStep)
      out += std::to_string(windows) + " modal windows opened in one step: one keeps coming back; ";
    const std::string changed = walk::changes(outside_, walk::snapshot(work_, {folder_}));
    if (!changed.empty()) out += "outside the model's folder: " + changed;
    return out;
  }

  fs::path source_, work_, folder_, model_, engine_, previous_folder_;
  platform::QtUi boxes_;  // the real message boxes on a desktop
  int windows_before_ = 0;
  std::unique_ptr<aq_test::TempDir> root_;
  std::unique_ptr<platform::ScriptedUi> ui_;
  std::unique_ptr<walk::ModalCloser> closer_;
  std::unique_ptr<QWidget> other_;
  walk::Snapshot outside_;
  std::vector<std::string> first_messages_;
};

// Eats the close that File > Exit asks for, and counts it: the window then
// stays for the next step.
class CloseCatcher : public QObject {
 public:
  int closes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    ++closes;
    event->ignore();
    return true;
  }
};

std::string model_name(const fs::path& file) { return file.parent_path().filename().string(); }

// --- AQTRAK ------------------------------------------------------------------

class AqtrakWalk : public Sandboxed {
 public:
  using Sandboxed::Sandboxed;
  std::string name() const override { return "AQTRAK on the " + model_name(source_) + " model"; }

  enum Kind { Menu, MenuOpenClose, Toolbar, LayerBox, VerticalBox, Click, Drag, Key, Move, Activate, Kinds };

  Step menu(const char* command, walk::Answer answer, int file = 0) const {
    return menu_road(window_.get(), command, answer, file, nullptr);
  }

  void start() override {
    make_sandbox();
    aqtrak::MainState = aqtrak::MainWindowState{};
    aqtrak::Tracked = aqtrak::ParticleSet{};
    aqtrak::Track = aqtrak::TrackModel{};
    aqtrak::AqtrakWindowSettings = aq::WindowSettings{};
    window_ = open_window();
    first_messages_ = messages();
    window_->installEventFilter(&catcher_);
    take_outside_snapshot();
  }
  void stop() override {
    window_.reset();
    other_.reset();
    closer_.reset();
    platform::set_ui(nullptr);
    ui_.reset();
    leave_sandbox();
  }

  Step draw(std::mt19937& rng) const override {
    static const int weights[Kinds] = {4, 2, 3, 3, 1, 3, 1, 2, 1, 1};
    std::discrete_distribution<int> kind(std::begin(weights), std::end(weights));
    std::uniform_int_distribution<int> any(0, 999'999'999);
    return {kind(rng), any(rng), any(rng), any(rng), any(rng)};
  }

  std::string describe(const Step& s) const override {
    switch (s.kind) {
      case Menu: return "menu command choice " + std::to_string(s.a);
      case MenuOpenClose: return "a menu opened and closed";
      case Toolbar: return "toolbar button " + std::string(kTools[s.a % std::size(kTools)]);
      case LayerBox: return "layer box";
      case VerticalBox: return "vertical position box";
      case Click: return "click on the plan view";
      case Drag: return "drag on the plan view";
      case Key: return "key";
      case Move: return "pointer moved";
      default: return "activation taken away and given back";
    }
  }

  std::string perform(const Step& s) override {
    new_ui(s.c);
    closer_->set_answer(walk::Answer(s.b % 4));
    const std::string answered = std::string(", dialogs answered with ") + walk::answer_name(s.b);
    aqtrak::forms::aqtrak& w = *window_;
    switch (s.kind) {
      case Menu: return menu_step(&w, s, answered);
      case MenuOpenClose: return menu_open_close_step(&w, s);
      case Toolbar: {
        const char* key = kTools[std::size_t(s.a) % std::size(kTools)];
        if (QString(key) == "open" && s.d % 2) ui_->queue_file(platform::FileChoice{model_, 1});
        QWidget* b = w.findChild<QToolBar*>("Toolbar1")->widgetForAction(w.tool(key));
        walk::click(b, b->rect().center(), Qt::LeftButton);
        return std::string("toolbar ") + key + answered;
      }
      case LayerBox: return layer_box(s);
      case VerticalBox: return vertical_box(s);
      case Click: {
        static const std::pair<Qt::MouseButton, Qt::KeyboardModifiers> buttons[] = {
            {Qt::LeftButton, {}}, {Qt::RightButton, {}}, {Qt::MiddleButton, {}}, {Qt::LeftButton, Qt::ControlModifier}};
        static const char* names[] = {"left", "right", "middle", "Ctrl+left"};
        QWidget* view = target_view(s.d);
        const auto& [button, keys] = buttons[s.a % 4];
        const QPoint p = fraction_of(view, s.c);
        walk::click(view, p, button, keys);
        return std::string(names[s.a % 4]) + " click on the " + view_name(s.d) + " at " + point(p) + answered;
      }
      case Drag: {
        QWidget* view = w.plan_view();
        const QPoint a = fraction_of(view, s.c), b = fraction_of(view, s.d);
        walk::drag(view, a, b);
        return "drag on the plan view from " + point(a) + " to " + point(b) + answered;
      }
      case Key: {
        const auto& [k, keys, name] = kKeys[std::size_t(s.a) % std::size(kKeys)];
        walk::key(&w, k, keys);
        return std::string("key ") + name + answered;
      }
      case Move: {
        QWidget* view = target_view(s.d);
        const QPoint p = fraction_of(view, s.c);
        walk::move(view, p);
        return "pointer moved over the " + view_name(s.d) + " to " + point(p);
      }
      default:
        deactivate_and_activate(&w);
        return "activation taken away and given back";
    }
  }

  std::string check() override {
    aqtrak::forms::aqtrak& w = *window_;
    std::string out = common_check(&w);
    new_ui(0);
    closer_->set_answer(walk::Answer::Esc);
    // File > Exit first: a menu gives the focus back where it was.
    const walk::MenuRoad exit = walk::road_to(&w, "file_exit");
    const int closes = catcher_.closes;
    if (!exit.action) out += "File > Exit is not offered; ";
    else if (walk::choose(&w, exit); catcher_.closes == closes) out += "File > Exit does nothing; ";
    if (!w.plan_view()->isVisible()) return out;
    // A right-click in the middle of the plan view sets a particle in an
    // active cell with the "set particle" tool shown chosen, in any cell of
    // the grid with the "zoom" tool, and beeps everywhere else; a locked
    // window does neither.
    aq::WorksheetPicture* plan = w.plan_view();
    const QPoint centre = plan->rect().center();
    float cx = 0, cy = 0;
    plan->canvas().to_world(centre.x(), centre.y(), cx, cy);
    const bool inside = cx >= 0 && cy >= 0 && cx <= aqtrak::Track.X_EDGE.back() && cy <= aqtrak::Track.Y_EDGE.back();
    const bool active = aqtrak::Status_Readout(aqtrak::Track, cx, cy, aqtrak::Track.PlanLayer,
                                               aqtrak::Tracked.VerticalPosition)[3] != "---";
    const bool sets = inside && (w.tool("zoom")->isChecked() || (w.tool("set particle")->isChecked() && active));
    const int particles = aqtrak::Tracked.ParticleCount(), beeps = ui_->beeps();
    walk::click(plan, centre, Qt::RightButton);
    if (sets ? aqtrak::Tracked.ParticleCount() == particles : ui_->beeps() == beeps)
      out += sets ? "a right-click on the plan view sets no particle; " : "a right-click on the plan view does not beep; ";
    // The read-out follows the pointer.
    for (const QPoint p : {centre / 2, centre + centre / 2}) {
      walk::move(plan, p);
      float x = 0, y = 0;
      plan->canvas().to_world(p.x(), p.y(), x, y);
      const auto expected = aqtrak::Status_Readout(aqtrak::Track, x, y, aqtrak::Track.PlanLayer,
                                                   aqtrak::Tracked.VerticalPosition);
      if (w.status_field(1)->text().toStdString() != expected[1]) {
        out += "the read-out stays at \"" + w.status_field(1)->text().toStdString() + "\" over " + expected[1] + "; ";
        break;
      }
    }
    return out;
  }

  std::string final_check() override {
    // The walk ends as a user ends the program: File > Exit closes it.
    new_ui(0);
    closer_->set_answer(walk::Answer::Esc);
    window_->removeEventFilter(&catcher_);
    walk::choose(window_.get(), walk::road_to(window_.get(), "file_exit"));
    walk::settle();
    if (window_->isVisible()) return "File > Exit does not end the program";
    window_.reset();
    new_ui(0);
    window_ = open_window();
    if (window_->windowTitle().toStdString() != "AQTRAK - [" + model_.filename().string() + "]")
      return "the model no longer opens: " + window_->windowTitle().toStdString();
    return other_opening_messages();
  }

 private:
  static constexpr const char* kTools[] = {"open",        "set particle", "delete particle", "zoom",
                                           "zoom out",    "backward",     "step backward",   "stop",
                                           "step forward", "forward",     "colors"};
  struct KeyChoice {
    int key;
    Qt::KeyboardModifiers keys;
    const char* name;
  };
  static constexpr KeyChoice kKeys[] = {
      {Qt::Key_PageUp, {}, "Page Up"},     {Qt::Key_PageDown, {}, "Page Down"}, {Qt::Key_Return, {}, "Enter"},
      {Qt::Key_Escape, {}, "Esc"},         {Qt::Key_F5, {}, "F5"},               {Qt::Key_F6, {}, "F6"},
      {Qt::Key_F7, {}, "F7"},              {Qt::Key_F8, {}, "F8"},               {Qt::Key_F8, Qt::ShiftModifier, "Shift+F8"},
      {Qt::Key_E, Qt::ControlModifier, "Ctrl+E"}, {Qt::Key_P, Qt::ControlModifier, "Ctrl+P"},
      {Qt::Key_M, Qt::ControlModifier, "Ctrl+M"}, {Qt::Key_F1, {}, "F1"},
  };

  std::unique_ptr<aqtrak::forms::aqtrak> open_window() {
    aqtrak::PathlineStartup options;
    options.programFolder = work_ / "bin";
    options.splashMilliseconds = 0;
    auto w = aqtrak::Run_Pathline_Program(model_.string(), options);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get(), 1000)) ADD_FAILURE() << "the window was not activated";
    walk::settle();
    return w;
  }
  QWidget* target_view(int choice) const {
    const int k = choice % 8;  // mostly the plan view
    return k == 6 ? (QWidget*)window_->row_section() : k == 7 ? (QWidget*)window_->column_section()
                                                              : (QWidget*)window_->plan_view();
  }
  static std::string view_name(int choice) {
    const int k = choice % 8;
    return k == 6 ? "row section" : k == 7 ? "column section" : "plan view";
  }

  // A layer typed or stepped in the box as a user does: a click in it, a
  // number typed and Enter, or Page Up, Page Down or Esc; a number the box
  // refuses is put right with the first layer.
  std::string layer_box(const Step& s) {
    aqtrak::forms::aqtrak& w = *window_;
    const int nlay = aqtrak::Track.NLAY(), layer = aqtrak::Track.PlanLayer;
    const std::string values[] = {"1", "2", std::to_string(nlay), "0", std::to_string(nlay + 1), "1.5", "x"};
    const std::string value = values[s.a % 7];
    static const int keys[] = {Qt::Key_Return, Qt::Key_Return, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Escape};
    static const char* key_names[] = {"Enter", "Enter", "Page Up", "Page Down", "Esc"};
    const int k = s.d % 5;
    QLineEdit* box = w.layer_box();
    walk::click(box, {3, 3}, Qt::LeftButton);
    const bool typed = keys[k] != Qt::Key_PageUp && keys[k] != Qt::Key_PageDown;
    if (typed) {
      walk::key(&w, Qt::Key_A, Qt::ControlModifier);
      walk::type(&w, QString::fromStdString(value));
    }
    walk::key(&w, keys[k]);
    const double v = std::atof(value.c_str());
    const bool refused = (keys[k] == Qt::Key_Return && (v < 0.5 || v > nlay + 0.5 || value == "x")) ||
                         (keys[k] == Qt::Key_PageUp && layer == 1) ||
                         (keys[k] == Qt::Key_PageDown && layer == nlay);
    std::string said = "layer box: a click in it, " + (typed ? "\"" + value + "\" typed, " : std::string()) + key_names[k];
    if (refused) {
      walk::key(&w, Qt::Key_A, Qt::ControlModifier);
      walk::type(&w, "1");
      walk::key(&w, Qt::Key_Return);
      said += ", refused, then \"1\" and Enter";
    }
    return said;
  }

  // A vertical position typed in its box, left by Enter, Esc or a click on
  // the plan view; one the box refuses is put right with 0.5 and Enter.
  std::string vertical_box(const Step& s) {
    aqtrak::forms::aqtrak& w = *window_;
    static const char* values[] = {"0", "0.25", "1", "1.01", "-0.1", "x", "0.5"};
    const std::string value = values[s.a % 7];
    const int leave = s.d % 3;
    walk::click(w.vertical_box(), {3, 3}, Qt::LeftButton);
    walk::key(&w, Qt::Key_A, Qt::ControlModifier);
    walk::type(&w, QString::fromStdString(value));
    std::string said = "vertical position box: a click in it, \"" + value + "\" typed, ";
    if (leave == 0) {
      walk::key(&w, Qt::Key_Return);
      said += "Enter";
    } else if (leave == 1) {
      walk::key(&w, Qt::Key_Escape);
      said += "Esc";
    } else {
      walk::click(w.plan_view(), fraction_of(w.plan_view(), s.c), Qt::LeftButton);
      said += "a click on the plan view";
    }
    const double v = std::atof(value.c_str());
    if (leave != 1 && (v < 0 || v > 1)) {
      walk::key(&w, Qt::Key_A, Qt::ControlModifier);
      walk::type(&w, "0.5");
      walk::key(&w, Qt::Key_Return);
      said += ", refused, then \"0.5\" and Enter";
    }
    return said;
  }

  std::unique_ptr<aqtrak::forms::aqtrak> window_;
  CloseCatcher catcher_;
};

// --- aq5 ------------------------------------------------------------------------

class Aq5Walk : public Sandboxed {
 public:
  using Sandboxed::Sandboxed;
  std::string name() const override { return "aq5 on the " + model_name(source_) + " model"; }

  enum Kind { Menu, MenuOpenClose, Toolbar, LayerBox, Click, Drag, Key, Move, Activate, Kinds };

  Step menu(const char* command, walk::Answer answer, int file = 0) const {
    return menu_road(window_.get(), command, answer, file, "file_exit");
  }

  void start() override {
    make_sandbox();
    aq::CurrentModel = {};
    window_ = open_window();
    first_messages_ = messages();
    take_outside_snapshot();
  }
  void stop() override {
    window_.reset();
    other_.reset();
    closer_.reset();
    platform::set_checked_batch_runner({});
    platform::set_ui(nullptr);
    ui_.reset();
    aq::CurrentModel = {};
    leave_sandbox();
  }

  Step draw(std::mt19937& rng) const override {
    static const int weights[Kinds] = {6, 2, 3, 2, 3, 1, 2, 1, 1};
    std::discrete_distribution<int> kind(std::begin(weights), std::end(weights));
    std::uniform_int_distribution<int> any(0, 999'999'999);
    return {kind(rng), any(rng), any(rng), any(rng), any(rng)};
  }

  std::string describe(const Step& s) const override {
    static const char* names[] = {"menu command", "a menu opened and closed", "toolbar button", "layer box",
                                  "click on the worksheet", "drag on the worksheet", "key", "pointer moved",
                                  "activation taken away and given back"};
    return names[s.kind % Kinds];
  }

  std::string perform(const Step& s) override {
    new_ui(s.c);
    closer_->set_answer(walk::Answer(s.b % 4));
    const std::string answered = std::string(", dialogs answered with ") + walk::answer_name(s.b);
    aq::aquon& w = *window_;
    switch (s.kind) {
      // Exit would end the event loops of every later dialog; the check
      // after each step tries it.
      case Menu: return menu_step(&w, s, answered, "file_exit");
      case MenuOpenClose: return menu_open_close_step(&w, s);
      case Toolbar: {
        std::vector<int> shown;
        for (int i = 1; i <= 18; ++i)
          if (QAction* a = w.button(i); a && a->isVisible() && a->isEnabled() && !a->isSeparator()) shown.push_back(i);
        if (shown.empty()) return "no toolbar button shown";
        const int i = shown[std::size_t(s.a) % shown.size()];
        QWidget* b = w.findChild<QToolBar*>()->widgetForAction(w.button(i));
        if (!b || !b->isVisible()) return "toolbar button " + std::to_string(i) + " not shown";
        walk::click(b, b->rect().center(), Qt::LeftButton);
        return "toolbar button " + std::to_string(i) + " (" + w.button(i)->toolTip().toStdString() + ")" + answered;
      }
      case LayerBox: {
        QLineEdit* box = w.layer_box();
        if (!box->isVisible()) return "layer box not shown";
        const int nlay = aq::Model.Record.NLAY;
        const std::string values[] = {"1", "2", std::to_string(nlay), "0", std::to_string(nlay + 1), "1.5", "x"};
        const std::string value = values[s.a % 7];
        walk::click(box, {3, 3}, Qt::LeftButton);
        walk::key(&w, Qt::Key_A, Qt::ControlModifier);
        walk::type(&w, QString::fromStdString(value));
        walk::key(&w, Qt::Key_Return);
        std::string said = "layer box: a click in it, \"" + value + "\" typed, Enter" + answered;
        // aq5 takes the nearest layer, halves to the even one: "1.5" is
        // layer 2, which a one-layer model refuses.
        const double layer = std::nearbyint(std::atof(value.c_str()));
        if (layer < 1 || layer > nlay || value == "x") {
          walk::key(&w, Qt::Key_A, Qt::ControlModifier);
          walk::type(&w, "1");
          walk::key(&w, Qt::Key_Return);
          said += ", refused, then \"1\" and Enter";
        }
        return said;
      }
      case Click: {
        QWidget* sheet = w.worksheet();
        if (!sheet->isVisible()) return "worksheet not shown";
        static const std::pair<Qt::MouseButton, Qt::KeyboardModifiers> buttons[] = {
            {Qt::LeftButton, {}}, {Qt::RightButton, {}}, {Qt::MiddleButton, {}},
            {Qt::LeftButton, Qt::ControlModifier}, {Qt::LeftButton, Qt::ShiftModifier}};
        static const char* names[] = {"left", "right", "middle", "Ctrl+left", "Shift+left"};
        const auto& [button, keys] = buttons[s.a % 5];
        const QPoint p = fraction_of(sheet, s.d);
        walk::click(sheet, p, button, keys);
        return std::string(names[s.a % 5]) + " click on the worksheet at " + point(p) + answered;
      }
      case Drag: {
        QWidget* sheet = w.worksheet();
        if (!sheet->isVisible()) return "worksheet not shown";
        const QPoint a = fraction_of(sheet, s.a), b = fraction_of(sheet, s.d);
        walk::drag(sheet, a, b);
        return "drag on the worksheet from " + point(a) + " to " + point(b) + answered;
      }
      case Key: {
        static const std::tuple<int, Qt::KeyboardModifiers, const char*> keys[] = {
            {Qt::Key_Left, {}, "Left"},       {Qt::Key_Right, {}, "Right"},     {Qt::Key_Up, {}, "Up"},
            {Qt::Key_Down, {}, "Down"},       {Qt::Key_PageUp, {}, "Page Up"},  {Qt::Key_PageDown, {}, "Page Down"},
            {Qt::Key_Return, {}, "Enter"},    {Qt::Key_Escape, {}, "Esc"},      {Qt::Key_Delete, {}, "Delete"},
            {Qt::Key_5, {}, "5"},             {Qt::Key_B, Qt::ControlModifier, "Ctrl+B"},
            {Qt::Key_R, Qt::ControlModifier, "Ctrl+R"}, {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
            {Qt::Key_M, Qt::ControlModifier, "Ctrl+M"}, {Qt::Key_E, Qt::ControlModifier, "Ctrl+E"},
            {Qt::Key_F1, {}, "F1"}};
        const auto& [k, mods, name] = keys[std::size_t(s.a) % std::size(keys)];
        walk::key(&w, k, mods);
        return std::string("key ") + name + answered;
      }
      case Move: {
        QWidget* sheet = w.worksheet();
        if (!sheet->isVisible()) return "worksheet not shown";
        const QPoint p = fraction_of(sheet, s.d);
        walk::move(sheet, p);
        return "pointer moved over the worksheet to " + point(p);
      }
      default:
        deactivate_and_activate(&w);
        return "activation taken away and given back";
    }
  }

  std::string check() override {
    aq::aquon& w = *window_;
    std::string out = common_check(&w);
    new_ui(0);
    closer_->set_answer(walk::Answer::Esc);
    if (aq::Editor.EditorMode < 0) {
      // In the model menus File > Exit ends the program: its event loop.
      const walk::MenuRoad exit = walk::road_to(&w, "file_exit");
      if (!exit.action) return out + "File > Exit is not offered; ";
      if (!exit_ends_loop(exit)) out += "File > Exit does nothing; ";
      return out;
    }
    QWidget* sheet = w.worksheet();
    if (!sheet->isVisible()) return out + "the editor shows no worksheet; ";
    // In an editor the pointer's position follows it, and a right-click
    // with the set-value tool opens the current cell's dialog or says why
    // not.
    const QPoint a = sheet->rect().center() / 2, b = sheet->rect().center() + sheet->rect().center() / 2;
    walk::move(sheet, a);
    const QString at_a = w.status_edit(0)->text();
    walk::move(sheet, b);
    if (w.status_edit(0)->text() == at_a) out += "the pointer's position stays at \"" + at_a.toStdString() + "\"; ";
    if (aq::Editor.EditorMode == 1 && w.button_pressed(4) && !aq::Sheet.DigitizerOn) {
      const Reaction before = reaction();
      walk::click(sheet, sheet->rect().center(), Qt::RightButton);
      if (reaction() == before) out += "a right-click on the worksheet does nothing; ";
    }
    return out;
  }

  std::string final_check() override {
    // The walk ends as a user ends the program: an editor is left (its
    // questions answered with their default buttons), then File > Exit
    // ends it.
    new_ui(0);
    closer_->set_answer(walk::Answer::Enter);
    if (aq::Editor.EditorMode >= 0) walk::choose(window_.get(), walk::road_to(window_.get(), "File_Leave_Editor"));
    walk::settle();
    if (aq::Editor.EditorMode >= 0) return "File > Leave Editor does not leave the editor";
    const walk::MenuRoad exit = walk::road_to(window_.get(), "file_exit");
    if (!exit.action || !exit_ends_loop(exit)) return "File > Exit does not end the program";
    window_.reset();
    new_ui(0);
    aq::CurrentModel = {};
    window_ = open_window();
    if (!aq::CurrentModel.open()) return "the model no longer opens";
    return other_opening_messages();
  }

 private:
  std::unique_ptr<aq::aquon> open_window() {
    aq::StartupOptions options;
    options.programFolder = work_ / "bin";
    options.splashMilliseconds = 0;
    auto w = aq::Main(model_.string(), options);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get(), 1000)) ADD_FAILURE() << "the window was not activated";
    // The engines and the programs started are the stand-in, and a batch
    // file handed to the runner is only noted.
    platform::set_checked_batch_runner(
        [](const fs::path&, const fs::path&, const platform::RunCheck&, std::string*) { return true; });
    aq::Programs.ModflowVersion = "MODFLOW96";
    for (std::string* p : {&aq::Programs.ModflowProgram, &aq::Programs.PestProgram, &aq::Programs.AqtrakProgram,
                           &aq::Programs.Mt3dProgram, &aq::Programs.Mt3dmsProgram, &aq::Programs.Moc3dProgram,
                           &aq::Programs.InverseCodeProgram})
      *p = engine_.string();
    walk::settle();
    return w;
  }

  // Chooses File > Exit inside an event loop of our own: the program ends
  // by ending the running loops. The application's own loop is run once
  // afterwards, which clears what the exit leaves behind for later loops.
  bool exit_ends_loop(const walk::MenuRoad& exit) {
    QEventLoop loop;
    QTimer give_up;
    give_up.setSingleShot(true);
    QObject::connect(&give_up, &QTimer::timeout, &loop, [&loop] { loop.exit(99); });
    QTimer::singleShot(0, &loop, [&] {
      walk::choose(window_.get(), exit);
      give_up.start(300);
    });
    const int code = loop.exec();
    give_up.stop();
    if (code != 0) return false;
    QTimer::singleShot(0, [] { QApplication::exit(0); });
    QApplication::exec();
    return true;
  }


  std::unique_ptr<aq::aquon> window_;
};

class EventWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    if (kDesktop) {
      ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through scripts/desktop";
    }
    ASSERT_EQ(models().problem, "");
  }
};

// The models walked: all three offscreen, the example model on a desktop.
std::vector<fs::path> walked() {
  const std::vector<fs::path>& all = models().files;
  return kDesktop ? std::vector<fs::path>(all.begin(), all.begin() + 1) : all;
}

TEST_F(EventWalk, AqtrakStaysUsableThroughARandomWalkOfItsEvents) {
  for (const fs::path& model : walked()) {
    AqtrakWalk subject(model);
    walk::walk(subject, walk::seed_or(kSuiteSeed), walk::steps_or(kSuiteSteps));
  }
}

// The road of seed 204, shortened: File > Open Model and File > Import
// Model, both answered with a copy of the model file, which is no name
// file. The import fails, and nothing is written into the program's
// current folder (the layer colours of no model went to ".lyp" there).
TEST_F(EventWalk, AqtrakFailedImportWritesNothingIntoTheCurrentFolder) {
  AqtrakWalk w(models().files[0]);
  w.start();
  for (const char* command : {"file_open_model", "file_import_model"}) {
    const std::string did = w.perform(w.menu(command, walk::Answer::Cancel, 1));
    EXPECT_EQ(w.check(), "") << did;
  }
  w.stop();
}

// The road of seed 216, shortened: a new model (one layer), its mesh, the
// activation taken away and given back, and "1.5" in the layer box. aq5 rounds halves to the even layer, 2, which the
// model does not have: the box beeps and keeps the focus (the read-out then
// rests), and the walk puts it right with "1" as for every refused number.
TEST_F(EventWalk, Aq5LayerBoxRefusesAHalfThatRoundsBeyondTheLastLayer) {
  Aq5Walk w(models().files[1]);
  w.start();
  auto step = [&](const Step& s) {
    const std::string did = w.perform(s);
    EXPECT_EQ(w.check(), "") << did;
    return did;
  };
  step(w.menu("file_new_model", walk::Answer::Ok, 3));
  step(w.menu("grid_mesh_size", walk::Answer::Ok));
  ASSERT_EQ(aq::Model.Record.NLAY, 1);
  ASSERT_EQ(aq::Editor.EditorMode, 0);
  // The box's focus events come only to the active window.
  step({Aq5Walk::Activate, 0, 0, 0, 0});
  const std::string did = step({Aq5Walk::LayerBox, 5, int(walk::Answer::Esc), 0, 0});
  EXPECT_NE(did.find("\"1.5\" typed, Enter"), std::string::npos) << did;
  EXPECT_NE(did.find("refused, then \"1\" and Enter"), std::string::npos) << did;
  EXPECT_EQ(aq::Editor.CurrentLayer, 1);
  w.stop();
}

TEST_F(EventWalk, Aq5StaysUsableThroughARandomWalkOfItsEvents) {
  for (const fs::path& model : walked()) {
    Aq5Walk subject(model);
    walk::walk(subject, walk::seed_or(kSuiteSeed), walk::steps_or(kSuiteSteps));
  }
}

}  // namespace

#pragma once
// A seeded walk through random sequences of a program's real events, with
// checks after every step of what must always hold, and the shortening of a
// failing walk to the fewest steps that still fail (delta debugging of the
// step list). A program under the walk is a Subject: it starts afresh on a
// copy of its model, draws, names and performs steps, and says what no
// longer holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace walk {

namespace fs = std::filesystem;

// One step: its kind and the choices drawn for it once, so that the same
// list of steps replays the same events (each kind reads what it needs;
// choices that pick among what the window shows are taken modulo its count).
struct Step {
  int kind = 0;
  int a = 0, b = 0, c = 0, d = 0;
};

// How the modal windows that a step opens are closed.
enum class Answer { Ok, Cancel, Esc, Enter };
inline const char* answer_name(int a) {
  static const char* names[] = {"OK", "Cancel", "Esc", "Enter in the focused box"};
  return names[a % 4];
}

class Subject {
 public:
  virtual ~Subject() = default;
  virtual std::string name() const = 0;
  // A fresh copy of the model and a fresh window on it.
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual Step draw(std::mt19937& rng) const = 0;
  virtual std::string describe(const Step& step) const = 0;
  // Performs the step; what it did, in the user's words.
  virtual std::string perform(const Step& step) = 0;
  // What no longer holds after a step; empty when everything does.
  virtual std::string check() = 0;
  // At the end of a walk: what no longer holds of the model (it opens
  // whole, as it did at the start).
  virtual std::string final_check() = 0;
};

// The seed and the length of the walk: AQ_WALK_SEED and AQ_WALK_STEPS when
// set, otherwise the suite's. AQ_WALK_VERBOSE prints every step.
inline unsigned seed_or(unsigned fallback) {
  const char* s = std::getenv("AQ_WALK_SEED");
  return s && *s ? unsigned(std::strtoul(s, nullptr, 10)) : fallback;
}
inline int steps_or(int fallback) {
  const char* s = std::getenv("AQ_WALK_STEPS");
  return s && *s ? std::atoi(s) : fallback;
}

// --- Events as the window system sends them ---------------------------------

inline void settle(int rounds = 3) {
  for (int i = 0; i < rounds; ++i) QApplication::processEvents();
}

inline QWindow* handle_of(const QWidget* w) { return w->window()->windowHandle(); }

inline void click(const QWidget* w, QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers keys = {}) {
  QTest::mouseClick(handle_of(w), button, keys, w->mapTo(w->window(), p));
  settle();
}
inline void move(const QWidget* w, QPoint p) {
  QCursor::setPos(w->mapToGlobal(p));
  QTest::mouseMove(handle_of(w), w->mapTo(w->window(), p));
  settle();
}
inline void drag(const QWidget* w, QPoint from, QPoint to) {
  QWindow* h = handle_of(w);
  const QPoint a = w->mapTo(w->window(), from), b = w->mapTo(w->window(), to);
  QTest::mousePress(h, Qt::LeftButton, {}, a);
  QTest::mouseMove(h, (a + b) / 2);
  QTest::mouseMove(h, b);
  QTest::mouseRelease(h, Qt::LeftButton, {}, b);
  settle();
}
// A key to the window's focus widget.
inline void key(QWidget* window, int k, Qt::KeyboardModifiers keys = {}) {
  QTest::keyClick(window->windowHandle(), Qt::Key(k), keys);
  settle();
}
inline void type(QWidget* window, const QString& text) {
  for (const QChar ch : text) QTest::keyClick(window->windowHandle(), ch.toLatin1());
  settle();
}

// The top menus of the window's menu bar that are shown.
inline std::vector<QMenu*> top_menus(QMainWindow* w) {
  std::vector<QMenu*> out;
  for (QAction* a : w->menuBar()->actions())
    if (a->menu() && a->isVisible() && a->isEnabled()) out.push_back(a->menu());
  return out;
}

// Every command reachable through shown and enabled entries, with the menus
// that lead to it.
struct MenuRoad {
  std::vector<QMenu*> menus;
  QAction* action = nullptr;
};
inline void collect(std::vector<QMenu*> path, QMenu* m, std::vector<MenuRoad>& out) {
  path.push_back(m);
  for (QAction* a : m->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
    if (a->menu()) collect(path, a->menu(), out);
    else out.push_back({path, a});
  }
}
inline std::vector<MenuRoad> menu_roads(QMainWindow* w) {
  std::vector<MenuRoad> out;
  for (QMenu* m : top_menus(w)) collect({}, m, out);
  return out;
}
inline MenuRoad road_to(QMainWindow* w, const QString& name) {
  for (const MenuRoad& r : menu_roads(w))
    if (r.action->objectName() == name) return r;
  return {};
}

// Opens a top menu by a click on its title.
inline bool open_menu(QMainWindow* w, QMenu* m) {
  QMenuBar* bar = w->menuBar();
  click(bar, bar->actionGeometry(m->menuAction()).center(), Qt::LeftButton);
  return m->isVisible();
}
// Chooses a command through its menus with the mouse, as a user does.
inline bool choose(QMainWindow* w, const MenuRoad& road) {
  if (!road.action || road.menus.empty() || !open_menu(w, road.menus.front())) return false;
  for (std::size_t i = 1; i < road.menus.size(); ++i) {
    QMenu* parent = road.menus[i - 1];
    const QPoint p = parent->actionGeometry(road.menus[i]->menuAction()).center();
    QTest::mouseMove(parent->windowHandle(), p);
    QTest::mouseClick(parent->windowHandle(), Qt::LeftButton, {}, p);
    settle();
    if (!road.menus[i]->isVisible()) return false;
  }
  QMenu* last = road.menus.back();
  const QPoint p = last->actionGeometry(road.action).center();
  QTest::mouseMove(last->windowHandle(), p);
  QTest::mouseClick(last->windowHandle(), Qt::LeftButton, {}, p);
  settle();
  return true;
}
// Closes every open menu with Esc.
inline void close_menus() {
  for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i) {
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup->windowHandle() ? popup->windowHandle() : nullptr, Qt::Key_Escape);
    settle();
    if (QApplication::activePopupWidget() == popup) popup->close();
  }
  settle();
}

// --- Modal windows -----------------------------------------------------------

// Closes the modal windows that open while it lives, as the answer of the
// step says (OK, Cancel, Esc or Enter in the focused box); a window that
// stays open is answered with Cancel, then Esc, then closed. It notes every
// dialog that lies outside the screen and every one that Esc and Cancel
// could not close.
class ModalCloser {
 public:
  ModalCloser() {
    timer_.setInterval(8);
    QObject::connect(&timer_, &QTimer::timeout, [this] { act(); });
    timer_.start();
  }
  void set_answer(Answer a) { answer_ = a; }
  // The problems seen since the last call.
  std::vector<std::string> take_problems() {
    std::vector<std::string> out;
    out.swap(problems_);
    return out;
  }
  int dialogs_seen() const { return seen_; }

 private:
  static QAbstractButton* button(QWidget* d, std::initializer_list<const char*> names) {
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || !b->isEnabled()) continue;
      QString t = b->text();
      t.remove('&');
      for (const char* n : names)
        if (b->objectName().compare(n, Qt::CaseInsensitive) == 0 || t.compare(n, Qt::CaseInsensitive) == 0)
          return b;
    }
    return nullptr;
  }
  void press_key(QWidget* d, int k) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != d) target = d;
    QTest::keyClick(target, Qt::Key(k));
  }
  void act() {
    QWidget* d = QApplication::activeModalWidget();
    if (!d) return;
    if (!tries_.count(d)) {
      // A window opened again, or a new one at the address of a closed
      // one, is a new window.
      QObject::connect(d, &QObject::destroyed, &timer_, [this, d] {
        tries_.erase(d);
        unframed_.erase(d);
      });
      if (auto* dialog = qobject_cast<QDialog*>(d))
        QObject::connect(dialog, &QDialog::finished, &timer_, [this, d] { tries_.erase(d); });
    }
    int& tries = tries_[d];
    // A window manager frames and places a window after it is shown, and
    // the program may place it once more then: the frame is looked at once
    // it is there and on the screen, or a second on.
    if (int& waited = unframed_[d]; tries == 0 && waited < 125) {
      const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
      if (d->frameGeometry() == d->geometry() || !screen.contains(d->frameGeometry())) {
        ++waited;
        return;
      }
    }
    if (tries == 0) {
      unframed_.erase(d);
      ++seen_;
      const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
      if (!screen.contains(d->frameGeometry())) {
        const QRect g = d->frameGeometry();
        problems_.push_back("the window \"" + d->windowTitle().toStdString() + "\" (" +
                            d->objectName().toStdString() + ") lies outside the screen: " +
                            std::to_string(g.width()) + " x " + std::to_string(g.height()) + " at (" +
                            std::to_string(g.x()) + ", " + std::to_string(g.y()) + ") on " +
                            std::to_string(screen.width()) + " x " + std::to_string(screen.height()));
      }
    }
    const QPointer<QWidget> guard(d);
    const int t = tries++;
    Answer a = answer_;
    if (t >= 3) a = Answer::Cancel;
    if (t >= 6) a = Answer::Esc;
    if (t >= 12) {
      problems_.push_back("the window \"" + d->windowTitle().toStdString() + "\" (" + d->objectName().toStdString() +
                          ") could not be closed with Cancel or Esc");
      d->close();
      if (guard && guard->isVisible()) guard->hide();
      return;
    }
    // The answer runs as an event of its own: a window that it opens in
    // turn is then answered by the next tick.
    QTimer::singleShot(0, d, [this, d, a] {
      switch (a) {
        case Answer::Ok:
          if (QAbstractButton* b = button(d, {"OK", "OKButton", "OK_Button", "cmdOK"})) b->click();
          else press_key(d, Qt::Key_Return);
          break;
        case Answer::Cancel:
          if (QAbstractButton* b = button(d, {"Cancel", "CancelButton", "Cancel_Button", "cmdCancel"})) b->click();
          else press_key(d, Qt::Key_Escape);
          break;
        case Answer::Esc:
          press_key(d, Qt::Key_Escape);
          break;
        case Answer::Enter:
          press_key(d, Qt::Key_Return);
          break;
      }
    });
  }

  QTimer timer_;
  Answer answer_ = Answer::Esc;
  std::map<QWidget*, int> tries_;
  std::map<QWidget*, int> unframed_;  // ticks a new window waited to be framed and placed
  std::vector<std::string> problems_;
  int seen_ = 0;
};

// --- Files ------------------------------------------------------------------

// Size and contents of every file under a folder, except under the folders
// left out.
using Snapshot = std::map<std::string, std::string>;
inline Snapshot snapshot(const fs::path& root, const std::vector<fs::path>& left_out) {
  Snapshot s;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    bool skip = false;
    for (const fs::path& l : left_out) skip = skip || it->path() == l;
    if (skip) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    s[it->path().string()] = text.str();
  }
  return s;
}
inline std::string changes(const Snapshot& before, const Snapshot& after) {
  std::string out;
  for (const auto& [path, text] : after) {
    const auto it = before.find(path);
    if (it == before.end()) out += "made " + path + "; ";
    else if (it->second != text) out += "changed " + path + "; ";
  }
  for (const auto& [path, text] : before)
    if (!after.count(path)) out += "removed " + path + "; ";
  return out;
}

// --- The walk ------------------------------------------------------------------

struct Failure {
  std::size_t step = 0;  // index of the step after which it failed
  std::string what;
  std::vector<std::string> done;  // what each step up to it did
};

// What a crash prints: the seed and the steps up to the one that crashed.
inline std::string& crash_note() {
  static std::string note;
  return note;
}
inline void on_crash(int sig) {
  const std::string& n = crash_note();
  [[maybe_unused]] ssize_t w = ::write(2, n.data(), n.size());
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
inline void watch_crashes() {
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS}) std::signal(sig, on_crash);
}

// Aborts a walk whose step has not ended in a minute: the crash note
// then names the seed and the steps, where a hang would only time out.
class Watchdog {
 public:
  Watchdog() : thread_([this] { watch(); }) {}
  ~Watchdog() {
    stop_ = true;
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  void step() { ++steps_; }

 private:
  void watch() {
    long last = -1;
    auto since = std::chrono::steady_clock::now();
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (const long now = steps_; now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > std::chrono::minutes(1)) {
        const std::string note = "hung: " + crash_note();
        [[maybe_unused]] ssize_t w = ::write(2, note.data(), note.size());
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
      }
    }
  }
  std::atomic<long> steps_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

inline std::string listing(const std::vector<std::string>& done) {
  std::string out;
  for (std::size_t i = 0; i < done.size(); ++i) out += "  " + std::to_string(i + 1) + ". " + done[i] + "\n";
  return out;
}

// Runs the steps from a fresh start, checking after each.
inline std::optional<Failure> run(Subject& s, const std::vector<Step>& steps, const std::string& header) {
  Watchdog watchdog;
  s.start();
  std::optional<Failure> failed;
  std::vector<std::string> done;
  for (std::size_t i = 0; i < steps.size() && !failed; ++i) {
    watchdog.step();
    crash_note() = header + "crashed at step " + std::to_string(i + 1) + " (" + s.describe(steps[i]) +
                   ") after:\n" + listing(done);
    done.push_back(s.perform(steps[i]));
    if (std::getenv("AQ_WALK_VERBOSE")) fprintf(stderr, "%s: %zu. %s\n", s.name().c_str(), i + 1, done.back().c_str());
    if (std::string what = s.check(); !what.empty()) failed = Failure{i, what, done};
  }
  if (!failed)
    if (std::string what = s.final_check(); !what.empty())
      failed = Failure{steps.empty() ? 0 : steps.size() - 1, what, done};
  crash_note().clear();
  s.stop();
  return failed;
}

// The fewest steps that still fail (ddmin), within a budget of runs.
inline std::vector<Step> shorten(Subject& s, std::vector<Step> steps, const std::string& header, int budget = 150) {
  std::size_t n = 2;
  while (steps.size() >= 2 && budget > 0) {
    const std::size_t chunk = (steps.size() + n - 1) / n;
    bool reduced = false;
    for (std::size_t start = 0; start < steps.size() && budget > 0; start += chunk) {
      std::vector<Step> rest(steps.begin(), steps.begin() + std::ptrdiff_t(start));
      rest.insert(rest.end(), steps.begin() + std::ptrdiff_t(std::min(start + chunk, steps.size())), steps.end());
      --budget;
      if (const auto f = run(s, rest, header)) {
        rest.resize(f->step + 1);
        steps = rest;
        n = std::max<std::size_t>(n - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      if (n >= steps.size()) break;
      n = std::min(steps.size(), n * 2);
    }
  }
  return steps;
}

// Walks `count` steps drawn from the seed; on a failure reports the seed,
// what failed and the shortened steps that still fail.
inline void walk(Subject& s, unsigned seed, int count) {
  watch_crashes();
  std::mt19937 rng(seed);
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) steps.push_back(s.draw(rng));
  const std::string header = s.name() + " walk, seed " + std::to_string(seed) + ", " + std::to_string(count) +
                             " steps (AQ_WALK_SEED=" + std::to_string(seed) +
                             " AQ_WALK_STEPS=" + std::to_string(count) + "): ";
  const auto failed = run(s, steps, header);
  if (!failed) return;
  std::vector<Step> upto(steps.begin(), steps.begin() + std::ptrdiff_t(failed->step + 1));
  const std::vector<Step> shortest = shorten(s, upto, header);
  const auto again = run(s, shortest, header);
  ADD_FAILURE() << header << "after step " << failed->step + 1 << ": " << failed->what << "\n"
                << "the fewest steps that still fail (" << shortest.size() << "):\n"
                << (again ? listing(again->done) + "which fail with: " + again->what
                          : std::string("none: the failure did not come again"));
}

}  // namespace walk

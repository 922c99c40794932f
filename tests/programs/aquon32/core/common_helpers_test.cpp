/*
 * Drives the program's shared helpers with scripted input: the progress meter and its Esc polling,
 * the file dialogs, file lookups and copies, a logarithm, the value range of a layer and the
 * status labels. The progress and dialog fixtures install a ScriptedUi for the length of one test.
 * File choices and answers are queued before the helper is called, and the ui's log or beep count
 * then tells what was asked, refused or sounded. The other tests need no ui and work on temporary
 * folders or on tables filled by hand.
 */
#include "aquon32/core/common_helpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "aquon32/core/cell_value_display.h"
#include "aquon32/core/model_identity.h"
#include "platform/events.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- progress

// Stands in for the main window; nothing that reaches it is kept.
class Window : public QObject {
 public:
  using QObject::QObject;
  int delivered = 0;

 protected:
  // Returning true without calling the base class ends the handling here, so the count is the only
  // trace an event leaves.
  bool event(QEvent*) override {
    ++delivered;
    return true;
  }
};

// Queues two events per key, so a poller that takes one event at a time needs two calls to get
// past it. The events are made with new because postEvent takes ownership of them.
void post_key(QObject* to, int key) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because posting and processing events need an application object.
    qt_app<QGuiApplication>();
    platform::InputPoll::instance().set_main_window(&window);
    platform::set_ui(&ui);
    aq::Set_Progress_Meter([this](int p) { shown.push_back(p); });
  }
  void TearDown() override {
    // The callback captured this and writes into shown, so it has to go before the fixture is
    // destroyed.
    aq::Set_Progress_Meter({});
    platform::InputPoll::instance().release_held();
    // Delivers what a test left queued while the window is still registered and alive.
    QCoreApplication::processEvents();
    platform::InputPoll::instance().set_main_window(nullptr);
    platform::set_ui(nullptr);
  }
  Window window;
  platform::ScriptedUi ui;
  std::vector<int> shown;
};

TEST_F(ProgressTest, TheBarMovesOnlyInStepsOfFiveAndNeverBeyondAHundred) {
  struct Case {
    std::int16_t last, percent;
    bool moves;
    std::int16_t lastAfter, percentAfter;
  };
  // The step is measured before the cap at 100: from 97, a percent of 250 is far more than five
  // ahead, so the bar moves and ends at 100, while from 98 a true 100 is only two ahead and does
  // not move. A move goes to the exact percent, 47 and not 45. Without a move last stays as it
  // was, so small steps add up until they reach five.
  for (const Case& c : {Case{0, 4, false, 0, 4}, Case{0, 5, true, 5, 5}, Case{0, 250, true, 100, 100},
                        Case{97, 250, true, 100, 100}, Case{98, 100, false, 98, 100},
                        Case{40, 47, true, 47, 47}, Case{40, 44, false, 40, 44}}) {
    shown.clear();
    std::int16_t last = c.last, percent = c.percent;
    EXPECT_FALSE(aq::Update_Progress_Meter(last, percent));
    EXPECT_EQ(shown, c.moves ? std::vector<int>{c.percentAfter} : std::vector<int>{})
        << c.last << " " << c.percent;
    EXPECT_EQ(last, c.lastAfter);
    EXPECT_EQ(percent, c.percentAfter);
  }
}

TEST_F(ProgressTest, EachMoveTakesOneEventStoppingAtEscAndBeepingAtOtherKeys) {
  post_key(&window, Qt::Key_X);
  post_key(&window, Qt::Key_Escape);
  std::int16_t last = 0, percent = 4;
  // No move, no poll: the events stay queued.
  EXPECT_FALSE(aq::Update_Progress_Meter(last, percent));
  EXPECT_EQ(platform::InputPoll::instance().held(), 0u);

  std::vector<bool> stops;
  std::vector<int> beeps;
  // last is passed by reference and follows each move, so 5, 10, 15 and 20 are each exactly one
  // step ahead and cause four polls for the four queued events.
  for (percent = 5; percent <= 20; percent += 5) {
    stops.push_back(aq::Update_Progress_Meter(last, percent));
    beeps.push_back(ui.beeps());
  }
  // x pressed (beep), x released, Esc pressed (stop), Esc released.
  EXPECT_EQ(stops, (std::vector<bool>{false, false, true, false}));
  // The count is cumulative: the press of X adds the one beep, and neither the releases nor Esc
  // add another.
  EXPECT_EQ(beeps, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(window.delivered, 0);  // what a poll takes is dropped
}

TEST_F(ProgressTest, EscapePressedTakesOneEventWithoutBeeping) {
  QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  post_key(&window, Qt::Key_A);
  post_key(&window, Qt::Key_Escape);
  std::vector<bool> seen;
  // One call per event, in the order posted: mouse press, A down, A up, Esc down, Esc up. Only the
  // fourth gives true, and the sixth call finds the queue empty and gives false.
  for (int k = 0; k < 6; ++k) seen.push_back(aq::Escape_Pressed());
  EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, false, false}));
  // Unlike the progress meter, this poll passes over the press of A in silence.
  EXPECT_EQ(ui.beeps(), 0);
}

// ---------------------------------------------------------------- dialogs

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_ui(&ui); }
  // The ui is a member of the fixture, so the global pointer to it is cleared before it is
  // destroyed.
  void TearDown() override { platform::set_ui(nullptr); }
  platform::ScriptedUi ui;
  aq_test::TempDir dir;
};

TEST_F(DialogTest, OpenDialogKeepsTheCaseOfThePathAndRefusesAMissingFile) {
  fs::create_directories(dir / "Models");
  std::ofstream(dir / "Models" / "Pump.AQ5") << "x";
  // The first choice names a file that was never created. It is refused and logged, and the same
  // call goes on to the second choice, so one call uses up both entries.
  ui.queue_file(platform::FileChoice{dir / "Models" / "Missing.aq5", 1});
  ui.queue_file(platform::FileChoice{dir / "Models" / "Pump.AQ5", 2});
  const auto out = aq::Show_Open_Dialog("aq5", "Open Model", "AQ models (*.aq5)|*.aq5|All files (*.*)|*.*");
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.path, dir / "Models" / "Pump.AQ5");
  EXPECT_EQ(out.fileTitle, "Pump.AQ5");
  EXPECT_EQ(out.filterIndex, 2);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Refused).size(), 1u);

  // Nothing is queued any more, which counts as the user cancelling: ok is false and the path
  // stays empty.
  const auto cancelled = aq::Show_Open_Dialog("aq5", "Open Model", "AQ models (*.aq5)|*.aq5");
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.path.empty());
}

TEST_F(DialogTest, SaveDialogAsksBeforeReplacingAFile) {
  std::ofstream(dir / "plot.dxf") << "x";
  ui.queue_file(platform::FileChoice{dir / "plot.dxf", 1});
  // The file exists, so the dialog asks before it accepts the path, and this is the answer it
  // gets.
  ui.queue_answer(platform::Answer::Yes);
  const auto out = aq::Show_Save_Dialog("dxf", "Save Plot As", "DXF (*.dxf)|*.dxf");
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.fileTitle, "plot.dxf");
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);  // the overwrite question
}

TEST_F(DialogTest, TheBasePathLosesOnlyTheExtensionOfTheFileName) {
  fs::create_directories(dir / "data" / "model.old");
  struct Case {
    fs::path chosen, base;
  };
  // The dot in the folder name model.old must not be taken for an extension, so grid stays whole
  // there. Of Field.Points.txt only the last part goes, which leaves Field.Points. None of these
  // files is created: this dialog accepts a new name as long as its folder exists.
  for (const Case& c : {Case{dir / "data" / "model.old" / "grid", dir / "data" / "model.old" / "grid"},
                        Case{dir / "data" / "Field.Points.txt", dir / "data" / "Field.Points"},
                        Case{dir / "data" / "model.old" / "Map.BLN", dir / "data" / "model.old" / "Map"}}) {
    ui.queue_file(platform::FileChoice{c.chosen, 1});
    const auto out = aq::Show_Open_Dialog_Base("", "Points", "All files (*.*)|*.*");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.path, c.chosen);
    EXPECT_EQ(out.basePath, c.base);
  }
  // The folder must exist.
  ui.queue_file(platform::FileChoice{dir / "nowhere" / "grid", 1});
  EXPECT_FALSE(aq::Show_Open_Dialog_Base("", "Points", "All files (*.*)|*.*").ok);
}

// ------------------------------------------------------------------ files

TEST(FileExists, OnlyAReadableFileCounts) {
  aq_test::TempDir dir;
  std::ofstream(dir / "a.txt") << "x";
  EXPECT_TRUE(aq::File_Exists(dir / "a.txt"));
  EXPECT_FALSE(aq::File_Exists(""));
  // A folder exists on the disk too, but it does not count as a file.
  EXPECT_FALSE(aq::File_Exists(dir.path()));
  EXPECT_FALSE(aq::File_Exists(dir / "b.txt"));
}

TEST(ShortPath, IsThePathOfAnExistingFileAndCanCreateIt) {
  aq_test::TempDir dir;
  EXPECT_EQ(aq::Get_Short_Path(dir / "none.nam", false), "");
  EXPECT_FALSE(fs::exists(dir / "none.nam"));
  // The result is the full path with its space and case kept, not a shortened 8.3 form. With true
  // the missing file is created on the way, but a missing folder is not: that throws.
  EXPECT_EQ(aq::Get_Short_Path(dir / "My Model.nam", true), (dir / "My Model.nam").string());
  EXPECT_TRUE(fs::exists(dir / "My Model.nam"));
  EXPECT_THROW(aq::Get_Short_Path(dir / "missing" / "x.nam", true), fs::filesystem_error);
}

TEST(CopyEerFiles, CopiesTheMissingEerFilesOfTheProgramFolderByTheirNames) {
  aq_test::TempDir dir;
  // A folder whose name would be a pattern selects nothing but itself.
  const fs::path program_folder = dir / "eng[1]*";
  // The name eng1x is what the pattern eng[1]* would match, so other.eer turns up in the model
  // folder if the folder name is ever expanded as a pattern.
  const fs::path other = dir / "eng1x";
  const fs::path model = dir / "model";
  for (const auto& f : {program_folder, other, model}) fs::create_directories(f);
  std::ofstream(program_folder / "mf.exe") << "exe";
  std::ofstream(program_folder / "errors.eer") << "new";
  std::ofstream(program_folder / "MORE.EER") << "more";
  // Differs from the model's KEPT.EER only in case. It must count as already present, or the model
  // folder would end up with both files.
  std::ofstream(program_folder / "kept.Eer") << "new";
  // Near misses: a name that ends in eer without the dot, one whose last extension is another, and
  // a folder named like a match.
  std::ofstream(program_folder / "noteer") << "no";
  std::ofstream(program_folder / "x.eer.bak") << "no";
  fs::create_directories(program_folder / "dir.eer");
  std::ofstream(other / "other.eer") << "other";
  std::ofstream(model / "KEPT.EER") << "old";

  EXPECT_TRUE(aq::Copy_EER_Files(program_folder / "mf.exe", model));

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(model)) names.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order. After sorting, capitals come before small letters.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"KEPT.EER", "MORE.EER", "errors.eer"}));
  std::ifstream kept(model / "KEPT.EER");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "old");  // never replaced

  EXPECT_FALSE(aq::Copy_EER_Files(dir / "gone" / "mf.exe", model));
  EXPECT_TRUE(aq::Copy_EER_Files("mf.exe", model));  // no folder: nothing to copy
}

// ---------------------------------------------------------------- numbers

TEST(Log10, IsTheSingleOfTheDoubleResultAndRefusesNonPositiveValues) {
  // In double, ln 1000 / ln 10 comes out just below 3; rounding the quotient to single gives
  // exactly 3.
  EXPECT_EQ(aq::Log10(1000), 3.0f);
  EXPECT_EQ(aq::Log10(0.01), -2.0f);
  EXPECT_EQ(aq::Log10(2), static_cast<float>(std::log(2.0) / std::log(10.0)));
  EXPECT_THROW(aq::Log10(0), std::domain_error);
  EXPECT_THROW(aq::Log10(-5), std::domain_error);
}

TEST(LayerValueRange, SkipsMarkerValuesAndInactiveCells) {
  aq::LayerValueSets v;
  v.dimension(2, 2, 3);
  aq::OptionsSettings options;
  options.HNOFLO = -999;
  options.HDRY = 1E+20f;
  options.CINACT = -1;
  // Only 5 and 2 are real values. -999, 1E+20 and -1 equal the three marker options, and 1E+30 is
  // left out although it equals none of them.
  const float layer[2][3] = {{5, -999, 1E+30f}, {1E+20f, -1, 2}};
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) {
      v(2, r, c) = layer[r - 1][c - 1];
      v(1, r, c) = -999;
    }
  aq::ValueRange range = aq::Get_Layer_Value_Range(v, 2, false, nullptr, options);
  EXPECT_EQ(range.max, 5);
  EXPECT_EQ(range.min, 2);

  aq::BoundaryLayers ibound;
  ibound.NCOL = 3;
  ibound.NROW = 2;
  // The IBOUND table has a border of one cell on every side: (3 + 2) columns by (2 + 2) rows.
  ibound.LayerIbound.assign(5 * 4, 1);
  ibound.LayerIbound[ibound.index(1, 1)] = 0;  // the cell holding 5
  range = aq::Get_Layer_Value_Range(v, 2, true, &ibound, options);
  EXPECT_EQ(range.max, 2);
  EXPECT_EQ(range.min, 2);
  // Without a specified IBOUND the box changes nothing.
  EXPECT_EQ(aq::Get_Layer_Value_Range(v, 2, true, nullptr, options).max, 5);

  // A layer of nothing but markers leaves the range at its start.
  range = aq::Get_Layer_Value_Range(v, 1, false, nullptr, options);
  // The start values lie the wrong way round, so a maximum below the minimum tells a caller that
  // no value was found.
  EXPECT_EQ(range.max, -1E+31f);
  EXPECT_EQ(range.min, 1E+31f);
}

// ---------------------------------------------------------- status values

TEST(CellValueDisplay, LabelsFollowTheEditorModeAndTheCellDialogKind) {
  aq::LayerValueSets v;
  // The first index is the value set, then row and column, all counted from 1. Only the cell at
  // row 2, column 1 is filled, the one the state points to.
  v.dimension(4, 2, 2);
  const float values[4] = {3, 12, 1234.567f, 12.5f};
  for (int s = 1; s <= 4; ++s) v(s, 2, 1) = values[s - 1];
  aq::CellValueState s;
  s.EditorMode = 1;
  s.EditSetCount = 4;
  s.layer = &v;
  s.CurrentRow = 2;
  s.CurrentColumn = 1;
  s.EditTitle = "Stream";
  s.CellDialogKind = 8;

  using L = aq::StatusLabel;
  const auto R = aq::LabelAlign::Right;
  const L none{"---", aq::LabelAlign::Center};

  s.CursorShown = false;
  aq::CellValueDisplay d = aq::Cell_Value_Display(s);
  EXPECT_EQ(d.editTitle, "Stream");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.values[i], none);
  // Only four sets are edited, so the fifth label is empty, which is not the same as showing
  // dashes.
  EXPECT_FALSE(d.values[4]);

  s.CursorShown = true;
  d = aq::Cell_Value_Display(s);
  EXPECT_EQ(d.values[0], (L{"   3", R}));
  EXPECT_EQ(d.values[1], (L{"  12", R}));
  EXPECT_EQ(d.values[2], (L{"1.235E+3", R}));  // " 1234.567" has 9 characters
  EXPECT_EQ(d.values[3], (L{"     12.5", R}));   // " 12.5" in " @@@@@@@@"

  s.CellDialogKind = 1;
  d = aq::Cell_Value_Display(s);
  // With this dialog kind the same numbers lose the padding and the width limit: one leading
  // blank, and 1234.567 is written out in full.
  EXPECT_EQ(d.values[0], (L{" 3", R}));
  EXPECT_EQ(d.values[2], (L{" 1234.567", R}));

  // Zonal input shows the selected zone's values and its area.
  aq::ZoneRecord zone;
  zone.NodeCount = 4;
  const float xs[] = {0, 0, 10, 10, 0}, ys[] = {0, 5, 5, 0, 0};
  // Nodes 1 to 4 are the corners of a 10 by 5 rectangle, which gives the area of 50. Entry 0
  // repeats node 4 and entry 5 repeats node 1, so the outline is closed at both ends.
  for (int k = 0; k <= 4; ++k) {
    zone.X[std::size_t(k)] = xs[k];
    zone.Y[std::size_t(k)] = ys[k];
  }
  zone.X[5] = zone.X[1];
  zone.Y[5] = zone.Y[1];
  zone.Params[1] = -2.5f;
  s.EditorMode = 2;
  s.EditSetCount = 1;
  d = aq::Cell_Value_Display(s);
  // Zonal mode without a selected zone shows dashes even though the cursor is shown.
  EXPECT_EQ(d.values[0], none);
  s.selectedZone = &zone;
  d = aq::Cell_Value_Display(s);
  EXPECT_EQ(d.editTitle, "Area= 50");
  // A minus sign takes the place of the leading blank. Params counts from 1, so its entry 1 fills
  // the first label.
  EXPECT_EQ(d.values[0], (L{"-2.5", R}));

  // The grid designer: widths, and the steps only while the mesh is specified.
  s = {};
  s.EditorMode = 0;
  s.CursorShown = true;
  s.delr = 25;
  s.delc = 12.5f;
  s.columnSteps = 3;
  d = aq::Cell_Value_Display(s);
  EXPECT_EQ(d.values[0], (L{" 25", R}));
  EXPECT_EQ(d.values[1], (L{" 12.5", R}));
  EXPECT_FALSE(d.values[2]);
  s.meshSpecified = true;
  d = aq::Cell_Value_Display(s);
  EXPECT_EQ(d.values[2], (L{" 3", R}));
  // The row steps were not set here, so this is their default of 1.
  EXPECT_EQ(d.values[3], (L{" 1", R}));
  s.CursorShown = false;
  d = aq::Cell_Value_Display(s);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.values[i], none);

  // The model menus leave the value labels alone.
  s.EditorMode = -1;
  d = aq::Cell_Value_Display(s);
  for (const auto& label : d.values) EXPECT_FALSE(label);
}

}  // namespace

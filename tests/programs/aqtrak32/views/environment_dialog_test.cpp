// The pathline program's Environment Options dialog: OK's checks of the
// section and vector boxes, what OK stores and writes into the model file,
// what Cancel keeps, and the two colour buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/views/environment.h"
#include "aqtrak32/views/forms/environment_dialog.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "platform/profile.h"
#include "platform/scripted_ui.h"
#include "programs/aqtrak32/tracking/track_fixture.h"
#include "programs/aqtrak32/views/views_app.h"

namespace aqtrak::test {
namespace {

// Boxes that every check accepts on a grid of 5 columns and 7 rows.
EnvironmentBoxes good_boxes() {
  EnvironmentBoxes b;
  // Row 7 and column 5 are the last ones of the grid, so the accepted base case also holds the
  // upper limits to be inclusive.
  b.projection_row = "7";
  b.projection_column = "5";
  b.min_elevation = "-10";
  b.max_elevation = "25.5";
  b.exaggeration = "1";
  b.vector_size = "25";
  return b;
}

// Each case starts from boxes that pass every check and spoils one of them, so the field and
// message that come back can only be due to that box.
TEST(EnvironmentChecks, EachBoxIsRefusedWithItsMessageInTheOrderOfTheChecks) {
  using F = EnvironmentField;
  // One changed box and the result expected for it. F::None with an empty message stands for
  // acceptance.
  struct Case {
    const char* what;
    // A pointer to member lets the table name the box to overwrite, so one loop serves all the
    // boxes.
    std::string EnvironmentBoxes::*box;
    const char* text;
    bool sections_visible;
    F field;
    const char* message;
  };
  // The upper limits in these two texts are the 7 rows and 5 columns handed to Check_Environment
  // below, and must change with them.
  const char* rows = "Valid range is 1 to 7";
  const char* columns = "Valid range is 1 to 5";
  const char* factor = "Valid range is 0.00001 to 1000";
  const char* size = "Valid range is 1 to 32767";
  const char* order = "The maximum elevation must be greater than the minimum elevation";
  // Some limits worth tracing: "7.4" rounds to row 7 and passes. A maximum of "-10" equals the
  // base minimum of -10, and the refusal points at the minimum box although the maximum was
  // changed. "1E+400" is too large for a double, while "1E+39" fits a double but exceeds a float's
  // largest value of about 3.4E+38. Hiding the sections lifts the elevation order check but not
  // the exaggeration check.
  const Case cases[] = {
      {"row 0", &EnvironmentBoxes::projection_row, "0", true, F::ProjectionRow, rows},
      {"row above NROW", &EnvironmentBoxes::projection_row, "8", true, F::ProjectionRow, rows},
      {"row no number", &EnvironmentBoxes::projection_row, "abc", true, F::ProjectionRow, rows},
      {"row rounds to NROW", &EnvironmentBoxes::projection_row, "7.4", true, F::None, ""},
      {"column 0", &EnvironmentBoxes::projection_column, "0", true, F::ProjectionColumn, columns},
      {"column 6", &EnvironmentBoxes::projection_column, "6", true, F::ProjectionColumn, columns},
      {"equal elevations", &EnvironmentBoxes::max_elevation, "-10", true, F::MinElevation, order},
      {"equal elevations, sections hidden", &EnvironmentBoxes::max_elevation, "-10", false, F::None, ""},
      {"minimum beyond a double", &EnvironmentBoxes::min_elevation, "1E+400", true, F::MinElevation,
       "Please enter a real number"},
      {"maximum beyond a single", &EnvironmentBoxes::max_elevation, "1E+39", true, F::MaxElevation,
       "Please enter a real number"},
      {"exaggeration lowest", &EnvironmentBoxes::exaggeration, "0.00001", true, F::None, ""},
      {"exaggeration highest", &EnvironmentBoxes::exaggeration, "1000", true, F::None, ""},
      {"exaggeration too small", &EnvironmentBoxes::exaggeration, "0.000009", true, F::Exaggeration, factor},
      {"exaggeration too large", &EnvironmentBoxes::exaggeration, "1000.1", true, F::Exaggeration, factor},
      {"exaggeration, sections hidden", &EnvironmentBoxes::exaggeration, "0", false, F::Exaggeration, factor},
      {"vector size 0", &EnvironmentBoxes::vector_size, "0", true, F::VectorSize, size},
      {"vector size 40000", &EnvironmentBoxes::vector_size, "40000", true, F::VectorSize, size},
      {"vector size 32767", &EnvironmentBoxes::vector_size, "32767", true, F::None, ""},
  };
  for (const Case& c : cases) {
    EnvironmentBoxes b = good_boxes();
    b.*c.box = c.text;
    // The arguments after the visibility flag are the row count, then the column count, the
    // reverse of the NCOL, NROW order used elsewhere in these tests.
    const EnvironmentCheck check = Check_Environment(b, c.sections_visible, 7, 5);
    EXPECT_EQ(check.field, c.field) << c.what;
    EXPECT_EQ(check.message, c.message) << c.what;
  }
  // The projection row is checked before a refused exaggeration.
  EnvironmentBoxes b = good_boxes();
  // Both boxes are bad here, and a single field comes back, so the result shows which check runs
  // first.
  b.projection_row = "0";
  b.exaggeration = "0";
  EXPECT_EQ(Check_Environment(b, true, 7, 5).field, F::ProjectionRow);
}

// Gives each test a fresh window state, a 5 x 7 grid of one layer, a nearly empty model file and a
// scripted user interface. The dialog works on the shared Track and MainState, so the tests read
// its effects there and in the file.
class EnvironmentDialogTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    views_app();
    // From here on message boxes, colour choices and file choices go to ui_, which logs them and
    // answers from the queues a test has filled. It has to be in place before a dialog is used.
    platform::set_ui(&ui_);
    MainState = MainWindowState{};
    // The dialog takes its elevation boxes from this range. The refusal test relies on the -10: it
    // types the same value as the maximum to make the two equal.
    MainState.VerticalMin = -10;
    MainState.VerticalMax = 30;
    Track.Record.NCOL = 5;
    Track.Record.NROW = 7;
    Track.Record.NLAY = 1;
    Track.ModelSettingsPath = model_path();
    Track.OpenModelPath = model_path();
    // The file starts without any of the keys the dialog writes, so a key that reads back as
    // "<missing>" proves that nothing was stored.
    write_text(model_path(), "[DIMENSION]\r\nNX=5\r\n");
  }
  // ui_ is a member and dies with the fixture, so the pointer registered in SetUp must be
  // withdrawn first.
  void TearDown() override { platform::set_ui(nullptr); }

  // Reads the key back from the model file itself, not from Track, so it shows what was really
  // written.
  std::string stored(const std::string& section, const std::string& k) {
    return platform::Profile_Get_String(section, k, "<missing>", 300, model_path());
  }
  // Returns the texts of the message boxes in the order shown, leaving out the logged colour and
  // file requests.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui_.logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }
  // The name must be the object name of a push button inside the dialog, because the pointer found
  // is used directly.
  static void click(QWidget& dialog, const char* name) { dialog.findChild<QPushButton*>(name)->click(); }

  platform::ScriptedUi ui_;
};

TEST_F(EnvironmentDialogTest, OkStoresEveryTabAndWritesTheModelFileKeys) {
  // Opening the dialog leaves EnvironmentCancelled at -1. It turns 0 once OK has accepted the
  // boxes, so closing the dialog in some other way counts as a cancel.
  forms::Environment_options dialog(Track, MainState);
  EXPECT_EQ(dialog.SSTab1()->currentIndex(), 0);
  EXPECT_EQ(dialog.SSTab1()->tabText(2), " Velocity vectors");
  EXPECT_EQ(dialog.TDBGrid1()->rowCount(), 12);
  EXPECT_EQ(dialog.TDBGrid1()->item(11, 2)->text(), "Time-variant specified-head");
  EXPECT_EQ(MainState.EnvironmentCancelled, -1);
  // Grid hidden, discharge wells green; the reservoir row's colour keeps
  // the key the reader asks for and the writer spells differently.
  dialog.TDBGrid1()->click_cell(0, 0);
  // The answer must be queued before the click, since the click on a colour cell asks for the
  // colour at once. In this grid column 0 switches visibility, column 1 holds the colour and
  // column 2 the name.
  ui_.queue_colour(0x00FF00);
  dialog.TDBGrid1()->click_cell(5, 1);
  dialog.check("CrossVisible")->setChecked(false);
  dialog.box("factor_edit")->setText("2.5");
  dialog.box("Projection_Row")->setText("3");
  dialog.box("Projection_Column")->setText("4.5");  // halves to even: 4
  dialog.box("MinElevation")->setText("5");
  dialog.box("MaxElevation")->setText("5");  // not checked while the sections are hidden
  dialog.check("velocity_vector_check")->setChecked(true);
  dialog.box("vector_size_edit")->setText("40");
  dialog.check("Contour_Visible")->setChecked(true);
  dialog.check("Check1")->setChecked(false);
  // Takes the path of the OK button and returns whether the boxes were accepted. The test stops
  // here on a refusal, as the checks below would all fail for that one reason.
  ASSERT_TRUE(dialog.accept_values());

  EXPECT_EQ(MainState.EnvironmentCancelled, 0);
  const TrackSettings& s = Track.Settings;
  EXPECT_EQ(s.GRID_APPEARANCE.MESH, 0);
  EXPECT_EQ(s.COLOR.DISCHARGE_WELL, 0x00FF00);
  EXPECT_EQ(s.CROSS_SECTIONS.VISIBLE, 0);
  EXPECT_FLOAT_EQ(s.CROSS_SECTIONS.EXAGGERATION, 2.5f);
  EXPECT_EQ(s.ProjectionRow, 3);
  EXPECT_EQ(s.ProjectionColumn, 4);
  EXPECT_FLOAT_EQ(MainState.VerticalMin, 5);
  // Minimum and maximum are both 5, so the extent is 0. This range gets through only because the
  // sections are hidden.
  EXPECT_FLOAT_EQ(MainState.VerticalExtent(), 0);
  EXPECT_EQ(s.CONTOURS_Visible, -1);
  EXPECT_TRUE(messages().empty());
  // Each entry is a section and key with the text expected in the file. Flags are written as -1
  // for on and 0 for off, and colours in decimal: 0x00FF00 is 255 * 256 = 65280, and 8404992 is
  // 0x804000.
  const std::pair<std::pair<const char*, const char*>, const char*> keys[] = {
      {{"GRID_APPEARANCE", "MESH"}, "0"},
      {{"GRID_APPEARANCE", "INACTIVE_CELL"}, "-1"},
      {{"GRID_APPEARANCE", "CONTOURS"}, "-1"},
      {{"COLOR", "DISCHARGE_WELL"}, "65280"},
      {{"COLOR", "Reservoir"}, "8404992"},
      {{"CROSS_SECTIONS", "VISIBLE"}, "0"},
      {{"CROSS_SECTIONS", "EXAGGERATION"}, "2.5"},
      {{"CROSS_SECTIONS", "ROW"}, "3"},
      {{"CROSS_SECTIONS", "COLUMN"}, "4"},
      {{"VelocityVectors", "Visible"}, "-1"},
      {{"VelocityVectors", "Size"}, "40"},
      {{"CONTOURS", "LabelUphill"}, "0"},
  };
  for (const auto& [key, value] : keys) EXPECT_EQ(stored(key.first, key.second), value) << key.second;
}

// A refusal must leave everything as it was, including changes made on other tabs, so each case
// also makes a valid change that must not get through.
TEST_F(EnvironmentDialogTest, ARefusedBoxShowsItsTabAndStoresNothing) {
  struct Case {
    const char* box;
    const char* text;
    // Index of the tab that holds the refused box. The dialog opens on tab 0, so 1 or 2 shows that
    // the refusal switched tabs.
    int tab;
    const char* message;
  };
  const Case cases[] = {{"Projection_Row", "0", 1, "Valid range is 1 to 7"},
                        {"MaxElevation", "-10", 1, "The maximum elevation must be greater than the minimum elevation"},
                        {"factor_edit", "1000.1", 1, "Valid range is 0.00001 to 1000"},
                        {"vector_size_edit", "40000", 2, "Valid range is 1 to 32767"}};
  for (const Case& c : cases) {
    // The log outlives the dialog of each case. Without clearing it the second case would find two
    // messages and two beeps.
    ui_.clear_log();
    forms::Environment_options dialog(Track, MainState);
    // Switches the grid lines off in the dialog's own table. The setting must still be -1 after
    // the refusal.
    dialog.TDBGrid1()->click_cell(0, 0);
    dialog.box(c.box)->setText(c.text);
    EXPECT_FALSE(dialog.accept_values()) << c.box;
    EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.box;
    EXPECT_EQ(ui_.beeps(), 1) << c.box;
    EXPECT_EQ(dialog.SSTab1()->currentIndex(), c.tab) << c.box;
    EXPECT_EQ(Track.Settings.GRID_APPEARANCE.MESH, -1) << c.box;
    EXPECT_EQ(MainState.EnvironmentCancelled, -1) << c.box;
    EXPECT_EQ(stored("GRID_APPEARANCE", "MESH"), "<missing>") << c.box;
  }
}

// Changes made in the appearance grid and by the colour buttons stay in the dialog until OK, so
// dropping the dialog is enough to undo them.
TEST_F(EnvironmentDialogTest, CancelDiscardsTheAppearanceGridAndTheColourButtons) {
  const TrackSettings before = Track.Settings;
  forms::Environment_options dialog(Track, MainState);
  dialog.TDBGrid1()->click_cell(3, 0);
  ui_.queue_colour(0x123456);
  dialog.TDBGrid1()->click_cell(9, 1);
  // The new colour has reached the dialog's working copy. This rules out that the settings below
  // are unchanged merely because the click did nothing.
  EXPECT_EQ(dialog.components()[9].Color, 0x123456);
  ui_.queue_colour(0xFF);
  dialog.WaterTableColor()->click();
  click(dialog, "Cancel");
  EXPECT_EQ(MainState.EnvironmentCancelled, -1);
  EXPECT_EQ(Track.Settings.GRID_APPEARANCE.FIXEDCONC_CELL, before.GRID_APPEARANCE.FIXEDCONC_CELL);
  EXPECT_EQ(Track.Settings.COLOR.Horizontal_Flow_Barriers, before.COLOR.Horizontal_Flow_Barriers);
  EXPECT_EQ(MainState.WaterTableLineColor, 0);
  EXPECT_EQ(stored("GRID_APPEARANCE", "FIXEDCONC_CELL"), "<missing>");
}

TEST_F(EnvironmentDialogTest, AColourButtonStartsFromTheSettingAndTheSettingChangesOnlyOnOk) {
  // Colours keep red in the lowest byte, so 0x0000FF is red and is logged as 255.
  Track.Settings.VectorColor = 0x0000FF;
  forms::Environment_options dialog(Track, MainState);
  ui_.queue_colour(0x00FF00);
  dialog.velocity_vector_color()->click();
  ui_.queue_colour(std::nullopt);  // cancelled: the button keeps green
  dialog.velocity_vector_color()->click();
  const auto asked = ui_.logged(platform::UiRecord::Kind::Colour);
  ASSERT_EQ(asked.size(), 2u);
  // Both times from the setting (red), not from the unconfirmed green.
  EXPECT_EQ(asked[0].text, "255");
  EXPECT_EQ(asked[1].text, "255");
  EXPECT_EQ(Track.Settings.VectorColor, 0x0000FF);
  // OK stores the colour the button holds, which is still the green of the first choice because
  // the cancelled second request left it alone.
  ASSERT_TRUE(dialog.accept_values());
  EXPECT_EQ(Track.Settings.VectorColor, 0x00FF00);
  EXPECT_EQ(stored("VelocityVectors", "color"), "65280");
}

// Unlike the colours, the choice of data source goes straight into the settings, and Cancel does
// not bring the old one back.
TEST_F(EnvironmentDialogTest, DrawdownIsOfferedOnlyWithDrawdownsAndAClickChangesTheSourceAtOnce) {
  Track.Settings.CONTOUR_LABELS.DataSource = 1;
  {
    // With no drawdowns loaded the drawdown button is disabled, yet it stays checked because the
    // stored source is 1. Opening the dialog does not silently reset the setting.
    forms::Environment_options dialog(Track, MainState);
    EXPECT_FALSE(dialog.Option1(1)->isEnabled());
    EXPECT_TRUE(dialog.Option1(1)->isChecked());
  }
  // The flag is set before the second dialog is built, and that dialog then offers the button.
  Track.DrawdownsLoaded = true;
  forms::Environment_options dialog(Track, MainState);
  ASSERT_TRUE(dialog.Option1(1)->isEnabled());
  dialog.Option1(0)->click();
  EXPECT_EQ(Track.Settings.CONTOUR_LABELS.DataSource, 0);
  click(dialog, "Cancel");
  EXPECT_EQ(Track.Settings.CONTOUR_LABELS.DataSource, 0);
}

TEST_F(EnvironmentDialogTest, AModelFileThatCannotBeWrittenIsReportedAndTheSettingsHold) {
  // The folder "gone" is not created, so writing the file fails while the checks of the boxes
  // still pass.
  Track.ModelSettingsPath = dir() / "gone" / "Model1.aq5";
  forms::Environment_options dialog(Track, MainState);
  dialog.box("factor_edit")->setText("3");
  // OK still succeeds: the settings are taken over in memory and the failed write is only
  // reported.
  ASSERT_TRUE(dialog.accept_values());
  EXPECT_EQ(messages(), std::vector<std::string>{"The settings could not be written into the model file " +
                                                 Track.ModelSettingsPath.string() + "."});
  EXPECT_FLOAT_EQ(Track.Settings.CROSS_SECTIONS.EXAGGERATION, 3);
  EXPECT_EQ(MainState.EnvironmentCancelled, 0);
}

// The Contours tab on a 5 x 7 grid whose plan layer holds heads from 10 to 20.
class EnvironmentContoursTest : public EnvironmentDialogTest {
 protected:
  void SetUp() override {
    // The base class sets the grid's dimensions, which must be known before the cell arrays are
    // allocated.
    EnvironmentDialogTest::SetUp();
    Allocate_Cell_Arrays(Track);
    // Five columns of 6 and seven rows of 5 make a grid of 30 x 35, the size from which the label
    // defaults are worked out below. The arrays count from 1, and the edges are computed after
    // both are filled.
    for (int j = 1; j <= 5; ++j) Track.DELR[std::size_t(j)] = 6;
    for (int i = 1; i <= 7; ++i) Track.DELC[std::size_t(i)] = 5;
    Compute_Grid_Edges(Track);
    for (int i = 1; i <= 7; ++i)
      for (int j = 1; j <= 5; ++j) {
        Track.IBOUND(j, i, 1) = 1;
        // The head depends on the column alone: 10, 12.5, 15, 17.5 and 20, so the minimum is 10
        // and the maximum 20.
        Track.HEAD(j, i, 1) = 10 + 2.5f * float(j - 1);
      }
  }
  std::filesystem::path level_file() const { return aq::Contour_Level_File_Path(model_path()); }
  static aq::ContourLevels levels(std::initializer_list<float> values) {
    aq::ContourLevels table;
    for (float v : values) table.push_back(aq::ContourLevel{.Level = v, .Labeled = 1, .LabelHeight = 1, .LabelSpacing = 10});
    return table;
  }
  void write_levels(const std::filesystem::path& path, const aq::ContourLevels& table) {
    // An empty string means the file was written. A failed ASSERT leaves only this helper, and the
    // calling test runs on with the failure recorded.
    ASSERT_EQ(aq::Write_Contour_Level_File(path, table), "");
  }
  aq::ContourLevels read_levels(const std::filesystem::path& path) {
    aq::ContourLevels table;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a
    // failure the caller gets whatever was read.
    EXPECT_TRUE(aq::Read_Contour_Level_File(path, table).ok);
    return table;
  }
};

TEST_F(EnvironmentContoursTest, TheGridShowsTheLevelFileAndOkWritesItsEditsBack) {
  write_levels(level_file(), levels({1, 2, 3}));
  // The three rows found below show that opening the dialog replaces this leftover level with the
  // contents of the file.
  Track.ContourLevelTable = levels({99});  // what an earlier, cancelled opening left
  forms::Environment_options dialog(Track, MainState);
  ASSERT_EQ(dialog.TDBGrid2()->rowCount(), 3);
  EXPECT_EQ(dialog.TDBGrid2()->horizontalHeaderItem(1)->text(), "Color");
  // Arguments are row, column and text, both counted from 0, so this changes the level of the
  // second row.
  ASSERT_TRUE(dialog.TDBGrid2()->commit_text(1, 0, "7.5"));
  dialog.TDBGrid2()->click_cell(2, 2);  // the label flag off
  ASSERT_TRUE(dialog.accept_values());
  const aq::ContourLevels written = read_levels(level_file());
  ASSERT_EQ(written.size(), 3u);
  EXPECT_FLOAT_EQ(written[1].Level, 7.5f);
  EXPECT_EQ(written[2].Labeled, 0);
  EXPECT_TRUE(messages().empty());
}

// Edits in the contour grid go directly into Track.ContourLevelTable, so Cancel does not undo
// them. They are lost only when the next opening reads the level file again.
TEST_F(EnvironmentContoursTest, CancelKeepsTheEditedTableUntilTheDialogOpensAgain) {
  write_levels(level_file(), levels({1, 2, 3}));
  const auto other = dir() / "other.ctr";
  write_levels(other, levels({5, 6, 7, 8, 9}));
  {
    forms::Environment_options dialog(Track, MainState);
    ui_.queue_file(platform::FileChoice{other, 1});
    // Command1 is a group of buttons told apart by index: 0 saves the table, 1 loads one, 2
    // restores the defaults and 3 opens the label format.
    dialog.Command1(1)->click();
    EXPECT_EQ(dialog.TDBGrid2()->rowCount(), 5);
    dialog.TDBGrid2()->commit_text(0, 0, "4");
    click(dialog, "Cancel");
  }
  const auto asked = ui_.logged(platform::UiRecord::Kind::OpenFile);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Contour Files (*.ctr)|*.ctr");
  // In memory for the drawing, not in the level file.
  ASSERT_EQ(Track.ContourLevelTable.size(), 5u);
  EXPECT_FLOAT_EQ(Track.ContourLevelTable[0].Level, 4);
  EXPECT_EQ(read_levels(level_file()).size(), 3u);
  // The new dialog takes its levels from the file, so the five rows left in memory give way to the
  // three stored there.
  forms::Environment_options again(Track, MainState);
  EXPECT_EQ(again.TDBGrid2()->rowCount(), 3);
}

TEST_F(EnvironmentContoursTest, RestoreDefaultsSpansTheHeadsOfThePlanLayer) {
  forms::Environment_options dialog(Track, MainState);
  // An out-of-range level that must be gone after the restore, which rebuilds the table instead of
  // adding to it.
  dialog.TDBGrid2()->commit_text(0, 0, "-50");
  dialog.Command1(2)->click();
  const aq::ContourLevels& table = Track.ContourLevelTable;
  // Ten equal steps from the lowest to the highest head give eleven levels: (20 - 10) / 10 = 1,
  // hence 10, 11 and so on up to 20.
  ASSERT_EQ(table.size(), 11u);
  ASSERT_EQ(dialog.TDBGrid2()->rowCount(), 11);
  const float diagonal = aq::Grid_Diagonal(30, 35);
  for (int i = 0; i <= 10; ++i) {
    EXPECT_FLOAT_EQ(table[std::size_t(i)].Level, 10.0f + float(i)) << i;
    EXPECT_EQ(table[std::size_t(i)].Labeled, 1);
    EXPECT_EQ(table[std::size_t(i)].LineColor, 0);
    EXPECT_FLOAT_EQ(table[std::size_t(i)].LabelHeight, diagonal / 100);
    EXPECT_FLOAT_EQ(table[std::size_t(i)].LabelSpacing, diagonal / 10);
  }
}

TEST_F(EnvironmentContoursTest, LabelSizesMustBeNumbersAboveZeroWhileLevelsTakeAnyText) {
  forms::Environment_options dialog(Track, MainState);
  aq::forms::GridTable& grid = *dialog.TDBGrid2();
  struct Case {
    int column;
    const char* text;
    bool accepted;
    const char* message;
  };
  // Columns 3 and 4 are the label height and spacing, column 0 the level. Text is read for its
  // leading number, so "12.5m" gives 12.5 and "abc" gives 0, which a size refuses but a level
  // accepts. A number too large for a double gets a message of its own.
  const Case cases[] = {{3, "0", false, "Value must be > 0"},
                        {4, "-2", false, "Value must be > 0"},
                        {3, "abc", false, "Value must be > 0"},  // no number reads 0
                        {3, "1E+400", false, "Please enter a valid value"},
                        {4, "12.5m", true, ""},
                        {0, "abc", true, ""},
                        {0, "-3.25", true, ""}};
  for (const Case& c : cases) {
    ui_.clear_log();
    // A copy taken afresh for each case, since accepted cases change the same row and a refused
    // one must leave it exactly as it stood.
    const aq::ContourLevel before = Track.ContourLevelTable[2];
    EXPECT_EQ(grid.commit_text(2, c.column, c.text), c.accepted) << c.text;
    const auto shown = ui_.logged(platform::UiRecord::Kind::Message);
    if (c.accepted) {
      EXPECT_TRUE(shown.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(shown.size(), 1u) << c.text;
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(shown[0].icon, platform::Icon::Critical);
    EXPECT_EQ(ui_.beeps(), 1);
    EXPECT_EQ(Track.ContourLevelTable[2], before) << c.text;
  }
  // The last accepted text in each column decides: "12.5m" for the spacing, and "-3.25" for the
  // level, which overwrites what "abc" left.
  EXPECT_FLOAT_EQ(Track.ContourLevelTable[2].LabelSpacing, 12.5f);
  EXPECT_FLOAT_EQ(Track.ContourLevelTable[2].Level, -3.25f);
}

TEST_F(EnvironmentContoursTest, SaveWritesTheTableToTheChosenFileOnly) {
  forms::Environment_options dialog(Track, MainState);
  const auto chosen = dir() / "saved.ctr";
  // The first request is answered as cancelled and must do no harm. It is logged all the same, so
  // two requests are expected and the second is the one with a file.
  ui_.queue_file(std::nullopt);
  dialog.Command1(0)->click();
  ui_.queue_file(platform::FileChoice{chosen, 1});
  dialog.Command1(0)->click();
  const auto asked = ui_.logged(platform::UiRecord::Kind::SaveFile);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].text, "Contour Files (*.ctr)|*.ctr");
  EXPECT_EQ(read_levels(chosen), Track.ContourLevelTable);
  EXPECT_FALSE(std::filesystem::exists(level_file()));  // only OK writes the model's own
}

TEST_F(EnvironmentContoursTest, AHeaderClickRunsItsActionAndTheGridFollowsTheTable) {
  std::vector<int> clicked;
  forms::ContourGridActions actions;
  // Stands in for the contour dialogs a header click would open. It shrinks the table without
  // touching the grid, so the four rows seen at the end prove that the dialog refills its grid
  // after the action. The list of clicks is captured by reference and must outlive the dialog.
  actions.header = [&clicked](QWidget*, int column) {
    clicked.push_back(column);
    Track.ContourLevelTable.resize(4);
  };
  forms::Environment_options dialog(Track, MainState, nullptr, actions);
  dialog.level_header(0);
  dialog.level_header(4);
  EXPECT_EQ(clicked, (std::vector<int>{0, 4}));
  EXPECT_EQ(dialog.TDBGrid2()->rowCount(), 4);
}

TEST_F(EnvironmentContoursTest, EachLevelHeaderAndLabelFormatOpenTheirOwnContourDialog) {
  forms::Environment_options dialog(Track, MainState);
  const aq::ContourLevels before = Track.ContourLevelTable;
  // Closes the modal dialog that opens next, keeping its name (its caption
  // where dialogs share a form).
  std::string opened;
  // Must be called before each opening. The click then blocks in the modal dialog's own event
  // loop, where the zero timer fires, notes the name and rejects the dialog so that the click can
  // return. Clearing the name first keeps an earlier dialog from satisfying the next check.
  const auto close_next = [&opened] {
    opened.clear();
    QTimer::singleShot(0, [&opened] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      opened = d->objectName().toStdString() + " " + d->windowTitle().toStdString();
      d->reject();
    });
  };
  const std::pair<int, const char*> headers[] = {{0, "ContourLevels"},
                                                 {1, "ContourColors"},
                                                 {2, "ContourLabels"},
                                                 {3, "Label Height"},
                                                 {4, "Label Spacing"}};
  for (const auto& [column, name] : headers) {
    close_next();
    dialog.level_header(column);
    EXPECT_NE(opened.find(name), std::string::npos) << column << ": " << opened;
  }
  close_next();
  dialog.Command1(3)->click();
  EXPECT_NE(opened.find("labelFormat"), std::string::npos) << opened;
  // Every dialog was cancelled: the table is as it was.
  EXPECT_EQ(Track.ContourLevelTable, before);
}

TEST_F(EnvironmentContoursTest, ALevelFileThatCannotBeWrittenIsReportedAndOkStillStores) {
  std::filesystem::create_directories(level_file());  // a folder in the way of the file
  forms::Environment_options dialog(Track, MainState);
  dialog.box("factor_edit")->setText("4");
  // The level file and the model file are written independently: the failure of the first gives
  // one message naming its path, while the exaggeration still reaches both the settings and the
  // model file.
  ASSERT_TRUE(dialog.accept_values());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find(level_file().string()), std::string::npos) << messages()[0];
  EXPECT_FLOAT_EQ(Track.Settings.CROSS_SECTIONS.EXAGGERATION, 4);
  EXPECT_EQ(stored("CROSS_SECTIONS", "EXAGGERATION"), "4");
}

}  // namespace
}  // namespace aqtrak::test

/*
 * Drives the environment options form, the label format dialog and the colour spectrum dialog, and
 * checks what they leave in the global state. A form reads Editor, Model, Contours and Sheet when
 * it is built, so a test prepares these first and then constructs the form. Changes reach Model at
 * ok(), whereas the level table in Contours is already edited while the form is open. The dialogs
 * that the environment form opens are replaced by scripted functions, which write fixed results,
 * log their name and report whether they were cancelled. The fixture resets the shared state
 * before each test.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <fstream>
#include <sstream>

#include "aquon32/core/edit_session.h"
#include "aquon32/display/contour_dialogs.h"
#include "aquon32/display/forms/contour_forms.h"
#include "aquon32/display/forms/environment_form.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"
#include "programs/platform_widgets/whole_columns.h"

using namespace aq;
using namespace aq::forms;
using aq_test::click;
using aq_test::set;

namespace {

// Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
// gives an empty string, so two missing files would compare as equal.
std::string bytes_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class EnvironmentFormTest : public aq_test::FormFixture {
 protected:
  // Builds a grid of 4 columns and 3 rows, every cell 10 wide and 10 high, thus 40 by 30 in all.
  // The width arrays are filled from index 1, and this has to happen before the coordinates are
  // computed.
  void SetUp() override {
    FormFixture::SetUp();
    Dimension_Grid(Grid, 4, 3);
    for (int c = 1; c <= 4; ++c) Grid.DELR[std::size_t(c)] = 10;
    for (int r = 1; r <= 3; ++r) Grid.DELC[std::size_t(r)] = 10;
    Compute_Grid_Coordinates(Grid, 0, 0, 0);
    Editor = EditSession{};
    Contours = ContourState{};
    ContourDialogs = ContourDialogResults{};
    Sheet = WorksheetState{};
  }
  void TearDown() override {
    Editor = EditSession{};
    Contours = ContourState{};
    FormFixture::TearDown();
  }
  // The data editor on initial heads: one value set, values 0..11.
  void in_editor() {
    // Call this before building the form, since the tabs, the parameter list and the default
    // levels are settled by the constructor.
    Editor.EditorMode = kCellByCell;
    Editor.CellDialogKind = 1;
    Editor.EditShortName = "Initial Hydraulic Heads";
    Editor.EditSetCount = 1;
    Editor.LayerValues.dimension(1, 3, 4);
    float v = 0;
    // Values run along the rows: cell (1,1) is 0, (1,4) is 3, (2,1) is 4 and (3,4) is 11. That
    // maximum is the last default level a test expects.
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 4; ++c) Editor.LayerValues(1, r, c) = v++;
  }
  std::filesystem::path ctr() const { return Contour_Level_File_Path(CurrentModel.ModelPath); }

  // The functions capture the fixture, so a form holding them must not outlive the test. A true
  // result means cancelled. They write their results even then, which lets a test show that the
  // form goes by the returned flag.
  EnvironmentDialogs scripted() {
    EnvironmentDialogs d;
    d.label_format = [this](QWidget*) { return opened("label format"); };
    // From 0 to 10 in steps of 2.5 there are five levels: 0, 2.5, 5, 7.5 and 10.
    d.contour_levels = [this](QWidget*) {
      ContourDialogs.LevelMinimum = 0;
      ContourDialogs.LevelMaximum = 10;
      ContourDialogs.LevelInterval = 2.5f;
      return opened("levels");
    };
    d.contour_labels = [this](QWidget*) {
      ContourDialogs.FirstLabeledLine = 2;
      ContourDialogs.LabelFrequency = 3;
      return opened("labels");
    };
    // The target goes into the log, so that a test can tell the line colours (0) from the fill
    // colours (1).
    d.color_spectrum = [this](QWidget*, int target) {
      Model.COLOR.MinFill = 0;
      Model.COLOR.MaxFill = 1000;
      return opened("spectrum " + std::to_string(target));
    };
    // An empty optional stands for Cancel. The caption is logged because label height and label
    // spacing share this one function.
    d.one_value = [this](const std::string& caption, const std::string&, const std::string&) -> std::optional<float> {
      if (opened(caption)) return std::nullopt;
      return 2.0f;
    };
    return d;
  }
  // Logs the call before answering, so cancelled dialogs appear in the list too.
  bool opened(const std::string& what) {
    shown.push_back(what);
    return cancel_next;
  }
  std::vector<std::string> shown;
  bool cancel_next = false;
};

TEST_F(EnvironmentFormTest, OutsideTheEditorOnlyTheCoordinateTabIsOpenAndOkLeavesTheLevelFileAlone) {
  // The length is passed because a plain C string would end at the first zero byte: 2 zeros, 10
  // digits and 20 letters make 32. Splitting the literal stops the hex escape from taking in the
  // digits that follow.
  std::ofstream(ctr(), std::ios::binary) << std::string("\x00\x00" "0123456789abcdefghijklmnopqrst", 32);
  const std::string before = bytes_of(ctr());
  Editor.EditorMode = kGridDesigner;
  Environment_options form(nullptr, scripted());
  EXPECT_FALSE(form.tabs()->isTabEnabled(0));
  EXPECT_FALSE(form.tabs()->isTabEnabled(2));
  EXPECT_EQ(form.tabs()->currentIndex(), 1);
  EXPECT_EQ(Contours.ContourLevelCount(), 5);
  form.ok();
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(bytes_of(ctr()), before);
}

TEST_F(EnvironmentFormTest, InTheEditorTheParameterListAndDefaultLevelsComeFromTheEditedData) {
  in_editor();
  Environment_options form(nullptr, scripted());
  EXPECT_TRUE(form.tabs()->isTabEnabled(2));
  ASSERT_EQ(form.contour_parameter()->count(), 1);
  EXPECT_EQ(form.contour_parameter()->itemText(0), "Initial Hydraulic Heads");
  EXPECT_EQ(Contours.ContourValueSet, 1);
  // The count is one less than the number of rows, 10 against 11, so it equals the last index of
  // the table.
  ASSERT_EQ(Contours.ContourLevelCount(), 10);
  EXPECT_FLOAT_EQ(Contours.ContourLevelTable.back().Level, 11);
  EXPECT_EQ(form.TDBGrid2()->rowCount(), 11);
  form.check("Contour_Visible")->setChecked(true);
  form.check("display_contour_line")->setChecked(true);
  form.ok();
  // The two switches store "on" differently: -1 for the contours as a whole, 1 for the contour
  // lines.
  EXPECT_EQ(Contours.ContourVisible, -1);
  EXPECT_EQ(Model.GRID_APPEARANCE.Contour_lines, 1);
  // OK in the editor writes the level file.
  aq::ContourLevels back;
  ASSERT_TRUE(Read_Contour_Level_File(ctr(), back).ok);
  EXPECT_EQ(back, Contours.ContourLevelTable);
}

TEST_F(EnvironmentFormTest, TheComponentNamesAndLevelColumnsAreSeenWhole) {
  in_editor();
  Environment_options form(nullptr, scripted());
  form.show();
  for (const auto& [tab, grid] : {std::pair{0, "TDBGrid1"}, std::pair{2, "TDBGrid2"}}) {
    SCOPED_TRACE(grid);
    form.tabs()->setCurrentIndex(tab);
    // Each tab is made current and its events are handled first, so the grid has its final size
    // when the columns are measured.
    QApplication::processEvents();
    EXPECT_TRUE(Shows_Every_Column_Whole(*aq_test::child<GridTable>(form, grid)));
  }
}

TEST_F(EnvironmentFormTest, AnUnchangedOkLeavesTheExtentAndAChangedY2ResetsIt) {
  // Set to true beforehand, so that the test can see whether OK leaves the prepared raster alone
  // or discards it.
  Sheet.RasterRotationPrepared = true;
  Model.Record.SHEET_X2 = 100;
  Model.Record.SHEET_Y2 = 80;
  {
    Environment_options form(nullptr, scripted());
    form.ok();
    EXPECT_EQ(Sheet.ExtentChanged, 0);
    EXPECT_TRUE(Sheet.RasterRotationPrepared);
  }
  Environment_options form(nullptr, scripted());
  form.ValueEdit(6)->setText("81");
  form.ok();
  EXPECT_EQ(Sheet.ExtentChanged, -1);
  EXPECT_FALSE(Sheet.RasterRotationPrepared);
  EXPECT_FLOAT_EQ(Model.Record.SHEET_Y2, 81);
}

TEST_F(EnvironmentFormTest, ABoxBeyondTheNumberRangeBeepsAndKeepsTheDialogOpen) {
  Environment_options form(nullptr, scripted());
  // 1E400 is beyond even a double. This failure gives a beep without a message, unlike the angle
  // below.
  form.ValueEdit(4)->setText("1E400");
  form.ok();
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  // The first box is made valid again, so that the angle is the sole reason for the next refusal.
  // The limits themselves are allowed: 90.5 fails and -90 passes.
  form.ValueEdit(4)->setText("0");
  form.ValueEdit(2)->setText("90.5");
  form.ok();
  EXPECT_EQ(last_message(), "Please enter an angle between -90 and 90 degrees");
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  form.ValueEdit(2)->setText("-90");
  form.ok();
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_FLOAT_EQ(Model.GRIDPOSITION.ANGLE, -90);
}

TEST_F(EnvironmentFormTest, ATickedItemThatWasCancelledIsUntickedAtTheNextOpening) {
  in_editor();
  Model.GRID_APPEARANCE.DRAIN = 0;
  {
    Environment_options form(nullptr, scripted());
    // The click changes the form's own item list. Cancel drops that list, and the next form is
    // filled from Model again, where DRAIN is still 0.
    form.TDBGrid1()->click_cell(7, 0);
    EXPECT_EQ(form.items()[7].Visible, -1);
    form.cancel();
  }
  Environment_options form(nullptr, scripted());
  EXPECT_EQ(form.items()[7].Visible, 0);
  EXPECT_EQ(form.TDBGrid1()->item(7, 0)->checkState(), Qt::Unchecked);
}

TEST_F(EnvironmentFormTest, AColourCellTakesTheColourChosenInTheColourDialog) {
  in_editor();
  Environment_options form(nullptr, scripted());
  // Green has the same number whether red or blue comes first, so the background check does not
  // depend on the byte order.
  ui.queue_colour(0x00FF00);
  form.TDBGrid1()->click_cell(3, 1);
  EXPECT_EQ(form.items()[3].Color, 0x00FF00);
  EXPECT_EQ(form.TDBGrid1()->item(3, 1)->background().color(), QColor(0, 255, 0));
  ui.queue_colour(std::nullopt);  // cancelled: the colour stays
  form.TDBGrid2()->click_cell(2, 2);
  ui.queue_colour(0x0000FF);
  // Column 1 holds the line colour and column 2 the fill colour. The cancelled choice in column 2
  // must leave the fill at 0.
  form.TDBGrid2()->click_cell(2, 1);
  EXPECT_EQ(Contours.ContourLevelTable[2].LineColor, 0x0000FF);
  EXPECT_EQ(Contours.ContourLevelTable[2].FillColor, 0);
  form.ok();
  EXPECT_EQ(Model.COLOR.FIXEDCONC_CELL, 0x00FF00);
}

TEST_F(EnvironmentFormTest, HeaderActionsRebuildTheLevelsLabelsColoursAndSizes) {
  in_editor();
  Environment_options form(nullptr, scripted());
  form.level_header(0);
  ASSERT_EQ(Contours.ContourLevelCount(), 4);
  EXPECT_FLOAT_EQ(Contours.ContourLevelTable[1].Level, 2.5f);
  EXPECT_EQ(form.TDBGrid2()->rowCount(), 5);
  form.level_header(2);
  // The last level takes the upper end of the scripted colour range, 0 to 1000.
  EXPECT_EQ(Contours.ContourLevelTable.back().FillColor, 1000);
  form.level_header(3);
  EXPECT_EQ(Contours.ContourLevelTable[1].Labeled, 1);
  EXPECT_EQ(Contours.ContourLevelTable[2].Labeled, 0);
  EXPECT_EQ(Contours.ContourLevelTable[4].Labeled, 1);
  form.level_header(4);
  for (const auto& r : Contours.ContourLevelTable) EXPECT_FLOAT_EQ(r.LabelHeight, 2);
  // A cancelled dialog changes nothing.
  cancel_next = true;
  const aq::ContourLevels before = Contours.ContourLevelTable;
  // Every header is pressed with its dialog cancelled. The log then holds four names from the
  // accepted run above, followed by six from this one.
  for (int column : {0, 1, 2, 3, 4, 5}) form.level_header(column);
  EXPECT_EQ(Contours.ContourLevelTable, before);
  EXPECT_EQ(shown, (std::vector<std::string>{"levels", "spectrum 1", "labels", "Label Height", "levels",
                                             "spectrum 0", "spectrum 1", "labels", "Label Height",
                                             "Label Spacing"}));
}

TEST_F(EnvironmentFormTest, LabelSizeCellsTakeADecimalCommaAndRefuseSizesOfZeroOrLess) {
  in_editor();
  Environment_options form(nullptr, scripted());
  GridTable& grid = *form.TDBGrid2();
  EXPECT_TRUE(grid.commit_text(0, 4, "0,5"));
  EXPECT_FLOAT_EQ(Contours.ContourLevelTable[0].LabelHeight, 0.5f);
  // Zero, a negative number and text that is no number all get the same refusal, and the old
  // spacing stays.
  for (const char* bad : {"0", "-1", "abc"}) {
    EXPECT_FALSE(grid.commit_text(0, 5, bad)) << bad;
    EXPECT_EQ(last_message(), "Value must be > 0");
  }
  EXPECT_GT(Contours.ContourLevelTable[0].LabelSpacing, 0);
  // The level column has no such limit: a negative level is accepted, here -2.25.
  EXPECT_TRUE(grid.commit_text(3, 0, "-2,25"));
  EXPECT_FLOAT_EQ(Contours.ContourLevelTable[3].Level, -2.25f);
}

TEST_F(EnvironmentFormTest, SaveAndLoadGoThroughAContourFile) {
  in_editor();
  Environment_options form(nullptr, scripted());
  const auto file = dir / "levels.ctf";
  ui.queue_file(platform::FileChoice{file, 1});
  click(form, "Command1_0");
  ASSERT_TRUE(std::filesystem::exists(file));
  const aq::ContourLevels saved = Contours.ContourLevelTable;
  // Cutting the table to two rows makes the load visible, because the old size can then come only
  // from the file.
  Contours.ContourLevelTable.resize(2);
  ui.queue_file(platform::FileChoice{file, 1});
  click(form, "Command1_1");
  EXPECT_EQ(Contours.ContourLevelTable.size(), saved.size());
  EXPECT_EQ(form.TDBGrid2()->rowCount(), static_cast<int>(saved.size()));
  // A file with other content is refused with a message that starts with its full path.
  std::ofstream(dir / "other.ctf") << "something\r\n";
  ui.queue_file(platform::FileChoice{dir / "other.ctf", 1});
  click(form, "Command1_1");
  EXPECT_EQ(last_message(), (dir / "other.ctf").string() + " does not contain contour data!");
}

TEST_F(EnvironmentFormTest, TheLabelFormatDialogStoresNothingUntilEveryBoxPasses) {
  Model.CONTOURS.LabelStyle = 0;
  Model.CONTOURS.Decimal = 2;
  labelFormat d;
  EXPECT_TRUE(d.Option1(0)->isChecked());
  EXPECT_EQ(d.Text1(0)->maxLength(), 1);
  d.Option1(1)->setChecked(true);
  d.Text1(0)->setText("x");  // no number: 0 digits
  d.Text1(1)->setText("h=");
  click(d, "Command1_0");
  EXPECT_EQ(ContourDialogs.ContourDialogCancelled, 0);
  EXPECT_EQ(Model.CONTOURS.LabelStyle, 1);
  EXPECT_EQ(Model.CONTOURS.Decimal, 0);
  EXPECT_EQ(Model.CONTOURS.LabelPrefix, "h=");

  labelFormat again;
  again.Option1(0)->setChecked(true);
  // The box normally holds one character and would cut "12" to "1". The longer limit lets a number
  // above 9 reach the range check.
  again.Text1(0)->setMaxLength(2);
  again.Text1(0)->setText("12");
  click(again, "Command1_0");
  EXPECT_EQ(last_message(), "Valid range is 0 to 9");
  EXPECT_EQ(ContourDialogs.ContourDialogCancelled, -1);
  // The radio button had been switched to style 0, so a stored 1 shows that the check comes before
  // any storing.
  EXPECT_EQ(Model.CONTOURS.LabelStyle, 1);  // the style was not stored either
}

TEST_F(EnvironmentFormTest, TheColorSpectrumStoresItsButtonsColoursForItsTarget) {
  Model.COLOR.MinFill = 11;
  Model.COLOR.MaxFill = 22;
  // The target is set before the dialog is built. With 1, the two colours belong to MinFill and
  // MaxFill.
  ContourDialogs.SpectrumTarget = 1;
  {
    ColorSpecturm d;
    click(d, "Command1_0");
    EXPECT_EQ(Dialogs.DialogCancelled, 0);
    EXPECT_EQ(Model.COLOR.MinFill, 11);
    EXPECT_EQ(Model.COLOR.MaxFill, 22);
  }
  ColorSpecturm d;
  ui.queue_colour(0x123456);
  click(d, "CmdBtn1_1");
  click(d, "Command1_0");
  EXPECT_EQ(Model.COLOR.MaxFill, 0x123456);
}

}  // namespace

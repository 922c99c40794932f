// The search-and-modify dialogs offscreen: the range table edited by typing,
// clicks and keys, the ramp and the even split from the headers, trace files
// saved, loaded and written at OK; the one-range modify dialog's boxes, its
// checks and its walk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "aquon32/cell_tools/forms/search_forms.h"
#include "aquon32/core/side_file_io.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"
#include "programs/platform_widgets/whole_columns.h"

namespace {

using aq::forms::Modify_cell_value_form;
using aq::forms::TraceCellValue;

// Finds the button by object name among the form's descendants. A missing name fails the test, but
// the ASSERT returns only from this helper, so the caller's next lines still run.
void click(QWidget& form, const char* name) {
  auto* b = form.findChild<QAbstractButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

// Fixture whose members serve as the dialog's surroundings: the dialog works on state and ignore
// directly and writes last_save through a pointer, so tests read its results from them. The dialog
// must therefore be gone before the fixture is.
struct SearchDialogs : ::testing::Test {
  platform::ScriptedUi ui;
  aq_test::TempDir dir;
  aq::SearchModifyState state;
  // Flag in the -1/0 convention: -1 shows the Ignore_Inactive_Cells box checked, and OK with the
  // box cleared turns it into 0.
  std::int16_t ignore = -1;
  std::filesystem::path last_save;
  std::vector<aq::ValueSetTitle> titles = {{"Drain Hydraulic Conductance", 1}, {"Drain Elevation", 2}};
  // Answer of the colour spectrum dialog: a pair gives the first and last colour of the ramp,
  // empty means cancelled.
  std::optional<std::pair<std::int32_t, std::int32_t>> spectrum;
  // Plays the user in the nested dialog that run_modal would otherwise block on. The default
  // rejects it, so a test that wants a split must assign its own function.
  std::function<void(QDialog&)> split = [](QDialog& d) { d.reject(); };

  void SetUp() override {
    qt_app<QApplication>();
    platform::set_ui(&ui);
  }
  // The registered pointer refers to the member ui, which dies with the fixture, so it is
  // withdrawn here.
  void TearDown() override { platform::set_ui(nullptr); }

  std::filesystem::path trace_file() const { return dir / "model.TRS"; }
  // The service lambdas capture the fixture and read spectrum and split at the moment of the call,
  // so a test can change either after the dialog is open.
  std::unique_ptr<TraceCellValue> open() {
    aq::forms::TraceServices sv;
    sv.colour_spectrum = [this] { return spectrum; };
    sv.run_modal = [this](QDialog& d) { split(d); };
    sv.last_save_path = &last_save;
    auto d = std::make_unique<TraceCellValue>(state, ignore, titles, trace_file(), sv);
    d->show();
    return d;
  }
  // Types text into a number cell and closes the edit box with Enter.
  static void type(TraceCellValue& d, int row, int column, const QString& text) {
    QTableWidget* g = d.grid();
    g->setCurrentCell(row, column);
    g->editItem(g->item(row, column));
    QLineEdit* editor = nullptr;
    // An editor that was closed earlier can still be a child of the viewport until Qt deletes it,
    // so only a visible line edit counts as the open one.
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    // With the old text selected the typed keys replace it; otherwise they would be inserted into
    // the number already there.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
};

// Grid rows count from 0 and TraceLevel from 1, so row 0 is TraceLevel[1]. Here a comma is taken
// as the decimal point (1,5 gives 1.5), text without a number gives 0, and what follows a number
// is dropped (-2.5e3x gives -2500). Only 4E39, above the largest single of about 3.4E38, is
// refused.
TEST_F(SearchDialogs, TypedRangesAreStoredAsSinglesAndAnOutOfRangeNumberIsRefused) {
  auto d = open();
  type(*d, 0, TraceCellValue::kMinimum, "1,5");
  type(*d, 0, TraceCellValue::kMaximum, "4E39");
  type(*d, 0, TraceCellValue::kValue, "abc");
  type(*d, 1, TraceCellValue::kValue, "-2.5e3x");
  EXPECT_EQ(state.TraceLevel[1].Minimum, 1.5f);
  EXPECT_EQ(state.TraceLevel[1].Maximum, 0);  // refused: as it was
  EXPECT_EQ(d->grid()->item(0, TraceCellValue::kMaximum)->text(), "0");
  EXPECT_EQ(state.TraceLevel[1].Value, 0);
  EXPECT_EQ(state.TraceLevel[2].Value, -2500);
  const auto messages = ui.logged(platform::UiRecord::Kind::Message);
  // One message for four entries: "abc" and the trailing x pass without complaint.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, aq::kSingleRangeMessage);
  EXPECT_EQ(ui.beeps(), 1);
}

TEST_F(SearchDialogs, EveryColumnTheOptionListsIncludedIsSeenWhole) {
  auto d = open();
  QApplication::processEvents();
  EXPECT_TRUE(Shows_Every_Column_Whole(*d->grid()));
  // The Options cells hold widgets rather than item text, so the width needed comes from the
  // widget's own size hint.
  const auto* options = d->grid()->cellWidget(0, TraceCellValue::kOptions);
  EXPECT_GE(d->grid()->columnWidth(TraceCellValue::kOptions), options->sizeHint().width())
      << "\"Display Only\" is cut";
}

TEST_F(SearchDialogs, ActiveTogglesByClickAndSpaceOtherKeysAreRefusedAndOptionsAreChosen) {
  auto d = open();
  QTableWidget* g = d->grid();
  // Active is stored as -1 for on and 0 for off; the click on row 3 switches level 4 on and the
  // space bar below switches it off again.
  d->cell_clicked(3, TraceCellValue::kActive);
  EXPECT_EQ(state.TraceLevel[4].Active, -1);
  g->setFocus();
  g->setCurrentCell(3, TraceCellValue::kActive);
  QTest::keyClick(g, Qt::Key_Space);
  EXPECT_EQ(state.TraceLevel[4].Active, 0);
  QTest::keyClick(g, Qt::Key_A);
  EXPECT_EQ(state.TraceLevel[4].Active, 0);
  g->setCurrentCell(3, TraceCellValue::kOptions);
  QTest::keyClick(g, Qt::Key_B);
  // The count covers both refused keys, A on the Active column and B on the Options column:
  // together they give one beep.
  EXPECT_EQ(ui.beeps(), 1);
  auto* options = d->findChild<QComboBox*>("Options_3");
  ASSERT_NE(options, nullptr);
  options->setCurrentIndex(3);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test has to send
  // the signal itself.
  emit options->activated(3);
  EXPECT_EQ(state.TraceLevel[4].Option, aq::kTraceMultiply);

  // One queued colour answers one click. The second click finds the queue empty, which stands for
  // a cancelled colour dialog.
  ui.queue_colour(0x123456);
  d->cell_clicked(5, TraceCellValue::kColor);
  EXPECT_EQ(state.TraceLevel[6].Color, 0x123456);
  d->cell_clicked(5, TraceCellValue::kColor);  // cancelled: kept
  EXPECT_EQ(state.TraceLevel[6].Color, 0x123456);
}

// Only active levels take part, here 2, 4 and 9. The ramp gives its first colour to level 2 and
// its last to level 9. The split cuts 0 to 9 into three equal steps: level 2 gets 0 to 3, level 4
// gets 3 to 6 and level 9 gets 6 to 9.
TEST_F(SearchDialogs, TheHeadersRunTheRampAndTheEvenSplitUnlessTheirDialogIsCancelled) {
  for (int k : {2, 4, 9}) state.TraceLevel[k].Active = -1;
  auto d = open();
  d->header_clicked(TraceCellValue::kColor);  // spectrum cancelled
  EXPECT_EQ(state.TraceLevel[2].Color, 0);
  spectrum = std::pair{0xFF0000, 0x0000FF};
  d->header_clicked(TraceCellValue::kColor);
  EXPECT_EQ(state.TraceLevel[2].Color, 0xFF0000);
  EXPECT_EQ(state.TraceLevel[9].Color, 0x0000FF);

  d->header_clicked(TraceCellValue::kMinimum);  // split cancelled
  EXPECT_EQ(state.TraceLevel[9].Maximum, 0);
  split = [](QDialog& level) {
    level.findChild<QLineEdit*>("Trace_Level_Value_0")->setText("9");
    level.findChild<QLineEdit*>("Trace_Level_Value_1")->setText("0");
    click(level, "OK");
  };
  // The Maximum header starts the same split as the Minimum header used for the cancelled attempt
  // above.
  d->header_clicked(TraceCellValue::kMaximum);
  EXPECT_EQ(state.SearchLevelMinimum, 0);
  EXPECT_EQ(state.SearchLevelMaximum, 9);
  EXPECT_EQ(state.TraceLevel[4].Minimum, 3);
  EXPECT_EQ(state.TraceLevel[4].Maximum, 6);
  EXPECT_EQ(d->grid()->item(8, TraceCellValue::kMaximum)->text(), "9");
}

TEST_F(SearchDialogs, OpeningReadsTheModelsTraceFileAndOkWritesItBackOrdered) {
  write(trace_file(), "AQUON4000_TRACEFILE\r\n-1 255 10 2 1 1\r\n0 0 8 4 0 0\r\n");
  auto d = open();
  // Reading keeps the range as the file has it, 10 down to 2; the exchange happens only at OK.
  EXPECT_EQ(d->grid()->item(0, TraceCellValue::kMinimum)->text(), "10");
  EXPECT_TRUE(d->findChild<QCheckBox*>("Ignore_Inactive_Cells")->isChecked());
  // Index 1 is the second title, whose number 2 is what TraceSet receives, not the index.
  d->findChild<QComboBox*>("Trace_Parameter")->setCurrentIndex(1);
  d->findChild<QCheckBox*>("Ignore_Inactive_Cells")->setChecked(false);
  click(*d, "OK");
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(state.TraceSet, 2);
  EXPECT_EQ(ignore, 0);
  aq::TraceTable back{};
  ASSERT_EQ(aq::Read_Trace_File(trace_file(), back), aq::TraceFileRead::Read);
  EXPECT_EQ(back[1].Minimum, 2);  // active: exchanged
  EXPECT_EQ(back[1].Maximum, 10);
  EXPECT_EQ(back[2].Minimum, 8);  // inactive: as it was
}

// The second line is a well-formed level with colour 255, so a colour still at 7 shows that the
// first line alone decides. On opening, the mismatch is passed over without a message.
TEST_F(SearchDialogs, AnotherModelFileIsIgnoredAndCancelWritesNothing) {
  write(trace_file(), "something else\r\n-1 255 10 2 1 1\r\n");
  state.TraceLevel[1].Color = 7;
  auto d = open();
  EXPECT_EQ(state.TraceLevel[1].Color, 7);
  EXPECT_TRUE(ui.log().empty());
  click(*d, "Cancel");
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(aq::Read_Whole_Text(trace_file()), "something else\r\n-1 255 10 2 1 1\r\n");
}

TEST_F(SearchDialogs, LoadRefusesAFileWithAnotherFirstLineAndSaveWritesTheTable) {
  const auto other = dir / "other.trs";
  // The added full stop makes the first line differ, so the whole line has to match, not just its
  // beginning. Unlike opening, the Load button reports the refusal.
  write(other, "AQUON4000_TRACEFILE.\r\n-1 255 10 2 1 1\r\n");
  state.TraceLevel[1].Color = 7;
  auto d = open();
  ui.queue_file(platform::FileChoice{other, 1});
  click(*d, "Trace_load");
  const auto messages = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, other.string() + " is not a trace file!");
  EXPECT_EQ(messages[0].title, "Load Trace File");
  EXPECT_EQ(state.TraceLevel[1].Color, 7);

  const auto saved = dir / "saved.trs";
  ui.queue_file(platform::FileChoice{saved, 1});
  click(*d, "Trace_save");
  EXPECT_EQ(last_save, saved);
  EXPECT_EQ(aq::Read_Whole_Text(saved), aq::Trace_File_Text(state.TraceLevel));
  // Memory is changed to 9 after saving, so the 7 found after loading can only have come from the
  // file.
  state.TraceLevel[1].Color = 9;
  ui.queue_file(platform::FileChoice{saved, 1});
  click(*d, "Trace_load");
  EXPECT_EQ(state.TraceLevel[1].Color, 7);
}

// The modify-cell dialog over a layer of 2 sets, 3 rows, 4 columns: set k,
// row r, column c holds 100k + 10r + c.
struct ModifyDialog : SearchDialogs {
  aq::LayerValueSets values;
  // Both start at 0. Opening the dialog moves browse_set to 1, and each accepted OK advances
  // colour_index.
  std::int16_t browse_set = 0, colour_index = 0;
  aq::BoundaryLayers drawn;
  std::vector<std::string> fills;
  bool with_ibound = false;

  // Also called again inside a test to refill the values; colour_index and browse_set are left
  // alone, so they carry over between cases.
  void SetUp() override {
    SearchDialogs::SetUp();
    values.dimension(2, 3, 4);
    for (int k = 1; k <= 2; ++k)
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c) values(k, r, c) = float(100 * k + 10 * r + c);
    drawn.NCOL = 4;
    drawn.NROW = 3;
    // 6 * 5 is (4 + 2) * (3 + 2): one more column and row on each side than the layer has. Each
    // entry starts at 1.
    drawn.LayerIbound.assign(6 * 5, 1.0f);
  }
  std::unique_ptr<Modify_cell_value_form> open_modify() {
    aq::forms::ModifyTarget t;
    t.values = &values;
    t.current_row = 2;
    t.current_column = 3;
    t.browse_set = &browse_set;
    t.colour_index = &colour_index;
    // Without this pointer the dialog has no drawn IBOUND to update, so with_ibound must be set
    // before open_modify is called.
    if (with_ibound) t.drawn_ibound = &drawn;
    // Records each shaded cell as "column,row:colour", with the column first, unlike values(set,
    // row, column).
    t.fill = [this](int c, int r, std::int32_t colour) {
      fills.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + std::to_string(colour));
    };
    auto d = std::make_unique<Modify_cell_value_form>(t, titles);
    d->show();
    return d;
  }
  // Boxes 0, 1 and 2 are lower limit, upper limit and value. Options: 0 replaces, 1 adds, 2
  // multiplies, 3 only shades.
  static void fill(Modify_cell_value_form& d, const char* lo, const char* hi, const char* value, int option) {
    d.ValueEdit(0)->setText(lo);
    d.ValueEdit(1)->setText(hi);
    d.ValueEdit(2)->setText(value);
    d.findChild<QRadioButton*>(QString("LoadOption_%1").arg(option))->setChecked(true);
  }
};

// Row 2, column 3 of set 1 holds 100 + 20 + 3 = 123, shown with a leading blank in the place of a
// sign. Choosing another set refills the boxes, so the typed 5 gives way to 223.
TEST_F(ModifyDialog, TheBoxesShowTheCurrentCellOfTheChosenSet) {
  auto d = open_modify();
  EXPECT_EQ(browse_set, 1);
  EXPECT_EQ(d->ValueEdit(0)->text(), " 123");
  EXPECT_EQ(d->ValueEdit(2)->text(), " 123");
  EXPECT_TRUE(d->findChild<QRadioButton*>("LoadOption_3")->isChecked());
  d->ValueEdit(1)->setText("5");
  auto* sets = d->findChild<QComboBox*>("Browse_Parameter");
  sets->setCurrentIndex(1);
  emit sets->activated(1);
  EXPECT_EQ(browse_set, 2);
  EXPECT_EQ(d->ValueEdit(1)->text(), " 223");
}

TEST_F(ModifyDialog, OkOrdersTheRangeAppliesTheActionAndAdvancesTheColour) {
  // The shaded counts follow from the range: 112 to 124 takes in 112, 113, 114 and 121 to 124,
  // seven cells, while 1 to 200 takes in all twelve of set 1. Display Only shades its matches but
  // leaves the 123 unchanged.
  struct Case {
    const char *lo, *hi, *value;
    int option;
    float at_23;  // row 2, column 3 of set 1 afterwards
    std::size_t shaded;
  } cases[] = {
      {"123", "123", "5", 0, 5, 1},            // min = max: exact matches only
      {"124", "112", "1", 1, 124, 7},         // 10 / 2 exchanged: 112..124
      {"1,5", "200", "2", 2, 246, 12},        // a comma ends the number: 1
      {"0", "1000", "9", 3, 123, 12},         // Display Only
  };
  std::int16_t expected_colour = 0;
  for (const Case& c : cases) {
    SetUp();
    fills.clear();
    auto d = open_modify();
    fill(*d, c.lo, c.hi, c.value, c.option);
    click(*d, "Command1_0");
    expected_colour = aq::Next_Modify_Color_Index(expected_colour);
    EXPECT_EQ(colour_index, expected_colour) << c.lo;
    EXPECT_EQ(values(1, 2, 3), c.at_23) << c.lo;
    EXPECT_EQ(fills.size(), c.shaded) << c.lo;
    EXPECT_EQ(values(2, 2, 3), 223) << c.lo;
    EXPECT_EQ(d->result(), QDialog::Accepted);
  }
  // fills holds only the last case's cells. From index 0, the fourth OK paints with colour 4, so
  // the index is advanced before the shading.
  EXPECT_EQ(fills.front(), "1,1:" + std::to_string(aq::Modify_Color(4)));
}

// The value and lower limit are valid, yet one bad limit stops the whole action: no cell, shading
// or colour index changes.
TEST_F(ModifyDialog, AnOutOfRangeBoxKeepsTheDialogOpenAndChangesNothing) {
  auto d = open_modify();
  fill(*d, "0", "-4e39", "1", 0);
  click(*d, "Command1_0");
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
  EXPECT_EQ(colour_index, 0);
  EXPECT_TRUE(fills.empty());
  EXPECT_EQ(values(1, 1, 1), 111);
  EXPECT_NE(d->result(), QDialog::Accepted);
}

TEST_F(ModifyDialog, ReplaceAndAddOnIboundMoveTheDrawnIbound) {
  with_ibound = true;
  auto d = open_modify();
  fill(*d, "111", "112", "0", 0);
  click(*d, "Command1_0");
  EXPECT_EQ(drawn.ibound(1, 1), 0);
  EXPECT_EQ(drawn.ibound(1, 2), 0);
  EXPECT_EQ(drawn.ibound(1, 3), 1);
  auto again = open_modify();
  fill(*again, "113", "113", "-114", 1);
  click(*again, "Command1_0");
  // 113 - 114 = -1: the drawn IBOUND takes the cell's new value. Adding to its own old 1 would
  // have given -113.
  EXPECT_EQ(drawn.ibound(1, 3), -1);
  EXPECT_EQ(values(1, 1, 3), -1);
}

}  // namespace

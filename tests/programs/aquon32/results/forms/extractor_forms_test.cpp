// The results extractor offscreen: reading heads into the grid, the
// orientation's shapes, the transport time lists, and Apply by cell dialog
// kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "aquon32/results/forms/extractor_forms.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/results/result_fixture.h"
#include "programs/platform/qt_app.h"

namespace {

// Columns and rows differ in number, so a swapped index shows up as a wrong value or a wrong
// shape. Two layers are the least that can tell a section's row per layer from a plan view's row
// per model row.
constexpr int kCols = 3, kRows = 2, kLays = 2;

// Each test builds a results_extractor from ctx, which points at the times, geometry, options and
// editor held here, then drives its widgets by object name and reads the outcome from the table,
// the editor's value sets or the log of the scripted ui. ctx has to be changed before the form
// that should see it is built.
class Extractor : public ResultFileTest {
 protected:
  // Records the messages and beeps that the tests count, in place of a real user interface.
  platform::ScriptedUi ui;
  aq::TimeTable times{};
  aq::GridGeometry geometry;
  aq::OptionsSettings options;
  aq::EditSession editor;
  aq::forms::ExtractorContext ctx;

  // Sets up a run of one active stress period with one time step and a heads file for both layers.
  // The application object must exist before a widget is made, and the base class goes first
  // because dir_ is used further down.
  void SetUp() override {
    qt_app<QApplication>();
    ResultFileTest::SetUp();
    platform::set_ui(&ui);
    // Fixes the decimal point as a dot, so that texts such as 16.5 don't depend on the machine's
    // locale.
    QLocale::setDefault(QLocale::c());
    times.PERIOD_ACTIVE[1] = -1;
    times.NSTP[1] = 1;
    aq::Dimension_Grid(geometry, kCols, kRows);
    // The sizes are the number of sets, then rows, then columns, while Dimension_Grid above takes
    // columns before rows.
    editor.LayerValues.dimension(3, kRows, kCols);
    editor.CellDialogKind = 2;
    ctx.model = {dir_, kCols, kRows, kLays, nullptr};
    ctx.NPER = 1;
    ctx.times = &times;
    ctx.geometry = &geometry;
    ctx.options = &options;
    ctx.files = aq::FileContext{dir_ / "m", kCols, kRows, kLays};
    ctx.editor = &editor;
    // Each entry pairs the text shown in the Apply list with the number of the value set it fills.
    // The set comes from that number, not from the position in the list.
    ctx.apply_titles = {{"Drain Hydraulic Conductance", 1}, {"Drain Elevation", 2}, {"Parameter Number", 3}};
    write("heads.dat", 2, [](aqtest::ResultFileWriter& w) {
      for (int k = 1; k <= kLays; ++k) {
        std::vector<float> v;
        // A cell holds 10 k + i + 0.5, with i counted along the rows from 1. Row 2, column 3 of
        // layer 1 is i = 6, which gives 16.5; row 1, column 2 of layer 2 is i = 2, which gives
        // 22.5.
        for (int i = 1; i <= kCols * kRows; ++i) v.push_back(float(k * 10 + i) + 0.5f);
        w.layer_record(1, 1, 1, 1, "            HEAD", kCols, kRows, k, v);
      }
    });
  }
  void TearDown() override {
    // The ui is a member of the fixture, so the global pointer has to be cleared before the
    // fixture is destroyed.
    platform::set_ui(nullptr);
    ResultFileTest::TearDown();
  }
  // A missing button fails the test but ends only this helper; the calling test runs on.
  // QPushButton::click does nothing on a disabled button, so a test that needs the click to work
  // has to see that the button is enabled.
  static void click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  // Takes row and column from 1, as the model counts them, and turns them into the table's indexes
  // from 0. A cell without a value gives an empty text.
  static QString cell(aq::forms::results_extractor& x, int row, int column) {
    return x.table()->data(x.table()->index(row - 1, column - 1), Qt::DisplayRole).toString();
  }
};

TEST_F(Extractor, ApplyIsOfferedOnlyFromTheEditorAndOnlyAfterAPlanViewWasRead) {
  aq::forms::results_extractor tools(ctx);
  EXPECT_TRUE(tools.findChild<QPushButton*>("Command1")->isHidden());
  ctx.apply_allowed = true;
  aq::forms::results_extractor x(ctx);
  auto* apply = x.findChild<QPushButton*>("Command1");
  EXPECT_FALSE(apply->isHidden());
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_FALSE(x.findChild<QPushButton*>("Extractor_Button_3")->isEnabled());
  EXPECT_EQ(x.findChild<QComboBox*>("Modflow_result")->count(), 19);
  EXPECT_EQ(x.findChild<QComboBox*>("ColumnWidth")->currentText(), "14");
  click(x, "Extractor_Button_1");
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_TRUE(x.findChild<QPushButton*>("Extractor_Button_3")->isEnabled());
  EXPECT_EQ(cell(x, 2, 3), "16.5");
  EXPECT_EQ(x.table()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), " 1");

  // A cross-section along column 2: a row per layer, Apply off again.
  auto* orientation = x.findChild<QComboBox*>("ComboX");
  // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand.
  orientation->setCurrentIndex(1);
  emit orientation->activated(1);
  EXPECT_EQ(x.findChild<QLabel*>("Labelx")->text(), "Column:");
  x.findChild<QLineEdit*>("ValueEdit_2")->setText("2");
  // The table takes the section's shape as soon as the orientation is chosen, before anything is
  // read.
  EXPECT_EQ(x.table()->rowCount(), kLays);
  EXPECT_EQ(x.table()->columnCount(), kRows);
  click(x, "Extractor_Button_1");
  // Table row 2 is layer 2 and table column 1 is model row 1, so this is i = 2 of layer 2. The
  // next one is layer 1, model row 2: i = 5, so 15.5.
  EXPECT_EQ(cell(x, 2, 1), "22.5");
  EXPECT_EQ(cell(x, 1, 2), "15.5");
  EXPECT_FALSE(apply->isEnabled());
}

TEST_F(Extractor, ApplyFillsTheValueSetChosenForTheKind) {
  ctx.apply_allowed = true;
  struct Case {
    int kind;
    std::vector<std::pair<std::string, int>> titles;
    int pick;  // the entry chosen in the Apply list, -1 when no list shows
    int set;   // the set that receives the values, 0 none
  } cases[] = {
      {2, ctx.apply_titles, 1, 2},
      {1, {}, -1, 1},
      {12, {}, -1, 0},
      {12, {{"First-order Rate of the dissolved phase", 4}, {"First-order Rate of the sorbed phase", 5}}, 0, 0},
  };
  // Kind 2 picks the second title and fills set 2; kind 1 has no titles and fills set 1 without
  // asking. Kind 12 without titles fills nothing, and with titles it picks set 4, which is beyond
  // the three sets there are, so nothing changes either.
  for (const Case& c : cases) {
    editor.CellDialogKind = std::int16_t(c.kind);
    // Sets the values back to zero, since the second case expects 0 in set 2, where the first has
    // just put 16.5.
    editor.LayerValues.dimension(3, kRows, kCols);
    ctx.apply_titles = c.titles;
    aq::forms::results_extractor x(ctx);
    int shown = 0;
    // Takes the place of the modal loop, which would wait for a user for ever. It makes the
    // choice, presses the button and counts how often a dialog was asked for.
    x.run_modal = [&](QDialog& d) {
      ++shown;
      auto* list = d.findChild<QComboBox*>("Browse_Parameter");
      ASSERT_EQ(list->count(), int(c.titles.size()));
      list->setCurrentIndex(c.pick);
      click(d, "Command1_0");
    };
    click(x, "Extractor_Button_1");
    click(x, "Command1");
    EXPECT_EQ(shown, c.pick >= 0 ? 1 : 0) << "kind " << c.kind;
    for (int set = 1; set <= 3; ++set)
      EXPECT_EQ(editor.LayerValues(set, 2, 3), set == c.set ? 16.5f : 0.0f) << "kind " << c.kind << " set " << set;
  }
}

TEST_F(Extractor, AStressPeriodOrStepOutsideTheRunIsRefused) {
  aq::forms::results_extractor x(ctx);
  x.findChild<QLineEdit*>("ValueEdit_0")->setText("2");
  click(x, "Extractor_Button_1");
  // The period is made valid again before the step is spoilt, so the second refusal can only come
  // from the step.
  x.findChild<QLineEdit*>("ValueEdit_0")->setText("1");
  x.findChild<QLineEdit*>("ValueEdit_1")->setText("0");
  click(x, "Extractor_Button_1");
  const auto messages = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "Valid range of Stress Period is 1 to  1");
  EXPECT_EQ(messages[1].text, "Valid range of Time Step is 1 to  1 for the stress period  1");
  EXPECT_EQ(ui.beeps(), 2);
  // A refused read leaves the table empty.
  EXPECT_EQ(cell(x, 1, 1), "");
}

// Time t is saved as 0.5 t and layer k holds 100 t + k in every cell, so one cell tells both the
// time and the layer that were read.
TEST_F(Extractor, ATransportTabListsItsTimesWhenChosenAndReadsTheOneSelected) {
  write("mt3d.ucn", 2, [](aqtest::ResultFileWriter& w) {
    for (int t = 1; t <= 3; ++t)
      for (int k = 1; k <= kLays; ++k)
        w.concentration_record(t, 1, 1, 0.5f * t, "   CONCENTRATION", kCols, kRows, k,
                               std::vector<float>(kCols * kRows, float(t * 100 + k)));
  });
  aq::forms::results_extractor x(ctx);
  auto* times_list = x.findChild<QComboBox*>("MT3D_Time_Results_Saved");
  EXPECT_EQ(times_list->count(), 0);
  x.findChild<QTabWidget*>("MODEL_TAB")->setCurrentIndex(2);
  ASSERT_EQ(times_list->count(), 3);
  EXPECT_EQ(times_list->itemText(0), " .5");
  // Index 2 is the third time, 1.5. With layer 2 typed in below, the cell must read 3 * 100 + 2 =
  // 302.
  times_list->setCurrentIndex(2);
  x.findChild<QLineEdit*>("ValueEdit_2")->setText("2");
  click(x, "Extractor_Button_1");
  EXPECT_EQ(cell(x, 1, 1), "302");

  // The MOC3D tab without its file: an empty list, and Read only beeps.
  x.findChild<QTabWidget*>("MODEL_TAB")->setCurrentIndex(1);
  EXPECT_EQ(x.findChild<QComboBox*>("MOC3D_Time_Results_Saved")->count(), 0);
  // Only the difference is tested, so beeps from the earlier steps don't matter.
  const int beeps = ui.beeps();
  click(x, "Extractor_Button_1");
  EXPECT_EQ(ui.beeps(), beeps + 1);
  EXPECT_EQ(x.findChild<QComboBox*>("MT3DMS_SpeciesNr")->count(), 0);
}

}  // namespace

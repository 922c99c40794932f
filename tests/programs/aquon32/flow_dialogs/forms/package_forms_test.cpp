/*
 * Drives the package dialogs the way a user would, through their named widgets, and checks what
 * they leave in the cell arrays, zone records, model settings and files. The fixture gives the
 * cell dialogs a context that points at a small in-memory grid with column 2, row 1 as the current
 * cell, so most results are read back at that position. Dialogs.DialogCancelled carries the
 * outcome: -1 while no OK has been accepted, 0 afterwards. The tests preset globals or files,
 * build a form, fill boxes, click, and then compare the flag with the stored data.
 */
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

#include "aquon32/core/side_file_io.h"
#include "aquon32/flow_dialogs/forms/package_forms.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/cell_fixture.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

using namespace aq;
using namespace aq::forms;
using aq_test::click;
using aq_test::set;
using aq_test::text;

namespace {

// The context keeps a pointer to the fixture's own cells, so a form built from it reads and writes
// the array that the test inspects directly.
class PackageFormTest : public aq_test::CellFixture {
 protected:
  void SetUp() override {
    // Qt needs an application object before the first widget is constructed, so this comes ahead
    // of everything else.
    qt_app<QApplication>();
    CellFixture::SetUp();
    ctx.LayerValues = &cells;
    ctx.CurrentColumn = 2;
    ctx.CurrentRow = 1;
  }
  static bool enabled(QWidget& form, const char* name) {
    auto* w = form.findChild<QWidget*>(name);
    // A name that finds no widget counts as disabled, so only an expectation of true also proves
    // that the widget exists.
    return w && w->isEnabled();
  }
  static void choose(QWidget& form, const char* name) {
    auto* b = form.findChild<QRadioButton*>(name);
    // A fatal assertion leaves only this helper. The calling test carries on after it and may
    // report follow-up failures.
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  // Edits a grid cell as the user would: the text is committed at once.
  static void edit(QTableWidget* grid, int row, int column, const QString& value) {
    grid->setCurrentCell(row, column);
    // Setting the item's text raises the table's change signal without an editor being opened,
    // which gives the dialog its chance to accept the entry or put the old text back.
    grid->item(row, column)->setText(value);
  }

  // Eleven value sets, four columns and three rows. The stream dialog needs all eleven: ten flow
  // codes plus its parameter numbers.
  aq::DenseLayerCells cells{11, 4, 3};
};

}  // namespace

TEST_F(PackageFormTest, HeadAndDrainDialogsLoadCheckAndStore) {
  // Box n shows value set n + 1, so set 2 of the current cell appears in ValueEdit_1. The expected
  // text starts with a blank where a negative number would have its minus sign.
  cells.set(2, 2, 1, 12.5f);
  GHB_CBC ghb(ctx);
  EXPECT_EQ(ghb.windowTitle(), "General Head Boundary Package");
  EXPECT_EQ(text(ghb, "ValueEdit_1"), " 12.5");
  set(ghb, "ValueEdit_2", "-0.6");
  // A refused OK stores nothing and leaves the flag at -1, so the same form can be corrected and
  // clicked again.
  click(ghb, "OK");
  EXPECT_EQ(last_message(), "Parameter Number must >= 0.");
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  set(ghb, "ValueEdit_2", "2.5");
  click(ghb, "OK");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  // ValueEdit_2 maps to value set 3. The number is stored as typed, 2.5, without rounding.
  EXPECT_EQ(cells.get(3, 2, 1), 2.5f);

  CHD_CBC chd(ctx);
  EXPECT_NE(chd.findChild<QPushButton*>("Help"), nullptr) << "the head dialog's help button is `Help`";
  auto* transfer = chd.findChild<QPushButton*>("Transfer_0");
  ASSERT_NE(transfer, nullptr);
  // The form is never shown, so isVisible would be false for every child. isHidden tells whether
  // this button was hidden on its own account.
  EXPECT_TRUE(transfer->isHidden()) << "no \">>\" in cell-by-cell input";
}

TEST_F(PackageFormTest, ZonalTransferReachesTheZonesCellsOnly) {
  // Mode 2 is input by zones; without it the transfer buttons stay hidden.
  ctx.EditorMode = 2;
  // The rectangle 0..20 by 0..30 covers two of the four columns and all three rows, so six cells
  // should receive the value and six should keep 0.
  zones.SelectedZone = static_cast<std::int16_t>(add_zone(0, 0, 20, 30));  // columns 1 and 2
  Drain_CBC drain(ctx);
  set(drain, "ValueEdit_0", "7");
  click(drain, "Transfer_0");
  // The transfer writes the cells at once, before any OK. Checking the whole layer also proves
  // that columns 3 and 4 were left alone.
  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(cells.get(1, c, r), c <= 2 ? 7 : 0) << c << "," << r;
  click(drain, "Cancel");
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  // Params[1] belongs to the first box. The cells already hold 7 here while the zone record still
  // has 0, because the two are written at different moments.
  EXPECT_EQ(zones.Zones[1].Params[1], 0) << "only OK writes the zone record";
}

TEST_F(PackageFormTest, RechargeOptionSwitchesTheLayerIndicatorAndOnlyOkStoresIt) {
  // The stored code is one more than the button's index: code 1 is RCH_Option_0, and RCH_Option_2
  // is stored as 3.
  Model.Record.RECHARGE = 1;
  RCH_CBC form(ctx, 1);
  EXPECT_FALSE(enabled(form, "ValueEdit_1"));
  // Only this middle option uses the layer indicator, so choosing it must enable both the box and
  // its transfer button without waiting for OK.
  choose(form, "RCH_Option_1");
  EXPECT_TRUE(enabled(form, "ValueEdit_1"));
  EXPECT_TRUE(enabled(form, "Transfer_1"));
  set(form, "ValueEdit_1", "0.5");
  // 0.5 lies below the lowest permitted layer, 1. The check comes before the option is stored, so
  // RECHARGE must still be 1 afterwards.
  click(form, "Command1_0");
  EXPECT_EQ(last_message(), "Valid range for IRCH is 1 to 1");
  EXPECT_EQ(Model.Record.RECHARGE, 1) << "a refused OK keeps the option";
  click(form, "Command1_1");
  EXPECT_EQ(Model.Record.RECHARGE, 1) << "Cancel keeps the option";

  RCH_CBC again(ctx, 1);
  choose(again, "RCH_Option_2");
  set(again, "ValueEdit_1", "99");
  // With RCH_Option_2 the disabled indicator is not held to the layer range: 99 is accepted and
  // still stored in value set 2.
  click(again, "Command1_0");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(Model.Record.RECHARGE, 3);
  EXPECT_EQ(cells.get(2, 2, 1), 99);

  // Code 2 corresponds to EVT_Option_1, so the indicator box must be enabled from the start, with
  // no click on an option.
  Model.Record.EVAPOTRANSPIRATION = 2;
  EVT_CBC evt(ctx, 3);
  EXPECT_TRUE(enabled(evt, "ValueEdit_3"));
  choose(evt, "EVT_Option_0");
  EXPECT_FALSE(enabled(evt, "ValueEdit_3"));
}

TEST_F(PackageFormTest, DensityCancelKeepsTheReferenceDensity) {
  // The reference density is a single model setting held in Model, not a cell value, so the test
  // watches the global and not the cells.
  Model.DENSITY.REFERENCE_DENSITY = 1;
  Density_cbc form(ctx);
  EXPECT_EQ(text(form, "ValueEdit_1"), " 1");
  EXPECT_TRUE(form.findChild<QPushButton*>("Transfer_1")->isHidden());
  set(form, "ValueEdit_1", "1.2");
  click(form, "Command1_1");
  EXPECT_EQ(Model.DENSITY.REFERENCE_DENSITY, 1);
  Density_cbc second(ctx);
  set(second, "ValueEdit_1", "1.2");
  click(second, "Command1_0");
  // 1.2 has no exact binary form, hence the comparison with a tolerance.
  EXPECT_FLOAT_EQ(Model.DENSITY.REFERENCE_DENSITY, 1.2f);
}

TEST_F(PackageFormTest, BarrierLabelFollowsTheLayerType) {
  // The second constructor argument decides the caption: 2 gives the transmissivity wording and 3
  // the conductivity wording.
  HFB_CBC confined(ctx, 2);
  EXPECT_EQ(confined.findChild<QLabel*>("Label3")->text(), "(Transmissivity / Thickness) of the Barrier [L/T]:");
  set(confined, "ValueEdit_0", "4.4");
  set(confined, "ValueEdit_1", "0");
  click(confined, "OK");
  // The first box holds a whole number, so the typed 4.4 is stored as 4.
  EXPECT_EQ(cells.get(1, 2, 1), 4);
  HFB_CBC convertible(ctx, 3);
  EXPECT_EQ(convertible.findChild<QLabel*>("Label3")->text(),
            "(Hydraulic conductivity / Thickness) of the Barrier [1/T]:");
}

TEST_F(PackageFormTest, StreamGridEditsReachTheFileOnlyThroughOk) {
  // No such file exists yet, so the first form starts from a new table. The inner scopes destroy
  // one form before the next opens the same path.
  const auto sth = dir / "model.STH";
  {
    STR_CBC form(ctx, 1, sth);
    EXPECT_TRUE(form.findChild<QCheckBox*>("StrOption_0")->isChecked()) << "a new table simulates diversions";
    QTableWidget* grid = form.segment_grid();
    ASSERT_EQ(grid->rowCount(), 25);
    // Grid row 0, column 1 ends up in Tributaries[1][1], and the decimal comma is read as a point,
    // giving 2.5.
    edit(grid, 0, 1, "2,5");
    edit(grid, 1, 11, "-1");
    EXPECT_EQ(last_message(), "Value must be > 0");
    EXPECT_EQ(grid->item(1, 11)->text(), " 0") << "a refused entry keeps the old value";
    click(form, "Cancel");
  }
  {
    STR_CBC form(ctx, 1, sth);
    EXPECT_EQ(form.segment_grid()->item(0, 1)->text(), " 0") << "Cancel lost the grid edits";
    // click toggles the box and emits the signals of a real click. The resulting off state is what
    // Settings[2] == 0 confirms in the file below.
    form.findChild<QCheckBox*>("StrOption_1")->click();
    EXPECT_FALSE(enabled(form, "ValueEdit_7")) << "no stage calculation: width, slope, roughness disabled";
    edit(form.segment_grid(), 0, 1, "2,5");
    click(form, "OK");
    EXPECT_EQ(Dialogs.DialogCancelled, 0);
  }
  StreamTable table;
  // An empty return text means that the read succeeded. Reading into a fresh table shows that the
  // values come from the file and not from the dialog's memory.
  ASSERT_EQ(Read_Stream_Table(table, 1, sth), "");
  EXPECT_EQ(table.Tributaries[1][1], 2.5f);
  EXPECT_EQ(table.Settings[2], 0);
  // OK updates the shared Streams table as well as the file, and the two must agree.
  EXPECT_EQ(Streams.Tributaries[1][1], 2.5f);
}

TEST_F(PackageFormTest, ReservoirDialogWritesItsOptionAndTransfersOnlyValidBoxes) {
  const auto ini = dir / "model.aq5";
  Write_Model_File(Model, ini);
  // Set after the file was written, so this preset reaches the form through Model. Here the button
  // index equals the stored option, with no shift by one.
  Model.RES1.OPTION = 2;
  ctx.EditorMode = 2;
  zones.SelectedZone = static_cast<std::int16_t>(add_zone(0, 0, 40, 30));
  RES_CBC form(ctx, 3, ini);
  EXPECT_TRUE(form.findChild<QRadioButton*>("Connection_Option_2")->isChecked());
  EXPECT_FALSE(enabled(form, "ValueEdit_4"));
  set(form, "ValueEdit_0", "21");
  set(form, "ValueEdit_1", "5");
  // The button belongs to the second box, whose 5 is fine, but the 21 in the first box blocks the
  // transfer as well.
  click(form, "Transfer_1");
  EXPECT_EQ(last_message(), "Valid range is 0 to 20");
  EXPECT_EQ(cells.get(2, 1, 1), 0) << "nothing transferred while a box is invalid";
  set(form, "ValueEdit_0", "20.4");
  choose(form, "Connection_Option_1");
  set(form, "ValueEdit_4", "2");
  // 20.4 passes a range that ends at 20, as its rounded value does, yet the zone record keeps the
  // fraction.
  click(form, "Command1_0");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  // The option is read back from the file, which must now hold the newly chosen 1.
  EXPECT_EQ(platform::Profile_Get_String("RES1", "OPTION", "", 20, ini), "1");
  EXPECT_FLOAT_EQ(zones.Zones[1].Params[1], 20.4f);
}

TEST_F(PackageFormTest, StageTimeTableNewModelRefusedTimeAndOk) {
  const auto ini = dir / "model.aq5";
  // The flag is -1 for true in the model settings, while the dialog writes a ticked box to the
  // file as 1.
  Model.RES1.Make_Table = -1;
  Model.RES1.NPTS = 10;
  Write_Model_File(Model, ini);
  ReservoirStageTimeTable form(dir / "model");
  EXPECT_EQ(text(form, "NPTS"), " 10");
  EXPECT_TRUE(form.findChild<QCheckBox*>("Make_table")->isChecked());

  // Column 0 of the pair grid holds times, which may not be negative. Column 1 holds stages, which
  // may, as the -1 further down shows.
  edit(form.pair_grid(), 0, 0, "-1");
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_TRUE(messages().empty()) << "a refused time only beeps";
  // Changing the reservoir would swap the pairs on display, so a refused entry also holds back the
  // move from row 0 to row 3.
  form.reservoir_grid()->setCurrentCell(3, 1);
  EXPECT_EQ(form.reservoir_grid()->currentRow(), 0) << "the grid stays on the reservoir of the refused entry";
  edit(form.pair_grid(), 0, 0, "2,5");
  edit(form.pair_grid(), 0, 1, "-1");
  EXPECT_EQ(form.tables().Time[1][1], 2.5f);
  EXPECT_EQ(form.tables().Stage[1][1], -1.0f);

  set(form, "NPTS", "1001");
  click(form, "Command1_0");
  EXPECT_EQ(last_message(), "Valid range is 2 to 1000");
  set(form, "NPTS", "2.5");
  // 2.5 is rounded half to even, so 2 is stored, which is also the smallest permitted count.
  click(form, "Command1_0");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(platform::Profile_Get_String("RES1", "NPTS", "", 20, ini), "2");
  EXPECT_EQ(platform::Profile_Get_String("RES1", "Make_Table", "", 20, ini), "1");
  ReservoirTables back;
  EXPECT_EQ(Read_Reservoir_File(dir / "model.RES", back), ReservoirFileRead::Read);
  EXPECT_EQ(back.Time[1][1], 2.5f);
}

TEST_F(PackageFormTest, StageTimeTableLoadOfAForeignFileChangesNothing) {
  const auto foreign = dir / "notes.RES";
  std::string notes = "notes\r\n";
  ASSERT_EQ(Replace_File(foreign, notes), "");
  ReservoirStageTimeTable form(dir / "model");
  // The answer has to be queued before the click, because the file question is asked while the
  // click is being handled.
  ui.queue_file(platform::FileChoice{foreign, 1});
  click(form, "Command1_2");
  EXPECT_EQ(last_message(), foreign.string() + " does not contain stage-time data!");
}

// "List >>" of the seven package dialogs whose cells carry calibration
// parameter numbers: shown only while the session edits the package's
// parameter numbers and the program can show the list; a click shows the
// list once and leaves the cell dialog as it was.
TEST_F(PackageFormTest, ParameterListButtonServesOnlyEstimationDataSets) {
  using Make = std::function<std::unique_ptr<PackageCellDialog>(const CellDialogContext&)>;
  const auto sth = dir / "model.STH";
  const auto ini = dir / "model.aq5";
  Write_Model_File(Model, ini);
  // One row per dialog, so that a single loop puts all seven through the same steps.
  struct Case {
    const char* dialog;
    const char* button;
    std::vector<int> flow;  // the package's codes without its parameter numbers
    int parameters;         // the code of its parameter numbers
    // The constructors take different arguments, so a factory hides them. Those for the stream and
    // reservoir dialogs capture the local paths by reference and must not outlive this test.
    Make make;
  };
  const std::vector<Case> cases = {
      {"GHB_CBC", "PEST", {21, 22}, 293, [](const CellDialogContext& c) { return std::make_unique<GHB_CBC>(c); }},
      {"RCH_CBC", "PEST", {23, 24}, 295, [](const CellDialogContext& c) { return std::make_unique<RCH_CBC>(c, 2); }},
      {"EVT_CBC", "PEST", {17, 18, 19, 20}, 292,
       [](const CellDialogContext& c) { return std::make_unique<EVT_CBC>(c, 2); }},
      {"River_cbc", "Command1_3", {14, 15, 16}, 297,
       [](const CellDialogContext& c) { return std::make_unique<River_cbc>(c); }},
      {"STR_CBC", "PEST", {25, 26, 27, 28, 29, 30, 31, 32, 33, 34}, 298,
       [&sth](const CellDialogContext& c) { return std::make_unique<STR_CBC>(c, 1, sth); }},
      {"IBS_CBC", "PEST", {72, 73, 74, 75}, 294,
       [](const CellDialogContext& c) { return std::make_unique<IBS_CBC>(c); }},
      {"RES_CBC", "PEST", {85, 86, 87, 88, 89}, 296,
       [&ini](const CellDialogContext& c) { return std::make_unique<RES_CBC>(c, 2, ini); }},
  };
  int shown = 0;
  // Stands in for the list dialog. It leaves 0 behind on purpose, so the -1 expected after the
  // click proves that the cell dialog restores its own flag.
  ctx.ShowParameterList = [&shown] {
    ++shown;
    Dialogs.DialogCancelled = 0;  // what OK of the list leaves behind
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dialog);
    ctx.EditList = k.flow;
    auto flow = k.make(ctx);
    auto* hidden = flow->findChild<QPushButton*>(k.button);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->isHidden()) << "a flow data set has no parameter list";
    EXPECT_EQ(hidden->text(), "List >>");

    ctx.EditList = k.flow;
    // The parameter code goes last and thereby becomes the highest value set of the session.
    ctx.EditList.push_back(k.parameters);
    // A copy, so that ctx keeps its callback for the main form. An empty function means that no
    // list can be shown.
    CellDialogContext without_list = ctx;
    without_list.ShowParameterList = {};
    EXPECT_TRUE(k.make(without_list)->findChild<QPushButton*>(k.button)->isHidden())
        << "hidden where no list can be shown";

    // Set n holds n + 1, so a value written to the wrong set would show up in the final
    // comparison.
    for (int set = 1; set <= static_cast<int>(ctx.EditList.size()); ++set) cells.set(set, 2, 1, 1.0f + set);
    auto form = k.make(ctx);
    EXPECT_FALSE(form->findChild<QPushButton*>(k.button)->isHidden());
    const std::vector<std::string> before = form->texts();
    set(*form, "ValueEdit_1", "9");
    // Reset for each dialog, so the count of 1 covers this click alone.
    shown = 0;
    Dialogs.DialogCancelled = -1;
    click(*form, k.button);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Dialogs.DialogCancelled, -1) << "closing the cell dialog afterwards still counts as Cancel";
    EXPECT_EQ(text(*form, "ValueEdit_1"), "9") << "the typed box is kept";
    EXPECT_EQ(text(*form, "ValueEdit_0"), QString::fromStdString(before[0]));
    // The typed 9 must stay in the box only: value set 2 still holds 3.
    for (int set = 1; set <= static_cast<int>(ctx.EditList.size()); ++set)
      EXPECT_EQ(cells.get(set, 2, 1), 1.0f + set) << "nothing stored, value set " << set;
  }
  // The other package dialogs have no list, whatever the session edits.
  ctx.EditList = {12, 13, 291};
  // The temporary dialog is destroyed at the end of the statement, so the returned pointer may
  // only be compared with null.
  EXPECT_EQ(Drain_CBC(ctx).findChild<QPushButton*>("PEST"), nullptr);
  EXPECT_EQ(CHD_CBC(ctx).findChild<QPushButton*>("PEST"), nullptr);
}

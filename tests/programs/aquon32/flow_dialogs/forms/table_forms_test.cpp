/*
 * Exercises the two grid dialogs, the layer table and the stress period table, by keyboard, mouse
 * and direct text entry. Accepted cell edits go straight into the shared Layers and Times arrays
 * while the dialog is open; OK then writes the files, and a Cancel relies on the caller reading
 * the old file back. Table rows count from 0 and the arrays from 1, so row r belongs to element r
 * + 1. The tests compare the cell text with the array element to show that the two stay in step.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/flow_dialogs/forms/table_forms.h"
#include "aquon32/flow_dialogs/layer_type_dialog.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

using namespace aq;
using namespace aq::forms;
using aq_test::click;

namespace {

class TableFormTest : public aq_test::FormFixture {
 protected:
  // The event goes directly to the table and is handled before sendEvent returns, so neither a
  // visible window nor keyboard focus is needed, and the event may live on the stack.
  static void key(GridTable& table, int row, int column, Qt::Key k, const QString& text = {}) {
    table.setCurrentCell(row, column);
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(&table, &press);
  }
};

}  // namespace

TEST_F(TableFormTest, LayerTableShowsOneRowPerLayerAndKeepsTheKeyboardRules) {
  Model.Record.NLAY = 3;
  Layer_Type form(base);
  GridTable& table = *form.table();
  EXPECT_EQ(table.objectName(), "TDBGrid1");
  EXPECT_EQ(table.rowCount(), 3);
  EXPECT_EQ(table.item(2, 0)->text(), "3");
  EXPECT_EQ(table.item(0, 3)->text(), "Calculated");
  // A typed character in a list column beeps and opens no editor.
  key(table, 1, kLayerTypeColumn, Qt::Key_A, "a");
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_FALSE(table.editing());
  // The space bar toggles a box; the density warning for a type-3 layer.
  Layers.LAYCON[2] = 3;
  // The warning does not undo the tick: the flag becomes -1 and the box stays checked.
  key(table, 1, kDensity, Qt::Key_Space, " ");
  EXPECT_EQ(Layers.DensityLayer[2], -1);
  EXPECT_EQ(table.item(1, kDensity)->checkState(), Qt::Checked);
  EXPECT_EQ(last_message(), "Warning: the layer type of a density-layer must be 0 or 2!");
  // Switching the flag off again raises no second warning, so the message count remains 1.
  key(table, 1, kDensity, Qt::Key_Space, " ");
  EXPECT_EQ(Layers.DensityLayer[2], 0);
  EXPECT_EQ(messages().size(), 1u);
  // Typed anisotropy with a decimal comma; a refused value keeps the cell.
  EXPECT_TRUE(table.commit_text(2, kAnisotropy, "0,5"));
  EXPECT_EQ(Layers.TRPY[3], 0.5f);
  EXPECT_FALSE(table.commit_text(2, kAnisotropy, "0"));
  // The refused 0 leaves the earlier 0.5 in place, shown without a leading zero.
  EXPECT_EQ(table.item(2, kAnisotropy)->text(), ".5");
  // A list column takes no typed text, even text that looks like one of its choices.
  EXPECT_FALSE(table.commit_text(1, kLayerTypeColumn, "1: Unconfined"));
  EXPECT_EQ(Layers.LAYCON[2], 3);
}

// Every caption is seen whole, whatever the font.
void Expect_Headers_Fit(const GridTable& table) {
  // The width is measured with the header's own font, so the check holds on machines with
  // different fonts.
  const QFontMetrics metrics(table.horizontalHeader()->font());
  for (int c = 0; c < table.columnCount(); ++c) {
    const QString caption = table.horizontalHeaderItem(c)->text();
    EXPECT_GE(table.columnWidth(c), metrics.horizontalAdvance(caption)) << caption.toStdString();
  }
}

TEST_F(TableFormTest, TableColumnsAreAsWideAsTheirCaptions) {
  Model.Record.NLAY = 2;
  {
    Layer_Type form(base);
    Expect_Headers_Fit(*form.table());
  }
  Temporal_Discretization form(base);
  Expect_Headers_Fit(*form.table());
}

TEST_F(TableFormTest, LayerCancelReadsTheFileBackAndOkKeepsTheEdits) {
  Model.Record.NLAY = 2;
  // Known values on disk first: after a Cancel, they are the only source from which the edit can
  // be undone.
  ASSERT_EQ(Write_Layer_Options(Layers, 2, With_Suffix(base, ".l")), "");
  {
    Layer_Type form(base);
    form.table()->commit_text(1, kAnisotropy, "4");
    // The edit is already in the shared array before a button is clicked.
    EXPECT_EQ(Layers.TRPY[2], 4);
    click(form, "Cancel");
    EXPECT_EQ(Dialogs.DialogCancelled, -1);
  }
  // What the entry does after a Cancel.
  Read_Layer_Options(Layers, With_Suffix(base, ".l"));
  EXPECT_EQ(Layers.TRPY[2], 1);
  Layer_Type form(base);
  form.table()->commit_text(1, kAnisotropy, "4");
  click(form, "OK");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  // A separate object, so the 4 must come from the file and not from Layers.
  LayerOptions read;
  Read_Layer_Options(read, With_Suffix(base, ".l"));
  EXPECT_EQ(read.TRPY[2], 4);
}

TEST_F(TableFormTest, TimeTableTotalsUnitsHeaderAndOk) {
  // Unit code 4 is days. The combo box index equals the unit code, so index 3 further down selects
  // hours.
  Times.ITMUNI = 4;
  Model.OPTIONS.SIMULATION_MODE = 1;
  Temporal_Discretization form(base);
  GridTable& table = *form.table();
  // The table offers 1000 rows whatever the number of active periods; the inactive ones have an
  // empty Period column.
  EXPECT_EQ(table.rowCount(), 1000);
  EXPECT_TRUE(form.findChild<QCheckBox*>("AutoUpdate")->isChecked());
  EXPECT_TRUE(form.findChild<QRadioButton*>("FlowSimulationType_0")->isChecked());
  EXPECT_EQ(Model.Record.MenuState(1, 3), 2);
  auto* label = form.findChild<QLabel*>("Label");
  EXPECT_TRUE(label->text().startsWith("Total Period Number = 1\r\nTotal Time Steps = 1\r\n")) << label->text().toStdString();
  // Periods 3 and 4 made active: renumbered in the Period column.
  key(table, 2, kPeriodActive, Qt::Key_Space, " ");
  table.click_cell(3, kPeriodActive);
  EXPECT_EQ(table.item(2, kPeriodNumber)->text(), "2");
  EXPECT_EQ(table.item(3, kPeriodNumber)->text(), "3");
  EXPECT_EQ(table.item(1, kPeriodNumber)->text(), "");
  EXPECT_TRUE(label->text().startsWith("Total Period Number = 3"));
  // A header value for the active periods, through the one-value box.
  std::string asked;
  // Replaces the input box by a function that notes the caption and answers 10, so that nothing
  // waits for a user.
  Services.OneValue = [&](const std::string& caption, const std::string&, const std::string&) {
    asked = caption;
    return std::optional<float>(10);
  };
  // Emitting the header's signal has the same effect as a click on the column caption.
  table.horizontalHeader()->sectionClicked(kLength);
  EXPECT_EQ(asked, "Period Length");
  EXPECT_EQ(Times.PERLEN[3], 10);
  // Period 2 is inactive, so the header value passes it by and its length stays 1.
  EXPECT_EQ(Times.PERLEN[2], 1);
  // Days to hours with AutoUpdate.
  form.findChild<QComboBox*>("Time_unit_combo")->setCurrentIndex(3);
  // 10 days become 240 hours. The inactive period 2 is converted too, from 1 to 24, so that all
  // lengths share one unit.
  EXPECT_EQ(Times.PERLEN[3], 240);
  EXPECT_EQ(Times.PERLEN[2], 24);
  EXPECT_TRUE(label->text().endsWith(" hours"));
  // A typed step count of 1e8 is refused and the cell shows the stored one.
  EXPECT_FALSE(table.commit_text(0, kTimeSteps, "100000000"));
  EXPECT_EQ(table.item(0, kTimeSteps)->text(), "1");
  // Typing into a number cell opens its editor; OK commits the open edit.
  form.show();
  key(table, 0, kLength, Qt::Key_7, "7");
  EXPECT_TRUE(table.editing());
  form.findChild<QRadioButton*>("FlowSimulationType_1")->setChecked(true);
  // The 7 is still in the open editor at this point. OK has to commit it before storing, or period
  // 1 would keep its old length.
  click(form, "OK");
  EXPECT_EQ(Times.PERLEN[1], 7);
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  // NPER is the number of active periods, here 1, 3 and 4. The mode is the button's index plus
  // one, so FlowSimulationType_1 gives 2.
  EXPECT_EQ(Model.Record.NPER, 3);
  EXPECT_EQ(Model.OPTIONS.SIMULATION_MODE, 2);
  EXPECT_TRUE(std::filesystem::exists(With_Suffix(base, ".TRN")));
}

TEST_F(TableFormTest, TimeTableSavesAndLoadsPeriodTablesAndReportsAFailedSave) {
  Times.ITMUNI = 2;
  Times.PERLEN[1] = 6;
  Temporal_Discretization form(base);
  const auto path = dir / "periods.TPR";
  ui.queue_file(platform::FileChoice{path, 1});
  click(form, "Save");
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::SaveFile).at(0).title, "Save Time Parameters");
  // Length and unit are changed in memory after the save, so finding 6 and 2 again proves that
  // Load took them from the file.
  Times.PERLEN[1] = 1;
  Times.ITMUNI = 5;
  ui.queue_file(platform::FileChoice{path, 1});
  click(form, "Load");
  EXPECT_EQ(Times.PERLEN[1], 6);
  EXPECT_EQ(Times.ITMUNI, 2);
  EXPECT_EQ(form.findChild<QComboBox*>("Time_unit_combo")->currentIndex(), 2);
  EXPECT_EQ(Times.PERLEN[1], 6);  // selecting the loaded unit converts nothing
  EXPECT_TRUE(messages().empty());
  // The folder does not exist, so the file cannot be created and the failure must be reported in
  // one message.
  ui.queue_file(platform::FileChoice{dir / "gone" / "x.TPR", 1});
  click(form, "Save");
  ASSERT_EQ(messages().size(), 1u);
}

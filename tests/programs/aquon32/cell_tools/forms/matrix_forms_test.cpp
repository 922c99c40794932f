// The matrix browser and the matrix loader, offscreen: cells typed in place,
// value sets switched, files saved and loaded, OK and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "aquon32/cell_tools/forms/matrix_forms.h"
#include "aquon32/core/model_identity.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

using aq::forms::Matrix;
using aq::forms::Matrix_Load;

// Drives the matrix browser and the loader dialog through their real widgets, with file dialogs
// and messages answered by a scripted interface. The fixture owns the session with the layer
// values, the browser state with its working buffer, and the window helpers. Edits and loads go to
// the buffer first; OK copies them to the layer, while Cancel drops them. MatrixLoader builds on
// this fixture to test the loader alone, reading its results from the buffer.
class MatrixBrowser : public ::testing::Test {
 protected:
  platform::ScriptedUi ui;
  aq_test::TempDir dir;
  aq::EditSession session;
  aq::MatrixBrowserState state;
  aq::GridGeometry grid;
  std::filesystem::path last_save;
  // Two titles for the three sets made in SetUp, so the third set is in the layer but cannot be
  // chosen in the browser.
  std::vector<aq::ValueSetTitle> titles = {{"Drain Hydraulic Conductance", 1}, {"Drain Elevation", 2}};

  void SetUp() override {
    // Qt needs the application object before the first widget is created, so this comes first.
    qt_app<QApplication>();
    platform::set_ui(&ui);
    // Fixes number formatting to the C locale, so results do not depend on the settings of the
    // machine.
    QLocale::setDefault(QLocale::c());
    layer(3, 4, 5);
  }
  // The scripted interface is a member of the fixture, so the global pointer must be cleared
  // before it is destroyed.
  void TearDown() override { platform::set_ui(nullptr); }

  // A session of `sets` value sets of nrow x ncol cells: set k, row r,
  // column c holds k*100 + r*10 + c.
  void layer(int sets, int nrow, int ncol) {
    session.CellDialogKind = 2;
    session.CurrentDataType = 12;
    // The current cell is column 2, row 3, neither equal nor at the edge, so swapped indices show
    // up.
    session.CurrentColumn = 2;
    session.CurrentRow = 3;
    session.LayerValues.dimension(sets, nrow, ncol);
    for (int k = 1; k <= sets; ++k)
      for (int r = 1; r <= nrow; ++r)
        for (int c = 1; c <= ncol; ++c) session.LayerValues(k, r, c) = float(k * 100 + r * 10 + c);
    // Columns come before rows here, the reverse of the order used for the layer values above.
    aq::Dimension_Grid(grid, ncol, nrow);
  }
  std::unique_ptr<Matrix> open() {
    auto m = std::make_unique<Matrix>(session, state, titles, aq::SurferPlacement{&grid, 0, 0, 0, {}}, last_save);
    m->show();
    return m;
  }
  static QString cell(Matrix& m, int row, int column) {
    // Rows and columns count from 1 in the tests and from 0 in the table model.
    return m.table()->data(m.table()->index(row - 1, column - 1), Qt::DisplayRole).toString();
  }
  // Types text into cell (row, column) as a user does: the first key opens
  // the edit box, the others follow, then the closing key.
  static void type(Matrix& m, int row, int column, const QString& text, int close = Qt::Key_Return) {
    QTableView* view = m.grid();
    view->setCurrentIndex(m.table()->index(row - 1, column - 1));
    QTest::keyClick(view, text[0].toLatin1());
    QLineEdit* editor = nullptr;
    // A closed edit box can still be among the children until it is deleted, so only a visible one
    // is taken.
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_NE(editor, nullptr) << "the first key opens the edit box";
    for (QChar ch : text.mid(1)) QTest::keyClick(editor, ch.toLatin1());
    QTest::keyClick(editor, Qt::Key(close));
    // Enter commits through a queued call; the closed box is deleted later.
    QApplication::processEvents();
    // Processing events alone does not carry out deferred deletes outside a running event loop, so
    // they are sent by hand. Otherwise old edit boxes would pile up in the view.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void click(QWidget& form, const char* name) {
    auto* b = form.findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    // The slot runs before click() returns, so answers for dialogs it opens must be queued
    // beforehand.
    b->click();
  }
  std::filesystem::path file(const std::string& name, const std::string& text) {
    // Binary mode keeps the line ends exactly as the test wrote them. The stream is a temporary,
    // so the file is closed before its path is returned.
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
};

TEST_F(MatrixBrowser, OpensOnTheCurrentCellWithTheFirstSetAndNumberedHeaders) {
  auto m = open();
  EXPECT_EQ(m->windowTitle(), "Browse Matrix");
  EXPECT_EQ(state.BrowseSet, 1);
  EXPECT_EQ(m->table()->rowCount(), 4);
  EXPECT_EQ(m->table()->columnCount(), 5);
  EXPECT_EQ(m->table()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), " 1");
  EXPECT_EQ(m->table()->headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), " 4");
  // Set 1, row 3, column 2 gives 100 + 30 + 2.
  EXPECT_EQ(cell(*m, 3, 2), "132");
  EXPECT_EQ(m->grid()->currentIndex(), m->table()->index(2, 1));
  EXPECT_EQ(m->findChild<QComboBox*>("ColumnWidth")->currentText(), "14");
  EXPECT_EQ(m->findChild<QComboBox*>("Browse_Parameter")->count(), 2);
  // The label has no name to look up, so it is found as the one whose buddy is the parameter box.
  const auto* setLabel = [&]() -> QLabel* {
    for (QLabel* l : m->findChildren<QLabel*>())
      if (l->buddy() == m->findChild<QComboBox*>("Browse_Parameter")) return l;
    return nullptr;
  }();
  ASSERT_TRUE(setLabel);
  EXPECT_EQ(setLabel->text(), "Parameter:");

  // IBOUND under the one-value dialog gets the narrowest columns.
  session.CellDialogKind = 1;
  session.CurrentDataType = 5;
  // The first browser stays open so that the column widths of both can be compared.
  auto narrow = open();
  EXPECT_EQ(narrow->findChild<QComboBox*>("ColumnWidth")->currentText(), "4");
  EXPECT_LT(narrow->grid()->columnWidth(0), m->grid()->columnWidth(0));
}

TEST_F(MatrixBrowser, ADecimalCommaIsStoredAsAPointAtOkAndUntypedCellsKeepEveryBit) {
  session.LayerValues(1, 1, 1) = 0.1f + 1e-8f;  // more digits than the cell shows
  // Kept to compare bit for bit later: writing back the rounded text of an untouched cell would
  // change this value.
  const float exact = session.LayerValues(1, 1, 1);
  auto m = open();
  type(*m, 2, 3, "1,5");
  type(*m, 4, 5, "abc");
  // The cell keeps the text as typed; it is turned into a number at OK.
  EXPECT_EQ(cell(*m, 2, 3), "1,5");
  click(*m, "OK");
  EXPECT_EQ(session.LayerValues(1, 2, 3), 1.5f);
  EXPECT_EQ(session.LayerValues(1, 4, 5), 0.0f);  // no number reads 0
  EXPECT_EQ(session.LayerValues(1, 1, 1), exact);
  EXPECT_EQ(state.MatrixChanged, -1);
  // OK also releases the working buffer once its values are in the layer.
  EXPECT_TRUE(state.MatrixBuffer.values.empty());
}

TEST_F(MatrixBrowser, EscDropsWhatWasTypedAndUpDownKeepItAndMoveOneRow) {
  auto m = open();
  type(*m, 2, 2, "77", Qt::Key_Escape);
  // Back to 122, the value of set 1, row 2, column 2.
  EXPECT_EQ(cell(*m, 2, 2), "122");
  type(*m, 2, 2, "78", Qt::Key_Down);
  EXPECT_EQ(cell(*m, 2, 2), "78");
  // The cursor has gone from row 2 to row 3 in the same column, which is index (2, 1) counted from
  // 0.
  EXPECT_EQ(m->grid()->currentIndex(), m->table()->index(2, 1));
  type(*m, 1, 4, "5", Qt::Key_Up);  // already on the first row: stays
  EXPECT_EQ(cell(*m, 1, 4), "5");
  EXPECT_EQ(m->grid()->currentIndex(), m->table()->index(0, 3));
  type(*m, 4, 4, "6", Qt::Key_Down);  // on the last row: stays
  EXPECT_EQ(m->grid()->currentIndex(), m->table()->index(3, 3));
}

TEST_F(MatrixBrowser, SwitchingSetsKeepsTheEditsOfEachSet) {
  auto m = open();
  auto* sets = m->findChild<QComboBox*>("Browse_Parameter");
  type(*m, 1, 1, "9");
  sets->setCurrentIndex(1);
  // setCurrentIndex() does not emit activated(), which Qt sends for a choice by the user, so the
  // test sends it itself.
  emit sets->activated(1);
  EXPECT_EQ(state.BrowseSet, 2);
  EXPECT_EQ(cell(*m, 1, 1), "211");
  type(*m, 1, 1, "8");
  sets->setCurrentIndex(0);
  emit sets->activated(0);
  // The 9 had to be kept in the buffer when set 2 was shown, as OK has not been pressed yet.
  EXPECT_EQ(cell(*m, 1, 1), "9");
  click(*m, "OK");
  EXPECT_EQ(session.LayerValues(1, 1, 1), 9.0f);
  EXPECT_EQ(session.LayerValues(2, 1, 1), 8.0f);
  EXPECT_EQ(session.LayerValues(3, 1, 1), 311.0f);  // a set without a title is kept
}

TEST_F(MatrixBrowser, ALoadShowsInTheGridButCancelLeavesTheLayer) {
  // One row of two columns: the file gives the number of columns first, then the rows.
  const auto path = file("m.dat", "2 1\n7 8\n");
  auto m = open();
  type(*m, 1, 1, "5");  // typed before the load: Add works on it
  // Stands in for running the dialog modally, which would wait for a user. It fills in the loader
  // and presses its OK while the browser is still inside its Load click.
  m->run_modal = [&](QDialog& d) {
    d.findChild<QLineEdit*>("Text1")->setText(QString::fromStdString(path.string()));
    d.findChild<QLineEdit*>("StartCol")->setText("1");
    d.findChild<QRadioButton*>("LoadOption_1")->setChecked(true);
    click(d, "OK");
  };
  click(*m, "Load");
  // The typed 5 plus 7 from the file gives 12, and 112 plus 8 gives 120 beside it. Had the typed
  // text not been taken over first, this cell would show 118.
  EXPECT_EQ(cell(*m, 1, 1), "12");
  EXPECT_EQ(cell(*m, 1, 2), "120");
  EXPECT_EQ(state.MatrixChanged, -1);
  EXPECT_EQ(m->grid()->currentIndex(), m->table()->index(0, 0));
  click(*m, "Cancel");
  // The sum was in the buffer alone, so the layer still holds its first values, and the changed
  // flag set by the load is taken back.
  EXPECT_EQ(session.LayerValues(1, 1, 1), 111.0f);
  EXPECT_EQ(session.LayerValues(1, 1, 2), 112.0f);
  EXPECT_EQ(state.MatrixChanged, 0);
  EXPECT_TRUE(state.MatrixBuffer.values.empty());
}

TEST_F(MatrixBrowser, SaveWritesTheShownTextsInTheChosenLayout) {
  auto m = open();
  type(*m, 1, 1, "2,5");
  const auto path = dir / "saved.dat";
  // The answer waits in the queue until Save asks for a file; 2 is the filter chosen with it.
  ui.queue_file(platform::FileChoice{path, 2});  // plain form
  click(*m, "Save");
  EXPECT_EQ(last_save, path);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Each number is right-aligned in 14 characters: 11 blanks and three digits for 112. The typed
  // "2,5" is written with a decimal point.
  const std::string first_row = "           2.5" + std::string(11, ' ') + "112" + std::string(11, ' ') + "113" +
                                std::string(11, ' ') + "114" + std::string(11, ' ') + "115\r\n";
  // The first line takes 19 characters with its line end and gives 5 columns, then 4 rows. Only it
  // and the first row are compared.
  EXPECT_EQ(text.str().substr(0, 19 + first_row.size()), " 5             4 \r\n" + first_row);
  const auto saves = ui.logged(platform::UiRecord::Kind::SaveFile);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].title, "Save Matrix As");
}

// ------------------------------------------------------------- the loader

class MatrixLoader : public MatrixBrowser {
 protected:
  // Gives the loader what the browser would have prepared: a buffer filled from the layer and a
  // chosen set. Set 2 is used, so a load that went to set 1 by mistake would be noticed. Each call
  // fills the buffer anew.
  std::unique_ptr<Matrix_Load> loader() {
    aq::Open_Matrix_Buffer(state, session.LayerValues);
    state.BrowseSet = 2;
    return std::make_unique<Matrix_Load>(session, state);
  }
  std::string last_message() const {
    const auto m = ui.logged(platform::UiRecord::Kind::Message);
    // Empty when nothing was reported, so a failed check can print it without a test for that
    // first.
    return m.empty() ? std::string() : m.back().text;
  }
};

TEST_F(MatrixLoader, ShowsTheLimitsAndRefusesAMissingFileOrAStartOutsideTheLayer) {
  auto d = loader();
  EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "Maximum Numbers:\nColumn= 5; Row= 4");
  EXPECT_TRUE(d->findChild<QRadioButton*>("LoadOption_0")->isChecked());
  auto* path = d->findChild<QLineEdit*>("Text1");
  path->setText(QString::fromStdString((dir / "none.dat").string()));
  click(*d, "OK");
  EXPECT_EQ(last_message(), "The file " + (dir / "none.dat").string() + " does not exist.");

  path->setText(QString::fromStdString(file("m.dat", "1 1\n4\n").string()));
  // Starts are rounded before the range is checked: "5,6" becomes column 6 of 5, and "4.6" becomes
  // row 5 of 4. "x" is refused as well, with the same message as 0.
  struct Case {
    const char *column, *row, *message;
  } cases[] = {{"0", "1", "Valid range is 1 to 5"}, {"5,6", "1", "Valid range is 1 to 5"},
               {"2", "4.6", "Valid range is 1 to 4"}, {"x", "1", "Valid range is 1 to 5"}};
  for (const Case& c : cases) {
    d->findChild<QLineEdit*>("StartCol")->setText(c.column);
    d->findChild<QLineEdit*>("StartRow")->setText(c.row);
    click(*d, "OK");
    EXPECT_EQ(last_message(), c.message) << c.column << " " << c.row;
  }
  EXPECT_EQ(state.MatrixChanged, 0);
  // Still the first value of set 2: none of the refused starts has written anything.
  EXPECT_EQ(state.MatrixBuffer(2, 1, 1), 211.0f);

  // "4,6" reads as 4.6, the nearest whole number 5: the last column.
  d->findChild<QLineEdit*>("StartCol")->setText("4,6");
  d->findChild<QLineEdit*>("StartRow")->setText("4");
  click(*d, "OK");
  EXPECT_EQ(state.MatrixBuffer(2, 4, 5), 4.0f);
  EXPECT_EQ(state.MatrixChanged, -1);
  // A successful load also moves the current cell to the place where the matrix starts.
  EXPECT_EQ(session.CurrentColumn, 5);
  EXPECT_EQ(session.CurrentRow, 4);
}

// The matrices of a model are kept beside it: the file dialog starts in the
// model folder, not in the folder the program was started from.
TEST_F(MatrixLoader, TheFileDialogStartsInTheModelFolder) {
  // The model identity is global. It is set for this test and reset before the checks, so a failed
  // ASSERT cannot leave it behind for other tests.
  aq::CurrentModel = aq::Model_Identity((dir / "model.aq5").string());
  auto d = loader();
  d->show();
  QTest::mouseClick(d->findChild<QToolButton*>("LoadMatrixOpenFile"), Qt::LeftButton);
  aq::CurrentModel = aq::ModelIdentity{};
  const auto dialogs = ui.logged(platform::UiRecord::Kind::OpenFile);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "Load Matrix");
  EXPECT_EQ(dialogs[0].folder, dir.path().string());
}

TEST_F(MatrixLoader, TheFilterChosenDecidesTheKindOfFileAndARefusedFileChangesNothing) {
  auto d = loader();
  // A text grid of one node: the DSAA mark, the counts, the ranges of x, y and z, then the value
  // 6.
  const auto grid_file = file("g.grd", "DSAA\n1 1\n0 1\n0 1\n0 1\n6\n");
  ui.queue_file(platform::FileChoice{grid_file, 2});
  click(*d, "LoadMatrixOpenFile");
  // The kind follows from the filter when the file is chosen, before the file is loaded.
  EXPECT_EQ(state.MatrixFileKind, aq::kSurferGridFile);
  EXPECT_EQ(d->findChild<QLineEdit*>("Text1")->text().toStdString(), grid_file.string());
  click(*d, "OK");
  // The start fields were left alone, so the load begins at row 1, column 1.
  EXPECT_EQ(state.MatrixBuffer(2, 1, 1), 6.0f);

  // An ASCII matrix offered under the Surfer filter is refused.
  const auto matrix_file = file("m.dat", "1 1\n7\n");
  ui.queue_file(platform::FileChoice{matrix_file, 2});
  click(*d, "LoadMatrixOpenFile");
  click(*d, "OK");
  // The 6 from the load before is still there, not the 7 of the refused file.
  EXPECT_EQ(state.MatrixBuffer(2, 1, 1), 6.0f);
  const auto messages = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().text, matrix_file.string() + " is not a SURFER .GRD file.");
  EXPECT_EQ(messages.back().icon, platform::Icon::Critical);
}

// The Surfer filter chosen once (say in an earlier model) names only the
// file chosen with it; a typed path, or one chosen under the open first
// filter, is known by its content.
TEST_F(MatrixLoader, ATypedPathOrAFileUnderTheOpenFilterIsKnownByItsContent) {
  auto d = loader();
  const auto chosen_grid = file("old.grd", "DSAA\n1 1\n0 1\n0 1\n0 1\n1\n");
  // Chosen but never loaded: it only leaves the Surfer kind behind in the state, which the cases
  // below must not inherit.
  ui.queue_file(platform::FileChoice{chosen_grid, 2});
  click(*d, "LoadMatrixOpenFile");
  struct Case {
    const char* name;
    const char* text;
    int filter;  // 0: typed
    float value;
  };
  // Both kinds of file appear typed and under filter 1, with names that do not give the kind away.
  // The typed grid starts with "dsaa " in lower case with a trailing blank and is still
  // recognised.
  const Case cases[] = {
      {"heads.dat", "1 1\n7\n", 0, 7},                                       // engine matrix typed
      {"layer.txt", "dsaa \r\n1 1\n0 1\n0 1\n0 1\n8\n", 0, 8},           // Surfer grid typed
      {"grid.dat", "DSAA\n1 1\n0 1\n0 1\n0 1\n9\n", 1, 9},               // Surfer grid under *.*
      {"top.dat", "1 1\n10\n", 1, 10},
  };
  auto* path = d->findChild<QLineEdit*>("Text1");
  for (const Case& c : cases) {
    const auto f = file(c.name, c.text);
    if (c.filter) {
      ui.queue_file(platform::FileChoice{f, c.filter});
      click(*d, "LoadMatrixOpenFile");
    } else {
      // Setting the text directly stands for typing a path: no file dialog is opened and no filter
      // is chosen.
      path->setText(QString::fromStdString(f.string()));
    }
    click(*d, "OK");
    EXPECT_EQ(state.MatrixBuffer(2, 1, 1), c.value) << c.name << ": " << last_message();
  }
  // Checked once after the loop, so a message from one of the four loads would fail here even if
  // its value came out right.
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Message).empty());
}

// Whichever filter named it, a binary Surfer 6 grid loads, and a text that
// is no matrix keeps the dialog open with the reason instead of closing it
// with nothing loaded.
TEST_F(MatrixLoader, ABinaryGridLoadsUnderEitherFilterAndATextThatIsNoMatrixSaysWhy) {
  const std::filesystem::path grid = std::filesystem::path(AQ_CELL_TOOLS_DATA) / "gdal_gsbg_blank.grd";
  for (int filter : {1, 2}) {
    // A new loader on each pass fills the buffer from the layer again, so the values of the first
    // pass cannot make the second succeed.
    auto d = loader();
    ui.queue_file(platform::FileChoice{grid, filter});
    click(*d, "LoadMatrixOpenFile");
    click(*d, "OK");
    EXPECT_EQ(d->result(), QDialog::Accepted) << filter << ": " << last_message();
    EXPECT_EQ(state.MatrixBuffer(2, 1, 1), 1.0f) << filter;
    // The second row and column are checked too, which shows that more than the first node was
    // read.
    EXPECT_EQ(state.MatrixBuffer(2, 2, 2), 4.0f) << filter;
  }
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Message).empty());

  auto d = loader();
  // A copy of the whole buffer, so a partial load anywhere in it would be found at the end.
  const auto before = state.MatrixBuffer.values;
  const auto notes = file("notes.txt", "Wells of the valley\r\n");
  ui.queue_file(platform::FileChoice{notes, 1});
  click(*d, "LoadMatrixOpenFile");
  click(*d, "OK");
  // The dialog must not be accepted, so the user can still choose another file after reading the
  // reason.
  EXPECT_NE(d->result(), QDialog::Accepted);
  EXPECT_EQ(last_message(), "The file " + notes.string() +
                                " does not begin with its numbers of columns and rows.\r\n"
                                "It is not an ASCII matrix file: nothing was loaded.");
  EXPECT_EQ(state.MatrixBuffer.values, before);
}

}  // namespace

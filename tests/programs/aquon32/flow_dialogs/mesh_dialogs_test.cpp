/*
 * Checks the rules behind the mesh dialogs without opening a window: texts go in, and either a
 * refusal or changed model data comes out. A new mesh passes through Check_Mesh_Size, which parses
 * the texts into a MeshSize, then optionally Mesh_Memory_Question, and finally Apply_Mesh_Size,
 * which updates the model and grid and writes the grid file. Grid_Size_OK handles the smaller case
 * of one column and one row in an existing grid. An empty Check means accepted; otherwise it names
 * the offending box and holds the message.
 */
#include "aquon32/flow_dialogs/mesh_dialogs.h"

#include <fstream>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/side_file_io.h"
#include "programs/aquon32/flow_dialogs/dialog_fixture.h"

using namespace aq;

namespace {

// GridSizeTarget holds pointers to the members below, so the tests see its results there, and a
// target must not outlive its fixture.
class MeshDialogTest : public aq_test::DialogFixture {
 protected:
  // A grid of equal cells and the grid designer's state for a cell of it.
  GridSizeTarget designer(int ncol, int nrow, float width, int column, int row) {
    Dimension_Grid(Grid, ncol, nrow);
    for (auto& w : Grid.DELR) w = width;
    for (auto& w : Grid.DELC) w = width;
    return GridSizeTarget{column, row, 1, &col, &rowr, &lay, &copy_w, &copy_h};
  }
  // The refinements start at 1 and the copy sizes at 0, values that an accepted call in the tests
  // replaces.
  std::int16_t col = 1, rowr = 1, lay = 1;
  float copy_w = 0, copy_h = 0;
};

// The sizes default to a valid 100, so a case that is about counts needs to spell out only the
// counts.
MeshTexts Texts(std::string cols, std::string rows, std::string lays, std::string csize = "100",
                std::string rsize = "100") {
  MeshTexts t;
  t.Number_of_Columns = std::move(cols);
  t.Number_of_Rows = std::move(rows);
  t.Number_of_Layers = std::move(lays);
  t.Column_size = std::move(csize);
  t.Row_Size = std::move(rsize);
  return t;
}

}  // namespace

TEST_F(MeshDialogTest, CountsSizesAndCellsPerLayerAreCheckedInOrder) {
  struct Case {
    MeshTexts texts;
    int field;  // -2 accepted
    const char* message;
  };
  const char* lines = "Please enter an integer between 1 and 2000.";
  const char* layers = "Please enter an integer between 1 and 80.";
  const char* positive = "Please enter a positive value.";
  const char* cells = "The total number of cell in a layer cannot be greater than 250000.";
  // 2000 by 125 is exactly 250000 and passes, while 126 rows make 252000 and fail. Layers do not
  // enter this limit: 30 by 30 by 80 is accepted.
  const Case cases[] = {
      {Texts("2000", "125", "1"), -2, ""},
      {Texts("2000", "126", "1"), -1, cells},
      {Texts("30", "30", "80"), -2, ""},
      {Texts("30", "30", "81"), kNumberOfLayers, layers},
      {Texts("0", "30", "1"), kNumberOfColumns, lines},
      {Texts("abc", "30", "1"), kNumberOfColumns, lines},
      {Texts("2001", "30", "1"), kNumberOfColumns, lines},
      {Texts("100000", "30", "1"), kNumberOfColumns, lines},
      {Texts("30", "", "1"), kNumberOfRows, lines},
      {Texts("30", "30", "0"), kNumberOfLayers, layers},
      {Texts("30", "30", "1", "0"), kColumnSize, positive},
      {Texts("30", "30", "1", "-5"), kColumnSize, positive},
      {Texts("30", "30", "1", "1e39"), kColumnSize, positive},  // beyond a single: refused
      {Texts("30", "30", "1", "100", "x"), kRowSize, positive},
      // Only the first failure counts.
      {Texts("0", "0", "0", "0", "0"), kNumberOfColumns, lines},
  };
  for (const auto& c : cases) {
    MeshSize size;
    const Check r = Check_Mesh_Size(c.texts, size);
    SCOPED_TRACE(c.texts.Number_of_Columns + " x " + c.texts.Number_of_Rows + " x " + c.texts.Number_of_Layers);
    // Accepted cases must return an empty Check and have no message to inspect, so the loop moves
    // on.
    if (c.field == -2) {
      EXPECT_FALSE(r);
      continue;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, c.field);
    ASSERT_TRUE(r->message);
    EXPECT_EQ(r->message->text, c.message);
    // The cell limit concerns two boxes at once. It is reported as field -1 with the critical
    // icon, while a fault in a single box uses the question icon.
    EXPECT_EQ(r->message->icon, c.field == -1 ? platform::Icon::Critical : platform::Icon::Question);
    if (c.field != -1) {
      EXPECT_EQ(r->message->title, "Error");
    }
  }
}

TEST_F(MeshDialogTest, HalvesRoundToEvenAndACommaIsTheDecimalPoint) {
  struct Case {
    const char* cols;
    int ncol;
    const char* csize;
    float width;
  };
  // 30.5 goes down to 30 and 31.5 up to 32, each to the even neighbour. Blanks inside a number are
  // ignored, so " 2 0" is 20.
  const Case cases[] = {{"30.5", 30, "100", 100}, {"31.5", 32, "12,5", 12.5f}, {" 2 0", 20, "1 000", 1000}};
  for (const auto& c : cases) {
    MeshSize size;
    ASSERT_FALSE(Check_Mesh_Size(Texts(c.cols, "10", "1", c.csize), size)) << c.cols;
    EXPECT_EQ(size.NCOL, c.ncol) << c.cols;
    EXPECT_EQ(size.column_size, c.width) << c.csize;
  }
}

TEST_F(MeshDialogTest, MemoryQuestionFromEightyThousandCellsOnWithDoubledBlanks) {
  MeshSize size{100, 100, 8, 1, 1};
  // 100 by 100 by 8 is exactly 80000 cells, which still raises no question; the ninth layer makes
  // it 90000.
  EXPECT_FALSE(Mesh_Memory_Question(size));
  size.NLAY = 9;
  const auto q = Mesh_Memory_Question(size);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->text, "Your model will have  90000 cells. You will need about  9 Megabytes of RAM for a "
                     "flow simulation. Continue anyway?");
  EXPECT_EQ(q->title, "Warning");
  EXPECT_EQ(q->buttons, platform::Buttons::YesNo);
  // 2000 by 125 by 80 is 20 million cells, a count that the message gives in exponent form.
  size = MeshSize{2000, 125, 80, 1, 1};
  EXPECT_NE(Mesh_Memory_Question(size)->text.find("have  2E+07 cells"), std::string::npos);
}

TEST_F(MeshDialogTest, OkSetsDimensionsWidthsGridFilePositionAndSheet) {
  // The old position is deliberately not zero, so the zeros expected after the call show a real
  // reset. RAD is preset because it must survive.
  Model.GRIDPOSITION.LEFT = 500;
  Model.GRIDPOSITION.ANGLE = 30;
  Model.GRIDPOSITION.RAD = 0.5f;
  MeshSize size;
  ASSERT_FALSE(Check_Mesh_Size(Texts("30", "20", "3", "100", "50"), size));
  // An empty return text means success, including the writing of the grid file.
  EXPECT_EQ(Apply_Mesh_Size(size, base, Model, Grid, Layers), "");
  EXPECT_EQ(Model.Record.NCOL, 30);
  EXPECT_EQ(Model.Record.NROW, 20);
  EXPECT_EQ(Model.Record.NLAY, 3);
  // TOP is set to the grid's height, 20 rows of 50, which puts the lower edge at 0.
  EXPECT_EQ(Model.GRIDPOSITION.TOP, 1000);
  EXPECT_EQ(Model.GRIDPOSITION.LEFT, 0);
  EXPECT_EQ(Model.GRIDPOSITION.ANGLE, 0);
  EXPECT_EQ(Model.GRIDPOSITION.RAD, 0.5f);  // not touched
  EXPECT_EQ(Model.Record.SHEET_X1, 0);
  EXPECT_EQ(Model.Record.SHEET_Y1, 0);
  // The sheet is the grid's own rectangle (LEFT, TOP - height)..(LEFT + width, TOP).
  EXPECT_EQ(Model.Record.SHEET_X2, 3000);
  EXPECT_EQ(Model.Record.SHEET_Y2, 1000);
  ASSERT_EQ(Grid.columns(), 30);
  ASSERT_EQ(Grid.rows(), 20);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(Grid.DELR[i], 100);
  for (int j = 1; j <= 20; ++j) EXPECT_EQ(Grid.DELC[j], 50);
  // The right edge of the last column is the sum of all widths, 30 times 100.
  EXPECT_EQ(Grid.X_EDGE[30], 3000);
  // The real-world centres were computed with the previous position.
  EXPECT_NE(Grid.X_WORLD(1, 1), 50);
  EXPECT_TRUE(std::filesystem::exists(base.string() + ".xy"));
  EXPECT_EQ(Layers.TRPY[3], 1);  // no layer options file: the defaults
  EXPECT_TRUE(messages().empty());
}

TEST_F(MeshDialogTest, GridSizeRefusesWidthsAndRefinementsInBoxOrder) {
  struct Case {
    std::array<std::string, 5> texts;
    int field;
    const char* message;
  };
  const char* positive = "Please enter a positive value!";
  const char* range = "Valid range is 1 to 10";
  const Case cases[] = {
      {{"0", "1", "1", "1", "1"}, 0, positive},
      {{"5", "-1", "1", "1", "1"}, 1, positive},
      {{"5", "abc", "1", "1", "1"}, 1, positive},
      {{"5", "5", "11", "1", "1"}, 2, range},
      {{"5", "5", "1", "0", "1"}, 3, range},
      {{"5", "5", "1", "1", "99999"}, 4, range},
      {{"5", "5", "10", "1", "0.4"}, 4, range},
  };
  // All widths are 7 and the refinement starts at 1, so a value stored by a refused call would be
  // noticed.
  GridSizeTarget target = designer(3, 3, 7, 2, 2);
  for (const auto& c : cases) {
    // Boxes 0 and 1 are the widths and 2 to 4 the refinements. All five must pass before one is
    // stored, as the cases with valid widths and a bad refinement show.
    const Check r = Grid_Size_OK(c.texts, Grid, Model.GRIDPOSITION, target);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, c.field);
    EXPECT_EQ(r->message->text, c.message);
    EXPECT_EQ(Grid.DELR[2], 7);  // nothing stored
    EXPECT_EQ(col, 1);
  }
}

TEST_F(MeshDialogTest, GridSizeStoresWidthsRefinementsAndCellCopySize) {
  GridSizeTarget target = designer(3, 2, 10, 2, 1);
  EXPECT_EQ(Grid_Size_Texts(Grid, target)[0], " 10");
  // The refinements are rounded half to even: 2.5 becomes 2 and 3.5 becomes 4. The 10 is the upper
  // limit and is accepted.
  ASSERT_FALSE(Grid_Size_OK({"12,5", "4", "2.5", "3.5", "10"}, Grid, Model.GRIDPOSITION, target));
  EXPECT_EQ(Grid.DELR[2], 12.5f);  // a decimal comma is the point
  EXPECT_EQ(Grid.DELC[1], 4);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(rowr, 4);
  EXPECT_EQ(lay, 10);
  // The positions are recomputed from the new width: 10 + 12.5 + 10 gives the edge at 32.5, and
  // the centre of column 3 lies half a cell before it, at 27.5.
  EXPECT_EQ(Grid.X_EDGE[3], 32.5f);
  EXPECT_EQ(Grid.X_CENTER[3], 27.5f);
  // The cell copy size follows the width and height just stored.
  EXPECT_EQ(copy_w, 12.5f);
  EXPECT_EQ(copy_h, 4);
}

TEST_F(MeshDialogTest, RefinementEnabledOnlyOnceTheMeshWasDefined) {
  MenuState s{};
  EXPECT_FALSE(Grid_Size_Refinement_Enabled(s));
  // In a cleared menu state refinement is off; the value 2 in this one entry turns it on.
  s(2, 4) = 2;
  EXPECT_TRUE(Grid_Size_Refinement_Enabled(s));
}

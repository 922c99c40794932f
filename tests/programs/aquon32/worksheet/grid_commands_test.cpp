// The Grid menu's data commands hand the editor their data set.
#include "aquon32/worksheet/grid_commands.h"

#include "programs/aquon32/worksheet/editor_fixture.h"

namespace {

using GridCommands = aq::test::EditorModelTest;
using aq::Editor;

// Both cases share one editor, so the second passes only if its command replaces the code, texts
// and title that the first one set.
TEST_F(GridCommands, BoundaryConditionsOpenTheEditorWithActiveCellsByDefault) {
  const struct {
    const char* name;
    int code;
    const char* hint;
    const char* prompt;
    const char* title;
  } cases[] = {
      {"grid_ibound", 5, "Active=positive / Inactive=0 / Fixed Head=negative", "Boundary Condition (IBOUND):",
       "Boundary Condition (IBOUND) [-]"},
      {"grid_icbund", 40, "Active = 1 / Inactive = 0 / Fixed Conc. = -1", "Boundary Condition (ICBUND):",
       "Boundary Condition (ICBUND) [-]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.set_window_mode(1);
    // Starting at period 3 gives the check for period 1 below its meaning: the command itself has
    // to go back to the first period.
    Editor.CurrentPeriod = 3;
    ASSERT_TRUE(aq::Run_Data_Set_Command(*aq::Find_Grid_Data_Set_Command(c.name), window));
    EXPECT_EQ(aq::Edit_Codes(Editor), std::vector<int>{c.code});
    EXPECT_EQ(Editor.EditHint, c.hint);
    EXPECT_EQ(Editor.EditPrompt, c.prompt);
    EXPECT_EQ(Editor.EditTitle, c.title);
    EXPECT_EQ(Editor.ZonesAllowed, -1);
    EXPECT_EQ(Editor.EditTransient, 0);
    EXPECT_EQ(Editor.CurrentPeriod, 1);
    EXPECT_EQ(Editor.CellDialogKind, 1);
    EXPECT_EQ(value(c.code, 1, 2, 3, 2), 1.0f);  // a new file holds active cells
    EXPECT_EQ(window.status[3], std::string(c.title) + "; " + c.hint);
  }
}

// Unlike the boundary codes, which start at 1, a new elevation file reads 0. The status text here
// carries no semicolon, since no hint follows the title.
TEST_F(GridCommands, ElevationsStartAtZeroAndNeedAModel) {
  ASSERT_TRUE(aq::Run_Data_Set_Command(*aq::Find_Grid_Data_Set_Command("grid_top_of_layers"), window));
  EXPECT_EQ(Editor.EditShortName, "Top of Layers");
  EXPECT_EQ(value(3, 1, 1, 1, 1), 0.0f);
  EXPECT_EQ(window.status[3], "Top of Layers [L]");

  window.set_window_mode(1);
  // With no model open the command must return false without creating its data file, so no .bot
  // file may appear.
  window.model_open = false;
  EXPECT_FALSE(aq::Run_Data_Set_Command(*aq::Find_Grid_Data_Set_Command("grid_bottom_of_layers"), window));
  EXPECT_FALSE(exists(".bot"));
}

}  // namespace

/*
 * Runs the menu commands that open, deactivate or configure a model's data sets, against a
 * scripted user interface and a window that records its calls. A test prepares menu states and
 * file flags, queues the answer or the dialog result, runs the command, and then compares the
 * model in memory with the one read back by stored(). In the menu states 2 stands for active and 1
 * for inactive with data kept, and commands set a file flag from -1 to 0. Answers must be queued
 * before the command, because the question is answered while it runs.
 */
#include "aquon32/worksheet/data_set_commands.h"

#include <gtest/gtest.h>

#include "aquon32/core/time_table.h"
#include "editor_fixture.h"

namespace {

using aq::Editor;
using aq::Model;
using F = aq::AsciiFileFlags;
using DataSetCommands = aq::test::EditorModelTest;

TEST_F(DataSetCommands, DeactivateSetsTheCellClearsTheFlagsAndWritesTheModelFileKeepingTheData) {
  struct Case {
    const char* command;
    aq::MenuCell cell;
    // Pointers to members let one loop read the same flag from any settings object and look it up
    // in this list.
    std::vector<std::int16_t F::*> cleared;
    int code;
  };
  // The drain and well packages also clear two MT flags, the barriers only BCF, and the
  // time-variant heads only BAS1.
  const Case cases[] = {
      {"packages_drn1", aq::cells::Drain, {&F::BAS1, &F::MTBTN1, &F::MTSSM1}, 12},
      {"packages_wel1", aq::cells::Well, {&F::BAS1, &F::MTBTN1, &F::MTSSM1}, 11},
      {"packages_hfb1", aq::cells::Barriers, {&F::BCF}, 70},
      {"packages_chd1", aq::cells::TimeVariantHead, {&F::BAS1}, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    all_flags(-1);
    // Data are stored beforehand, so the test can tell a deactivated package from an emptied one.
    fill(c.code, 1, 1, 5.0f);
    Model.Record.MenuState(c.cell.i, c.cell.j) = 2;
    // The answer is an index into Edit, Deactivate, Cancel, counted from 0: 1 is Deactivate and 2
    // is Cancel.
    ui.queue_choice(1);
    EXPECT_FALSE(enter(c.command));
    const auto choices = ui.logged(platform::UiRecord::Kind::Choice);
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices.back().text, aq::kDecideText);
    EXPECT_EQ(choices.back().choices, (std::vector<std::string>{"Edit", "Deactivate", "Cancel"}));
    EXPECT_EQ(Model.Record.MenuState(c.cell.i, c.cell.j), 1);
    const aq::ModelSettings s = stored();
    EXPECT_EQ(s.Record.MenuState(c.cell.i, c.cell.j), 1);
    // Counts the listed flags that the loop really visits. Without the comparison after the loop,
    // a flag listed in a case but missing from these six would go unchecked.
    int cleared = 0;
    for (auto flag : {&F::BAS1, &F::BCF, &F::MTBTN1, &F::MTSSM1, &F::OC, &F::DRN1}) {
      const bool listed = std::find(c.cleared.begin(), c.cleared.end(), flag) != c.cleared.end();
      // Flags outside the list must keep -1; this includes DRN1, even when the drain package
      // itself is deactivated.
      EXPECT_EQ(s.Flags.*flag, listed ? 0 : -1);
      cleared += listed;
    }
    EXPECT_EQ(cleared, int(c.cleared.size()));
    EXPECT_EQ(value(c.code, 1, 1, 1, 1), 5.0f);  // the data stay
    // Mode 1 means the window did not change; the data editor would have set it to 3.
    EXPECT_EQ(window.mode, 1);

    // Chosen again, the deactivated package opens the editor with its data
    // and without a question.
    const std::size_t asked = choices.size();
    ASSERT_TRUE(enter(c.command));
    EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Choice).size(), asked);
    EXPECT_EQ(Editor.LayerValues(1, 1, 1), 5.0f);
    // Leaves the data editor, so that the next command starts from the model menus again.
    window.set_window_mode(1);
  }
}

TEST_F(DataSetCommands, CancelOrClosingTheQuestionChangesAndWritesNothing) {
  Model.Record.MenuState(4, 4) = 2;
  Model.Record.MenuState(4, 5) = 2;
  // An earlier Deactivate must not be taken for the closed box's answer.
  for (std::optional<int> answer : {std::optional<int>(2), std::optional<int>(1), std::optional<int>()}) {
    // The middle pass is a real Deactivate on the river package, so that 1 is the last answer
    // given when the box is closed without one in the third pass. The flags are set back to -1
    // because that Deactivate cleared some.
    if (answer == 1) {
      ui.queue_choice(1);
      enter("packages_riv1");
      ASSERT_EQ(Model.Record.MenuState(4, 5), 1);
      all_flags(-1);
      continue;
    }
    // The river pass wrote this file, so it is removed for the later check to concern the drain
    // command alone.
    std::filesystem::remove(aq::CurrentModel.ModelIniPath);
    ui.queue_choice(answer);
    EXPECT_FALSE(enter("packages_drn1"));
    EXPECT_EQ(Model.Record.MenuState(4, 4), 2);
    EXPECT_EQ(Model.Flags.BAS1, -1);
    EXPECT_FALSE(std::filesystem::exists(aq::CurrentModel.ModelIniPath));
    EXPECT_EQ(window.mode, 1);
  }
}

TEST_F(DataSetCommands, TheQuestionOfSomePackagesIsAskedOnlyInTheModelMenus) {
  Model.Record.MenuState(4, 4) = 2;
  Model.Record.MenuState(7, 5) = 2;
  // With the editor open, the active drain package opens at once, while the barriers still ask.
  Editor.EditorMode = 1;  // the data editor is open
  ASSERT_TRUE(enter("packages_drn1"));
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Choice).empty());
  ui.queue_choice(2);
  EXPECT_FALSE(enter("packages_hfb1"));  // asked in every mode
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Choice).size(), 1u);
  // Without the Options setting no package asks.
  aq::Sheet.AskEditOrDeactivate = 0;
  // Back in the model menus, where the drain package would ask, so only the setting can suppress
  // the question.
  Editor.EditorMode = -1;
  ASSERT_TRUE(enter("packages_drn1"));
  // Still the one question from the barriers; the drain command added none.
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Choice).size(), 1u);
}

TEST_F(DataSetCommands, CommandsWriteTheirEditSession) {
  // Period 2 tells the two kinds of command apart: the stream package varies by period and keeps
  // it, the barriers put it back to 1.
  Editor.CurrentPeriod = 2;
  aq::Set_Edit_Session(*aq::Find_Data_Set_Command("packages_str1"));
  EXPECT_EQ(aq::Edit_Codes(Editor), (std::vector<int>{25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 298}));
  EXPECT_EQ(Editor.CellDialogKind, 8);
  EXPECT_EQ(Editor.EditTransient, -1);
  EXPECT_EQ(Editor.CurrentPeriod, 2);  // per period: kept

  aq::Set_Edit_Session(*aq::Find_Data_Set_Command("packages_hfb1"));
  EXPECT_EQ(Editor.ZonesAllowed, 0);
  EXPECT_EQ(Editor.EditShortName, "Horizontal-Flow-Barriers");
  EXPECT_EQ(Editor.CurrentPeriod, 1);

  const aq::DataSetCommand& res = *aq::Find_Data_Set_Command("packages_res1");
  EXPECT_EQ(res.title, "Reservior");
  EXPECT_EQ(res.short_name, "Reservoir");
  const aq::DataSetCommand& den = *aq::Find_Data_Set_Command("packages_den1");
  EXPECT_EQ(den.prompt, "Cell Density [M/L^3]:");
  const aq::DataSetCommand& kh = *aq::Find_Data_Set_Command("parameters_h_conductivity");
  EXPECT_EQ(kh.codes, (std::vector<int>{8, 63}));
  EXPECT_EQ(kh.default_value, 0.0001f);

  // The parameter numbers of a two-value data set start at 0.
  ASSERT_TRUE(enter("parameters_h_conductivity"));
  EXPECT_EQ(value(8, 1, 1, 1, 1), 0.0001f);
  EXPECT_EQ(value(63, 1, 1, 1, 1), 0.0f);
  EXPECT_EQ(window.status[3], "Horizontal Hydr. Conductivity [L/T]");
}

TEST_F(DataSetCommands, DigitizerEditsCode97AndShowsThePoints) {
  window.model_open = false;
  Model.GRID_APPEARANCE.DIGI_POINTS = 0;
  // The result tells whether the command name is known, not whether it did anything: it is true
  // here without a model, but false for an unknown name.
  EXPECT_TRUE(aq::Run_Model_Command("run_digitizer", window));
  EXPECT_EQ(Model.GRID_APPEARANCE.DIGI_POINTS, 0) << "no model: nothing changes";
  window.model_open = true;
  EXPECT_TRUE(aq::Run_Model_Command("run_digitizer", window));
  EXPECT_EQ(Model.GRID_APPEARANCE.DIGI_POINTS, -1);
  EXPECT_EQ(aq::Edit_Codes(Editor), (std::vector<int>{97}));
  EXPECT_EQ(Editor.EditPrompt, "Z-Value:");
  EXPECT_EQ(Editor.EditShortName, "Digitizer");
  EXPECT_EQ(Editor.CellDialogKind, 1);
  EXPECT_EQ(Editor.ZonesAllowed, -1);
  EXPECT_EQ(Editor.EditTransient, 0);
  EXPECT_EQ(window.mode, 3) << "the data editor is open";
}

TEST_F(DataSetCommands, WithoutAModelNothingRuns) {
  window.model_open = false;
  EXPECT_FALSE(enter("packages_drn1"));
  // No list of data codes was set up, so the command stopped before touching the edit session.
  EXPECT_EQ(Editor.EditListFirst, 0);
  EXPECT_FALSE(aq::Run_Model_Command("no_such_command", window));
}

TEST_F(DataSetCommands, TheSolverSwitchLeavesExactlyOneSolverActive) {
  // Solver states sit side by side in row 5, columns 3 to 6, in the order SIP, SSOR, PCG2, DE45;
  // the reading lambda below uses the same order.
  auto set_solvers = [&](std::int16_t sip, std::int16_t ssor, std::int16_t pcg, std::int16_t de) {
    Model.Record.MenuState(5, 3) = sip;
    Model.Record.MenuState(5, 4) = ssor;
    Model.Record.MenuState(5, 5) = pcg;
    Model.Record.MenuState(5, 6) = de;
  };
  auto solvers = [](const aq::MenuState& m) {
    return std::vector<int>{m(5, 3), m(5, 4), m(5, 5), m(5, 6)};
  };
  set_solvers(1, 1, 2, 1);

  // Cancel changes nothing.
  aq::Run_Model_Command("packages_solvers_sip", window);
  // Dialogs count as cancelled until dialog_ok says otherwise, so this one appears but has no
  // effect.
  EXPECT_TRUE(window.called("dialog SIP"));
  EXPECT_EQ(solvers(Model.Record.MenuState), (std::vector<int>{1, 1, 2, 1}));
  EXPECT_EQ(Model.Flags.SIP1, -1);

  window.dialog_ok["SIP"] = true;
  aq::Run_Model_Command("packages_solvers_sip", window);
  // SIP takes over the 2 and PCG2 drops to 1. The files of the new solver, OC and BAS1 are
  // flagged, while the flag of the replaced solver stays as it was.
  EXPECT_EQ(solvers(stored().Record.MenuState), (std::vector<int>{2, 1, 1, 1}));
  EXPECT_EQ(stored().Flags.SIP1, 0);
  EXPECT_EQ(stored().Flags.OC, 0);
  EXPECT_EQ(stored().Flags.BAS1, 0);
  EXPECT_EQ(stored().Flags.PCG2, -1);

  // Confirming the active solver again marks only its file and OC.
  all_flags(-1);
  window.dialog_ok["de45_form"] = true;
  // The zeros show that confirming the active solver does not rewrite the other states; a real
  // switch would turn them into 1, as in the last case below.
  set_solvers(0, 0, 0, 2);
  aq::Run_Model_Command("packages_solvers_de45", window);
  EXPECT_EQ(solvers(Model.Record.MenuState), (std::vector<int>{0, 0, 0, 2}));
  EXPECT_EQ(Model.Flags.DE45, 0);
  EXPECT_EQ(Model.Flags.OC, 0);
  EXPECT_EQ(Model.Flags.BAS1, -1);

  // From no solver at all, one becomes active.
  set_solvers(0, 0, 0, 0);
  window.dialog_ok["SSOR1_Form"] = true;
  aq::Run_Model_Command("packages_solvers_ssor", window);
  EXPECT_EQ(solvers(Model.Record.MenuState), (std::vector<int>{1, 2, 1, 1}));
}

TEST_F(DataSetCommands, OutputControlClearsOcEvenWhenCancelledAndWritesOnlyAfterOk) {
  aq::Run_Model_Command("packages_oc_modflow", window);
  EXPECT_EQ(Model.Flags.OC, 0);
  // After Cancel the flag is cleared in memory only; the model file still holds -1 until the
  // dialog is confirmed.
  EXPECT_EQ(stored().Flags.OC, -1);
  window.dialog_ok["Output_Control"] = true;
  aq::Run_Model_Command("packages_oc_modflow", window);
  EXPECT_EQ(stored().Flags.OC, 0);
}

TEST_F(DataSetCommands, WettingCapabilityOpensTheThresholdEditorAfterItsDialog) {
  Model.Record.MenuState(2, 9) = 2;
  Editor.EditorMode = 1;
  ui.queue_choice(1);  // asked in every mode; Deactivate clears BCF only
  aq::Run_Model_Command("packages_wetting_capability", window);
  EXPECT_EQ(stored().Record.MenuState(2, 9), 1);
  EXPECT_EQ(stored().Flags.BCF, 0);
  EXPECT_EQ(stored().Flags.BAS1, -1);
  // Deactivate ends the command, so neither the dialog nor the threshold editor follows.
  EXPECT_FALSE(window.called("dialog Wetdry_Dialog"));

  // The state is now 1, so the command goes straight to its dialog without a question; cancelling
  // that leaves the window in mode 1.
  Editor.EditorMode = -1;
  aq::Run_Model_Command("packages_wetting_capability", window);
  EXPECT_TRUE(window.called("dialog Wetdry_Dialog"));
  EXPECT_EQ(window.mode, 1);
  window.dialog_ok["Wetdry_Dialog"] = true;
  aq::Run_Model_Command("packages_wetting_capability", window);
  EXPECT_EQ(window.mode, 3);
  EXPECT_EQ(Editor.CurrentDataType, 52);
  EXPECT_EQ(Editor.EditShortName, "Wetting Threshold");
}

TEST_F(DataSetCommands, TimeNeedsAModelButNoMeshAndReadsTheTimeFileAgainAfterCancel) {
  // The identity is kept to be put back later, since the first half needs an empty CurrentModel.
  // The Time command looks at this identity and not at model_open, which is why the second half
  // can run with model_open false.
  aq::ModelIdentity open = aq::CurrentModel;
  aq::CurrentModel = {};
  aq::Run_Model_Command("parameters_time", window);
  EXPECT_EQ(ui.beeps(), 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Create or Open a AQ-model first.");
  EXPECT_EQ(ui.log().back().title, "Message");
  EXPECT_FALSE(window.called("dialog Temporal_Discretization"));

  aq::CurrentModel = open;
  window.model_open = false;  // no mesh: the Time command does not ask
  // Stands for an unsaved edit. Cancel reads the table again, so the 7 must be gone afterwards and
  // the model record must show the same number of periods as the table.
  aq::Times.NPER = 7;
  aq::Run_Model_Command("parameters_time", window);
  EXPECT_TRUE(window.called("dialog Temporal_Discretization"));
  EXPECT_EQ(aq::Times.NPER, 1);  // the stored table (none: the defaults)
  EXPECT_EQ(Model.Record.NPER, 1);
}

}  // namespace

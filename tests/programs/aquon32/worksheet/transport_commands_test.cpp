/*
 * Runs the transport data commands by name and checks what each leaves in the global model,
 * editor, sheet and species state. A command may first ask whether to edit or deactivate, may then
 * show the species list, and ends either in the data editor (window mode 3) or back at the menus
 * (mode 1). Answers are laid out before the command runs: queued choices for the question, a
 * callback for the species list, dialog_ok for other dialogs. Successive commands share that
 * state, so the fixture resets the flags and the species before a test.
 */
#include "aquon32/worksheet/transport_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "aquon32/mt3d/species_choice.h"
#include "editor_fixture.h"

namespace {

using aq::Editor;
using aq::Model;
using aq::Sheet;
using aq::SpeciesChoice;
using F = aq::AsciiFileFlags;

// The species dialog as a script: what the user does in it.
struct SpeciesWindow : aq::test::RecordingEditorWindow {
  std::function<void()> species_dialog;
  int species_shown = 0;
  bool show_dialog(const std::string& form) override {
    // Other forms go to the base, which answers from dialog_ok. The species list returns true
    // whatever happened in it; the user's choice travels through SpeciesChoice and Editor instead.
    if (form != "MT3DMS_Species") return RecordingEditorWindow::show_dialog(form);
    ++species_shown;
    calls.push_back("species " + std::to_string(SpeciesChoice.SpeciesDataSet));
    if (species_dialog) species_dialog();
    return true;
  }
};

class TransportCommands : public aq::test::EditorModelTest {
 protected:
  // The flags start at -1 so that one cleared by a command shows as 0. They are set after the base
  // SetUp, so that nothing it does to them shows through.
  void SetUp() override {
    EditorModelTest::SetUp();
    SpeciesChoice = aq::SpeciesChoiceState{};
    aq::Reset_Species(aq::Species);
    set_flags(-1);
  }
  void set_flags(std::int16_t v) {
    F& f = Model.Flags;
    for (std::int16_t* flag : {&f.MTBTN1, &f.MTSSM1, &f.GHB1, &f.RIV1, &f.WEL1, &f.MTMSBTN1, &f.MTMSSSM1,
                               &f.MTMSGCG1, &f.MTMSRCT2, &f.MOCMAIN, &f.MOCOBS, &f.BAS1})
      *flag = v;
  }
  // The user picks species n with Edit.
  void edit(int n) {
    // The script runs later, inside the command, so n is captured by value. SpeciesEditRequested
    // at -1 sends the command on to the editor with CurrentSpecies; 0, as in close(), ends the
    // list.
    species.species_dialog = [n] {
      SpeciesChoice.SpeciesEditRequested = -1;
      Editor.CurrentSpecies = std::int16_t(n);
    };
  }
  // The user closes the list; defined: an active species has data.
  void close(bool defined) {
    species.species_dialog = [defined] {
      SpeciesChoice.SpeciesEditRequested = 0;
      SpeciesChoice.SpeciesDataDefined = defined ? -1 : 0;
    };
  }
  // True means that the name is a transport command, even if nothing comes of it, as without an
  // open model. ASSERT_TRUE leaves just this helper, not the test that called it.
  void run(const std::string& name) { ASSERT_TRUE(aq::Run_Transport_Command(name, species)); }
  // Leaving the editor: the model menus again, which ask for the species.
  void leave() {
    // Mode 1 is the menus, and AskSpecies at -1 brings the species list up again. With 0 a source
    // command goes straight back to CurrentSpecies.
    species.set_window_mode(1);
    Sheet.AskSpecies = -1;
  }
  std::size_t questions() const { return ui.logged(platform::UiRecord::Kind::Choice).size(); }

  SpeciesWindow species;
};

TEST_F(TransportCommands, SpeciesCommandsEditBasePlusSpeciesWithTheNameInTheTitle) {
  // Titles carry the name trimmed and cut after 20 characters: "Trichloroethylene" has 17, "-is"
  // makes 20, and three dots follow. "Chloride" is short enough to stay whole.
  aq::Set_Species_Name(aq::Species.Species[12], "  Trichloroethylene-isomer  ");  // 25 characters
  aq::Set_Species_Name(aq::Species.Species[3], "Chloride");
  struct Case {
    const char* command;
    int species;
    std::vector<int> codes;
    int kind;
    const char* title;
    bool per_period;
  };
  // Species codes are a base plus the species number: 812 is 800 + 12, 233 is 230 + 3, and 403,
  // 433 and 463 are 400, 430 and 460 for species 3.
  const Case cases[] = {
      {"MT3DMS_SOURCE_WEL1", 12, {812}, 1, "Concentration Data (Well) of Species #12 Trichloroethylene-is...", true},
      {"MT3DMS_SOURCE_TVSC1", 12, {54, 1042}, 13,
       "Time-Variant Specified Concentration Data of Species #12 Trichloroethylene-is...", true},
      {"MT3DMS_SOURCE_RCH1", 3, {233}, 1, "Concentration Data (Recharge) of Species #3 Chloride", true},
      {"packages_mt3dmsChe1", 3, {91, 403, 433, 463, 603, 1203, 96}, 15,
       "Chemical Reaction Data of Species #3 Chloride", false},
      {"packages_mt3dmsStartingConc", 3, {203}, 1, "Starting Concentration [M/L^3] of Species #3 Chloride", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Set anew for each case, because a command whose data do not vary by period puts it back to
    // 1. Starting from 2 tells that apart from a period left alone.
    Editor.CurrentPeriod = 2;
    edit(c.species);
    run(c.command);
    EXPECT_EQ(species.mode, 3);
    EXPECT_EQ(aq::Edit_Codes(Editor), c.codes);
    EXPECT_EQ(Editor.CellDialogKind, c.kind);
    EXPECT_EQ(Editor.EditShortName, c.title);
    EXPECT_EQ(Editor.EditTransient, c.per_period ? -1 : 0);
    EXPECT_EQ(Editor.CurrentPeriod, c.per_period ? 2 : 1);
    EXPECT_EQ(Editor.ZonesAllowed, -1);
    EXPECT_EQ(Sheet.AskEditOrDeactivate, 0);
    leave();
  }
  EXPECT_EQ(aq::Find_Species_Command("MT3DMS_SOURCE_WEL1")->prompt,
            "Specified Concentration of Recharge Wells [M/L^3]:");
  EXPECT_EQ(aq::Species_Dialog_Caption(7), "Concentration Data (Well; MT3DMS)");
}

TEST_F(TransportCommands, TheSpeciesLoopAsksOnceAndCloseMarksThePackage) {
  // A menu state of 2 is an active package, which brings up the question; 1 is a deactivated one
  // and 0 the state before any use. The queued answers are 0 for Edit, 1 for Deactivate and 2 for
  // Cancel.
  Model.Record.MenuState(15, 3) = 2;
  ui.queue_choice(0);  // Edit
  edit(2);
  run("MT3DMS_SOURCE_WEL1");
  EXPECT_EQ(questions(), 1u);
  EXPECT_EQ(aq::Edit_Codes(Editor), (std::vector<int>{802}));

  // Back from the editor: the species list again, without the question.
  leave();
  close(true);
  run("MT3DMS_SOURCE_WEL1");
  EXPECT_EQ(questions(), 1u);
  EXPECT_EQ(species.species_shown, 2);
  EXPECT_EQ(species.mode, 1);
  EXPECT_EQ(Model.Flags.MTMSBTN1, -1);  // the package was already on
  // Closing the list sets up the question again for the next command, whereas going on to the
  // editor leaves this at 0.
  EXPECT_EQ(Sheet.AskEditOrDeactivate, -1);

  // A package switched on by Close marks its files; a Close without data
  // changes nothing.
  close(true);
  run("MT3DMS_SOURCE_GHB1");
  // The state goes from 0 to 2, and the stored model has it too. The two file flags are cleared
  // along with this change, which is why the well package above, already at 2, kept its flag.
  EXPECT_EQ(Model.Record.MenuState(15, 8), 2);
  EXPECT_EQ(stored().Record.MenuState(15, 8), 2);
  EXPECT_EQ(Model.Flags.MTMSBTN1, 0);
  EXPECT_EQ(Model.Flags.MTMSSSM1, 0);
  close(false);
  run("MT3DMS_SOURCE_RIV1");
  EXPECT_EQ(Model.Record.MenuState(15, 5), 0);
}

TEST_F(TransportCommands, EditDataOfThePeriodTableReturnsToTheSameSpeciesWithoutTheList) {
  edit(4);
  run("MT3DMS_SOURCE_EVT1");
  ASSERT_EQ(species.species_shown, 1);
  // Edit Data of the period table: the window stays in the editor.
  Sheet.AskSpecies = 0;
  // Species 4 and period 3 are both kept: the code below is 260 + 4, and the period is not put
  // back to 1.
  Editor.CurrentPeriod = 3;
  run("MT3DMS_SOURCE_EVT1");
  EXPECT_EQ(species.species_shown, 1);
  EXPECT_EQ(aq::Edit_Codes(Editor), (std::vector<int>{264}));
  EXPECT_EQ(Editor.CurrentPeriod, 3);
}

TEST_F(TransportCommands, InitialConcentrationNeverAsksAndNeverMarksItself) {
  Model.Record.MenuState(15, 1) = 2;
  Sheet.AskSpecies = 0;  // shown whatever the period table left
  close(true);
  run("packages_mt3dmsStartingConc");
  EXPECT_EQ(questions(), 0u);
  EXPECT_EQ(species.species_shown, 1);
  // From 0 a Close with data leaves this state alone, where a source command would have raised it
  // to 2.
  Model.Record.MenuState(15, 1) = 0;
  run("packages_mt3dmsStartingConc");
  EXPECT_EQ(Model.Record.MenuState(15, 1), 0);
  Model.Record.MenuState(12, 4) = 2;
  run("packages_mt3d_initial_concentration");
  EXPECT_EQ(questions(), 0u);
  EXPECT_EQ(aq::Edit_Codes(Editor), (std::vector<int>{41}));
  EXPECT_EQ(Editor.EditShortName, "Initial Concentration");
}

TEST_F(TransportCommands, DeactivateSetsTheCellAndClearsTheFilesOfTheEntry) {
  struct Case {
    const char* entry;
    aq::MenuCell cell;
    std::vector<std::int16_t F::*> cleared;
  };
  // packages_moc3d_Conc_ghb and source_ghb1 share menu cell (13, 7), but the first clears GHB1 as
  // well. The difference comes from the mark that a MOC3D entry leaves, not from the cell.
  const Case cases[] = {
      // One dispersion data set: the MT3D file, not the MT3DMS one.
      {"packages_mt3dms_dispersion", {13, 13}, {&F::MTBTN1}},
      {"packages_moc3d_Conc_ghb", {13, 7}, {&F::MTBTN1, &F::MTSSM1, &F::GHB1}},
      {"source_ghb1", {13, 7}, {&F::MTBTN1, &F::MTSSM1}},
      {"packages_moc3d_Conc_recharge", {13, 8}, {&F::MTBTN1, &F::MTSSM1}},
      {"MT3DMS_SOURCE_WEL1", {15, 3}, {&F::MTMSBTN1, &F::MTMSSSM1}},
      {"packages_mt3dmsChe1", {15, 13}, {&F::MTMSBTN1}},
      {"packages_mt3dms_gcg", {15, 14}, {&F::MTMSBTN1, &F::MTMSGCG1}},
      {"packages_mt3d_reaction_cell", {13, 15}, {&F::MTBTN1}},
      {"packages_moc3d_flags", {9, 2}, {&F::MOCMAIN}},
      {"packages_moc3d_observation_wells", {8, 3}, {&F::MOCOBS}},
      {"packages_moc3d_Conc_fixed", {9, 3}, {&F::MOCMAIN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    set_flags(-1);
    // Otherwise the mark of a MOC3D case would last into the next one, and source_ghb1 would clear
    // GHB1 although its row does not list it.
    Sheet.FromMoc3dMenu = 0;  // the model menus again
    Model.Record.MenuState(c.cell.i, c.cell.j) = 2;
    ui.queue_choice(1);
    // The log of questions runs on through the loop, so each case compares with the count before
    // it.
    const std::size_t asked = questions();
    run(c.entry);
    EXPECT_EQ(questions(), asked + 1);
    EXPECT_EQ(Model.Record.MenuState(c.cell.i, c.cell.j), 1);
    EXPECT_EQ(stored().Record.MenuState(c.cell.i, c.cell.j), 1);
    int cleared = 0;
    // The same twelve flags as in set_flags; a flag added to one list belongs in the other. Those
    // the case does not name must still be -1.
    for (auto flag : {&F::MTBTN1, &F::MTSSM1, &F::GHB1, &F::RIV1, &F::WEL1, &F::MTMSBTN1, &F::MTMSSSM1,
                      &F::MTMSGCG1, &F::MTMSRCT2, &F::MOCMAIN, &F::MOCOBS, &F::BAS1}) {
      const bool listed = std::find(c.cleared.begin(), c.cleared.end(), flag) != c.cleared.end();
      EXPECT_EQ(Model.Flags.*flag, listed ? 0 : -1);
      cleared += listed;
    }
    // Catches a row that names a flag the loop does not visit, which the comparison above would
    // miss.
    EXPECT_EQ(cleared, int(c.cleared.size()));
    // Deactivate ends the command before the species list, also for the entries that have one.
    EXPECT_EQ(species.species_shown, 0);
    EXPECT_EQ(species.mode, 1);
  }
}

TEST_F(TransportCommands, SourceCommandsAskOnlyInTheModelMenusAndTheMoc3dMarkStays) {
  Model.Record.MenuState(13, 5) = 2;
  // A MOC3D entry whose question is cancelled leaves its mark: a later
  // Deactivate from the MT3D menu marks the river file too.
  ui.queue_choice(2);
  run("packages_moc3d_Conc_river");
  EXPECT_EQ(Model.Record.MenuState(13, 5), 2);
  ui.queue_choice(1);
  run("source_riv1");
  EXPECT_EQ(Model.Flags.RIV1, 0);
  // In the data editor the source commands go straight to their data.
  Model.Record.MenuState(13, 5) = 2;
  Editor.EditorMode = 1;
  const std::size_t asked = questions();
  run("source_riv1");
  EXPECT_EQ(questions(), asked);
  EXPECT_EQ(aq::Edit_Codes(Editor), (std::vector<int>{45}));
  EXPECT_EQ(Editor.EditShortName, "Specified Concentration of River");
  EXPECT_EQ(Editor.EditPrompt, "Specified Concentration of River [M/L^3]:");
  // The cell-by-cell reaction asks in the editor as well.
  Model.Record.MenuState(13, 15) = 2;
  ui.queue_choice(2);
  run("packages_mt3d_reaction_cell");
  EXPECT_EQ(questions(), asked + 1);
}

TEST_F(TransportCommands, DialogCommandsActAfterOkOnly) {
  // Dispersion: after OK the editor for the longitudinal dispersivity.
  run("packages_mt3dms_dispersion");
  // A form without an entry in dialog_ok counts as cancelled, so this first run stays at the
  // menus.
  EXPECT_EQ(species.mode, 1);
  species.dialog_ok["MTDSP1_Form"] = true;
  run("packages_mt3dms_dispersion");
  EXPECT_EQ(species.mode, 3);
  EXPECT_EQ(aq::Edit_Codes(Editor), (std::vector<int>{53}));
  EXPECT_EQ(Editor.EditShortName, "Longitudinal Dispersivity");
  EXPECT_EQ(Editor.EditPrompt, "Longitudinal Dispersivity:");
  leave();
  run("packages_mt3d_dispersion");
  EXPECT_EQ(Editor.EditShortName, "Longitudinal Dispersivity [L]");
  leave();

  // Output control: the basic transport files after OK.
  run("packages_oc_MT3DMS");
  EXPECT_EQ(Model.Flags.MTBTN1, -1);
  species.dialog_ok["MT3D_OC"] = true;
  run("packages_oc_MT3D");
  // OK in the MT3D entry clears the MT3DMS flag as well.
  EXPECT_EQ(Model.Flags.MTBTN1, 0);
  EXPECT_EQ(Model.Flags.MTMSBTN1, 0);

  // No model: nothing but the check.
  species.model_open = false;
  species.calls.clear();
  for (const char* entry : {"packages_moc3d_Conc_fixed", "MT3DMS_SOURCE_WEL1", "source_tvsc"}) run(entry);
  EXPECT_TRUE(species.calls.empty());
  // False stands for an unknown name and not for the closed model, since the three names above
  // gave true with no model open.
  EXPECT_FALSE(aq::Run_Transport_Command("packages_wel1", species));
}

}  // namespace

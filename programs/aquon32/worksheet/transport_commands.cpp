/*
 * Holds the tables of solute transport commands and runs them by name for the MT3D, MT3DMS and
 * MOC3D menus. Run_Transport_Command first translates the MOC3D source entries, then searches
 * three tables in turn: data set commands that open the editor, species commands that go through
 * the species dialog, and plain dialog commands. Each runner checks that a model is open, puts the
 * Edit or Deactivate question where the command has a menu cell that calls for it, and only then
 * changes the edit session. The runners share the global Sheet, Editor, SpeciesChoice and Model
 * state, so the order of their assignments matters.
 */
#include "aquon32/worksheet/transport_commands.h"

#include <algorithm>

#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/mt3d/species_choice.h"
#include "aquon32/worksheet/worksheet_state.h"

namespace aq {

namespace {

using F = AsciiFileFlags;

// These lists are copied into the command tables, which are built on the first call of their
// accessor functions. That first call must come after this file's globals are initialized; a call
// from another file's static initializer could copy empty lists.
const std::vector<FlagMember> kSourceClears{&F::MTBTN1, &F::MTSSM1};
const std::vector<FlagMember> kMt3dmsSourceClears{&F::MTMSBTN1, &F::MTMSSSM1};

// An empty cell means that the command has no menu state of its own, and its runner then goes
// straight to the editor without the question. The clears matter only together with a cell,
// because they are handed to Edit_Chosen.
DataSetCommand editor_command(std::string name, std::vector<int> codes, int kind, bool per_period,
                              std::optional<MenuCell> cell, std::vector<FlagMember> clears, std::string title,
                              std::string short_name, std::string prompt, std::string hint = {}) {
  DataSetCommand c;
  c.name = std::move(name);
  c.codes = std::move(codes);
  c.kind = kind;
  c.per_period = per_period;
  c.cell = cell;
  c.deactivate_clears = std::move(clears);
  c.title = std::move(title);
  c.short_name = std::move(short_name);
  c.prompt = std::move(prompt);
  c.hint = std::move(hint);
  return c;
}

// An MT3D sink/source concentration: per period, asked only in the model
// menus; the short name is the title without its unit, the prompt the title
// with a colon.
DataSetCommand source_command(std::string name, int code, MenuCell cell, std::string title) {
  // The title must end in exactly " [M/L^3]", since a fixed 8 characters are cut off. "Specified
  // Concentration of River [M/L^3]" has 40 characters and keeps the first 32; a title shorter than
  // 8 would wrap the unsigned length.
  std::string short_name = title.substr(0, title.size() - std::string(" [M/L^3]").size());
  // The title is passed as a copy, not moved, because the same call also builds title + ":" and
  // C++ does not fix the order in which arguments are evaluated.
  DataSetCommand c = editor_command(std::move(name), {code}, 1, true, cell, kSourceClears, title,
                                    std::move(short_name), title + ":");
  c.ask_only_in_model_menus = true;
  return c;
}

// The names are more than labels: Run_Transport_Command finds entries by them, moc3d_flow_file
// compares three of them, and the dispersion dialogs look up "mt3d_longitudinal_dispersivity".
// Renaming an entry means changing those places too.
std::vector<DataSetCommand> make_editor_commands() {
  std::vector<DataSetCommand> v{
      editor_command("packages_mt3d_initial_concentration", {41}, 1, false, std::nullopt, {},
                     "Initial Concentration [M/L^3]", "Initial Concentration", "Initial Concentration [M/L^3]:"),
      editor_command("packages_moc3d_initial_concentration", {41}, 1, false, std::nullopt, {},
                     "Initial Concentration [M/L^3]", "Initial Concentration", "Initial Concentration [M/L^3]:"),
      source_command("source_evt1", 46, {13, 6}, "Specified Concentration of Evapotranspiration Flux [M/L^3]"),
      source_command("source_fix", 50, {13, 10}, "Specified Concentration of Fixed Head Cells [M/L^3]"),
      source_command("source_ghb1", 47, {13, 7}, "Specified Concentration of GHB Cells [M/L^3]"),
      source_command("source_rch1", 48, {13, 8}, "Specified Concentration of Recharge Flux [M/L^3]"),
      source_command("source_riv1", 45, {13, 5}, "Specified Concentration of River [M/L^3]"),
      source_command("source_str1", 49, {13, 9}, "Specified Concentration of Stream [M/L^3]"),
      source_command("source_wel1", 43, {13, 3}, "Specified Concentration of Recharge Wells [M/L^3]"),
      editor_command("packages_mt3d_reaction_cell", {91, 92, 93, 94, 95}, 12, false, MenuCell{13, 15},
                     {&F::MTBTN1}, "Chemical Reaction Package (MTRCT2; MT3D96)", "Chemical Reaction Package 2", ""),
      editor_command("packages_moc3d_flags", {58}, 1, false, MenuCell{9, 2}, {&F::MOCMAIN}, "Strong/Weak Flag [-]",
                     "Strong/Weak Flag", "Strong/Weak Flag [-]:", "Strong Source/Sink=1, Weak Source/Sink=0"),
      editor_command("packages_moc3d_observation_wells", {57}, 1, false, MenuCell{8, 3}, {&F::MOCOBS},
                     "Observation wells [-]", "Observation wells", "Observation wells [-]:", "Observation well = 1"),
      // Opened by the dispersion commands after their dialog's OK.
      editor_command("mt3d_longitudinal_dispersivity", {53}, 1, false, std::nullopt, {},
                     "Longitudinal Dispersivity [L]", "Longitudinal Dispersivity [L]", "Longitudinal Dispersivity:"),
  };
  // Built apart from the other sources because it edits two data sets at once (54 and 55) with
  // kind 13 and has no prompt, which source_command cannot express.
  DataSetCommand tvsc = editor_command("source_tvsc", {54, 55}, 13, true, MenuCell{13, 11}, kSourceClears,
                                       "Time-Variant Specified-Concentration", "Time-Variant Specified Concentration", "");
  tvsc.ask_only_in_model_menus = true;
  v.push_back(tvsc);
  return v;
}

// Starts every species command with a single code that is offset by the species number, and with
// the same flags for deactivating and activating. Commands that differ are adjusted in
// make_species_commands.
SpeciesCommand species_command(std::string name, int data_set, int base, MenuCell cell, std::string title,
                               std::string prompt) {
  SpeciesCommand c;
  c.name = std::move(name);
  c.data_set = data_set;
  c.codes = {{base, true}};
  c.cell = cell;
  c.title = std::move(title);
  c.prompt = std::move(prompt);
  c.deactivate_clears = kMt3dmsSourceClears;
  c.activate_clears = kMt3dmsSourceClears;
  return c;
}

// Neighboring code bases are at least 30 apart, so species 1 to 30 get separate codes: base 200
// covers 201 to 230 and base 230 starts at 231. A new base has to keep that distance from the
// others, including those set in the loop below.
std::vector<SpeciesCommand> make_species_commands() {
  std::vector<SpeciesCommand> v{
      species_command("packages_mt3dmsStartingConc", 1, 200, {15, 1}, "Starting Concentration [M/L^3] of Species #",
                      "Starting Concentration [M/L^3]:"),
      species_command("MT3DMS_SOURCE_RCH1", 3, 230, {15, 9}, "Concentration Data (Recharge) of Species #",
                      "Specified Concentration of Recharge Flux [M/L^3]:"),
      species_command("MT3DMS_SOURCE_EVT1", 4, 260, {15, 7}, "Concentration Data (Evapotranspiration) of Species #",
                      "Specified Concentration of Evapotranspiration Flux [M/L^3]:"),
      species_command("MT3DMS_SOURCE_FIXED1", 5, 630, {15, 10}, "Concentration Data (Fixed Head) of Species #",
                      "Specified Concentration of Fixed Head Cells [M/L^3]:"),
      species_command("MT3DMS_SOURCE_GHB1", 6, 660, {15, 8}, "Concentration Data (GHB) of Species #",
                      "Specified Concentration of GHB Cells [M/L^3]:"),
      species_command("MT3DMS_SOURCE_WEL1", 7, 800, {15, 3}, "Concentration Data (Well) of Species #",
                      "Specified Concentration of Recharge Wells [M/L^3]:"),
      species_command("MT3DMS_SOURCE_RIV1", 8, 830, {15, 5}, "Concentration Data (River) of Species #",
                      "Specified Concentration of River [M/L^3]:"),
      species_command("MT3DMS_SOURCE_STR1", 9, 860, {15, 6}, "Concentration Data (Stream) of Species #",
                      "Specified Concentration of Stream [M/L^3]:"),
      species_command("MT3DMS_SOURCE_TVSC1", 10, 1030, {15, 11},
                      "Time-Variant Specified Concentration Data of Species #", ""),
      species_command("MT3DMS_MASS_LOADING", 11, 1060, {15, 4}, "Mass-Loading Rate [M/T] of Species #",
                      "Mass-Loading Rate [M/T]:"),
      species_command("packages_mt3dmsChe1", 2, 0, {15, 13}, "Chemical Reaction Data of Species #", ""),
  };
  // The exceptions are chosen by data_set, not by position, so the rows above can be reordered
  // freely. The base 0 given for data set 2 is only a placeholder that is replaced here.
  for (SpeciesCommand& c : v) {
    if (c.data_set == 1) c.per_period = false;
    if (c.data_set == 10) {
      c.codes = {{54, false}, {1030, true}};
      c.kind = 13;
    }
    if (c.data_set == 2) {
      // False marks a code shared by all species, true one that gets the species number added. The
      // order is the order of the edit list: for species 3 it becomes 91, 403, 433, 463, 603,
      // 1203, 96.
      c.codes = {{91, false}, {400, true}, {430, true}, {460, true}, {600, true}, {1200, true}, {96, false}};
      c.kind = 15;
      c.per_period = false;
      c.deactivate_clears = {&F::MTMSBTN1};
      // Switching the reaction data on clears one flag more than deactivating it does.
      c.activate_clears = {&F::MTMSBTN1, &F::MTMSRCT2};
    }
  }
  return v;
}

TransportDialogCommand dialog_command(std::string name, std::string form, std::optional<MenuCell> cell = {},
                                      std::vector<FlagMember> clears = {}) {
  TransportDialogCommand c;
  c.name = std::move(name);
  c.form = std::move(form);
  c.cell = cell;
  c.deactivate_clears = std::move(clears);
  return c;
}

// Entries without a cell show their dialog at once, with no Edit or Deactivate question. Two names
// may share a form, as the dispersion and output control entries do.
std::vector<TransportDialogCommand> make_dialog_commands() {
  std::vector<TransportDialogCommand> v{
      dialog_command("packages_mt3d_advection", "MTADV1_Form", MenuCell{13, 12}, {&F::MTBTN1}),
      dialog_command("packages_mt3d_dispersion", "MTDSP1_Form", MenuCell{13, 13}, {&F::MTBTN1}),
      dialog_command("packages_mt3d_reaction_layer", "MTRCT1_Form", MenuCell{13, 14}, {&F::MTBTN1}),
      dialog_command("packages_oc_MT3D", "MT3D_OC"),
      dialog_command("packages_moc3d_subgrid", "Moc3d_sub"),
      dialog_command("packages_moc3d_advection", "moc3d_particles"),
      dialog_command("packages_moc3d_dispersion", "moc3d_dispersion_reaction", MenuCell{8, 2}, {&F::MOCMAIN}),
      dialog_command("packages_moc3d_Conc_fixed", "Moc3d_cfix", MenuCell{9, 3}, {&F::MOCMAIN}),
      dialog_command("packages_moc3d_output_control", "moc3d_outputcontrol"),
      dialog_command("packages_moc3d_solver_cg1", "MOC3D_CG1", MenuCell{9, 4}, {&F::MOCMAIN}),
      dialog_command("packages_mt3dms_advection", "MT3DMS_ADV1", MenuCell{15, 2}, {&F::MTMSBTN1}),
      // One dispersion data set serves both models: the same cell, dialog
      // and file flag.
      dialog_command("packages_mt3dms_dispersion", "MTDSP1_Form", MenuCell{13, 13}, {&F::MTBTN1}),
      dialog_command("packages_mt3dms_gcg", "MT3DMS_GCG1", MenuCell{15, 14}, {&F::MTMSBTN1, &F::MTMSGCG1}),
      dialog_command("packages_oc_MT3DMS", "MT3D_OC"),
  };
  // A dispersivity_short_name that is not empty also makes the runner open the dispersivity editor
  // after the dialog's OK. The test on the form, unlike the two on names, catches both output
  // control entries.
  for (TransportDialogCommand& c : v) {
    if (c.name == "packages_mt3d_dispersion") c.dispersivity_short_name = "Longitudinal Dispersivity [L]";
    if (c.name == "packages_mt3dms_dispersion") c.dispersivity_short_name = "Longitudinal Dispersivity";
    if (c.form == "MT3D_OC") c.marks_basic_transport = true;
  }
  return v;
}

// Matches the exact name, including case, and returns null when there is none. The pointer leads
// into the vector passed in, so it stays valid only as long as that vector lives unchanged; the
// tables here are constant statics, which meets this.
template <class T>
const T* find_named(const std::vector<T>& all, std::string_view name) {
  auto it = std::find_if(all.begin(), all.end(), [&](const T& c) { return c.name == name; });
  return it == all.end() ? nullptr : &*it;
}

// The flow package file of an MT3D source that MOC3D also reads.
FlagMember moc3d_flow_file(std::string_view name) {
  // Recharge has no entry here, which agrees with its hand-over in Run_Transport_Command not being
  // marked. Any other name gives null, and no flag is added.
  if (name == "source_ghb1") return &F::GHB1;
  if (name == "source_riv1") return &F::RIV1;
  if (name == "source_wel1") return &F::WEL1;
  return nullptr;
}

}  // namespace

// Returns false when no model is open or the user did not choose to edit, otherwise the editor's
// own result. The session is set only after the question, so a refusal leaves the previous session
// as it was.
bool Run_Transport_Data_Set_Command(const DataSetCommand& command, CommandWindow& window) {
  if (!window.check_model_open()) return false;
  // A copy, because the flow package's flag applies to this run only and the table entry is shared
  // by later runs.
  std::vector<FlagMember> clears = command.deactivate_clears;
  if (const FlagMember flow = moc3d_flow_file(command.name); flow && Sheet.FromMoc3dMenu) clears.push_back(flow);
  if (command.cell && !Edit_Chosen(*command.cell, command.ask_only_in_model_menus, clears)) return false;
  Set_Edit_Session(command);
  return Edit_data_for(command.title, command.default_value, window);
}

const std::vector<DataSetCommand>& Transport_Data_Set_Commands() {
  static const std::vector<DataSetCommand> commands = make_editor_commands();
  return commands;
}

const std::vector<SpeciesCommand>& Species_Commands() {
  static const std::vector<SpeciesCommand> commands = make_species_commands();
  return commands;
}

const SpeciesCommand* Find_Species_Command(std::string_view name) { return find_named(Species_Commands(), name); }

// Turns the table's codes into those of one species, keeping their order. Species 2 of the
// recharge command gives 232. The species number is not checked here; the caller clamps it first.
std::vector<int> Species_Command_Codes(const SpeciesCommand& command, int species) {
  std::vector<int> codes;
  for (const SpeciesCommand::Code& c : command.codes) codes.push_back(c.per_species ? c.code + species : c.code);
  return codes;
}

std::string Species_Dialog_Caption(int data_set) {
  static const char* const kCaptions[kSpeciesDataSets] = {
      "Initial Concentration (MT3DMS)",
      "Chemical Reaction Data (MT3DMS)",
      "Concentration Data (Recharge; MT3DMS)",
      "Concentration Data (Evapotranspiration; MT3DMS)",
      "Concentration Data (Fixed Head; MT3DMS)",
      "Concentration Data (GHB; MT3DMS)",
      "Concentration Data (Well; MT3DMS)",
      "Concentration Data (River; MT3DMS)",
      "Concentration Data (Stream; MT3DMS)",
      "Time-Variant Specified Concentration Data (MT3DMS)",
      "Mass-Loading Rate"};
  // Data sets count from 1 and the captions from 0, so data set 2 takes kCaptions[1]. The strings
  // must stay in data set order, which is not the order of the command table; a number outside the
  // range gives an empty caption.
  return data_set >= 1 && data_set <= kSpeciesDataSets ? kCaptions[data_set - 1] : "";
}

// Has two ways in. From the menu it puts the question, shows the species dialog and acts on its
// result. From the species or period loop, with AskSpecies no longer -1, it skips the dialog and
// relies on SpeciesEditRequested as the earlier dialog left it. Starting concentrations (data set
// 1) skip the question and always show the dialog.
void Run_Species_Command(const SpeciesCommand& command, CommandWindow& window) {
  if (!window.check_model_open()) return;
  const bool initial = command.data_set == 1;
  // The species loop and the period loop come back here from the editor
  // with the question switched off by the species dialog's Edit.
  if (!initial && !Edit_Chosen(command.cell, false, command.deactivate_clears)) return;
  bool closed = false;
  if (initial || Sheet.AskSpecies == -1) {
    SpeciesChoice.SpeciesDataSet = static_cast<std::int16_t>(command.data_set);
    // Loading the dialog lets the next command ask its question again;
    // Edit switches it off for the loop that follows.
    Sheet.AskEditOrDeactivate = -1;
    closed = window.show_dialog("MT3DMS_Species");
    if (closed && SpeciesChoice.SpeciesEditRequested) Sheet.AskEditOrDeactivate = 0;
    // Closed by its window's button, the dialog counts as Close.
    if (!closed) SpeciesChoice.SpeciesEditRequested = 0;
  }
  if (SpeciesChoice.SpeciesEditRequested) {
    // CurrentSpecies is used both as a table index and as the code offset, so a 0 is raised to 1
    // and a number that is too large becomes the last species.
    const int n = std::clamp<int>(Editor.CurrentSpecies, 1, SpeciesTable::kSpecies);
    const std::string title =
        command.title + std::to_string(n) + " " + Species_Title_Name(Species.Species[static_cast<std::size_t>(n)]);
    Editor.EditHint.clear();
    Editor.EditPrompt = command.prompt;
    Editor.EditShortName = title;
    Editor.ZonesAllowed = -1;
    Editor.EditTransient = command.per_period ? -1 : 0;
    Editor.CellDialogKind = static_cast<std::int16_t>(command.kind);
    Set_Edit_List(Editor, Species_Command_Codes(command, n));
    // Data that does not vary in time is kept under period 1, so the period is reset before the
    // editor opens; a period left over from a transient data set would otherwise remain.
    if (!command.per_period) Editor.CurrentPeriod = 1;
    Edit_data_for(title, 0.0f, window);
    return;
  }
  // Reached when the user closed the dialog without Edit. Only a dialog that was really shown and
  // reports defined data (-1) goes on to switch the menu item on; starting concentrations have no
  // such step.
  if (initial || !closed || SpeciesChoice.SpeciesDataDefined != -1) return;
  // The flags are cleared only when the item goes from off to on. This test must come before the
  // state is set to 2, or the item would already count as on.
  if (!Is_On(Model.Record.MenuState, command.cell))
    for (FlagMember flag : command.activate_clears) Model.Flags.*flag = 0;
  Model.Record.MenuState(command.cell.i, command.cell.j) = 2;
  Update_Menu_State();
}

const std::vector<TransportDialogCommand>& Transport_Dialog_Commands() {
  static const std::vector<TransportDialogCommand> commands = make_dialog_commands();
  return commands;
}

const TransportDialogCommand* Find_Transport_Dialog_Command(std::string_view name) {
  return find_named(Transport_Dialog_Commands(), name);
}

// Each step can end the command: no open model, a question not answered with Edit, or a dialog not
// confirmed. The flags and the dispersivity editor are therefore touched only after the dialog's
// OK.
void Run_Transport_Dialog_Command(const TransportDialogCommand& command, CommandWindow& window) {
  if (!window.check_model_open()) return;
  if (command.cell && !Edit_Chosen(*command.cell, false, command.deactivate_clears)) return;
  if (!window.show_dialog(command.form)) return;
  if (command.marks_basic_transport) {
    Model.Flags.MTBTN1 = 0;
    Model.Flags.MTMSBTN1 = 0;
  }
  if (!command.dispersivity_short_name.empty()) {
    // The lookup result is used without a null test, so the table must keep an entry of this name.
    // The entry is copied because MT3D and MT3DMS put different short names on the same data set.
    DataSetCommand editor = *find_named(Transport_Data_Set_Commands(), "mt3d_longitudinal_dispersivity");
    editor.short_name = command.dispersivity_short_name;
    Set_Edit_Session(editor);
    Edit_data_for(editor.title, editor.default_value, window);
  }
}

// The return value says whether the name is known, not whether anything was edited: a command the
// user cancels still gives true. False lets the caller know that the name belongs to none of the
// three tables.
bool Run_Transport_Command(std::string_view name, CommandWindow& window) {
  // The MOC3D source entries run the MT3D commands; all but recharge mark
  // that they came from the MOC3D menu, so that Deactivate also marks the
  // flow package's file.
  struct HandOver {
    const char* entry;
    const char* command;
    bool marks;
  };
  static constexpr HandOver kHandOvers[] = {{"packages_moc3d_Conc_ghb", "source_ghb1", true},
                                            {"packages_moc3d_Conc_river", "source_riv1", true},
                                            {"packages_moc3d_Conc_well", "source_wel1", true},
                                            {"packages_moc3d_Conc_recharge", "source_rch1", false}};
  // The mark is set before the command runs, since Run_Transport_Data_Set_Command reads it when it
  // collects its flags. For example, "packages_moc3d_Conc_river" becomes "source_riv1" and adds
  // the RIV1 flag to the list.
  for (const HandOver& h : kHandOvers)
    if (name == h.entry) {
      if (h.marks) Sheet.FromMoc3dMenu = -1;
      name = h.command;
    }
  if (const DataSetCommand* c = find_named(Transport_Data_Set_Commands(), name)) {
    // The dispersivity entry sits in the table only for the dispersion dialogs. Called by name it
    // is recognized but does nothing, so the editor cannot open without the dialog before it.
    if (c->name != "mt3d_longitudinal_dispersivity") Run_Transport_Data_Set_Command(*c, window);
    return true;
  }
  if (const SpeciesCommand* c = Find_Species_Command(name)) {
    Run_Species_Command(*c, window);
    return true;
  }
  if (const TransportDialogCommand* c = Find_Transport_Dialog_Command(name)) {
    Run_Transport_Dialog_Command(*c, window);
    return true;
  }
  return false;
}

}  // namespace aq

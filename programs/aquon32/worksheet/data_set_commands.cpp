/*
 * Holds the table of menu commands that open a data set in the editor, and runs these and the
 * commands that open a dialog. Run_Model_Command takes a command name and passes it on; a table
 * command then goes through the open-model check, the Edit or Deactivate question for an active
 * package, Set_Edit_Session and finally Edit_data_for. The steps work on the shared Model, Editor,
 * Times and CurrentModel. Setting a member of Model.Flags to 0 marks the matching input file for
 * writing, and Update_Menu_State follows changes to the menu states.
 */
#include "aquon32/worksheet/data_set_commands.h"

#include <algorithm>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/time_table.h"
#include "aquon32/worksheet/transport_commands.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/ui.h"

namespace aq {
namespace fs = std::filesystem;

namespace {

using F = AsciiFileFlags;

// Deactivating a boundary package also marks the MT3D files that carry its
// sources for writing.
const std::vector<FlagMember> kBoundaryClears{&F::BAS1, &F::MTBTN1, &F::MTSSM1};
const std::vector<FlagMember> kBas{&F::BAS1};
const std::vector<FlagMember> kBcf{&F::BCF};

// Sets no menu cell; a command without one is never met with the Edit or Deactivate question.
DataSetCommand parameter(std::string name, std::string caption, std::vector<int> codes, int kind, float def,
                         std::string title, std::string short_name, std::string prompt, bool per_period = false) {
  DataSetCommand c;
  c.name = std::move(name);
  c.caption = std::move(caption);
  c.codes = std::move(codes);
  c.kind = kind;
  c.default_value = def;
  c.title = std::move(title);
  c.short_name = std::move(short_name);
  c.prompt = std::move(prompt);
  c.per_period = per_period;
  return c;
}

// Builds on parameter with a default value of 0 and an empty prompt, then adds what the question
// and a deactivation need: the menu cell, when to ask, and the flags to clear.
DataSetCommand package(std::string name, std::string caption, std::vector<int> codes, int kind, bool zones,
                       bool per_period, MenuCell cell, bool only_in_model_menus,
                       const std::vector<FlagMember>& clears, std::string title, std::string short_name) {
  DataSetCommand c = parameter(std::move(name), std::move(caption), std::move(codes), kind, 0, std::move(title),
                               std::move(short_name), "", per_period);
  c.zones = zones;
  c.cell = cell;
  c.ask_only_in_model_menus = only_in_model_menus;
  c.deactivate_clears = clears;
  return c;
}

// The kind ends up in Editor.CellDialogKind, which also decides how many value sets cell copy
// transfers. The length of each code list here agrees with that count: the drain entry has 3 codes
// and kind 2 copies 3 sets, the stream entry has 11 codes and kind 8 copies 11. Change the two
// together.
std::vector<DataSetCommand> make_commands() {
  std::vector<DataSetCommand> v{
      parameter("Parameters_Starting_heads", "&Initial Hydraulic Heads", {10}, 1, 0, "Starting Hydraulic Heads [L]",
                "Starting Hydraulic Heads", "Starting Hydraulic Head [L]:"),
      parameter("parameters_h_conductivity", "&Horizontal Hydraulic Conductivity", {8, 63}, 16, 0.0001f,
                "Horizontal Hydr. Conductivity [L/T]", "Horizontal Hydr. Conductivity",
                "Horizontal Hydr. Conductivity [L/T]:"),
      parameter("Parameters_v_conductivity", "&Vertical Hydraulic Conductivity", {9, 64}, 16, 0.00001f,
                "Vertical Hydr. Conductivity [L/T]", "Vertical Hydr. Conductivity",
                "Vertical Hydr. Conductivity [L/T]:"),
      parameter("Parameters_Specific_Storage", "S&pecific Storage", {7, 65}, 16, 0.0001f, "Specific Storage [1/L]",
                "Specific Storage", "Specific Storage [1/L]:"),
      parameter("parameters_transmissivity", "&Transmissivity", {60, 66}, 16, 0.001f, "Transmissivity [L^2/T]",
                "Transmissivity", "Transmissivity [L^2/T]:"),
      parameter("parameters_leakance", "Vertical &Leakance", {51, 67}, 16, 0.000001f, "Vertical Leakance [1/T]",
                "Vertical Leakance", "Vertical Leakance [1/T]:"),
      parameter("Parameters_Storage_Coefficient", "Storage &Coefficient", {61, 68}, 16, 0.001f,
                "Storage Coefficient [-]", "Storage Coefficient", "Storage Coefficient [-]:"),
      parameter("Parameters_effective_porosity", "&Effective Porosity", {6}, 1, 0.25f, "Effective Porosity [-]",
                "Effective Porosity", "Effective Porosity [-]:"),
      parameter("Parameters_Specific_Yield", "Specific &Yield", {62, 69}, 16, 0.25f, "Specific Yield [-]",
                "Specific Yield", "Specific Yield [-]:"),
      parameter("Tools_presentation", "&Presentation", {83}, 1, 0, "Presentation", "Presentation",
                "Presentation [-]:", true),
      parameter("run_digitizer", "&Digitizer", {97}, 1, 0, "Digitizer", "Digitizer", "Z-Value:"),
      package("packages_den1", "Densit&y", {37}, 14, true, false, cells::Density, true, kBas,
              "Cell Density [M/L^3]", "Cell Density"),
      package("packages_drn1", "&Drain", {12, 13, 291}, 2, true, true, cells::Drain, true, kBoundaryClears,
              "Drain Package", "Drain"),
      package("packages_evt1", "&Evapotranspiration", {17, 18, 19, 20, 292}, 6, true, true,
              cells::Evapotranspiration, true, kBoundaryClears, "Evapotranspiration Package", "Evapotranspiration"),
      package("packages_ghb1", "&General Head Boundary", {21, 22, 293}, 3, true, true, cells::GeneralHead, true,
              kBoundaryClears, "General Head Boundary Package", "General Head Boundary"),
      package("packages_hfb1", "&Horizontal-Flow Barriers", {70, 71}, 7, false, false, cells::Barriers, false, kBcf,
              "Horizontal-Flow-Barriers Package", "Horizontal-Flow-Barriers"),
      package("packages_ibs1", "&Interbed Storage", {72, 73, 74, 75, 294}, 9, true, false, cells::InterbedStorage,
              false, kBas, "Interbed Storage", "Interbed Storage"),
      package("packages_rch1", "&Recharge", {23, 24, 295}, 4, true, true, cells::Recharge, true, kBoundaryClears,
              "Recharge Package", "Recharge"),
      package("packages_res1", "Reserv&oir", {85, 86, 87, 88, 89, 296}, 11, true, false, cells::Reservoir, false,
              kBas, "Reservior", "Reservoir"),
      package("packages_riv1", "Ri&ver", {14, 15, 16, 297}, 5, true, true, cells::River, true, kBoundaryClears,
              "River Package", "River"),
      package("packages_str1", "&Streamflow-Routing", {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 298}, 8, true, true,
              cells::Stream, true, kBoundaryClears, "Streamflow-Routing Package", "Streamflow-Routing"),
      package("packages_chd1", "&Time-Variant Specified-Head", {76, 77, 78}, 10, true, true, cells::TimeVariantHead,
              true, kBas, "Time-Variant Specified-Head", "Time-Variant Specified-Head"),
      package("packages_wel1", "&Well", {11, 299}, 16, true, true, cells::Well, true, kBoundaryClears,
              "Wells [L^3/T]", "Wells"),
      // Opened by Wetting Capability after its dialog's OK.
      parameter("wetting_threshold", "", {52}, 1, 0, "Wetting Threshold [L]", "Wetting Threshold",
                "Wetting Threshold [L]:"),
  };
  // These prompts are filled in by name because package leaves them empty; renaming either entry
  // without changing the name here would leave its prompt blank.
  for (DataSetCommand& c : v) {
    if (c.name == "packages_den1") c.prompt = "Cell Density [M/L^3]:";
    if (c.name == "packages_wel1") {
      c.prompt = "Recharge Rate of the Well [L^3/T]:";
      c.hint = "Use negative values for discharge wells";
    }
  }
  return v;
}

}  // namespace

// Built on the first call and kept until the program ends, so pointers into the table stay valid.
const std::vector<DataSetCommand>& Data_Set_Commands() {
  static const std::vector<DataSetCommand> commands = make_commands();
  return commands;
}

// The names are compared literally in Run_Model_Command, so a new entry here needs a branch there
// as well.
const std::vector<DialogCommand>& Dialog_Commands() {
  static const std::vector<DialogCommand> commands{
      {"packages_wetting_capability", "Wetting &Capability..."},
      {"packages_oc_modflow", "&Output Control..."},
      {"packages_solvers_sip", "&SIP..."},
      {"packages_solvers_ssor", "SSO&R..."},
      {"packages_solvers_pcg2", "&PCG2..."},
      {"packages_solvers_de45", "&DE45..."},
      {"parameters_time", "&Time..."},
  };
  return commands;
}

// The match is exact and case-sensitive, and the names are not uniform:
// "Parameters_Starting_heads" has a capital where "parameters_h_conductivity" has none. Returns
// null for an unknown name.
const DataSetCommand* Find_Data_Set_Command(std::string_view name) {
  const auto& all = Data_Set_Commands();
  auto it = std::find_if(all.begin(), all.end(), [&](const DataSetCommand& c) { return c.name == name; });
  return it == all.end() ? nullptr : &*it;
}

DecideChoice Ask_Edit_Or_Deactivate() {
  const std::optional<int> chosen =
      platform::ui().choice_box({kDecideText, kProgramTitle, {"Edit", "Deactivate", "Cancel"}, 0});
  // Closing the box by its window's button is a Cancel: acting on an earlier
  // answer could deactivate a package the user never chose to.
  if (!chosen || *chosen < 0 || *chosen > 2) return DecideChoice::Cancel;
  // The cast relies on DecideChoice having the order of the buttons: 0 Edit, 1 Deactivate, 2
  // Cancel.
  return static_cast<DecideChoice>(*chosen);
}

// State 1 is also what Switch_Solver gives the solvers that are not chosen. The menus are updated
// last, once the state and flags are in place.
void Deactivate_Package(MenuCell cell, const std::vector<FlagMember>& clears) {
  Model.Record.MenuState(cell.i, cell.j) = 1;
  for (FlagMember flag : clears) Model.Flags.*flag = 0;
  Update_Menu_State();
}

// Switches are stored as -1 for on and 0 for off. This must run before Edit_data_for, which is
// handed only the title, the default value and the window.
void Set_Edit_Session(const DataSetCommand& command) {
  Editor.EditTransient = command.per_period ? -1 : 0;
  Editor.ZonesAllowed = command.zones ? -1 : 0;
  Editor.EditHint = command.hint;
  Editor.EditPrompt = command.prompt;
  Editor.EditShortName = command.short_name;
  Set_Edit_List(Editor, command.codes);
  Editor.CellDialogKind = static_cast<std::int16_t>(command.kind);
  // Data that does not vary by stress period is edited as period 1; a per-period command keeps the
  // period that was current.
  if (!command.per_period) Editor.CurrentPeriod = 1;
}

// The question of an active package; true when the command goes on.
bool Edit_Chosen(MenuCell cell, bool only_in_model_menus, const std::vector<FlagMember>& clears) {
  // An inactive package has nothing to deactivate, so the command goes straight on, as it does
  // when the question is switched off.
  if (!Is_On(Model.Record.MenuState, cell) || !Sheet.AskEditOrDeactivate) return true;
  // With an editor already open (EditorMode other than -1), the drain entry is entered without a
  // question, while the barriers entry, which passes false, still asks.
  if (only_in_model_menus && Editor.EditorMode != -1) return true;
  switch (Ask_Edit_Or_Deactivate()) {
    case DecideChoice::Edit: return true;
    // Deactivating completes the command, so the false here keeps the editor from opening.
    case DecideChoice::Deactivate: Deactivate_Package(cell, clears); return false;
    default: return false;
  }
}

namespace {

// Expects the model check and the package question to be done already. The result is that of
// Edit_data_for.
bool enter_editor(const DataSetCommand& command, CommandWindow& window) {
  Set_Edit_Session(command);
  // The stream table as it was before the session, for Leave Editor's No.
  const fs::path table = With_Suffix(CurrentModel.base(), ".STH");
  std::error_code ec;
  // Kind 8 is the stream package. The copy is made only when the session starts in period 1, and
  // it replaces an earlier one. Errors land in ec and are not looked at, so the editor opens even
  // if the copy fails.
  if (command.kind == 8 && Editor.CurrentPeriod == 1 && fs::is_regular_file(table, ec))
    fs::copy_file(table, With_Suffix(CurrentModel.base(), ".ST1"), fs::copy_options::overwrite_existing, ec);
  return Edit_data_for(command.title, command.default_value, window);
}

// The default branch stands for DE45 here and in the two functions below, so a further solver
// needs a case in all three.
MenuCell solver_cell(Solver s) {
  switch (s) {
    case Solver::Sip: return cells::Sip;
    case Solver::Ssor: return cells::Ssor;
    case Solver::Pcg2: return cells::Pcg2;
    default: return cells::De45;
  }
}

FlagMember solver_flag(Solver s) {
  switch (s) {
    case Solver::Sip: return &F::SIP1;
    case Solver::Ssor: return &F::SSOR1;
    case Solver::Pcg2: return &F::PCG2;
    default: return &F::DE45;
  }
}

// The strings go to show_dialog unchanged and must match the form names it knows.
const char* solver_form(Solver s) {
  switch (s) {
    case Solver::Sip: return "SIP";
    case Solver::Ssor: return "SSOR1_Form";
    case Solver::Pcg2: return "PCG2_Form";
    default: return "de45_form";
  }
}

}  // namespace

// False covers a missing model, a cancelled question and a deactivation alike, as well as a false
// result from the editor.
bool Run_Data_Set_Command(const DataSetCommand& command, CommandWindow& window) {
  if (!window.check_model_open()) return false;
  if (command.cell && !Edit_Chosen(*command.cell, command.ask_only_in_model_menus, command.deactivate_clears))
    return false;
  return enter_editor(command, window);
}

// Confirming the dialog of the solver already in use clears only its own flag and OC. A real
// change also clears BAS1 and rewrites the four menu states: going from SIP to PCG2 sets PCG2 to 2
// and SIP, SSOR and DE45 to 1, so exactly one solver is active.
void Switch_Solver(Solver solver) {
  Model.Flags.*solver_flag(solver) = 0;
  Model.Flags.OC = 0;
  const MenuCell chosen = solver_cell(solver);
  // Tested before the loop, which overwrites the state it depends on.
  if (!Is_On(Model.Record.MenuState, chosen)) {
    Model.Flags.BAS1 = 0;
    for (Solver other : {Solver::Sip, Solver::Ssor, Solver::Pcg2, Solver::De45}) {
      const MenuCell c = solver_cell(other);
      Model.Record.MenuState(c.i, c.j) = other == solver ? 2 : 1;
    }
  }
  Update_Menu_State();
}

void Solver_Command(Solver solver, CommandWindow& window) {
  // A dialog that is not confirmed leaves the solver, the flags and the menu as they were.
  if (window.show_dialog(solver_form(solver))) Switch_Solver(solver);
}

void Output_Control_Command(CommandWindow& window) {
  // Cleared before the dialog opens, so it stays 0 in memory even after a cancel; the model file
  // is written only on confirmation.
  Model.Flags.OC = 0;
  if (window.show_dialog("Output_Control")) Write_Model_File(Model, CurrentModel.ModelIniPath);
}

void Wetting_Capability_Command(CommandWindow& window) {
  if (!window.check_model_open()) return;
  // Passing false makes the question appear for active wetting even while an editor is open.
  // Deactivating clears the BCF flag.
  if (!Edit_Chosen(cells::Wetting, false, kBcf)) return;
  if (!window.show_dialog("Wetdry_Dialog")) return;
  // The lookup is dereferenced unchecked, so the table must keep its "wetting_threshold" entry.
  // That entry has no menu cell, and going to enter_editor directly asks no second question.
  enter_editor(*Find_Data_Set_Command("wetting_threshold"), window);
}

void Time_Command(CommandWindow& window) {
  if (!CurrentModel.open()) {
    platform::ui().beep();
    platform::ui().message_box(
        {"Create or Open a AQ-model first.", "Message", platform::Icon::Exclamation, platform::Buttons::Ok});
    return;
  }
  // A confirmed dialog needs nothing more here; what follows undoes a cancelled one.
  if (window.show_dialog("Temporal_Discretization")) return;
  // The period table in memory is the stored one again.
  Read_Time_File(Times, With_Suffix(CurrentModel.base(), ".TRN"));
  // Taken after the file is read, so that the record's period count agrees with the restored
  // table.
  Model.Record.NPER = Times.NPER;
}

// True means that the name was recognised, even if the command was then cancelled or no model was
// open; false tells the caller that the name belongs to none of these commands.
bool Run_Model_Command(std::string_view name, CommandWindow& window) {
  if (Run_Transport_Command(name, window)) return true;
  // Handled ahead of the table lookup, because the digitizer has a table entry too and would
  // otherwise open without its points being switched on.
  if (name == "run_digitizer") {
    // The digitized points are shown while they are digitized, even when
    // they were hidden before.
    if (!window.check_model_open()) return true;
    Model.GRID_APPEARANCE.DIGI_POINTS = -1;
    enter_editor(*Find_Data_Set_Command(name), window);
    return true;
  }
  // The wetting threshold is excluded because it may be entered only through Wetting Capability,
  // after that dialog; asked for by its own name, it falls through to the final false.
  if (const DataSetCommand* c = Find_Data_Set_Command(name); c && c->name != "wetting_threshold") {
    Run_Data_Set_Command(*c, window);
    return true;
  }
  // Ties each menu name to its solver, so that the four commands share Solver_Command.
  struct SolverName {
    const char* name;
    Solver solver;
  };
  static constexpr SolverName kSolvers[] = {{"packages_solvers_sip", Solver::Sip},
                                            {"packages_solvers_ssor", Solver::Ssor},
                                            {"packages_solvers_pcg2", Solver::Pcg2},
                                            {"packages_solvers_de45", Solver::De45}};
  for (const SolverName& s : kSolvers)
    if (name == s.name) {
      Solver_Command(s.solver, window);
      return true;
    }
  if (name == "packages_oc_modflow") Output_Control_Command(window);
  else if (name == "packages_wetting_capability") Wetting_Capability_Command(window);
  else if (name == "parameters_time") Time_Command(window);
  else return false;
  return true;
}

}  // namespace aq

#pragma once
// The data set commands of the Parameters, Models > MODFLOW and Tools menus:
// each hands the data editor a data set (the codes, the cell dialog, the
// prompts and flags of the edit session) or shows a package's dialog and
// updates the package's state after it. An active package first asks whether
// it is to be edited or deactivated (the `DECIDE` box).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/worksheet/editor_session.h"

namespace aq {

// What the commands ask of the main window besides the editor's needs.
class CommandWindow : public EditorWindow {
 public:
  // Check_Model_Open: true when a model with a mesh is open; otherwise it
  // has beeped and said what is missing.
  virtual bool check_model_open() = 0;
  // Shows a package dialog modally by its form name ("SIP", "Output_Control",
  // "Wetdry_Dialog", "Temporal_Discretization", ...); true when it was left
  // with OK (its cancel flag 0).
  virtual bool show_dialog(const std::string& form) = 0;
};

using FlagMember = std::int16_t AsciiFileFlags::*;

// One command that opens the data editor.
struct DataSetCommand {
  std::string name;     // the menu item, "packages_drn1"
  std::string caption;  // "&Drain"
  std::vector<int> codes;
  int kind = 1;  // CellDialogKind
  bool zones = true;
  bool per_period = false;
  float default_value = 0;
  std::string title, short_name, prompt, hint;
  // A package: its MenuState cell, whether the question is asked only in the
  // model menus, and the input-file flags that Deactivate clears.
  std::optional<MenuCell> cell;
  bool ask_only_in_model_menus = false;
  std::vector<FlagMember> deactivate_clears;
};

// The commands of the Parameters, Models > MODFLOW and Tools menus that open
// the data editor, and the wetting threshold that Wetting Capability opens.
const std::vector<DataSetCommand>& Data_Set_Commands();
const DataSetCommand* Find_Data_Set_Command(std::string_view name);

// The commands of the same menus that show a dialog: the solvers, the
// output control, the wetting capability and the time parameters.
struct DialogCommand {
  std::string name, caption;
};
const std::vector<DialogCommand>& Dialog_Commands();

// The answer of the `DECIDE` box.
enum class DecideChoice : int { Edit = 0, Deactivate = 1, Cancel = 2 };

inline constexpr const char* kDecideText =
    "The selected package is active. You can edit the data or deactivate the package. The existing data "
    "will not be lost, if the package is deactivated.";

// Shows the `DECIDE` box. Closing it by its window's button is Cancel.
DecideChoice Ask_Edit_Or_Deactivate();

// Deactivate: the package's cell := 1, its flags cleared, Update_Menu_State
// (which rewrites the model file). The data and zone files stay.
void Deactivate_Package(MenuCell cell, const std::vector<FlagMember>& clears);

// Writes the command's edit session members (the period is reset to 1 for
// data that do not vary by period).
void Set_Edit_Session(const DataSetCommand& command);

// Runs a command that opens the data editor: the model check, the question
// for an active package, the edit session and Edit_data_for. True when the
// editor was entered.
bool Run_Data_Set_Command(const DataSetCommand& command, CommandWindow& window);

// Runs any command of this module by its menu item name: the data set
// commands, the solvers, output control, wetting capability and time. False
// for a name that is none of them.
bool Run_Model_Command(std::string_view name, CommandWindow& window);

// The four solvers.
enum class Solver { Sip, Ssor, Pcg2, De45 };

// After a solver dialog's OK: its input file and OC marked for writing; when
// it was not the active solver, BAS1 too, its cell 2 and the three others 1;
// then Update_Menu_State.
void Switch_Solver(Solver solver);

// The solver commands: the dialog, and the switch after OK.
void Solver_Command(Solver solver, CommandWindow& window);

// Output Control: OC cleared before the dialog (even when it is cancelled);
// the model file written after OK.
void Output_Control_Command(CommandWindow& window);

// Wetting Capability: the question whenever its cell is 2 (Deactivate clears
// BCF), then the dialog, and after OK the editor for the wetting threshold.
void Wetting_Capability_Command(CommandWindow& window);

// Time: needs an open model but no mesh; after Cancel the time file is read
// again so that the period table in memory is the stored one.
void Time_Command(CommandWindow& window);

}  // namespace aq

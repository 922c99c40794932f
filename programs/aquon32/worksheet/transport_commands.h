#pragma once
// The data set commands of the Models > MT3D, MOC3D and MT3DMS menus. They
// follow the flow commands' protocol (open-model check, the question for an
// active package, then the data editor or the package's dialog), with three
// additions: the MT3DMS data are per species, picked in the species dialog
// before each edit (the code is a base plus the species number) and asked
// for again after each; the MOC3D source concentrations of general-head
// boundaries, rivers, wells and recharge are the MT3D data sets; most
// transport packages are edited in their own dialogs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/worksheet/data_set_commands.h"

namespace aq {

// The question of an active package (asked while its cell is 2 and the
// program asks; with only_in_model_menus only outside the data editor):
// true when the command goes on, false after Deactivate or Cancel.
bool Edit_Chosen(MenuCell cell, bool only_in_model_menus, const std::vector<FlagMember>& clears);

// The MT3D and MOC3D commands that open the data editor.
const std::vector<DataSetCommand>& Transport_Data_Set_Commands();

// Runs one of them: as a flow data set command, except that an MT3D source
// command entered from the MOC3D menu also marks its flow package's file
// (GHB1, RIV1, WEL1) for writing on Deactivate.
bool Run_Transport_Data_Set_Command(const DataSetCommand& command, CommandWindow& window);

// One MT3DMS per-species command.
struct SpeciesCommand {
  std::string name;     // "MT3DMS_SOURCE_WEL1"
  int data_set = 0;     // the species dialog's data set, 1..11
  // The codes of the edit list: a base plus the species number, or (for
  // the species-independent codes of the reaction) the code itself.
  struct Code {
    int code;
    bool per_species;
  };
  std::vector<Code> codes;
  int kind = 1;
  bool per_period = true;
  MenuCell cell;
  std::string title;  // the title text before the species number
  std::string prompt;
  // Input-file flags cleared on Deactivate, and those cleared when the
  // species dialog's Close first makes the package active.
  std::vector<FlagMember> deactivate_clears, activate_clears;
};

const std::vector<SpeciesCommand>& Species_Commands();
const SpeciesCommand* Find_Species_Command(std::string_view name);

// The codes of species n.
std::vector<int> Species_Command_Codes(const SpeciesCommand& command, int species);

// The species dialog's caption for a data set 1..11.
std::string Species_Dialog_Caption(int data_set);

// Runs a per-species command: the question (initial concentration never
// asks), the species dialog unless Edit Data of the period table brought the
// command back, the data editor for the chosen species, and after Close the
// package marked active when an active species has data of the set.
void Run_Species_Command(const SpeciesCommand& command, CommandWindow& window);

// A command that shows a transport package dialog.
struct TransportDialogCommand {
  std::string name;
  std::string form;  // the dialog shown, by its form name
  std::optional<MenuCell> cell;  // the question's cell; none asks nothing
  std::vector<FlagMember> deactivate_clears;
  // After OK: the dispersion commands open the editor for the longitudinal
  // dispersivity (with this short name), output control marks the basic
  // transport files for writing.
  std::string dispersivity_short_name;
  bool marks_basic_transport = false;
};

const std::vector<TransportDialogCommand>& Transport_Dialog_Commands();
const TransportDialogCommand* Find_Transport_Dialog_Command(std::string_view name);
void Run_Transport_Dialog_Command(const TransportDialogCommand& command, CommandWindow& window);

// Runs any transport command by its menu item name, the MOC3D entries that
// hand over to the MT3D source commands included. False for a name that is
// none of them.
bool Run_Transport_Command(std::string_view name, CommandWindow& window);

}  // namespace aq

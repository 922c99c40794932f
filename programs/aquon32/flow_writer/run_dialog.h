#pragma once
// What the MODFLOW run dialog does, apart from its controls: the rows it
// lists, the version change, and the checks and stores of its OK and Cancel.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/ui.h"

namespace aq {

// The load's table: the version and program shown kept as the saved ones,
// rows 1..24 reset, then the rows of a MODFLOW run, each
// ticked when its file is not current. A drn.dat that carries the MOC3D
// option "CBC", and a ghb.dat, riv.dat or wel.dat that carries "CBC" or
// "AUX", is not current for a MODFLOW run: its flag is cleared first. So is
// a bcf.dat that gives dry cells another head than HDRY, the model's own,
// which a MODFLOW run writes (a calibration run's).
void Load_Modflow_Run_Table(FlowRunState& run, const ProgramSettings& programs, AsciiFileFlags& flags,
                            const MenuState& menu, std::int16_t simulationMode,
                            const std::filesystem::path& modelFolder, float HDRY);

// The rows of a run dialog's table from rows (1..24 reset first), with the
// CBC, AUX and HDRY rules above; runHDRY: the HDRY the run writes.
// withTemplates: a row with a parameter-estimation template names it after
// the package file ("bcf.dat; bcftpl.dat").
void Load_Run_Table(FlowRunState& run, const std::vector<FlowFileRow>& rows, AsciiFileFlags& flags,
                    const std::filesystem::path& modelFolder, float runHDRY, bool withTemplates);

// A version chosen in the version box. The same version changes nothing
// (false). Another one becomes ModflowVersion, its program path and unit
// numbers are read from the user settings, and every row but the last
// untickedLast rows (the two MODPATH rows of a MODFLOW run; a table without
// them passes 0) is ticked.
bool Change_Modflow_Version(FlowRunState& run, ProgramSettings& programs, const std::string& version,
                            int untickedLast = 2);

// A run dialog's changed version or program paths kept: the version and the
// engine paths saved in the user settings, read back with the version's unit
// numbers, and all three groups saved again.
void Keep_Run_Settings(ProgramSettings& programs);

// The options of the dialog at OK.
struct ModflowRunChoices {
  std::string version;      // the version box's entry
  std::string programPath;  // the program box's text
  bool regenerateAll = false, checkModel = false, doNotStart = false, noModpath = false;
};

// OK's checks and stores, before the files are written. A program that does
// not exist is refused when MODFLOW is to be started (the message to show;
// nothing is stored then). Otherwise: every row ticked for "Regenerate all",
// the start, check and MODPATH options stored, a changed version or program
// saved in the user settings (and read back), FreeFormat from the version.
std::optional<platform::Message> Accept_Modflow_Run(FlowRunState& run, ProgramSettings& programs,
                                                    OptionsSettings& options, const ModflowRunChoices& choices);

// Cancel: the version and program shown at load are put back.
void Cancel_Modflow_Run(FlowRunState& run, ProgramSettings& programs);

// The versions whose basic package reads "FREE".
bool Is_Free_Format_Version(const std::string& version);

// The note under a program box whose path names no program that can be
// started: that the program (what: "Modflow") was not found, or is there
// but cannot be executed, and where to set it (label: the box's caption).
// Empty when the program can be started.
std::string Program_Not_Found_Note(const std::string& programPath, const std::string& what,
                                   const std::string& label);

}  // namespace aq

#pragma once
// What the PEST run dialog does, apart from its controls: the table of the
// flow files and templates it lists, and the checks and stores of its OK.
// The version change and Cancel are those of the MODFLOW run dialog.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "aquon32/core/model_settings.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/ui.h"

namespace aq {

// The state of a parameter-estimation run that its dialogs and writers share.
struct EstimationRunState {
  std::int16_t PestchekOption = 0;  // -1: PESTCHEK checks the control file before PEST runs
  std::string SavedPestProgram;     // the PEST program when the dialog opened
  std::string SavedInverseCode;     // the UCODE driver program when the dialog opened
};

// The estimation run state of this program (one per program).
extern EstimationRunState EstimationRun;

// The load's table: the version and both programs kept as the values at
// opening, then the flow package rows (no MODPATH rows), each naming its
// template beside the package file and ticked when its file is not current.
void Load_Pest_Run_Table(FlowRunState& run, EstimationRunState& estimation, const ProgramSettings& programs,
                         AsciiFileFlags& flags, const MenuState& menu, std::int16_t simulationMode,
                         const std::filesystem::path& modelFolder);

// The UCODE run dialog's table: as the PEST one, the inverse code kept.
void Load_Ucode_Run_Table(FlowRunState& run, EstimationRunState& estimation, const ProgramSettings& programs,
                          AsciiFileFlags& flags, const MenuState& menu, std::int16_t simulationMode,
                          const std::filesystem::path& modelFolder);

// The options and boxes of the dialog at OK (pestPath: the PEST program or,
// in the UCODE dialog, the inverse code).
struct PestRunChoices {
  std::string version, modflowPath, pestPath;
  bool regenerateAll = false, doNotStart = false, pestchek = false, checkModel = false;
};

// A refused OK: the message and the box that gets the focus (PestPath: the
// PEST program or the inverse code).
struct PestRunRefusal {
  enum class Box { ModflowPath, PestPath } box;
  platform::Message message;
};

// OK's checks and stores, before the files are written: every row ticked for
// "Regenerate all"; the start, check and PESTCHEK options stored; when PEST
// is to be started, a MODFLOW or PEST program that does not exist is refused
// (nothing else is stored then); a changed version or program kept in the
// user settings; FreeFormat from the version; MOC3D mode off.
std::optional<PestRunRefusal> Accept_Pest_Run(FlowRunState& run, EstimationRunState& estimation,
                                              ProgramSettings& programs, const PestRunChoices& choices);

// The Run PEST dialog's note on the checker: with "Perform PESTCHEK prior to
// running PEST" ticked, that the PESTCHEK which "PEST.BAT" calls from the
// PEST program's folder (programFolder when the path names no folder) was
// not found there, or cannot be executed. Empty when it can be started or
// the box is clear.
std::string Pestchek_Note(const std::string& pestProgram, const std::filesystem::path& programFolder,
                          bool pestchek);

// The same for the UCODE run dialog: StartUCODE, the inverse code
// ("The user specified inverse code does not exist!"), no PESTCHEK.
std::optional<PestRunRefusal> Accept_Ucode_Run(FlowRunState& run, EstimationRunState& estimation,
                                               ProgramSettings& programs, const PestRunChoices& choices);

}  // namespace aq

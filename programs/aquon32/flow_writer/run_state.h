#pragma once
// The flow run state: what the run dialogs, the generation driver, the
// input-file writers and the run commands agree on for one run. The input
// file flags themselves live with the model file (AsciiFileFlags).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"

namespace aq {

// One row of a run dialog's list of input files.
struct InputFileRow {
  std::int16_t Generate = 0;  // -1 write the file in the next generation
  std::string Description;
  std::string DestinationFile;  // model folder + file name, lower case
};

// Which run dialog shows the writers' progress.
enum RunModes : std::int16_t {
  kRunNone = 0,
  kRunModflow = 1,
  kRunPest = 2,
  kRunMt3d = 3,
  kRunMoc3d = 4,
  kRunMt3dms = 5,
  kRunUcode = 6,
};

struct FlowRunState {
  static constexpr int kRows = 24;
  // Rows 1..24; row 0 is never used.
  std::array<InputFileRow, kRows + 1> InputFileTable{};
  std::int16_t InputFileCount = 0;
  // EngineStartFlags
  std::int16_t StartModflow = 0, StartMT3D = 0, StartMT3DMS = 0, StartMOC3D = 0,
               StartPEST = 0, StartUCODE = 0;
  std::int16_t RunMode = kRunNone;
  std::int16_t CheckModelOption = 0;
  std::int16_t Moc3dMode = 0;
  std::int16_t FreeFormat = 0;
  std::string SavedProgramPath, SavedModflowVersion;
};

// The run state of this program (one per program).
extern FlowRunState Run;

// A package row of a MODFLOW run: its description, file and the member of
// AsciiFileFlags that says whether the file is current.
struct FlowFileRow {
  const char* description;
  const char* file;
  std::int16_t AsciiFileFlags::*flag;
  // The parameter-estimation template written beside the package file in a
  // PEST run, or null for a package whose values are not estimated.
  const char* pest_template = nullptr;
};

// The package rows of a flow run in the order the generation drivers visit
// the packages: the three fixed rows, then the rows of the active packages
// (interbed storage and time-variant specified head only in a transient
// model).
std::vector<FlowFileRow> Flow_Package_Rows(const MenuState& menu, std::int16_t simulationMode);

// The rows of a MODFLOW run: the package rows and the two MODPATH rows last.
std::vector<FlowFileRow> Modflow_Run_Rows(const MenuState& menu, std::int16_t simulationMode);

}  // namespace aq

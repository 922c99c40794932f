#pragma once
// A MOC3D run: the rows of its run dialog (the flow files it needs, in their
// MOC3D form, then the MOC3D files), the checks and stores of the dialog's
// OK and Cancel, the driver that writes the flagged MOC3D files after the
// flow files, and the menu command Models > MOC3D > Run...
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/moc3d/writer/moc3d_writers.h"
#include "platform/ui.h"

namespace aq {

// What the MOC3D run dialog keeps between its load and its OK or Cancel.
struct Moc3dRunState {
  std::int16_t Moc3dFirstRow = 0;  // the row of "MOC3D Main Package"
  std::int16_t Moc3dRowCount = 0;
  std::string PreviousProgramPath, PreviousModflowVersion;
};

// The MOC3D run of this program.
extern Moc3dRunState Moc3dRun;

// Load: rows 1..24 reset, then the flow rows of a MOC3D run (no density,
// stream, interbed storage, reservoir or MODPATH rows) and the MOC3D rows,
// each ticked when its file is not current. A drain file without "CBC", or
// a general-head, river or well file without "CBC" (or without "AUX" while
// its MOC3D concentration item is checked) was written for a plain MODFLOW
// run: its flag is cleared first.
void Load_Moc3d_Run_Table(FlowRunState& run, Moc3dRunState& moc3d, AsciiFileFlags& flags, const ModelSettings& model,
                          const std::filesystem::path& model_folder);

// The MODFLOW version of a MOC3D run: a version other than the three
// MODFLOW-96 ones becomes "MODFLOW96" (its program and unit numbers read
// from the user settings, the three groups saved) and every flow row is
// ticked. True when the version was changed.
bool Force_Moc3d_Modflow_Version(FlowRunState& run, const Moc3dRunState& moc3d, ProgramSettings& programs);

// The options of the dialog at OK.
struct Moc3dRunChoices {
  std::string programPath;
  bool regenerateAll = false, checkModel = false, doNotStart = false, noModpath = false;
};

// OK's checks and stores before the files are written: the start, check and
// MODPATH options; a missing program refused when MOC3D is to be started
// (the message to show); a changed program saved in the user settings.
std::optional<platform::Message> Accept_Moc3d_Run(FlowRunState& run, const Moc3dRunState& moc3d,
                                                  ProgramSettings& programs, OptionsSettings& options,
                                                  const Moc3dRunChoices& choices);

// Cancel: the program and version of the load put back in memory.
void Cancel_Moc3d_Run(const Moc3dRunState& moc3d, ProgramSettings& programs);

// Generate_Moc3d_Files: "moc3d.bat", "startit" and "moc3d.nam", then the
// flagged MOC3D files, each flag set once its file is written. The first
// file that cannot be written stops the generation with its message; its
// flag stays cleared.
WriteResult Generate_Moc3d_Files(const Moc3dInput& in, const FlowRunState& run, const Moc3dRunState& moc3d,
                                 AsciiFileFlags& flags, const std::filesystem::path& program);

// The data type codes that a MOC3D run's files are written from: its flow
// files in their MOC3D form and its own files, given the model, in code
// order.
std::vector<int> Moc3d_Run_Data_Codes(const FlowInput& in, int tablePeriod);

// OK's generation: the flow files in their MOC3D form, then, while the flow
// run is still on, the MOC3D files. A declined check, a flow file or a MOC3D
// file that could not be written leaves MOC3D unstarted (a MOC3D file's
// failure is shown here; the flow driver shows its own).
void Generate_Moc3d_Run(const FlowInput& in, FlowRunState& run, const Moc3dRunState& moc3d, AsciiFileFlags& flags,
                        const ProgramSettings& programs, int tablePeriod);

struct Moc3dRunServices {
  // Shows AboutRunningMoc3d modally; true when it closed with OK.
  std::function<bool()> Show_Moc3d_Run_Dialog;
};

// The services of the program (one per program).
extern Moc3dRunServices Moc3dRuns;

// What a MOC3D run still needs (subgrid, initial concentration, advection),
// as the message lists it; empty when nothing.
std::string Moc3d_Missing_Data(const MenuState& menu);

// Models > MOC3D > Run...
void run_moc3d();

}  // namespace aq

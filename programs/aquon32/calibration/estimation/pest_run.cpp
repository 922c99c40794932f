#include "aquon32/calibration/estimation/pest_run.h"

#include "aquon32/core/program_identity.h"
#include "aquon32/flow_writer/run_dialog.h"

namespace fs = std::filesystem;

namespace aq {

EstimationRunState EstimationRun;

void Load_Pest_Run_Table(FlowRunState& run, EstimationRunState& estimation, const ProgramSettings& programs,
                         AsciiFileFlags& flags, const MenuState& menu, std::int16_t simulationMode,
                         const fs::path& modelFolder) {
  run.SavedProgramPath = programs.ModflowProgram;
  run.SavedModflowVersion = programs.ModflowVersion;
  estimation.SavedPestProgram = programs.PestProgram;
  Load_Run_Table(run, Flow_Package_Rows(menu, simulationMode), flags, modelFolder, true);
}

std::optional<PestRunRefusal> Accept_Pest_Run(FlowRunState& run, EstimationRunState& estimation,
                                              ProgramSettings& programs, const PestRunChoices& c) {
  if (c.regenerateAll)
    for (int i = 1; i <= run.InputFileCount; ++i) run.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
  run.StartPEST = c.doNotStart ? 0 : -1;
  run.CheckModelOption = c.checkModel ? -1 : 0;
  estimation.PestchekOption = c.pestchek ? -1 : 0;
  auto missing = [](const std::string& path) {
    std::error_code ec;
    return !fs::is_regular_file(path, ec);
  };
  auto refuse = [](PestRunRefusal::Box box, const char* text) {
    PestRunRefusal r{box, {}};
    r.message.text = text;
    r.message.title = kProgramTitle;
    r.message.icon = platform::Icon::Exclamation;
    return r;
  };
  if (run.StartPEST != 0 && missing(c.modflowPath))
    return refuse(PestRunRefusal::Box::ModflowPath, "The user specified Modflow program does not exist!");
  if (run.StartPEST != 0 && missing(c.pestPath))
    return refuse(PestRunRefusal::Box::PestPath, "The user specified Pest program does not exist!");
  if (c.pestPath != estimation.SavedPestProgram || c.modflowPath != run.SavedProgramPath ||
      c.version != run.SavedModflowVersion) {
    programs.PestProgram = c.pestPath;
    programs.ModflowProgram = c.modflowPath;
    programs.ModflowVersion = c.version;
    Keep_Run_Settings(programs);
  }
  run.FreeFormat = Is_Free_Format_Version(programs.ModflowVersion) ? -1 : 0;
  run.Moc3dMode = 0;
  return std::nullopt;
}

}  // namespace aq

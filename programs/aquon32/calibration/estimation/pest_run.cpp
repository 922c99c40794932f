/*
 * Fills the state behind the PEST and UCODE run dialogs and applies the choices made there at OK.
 * A load first copies the version and program paths as they stand into the saved fields, then
 * builds the row table. The later accept compares the choices with those copies to decide whether
 * the user settings are written, so a load must come before its accept. Both accepts share one
 * routine and differ in the members and the message they hand it; an empty optional means
 * accepted.
 */
#include "aquon32/calibration/estimation/pest_run.h"

#include "aquon32/core/program_identity.h"
#include "aquon32/calibration/estimation/pest_files.h"
#include "aquon32/flow_writer/run_dialog.h"
#include "aquon32/results/dry_cells.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace aq {

EstimationRunState EstimationRun;

void Load_Pest_Run_Table(FlowRunState& run, EstimationRunState& estimation, const ProgramSettings& programs,
                         AsciiFileFlags& flags, const MenuState& menu, std::int16_t simulationMode,
                         const fs::path& modelFolder) {
  run.SavedProgramPath = programs.ModflowProgram;
  run.SavedModflowVersion = programs.ModflowVersion;
  estimation.SavedPestProgram = programs.PestProgram;
  Load_Run_Table(run, Flow_Package_Rows(menu, simulationMode), flags, modelFolder, kCalibrationHDRY, true);
}

void Load_Ucode_Run_Table(FlowRunState& run, EstimationRunState& estimation, const ProgramSettings& programs,
                          AsciiFileFlags& flags, const MenuState& menu, std::int16_t simulationMode,
                          const fs::path& modelFolder) {
  Load_Pest_Run_Table(run, estimation, programs, flags, menu, simulationMode, modelFolder);
  estimation.SavedInverseCode = programs.InverseCodeProgram;
}

namespace {

// What the PEST and UCODE run dialogs' OK differ in.
struct EstimationProgram {
  // Pointers to members, so that one routine can write StartPEST or StartUCODE and compare the
  // matching program with its saved copy.
  std::int16_t FlowRunState::*start;
  std::string ProgramSettings::*program;
  std::string EstimationRunState::*saved;
  const char* missing;
};

// The options are stored before the path checks and stay stored after a refusal, while the program
// settings and FreeFormat are set only once both checks have passed. Flags use -1 for on and 0 for
// off.
std::optional<PestRunRefusal> accept_estimation_run(FlowRunState& run, EstimationRunState& estimation,
                                                    ProgramSettings& programs, const PestRunChoices& c,
                                                    const EstimationProgram& e) {
  if (c.regenerateAll)
    for (int i = 1; i <= run.InputFileCount; ++i) run.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
  std::int16_t& start = run.*(e.start);
  start = c.doNotStart ? 0 : -1;
  run.CheckModelOption = c.checkModel ? -1 : 0;
  // The error_code overload does not throw, so an empty path, a folder or an unreadable path
  // simply counts as missing.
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
  // With doNotStart set, start is 0 and neither path is checked, so the files can be made without
  // the programs installed. MODFLOW is tested first, so with both missing the focus goes to its
  // box.
  if (start != 0 && missing(c.modflowPath))
    return refuse(PestRunRefusal::Box::ModflowPath, "The user specified Modflow program does not exist!");
  if (start != 0 && missing(c.pestPath)) return refuse(PestRunRefusal::Box::PestPath, e.missing);
  // One difference is enough to store all three values: a new version with both old paths still
  // writes them together. Equal values skip the settings write.
  if (c.pestPath != estimation.*(e.saved) || c.modflowPath != run.SavedProgramPath ||
      c.version != run.SavedModflowVersion) {
    programs.*(e.program) = c.pestPath;
    programs.ModflowProgram = c.modflowPath;
    programs.ModflowVersion = c.version;
    Keep_Run_Settings(programs);
  }
  run.FreeFormat = Is_Free_Format_Version(programs.ModflowVersion) ? -1 : 0;
  run.Moc3dMode = 0;
  return std::nullopt;
}

}  // namespace

std::optional<PestRunRefusal> Accept_Pest_Run(FlowRunState& run, EstimationRunState& estimation,
                                              ProgramSettings& programs, const PestRunChoices& c) {
  estimation.PestchekOption = c.pestchek ? -1 : 0;
  return accept_estimation_run(run, estimation, programs, c,
                               {&FlowRunState::StartPEST, &ProgramSettings::PestProgram,
                                &EstimationRunState::SavedPestProgram,
                                "The user specified Pest program does not exist!"});
}

std::string Pestchek_Note(const std::string& pestProgram, const fs::path& programFolder, bool pestchek) {
  if (!pestchek) return {};
  const fs::path folder = Pest_Folder(pestProgram, programFolder);
  // The batch runner finds it as "PESTCHEK" in any case, with or without ".exe".
  fs::path found;
  auto state = platform::ProgramFile::Missing;
  // A runnable match ends the search with no note, even after a first name that was not
  // executable. Otherwise the last non-executable match is kept for the message.
  for (const char* name : {"PESTCHEK", "PESTCHEK.EXE"}) {
    const fs::path p = platform::find_ignoring_case(folder, name);
    const auto s = platform::program_file_state(p);
    if (s == platform::ProgramFile::Runnable) return {};
    if (s == platform::ProgramFile::NotExecutable) found = p, state = s;
  }
  const std::string box = "\"Perform PESTCHEK prior to running PEST\"";
  if (state == platform::ProgramFile::NotExecutable)
    return "The PESTCHEK program " + found.string() +
           " cannot be executed: it is not marked as a program this user may run. Make it executable (chmod +x), "
           "or clear " + box + ".";
  // parent_path on a folder that ends in its separator drops only that separator, so /opt/pest/ is
  // shown as /opt/pest.
  return "The PESTCHEK program was not found in the folder of the PEST program, " + folder.parent_path().string() +
         ". Copy PESTCHEK there, or clear " + box + ".";
}

std::optional<PestRunRefusal> Accept_Ucode_Run(FlowRunState& run, EstimationRunState& estimation,
                                               ProgramSettings& programs, const PestRunChoices& c) {
  return accept_estimation_run(run, estimation, programs, c,
                               {&FlowRunState::StartUCODE, &ProgramSettings::InverseCodeProgram,
                                &EstimationRunState::SavedInverseCode,
                                "The user specified inverse code does not exist!"});
}

}  // namespace aq

/*
 * Writes the files of a PEST run in one pass, and separately runs the menu command that starts the
 * batch file. The generation marks the active parameters, lets the template writer report which of
 * them got a marker, and builds the control file from that answer, so the order of the writers
 * matters. The two functions meet in StartPEST: the generation clears it when the run must not
 * start, and the command reads it once the dialog has closed.
 */
#include "aquon32/calibration/estimation/pest_generation.h"

#include <system_error>

#include "aquon32/calibration/estimation/pest_files.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_writer/model_check.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/results/dry_cells.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace aq {

// Empty until the dialog is hooked in; run_pest then ends quietly before it saves or starts
// anything.
EstimationRunServices EstimationRuns;

namespace {

void warn(const std::string& text) {
  platform::ui().beep();
  platform::ui().message_box({text, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
}

}  // namespace

PestGenerationOutcome Generate_Pest_Files(const FlowInput& in, FlowRunState& run, AsciiFileFlags& flags,
                                          const EstimationRunState& estimation, const ProgramSettings& programs,
                                          const fs::path& programFolder, PestParameters& list,
                                          const BoreholeTable& boreholes, int tablePeriod) {
  PestGenerationOutcome outcome;
  TemplateParameters markers;
  // InUse is cleared for the whole list first, so a parameter whose marker has gone from the
  // templates does not keep its old flag.
  for (int p = 1; p <= PestParameters::kParameters; ++p) {
    PestParameterRecord& r = list.Parameters[static_cast<std::size_t>(p)];
    r.InUse = 0;
    markers.pest_active[static_cast<std::size_t>(p)] = r.Active != 0;
  }
  std::error_code ec;
  fs::remove(in.folder / "CHECK.LIS", ec);
  run.RunMode = kRunPest;
  // The check comes before the first writer, so that a No leaves the files of an earlier
  // generation as they were. Only -1 lets the generation go on.
  if (Check_Model_Data(in, run.CheckModelOption, kRunPest) != -1) {
    run.StartPEST = 0;
    outcome.declined = true;
    return outcome;
  }
  // The files of the run see dry cells as 1E+30; the model keeps its HDRY.
  ModelSettings model = in.model;
  // Set on the local copy before pin is built from it. The writers given pin see this value, while
  // in keeps the model's own.
  model.OPTIONS.HDRY = kCalibrationHDRY;
  FlowInput pin{model, in.layers, in.times, in.grid, in.iunit, in.data, in.folder, in.ini_path, in.FreeFormat};

  // Common way out after a failure: keeps the messages, clears StartPEST and hands back the
  // outcome gathered so far.
  auto stop = [&](const std::vector<std::string>& failures) {
    outcome.failures.insert(outcome.failures.end(), failures.begin(), failures.end());
    run.StartPEST = 0;
    return outcome;
  };
  // For a single failed writer. The message box is skipped when r.shown says the user has already
  // seen the message.
  auto stop_with = [&](const WriteResult& r) {
    if (!r.shown) warn("The PEST files could not be written; PEST is not started:\r\n" + r.message);
    return stop({r.message});
  };
  const GenerationOutcome templates = Write_Template_Files(pin, kRunPest, run, flags, markers, tablePeriod);
  if (!templates.failures.empty()) return stop(templates.failures);
  // InUse follows the markers really written, not the Active flag: an active parameter without a
  // marker stays 0.
  for (int p = 1; p <= PestParameters::kParameters; ++p)
    list.Parameters[static_cast<std::size_t>(p)].InUse = markers.pest_used[static_cast<std::size_t>(p)] ? -1 : 0;

  const GenerationOutcome files = Write_Flagged_Package_Files(pin, run, flags, tablePeriod);
  if (!files.failures.empty()) return stop(files.failures);

  // One list of times serves both the instruction file and the control file, so their observations
  // agree in number and order.
  const std::vector<OutputTime> times = Pest_Output_Times(in.times, in.model.OutputControl);
  InstructionCounts counts;
  if (WriteResult r = Write_Pest_Instruction_File(in.folder, times, Taking_Part_Boreholes(boreholes, in.NLAY()),
                                                  in.NLAY(), counts);
      !r.ok)
    return stop_with(r);
  PestControlInput control{&list, &markers.pest_used, templates.marked_templates, &boreholes, times, in.NLAY()};
  const PestControlOutcome decision = Write_Pest_Control_File(in.folder, control);
  if (!decision.written.ok) return stop_with(decision.written);
  // A refusal or a No only keeps PEST from starting. The remaining files are still written below,
  // so the batch file is there to be run by hand.
  if (!decision.refusal.empty()) {
    warn(decision.refusal);
    outcome.cancelled = true;
  } else if (decision.ask_fewer) {
    platform::ui().beep();
    const platform::Answer a = platform::ui().message_box(
        {"Bad condition for the parameter estimation: The number of adjustable parameters exceed the number of "
         "observations. Continue anyway?",
         "Warning", platform::Icon::Exclamation, platform::Buttons::YesNo});
    if (a == platform::Answer::No) outcome.cancelled = true;
  }
  if (outcome.cancelled) run.StartPEST = 0;

  const fs::path pest_folder = Pest_Folder(programs.PestProgram, programFolder);
  // HeadArrayCount comes from the instruction file written above, for example 12 for 3 layers and
  // 4 output times, so this step cannot move before it.
  for (const WriteResult& r :
       {Write_Borehole_Files(pin, boreholes, 0, counts.HeadArrayCount),
        Write_Pest_Batch(pin, programs.PestProgram, pest_folder, programs.ModflowProgram, programs.ModflowVersion,
                         estimation.PestchekOption != 0),
        Write_Name_Files(pin, programs.ModflowVersion, false)})
    if (!r.ok) return stop_with(r);
  // From here "PEST.BAT" may run, now or by hand, and rewrite these files.
  Release_Templated_Files(templates, flags);
  Copy_EER_Files(programs.PestProgram, in.folder);
  return outcome;
}

void run_pest() {
  if (Check_Run_Model_Open() != -1) return;
  const fs::path folder = CurrentModel.ModelFolder;
  if (Check_Model_Running(folder) == -1) return;
  Editor.ZonesAllowed = 0;
  // A failed check still saves the model before the command ends.
  if (Check_Flow_Model(Model, Layers) != -1) {
    Write_Model_File(Model, CurrentModel.ModelIniPath);
    return;
  }
  if (Check_Data_Files(Open_Model_Flow_Codes(FlowRun::Estimation)) != -1) return;
  if (!EstimationRuns.Show_Pest_Run_Dialog || !EstimationRuns.Show_Pest_Run_Dialog()) return;
  Write_Model_File(Model, CurrentModel.ModelIniPath);
  // Read after the dialog, since a declined check, a failed writer or a cancelled start clears it
  // during generation.
  if (Run.StartPEST != -1) return;
  std::error_code ec;
  // Results of an earlier run go first, so they cannot be taken for those of this run. The error
  // code is ignored because a file may simply not exist.
  for (const char* name : {"budget.dat", "heads.dat", "ddown.dat", "interbed.dat"}) fs::remove(folder / name, ec);
  std::string error;
  if (!platform::open_batch_file(folder / "PEST.BAT", folder, &error, {"PEST", "PESTCTL.REC", "", {}}))
    Show_Warning(error, kProgramTitle);
}

}  // namespace aq

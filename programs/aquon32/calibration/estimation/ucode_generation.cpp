/*
 * Builds the input files of a UCODE run and, from the menu command, starts it. Generation keeps a
 * fixed order: model check, templates, package files, then the prepare, extract and universal
 * texts, and last the batch, name and borehole files. Later stages need earlier ones: the
 * templates decide which parameters are in use and how wide their markers are, and the extract
 * text yields the head array count for the borehole files. StartUCODE carries the result across: a
 * declined check or a failed write clears it, and the menu command opens the batch file only while
 * it is -1.
 */
#include "aquon32/calibration/estimation/ucode_generation.h"

#include <system_error>

#include "aquon32/calibration/estimation/observation_helpers.h"
#include "aquon32/calibration/estimation/pest_files.h"
#include "aquon32/calibration/estimation/ucode_files.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_writer/generation.h"
#include "aquon32/flow_writer/model_check.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/results/dry_cells.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace aq {

UcodeRunServices UcodeRuns;

namespace {

void warn(const std::string& text) {
  platform::ui().beep();
  platform::ui().message_box({text, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
}

// The template kinds in the order of the prepare file, by template file.
int template_kind(const std::string& file) {
  // The position is the index into TemplateFlags, so the order must stay that of its list (BCF is
  // 0, RES is 9). Only the file name is compared, letter case included; an unlisted name gives -1.
  static const char* kFiles[kTemplateKinds] = {"bcftpl.dat", "DRNTPL.DAT", "ghbtpl.dat", "rivtpl.dat",
                                               "strtpl.dat", "weltpl.dat", "evttpl.dat", "ibstpl.dat",
                                               "rchtpl.dat", "res1tpl.dat"};
  for (int i = 0; i < kTemplateKinds; ++i)
    if (fs::path(file).filename() == kFiles[i]) return i;
  return -1;
}

std::string short_or_given(const fs::path& p) {
  std::error_code ec;
  const std::string s = platform::short_path_name(p, false, ec).string();
  return s.empty() ? p.string() : s;
}

void caption(const char* text) {
  if (WriterProgress* p = Run_Progress(kRunUcode)) {
    p->set_caption(text);
    p->set_meter(0);
  }
}

}  // namespace

fs::path Inverse_Code_Folder(const fs::path& inverseCode, const fs::path& programFolder) {
  return inverseCode.has_parent_path() ? inverseCode.parent_path() / "" : programFolder / "ucode" / "";
}

UcodeGenerationOutcome Generate_Ucode_Files(const FlowInput& in, FlowRunState& run, AsciiFileFlags& flags,
                                            const ProgramSettings& programs, const fs::path& programFolder,
                                            UcodeParameters& list, const BoreholeTable& boreholes,
                                            int tablePeriod) {
  UcodeGenerationOutcome outcome;
  TemplateParameters markers;
  for (int p = 1; p <= UcodeParameters::kParameters; ++p) {
    UcodeParameterRecord& r = list.Parameters[static_cast<std::size_t>(p)];
    // Cleared for every parameter before the check, so a generation that stops early leaves none
    // marked as used from an earlier run.
    r.InUse = 0;
    markers.ucode_active[static_cast<std::size_t>(p)] = r.Active != 0;
  }
  std::error_code ec;
  fs::remove(in.folder / "CHECK.LIS", ec);
  run.RunMode = kRunUcode;
  if (Check_Model_Data(in, run.CheckModelOption, kRunUcode) != -1) {
    run.StartUCODE = 0;
    outcome.declined = true;
    return outcome;
  }
  // The files of the run see dry cells as 1E+30; the model keeps its HDRY.
  ModelSettings model = in.model;
  model.OPTIONS.HDRY = kCalibrationHDRY;
  const FlowInput uin{model, in.layers, in.times, in.grid, in.iunit, in.data, in.folder, in.ini_path, in.FreeFormat};

  auto stop = [&](const std::vector<std::string>& failures) {
    outcome.failures.insert(outcome.failures.end(), failures.begin(), failures.end());
    run.StartUCODE = 0;
    return outcome;
  };
  auto stop_with = [&](const WriteResult& r) {
    if (!r.shown) warn("The UCODE files could not be written; UCODE is not started:\r\n" + r.message);
    return stop({r.message});
  };

  GenerationOutcome templates = Write_Template_Files(uin, kRunUcode, run, flags, markers, tablePeriod);
  if (!templates.failures.empty()) return stop(templates.failures);
  // A parameter marked 13 wide in one template and 10 wide in another would
  // be two names for UCODE: all its markers are written 10 wide.
  bool mixed = false;
  for (int p = 1; p <= UcodeParameters::kParameters; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (markers.ucode_widths_seen[i] == 3) {
      markers.ucode_forced_width[i] = 10;
      mixed = true;
    }
  }
  if (mixed) {
    // The second pass must count use afresh. Its outcome replaces the first, so the marked
    // templates read below are those of the files as finally written.
    markers.ucode_used = {};
    templates = Write_Template_Files(uin, kRunUcode, run, flags, markers, tablePeriod);
    if (!templates.failures.empty()) return stop(templates.failures);
  }
  TemplateFlags marked{};
  for (const auto& [file, package] : templates.marked_templates)
    if (const int k = template_kind(file); k >= 0) marked[static_cast<std::size_t>(k)] = true;
  for (int p = 1; p <= UcodeParameters::kParameters; ++p) {
    const auto i = static_cast<std::size_t>(p);
    UcodeParameterRecord& r = list.Parameters[i];
    r.InUse = markers.ucode_used[i] ? -1 : 0;
    if (markers.ucode_used[i]) r.MarkerWidth = markers.ucode_width[i];
  }

  const GenerationOutcome files = Write_Flagged_Package_Files(uin, run, flags, tablePeriod);
  if (!files.failures.empty()) return stop(files.failures);

  // Observation boreholes: active, in a layer of the model, with observations.
  std::vector<ObservationSeries> series;
  std::vector<UcodeBorehole> holes;
  for (const TakingPart& b : Taking_Part_Boreholes(boreholes, in.NLAY()))
    if (b.observed) series.emplace_back(boreholes, b.borehole, boreholes.Option);
  std::size_t s = 0;
  // A second loop, because the callbacks keep pointers into series: taking them while emplace_back
  // can still move the elements would leave them dangling. Both loops must apply the same filter,
  // since s counts only observed boreholes: if the first and third borehole have observations and
  // the second has none, they get series 0 and 1. The callbacks are valid only as long as series
  // lives.
  for (const TakingPart& b : Taking_Part_Boreholes(boreholes, in.NLAY())) {
    if (!b.observed) continue;
    const ObservationSeries* one = &series[s++];
    holes.push_back({boreholes.Boreholes[static_cast<std::size_t>(b.borehole)].name,
                     [one](float t, float& v, float& w) { one->at(t, v, w); }});
  }
  const std::vector<SimulationStep> steps = Simulation_Steps(in.times);

  const std::string folder = (fs::path(short_or_given(in.folder)) / "").string();
  caption("Generating the Prepare Input File for UCODE");
  if (WriteResult r = Write_Text_File(in.folder / "ucode.pre", Ucode_Prepare_Text(list, marked, folder)); !r.ok)
    return stop_with(r);
  caption("Generating the Extract Input File for UCODE");
  // Filled by the extract text and passed to Write_Borehole_Files further down, so the extract
  // step has to come first.
  std::int16_t head_arrays = 0;
  if (WriteResult r = Write_Text_File(in.folder / "ucode.ext",
                                      Ucode_Extract_Text(steps, in.model.OutputControl, in.NLAY(), holes, head_arrays));
      !r.ok)
    return stop_with(r);
  caption("Generating the Universal Input File for UCODE");
  // The driver program is named, never created: a missing one is reported
  // when UCODE is to run.
  const fs::path inverse_folder = Inverse_Code_Folder(programs.InverseCodeProgram, programFolder);
  const fs::path driver = fs::path(programs.InverseCodeProgram).has_parent_path()
                              ? fs::path(programs.InverseCodeProgram).parent_path() / "mrdrive"
                              : fs::path("mrdrive");
  // A missing driver only warns; generation goes on and StartUCODE stays set. The += acts on a
  // temporary copy, so driver keeps its name without ".exe" for the universal file.
  if (run.StartUCODE == -1 && !fs::exists(driver, ec) && !fs::exists(fs::path(driver) += ".exe", ec))
    warn("The UCODE driver program " + driver.string() + " does not exist.");
  if (WriteResult r = Write_Text_File(in.folder / "ucode.uni",
                                      Ucode_Universal_Text(list.Control, short_or_given(driver), steps, holes));
      !r.ok)
    return stop_with(r);

  UcodeBatchInput batch;
  batch.inverseFolder = (fs::path(short_or_given(inverse_folder)) / "").string();
  batch.pestFolder = (fs::path(short_or_given(Pest_Folder(programs.PestProgram, programFolder))) / "").string();
  batch.modflowProgram = short_or_given(programs.ModflowProgram);
  fs::path model_file = in.data.model_base;
  // Appended rather than set with replace_extension, which would cut a base name that holds a dot:
  // site.v2 becomes site.v2.aq5, not site.aq5.
  model_file += ".aq5";
  batch.modelFile = model_file.filename().string();
  batch.modflowVersion = programs.ModflowVersion;
  if (programs.ModflowVersion == "MODFLOW + INTERFACE TO MT3DMS") {
    fs::path nam = in.data.model_base;
    nam += ".nam";
    platform::short_path_name(nam, true, ec);
    batch.nameFile = nam.filename().string();
  }
  const std::string bat = (in.folder / "ucode.bat").string();
  // Checked before the first batch file is written, so a name that cannot stand on its line leaves
  // both batch files untouched.
  if (std::string problem = Ucode_Batch_Problem(batch, bat); !problem.empty())
    return stop_with({false, problem});
  // The braced list calls all four writers, in this order, before the loop looks at any result. A
  // failure in one does not hold back the others, and the first failed result is the one reported.
  for (const WriteResult& r : {Write_Text_File(in.folder / "ucode.bat", Ucode_Batch_Text(batch)),
                               Write_Text_File(in.folder / "ucode1.bat", Ucode_Application_Batch_Text(batch)),
                               Write_Name_Files(in, programs.ModflowVersion, false),
                               Write_Borehole_Files(uin, boreholes, 1, head_arrays)})
    if (!r.ok) return stop_with(r);
  // From here "ucode.bat" may run, now or by hand, and rewrite these files.
  Release_Templated_Files(templates, flags);
  Copy_EER_Files(programs.InverseCodeProgram, in.folder);
  return outcome;
}

// The order matters: nothing is changed until a model is open and no run is going on in its
// folder. MenuState(1, 6) is saved as 0 when the flow model check fails and as 1 after the
// dialog's OK; a failed data file check or a cancelled dialog leaves it as it was.
void models_ucode_run() {
  if (Check_Run_Model_Open() != -1) return;
  const fs::path folder = CurrentModel.ModelFolder;
  if (Check_Model_Running(folder) == -1) return;
  Editor.ZonesAllowed = -1;
  if (Check_Flow_Model(Model, Layers) != -1) {
    Model.Record.MenuState(1, 6) = 0;
    Write_Model_File(Model, CurrentModel.ModelIniPath);
    return;
  }
  if (Check_Data_Files(Open_Model_Flow_Codes(FlowRun::Estimation)) != -1) return;
  // An unset dialog service counts as Cancel. It is tested first because calling an empty
  // std::function would throw.
  if (!UcodeRuns.Show_Ucode_Run_Dialog || !UcodeRuns.Show_Ucode_Run_Dialog()) return;
  Model.Record.MenuState(1, 6) = 1;
  Write_Model_File(Model, CurrentModel.ModelIniPath);
  if (Run.StartUCODE != -1) return;
  std::error_code ec;
  // Removed before the start, so that results of an earlier run cannot be taken for this one's if
  // UCODE fails. A file that is not there is no error for fs::remove.
  for (const char* name : {"budget.dat", "heads.dat", "ddown.dat", "interbed.dat"}) fs::remove(folder / name, ec);
  std::string error;
  if (!platform::open_batch_file(folder / "ucode.bat", folder, &error, {"UCODE", "UCODE._OT", "", {}}))
    Show_Warning(error, kProgramTitle);
}

}  // namespace aq

/*
 * Carries a MOC3D run from the menu command to the start of the batch file. The command checks the
 * model, its data and the subgrid's porosity, shows the dialog through a service and opens the
 * batch file if the run state still asks for a start. For the dialog there are functions that fill
 * the file table, settle the MODFLOW version, store the choices and generate the files. They share
 * the run state, whose table rows are matched to the MOC3D writers by position alone, so the order
 * of the rows is binding.
 */
#include "aquon32/moc3d/writer/moc3d_run.h"

#include <algorithm>
#include <cctype>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/flow_writer/generation.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/run_dialog.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "platform/shell.h"

namespace aq {

namespace fs = std::filesystem;

Moc3dRunState Moc3dRun;
// The service starts empty and must be set before the menu command can show a dialog. Until then
// run_moc3d ends as if the dialog had been cancelled.
Moc3dRunServices Moc3dRuns;

namespace {

using F = AsciiFileFlags;

constexpr MenuCell kSubgridCell{8, 1}, kObservationCell{8, 3}, kAdvectionCell{9, 1}, kInitialConcCell{12, 4};

// A row of the table: the file as the writers name it, in the model folder
// as it is spelled.
void add_row(FlowRunState& run, const AsciiFileFlags& flags, const char* description, const std::string& file,
             std::int16_t F::*flag, const fs::path& folder) {
  // Rows are numbered from 1, as the count is raised before it is used. A full table takes no
  // further row.
  if (run.InputFileCount >= FlowRunState::kRows) return;
  InputFileRow& r = run.InputFileTable[std::size_t(++run.InputFileCount)];
  // The tick is the bitwise complement of the flag: -1 (file current) gives 0, and 0 gives -1,
  // which is ticked.
  r.Generate = static_cast<std::int16_t>(~(flags.*flag));
  r.Description = description;
  std::string name = file;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  r.DestinationFile = (folder / name).string();
}

}  // namespace

// The table is rebuilt from nothing on each call. Flags have to be cleared before a row is added,
// because add_row derives the tick from the flag at that moment.
void Load_Moc3d_Run_Table(FlowRunState& run, Moc3dRunState& moc3d, AsciiFileFlags& flags, const ModelSettings& model,
                          const fs::path& folder) {
  for (InputFileRow& r : run.InputFileTable) r = InputFileRow{};
  run.InputFileCount = 0;
  const MenuState& menu = model.Record.MenuState;
  const MenuView menus = Menu_View(menu, model.Record.NLAY, model.OPTIONS.SIMULATION_MODE);
  for (const FlowFileRow& row : Generation_Rows(menu, model.OPTIONS.SIMULATION_MODE, true)) {
    const fs::path file = folder / row.file;
    // The marks a list file of a plain MODFLOW run lacks.
    auto conc_without_aux = [&](MenuEntry item) { return menus.is_checked(item) && File_Has_AUX(file) == 0; };
    // The drain flag falls on any answer but -1. The three packages below need an answer of
    // exactly 0, so any other result leaves their flags alone.
    if (row.flag == &F::DRN1 && File_Has_CBC(file) != -1) flags.DRN1 = 0;
    if ((row.flag == &F::GHB1 && (File_Has_CBC(file) == 0 || conc_without_aux(MenuEntry::Moc3dGeneralHeadConc))) ||
        (row.flag == &F::RIV1 && (File_Has_CBC(file) == 0 || conc_without_aux(MenuEntry::Moc3dRiverConc))) ||
        (row.flag == &F::WEL1 && (File_Has_CBC(file) == 0 || conc_without_aux(MenuEntry::Moc3dWellConc))))
      flags.*(row.flag) = 0;
    if (Written_By_Another_Run(row, folder, model.OPTIONS.HDRY)) flags.*(row.flag) = 0;
    add_row(run, flags, row.flag == &F::BCF ? "Block-Centered Flow" : row.description, row.file, row.flag, folder);
  }
  // Generate_Moc3d_Files counts on from this row, so the rows added below must keep the order and
  // the conditions of moc3d_files.
  moc3d.Moc3dFirstRow = static_cast<std::int16_t>(run.InputFileCount + 1);
  add_row(run, flags, "MOC3D Main Package", "mocmain.dat", &F::MOCMAIN, folder);
  if (Is_On(menu, cells::Recharge))
    add_row(run, flags, "MOC3D - concentration in recharge", "moccrch.dat", &F::MOCCRCH, folder);
  if (Is_On(menu, kObservationCell))
    add_row(run, flags, "MOC3D - observation well file", "mocobs.dat", &F::MOCOBS, folder);
  // This is the number of the last row, flow rows included. With 6 flow rows and recharge but no
  // observation wells, the first MOC3D row is 7 and this value is 8.
  moc3d.Moc3dRowCount = run.InputFileCount;
}

// Needs the table loaded first, since the flow rows to tick are those before Moc3dFirstRow. The
// version names are compared letter for letter.
bool Force_Moc3d_Modflow_Version(FlowRunState& run, const Moc3dRunState& moc3d, ProgramSettings& programs) {
  const std::string& v = programs.ModflowVersion;
  if (v == "MODFLOW96 + INTERFACE TO MT3D 1.XX" || v == "MODFLOW96" || v == "MODFLOW96 + INTERFACE TO MT3D96 AND LATER")
    return false;
  programs.ModflowVersion = "MODFLOW96";
  SettingsGroups groups;
  groups.programs = true;
  groups.units = true;
  Read_Settings(programs, MainWindowSettings, groups, ProgramContext);
  // The version group joins only after the read, so that the read is not asked for the stored
  // version and the one just set is what gets saved.
  groups.version = true;
  Save_Settings(programs, MainWindowSettings, groups);
  // The files on disk were made for another version, so each flow row is ticked whatever its flag
  // says.
  for (int i = 1; i < moc3d.Moc3dFirstRow && i <= FlowRunState::kRows; ++i)
    run.InputFileTable[std::size_t(i)].Generate = -1;
  return true;
}

// The choices are stored before the program is checked, so they stay in the run state and options
// even when the message is returned. A later OK simply sets them again.
std::optional<platform::Message> Accept_Moc3d_Run(FlowRunState& run, const Moc3dRunState& moc3d,
                                                  ProgramSettings& programs, OptionsSettings& options,
                                                  const Moc3dRunChoices& c) {
  run.StartModflow = -1;
  if (c.regenerateAll)
    for (int i = 1; i <= run.InputFileCount; ++i) run.InputFileTable[std::size_t(i)].Generate = -1;
  run.StartMOC3D = c.doNotStart ? 0 : -1;
  run.CheckModelOption = c.checkModel ? -1 : 0;
  options.NO_MODPATH_ANYWAY = c.noModpath ? -1 : 0;
  // With the error code, a path that cannot be examined counts as no file instead of throwing.
  std::error_code ec;
  if (run.StartMOC3D && !fs::is_regular_file(c.programPath, ec))
    return platform::Message{"The user specified MOC3D program does not exist!", kProgramTitle,
                             platform::Icon::Exclamation, platform::Buttons::Ok};
  if (c.programPath != moc3d.PreviousProgramPath) {
    programs.Moc3dProgram = c.programPath;
    Keep_Run_Settings(programs);
  }
  // Derived from the version, which must therefore be settled by Force_Moc3d_Modflow_Version
  // before this point.
  run.FreeFormat = Is_Free_Format_Version(programs.ModflowVersion) ? -1 : 0;
  return std::nullopt;
}

// Works on memory only. Nothing is written to the user settings here.
void Cancel_Moc3d_Run(const Moc3dRunState& moc3d, ProgramSettings& programs) {
  programs.Moc3dProgram = moc3d.PreviousProgramPath;
  programs.ModflowVersion = moc3d.PreviousModflowVersion;
}

namespace {

// The MOC3D files of a run in their rows' order: the main package always,
// the recharge concentrations with recharge, the observation wells when
// they are marked; each with its writer and the data sets it reads.
struct Moc3dFile {
  std::int16_t F::*flag;
  WriteResult (*writer)(const Moc3dInput&);
  std::vector<int> (*codes)(const FlowInput&);
};

// The main package comes first and is unconditional. A new MOC3D file needs an entry here and a
// row at the same place in Load_Moc3d_Run_Table.
std::vector<Moc3dFile> moc3d_files(const MenuState& menu) {
  std::vector<Moc3dFile> files{{&F::MOCMAIN, Write_Moc3d_Main_Package, Moc3d_Main_Data_Codes}};
  if (Is_On(menu, cells::Recharge))
    files.push_back({&F::MOCCRCH, Write_Moc3d_Recharge_Conc, Moc3d_Recharge_Conc_Data_Codes});
  if (Is_On(menu, kObservationCell))
    files.push_back({&F::MOCOBS, Write_Moc3d_Observations, Moc3d_Observation_Data_Codes});
  return files;
}

}  // namespace

WriteResult Generate_Moc3d_Files(const Moc3dInput& in, const FlowRunState& run, const Moc3dRunState& moc3d,
                                 AsciiFileFlags& flags, const fs::path& program) {
  // The batch and name files have no row in the table, so they are written on each generation
  // whatever is ticked.
  if (WriteResult r = Write_Moc3d_Batch(in, program); !r.ok) return r;
  if (WriteResult r = Write_Moc3d_Name_File(in); !r.ok) return r;
  int row = moc3d.Moc3dFirstRow;
  for (const Moc3dFile& f : moc3d_files(in.flow.model.Record.MenuState)) {
    // The row number advances even for a file that is skipped. Otherwise an unticked main package
    // would shift the recharge file onto the wrong row.
    const int at = row++;
    if (at < 1 || at > FlowRunState::kRows || run.InputFileTable[std::size_t(at)].Generate == 0) continue;
    WriteResult r = f.writer(in);
    if (!r.ok) return r;
    // Reached only after a successful write, so a failed file is ticked again at the next load if
    // its flag was clear.
    flags.*f.flag = -1;
  }
  return {};
}

// The ticks play no part: the codes cover each MOC3D file that the menu state calls for, whether
// or not it will be rewritten.
std::vector<int> Moc3d_Run_Data_Codes(const FlowInput& in, int tablePeriod) {
  std::vector<int> codes = Flow_Run_Data_Codes(in, FlowRun::Moc3d, tablePeriod);
  for (const Moc3dFile& f : moc3d_files(in.model.Record.MenuState)) {
    const std::vector<int> read = f.codes(in);
    codes.insert(codes.end(), read.begin(), read.end());
  }
  Sort_Codes(codes);
  return codes;
}

void Generate_Moc3d_Run(const FlowInput& in, FlowRunState& run, const Moc3dRunState& moc3d, AsciiFileFlags& flags,
                        const ProgramSettings& programs, int tablePeriod) {
  // Set before the flow files are generated, because they are written in their MOC3D form, and put
  // back to 0 at the end.
  run.Moc3dMode = -1;
  Generate_Modflow_Files(in, run, flags, programs.ModflowVersion, programs.ModflowProgram, tablePeriod);
  // Generate_Modflow_Files may take the start back, so the state is tested again before any MOC3D
  // file is written.
  if (run.StartModflow == -1) {
    run.RunMode = kRunMoc3d;
    const WriteResult r = Generate_Moc3d_Files({in, programs.MOC3D, kRunMoc3d}, run, moc3d, flags,
                                               programs.Moc3dProgram);
    if (!r.ok) {
      // The run stops: nothing is started, the files not written keep their
      // flags cleared.
      run.StartMOC3D = 0;
      platform::ui().message_box({r.message, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
    }
  } else {
    run.StartMOC3D = 0;
  }
  run.Moc3dMode = 0;
}

std::string Moc3d_Missing_Data(const MenuState& m) {
  std::string text;
  if (!Is_On(m, kSubgridCell)) text += "- Models > MOC3D > Subgrid\r\n";
  if (!Is_On(m, kInitialConcCell)) text += "- Models > MOC3D > Initial concentration\r\n";
  if (!Is_On(m, kAdvectionCell)) text += "- Models > MOC3D > Advection\r\n";
  // MOC3D reads the porosity of every cell and divides by it.
  if (!Is_On(m, cells::Porosity)) text += "- Parameters > Effective Porosity\r\n";
  if (text.empty()) return {};
  return "The MOC3D transport model is incomplete! You have to specify the following data:\r\n" + text;
}

void run_moc3d() {
  // For most of these checks -1 means go on. Check_Model_Running is the reverse: its -1 ends the
  // command.
  if (Check_Run_Model_Open() != -1) return;
  const fs::path folder = CurrentModel.ModelFolder;
  if (Check_Model_Running(folder) == -1) return;
  Editor.ZonesAllowed = 0;
  if (Check_Flow_Model(Model, Layers) != -1) return;
  // The run writes the flow files too.
  if (Check_Data_Files(Moc3d_Run_Data_Codes(Open_Model_Flow_Input(CurrentModel.ModelPath, false),
                                            Editor.CurrentPeriod)) != -1)
    return;
  if (Check_Open_Model_Elevations() != -1) return;
  const MenuState& m = Model.Record.MenuState;
  if (const std::string missing = Moc3d_Missing_Data(m); !missing.empty()) {
    platform::ui().beep();
    platform::ui().message_box({missing, kProgramTitle, platform::Icon::Critical, platform::Buttons::Ok});
    return;
  }
  // MOC3D works on the active cells of its subgrid; without the settings
  // file (the writer says so later) every active cell is looked at.
  TransportCells subgrid;
  // A local record, so that looking up the subgrid for the check does not disturb Moc3dSettings.
  Moc3dSettingsRecord settings;
  const ModelRecord& r = Model.Record;
  // A missing file also gives an empty message, and its defaults make the subgrid the whole grid.
  // Only a value that does not fit leaves the subgrid as it was constructed.
  if (Load_Moc3d_Settings(settings, Moc3d_Settings_Path(CurrentModel.base()), r.NCOL, r.NROW, r.NLAY).empty()) {
    const Moc3dSubgrid& g = settings.Subgrid;
    subgrid = {false, g.FirstLayer, g.LastLayer, g.FirstRow, g.LastRow, g.FirstColumn, g.LastColumn};
  }
  if (Check_Open_Model_Porosity(subgrid) != -1) return;
  if (Is_On(m, cells::Density) || Is_On(m, cells::Reservoir) || Is_On(m, cells::InterbedStorage) ||
      Is_On(m, cells::Stream)) {
    const platform::Answer a = platform::ui().message_box(
        {"One or some of the selected packages (density, interbed-storage, reservoir, streamflow-routing) are not "
         "supported by MOC3D. Continue anyway? ",
         kProgramTitle, platform::Icon::Critical, platform::Buttons::YesNo});
    if (a != platform::Answer::Yes) {
      Dialogs.DialogCancelled = -1;
      return;
    }
  }
  if (!Moc3dRuns.Show_Moc3d_Run_Dialog || !Moc3dRuns.Show_Moc3d_Run_Dialog()) return;
  // Saved after each OK, ahead of the start test, so a run that only writes files saves the model
  // too.
  Write_Model_File(Model, CurrentModel.ModelIniPath);
  // Zero here when the user chose not to start, or when the generation failed or was declined.
  if (Run.StartMOC3D != -1) return;
  // The batch file is opened by the name it was written under: the file
  // system tells the letter cases apart.
  std::string error;
  if (!platform::open_batch_file(folder / "moc3d.bat", folder, &error, {"MOC3D", "Moc3d.lst", "", {}}))
    Show_Warning(error, kProgramTitle);
}

}  // namespace aq

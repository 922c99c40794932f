/*
 * Turns package rows into the run dialog's table and settles the outcome of its OK and Cancel. A
 * load stores the program and version shown in the run state; accepting compares against them and
 * cancelling restores them, so the load has to come first. File flags and ticks run opposite ways:
 * a flag of -1 means the file is current, a Generate of -1 means it is to be written. Changed
 * programs and versions reach the user settings through Keep_Run_Settings.
 */
#include "aquon32/flow_writer/run_dialog.h"

#include <algorithm>
#include <cctype>

#include "aquon32/core/program_identity.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/generation.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace aq {

void Load_Modflow_Run_Table(FlowRunState& run, const ProgramSettings& programs, AsciiFileFlags& flags,
                            const MenuState& menu, std::int16_t simulationMode, const fs::path& modelFolder,
                            float HDRY) {
  run.SavedProgramPath = programs.ModflowProgram;
  run.SavedModflowVersion = programs.ModflowVersion;
  Load_Run_Table(run, Modflow_Run_Rows(menu, simulationMode), flags, modelFolder, HDRY, false);
}

void Load_Run_Table(FlowRunState& run, const std::vector<FlowFileRow>& rows, AsciiFileFlags& flags,
                    const fs::path& modelFolder, float runHDRY, bool withTemplates) {
  // Row 0 is unused, so clearing starts at 1. Without it, rows of a longer earlier table would
  // keep their ticks.
  for (int i = 1; i <= FlowRunState::kRows; ++i) run.InputFileTable[static_cast<std::size_t>(i)] = InputFileRow{};
  run.InputFileCount = 0;
  const auto lower = [](std::string name) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
  };
  for (const FlowFileRow& row : rows) {
    // Rows past the 24th are dropped, which keeps the index below inside the array.
    if (run.InputFileCount >= FlowRunState::kRows) break;
    const fs::path file = modelFolder / row.file;
    if (row.flag == &AsciiFileFlags::DRN1) {
      if (File_Has_CBC(file) == -1) flags.DRN1 = 0;
    } else if (row.flag == &AsciiFileFlags::GHB1 || row.flag == &AsciiFileFlags::RIV1 ||
               row.flag == &AsciiFileFlags::WEL1) {
      if (File_Has_AUX(file) == -1 || File_Has_CBC(file) == -1) flags.*(row.flag) = 0;
    }
    if (Written_By_Another_Run(row, modelFolder, runHDRY)) flags.*(row.flag) = 0;
    ++run.InputFileCount;
    InputFileRow& r = run.InputFileTable[static_cast<std::size_t>(run.InputFileCount)];
    // Derived after the clearing above, so a flag just set to 0 gives a ticked row; only -1 leaves
    // it unticked.
    r.Generate = flags.*(row.flag) == -1 ? 0 : -1;
    r.Description = row.description;
    // The file as the writers name it, in the model folder as it is spelled.
    r.DestinationFile = (modelFolder / lower(row.file)).string();
    // Only the package file carries the folder. The drain row's "DRNTPL.DAT" is appended as ";
    // drntpl.dat".
    if (withTemplates && row.pest_template) r.DestinationFile += "; " + lower(row.pest_template);
  }
}

bool Change_Modflow_Version(FlowRunState& run, ProgramSettings& programs, const std::string& version,
                            int untickedLast) {
  if (version == programs.ModflowVersion) return false;
  // Set before the read, which fetches the values belonging to the version now in programs.
  programs.ModflowVersion = version;
  SettingsGroups groups;
  groups.programs = true;
  groups.units = true;
  Read_Settings(programs, MainWindowSettings, groups, ProgramContext);
  // With 12 rows and untickedLast 2, rows 1 to 10 are ticked and the last two keep the tick they
  // had.
  for (int i = 1; i <= run.InputFileCount - untickedLast; ++i) run.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
  return true;
}

bool Is_Free_Format_Version(const std::string& version) {
  // Name_Dialect gives these same three names a keyword dialect, so a spelling changed here has to
  // change there.
  return version == "MODFLOW96 + INTERFACE TO MT3D 1.XX" || version == "MODFLOW96 + INTERFACE TO MT3D96 AND LATER" ||
         version == "MODFLOW96";
}

std::optional<platform::Message> Accept_Modflow_Run(FlowRunState& run, ProgramSettings& programs,
                                                    OptionsSettings& options, const ModflowRunChoices& c) {
  std::error_code ec;
  // The error_code form makes an unreadable path count as missing instead of throwing.
  if (!c.doNotStart && !fs::is_regular_file(c.programPath, ec)) {
    platform::Message m;
    m.text = "The user specified Modflow program does not exist!";
    m.title = kProgramTitle;
    m.icon = platform::Icon::Exclamation;
    return m;
  }
  if (c.regenerateAll)
    for (int i = 1; i <= run.InputFileCount; ++i) run.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
  run.StartModflow = c.doNotStart ? 0 : -1;
  run.CheckModelOption = c.checkModel ? -1 : 0;
  options.NO_MODPATH_ANYWAY = c.noModpath ? -1 : 0;
  // Compared with the values at load, because Change_Modflow_Version may already have put the new
  // version into programs.
  if (c.programPath != run.SavedProgramPath || c.version != run.SavedModflowVersion) {
    programs.ModflowProgram = c.programPath;
    programs.ModflowVersion = c.version;
    Keep_Run_Settings(programs);
  }
  run.FreeFormat = Is_Free_Format_Version(programs.ModflowVersion) ? -1 : 0;
  run.Moc3dMode = 0;
  return std::nullopt;
}

void Keep_Run_Settings(ProgramSettings& programs) {
  // Units stay out of the first save, since programs may still hold those of the former version;
  // they are read for the saved version and then stored with the rest.
  SettingsGroups saved;
  saved.version = true;
  saved.programs = true;
  Save_Settings(programs, MainWindowSettings, saved);
  SettingsGroups all = saved;
  all.units = true;
  Read_Settings(programs, MainWindowSettings, all, ProgramContext);
  Save_Settings(programs, MainWindowSettings, all);
}

void Cancel_Modflow_Run(FlowRunState& run, ProgramSettings& programs) {
  programs.ModflowProgram = run.SavedProgramPath;
  programs.ModflowVersion = run.SavedModflowVersion;
}

std::string Program_Not_Found_Note(const std::string& programPath, const std::string& what,
                                   const std::string& label) {
  const platform::ProgramFile state = platform::program_file_state(programPath);
  if (state == platform::ProgramFile::Runnable) return {};
  std::string note = "The " + what + " program ";
  if (state == platform::ProgramFile::NotExecutable)
    return note + programPath + " cannot be executed: it is not marked as a program this user may run. Make it "
                                "executable (chmod +x), or type the full path of another into \"" + label +
           "\" or choose it with the button \"...\".";
  if (programPath.empty()) note += "is not set.";
  else if (fs::path(programPath).has_parent_path()) note += programPath + " does not exist.";
  else note += programPath + " was found neither in the folder of this program nor on PATH.";
  return note + " Type its full path into \"" + label + "\" or choose it with the button \"...\"; it is kept for "
                "the next runs.";
}

}  // namespace aq

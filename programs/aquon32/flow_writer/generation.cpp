#include "aquon32/flow_writer/generation.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>

#include "aquon32/core/menu_state.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_writer/model_check.h"
#include "aquon32/flow_writer/package_writers.h"
#include "aquon32/flow_writer/run_files.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace aq {

namespace {

std::int16_t first_line_holds(const fs::path& path, const char* word) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return 0;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!std::getline(in, line)) return 0;
  std::transform(line.begin(), line.end(), line.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return line.find(word) != std::string::npos ? -1 : 0;
}

using Writer = std::function<WriteResult(const FlowInput&, int RunMode)>;

// The writer of each generated file, by its flag.
struct FileWriter {
  std::int16_t AsciiFileFlags::*flag;
  Writer write;
};

const std::vector<FileWriter>& file_writers() {
  static const std::vector<FileWriter> writers{
      {&AsciiFileFlags::BAS1, Write_BAS_File},
      {&AsciiFileFlags::BCF, Write_BCF_File},
      {&AsciiFileFlags::OC, [](const FlowInput& in, int) { return Write_OC_File(in); }},
      {&AsciiFileFlags::SIP1, [](const FlowInput& in, int) { return Write_Solver_Files(in); }},
      {&AsciiFileFlags::SSOR1, [](const FlowInput& in, int) { return Write_Solver_Files(in); }},
      {&AsciiFileFlags::PCG2, [](const FlowInput& in, int) { return Write_Solver_Files(in); }},
      {&AsciiFileFlags::DE45, [](const FlowInput& in, int) { return Write_Solver_Files(in); }},
      {&AsciiFileFlags::MPATH1, Write_Modpath_Main_File},
      {&AsciiFileFlags::MPATH3, Write_Modpath_Main30_File},
  };
  return writers;
}

bool is_modpath(const FlowFileRow& row) {
  return row.flag == &AsciiFileFlags::MPATH1 || row.flag == &AsciiFileFlags::MPATH3;
}

}  // namespace

std::int16_t File_Has_CBC(const fs::path& path) { return first_line_holds(path, "CBC"); }
std::int16_t File_Has_AUX(const fs::path& path) { return first_line_holds(path, "AUX"); }

void Copy_EER_Files(const fs::path& program, const fs::path& modelFolder) {
  std::error_code ec;
  const fs::path folder = program.parent_path();
  if (folder.empty() || !fs::is_directory(folder, ec)) return;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".eer" || !entry.is_regular_file(ec)) continue;
    const fs::path target = modelFolder / entry.path().filename();
    if (!fs::exists(target, ec)) fs::copy_file(entry.path(), target, ec);
  }
}

std::vector<FlowFileRow> Generation_Rows(const MenuState& menu, std::int16_t simulationMode, bool moc3dMode) {
  std::vector<FlowFileRow> rows = Modflow_Run_Rows(menu, simulationMode);
  if (moc3dMode) {
    // Packages that MOC3D does not take have no row in its dialog; they are
    // passed over without a row, so every other package keeps the row the
    // user saw. The MOC3D rows follow the package rows: no MODPATH step.
    std::erase_if(rows, [](const FlowFileRow& r) {
      return r.flag == &AsciiFileFlags::DEN1 || r.flag == &AsciiFileFlags::STR1 ||
             r.flag == &AsciiFileFlags::IBS1 || r.flag == &AsciiFileFlags::RES1 || is_modpath(r);
    });
  }
  return rows;
}

GenerationOutcome Generate_Modflow_Files(const FlowInput& in, FlowRunState& run, AsciiFileFlags& flags,
                                         const std::string& modflowVersion, const fs::path& modflowProgram,
                                         int tablePeriod) {
  (void)tablePeriod;
  GenerationOutcome outcome;
  std::error_code ec;
  fs::remove(in.folder / "CHECK.LIS", ec);
  run.RunMode = run.Moc3dMode ? kRunMoc3d : kRunModflow;
  if (Check_Model_Data(in, run.CheckModelOption, run.RunMode) != -1) {
    run.StartModflow = 0;
    outcome.declined = true;
    return outcome;
  }

  auto failed = [&](const WriteResult& r) {
    if (!r.ok) outcome.failures.push_back(r.message);
    return !r.ok;
  };
  failed(Write_Modflow_Batch(in, modflowVersion, modflowProgram));
  failed(Write_Name_Files(in, modflowVersion, run.Moc3dMode != 0));

  const MenuState& menu = in.model.Record.MenuState;
  const MenuView menus = Menu_View(menu, in.NLAY(), in.model.OPTIONS.SIMULATION_MODE);
  const bool modpath = in.model.OPTIONS.NO_MODPATH_ANYWAY == 0 && menus.is_checked(MenuEntry::TopOfLayers) &&
                       menus.is_checked(MenuEntry::BottomOfLayers) &&
                       menus.is_checked(MenuEntry::EffectivePorosity);
  run.InputFileCount = 0;
  bool eer_copied = false;
  for (const FlowFileRow& row : Generation_Rows(menu, in.model.OPTIONS.SIMULATION_MODE, run.Moc3dMode != 0)) {
    if (is_modpath(row)) {
      if (!eer_copied) Copy_EER_Files(modflowProgram, in.folder);
      eer_copied = true;
      if (!modpath) break;
    }
    ++run.InputFileCount;
    if (run.InputFileCount > FlowRunState::kRows) break;
    if (run.InputFileTable[static_cast<std::size_t>(run.InputFileCount)].Generate != -1) continue;
    const auto& writers = file_writers();
    auto w = std::find_if(writers.begin(), writers.end(), [&](const FileWriter& f) { return f.flag == row.flag; });
    if (w == writers.end()) {
      failed({false, "The file " + (in.folder / row.file).string() +
                         " cannot be written: this program has no writer for the " + row.description +
                         " yet."});
      flags.*(row.flag) = 0;
      continue;
    }
    flags.*(row.flag) = failed(w->write(in, run.RunMode)) ? 0 : -1;
  }
  if (!eer_copied) Copy_EER_Files(modflowProgram, in.folder);

  if (!outcome.failures.empty()) {
    run.StartModflow = 0;
    platform::Message m;
    m.text = "The following input files could not be written; MODFLOW is not started:";
    for (const std::string& f : outcome.failures) m.text += "\r\n" + f;
    m.title = kProgramTitle;
    m.icon = platform::Icon::Exclamation;
    platform::ui().message_box(m);
  }
  return outcome;
}

}  // namespace aq

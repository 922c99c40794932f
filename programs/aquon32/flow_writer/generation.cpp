#include "aquon32/flow_writer/generation.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_writer/model_check.h"
#include "aquon32/flow_writer/package_writers.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/results/dry_cells.h"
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

// What decides, beyond the model, what a writer reads: the MOC3D options of
// the list files and the stress period of the stream table.
struct ReadOptions {
  Moc3dListOptions moc3d;
  int tablePeriod = 1;
};

// What a writer needs beyond the model: the run state, the flags (the
// stream writer clears its own on inconsistent data) and the read options.
struct WriterCall {
  FlowRunState& run;
  AsciiFileFlags& flags;
  ReadOptions options;
};

using Writer = std::function<WriteResult(const FlowInput&, WriterCall&)>;
using DataCodes = std::function<std::vector<int>(const FlowInput&, const ReadOptions&)>;

// The writer of each generated file, by its flag, and the data type codes
// it reads.
struct FileWriter {
  std::int16_t AsciiFileFlags::*flag;
  Writer write;
  DataCodes codes;
};

template <WriteResult (*W)(const FlowInput&, int)>
WriteResult with_run_mode(const FlowInput& in, WriterCall& c) {
  return W(in, c.run.RunMode);
}
template <WriteResult (*W)(const FlowInput&, int, const Moc3dListOptions&)>
WriteResult list_file(const FlowInput& in, WriterCall& c) {
  return W(in, c.run.RunMode, c.options.moc3d);
}
WriteResult solvers(const FlowInput& in, WriterCall&) { return Write_Solver_Files(in); }

// A new bcf.dat may give another HDRY than the one the results in the
// folder were written with: their dry value is noted first. A template
// changes no flow file.
WriteResult bcf_file(const FlowInput& in, WriterCall& c) {
  if (!in.markers)
    if (std::string problem = Keep_Results_HDRY(in.folder, in.model.OPTIONS.HDRY); !problem.empty())
      return {false, problem};
  return Write_BCF_File(in, c.run.RunMode);
}

template <std::vector<int> (*C)(const FlowInput&)>
std::vector<int> model_codes(const FlowInput& in, const ReadOptions&) {
  return C(in);
}
template <std::vector<int> (*C)()>
std::vector<int> fixed_codes(const FlowInput&, const ReadOptions&) {
  return C();
}
template <std::vector<int> (*C)(const Moc3dListOptions&)>
std::vector<int> list_codes(const FlowInput&, const ReadOptions& o) {
  return C(o.moc3d);
}
std::vector<int> no_codes(const FlowInput&, const ReadOptions&) { return {}; }

const std::vector<FileWriter>& file_writers() {
  static const std::vector<FileWriter> writers{
      {&AsciiFileFlags::BAS1, with_run_mode<Write_BAS_File>, fixed_codes<BAS_Data_Codes>},
      {&AsciiFileFlags::BCF, bcf_file, model_codes<BCF_Data_Codes>},
      {&AsciiFileFlags::OC, [](const FlowInput& in, WriterCall&) { return Write_OC_File(in); }, no_codes},
      {&AsciiFileFlags::DEN1, with_run_mode<Write_DEN_File>, model_codes<DEN_Data_Codes>},
      {&AsciiFileFlags::DRN1, list_file<Write_DRN_File>, list_codes<DRN_Data_Codes>},
      {&AsciiFileFlags::GHB1, list_file<Write_GHB_File>, list_codes<GHB_Data_Codes>},
      {&AsciiFileFlags::RIV1, list_file<Write_RIV_File>, list_codes<RIV_Data_Codes>},
      {&AsciiFileFlags::STR1,
       [](const FlowInput& in, WriterCall& c) {
         return Write_STR_File(in, c.run.RunMode, c.options.tablePeriod, c.run, c.flags);
       },
       [](const FlowInput& in, const ReadOptions& o) { return STR_Data_Codes(in, o.tablePeriod); }},
      {&AsciiFileFlags::WEL1, list_file<Write_WEL_File>, list_codes<WEL_Data_Codes>},
      {&AsciiFileFlags::EVT1, with_run_mode<Write_EVT_File>, model_codes<EVT_Data_Codes>},
      {&AsciiFileFlags::HFB1, with_run_mode<Write_HFB_File>, fixed_codes<HFB_Data_Codes>},
      {&AsciiFileFlags::IBS1, with_run_mode<Write_IBS_File>, model_codes<IBS_Data_Codes>},
      {&AsciiFileFlags::CHD1, with_run_mode<Write_CHD_File>, fixed_codes<CHD_Data_Codes>},
      {&AsciiFileFlags::RCH1, with_run_mode<Write_RCH_File>, model_codes<RCH_Data_Codes>},
      {&AsciiFileFlags::RES1, with_run_mode<Write_RES_File>, model_codes<RES_Data_Codes>},
      {&AsciiFileFlags::SIP1, solvers, no_codes},
      {&AsciiFileFlags::SSOR1, solvers, no_codes},
      {&AsciiFileFlags::PCG2, solvers, no_codes},
      {&AsciiFileFlags::DE45, solvers, no_codes},
      {&AsciiFileFlags::MPATH1, with_run_mode<Write_Modpath_Main_File>, model_codes<Modpath_Main_Data_Codes>},
      {&AsciiFileFlags::MPATH3, with_run_mode<Write_Modpath_Main30_File>, model_codes<Modpath_Main30_Data_Codes>},
  };
  return writers;
}

// The writer of a row's file, or null.
const FileWriter* writer_of(const FlowFileRow& row) {
  const auto& writers = file_writers();
  auto w = std::find_if(writers.begin(), writers.end(), [&](const FileWriter& f) { return f.flag == row.flag; });
  return w == writers.end() ? nullptr : &*w;
}

bool is_modpath(const FlowFileRow& row) {
  return row.flag == &AsciiFileFlags::MPATH1 || row.flag == &AsciiFileFlags::MPATH3;
}

// The MODPATH main files are written unless the user declined them or the
// top, bottom or porosity is missing.
bool writes_modpath(const FlowInput& in, const MenuView& menus) {
  return in.model.OPTIONS.NO_MODPATH_ANYWAY == 0 && menus.is_checked(MenuEntry::TopOfLayers) &&
         menus.is_checked(MenuEntry::BottomOfLayers) && menus.is_checked(MenuEntry::EffectivePorosity);
}

// A MOC3D run's list files carry the concentrations whose items are checked.
Moc3dListOptions moc3d_options(const MenuView& menus, bool moc3dMode) {
  Moc3dListOptions o;
  o.Moc3dMode = moc3dMode;
  o.Conc_ghb = menus.is_checked(MenuEntry::Moc3dGeneralHeadConc);
  o.Conc_river = menus.is_checked(MenuEntry::Moc3dRiverConc);
  o.Conc_well = menus.is_checked(MenuEntry::Moc3dWellConc);
  return o;
}

// What a flow run did with a MODPATH main data file.
enum class MainFile { Left, Written, Kept, Failed };

ModpathVersion version_of(const FlowFileRow& row) {
  return row.flag == &AsciiFileFlags::MPATH1 ? ModpathVersion::V1 : ModpathVersion::V3;
}

// A MODPATH file list goes with its main data file, whole or not at all:
// beside a main file this run wrote, or one the user kept by unticking its
// row, the list is written; where the run made no main file (the data it
// needs are missing, MODPATH was declined, a MOC3D run, a write that
// failed part way) an earlier run's list and main file go, so that MODPATH
// finds neither a list naming no main file nor the grid of an earlier
// model beside this run's results.
void Settle_Modpath_Files(const FlowInput& in, ModpathVersion v, MainFile main, AsciiFileFlags& flags,
                          const std::function<bool(const WriteResult&)>& failed) {
  const fs::path list = in.folder / Modpath_List_Name(v), data = in.folder / Modpath_Main_Name(v);
  std::error_code ec;
  if (main == MainFile::Kept && !fs::is_regular_file(data, ec)) main = MainFile::Left;
  if (main == MainFile::Written || main == MainFile::Kept) {
    failed(Write_Text_File(list, Modpath_List_Text(in, v)));
    return;
  }
  for (const fs::path& file : {list, data})
    if (fs::is_regular_file(file, ec)) fs::remove(file, ec);
  // The next run offers the main file for generation again.
  flags.*(v == ModpathVersion::V1 ? &AsciiFileFlags::MPATH1 : &AsciiFileFlags::MPATH3) = 0;
}

MenuView menus_of(const FlowInput& in) {
  return Menu_View(in.model.Record.MenuState, in.NLAY(), in.model.OPTIONS.SIMULATION_MODE);
}

}  // namespace

bool Written_By_Another_Run(const FlowFileRow& row, const fs::path& folder, float runHDRY) {
  return row.flag == &AsciiFileFlags::BCF && Flow_File_HDRY_Differs(folder, runHDRY);
}

std::int16_t File_Has_CBC(const fs::path& path) { return first_line_holds(path, "CBC"); }
std::int16_t File_Has_AUX(const fs::path& path) { return first_line_holds(path, "AUX"); }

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
  GenerationOutcome outcome;
  std::error_code ec;
  fs::remove(in.folder / "CHECK.LIS", ec);
  run.RunMode = run.Moc3dMode ? kRunMoc3d : kRunModflow;
  if (Check_Model_Data(in, run.CheckModelOption, run.RunMode) != -1) {
    run.StartModflow = 0;
    outcome.declined = true;
    return outcome;
  }

  std::vector<std::string> unshown, notes;
  auto failed = [&](const WriteResult& r) {
    if (!r.ok) {
      outcome.failures.push_back(r.message);
      if (!r.shown) unshown.push_back(r.message);
    }
    if (!r.shown) notes.insert(notes.end(), r.notes.begin(), r.notes.end());
    return !r.ok;
  };
  failed(Write_Modflow_Batch(in, modflowVersion, modflowProgram));
  failed(Write_Name_Files(in, modflowVersion, run.Moc3dMode != 0));

  const MenuState& menu = in.model.Record.MenuState;
  const MenuView menus = menus_of(in);
  const bool modpath = writes_modpath(in, menus);
  WriterCall call{run, flags, {moc3d_options(menus, run.Moc3dMode != 0), tablePeriod}};
  run.InputFileCount = 0;
  bool eer_copied = false;
  MainFile modpath_main[2] = {MainFile::Left, MainFile::Left};
  for (const FlowFileRow& row : Generation_Rows(menu, in.model.OPTIONS.SIMULATION_MODE, run.Moc3dMode != 0)) {
    if (is_modpath(row)) {
      if (!eer_copied) Copy_EER_Files(modflowProgram, in.folder);
      eer_copied = true;
      if (!modpath) break;
    }
    ++run.InputFileCount;
    if (run.InputFileCount > FlowRunState::kRows) break;
    MainFile* main = is_modpath(row) ? &modpath_main[int(version_of(row))] : nullptr;
    if (run.InputFileTable[static_cast<std::size_t>(run.InputFileCount)].Generate != -1 &&
        !Written_By_Another_Run(row, in.folder, in.model.OPTIONS.HDRY)) {
      if (main) *main = MainFile::Kept;
      continue;
    }
    const FileWriter* w = writer_of(row);
    if (!w) continue;
    // The stream writer clears its flag itself when the stream data do not
    // hold together, so the flag is set before it runs.
    flags.*(row.flag) = -1;
    const bool refused = failed(w->write(in, call));
    if (refused) flags.*(row.flag) = 0;
    if (main) *main = refused ? MainFile::Failed : MainFile::Written;
  }
  if (!eer_copied) Copy_EER_Files(modflowProgram, in.folder);
  for (ModpathVersion v : {ModpathVersion::V1, ModpathVersion::V3})
    Settle_Modpath_Files(in, v, modpath_main[int(v)], flags, failed);

  if (!outcome.failures.empty()) run.StartModflow = 0;
  if (!unshown.empty()) {
    platform::Message m;
    m.text = "The following input files could not be written; MODFLOW is not started:";
    for (const std::string& f : unshown) m.text += "\r\n" + f;
    m.title = kProgramTitle;
    m.icon = platform::Icon::Exclamation;
    platform::ui().message_box(m);
  }
  if (!notes.empty()) {
    platform::Message m;
    m.text = "Some data were left out of the input files:";
    for (const std::string& n : notes) m.text += "\r\n" + n;
    m.title = kProgramTitle;
    m.icon = platform::Icon::Information;
    platform::ui().message_box(m);
  }
  return outcome;
}

GenerationOutcome Write_Template_Files(const FlowInput& in, int RunMode, FlowRunState& run, AsciiFileFlags& flags,
                                       TemplateParameters& markers, int tablePeriod) {
  GenerationOutcome outcome;
  FlowInput tpl = in;
  tpl.markers = &markers;
  const std::int16_t saved_mode = run.RunMode;
  run.RunMode = static_cast<std::int16_t>(RunMode);
  WriterCall call{run, flags, {{}, tablePeriod}};
  for (const FlowFileRow& row : Flow_Package_Rows(in.model.Record.MenuState, in.model.OPTIONS.SIMULATION_MODE)) {
    if (!row.pest_template && row.flag != &AsciiFileFlags::IBS1) continue;
    const FileWriter* w = writer_of(row);
    if (!w) continue;
    markers.TemplateHasParameters = false;
    const WriteResult r = w->write(tpl, call);
    if (r.ok) {
      if (markers.TemplateHasParameters) {
        outcome.marked_templates.emplace_back(row.pest_template ? row.pest_template : "ibstpl.dat", row.file);
        outcome.marked_flags.push_back(row.flag);
      }
      continue;
    }
    outcome.failures.push_back(r.message);
    (RunMode == kRunUcode ? run.StartUCODE : run.StartPEST) = 0;
    if (!r.shown) {
      platform::Message m;
      m.text = "The template files could not be written; " + std::string(RunMode == kRunUcode ? "UCODE" : "PEST") +
               " is not started:\r\n" + r.message;
      m.title = kProgramTitle;
      m.icon = platform::Icon::Exclamation;
      platform::ui().message_box(m);
    }
    break;
  }
  run.RunMode = saved_mode;
  return outcome;
}

void Release_Templated_Files(const GenerationOutcome& templates, AsciiFileFlags& flags) {
  for (std::int16_t AsciiFileFlags::*flag : templates.marked_flags) flags.*flag = 0;
}

GenerationOutcome Write_Flagged_Package_Files(const FlowInput& in, FlowRunState& run, AsciiFileFlags& flags,
                                              int tablePeriod) {
  GenerationOutcome outcome;
  WriterCall call{run, flags, {{}, tablePeriod}};
  run.InputFileCount = 0;
  for (const FlowFileRow& row : Flow_Package_Rows(in.model.Record.MenuState, in.model.OPTIONS.SIMULATION_MODE)) {
    ++run.InputFileCount;
    if (run.InputFileCount > FlowRunState::kRows) break;
    if (run.InputFileTable[static_cast<std::size_t>(run.InputFileCount)].Generate != -1 &&
        !Written_By_Another_Run(row, in.folder, in.model.OPTIONS.HDRY))
      continue;
    const FileWriter* w = writer_of(row);
    if (!w) continue;
    flags.*(row.flag) = -1;
    const WriteResult r = w->write(in, call);
    if (r.ok) continue;
    flags.*(row.flag) = 0;
    outcome.failures.push_back(r.message);
    if (!r.shown) {
      platform::Message m;
      m.text = "The following input file could not be written; the run is not started:\r\n" + r.message;
      m.title = kProgramTitle;
      m.icon = platform::Icon::Exclamation;
      platform::ui().message_box(m);
    }
    break;
  }
  return outcome;
}

std::vector<int> Flow_Run_Data_Codes(const FlowInput& in, FlowRun kind, int tablePeriod) {
  const MenuState& menu = in.model.Record.MenuState;
  const std::int16_t mode = in.model.OPTIONS.SIMULATION_MODE;
  const MenuView menus = menus_of(in);
  const bool moc3d = kind == FlowRun::Moc3d;
  const ReadOptions options{moc3d_options(menus, moc3d), tablePeriod};
  const std::vector<FlowFileRow> rows =
      kind == FlowRun::Estimation ? Flow_Package_Rows(menu, mode) : Generation_Rows(menu, mode, moc3d);
  const bool modpath = writes_modpath(in, menus);
  std::vector<int> codes;
  for (const FlowFileRow& row : rows) {
    if (is_modpath(row) && !modpath) continue;
    if (const FileWriter* w = writer_of(row)) {
      const std::vector<int> read = w->codes(in, options);
      codes.insert(codes.end(), read.begin(), read.end());
    }
  }
  Sort_Codes(codes);
  return codes;
}

}  // namespace aq

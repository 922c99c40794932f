/*
 * Runs the menu commands that start MODFLOW, the pathline program and the other companion
 * programs, after testing that the open model is fit for them. The tests work on shared program
 * state such as CurrentModel, Model and Layers, and return -1 to go on or 0 after a warning has
 * been shown. Behind the elevation and porosity tests stand functions that only build a list of
 * problems, so the finding is separate from the message box. Dialogs are reached through the
 * RunCommands services, and a command whose dialog is not installed ends as if the user had
 * cancelled.
 */
#include "aquon32/flow_writer/run_commands.h"

#include <algorithm>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/text_case.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace aq {

RunCommandServices RunCommands;

namespace {

constexpr const char* kLineBreak = "\r\n";

void warn(const std::string& text, const std::string& title) { Show_Warning(text, title); }

// Writes the open model's file; says so when it cannot.
void write_open_model_file() {
  if (Write_Model_File(Model, CurrentModel.ModelIniPath)) return;
  Report_File_Problem({false, Write_Failed_Message(CurrentModel.ModelIniPath)});
}

// Starts a companion program with the open model's file as its argument.
void start_companion(const fs::path& program) {
  // The model file is passed only while a model is open; otherwise the program starts without
  // arguments.
  std::vector<std::string> arguments;
  if (CurrentModel.open()) arguments.push_back(CurrentModel.ModelPath.string());
  std::string error;
  if (!platform::start_program(program, arguments, {}, &error)) warn(error, kProgramTitle);
}

// A companion program of the program folder, or the message that it is missing.
void start_from_program_folder(const char* windowsName, const std::string& missing, const char* title) {
  const fs::path program = Find_Companion_Program(ProgramContext.programFolder, windowsName);
  if (program.empty()) {
    warn(missing, title);
    return;
  }
  start_companion(program);
}

}  // namespace

void Show_Warning(const std::string& text, const std::string& title) {
  platform::ui().beep();
  platform::Message m;
  m.text = text;
  m.title = title;
  m.icon = platform::Icon::Exclamation;
  platform::ui().message_box(m);
}

std::int16_t Check_Run_Model_Open() {
  return RunCommands.Check_Model_Open ? RunCommands.Check_Model_Open() : Check_Model_Open();
}

// Works in two passes: the layer loop collects which data sets any layer needs, then the table of
// requirements is compared with the menu entries checked as done. Data needed only for tracking or
// transport are shown too, but do not change the result, so a complete flow model can bring up a
// warning and still return -1.
std::int16_t Check_Flow_Model(const ModelSettings& model, const LayerOptions& layers) {
  // The layer count is capped at the size of the option tables, which are indexed from 1.
  const int nlay = std::min<int>(model.Record.NLAY, LayerOptions::kLayers);
  const bool transient = model.OPTIONS.SIMULATION_MODE == 2;
  bool top = false, bottom = false, hk = false, vk = false, tran = false, leak = false, ss = false, sc = false,
       sy = false;
  for (int i = 1; i <= nlay; ++i) {
    const auto li = static_cast<std::size_t>(i);
    int t = layers.LAYCON[li];
    // Types from 4 up are tested like the type four below: 7 counts as 3, 4 as 0.
    if (t >= 4) t -= 4;
    // A mode other than 0 means that the value is worked out from conductivity or specific storage
    // and the layer elevations; 0 means that the user enters transmissivity, leakance or the
    // storage coefficient directly.
    const bool T = layers.TransmissivityMode[li] != 0;
    const bool V = layers.LeakanceMode[li] != 0;
    const bool S = layers.StorageMode[li] != 0;
    // Leakance belongs to the space between a layer and the one beneath, so the last layer needs
    // neither vertical conductivity nor leakance.
    const bool not_last = i < nlay;
    // The flags gather over all layers, so one layer is enough to require a data set. Take a
    // transient model of two layers: layer 1 of type 1 with V and S set asks for top, bottom, hk,
    // vk and sy; layer 2 of type 0 with no mode set adds tran and sc. Leakance and specific
    // storage stay optional.
    top |= (not_last && V) || (transient && S && t != 1) || t == 2 || t == 3 || (t == 0 && T);
    bottom |= (not_last && V) || (transient && S) || t == 1 || t == 3 || ((t == 0 || t == 2) && T);
    hk |= t == 1 || t == 3 || ((t == 0 || t == 2) && T);
    vk |= not_last && V;
    tran |= (t == 0 || t == 2) && !T;
    leak |= not_last && !V;
    // Type 1 stores water through specific yield alone, so it needs neither ss nor sc. Types 2 and
    // 3 need sy together with one of those two, and a steady-state model needs none of the three.
    if (transient) {
      ss |= S && t != 1;
      sc |= !S && t != 1;
      sy |= t == 1 || t == 2 || t == 3;
    }
  }
  const MenuView menus = Menu_View(model.Record.MenuState, model.Record.NLAY, model.OPTIONS.SIMULATION_MODE);
  auto checked = [&](MenuEntry e) { return menus.is_checked(e); };
  std::string list;
  std::int16_t complete = -1;
  const struct {
    MenuEntry entry;
    bool required;
    const char* text;
  } requirements[] = {
      {MenuEntry::MeshSize, true, "- Grid > Mesh Size"},
      {MenuEntry::LayerType, true, "- Grid > Layer Type"},
      {MenuEntry::Ibound, true, "- Grid > Boundary Condition > IBOUND (Modflow)"},
      {MenuEntry::Time, true, "- Parameters > time"},
      {MenuEntry::InitialHeads, true, "- Parameters > Initial Hydraulic Heads"},
      {MenuEntry::HorizontalConductivity, hk, "- Parameters > Horizontal Hydraulic Conductivity"},
      {MenuEntry::VerticalConductivity, vk, "- Parameters > Vertical Hydraulic Conductivity"},
      {MenuEntry::Transmissivity, tran, "- Parameters > Transmissivity"},
      {MenuEntry::VerticalLeakance, leak, "- Parameters > Vertical Leakance"},
      {MenuEntry::StorageCoefficient, sc, "- Parameters > Storage Coefficient"},
      {MenuEntry::SpecificStorage, ss, "- Parameters > Specific Storage"},
      {MenuEntry::SpecificYield, sy, "- Parameters > Specific Yield"},
      {MenuEntry::TopOfLayers, top, "- Grid > Top of Layers"},
      {MenuEntry::BottomOfLayers, bottom, "- Grid > Bottom of Layers"},
  };
  // The order of the table is the order of the lines in the message.
  for (const auto& r : requirements) {
    if (!r.required || checked(r.entry)) continue;
    list += r.text;
    list += kLineBreak;
    complete = 0;
  }
  const bool elevations_listed = (top && !checked(MenuEntry::TopOfLayers)) ||
                                 (bottom && !checked(MenuEntry::BottomOfLayers));
  const bool tracking_data = checked(MenuEntry::TopOfLayers) && checked(MenuEntry::BottomOfLayers) &&
                             checked(MenuEntry::EffectivePorosity);
  std::string tracking;
  // The text is kept apart as well as added to the list: an incomplete model shows it at the end
  // of the list, a complete one shows it by itself.
  if (!tracking_data) {
    tracking = std::string(kLineBreak) +
               "Prior to running the particle tracking models AQTRAK or MODPATH or the solute transport "
               "models, you must specify the following data:";
    if (!checked(MenuEntry::TopOfLayers)) tracking += std::string(kLineBreak) + "- Grid > Top of Layers";
    if (!checked(MenuEntry::BottomOfLayers)) tracking += std::string(kLineBreak) + "- Grid > Bottom of layers";
    if (!checked(MenuEntry::EffectivePorosity))
      tracking += std::string(kLineBreak) + "- Parameters > Effective Porosity";
    list += tracking;
  }
  if (complete == 0) {
    std::string text = "The flow model is incomplete! You have to specify the following data:";
    text += kLineBreak + list;
    if (checked(MenuEntry::Barriers) && elevations_listed)
      text += std::string(kLineBreak) +
              "'Top of layers' and 'Bottom of layers' are always required by the Horizontal-Flow Barriers Package";
    warn(text, kProgramTitle);
  } else if (!tracking_data) {
    warn("The flow model is complete." + std::string(kLineBreak) + tracking, kProgramTitle);
  }
  return complete;
}

namespace {

// A negative count becomes 0 before the cast, as it would otherwise turn into a huge unsigned
// size.
std::size_t layer_cells(const FileContext& ctx) {
  return static_cast<std::size_t>(std::max(ctx.NCOL, 0)) * static_cast<std::size_t>(std::max(ctx.NROW, 0));
}

// How many active cells of a layer offend, and the first of them: what
// offends "in 3 active cells (first at column 2, row 1)"; empty when none.
template <class Offends>
std::string offending_cells(const FileContext& ctx, Offends offends, const std::string& what) {
  const std::size_t cells = layer_cells(ctx);
  // At least 1, because the column and row are found by dividing by it.
  const auto ncol = static_cast<std::size_t>(std::max(ctx.NCOL, 1));
  std::size_t count = 0, first = 0;
  // The count goes up only for cells that offend, so first is set once, at the first of them.
  // Cells run row by row: with 10 columns, index 23 is column 4, row 3.
  for (std::size_t i = 0; i < cells; ++i)
    if (offends(i) && count++ == 0) first = i;
  if (count == 0) return {};
  return what + " in " + std::to_string(count) + (count == 1 ? " active cell" : " active cells") + " (first at column " +
         std::to_string(first % ncol + 1) + ", row " + std::to_string(first / ncol + 1) + ")";
}

// The layers of period 1 that a check before a run reads. A damaged file
// reads as zeros: what it holds is unknown, not 0, so the first read that
// fails stops the check with its message.
struct CheckReads {
  const FileContext& ctx;
  std::string failed;
  void operator()(int code, int k, std::vector<float>& v) {
    // After a failure the later reads do nothing, so a caller can issue several in a row and ask
    // stopped() once, before it uses any of the arrays. The first message is the one that is kept.
    if (!failed.empty()) return;
    if (FileResult r = Read_Layer_Data(ctx, code, 1, k, v, 0.0f, Report::Quiet); !r.ok) failed = r.message;
  }
  // True, with the message in unreadable, once a read has failed.
  bool stopped(std::string* unreadable) const {
    if (failed.empty()) return false;
    if (unreadable) *unreadable = failed;
    return true;
  }
};

}  // namespace

// Goes down the layers with a window of two, the current layer and the one beneath, so that each
// IBOUND and top array is read once. Codes 5, 3 and 4 are IBOUND, top and bottom.
std::string Layer_Elevation_Problems(const FileContext& ctx, std::string* unreadable) {
  const std::size_t cells = layer_cells(ctx);
  std::vector<float> ib(cells), top(cells), bot(cells), ib_below(cells), top_below(cells);
  auto finding = [&](auto offends, const std::string& what) { return offending_cells(ctx, offends, what); };
  std::string list;
  CheckReads read{ctx, {}};
  if (ctx.NLAY >= 1) {
    read(5, 1, ib_below);
    read(3, 1, top_below);
  }
  for (int k = 1; k <= ctx.NLAY; ++k) {
    // What was read as the layer below becomes the current layer. The arrays swapped out hold old
    // values until the reads for k + 1 replace them; on the last layer they stay old, which is why
    // the comparison with the layer below is skipped there.
    ib.swap(ib_below);
    top.swap(top_below);
    read(4, k, bot);
    const bool last = k == ctx.NLAY;
    if (!last) {
      read(5, k + 1, ib_below);
      read(3, k + 1, top_below);
    }
    // Findings of the layers above are dropped too, so a caller must look at unreadable before it
    // takes an empty list as a pass.
    if (read.stopped(unreadable)) return {};
    const std::string layer = "- Layer " + std::to_string(k) + ": ";
    auto active = [&](std::size_t i) { return ib[i] != 0; };
    // Without this test a layer with no active cell would pass the loop below untouched and be
    // reported as having no top and no bottom.
    const bool any_active = std::any_of(ib.begin(), ib.end(), [](float v) { return v != 0; });
    if (!any_active) continue;
    bool unset = true;
    // Stops at the first active cell that has a top or bottom other than 0; one such cell is
    // enough for the layer to count as entered.
    for (std::size_t i = 0; i < cells && unset; ++i) unset = !active(i) || (top[i] == 0 && bot[i] == 0);
    if (unset) {
      list += layer + "no top and no bottom (both 0 in every active cell)" + kLineBreak;
      // With both elevations 0 the next test would name every active cell a second time.
      continue;
    }
    // Equal elevations offend as well, since they leave a thickness of 0.
    if (std::string f = finding([&](std::size_t i) { return active(i) && top[i] <= bot[i]; },
                                "the top is not above the bottom");
        !f.empty())
      list += layer + f + kLineBreak;
    if (last) continue;
    // The top of a layer that has none is not a neighbour to compare with.
    bool below_unset = true;
    // Also true when the layer beneath has no active cell. A single active cell with a top other
    // than 0 switches the comparison on for the whole layer.
    for (std::size_t i = 0; i < cells && below_unset; ++i) below_unset = ib_below[i] == 0 || top_below[i] == 0;
    if (below_unset) continue;
    // Only an overlap offends. A bottom at 5 over a top at 7 is listed; a bottom at 7 over a top
    // at 5, a gap, is not, and neither are equal elevations.
    if (std::string f = finding([&](std::size_t i) { return active(i) && ib_below[i] != 0 && bot[i] < top_below[i]; },
                                "the bottom lies below the top of layer " + std::to_string(k + 1));
        !f.empty())
      list += layer + f + kLineBreak;
  }
  return list;
}

std::int16_t Check_Layer_Elevations(const FileContext& ctx) {
  std::string unreadable;
  const std::string list = Layer_Elevation_Problems(ctx, &unreadable);
  // Comes before the test for an empty list, because a read that failed gives an empty list too
  // and would pass as a model without problems.
  if (!unreadable.empty()) {
    warn(unreadable, kProgramTitle);
    return 0;
  }
  if (list.empty()) return -1;
  warn("Prior to running the particle tracking models AQTRAK or MODPATH or the solute transport models, you must "
       "correct the elevations of the following layers (Grid > Top of Layers, Grid > Bottom of layers):" +
           std::string(kLineBreak) + list,
       kProgramTitle);
  return 0;
}

std::int16_t Check_Open_Model_Elevations() {
  fs::path base = CurrentModel.ModelIniPath;
  // The file context takes the path of the model without its extension.
  base.replace_extension();
  return Check_Layer_Elevations(File_Context(base, Model.Record));
}

std::string Layer_Porosity_Problems(const FileContext& ctx, const TransportCells& region, std::string* unreadable) {
  const std::size_t cells = layer_cells(ctx);
  const auto ncol = static_cast<std::size_t>(std::max(ctx.NCOL, 1));
  // ICBUND starts at 1 in every cell, so the one condition below serves both cases: unless the
  // region asks for ICBUND, the array is never read and excludes nothing.
  std::vector<float> ib(cells), icb(cells, 1.0f), porosity(cells);
  CheckReads read{ctx, {}};
  const int first_layer = std::max(region.first_layer, 1);
  // A last layer of 0 means the last of the grid, and a larger one is cut to it. In a grid of 4
  // layers, first 2 and last 0 checks 2 to 4, and so does first 2 and last 9. A first layer beyond
  // the grid checks nothing and gives an empty list.
  const int last_layer = region.last_layer > 0 ? std::min(region.last_layer, ctx.NLAY) : ctx.NLAY;
  // Turns the cell index back into a column and row counted from 1, as the region gives them.
  const auto within = [&](std::size_t i) {
    const int column = static_cast<int>(i % ncol) + 1, row = static_cast<int>(i / ncol) + 1;
    return column >= region.first_column && (region.last_column <= 0 || column <= region.last_column) &&
           row >= region.first_row && (region.last_row <= 0 || row <= region.last_row);
  };
  std::string list;
  for (int k = first_layer; k <= last_layer; ++k) {
    read(5, k, ib);
    if (region.icbund) read(40, k, icb);
    read(6, k, porosity);
    if (read.stopped(unreadable)) return {};
    // "0 or below" holds no NaN, which is no porosity either.
    const std::string f = offending_cells(
        ctx, [&](std::size_t i) { return ib[i] != 0 && icb[i] != 0 && within(i) && !(porosity[i] > 0); },
        "the effective porosity is 0 or below");
    if (!f.empty()) list += "- Layer " + std::to_string(k) + ": " + f + kLineBreak;
  }
  return list;
}

std::int16_t Check_Open_Model_Porosity(const TransportCells& region) {
  std::string unreadable;
  const std::string list =
      Layer_Porosity_Problems(File_Context(CurrentModel.base(), Model.Record), region, &unreadable);
  // Tested first for the same reason as in Check_Layer_Elevations: the list is empty after a
  // failed read.
  if (!unreadable.empty()) {
    warn(unreadable, kProgramTitle);
    return 0;
  }
  if (list.empty()) return -1;
  warn("Prior to running the solute transport models, you must correct the effective porosity of the following "
       "layers (Parameters > Effective Porosity): the transport models divide by it." +
           std::string(kLineBreak) + list,
       kProgramTitle);
  return 0;
}

std::int16_t Check_Data_Files(std::span<const int> codes) {
  const std::vector<fs::path> missing =
      Missing_Data_Files(File_Context(CurrentModel.base(), Model.Record), Model.Record.MenuState, Species, codes);
  if (missing.empty()) return -1;
  std::string list;
  for (const fs::path& path : missing) list += "- " + path.string() + kLineBreak;
  warn("The following data files of the model are missing, although their data have been entered:" +
           std::string(kLineBreak) + list +
           "The run would read zeros in their place. Restore the files, or enter the data again.",
       kProgramTitle);
  return 0;
}

std::vector<int> Open_Model_Flow_Codes(FlowRun kind) {
  return Flow_Run_Data_Codes(Open_Model_Flow_Input(CurrentModel.ModelPath, false), kind, Editor.CurrentPeriod);
}

void Delete_Flow_Results(const fs::path& modelFolder) {
  platform::remove_ignoring_case(modelFolder, {"budget.dat", "heads.dat", "ddown.dat", "mt3d.flo", "interbed.dat"});
}

// The steps run from tests to effects: nothing is deleted or started until the model is complete,
// its files are there and the dialog has closed with OK. A return on the way leaves the results of
// the last run in place.
void run_modflow() {
  if (Check_Run_Model_Open() != -1) return;
  const fs::path folder = CurrentModel.ModelFolder;
  // Here -1 is the answer that stops the command, unlike in the other tests, where it means go on.
  if (Check_Model_Running(folder) == -1) return;
  Editor.ZonesAllowed = 0;
  if (Check_Flow_Model(Model, Layers) != -1) {
    // The mark in the menu state is taken back and saved at once, so the model file does not keep
    // it for a flow model that is no longer complete.
    Model.Record.MenuState(1, 6) = 0;
    write_open_model_file();
    return;
  }
  if (Check_Data_Files(Open_Model_Flow_Codes(FlowRun::Modflow)) != -1) return;
  // An empty service counts as Cancel, and the menu state stays as it was.
  if (!RunCommands.Show_Modflow_Run_Dialog || !RunCommands.Show_Modflow_Run_Dialog()) return;
  Model.Record.MenuState(1, 6) = 1;
  write_open_model_file();
  // OK alone does not start the run; StartModflow must be -1 as well. The mark set above has been
  // saved by then in either case.
  if (Run.StartModflow != -1) return;
  // Has to come before the batch file is opened, or it could remove what the new run writes.
  Delete_Flow_Results(folder);
  std::string error;
  // Which result files a run writes depends on its output control and its
  // Modflow version: the listing is what every run writes, and it says
  // which it saved.
  if (!platform::open_batch_file(folder / "MODFLOW.BAT", folder, &error, Modflow_Run_Check(Times)))
    warn(error, kProgramTitle);
}

void run_AQTRAK() {
  // The pathline program stops at the first cell without thickness; the
  // whole list is shown here before it starts.
  if (CurrentModel.open() && Check_Open_Model_Elevations() != -1) return;
  std::error_code ec;
  // The dialog appears only while the stored path is not a file. The path is read again after OK,
  // so a program chosen there is the one started; if it cannot be started, start_companion shows
  // the error.
  if (!fs::is_regular_file(Programs.AqtrakProgram, ec)) {
    if (!RunCommands.Show_Aqtrak_Dialog || !RunCommands.Show_Aqtrak_Dialog()) return;
  }
  start_companion(Programs.AqtrakProgram);
}

fs::path Find_Companion_Program(const fs::path& programFolder, const std::string& windowsName) {
  std::string bare = windowsName;
  // The name is shortened only if something is left in front of the extension. "AQFLD.EXE" gives
  // "AQFLD", so files named aqfld.exe and aqfld both match.
  if (bare.size() > 4 && platform::equal_ignoring_case(bare.substr(bare.size() - 4), ".EXE"))
    bare.resize(bare.size() - 4);
  // With the error code, a folder that cannot be opened yields no entries instead of an exception,
  // and the result is the empty path.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(programFolder, ec)) {
    const std::string name = entry.path().filename().string();
    // A folder of the same name is passed over. If both forms of the name exist, the first one the
    // directory listing gives is taken, and that order is not fixed.
    if ((platform::equal_ignoring_case(name, windowsName) || platform::equal_ignoring_case(name, bare)) &&
        entry.is_regular_file(ec))
      return entry.path();
  }
  return {};
}

// No test of the model comes first, unlike in run_AQTRAK: the tool opens with or without a model.
void run_field_interpolator() {
  start_from_program_folder("AQFLD.EXE", "Could not find the field interpolator AQFLD.EXE", "Run Field Interpolator");
}

void run_field_generator() {
  start_from_program_folder("AQFGN.EXE", "Could not find the field generator AQFGN.EXE", "Run Field Generator");
}

}  // namespace aq

/*
 * Takes the Water Budget command from its menu call to a started batch file. run_water_budget
 * checks that a budget file with content exists and that no calculation holds the folder, shows
 * the dialog, and either hands the subregions to the cell editor or passes the chosen period and
 * step to Start_Water_Budget. That function writes the zone, answer and batch files in turn,
 * stopping at the first failure, and then opens the batch file in the model folder. The file
 * flagfile, made and deleted by the batch file, is the lock that keeps a second run out.
 */
#include "aquon32/flow_writer/water_budget.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "aquon32/results/record_layouts.h"
#include "aquon32/results/result_names.h"
#include "platform/batch_names.h"
#include "platform/shell.h"

namespace fs = std::filesystem;

namespace aq {

namespace {

// The zone writer reads the layers under this code and the cell editor is opened on it, so both
// must go on using the same one.
constexpr int kSubregions = 81;

// Text that is no number counts as 0, which falls below the lower limit of 1 in the callers. "2.5"
// gives 2 and "3.5" gives 4. An empty result is refused like a number out of range.
std::optional<std::int16_t> whole_number(const std::string& text) {
  const double v = box_number(text).value_or(0.0);
  return to_int16(round_half_even(v));
}

platform::Message range_message(const std::string& text, const std::string& title) {
  platform::Message m;
  m.text = text;
  m.title = title;
  m.icon = platform::Icon::Exclamation;
  return m;
}

void line(std::string& out, const std::string& text) {
  out += text;
  out += kLineEnd;
}

// The message of a file that cannot be written, as the trial writes give it.
void tell_in_use(const WriteResult& r, const fs::path& folder, const char* name) {
  platform::ui().beep();
  platform::Message m;
  m.text = r.message + "\r\nThe file " + (folder / name).string() +
           " could be used by other applications. Close the applications and try to calculate water budget again!";
  m.icon = platform::Icon::Exclamation;
  platform::ui().message_box(m);
}

}  // namespace

// The argument counts active periods, not table rows: with rows 1 and 3 active, period 2 returns
// the steps of row 3.
int Water_Budget_Step_Count(const TimeTable& times, int period) {
  int count = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (times.PERIOD_ACTIVE[i] == 0) continue;
    if (++count == period) return static_cast<int>(round_half_even(times.NSTP[i]));
  }
  // Reached for a period below 1 or past the last active one. The entry check then has an upper
  // limit of 0 and refuses any step.
  return 0;
}

// The period is checked first because the step's upper limit depends on it, so when both boxes are
// wrong the period is the one reported. The limits apply to the rounded numbers: "2.4" passes as
// period 2.
WaterBudgetEntries Check_Water_Budget_Entries(const std::string& periodText, const std::string& stepText,
                                              const TimeTable& times, int NPER) {
  WaterBudgetEntries e;
  const auto period = whole_number(periodText);
  if (!period || *period < 1 || *period > NPER) {
    e.refusal = range_message("Valid range is 1 to " + signed_integer_text(NPER), "Stress Period");
    e.field = 0;
    return e;
  }
  const int steps = Water_Budget_Step_Count(times, *period);
  const auto step = whole_number(stepText);
  if (!step || *step < 1 || *step > steps) {
    e.refusal = range_message("Valid range is 1 to " + signed_integer_text(steps) + " for the stress period " +
                                  signed_integer_text(*period),
                              "Time Step");
    e.field = 1;
    return e;
  }
  e.period = *period;
  e.step = *step;
  return e;
}

// The hundreds are rounded, not cut off: 310 gives 3, while 350 lies halfway and goes to the even
// 4.
int Windows_Major_Version(int winver) { return static_cast<int>(round_half_even(winver / 100.0)); }

// The batch file feeds this text to the engine as its standard input, one answer a line. The order
// is therefore fixed: zone file, budget file, report file, then the grid size and the layout code.
std::string Water_Budget_Answers(int NLAY, int NROW, int NCOL, int layout) {
  std::string out;
  line(out, "WBLZONE.DAT");
  line(out, "budget.dat");
  line(out, "WATERBDG.DAT");
  for (int v : {NLAY, NROW, NCOL, layout}) line(out, printed_integer(v));
  return out;
}

std::string Water_Budget_Batch(const fs::path& modelShort, const fs::path& programFolder,
                               const fs::path& modelFolder, int windowsMajor) {
  std::string out;
  // The copy serves as the lock that run_water_budget looks for; its content is not used here. The
  // bare name relies on the batch file running in the model folder.
  line(out, "@COPY " + platform::batch_name(modelShort.string()) + " flagfile>NUL");
  line(out, platform::batch_name((programFolder / "AQUBUD.EXE").string()) + " < WBLFILE");
  line(out, "@ECHO.");
  line(out, "@ECHO ------------ AQUON Message -------------");
  line(out, "@ECHO Budget calculation is complete. See the following file for full run details");
  line(out, "@ECHO " + (modelFolder / "WATERBDG.DAT").string());
  line(out, "@ECHO.");
  line(out, "@ECHO In case of difficulties:");
  line(out, "@ECHO 1. Make sure that the output term 'Cell-by-cell flow terms' in the Modflow");
  line(out, "@ECHO    Output Control dialog box is checked, then run Modflow again.");
  line(out, "@ECHO 2. Check the specification of the number of zones. Remember that the valid");
  line(out, "@ECHO    range of the zone number is 1 to 50.");
  line(out, "@ECHO --------- End of AQUON Message ---------");
  // Deleted once the engine has ended and before the pause below, so a window left waiting for a
  // key does not keep the model locked.
  line(out, "@DEL flagfile>NUL");
  line(out, "@ECHO.");
  if (windowsMajor < 4) {
    line(out, "@PAUSE");
  } else {
    line(out, "@ECHO Press any key to view the file");
    line(out, "@ECHO WATERBDG.DAT");
    line(out, "@PAUSE>NUL");
    line(out, "NOTEPAD WATERBDG.DAT");
  }
  return out;
}

std::string Water_Budget_Batch_Problem(const fs::path& modelShort, const fs::path& programFolder,
                                       const fs::path& modelFolder) {
  const std::string batch_file = (modelFolder / "AQUBL.BAT").string();
  // These are the paths that Water_Budget_Batch puts on its lines, each with the place where it
  // stands there. A path added to the batch text needs an entry here too. The first problem found
  // is returned.
  for (const auto& [name, place] :
       {std::pair{modelShort.string(), platform::BatchPlace::Command},
        std::pair{(programFolder / "AQUBUD.EXE").string(), platform::BatchPlace::Command},
        std::pair{(modelFolder / "WATERBDG.DAT").string(), platform::BatchPlace::Echo}})
    if (std::string problem = platform::batch_name_problem(name, place, batch_file); !problem.empty()) return problem;
  return {};
}

WriteResult Write_Water_Budget_Zones(const FlowInput& in, int period, int step) {
  EngineFile file(in.folder / "WBLZONE.DAT");
  if (!file.is_open()) return {false, file.error()};
  WriterState state;
  state.IECHO = in.model.OutputControl.IECHO;
  std::string& out = file.text();
  Print_Field(out, 10, period, 0);
  Print_Field(out, 10, step, 1);
  const int ncol = in.NCOL(), nrow = in.NROW();
  // One buffer serves all layers in turn, and each is rounded and limited in place before
  // printing.
  std::vector<float> layer(static_cast<std::size_t>(ncol) * static_cast<std::size_t>(nrow));
  std::string failure;
  for (int k = 1; k <= in.NLAY(); ++k) {
    FileResult r = Read_Layer_Data(in.data, kSubregions, 1, k, layer, 0.0f, Report::Quiet);
    // A layer that cannot be read does not end the loop; the first message is kept and returned
    // after the file is closed, which still fails the run.
    if (!r.ok && failure.empty()) failure = r.message;
    // The engine reads each zone as a 3-digit integer: a zone typed as 2.5
    // goes in as a whole number (halves to even), as every count does.
    for (float& v : layer) {
      v = static_cast<float>(round_half_even(v)) + 0.0f;  // -0 as 0
      // The negated test also catches a NaN, which fails both comparisons. A zone of 51 becomes 0
      // and is not pulled back to 50.
      if (!(v >= 0.0f && v <= 50.0f)) v = 0.0f;
    }
    // Set before the control record, which prints the label at its end.
    state.ArrayLabel = "Zone Specification in the layer " + signed_integer_text(k);
    // The "I3" must agree with the width of 3 passed to Print_Layer_Fixed below. Zones of at most
    // two digits leave a blank between neighbours.
    Print_Array_Control_Record(file, state, 99, 1, ncol, "I3");
    // Zeros ask for the whole layer: the printing routine turns them into column 1 and row 1.
    int fc = 0, fr = 0;
    Print_Layer_Fixed(file, state, 3, ncol, nrow, {layer, ncol}, fc, fr);
  }
  // Closing writes out the text still buffered, so its result must be checked even when all went
  // well before. A write error is reported ahead of a read error.
  if (!file.close()) return {false, file.error()};
  if (!failure.empty()) return {false, failure};
  return {};
}

bool Start_Water_Budget(const FlowInput& in, int period, int step, const fs::path& programFolder) {
  const fs::path& folder = in.folder;
  fs::path model_file = in.data.model_base;
  model_file += ".aq5";
  std::error_code ec;
  const fs::path model_short = platform::short_path_name(model_file, false, ec);
  const fs::path program_short = platform::short_path_name(programFolder, false, ec);
  // A name the batch file cannot carry stops the run before any file is written.
  if (std::string problem = Water_Budget_Batch_Problem(model_short, program_short, folder); !problem.empty()) {
    Show_Warning(problem, kProgramTitle);
    return false;
  }
  // One short field is enough to find out whether the two files can be written. The zone file is
  // written again in full below, and the engine is left to fill the report.
  std::string trial;
  Print_Field(trial, 10, period, 0);
  WriteResult r = Write_Text_File(folder / "WBLZONE.DAT", trial);
  if (!r.ok) {
    tell_in_use(r, folder, "WBLZONE.DAT");
    return false;
  }
  r = Write_Text_File(folder / "WATERBDG.DAT", trial);
  if (!r.ok) {
    tell_in_use(r, folder, "WATERBDG.DAT");
    return false;
  }
  // From here a file that cannot be written would leave the engine a zone,
  // answer or batch file of an earlier run: the run stops and says so.
  auto stop = [](const std::string& message) {
    platform::Message m;
    m.text = message + "\r\nThe water budget is not calculated.";
    m.title = kProgramTitle;
    m.icon = platform::Icon::Exclamation;
    platform::ui().message_box(m);
    return false;
  };
  r = Write_Water_Budget_Zones(in, period, step);
  if (!r.ok) return stop(r.message);
  const int layout = Probe_Budget_Layout(Find_Result_File(folder, "budget.dat"));
  // Written after the layout is probed, since the code found in the budget file is the engine's
  // last answer.
  r = Write_Text_File(folder / "WBLFILE", Water_Budget_Answers(in.NLAY(), in.NROW(), in.NCOL(), layout));
  if (!r.ok) return stop(r.message);
  // The batch runner opens NOTEPAD through its own text viewer.
  r = Write_Text_File(folder / "AQUBL.BAT", Water_Budget_Batch(model_short, program_short, folder, 4));
  if (!r.ok) return stop(r.message);
  std::string error;
  // The engine's report ends with the budget of the whole model domain.
  const platform::RunCheck check{"water budget", "WATERBDG.DAT", "WATER BUDGET OF THE WHOLE MODEL DOMAIN", {}};
  // Success means that the batch file was opened, not that the budget has been calculated. The
  // folder is passed along because the batch text uses bare file names.
  if (!platform::open_batch_file(folder / "AQUBL.BAT", folder, &error, check)) return stop(error);
  return true;
}

void run_water_budget() {
  // The two checks read opposite ways: -1 from the first lets the command go on, -1 from the
  // second ends it.
  if (Check_Run_Model_Open() != -1) return;
  const fs::path folder = CurrentModel.ModelFolder;
  if (Check_Model_Running(folder) == -1) return;
  std::error_code ec;
  auto refuse = [&](const std::string& text) { Show_Warning(text, kProgramTitle); };
  std::string shown_folder = folder.string();
  if (!shown_folder.empty() && shown_folder.back() != '/') shown_folder += '/';
  if (!fs::exists(Find_Result_File(folder, "budget.dat"), ec)) {
    refuse("The file " + shown_folder +
           "BUDGET.DAT for saving the calculated cell-by-cell flow terms is not available. Prior to calculating "
           "water budget, you should run the flow simulation with the Modflow program. Make sure that the output "
           "term 'Cell-by-cell flow terms' in the Modflow Output Control dialog box is checked.");
    return;
  }
  if (fs::exists(folder / "flagfile", ec)) {
    refuse("A model located in the directory " + shown_folder +
           " is currently being calculated. Terminate the model calculation or uses models located in other "
           "directories. ");
    return;
  }
  // A flow run whose output control saves no cell-by-cell flows leaves the
  // budget file empty (a run still writing it holds the lock above): the
  // engine would find no record in it.
  const fs::path budget = Find_Result_File(folder, "budget.dat");
  // A size that cannot be read sets the error code and is not taken for an empty file.
  if (fs::file_size(budget, ec) == 0 && !ec) {
    // Named as it is spelt in the folder.
    refuse("The file " + shown_folder + budget.filename().string() +
           " holds no cell-by-cell flow terms: the flow simulation saved none. Prior to calculating "
           "water budget, check the output term 'Cell-by-cell flow terms' in the Modflow Output Control dialog box "
           "(Models > MODFLOW > Output Control) and run the flow simulation with the Modflow program again.");
    return;
  }
  if (!RunCommands.Show_Water_Budget_Dialog) return;
  const WaterBudgetAnswer answer = RunCommands.Show_Water_Budget_Dialog();
  if (answer == WaterBudgetAnswer::Cancel) return;
  // This branch starts no calculation. It sets up the editor for a single data type that does not
  // vary in time, and returns; the flag of -1 marks that the editor was entered from this command,
  // and the calculation path below resets it to 0.
  if (answer == WaterBudgetAnswer::Zones) {
    Editor.ReturnToWaterBudget = -1;
    Editor.ZonesAllowed = -1;
    Editor.EditHint.clear();
    Editor.EditPrompt = "Subregion Number:";
    Editor.EditShortName = "Subregions for Water Budget";
    Editor.EditTransient = 0;
    Editor.CurrentPeriod = 1;
    // The list is cleared first, so that entry 1, which is both first and last, is the one left
    // from any earlier edit.
    Editor.EditList.fill(0);
    Editor.EditList[1] = kSubregions;
    Editor.EditListFirst = 1;
    Editor.EditListLast = 1;
    Editor.CellDialogKind = 1;
    if (RunCommands.Edit_data_for) RunCommands.Edit_data_for("Subregions for Water Budget [-]", 0.0f);
    return;
  }
  Editor.ReturnToWaterBudget = 0;
  const FlowInput in = Open_Model_Flow_Input(CurrentModel.ModelPath, false);
  // The period and step come from the model's settings, not from the dialog's answer. The result
  // can be dropped because Start_Water_Budget has already shown a message for each failure.
  Start_Water_Budget(in, Model.WaterBudget.PERIOD, Model.WaterBudget.STEP, ProgramContext.programFolder);
}

}  // namespace aq

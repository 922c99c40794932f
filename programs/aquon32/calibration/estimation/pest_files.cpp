/*
 * Writes the files of a PEST run: the instruction file, the control file, the borehole files for
 * MODBORE and the two batch files. Output times and boreholes are first put into ordered lists,
 * times as the outer loop and boreholes as the inner one; the instruction and control files must
 * both follow that order, because observations are matched by a running number. PEST.BAT starts
 * PEST, which runs MODELRUN.BAT for each model run; that batch runs MODFLOW and then MODBORE,
 * whose answers come from modbore.dat. Each writer builds its whole text in memory before writing
 * it.
 */
#include "aquon32/calibration/estimation/pest_files.h"

#include <algorithm>
#include <cmath>

#include "aquon32/calibration/estimation/observation_helpers.h"
#include "aquon32/calibration/estimation/pest_list_edit.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/side_files.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "aquon32/results/dry_cells.h"
#include "platform/batch_names.h"
#include "platform/shell.h"

namespace fs = std::filesystem;

namespace aq {

namespace {

// Collects a file's text line by line and adds the line end itself, so callers pass lines without
// one.
class Lines {
 public:
  void operator()(const std::string& text) {
    text_ += text;
    text_ += kLineEnd;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Rounds before the cast, which alone would cut the fraction off: 2.7 has to become 3, not 2. It
// serves the control values that are kept as floats but written as whole numbers.
std::string whole(float v) { return integer_text(static_cast<std::int64_t>(round_half_even(v))); }

}  // namespace

// Rebuilds the simulation time of every step from the period lengths and keeps the steps that are
// output times. T runs on across the active periods. Periods are numbered by a among the active
// ones: with period 2 of 3 inactive, period 3 is reported as 2.
std::vector<OutputTime> Pest_Output_Times(const TimeTable& times, const OutputControlSettings& oc) {
  std::vector<OutputTime> out;
  // The number of active periods is needed by Is_Output_Time from the first step on, hence a pass
  // of its own before the main loop.
  int nper = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p)
    if (times.PERIOD_ACTIVE[static_cast<std::size_t>(p)] != 0) ++nper;
  float T = 0;
  int a = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const auto pp = static_cast<std::size_t>(p);
    if (times.PERIOD_ACTIVE[pp] == 0) continue;
    ++a;
    const int nstp = static_cast<int>(round_half_even(times.NSTP[pp]));
    const double mult = times.TSMULT[pp];
    // First step of a geometric series that adds up to PERLEN. Length 70 with 3 steps and
    // multiplier 2 gives 70 * (1 - 2) / (1 - 8) = 10, then 20 and 40, so T becomes 10, 30, 70. A
    // multiplier of 1 would make this 0 / 0 and is therefore split evenly.
    float dt = mult == 1 ? static_cast<float>(static_cast<double>(times.PERLEN[pp]) / nstp)
                         : static_cast<float>(times.PERLEN[pp] * (1 - mult) / (1 - std::pow(mult, nstp)));
    for (int s = 1; s <= nstp; ++s) {
      if (s > 1) dt = dt * times.TSMULT[pp];
      T = T + dt;
      if (Is_Output_Time(oc, a, nper, s, s == nstp)) out.push_back({a, s, T});
    }
  }
  return out;
}

// The result is in borehole number order, which the instruction file, the control file and the
// borehole list all rely on. Activity and layer are tested as in Count_Pest_Observations, so the
// observed entries times the output times equal its count.
std::vector<TakingPart> Taking_Part_Boreholes(const BoreholeTable& table, int nlay) {
  std::vector<TakingPart> out;
  for (int b = 1; b <= BoreholeTable::kBoreholes; ++b) {
    const BoreholeRecord& r = table.Boreholes[static_cast<std::size_t>(b)];
    if (r.Active != 0 && r.Layer >= 1 && r.Layer <= nlay) out.push_back({b, Is_Observation_Borehole(table, b)});
  }
  return out;
}

WriteResult Write_Pest_Instruction_File(const fs::path& folder, const std::vector<OutputTime>& times,
                                        const std::vector<TakingPart>& boreholes, int nlay,
                                        InstructionCounts& counts) {
  WriterState state = Begin_Writer("Generating the Instruction File for PEST", kRunPest);
  counts = {};
  Lines line;
  line("pif #");
  for (const OutputTime& t : times) {
    (void)t;
    // One head array per layer and output time: 4 times in a model of 3 layers count 12.
    counts.HeadArrayCount += nlay;
    line("#SIMULATION#");
    // n is how many lines PEST moves down to the next observed borehole. If the first and third of
    // three boreholes are observed, the instructions are l1 and l2. It starts afresh at each
    // marker, so unobserved boreholes at the end of one time don't shift the next.
    int n = 1;
    for (const TakingPart& b : boreholes) {
      if (!b.observed) {
        ++n;
        continue;
      }
      ++counts.observations;
      // The observation's name is its running number, continued across the output times; the
      // observation data in the control file uses the same numbers. The value is read from columns
      // 48 to 65.
      line("l" + std::to_string(n) + " [" + std::to_string(counts.observations) + "]48:65");
      n = 1;
    }
  }
  return Write_Text_File(folder / "INSTRUCT.DAT", line.text());
}

// Besides writing the file it changes the caller's list: the group flags are set anew and the
// counts are stored in its control data. A refusal is reported in the outcome and does not stop
// the file from being written.
PestControlOutcome Write_Pest_Control_File(const fs::path& folder, const PestControlInput& in) {
  WriterState state = Begin_Writer("Generating the PEST Control Data File", kRunPest);
  PestControlOutcome outcome;
  PestParameters& list = *in.list;
  // The range test lets the numbers that parent() yields be passed in directly; one outside the
  // parameter table counts as not used.
  const auto used = [&](int p) { return p >= 1 && p <= PestParameters::kParameters && (*in.used)[static_cast<std::size_t>(p)]; };
  const auto parent = [&](const PestParameterRecord& r) { return Template_Parameter(r.PARTIED); };

  // Counts and the groups of the used parameters.
  std::int32_t NPAR = 0;
  // Flags from an earlier run are cleared first, so that a group is written only if a used
  // parameter names it now.
  for (int g = 1; g <= PestParameters::kGroups; ++g) list.Groups[static_cast<std::size_t>(g)].GroupFlag = 0;
  for (int p = 1; p <= PestParameters::kParameters; ++p) {
    if (!used(p)) continue;
    ++NPAR;
    const int g = Template_Parameter(list.Parameters[static_cast<std::size_t>(p)].PARGP);
    if (g >= 1 && g <= PestParameters::kGroups) list.Groups[static_cast<std::size_t>(g)].GroupFlag = -1;
  }
  int NPARGP = 0;
  for (int g = 1; g <= PestParameters::kGroups; ++g) NPARGP += list.Groups[static_cast<std::size_t>(g)].GroupFlag != 0;
  std::vector<int> priors;
  for (int i = 1; i <= PestParameters::kPriors; ++i) {
    const PriorInformationRecord& r = list.Priors[static_cast<std::size_t>(i)];
    // Active rows with a blank equation are left out here, so that the count on the control data
    // line agrees with the equations written at the end.
    if (r.Active != 0 && !trimmed(r.equation).empty()) priors.push_back(i);
  }
  const std::vector<TakingPart> boreholes = Taking_Part_Boreholes(*in.boreholes, in.nlay);
  const std::int32_t NOBS =
      Count_Pest_Observations(*in.boreholes, in.nlay, static_cast<std::int32_t>(in.times.size()));
  const int NTPLFLE = static_cast<int>(in.templates.size());
  const int NINSFLE = 1;
  const PestControlData& c = list.Control;
  const std::string group = in.boreholes->Option == 2 ? "ddown" : "heads";

  Lines line;
  line("pcf");
  line("* control data");
  line(std::string(c.RSTFLE != 0 ? "restart" : "norestart") + " estimation");
  // The last number counts the observation groups. It is 2 when there are priors, because the
  // group "prior" is then listed as well; both places test the same list.
  line(std::to_string(NPAR) + " " + std::to_string(NOBS) + " " + std::to_string(NPARGP) + " " +
       std::to_string(priors.size()) + " " + (priors.empty() ? "1" : "2"));
  line(std::to_string(NTPLFLE) + " " + std::to_string(NINSFLE) + " single " + (c.DPOINT != 0 ? "point" : "nopoint") +
       " 1 0 0");
  line(signed_text(c.RLAMBDA1) + " " + signed_text(c.RLAMFAC) + " " + signed_text(c.PHIRATSUF) + " " +
       signed_text(c.PHIREDLAM) + " " + whole(c.NUMLAM));
  line(signed_text(c.RELPARMAX) + " " + signed_text(c.FACPARMAX) + " " + signed_text(c.FACORIG));
  line(signed_text(c.PHIREDSWH));
  line(whole(c.NOPTMAX) + " " + signed_text(c.PHIREDSTP) + " " + whole(c.NPHISTP) + " " + whole(c.NPHINORED) + " " +
       signed_text(c.RELPARSTP) + " " + whole(c.NRELPAR));
  line(whole(c.ICOV) + " " + whole(c.ICOR) + " " + whole(c.IEIG));

  line("* parameter groups");
  // Picks the keyword for a stored code and falls back to entry "other" when the code is outside
  // the table, so a negative code gives entry 2 in the calls below.
  auto lower_choice = [](auto texts, std::int16_t code, std::size_t other) {
    std::string t = texts[code >= 0 && static_cast<std::size_t>(code) < texts.size() ? static_cast<std::size_t>(code) : other];
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return t;
  };
  for (int g = 1; g <= PestParameters::kGroups; ++g) {
    const PestGroupRecord& r = list.Groups[static_cast<std::size_t>(g)];
    if (r.GroupFlag == 0) continue;
    std::string dermthd = lower_choice(kDermthdTexts, r.DERMTHD, 2);
    // The keyword is written with a single underscore, although the lowered table text can have
    // two.
    if (dermthd == "outside__pts") dermthd = "outside_pts";
    line("G" + std::to_string(g) + " " + lower_choice(kInctypTexts, r.INCTYP, 2) + signed_text(r.DERINC) +
         signed_text(r.DERINCLB) + " " + lower_choice(kForcenTexts, r.FORCEN, 2) + signed_text(r.DERINCMUL) + " " +
         dermthd);
  }

  line("* parameter data");
  // A tie holds only if the parent is itself a used parameter and not the same one. If P5 is tied
  // to P9 and P9 is not used, P5 is written as "none".
  const auto tied = [&](int p) {
    const PestParameterRecord& r = list.Parameters[static_cast<std::size_t>(p)];
    return r.PARTRANS == kPartransTied && used(parent(r)) && parent(r) != p;
  };
  for (int p = 1; p <= PestParameters::kParameters; ++p) {
    if (!used(p)) continue;
    const PestParameterRecord& r = list.Parameters[static_cast<std::size_t>(p)];
    std::string trans = r.PARTRANS == kPartransNone ? "none"
                      : r.PARTRANS == kPartransLog  ? "log"
                      : r.PARTRANS == kPartransTied ? (tied(p) ? "tied" : "none")
                                                    : "fixed";
    const int g = Template_Parameter(r.PARGP);
    const bool grouped = g >= 1 && list.Groups[static_cast<std::size_t>(g)].GroupFlag != 0;
    line("P" + std::to_string(p) + " " + trans + " " + (r.PARCHGLIM == 0 ? "relative" : "factor") +
         signed_text(r.PARVAL1) + signed_text(r.PARLBND) + signed_text(r.PARUBND) + " " +
         (grouped ? "G" + std::to_string(g) : std::string("none")) + signed_text(r.SCALE) + signed_text(r.OFFSET) +
         " 1");
  }
  // The parent lines come after all parameter lines and use the same test, so each parameter
  // marked "tied" above gets exactly one.
  for (int p = 1; p <= PestParameters::kParameters; ++p)
    if (used(p) && tied(p))
      line("P" + std::to_string(p) + " P" + std::to_string(parent(list.Parameters[static_cast<std::size_t>(p)])));

  line("* observation groups");
  line(group);
  if (!priors.empty()) line("prior");
  line("* observation data");
  {
    // The observed series of each borehole, gathered once.
    std::vector<ObservationSeries> series;
    // Observed boreholes only, in the order of the instruction file. The quantity is drawdown when
    // Option is 2 and head otherwise, matching the group name.
    for (const TakingPart& b : boreholes)
      if (b.observed) series.emplace_back(*in.boreholes, b.borehole, in.boreholes->Option == 2 ? 2 : 1);
    std::int32_t k = 0;
    for (const OutputTime& t : in.times) {
      for (const ObservationSeries& s : series) {
        // The zeros matter: at() leaves both untouched when t falls in no interval of an unordered
        // series, and the observation then has weight 0.
        float value = 0, weight = 0;
        s.at(t.T, value, weight);
        line(std::to_string(++k) + " " + number_text(value) + " " + number_text(weight) + " " + group);
      }
    }
  }
  line("* model command line");
  // PEST starts the command itself (PEST++ with the words as they stand, a
  // leading "/" lost): the batch file runs through the runner, found by name.
  line(platform::batch_run_command("MODELRUN.BAT"));
  line("* model input/output");
  for (const auto& [tpl, file] : in.templates) line(tpl + " " + file);
  // The same constant is written to modbore.dat, so PEST reads the file that MODBORE is told to
  // write.
  line(std::string("INSTRUCT.DAT ") + kModelOutputFile);
  line("* prior information");
  for (int i : priors) {
    std::string eq = trimmed(list.Priors[static_cast<std::size_t>(i)].equation);
    // An equation given as "... = PIVAL WEIGHT" joins the prior group.
    const auto eqpos = eq.rfind('=');
    // Counts the words after the last equals sign. "1 * P1 = 2.5 1" has two, value and weight, and
    // gets " prior" added; with a third word the equation already names a group and stays as it
    // is.
    if (eqpos != std::string::npos) {
      int words = 0;
      bool in_word = false;
      for (std::size_t j = eqpos + 1; j < eq.size(); ++j) {
        const bool blank = eq[j] == ' ' || eq[j] == '\t';
        if (!blank && !in_word) ++words;
        in_word = !blank;
      }
      if (words == 2) eq += " prior";
    }
    // The label uses the row number in the list, so skipped rows leave gaps: rows 1 and 3 become
    // Pi1 and Pi3.
    line("Pi" + std::to_string(i) + "  " + eq);
  }

  outcome.written = Write_Text_File(folder / kPestControlFile, line.text());
  outcome.NPAR = NPAR;
  outcome.NOBS = NOBS;
  // The list keeps 16-bit counts, so larger ones are capped: 40000 is stored as 32767. The outcome
  // carries the full numbers.
  list.Control.NPAR = static_cast<std::int16_t>(std::min<std::int32_t>(NPAR, 32767));
  list.Control.NOBS = static_cast<std::int16_t>(std::min<std::int32_t>(NOBS, 32767));
  list.Control.NPARGP = static_cast<std::int16_t>(NPARGP);
  list.Control.NPRIOR = static_cast<std::int16_t>(priors.size());
  list.Control.NTPLFLE = static_cast<std::int16_t>(NTPLFLE);
  list.Control.NINSFLE = NINSFLE;
  // The first matching case decides, so missing parameters are reported before missing
  // observations. Fewer observations than parameters is no refusal but a question left to the
  // caller.
  if (NTPLFLE == 0 || NPAR == 0)
    outcome.refusal = "There are no parameters to be estimated. AQUON will not start the parameter estimation.";
  else if (NOBS == 0)
    outcome.refusal = "Could not find observation data. AQUON will not start the parameter estimation.";
  else if (NOBS > 32767)
    outcome.refusal = "The model has " + std::to_string(NOBS) +
                      " observations at the output times; the parameter list keeps at most 32767. Save the heads "
                      "less often (Output Control) or use fewer boreholes. AQUON will not start the parameter "
                      "estimation.";
  else if (NOBS < NPAR)
    outcome.ask_fewer = true;
  return outcome;
}

// Names in both borehole files get the same mark, a "!" when mode is nonzero, so that they still
// agree with each other. Writing stops at the first failure, and files written before it remain.
WriteResult Write_Borehole_Files(const FlowInput& in, const BoreholeTable& table, int mode,
                                 std::int32_t HeadArrayCount) {
  const std::string mark = mode != 0 ? "!" : "";
  Lines list, coords;
  for (const TakingPart& b : Taking_Part_Boreholes(table, in.NLAY())) {
    const BoreholeRecord& r = table.Boreholes[static_cast<std::size_t>(b.borehole)];
    const std::string name = trimmed(r.name) + mark;
    list(name);
    coords(name + " " + signed_text(r.X) + " " + signed_text(r.Y) + " " + signed_integer_text(r.Layer));
  }
  fs::path grid = in.data.model_base;
  grid += ".grd";
  std::error_code ec;
  const std::string grid_name = platform::short_path_name(grid, false, ec).filename().string();
  Lines bore;
  // MODBORE reads this file as its standard input, so the order of the lines is their meaning. If
  // no short name of the grid file can be had, the plain file name is used.
  bore(grid_name.empty() ? grid.filename().string() : grid_name);
  bore("BORELIST.DAT");
  bore("BORECOOR.DAT");
  bore(table.Option == 2 ? "ddown.dat" : "heads.dat");
  bore(signed_integer_text(HeadArrayCount));
  bore(signed_text(in.model.OPTIONS.HNOFLO));
  // The dry value of the bcf.dat that the model runs' MODFLOW reads.
  bore(signed_text(Flow_File_HDRY(in.folder).value_or(in.model.OPTIONS.HDRY)));
  bore(kModelOutputFile);
  for (const auto& [file, text] : {std::pair<const char*, const Lines*>{"BORELIST.DAT", &list},
                                   {"BORECOOR.DAT", &coords}, {"modbore.dat", &bore}}) {
    WriteResult r = Write_Text_File(in.folder / file, text->text());
    if (!r.ok) return r;
  }
  // The grid summary the answers name is written from the grid as it is:
  // the one written when the grid file was read may be of a grid refined
  // since, and a new model has none.
  if (std::string problem = Write_Grid_Summary_File(in.data.model_base, in.model, in.grid); !problem.empty())
    return {false, problem};
  return {};
}

// A program given as a bare file name has no folder, so the program folder stands in. Joining with
// an empty name makes the result end in a separator.
fs::path Pest_Folder(const fs::path& pestProgram, const fs::path& programFolder) {
  fs::path folder = pestProgram.has_parent_path() ? pestProgram.parent_path() : programFolder;
  return folder / "";
}

WriteResult Write_Pest_Batch(const FlowInput& in, const fs::path& pestProgram, const fs::path& pestFolder,
                             const fs::path& modflowProgram, const std::string& modflowVersion, bool pestchek) {
  std::error_code ec;
  fs::path model_file = in.data.model_base;
  model_file += ".aq5";
  // A program that is not there yet (files written without a run) is named
  // as given.
  const auto program = [&](const fs::path& p) {
    const std::string s = platform::short_path_name(p, false, ec).string();
    return s.empty() ? p.string() : s;
  };
  const std::string pest = program(pestProgram);
  const std::string modflow = program(modflowProgram);
  // Trailing separators are dropped, but one character is kept, so a lone "/" stays as it is.
  std::string pest_dir = pestFolder.string();
  while (pest_dir.size() > 1 && (pest_dir.back() == '/' || pest_dir.back() == '\\')) pest_dir.pop_back();
  const fs::path folder = pestFolder / "";
  // This is the file redirected into MODFLOW's standard input: "startit", or the model's name file
  // for the MT3DMS interface version.
  std::string input = "startit";
  if (modflowVersion == kMt3dmsInterfaceVersion) {
    fs::path nam = in.data.model_base;
    nam += ".nam";
    platform::short_path_name(nam, true, ec);
    input = nam.filename().string();
  }
  const std::string pest_bat = (in.folder / "PEST.BAT").string();
  // Every name is checked before anything is written.
  using platform::BatchPlace;
  for (const auto& [name, place] :
       {std::pair{model_file.filename().string(), BatchPlace::Command}, std::pair{pest, BatchPlace::Command},
        std::pair{modflow, BatchPlace::Command}, std::pair{pest_dir, BatchPlace::Command},
        std::pair{input, BatchPlace::Command}, std::pair{in.folder.string(), BatchPlace::Echo}})
    if (std::string problem = platform::batch_name_problem(name, place, pest_bat); !problem.empty())
      return {false, problem};
  const auto name = [](const fs::path& p) { return platform::batch_name(p.string()); };

  Lines p;
  // flagfile exists from here until the end of the batch, where both the normal and the PESTCHEK
  // error path delete it.
  p("@COPY " + platform::batch_name(model_file.filename().string()) + " flagfile>NUL");
  p("@set pestdir=" + platform::batch_name(pest_dir));
  p("@set path=%path%;" + platform::batch_name(pest_dir));
  if (pestchek) {
    p("@ECHO Start PESTCHEK:");
    p(name(folder / "PESTCHEK") + " PESTCTL > PEST.CHK");
    // In a batch file this test holds for exit code 1 and anything above, so every such result of
    // PESTCHEK skips PEST and goes to Msg1.
    p("@if errorlevel 1 goto Msg1");
    p("@ECHO.");
    p("@ECHO.");
  }
  p("@ECHO Start PEST");
  std::string tail = pestProgram.string();
  // Nine is the length of "wpest.bat", so the program is recognised in whatever folder it lies and
  // in either letter case. A shorter path is compared whole.
  tail = tail.size() >= 9 ? tail.substr(tail.size() - 9) : tail;
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (tail == "wpest.bat") {
    p("start " + name(folder / "pslave") + " /x");
    p(name(folder / "pest98") + " PESTCTL");
  } else {
    p(platform::batch_name(pest) + " PESTCTL");
  }
  const std::string rule = "@ECHO ------------ AQUON Message ---------------------------------------";
  const std::string end_rule = "@ECHO --------- End of AQUON Message -----------------------------------";
  // After PEST has run, the jump to Msg2 passes over the error text. The error path in turn jumps
  // to EndofBatch, past the general advice but not past the deletion of flagfile.
  if (pestchek) {
    for (const char* l : {"@goto Msg2", ":Msg1", "@ECHO."}) p(l);
    p(rule);
    p("@ECHO PESTCHEK has found error(s) in the input dataset. The error message");
    p("@ECHO has been saved in the file " + (in.folder / "PEST.CHK").string());
    p("@ECHO Because of the errors, PEST will not be started now.");
    p(end_rule);
    for (const char* l : {"@ECHO.", "@goto EndofBatch", ":Msg2"}) p(l);
  }
  p("@ECHO.");
  p(rule);
  for (const char* l : {"@ECHO In case of difficulties:",
                        "@ECHO 1. Check the version, path and file name of the Modflow and Pest programs.",
                        "@ECHO 2. Let AQUON check the model data for you.",
                        "@ECHO 3. Check the observations and data given in the Parameter List.",
                        "@ECHO 4. Regenerate all input files and run Pest again.",
                        "@ECHO 5. Make sure that the packages used in your model are also supported by",
                        "@ECHO    your modflow program. To find out which packages are included in",
                        "@ECHO    Modflow, consult your Modflow documentation.",
                        "@ECHO 6. Set a higher convergence criterion or increase the allowed iteration",
                        "@ECHO    numbers, if the solution convergence is not achieved."})
    p(l);
  p(end_rule);
  p("@ECHO.");
  p(":EndofBatch");
  p("@DEL flagfile>NUL");
  p("@ECHO Press any key to view the run record file PESTCTL.REC");
  p("@PAUSE>NUL");
  p("@NOTEPAD PESTCTL.REC");

  Lines m;
  const std::string modbore = name(folder / "MODBORE.EXE");
  m("@ECHO OFF");
  m(platform::batch_name(modflow) + "<" + platform::batch_name(input) + " > NUL");
  m(modbore + " < modbore.dat >NUL");
  // Tested after the call: if the program is there, control goes to Check2, where the error level
  // is still the one MODBORE left. Otherwise the message names the folder it should be in.
  m("if exist " + modbore + " goto Check2");
  const std::string short_rule = "@ECHO ------------ AQUON Message -------------";
  const std::string short_end = "@ECHO --------- End of AQUON Message ---------";
  m("@ECHO.");
  m(short_rule);
  m("@ECHO Error: MODBORE.EXE is not located in the directory");
  m("@ECHO    " + folder.string());
  for (const char* l : {"@ECHO.", "@ECHO Suggestion: ", "@ECHO    Copy MODBORE.EXE to the directory given above."})
    m(l);
  m(short_end);
  m("@PAUSE");
  m("goto end");
  m(":Check2");
  // Exit codes below 100 end the batch quietly. From 100 on the message appears and the batch
  // waits, which gives the user a chance to stop PEST before its next model run.
  m("if not errorlevel 100 goto end");
  m("@ECHO.");
  m(short_rule);
  for (const char* l : {"@ECHO Error condition prevents continued PEST execution:", "@ECHO Possible reason: ",
                        "@ECHO    Solution convergence is not achieved and the model output",
                        "@ECHO    files have not been written.", "@ECHO.", "@ECHO Suggestion: ",
                        "@ECHO    1. Press [ESC] to terminate the Pest run.",
                        "@ECHO    2. Set a higher convergence criterion or ",
                        "@ECHO       increase the allowed iteration numbers.", "@ECHO    3. Restart PEST."})
    m(l);
  m(short_end);
  m("@PAUSE");
  m(":end");

  // If PEST.BAT cannot be written, MODELRUN.BAT is not attempted and the first failure is
  // returned.
  if (WriteResult r = Write_Text_File(in.folder / "PEST.BAT", p.text()); !r.ok) return r;
  return Write_Text_File(in.folder / "MODELRUN.BAT", m.text());
}

}  // namespace aq

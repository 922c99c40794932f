// The files of a PEST run: observation times, instruction and control files
// that agree, the batch files, and the generation's go and no-go.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "aquon32/calibration/estimation/pest_files.h"
#include "aquon32/calibration/estimation/pest_generation.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/batch_names.h"
#include "platform/scripted_ui.h"
#include "estimation_model.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace fs = std::filesystem;

namespace {

namespace cells = aq::cells;

// The estimation model with its boreholes placed along the first row.
class PestRun : public ::testing::Test {
 protected:
  PestRun() : f(3, 2, 1), boreholes(20) {
    platform::set_ui(&ui);
    aq::test::Estimation_Model(f, boreholes, run, programs);
    // Boreholes are numbered from 1; the four get X = 50, 100, 150 and 200 at the same Y.
    for (int b = 1; b <= 4; ++b) {
      boreholes.Boreholes[static_cast<std::size_t>(b)].X = 50.f * static_cast<float>(b);
      boreholes.Boreholes[static_cast<std::size_t>(b)].Y = 25;
    }
    // Parameter 4 is the only one switched on here, with -1 meaning on. Its value of 4 returns in
    // the control file and in the prior equation of a later test.
    list.Parameters[4].Active = -1;
    list.Parameters[4].PARVAL1 = 4;
    programs.PestProgram = (f.dir.path() / "pest" / "wspest.exe").string();
  }
  ~PestRun() override { platform::set_ui(nullptr); }

 public:
  // Passes the fixture's current state, so a test changes the members first and may generate again
  // after further changes; the files in the temporary folder then belong to the last run that
  // wrote them.
  aq::PestGenerationOutcome generate() {
    return aq::Generate_Pest_Files(f.input(), run, flags, estimation, programs, f.dir.path(), list, boreholes);
  }
  // The observation names the instruction file reads, in order.
  std::vector<std::string> instructed() const {
    std::vector<std::string> names;
    // Takes lines such as "l2 [2]48:65": go on two lines and read observation 2 from columns 48 to
    // 65. The header and the marker line do not match and are passed over.
    const std::regex read(R"(^l\d+ \[(\w+)\]48:65$)");
    for (const std::string& l : f.lines("INSTRUCT.DAT")) {
      std::smatch m;
      if (std::regex_match(l, m, read)) names.push_back(m[1]);
    }
    return names;
  }
  // NOBS and the observation names of the control file.
  std::pair<int, std::vector<std::string>> controlled() const {
    const std::vector<std::string> l = f.lines("PESTCTL.pst");
    // The fourth line starts with NPAR and NOBS, as in "1 10 1 1 2"; at() throws when the file is
    // shorter than that.
    std::istringstream counts(l.at(3));
    int npar = 0, nobs = 0;
    counts >> npar >> nobs;
    std::vector<std::string> names;
    auto at = std::find(l.begin(), l.end(), "* observation data");
    // Reads from the line after the heading up to the next section, which starts with "*", or to
    // the end of the file. The name is the text before the first blank: "9 12.4 1 heads" gives
    // "9".
    for (++at; at != l.end() && (*at)[0] != '*'; ++at) names.push_back(at->substr(0, at->find(' ')));
    return {nobs, names};
  }

  // These members are public because the case functions in the last test reach them through a
  // PestRun reference, which protected access would not allow from a derived test class.
  aq::test::FlowModel f;
  aq::BoreholeTable boreholes;
  platform::ScriptedUi ui;
  aq::FlowRunState run;
  aq::AsciiFileFlags flags;
  aq::EstimationRunState estimation;
  aq::ProgramSettings programs;
  aq::PestParameters list;
};

TEST_F(PestRun, EveryStepGivesTheObservedBoreholesInOrderAndBothFilesAgree) {
  // The run has to write its own dry-cell value, 1E+30, to bcf.dat while this one stays in the
  // model; both are checked at the end.
  f.model.OPTIONS.HDRY = -999;
  const aq::PestGenerationOutcome out = generate();
  ASSERT_TRUE(out.failures.empty()) << out.failures[0];
  EXPECT_FALSE(out.cancelled);
  const auto [nobs, names] = controlled();
  // Two observed boreholes at each of five output times; modbore.dat below carries the same 5.
  EXPECT_EQ(nobs, 10);
  EXPECT_EQ(names, instructed());
  // Step by step: B1 then B3; B1 interpolated between 0 and 50 at T = 10/3.
  const std::vector<std::string> ctl = f.lines("PESTCTL.pst");
  auto obs = std::find(ctl.begin(), ctl.end(), "* observation data");
  // Name, value, weight and group. T = 10/3 lies one fifteenth of the way from 0 to 50, so the
  // value is the one at 0 plus a fifteenth of the difference.
  EXPECT_EQ(*(obs + 1), "1 13.73333 1 heads");
  EXPECT_EQ(*(obs + 2), "2 12 1 heads");
  EXPECT_EQ(*(obs + 9), "9 12.4 1 heads");
  EXPECT_EQ(*(obs + 10), "10 12 1 heads");
  // Around the unobserved borehole 2.
  const std::vector<std::string> ins = f.lines("INSTRUCT.DAT");
  // The header makes "#" the delimiter of markers, so the next line has PEST search the output for
  // SIMULATION before it starts to count lines.
  EXPECT_EQ(ins[0], "pif #");
  EXPECT_EQ(ins[1], "#SIMULATION#");
  EXPECT_EQ(ins[2], "l1 [1]48:65");
  EXPECT_EQ(ins[3], "l2 [2]48:65");
  EXPECT_EQ(f.file("modbore.dat").find("model.grd\r\nBORELIST.DAT\r\nBORECOOR.DAT\r\nheads.dat\r\n 5\r\n"), 0u);
  // B2 is listed although it has no observations, so the output has a line for it. That is why the
  // second instruction is l2 and not l1: with l1, observation 2 would be read from the line of B2.
  EXPECT_EQ(f.file("BORELIST.DAT"), "B1\r\nB2\r\nB3\r\n");
  EXPECT_TRUE(list.Parameters[4].InUse != 0);
  EXPECT_NE(f.file("PESTCTL.pst").find("bcftpl.dat bcf.dat\r\nINSTRUCT.DAT MODELOUT.DAT\r\n"), std::string::npos);
  EXPECT_NE(f.file("bcf.dat").find("1E+30"), std::string::npos) << "HDRY of the run";
  EXPECT_EQ(f.model.OPTIONS.HDRY, -999) << "the model keeps its own";
}

// With prior information the control file counts two observation groups
// and names both; the sections before the observations carry the list's
// control data, the group of the used parameter and its line.
TEST_F(PestRun, PriorInformationAddsTheSecondObservationGroup) {
  aq::PestParameterRecord& p4 = list.Parameters[4];
  p4.PARTRANS = 1;  // log
  // The codes set here and in the group appear as words in the file: PARTRANS 1 is log, PARCHGLIM
  // 1 factor, INCTYP 1 absolute, FORCEN 1 always_3 and DERMTHD 1 best_fit.
  p4.PARCHGLIM = 1;  // factor
  // A logarithm needs positive bounds, and these enclose the initial value of 4.
  p4.PARLBND = 0.5f;
  p4.PARUBND = 40;
  aq::PestGroupRecord& g1 = list.Groups[1];
  g1.INCTYP = 1;
  g1.DERINC = 0.02f;
  g1.DERINCLB = 0.001f;
  g1.FORCEN = 1;
  g1.DERINCMUL = 1.5f;
  g1.DERMTHD = 1;
  list.Control.NOPTMAX = 20;
  list.Priors[1].Active = -1;
  // The equation agrees with the initial value, as log10(4) is 0.60206; the last number is the
  // weight.
  list.Priors[1].equation = "1.0 * log(P4) = 0.60206 2.0";
  const aq::PestGenerationOutcome out = generate();
  ASSERT_TRUE(out.failures.empty()) << out.failures[0];
  const std::vector<std::string> l = f.lines("PESTCTL.pst");
  const auto observations = std::find(l.begin(), l.end(), "* observation data");
  ASSERT_NE(observations, l.end());
  // NPAR NOBS NPARGP NPRIOR NOBSGP; NTPLFLE NINSFLE PRECIS DPOINT NUMCOM
  // JACFILE MESSFILE; the lambda, change limit and stop settings; ICOV ICOR
  // IEIG. A group: INCTYP DERINC DERINCLB FORCEN DERINCMUL DERMTHD. A
  // parameter: PARTRANS PARCHGLIM PARVAL1 PARLBND PARUBND PARGP SCALE OFFSET
  // DERCOM.
  EXPECT_EQ(std::vector<std::string>(l.begin(), observations),
            (std::vector<std::string>{"pcf", "* control data", "norestart estimation", "1 10 1 1 2",
                                      "1 1 single nopoint 1 0 0", " 10  2  .3  .01 8", " 10  10  .001", " .1",
                                      "20  .01 3 3  .01 3", "1 1 1", "* parameter groups",
                                      "G1 absolute .02 .001 always_3 1.5 best_fit", "* parameter data",
                                      "P4 log factor 4 .5 40 G1 1 0 1", "* observation groups", "heads",
                                      "prior"}));
  // The prior comes last in the file and ends with the name of its group, the second of the two
  // listed above.
  EXPECT_EQ(l.back(), "Pi1  1.0 * log(P4) = 0.60206 2.0 prior");
}

TEST_F(PestRun, OutputTimesFollowTheOutputControlInBothFiles) {
  f.periods(5);
  // An interval of 2 gives periods 2 and 4, to which the first and the last, 1 and 5, are added.
  f.model.OutputControl.IPERIOD = 2;
  f.model.OutputControl.ISTEP = 0;
  std::vector<int> periods;
  for (const aq::OutputTime& t : aq::Pest_Output_Times(f.times, f.model.OutputControl)) periods.push_back(t.period);
  EXPECT_EQ(periods, (std::vector<int>{1, 2, 4, 5}));
  // The first period now has three steps, yet with both intervals at 0 a single output time
  // remains. Two observed boreholes at that one time make NOBS 2.
  f.times.NSTP[1] = 3;
  f.model.OutputControl.IPERIOD = 0;
  ASSERT_TRUE(generate().failures.empty());
  const auto [nobs, names] = controlled();
  EXPECT_EQ(nobs, 2) << "the last step of the last period only";
  EXPECT_EQ(names, instructed());
  // The elapsed times of a growing step: 10 / 2.2 and 10.
  f.periods(1);
  f.times.NSTP[1] = 2;
  // The second step is 1.2 times the first, so the first lasts 10 / (1 + 1.2) = 4.545455 and the
  // second 5.454545, which ends at 10. With both intervals at 1 each step is an output time.
  f.times.TSMULT[1] = 1.2f;
  f.model.OutputControl.IPERIOD = f.model.OutputControl.ISTEP = 1;
  const auto times = aq::Pest_Output_Times(f.times, f.model.OutputControl);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[0].T, 4.545455f, 1E-5f);
  EXPECT_FLOAT_EQ(times[1].T, 10);
}

TEST_F(PestRun, BatchFilesForThePestVariantsAndTheChecker) {
  // The program's file name decides which start lines are written: WPEST.BAT becomes a pslave
  // started beside pest98, while wspest.exe is called directly. PestchekOption alone would not
  // explain the difference, so the two start forms are checked apart.
  struct Case {
    std::string program;
    bool pestchek;
  } cases[] = {{(f.dir.path() / "pest" / "WPEST.BAT").string(), false},
               {(f.dir.path() / "pest" / "wspest.exe").string(), true}};
  const std::string folder = (f.dir.path() / "pest").string() + "/";
  for (const Case& c : cases) {
    programs.PestProgram = c.program;
    estimation.PestchekOption = c.pestchek ? -1 : 0;
    ASSERT_TRUE(generate().failures.empty());
    const std::string bat = f.file("PEST.BAT");
    // rfind() with position 0 can match at the start only. The first line makes flagfile and the
    // line after :EndofBatch deletes it, so both ends have to be there.
    EXPECT_EQ(bat.rfind("@COPY model.aq5 flagfile>NUL\r\n", 0), 0u);
    EXPECT_NE(bat.find(":EndofBatch\r\n@DEL flagfile>NUL\r\n"), std::string::npos);
    EXPECT_EQ(bat.find("PESTCHEK") != std::string::npos, c.pestchek) << c.program;
    EXPECT_EQ(bat.find(":Msg1") != std::string::npos, c.pestchek) << c.program;
    if (c.pestchek) {
      // The test of errorlevel must follow the checker at once, before another command can change
      // it. Its goto needs the label Msg1, which is why the label is expected exactly when the
      // checker is.
      EXPECT_NE(bat.find(folder + "PESTCHEK PESTCTL > PEST.CHK\r\n@if errorlevel 1 goto Msg1\r\n"), std::string::npos);
      EXPECT_NE(bat.find("\r\n" + c.program + " PESTCTL\r\n"), std::string::npos) << bat;
    } else {
      EXPECT_NE(bat.find("start " + folder + "pslave /x\r\n" + folder + "pest98 PESTCTL\r\n"), std::string::npos)
          << bat;
    }
    const std::string modelrun = f.file("MODELRUN.BAT");
    // The flow program runs first, with its answers from startit, and then MODBORE with
    // modbore.dat as its input, the file that names heads.dat.
    EXPECT_EQ(modelrun.rfind("@ECHO OFF\r\n" + programs.ModflowProgram + "<startit > NUL\r\n" + folder +
                                 "MODBORE.EXE < modbore.dat >NUL\r\n",
                             0),
              0u)
        << modelrun;
  }
}

// The PEST programs on Linux are given "PESTCTL" and open "PESTCTL.pst";
// PEST++ starts the model command line itself, split at blanks, without a
// shell and with a leading "/" lost: the batch runner by name, on the
// model's batch file.
TEST_F(PestRun, ThePestProgramsFindTheControlFileAndCanStartTheModel) {
  ASSERT_TRUE(generate().failures.empty());
  const std::string bat = f.file("PEST.BAT");
  // The leading line break makes sure that the program starts a line and is not found inside
  // another command.
  const std::string start = "\r\n" + programs.PestProgram + " ";
  const std::size_t at = bat.find(start);
  ASSERT_NE(at, std::string::npos) << bat;
  // The search for the line's end begins at + 2 to get past the line break that start itself
  // begins with. What is left between the blank and that end is the argument, here the seven
  // letters of PESTCTL.
  const std::string argument = bat.substr(at + start.size(), bat.find("\r\n", at + 2) - at - start.size());
  EXPECT_TRUE(fs::is_regular_file(f.dir.path() / (argument + ".pst"))) << argument;
  const std::vector<std::string> ctl = f.lines(argument + ".pst");
  auto command = std::find(ctl.begin(), ctl.end(), "* model command line");
  ASSERT_NE(command, ctl.end());
  ++command;
  std::istringstream words(*command);
  std::string program, batch, more;
  words >> program >> batch;
  // A third word must not be found: the command is exactly the runner and its batch file.
  EXPECT_FALSE(words >> more) << *command;
  EXPECT_EQ(program, platform::kBatchRunner);
  EXPECT_EQ(batch, "MODELRUN.BAT");
  EXPECT_TRUE(fs::is_regular_file(f.dir.path() / batch));
}

TEST_F(PestRun, AFolderNameThatWouldChangeABatchLineRefusesTheFiles) {
  // In a batch line the ">" of this folder name would redirect output to a file instead of being
  // part of the path.
  programs.PestProgram = (f.dir.path() / "pest>x" / "pest.exe").string();
  const aq::PestGenerationOutcome out = generate();
  ASSERT_EQ(out.failures.size(), 1u);
  // A refusal must also clear the request to start PEST, since there is no batch file to run.
  EXPECT_EQ(run.StartPEST, 0);
  EXPECT_FALSE(fs::exists(f.dir.path() / "PEST.BAT"));
  EXPECT_FALSE(ui.logged(platform::UiRecord::Kind::Message).empty());
}

TEST_F(PestRun, NoParametersOrNoObservationsOrADeclinedCheckStopTheRun) {
  struct Case {
    const char* what;
    std::function<void(PestRun&)> change;
    const char* message;
  } cases[] = {
      {"no active parameter", [](PestRun& t) { t.list.Parameters[4].Active = 0; },
       "There are no parameters to be estimated. AQUON will not start the parameter estimation."},
      {"no observation", [](PestRun& t) { t.boreholes.ObservationCount = 0; },
       "Could not find observation data. AQUON will not start the parameter estimation."},
  };
  for (const Case& c : cases) {
    PestRun& t = *this;
    // The cases share one fixture, so each begins by undoing what the one before it changed.
    // StartPEST is set to -1 so that the 0 found afterwards is the work of the generation.
    list.Parameters[4].Active = -1;
    boreholes.ObservationCount = 4;
    run.StartPEST = -1;
    c.change(t);
    // The log grows from case to case, so the new message is counted from here.
    const std::size_t shown = ui.logged(platform::UiRecord::Kind::Message).size();
    const aq::PestGenerationOutcome out = generate();
    EXPECT_TRUE(out.cancelled) << c.what;
    EXPECT_EQ(run.StartPEST, 0) << c.what;
    const auto messages = ui.logged(platform::UiRecord::Kind::Message);
    ASSERT_EQ(messages.size(), shown + 1) << c.what;
    EXPECT_EQ(messages.back().text, c.message);
  }
  // The model check finds data missing and the user stops.
  for (const char* file : {"PESTCTL.pst", "PEST.BAT", "bcftpl.dat"}) fs::remove(f.dir.path() / file);
  // The last case has left ObservationCount at 0, yet the outcome wanted below is declined: the
  // user's No comes first.
  run.CheckModelOption = -1;
  f.model.Record.MenuState(cells::Ibound.i, cells::Ibound.j) = 2;
  // The answer has to be queued before generate(), which asks the question while it runs.
  ui.queue_answer(platform::Answer::No);
  run.StartPEST = -1;
  EXPECT_TRUE(generate().declined);
  // The same files were removed above, so finding none of them means that this run stopped before
  // it wrote any.
  for (const char* file : {"PESTCTL.pst", "PEST.BAT", "bcftpl.dat"}) EXPECT_FALSE(fs::exists(f.dir.path() / file)) << file;
  EXPECT_EQ(run.StartPEST, 0);
}

}  // namespace

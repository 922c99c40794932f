// A whole UCODE generation on a small model: the template pair and the
// parameter line of the prepare file, the observation boreholes of the
// extract and universal files, and the files beside them.
#include "aquon32/calibration/estimation/ucode_generation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "aquon32/flow_writer/run_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

// Periods 1 (3 steps) and 2 (2 steps); boreholes 1 and 3 observed, 2
// without observations, 4 in layer 0; HY carries parameter 4.
class UcodeRun : public ::testing::Test {
 protected:
  UcodeRun() : f(3, 2, 1), boreholes(20) {
    platform::set_ui(&ui);
    f.periods(2);
    f.times.NSTP[1] = 3;
    f.times.NSTP[2] = 2;
    for (int p : {1, 2}) f.times.TSMULT[static_cast<std::size_t>(p)] = 1;
    f.model.OutputControl.IPERIOD = 1;
    f.model.OutputControl.ISTEP = 1;
    f.fill(5, 1, 1);
    f.fill(10, 1, 15);
    f.fill(63, 1, 4);
    const char* names[] = {"", "B1", "B2", "B3", "B4"};
    for (int b = 1; b <= 4; ++b) {
      auto& r = boreholes.Boreholes[static_cast<std::size_t>(b)];
      r.name = std::string(names[b]) + "      ";
      r.Active = -1;
    }
    boreholes.Boreholes[4].Layer = 0;
    int slot = 0;
    for (auto [name, t, head] : {std::tuple{"B1", 0.f, 14.f}, {"B1", 50.f, 10.f}, {"B3", 5.f, 12.f},
                                 {"B4", 5.f, 1.f}}) {
      auto& o = boreholes.Observations[static_cast<std::size_t>(++slot)];
      o.name = std::string(name) + "      ";
      o.Time = t;
      o.Head = head;
    }
    boreholes.ObservationCount = static_cast<std::int16_t>(slot);
    list.Parameters[4].Active = -1;
    programs.ModflowVersion = "MODFLOW96";
    programs.InverseCodeProgram = (f.dir.path() / "ucode" / "mrdrive.exe").string();
    programs.ModflowProgram = (f.dir.path() / "mf96").string();
    for (int i = 1; i <= 3; ++i) run.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
  }
  ~UcodeRun() override { platform::set_ui(nullptr); }

  aq::UcodeGenerationOutcome generate() {
    return aq::Generate_Ucode_Files(f.input(), run, flags, programs, f.dir.path(), list, boreholes);
  }
  long count(const char* file, const std::string& line) const {
    const auto l = f.lines(file);
    return std::count(l.begin(), l.end(), line);
  }

  aq::test::FlowModel f;
  aq::BoreholeTable boreholes;
  platform::ScriptedUi ui;
  aq::FlowRunState run;
  aq::AsciiFileFlags flags;
  aq::ProgramSettings programs;
  aq::UcodeParameters list;
};

TEST_F(UcodeRun, FilesListTheMarkedTemplateAndTheObservedBoreholesOnly) {
  f.model.OPTIONS.HDRY = -999;
  const aq::UcodeGenerationOutcome o = generate();
  ASSERT_TRUE(o.failures.empty()) << o.failures.front();
  const std::string folder = (f.dir.path() / "").string();
  EXPECT_EQ(count("ucode.pre", "<" + folder + "bcftpl.dat"), 1);
  EXPECT_EQ(list.Parameters[4].InUse, -1);
  const auto pre = f.lines("ucode.pre");
  EXPECT_TRUE(std::any_of(pre.begin(), pre.end(), [](const std::string& l) { return l.rfind("/!P4,", 0) == 0; }));
  // Five output times, two observed boreholes each.
  EXPECT_EQ(count("ucode.ext", "/SIMULATION/"), 5);
  EXPECT_EQ(count("ucode.ext", "/B1!/"), 5);
  EXPECT_EQ(count("ucode.ext", "/B3!/"), 5);
  EXPECT_EQ(count("ucode.ext", "/B2!/"), 0);
  EXPECT_EQ(count("ucode.ext", "o 10"), 1);
  EXPECT_EQ(count("ucode.uni", "10 12 1 0  1"), 1);
  // Dry cells are 1E+30 in the template and in the package file of the run.
  for (const char* file : {"bcftpl.dat", "bcf.dat"})
    EXPECT_NE(f.file(file).find("1E+30"), std::string::npos) << file;
  EXPECT_EQ(f.model.OPTIONS.HDRY, -999) << "the model keeps its own";
  for (const char* file : {"ucode.bat", "ucode1.bat", "modbore.dat", "BORELIST.DAT"})
    EXPECT_TRUE(std::filesystem::exists(f.dir.path() / file)) << file;
}

}  // namespace

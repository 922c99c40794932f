// A whole UCODE generation on a small model: the template pair and the
// parameter line of the prepare file, the observation boreholes of the
// extract and universal files, and the files beside them.
#include "aquon32/calibration/estimation/ucode_generation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "aquon32/flow_writer/run_state.h"
#include "platform/scripted_ui.h"
#include "estimation_model.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

// The estimation model, its boreholes all at the origin.
class UcodeRun : public ::testing::Test {
 protected:
  UcodeRun() : f(3, 2, 1), boreholes(20) {
    platform::set_ui(&ui);
    aq::test::Estimation_Model(f, boreholes, run, programs);
    list.Parameters[4].Active = -1;
    programs.InverseCodeProgram = (f.dir.path() / "ucode" / "mrdrive.exe").string();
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

// The extract file opens the very file the borehole utility writes: file
// names are case-sensitive here.
TEST_F(UcodeRun, TheExtractFileOpensTheFileTheBoreholeUtilityWrites) {
  ASSERT_TRUE(generate().failures.empty());
  const auto ext = f.lines("ucode.ext");
  const auto answers = f.lines("modbore.dat");
  ASSERT_FALSE(ext.empty());
  ASSERT_GE(answers.size(), 8u);
  ASSERT_EQ(ext[0].rfind('<', 0), 0u);
  EXPECT_EQ(ext[0].substr(1, ext[0].find(' ') - 1), answers[7]);
}

}  // namespace

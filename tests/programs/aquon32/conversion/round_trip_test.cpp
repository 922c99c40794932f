// A model written by the flow writers, imported into a new folder and written
// again: every package file comes out value for value as it went in.
#include <gtest/gtest.h>

#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/side_files.h"
#include "aquon32/flow_writer/package_writers.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/flow_writer/run_state.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"
#include "programs/aquon32/conversion/import_fixture.h"
#include "support/damaged_input/damaged_versions.h"

namespace {

using aq::test::FlowModel;

const char* const kPackageFiles[] = {"bas.dat", "bcf.dat",  "wel.dat",  "drn.dat",  "riv.dat",
                                     "ghb.dat", "chd1.dat", "evt.dat",  "rch.dat",  "hfb1.dat",
                                     "res1.dat", "ibs1.dat", "sip.dat", "pcg2.dat", "str1.dat",
                                     "oc.dat"};

// The values of a package file: the labels after array control records
// (columns 51 on) say how a value was obtained, which the import cannot know.
std::string Values_Only(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    const auto open = line.find('(');
    if (line.size() > 50 && open != std::string::npos && open >= 20 && open < 40) line = line.substr(0, 50) + "\n";
    out += line;
    start = end;
  }
  return out;
}

// Writes every package file of the model into its folder, as a run would.
void Write_All(const aq::FlowInput& in) {
  ASSERT_TRUE(aq::Write_BAS_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_BCF_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_WEL_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_DRN_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_RIV_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_GHB_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_CHD_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_EVT_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_RCH_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_HFB_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_RES_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_IBS_File(in, 1).ok);
  ASSERT_TRUE(aq::Write_Solver_Files(in).ok);
  ASSERT_TRUE(aq::Write_OC_File(in).ok);
  aq::FlowRunState run;
  aq::AsciiFileFlags flags;
  const aq::WriteResult str = aq::Write_STR_File(in, 1, 1, run, flags);
  ASSERT_TRUE(str.ok) << str.message;
}

// A transient model of 4 columns, 3 rows and 2 layers (types 1 and 3) with
// two stress periods and data in every package the import reads.
void Build_Source(FlowModel& f) {
  f.periods(2);
  f.times.PERLEN[2] = 30;
  f.times.NSTP[2] = 3;
  f.times.TSMULT[2] = 1.2f;
  f.model.OPTIONS.SIMULATION_MODE = 2;
  f.model.OPTIONS.HNOFLO = -999;
  f.model.OPTIONS.HDRY = -1E30f;
  f.model.Record.RECHARGE = 2;
  f.model.Record.EVAPOTRANSPIRATION = 2;
  // Heads and budget terms at the last step of the last period only.
  f.model.OutputControl.IPERIOD = 0;
  f.model.OutputControl.ISTEP = 0;
  f.model.OutputControl.IDDSV = 0;
  f.model.RES1.OPTION = 1;
  f.model.RES1.NPTS = 5;
  f.model.SIP1 = {50, 5, 1, 0.01f, 1, 0.001f, 2};
  f.model.PCG2 = {40, 20, 1, 0.001f, 0.01f, 1, 0, 1, 0, 0, 0.5f};
  f.model.Record.DESCRIPTION = aq::Fixed_Description("Round trip of the import: " + std::string(120, '~'));
  aq::MenuState& m = f.model.Record.MenuState;
  for (aq::MenuCell c : {aq::cells::Well, aq::cells::Drain, aq::cells::River, aq::cells::Evapotranspiration,
                         aq::cells::GeneralHead, aq::cells::Recharge, aq::cells::Reservoir, aq::cells::Barriers,
                         aq::cells::InterbedStorage, aq::cells::TimeVariantHead, aq::cells::Sip, aq::cells::Pcg2,
                         aq::cells::Stream})
    m(c.i, c.j) = 2;
  m(aq::cells::Ssor.i, aq::cells::Ssor.j) = 0;
  m(aq::cells::De45.i, aq::cells::De45.j) = 0;
  f.layers.LAYCON[1] = 1;
  f.layers.LAYCON[2] = 3;
  f.layers.TRPY[2] = 0.5f;
  f.layers.InterbedLayer[2] = -1;
  f.grid.DELR[2] = 250;
  f.grid.DELC[3] = 12.5f;

  for (int k = 1; k <= 2; ++k) {
    f.fill(5, k, 1);
    f.fill(10, k, 20.5f - k);
    f.fill(3, k, 30.0f - 10 * k);
    f.fill(4, k, 20.0f - 10 * k);
    f.fill(8, k, 1E-4f * k);
    f.fill(61, k, 1E-5f);
    f.fill(62, k, 0.15f);
    f.fill(51, k, 0.002f);
    f.fill(7, k, 1E-6f);
  }
  f.set_cell(5, 1, 1, 1, 1, -1);
  f.set_cell(5, 1, 2, 4, 3, 0);
  f.set_cell(8, 1, 2, 2, 2, 123.456f);
  f.set_cell(10, 1, 1, 3, 2, -0.25f);
  f.layers.LeakanceMode[1] = 0;  // user-specified leakance
  f.layers.StorageMode[2] = -1;  // calculated from specific storage

  // Wells: two in period 1, none in period 2.
  f.set_cell(11, 1, 1, 2, 1, -500);
  f.set_cell(11, 1, 2, 3, 3, 250.5f);
  f.fill_period(11, 2, 1, 0);
  f.fill_period(11, 2, 2, 0);
  f.set_cell(12, 1, 1, 4, 1, 6);
  f.set_cell(13, 1, 1, 4, 1, 9.5f);
  for (auto [code, v] : {std::pair{14, 5.0f}, {15, 12.0f}, {16, 8.0f}}) f.set_cell(code, 1, 2, 1, 3, v);
  for (auto [code, v] : {std::pair{21, 3.0f}, {22, 14.0f}}) f.set_cell(code, 1, 1, 4, 2, v);
  // Period 2 has rivers of its own.
  for (auto [code, v] : {std::pair{14, 7.0f}, {15, 11.0f}, {16, 9.0f}}) f.set_cell(code, 2, 1, 2, 2, v);
  for (auto [code, v] : {std::pair{76, 1.0f}, {77, 15.0f}, {78, 16.0f}}) f.set_cell(code, 2, 1, 3, 1, v);

  f.fill(23, 1, 0.001f);
  f.fill(24, 1, 1);
  f.fill_period(23, 2, 1, 0.0025f);
  for (auto [code, v] : {std::pair{17, 0.002f}, {18, 19.0f}, {19, 2.0f}, {20, 1.0f}}) f.fill(code, 1, v);

  f.set_cell(70, 1, 1, 2, 2, 2);  // barrier to the next column
  f.set_cell(71, 1, 1, 2, 2, 0.01f);
  f.set_cell(70, 1, 2, 3, 2, 3);  // barrier to the previous row
  f.set_cell(71, 1, 2, 3, 2, 0.02f);

  f.set_cell(85, 1, 1, 1, 2, 1);
  f.set_cell(85, 1, 1, 2, 3, 2);
  f.fill(89, 1, 1);
  f.fill(86, 1, 5);
  f.fill(87, 1, 0.1f);
  f.fill(88, 1, 2);
  aq::ReservoirTables tables;
  tables.Time[1][1] = 0, tables.Stage[1][1] = 10;
  tables.Time[2][1] = 40, tables.Stage[2][1] = 14;
  tables.Time[1][2] = 0, tables.Stage[1][2] = 7;
  ASSERT_EQ(aq::Write_Reservoir_File(f.dir.path() / "model.RES", tables), "");

  for (auto [code, v] : {std::pair{72, 18.0f}, {73, 1E-4f}, {74, 2E-3f}, {75, 0.5f}}) f.fill(code, 2, v);

  // One stream segment of two reaches in period 1.
  const float reach1[] = {1, 1, 50, 12, 3, 11, 10};
  const float reach2[] = {1, 2, 0, 11.5f, 3, 10.5f, 9.5f};
  for (int c = 0; c < 7; ++c) {
    f.set_cell(25 + c, 1, 1, 1, 1, reach1[c]);
    f.set_cell(25 + c, 1, 1, 2, 1, reach2[c]);
  }
  aq::StreamTable streams;
  streams.Settings[1] = 0;
  streams.Settings[2] = 0;
  streams.Settings[3] = 0;
  ASSERT_EQ(aq::Write_Stream_Table(streams, 1, f.dir.path() / "model.STH"), "");
}

// The source model's time file, package files and name file "model.nam".
void Write_Source(FlowModel& source, bool free) {
  ASSERT_NO_FATAL_FAILURE(Build_Source(source));
  ASSERT_EQ(aq::Write_Time_File(source.times, source.dir.path() / "model.TRN"), "");
  ASSERT_NO_FATAL_FAILURE(Write_All(source.input(free)));
  ASSERT_TRUE(aq::Write_Text_File(source.dir.path() / "model.nam",
                                  aq::Name_File_Text(source.input(free), aq::NameDialect::Keyword, false))
                  .ok);
}

class ImportRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(ImportRoundTrip, ImportedModelWritesTheSamePackageFiles) {
  const bool free = GetParam();
  FlowModel source(4, 3, 2);
  ASSERT_NO_FATAL_FAILURE(Write_Source(source, free));
  const auto name_file = source.dir.path() / "model.nam";

  aq::PackageFileTable table;
  ASSERT_EQ(aq::Read_Modflow_Name_File(name_file, table), -1);
  aq_test::TempDir target;
  const aq::ImportResult result = aq::Import_Modflow_Model(name_file, table, target.path());
  for (const auto& p : result.problems) ADD_FAILURE() << p;
  ASSERT_EQ(result.ok, -1);
  // What the writers give MODFLOW the model holds whole.
  for (const auto& what : result.omissions) ADD_FAILURE() << what;

  // The imported model as a run sees it.
  const aq_test::ImportedModel model(target.path());
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(Write_All(model.input(free)));

  for (const char* name : kPackageFiles) {
    SCOPED_TRACE(name);
    const std::string original = source.file(name);
    EXPECT_FALSE(original.empty());
    EXPECT_EQ(Values_Only(aq_test::File_Text(target.path() / name)), Values_Only(original));
  }
}

// Each package file and the name file of the same model, damaged in turn
// while the others stay good: the import reads it or reports the package as
// failed, never crashes, never reads outside a table.
TEST_P(ImportRoundTrip, DamagedPackageFilesAreImportedOrReported) {
  const bool free = GetParam();
  FlowModel source(4, 3, 2);
  ASSERT_NO_FATAL_FAILURE(Write_Source(source, free));
  const auto name_file = source.dir.path() / "model.nam";
  aq_test::TempDir target;
  int cases = 0, imported = 0;
  std::vector<std::string> names(std::begin(kPackageFiles), std::end(kPackageFiles));
  names.push_back("model.nam");
  // A whole import costs far more than one reader: each file meets every
  // tenth of its damaged copies, a different share for each file.
  for (std::size_t n = 0; n < names.size(); ++n) {
    const std::string& name = names[n];
    const std::string good = source.file(name);
    ASSERT_FALSE(good.empty()) << name;
    const std::vector<std::string> versions = aqtest::damaged_versions(good, 20);
    for (std::size_t v = n % 10; v < versions.size(); v += 10) {
      const std::string& bad = versions[v];
      SCOPED_TRACE(name + " of " + std::to_string(bad.size()) + " bytes");
      ASSERT_TRUE(aq::Write_Text_File(source.dir.path() / name, bad).ok);
      aq::PackageFileTable table;
      aq::Read_Modflow_Name_File(name_file, table);
      const aq::ImportResult result = aq::Import_Modflow_Model(name_file, table, target.path());
      if (result.ok == -1) {
        aq::ModelSettings model = aq::Model_File_Defaults();
        EXPECT_TRUE(aq::Read_Model_File(model, result.model_path, false).ok);
        ++imported;
      }
      ++cases;
    }
    ASSERT_TRUE(aq::Write_Text_File(source.dir.path() / name, good).ok);
  }
  EXPECT_GT(cases, 70);
  EXPECT_GT(imported, 5);
}

INSTANTIATE_TEST_SUITE_P(FixedAndFree, ImportRoundTrip, ::testing::Bool());

}  // namespace

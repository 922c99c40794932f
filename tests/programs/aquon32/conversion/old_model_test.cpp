#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "aquon32/conversion/old_model.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/core/zones.h"
#include "platform/profile.h"
#include "programs/aquon32/conversion/old_model_files.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"
#include "support/damaged_input/damaged_versions.h"

namespace {

using aq_test::OldModel;
using aq_test::save_column_one_zone;

TEST(OldModelConversion, GridTimeAndTheStoredPeriodsOfADataSet) {
  OldModel old(3, 2, 1);
  old.three_periods_of_data_set_8();
  const auto r = old.convert();
  ASSERT_EQ(r.ok, -1) << r.problem;
  EXPECT_EQ(r.model_path, old.target.path() / "old.aq5");

  aq::ModelSettings m = aq::Model_File_Defaults();
  ASSERT_TRUE(aq::Read_Model_File(m, r.model_path, false).ok);
  EXPECT_EQ(m.Record.NCOL, 3);
  aq::TimeTable t;
  ASSERT_EQ(aq::Read_Time_File(t, old.target.path() / "old.TRN"), "");
  EXPECT_EQ(t.NPER, 3);
  EXPECT_EQ(t.ITMUNI, 4);
  EXPECT_EQ(t.PERLEN[2], 20);

  aq::DataTypeReader k(old.ctx(), 8);
  EXPECT_NE(k.own_record(1), 0);
  EXPECT_EQ(k.own_record(2), 0);
  EXPECT_NE(k.own_record(3), 0);
  std::vector<float> v(6);
  ASSERT_TRUE(k.read_layer(3, 1, v, -1).ok);
  EXPECT_EQ(v, std::vector<float>(6, 33.0f));
  ASSERT_TRUE(k.read_layer(1, 1, v, -1).ok);
  EXPECT_EQ(v, std::vector<float>(6, 11.0f));
  // Every parameter-number array exists, 0 without zones.
  EXPECT_TRUE(std::filesystem::exists(aq::Data_Type_File_Path(old.target.path() / "old", 63)));
  EXPECT_TRUE(std::filesystem::exists(aq::Data_Type_File_Path(old.target.path() / "old", 299)));
}

TEST(OldModelConversion, SpeciesDataZonesAndTheMt3SettingsFile) {
  OldModel old(3, 2, 1);
  // Initial concentration (41) also becomes species 1's (201).
  old.data_set(41, {{1, old.layer(2.5f)}});
  old.record(41, 1, 1);
  // An MT3D settings file under the zone extension of code 43 is no zone file.
  old.text(aq::DataTypeExt(143), "  AQ3.00  \r\n1 2 3\r\n");
  // The zones of horizontal conductivity give parameter numbers (63).
  save_column_one_zone(old, 8);

  const auto r = old.convert();
  ASSERT_EQ(r.ok, -1) << r.problem;
  std::vector<float> v(6);
  ASSERT_TRUE(aq::Read_Layer_Data(old.ctx(), 201, 1, 1, v, -1, aq::Report::Quiet).ok);
  EXPECT_EQ(v, std::vector<float>(6, 2.5f));
  aq::SpeciesTable species;
  ASSERT_EQ(aq::Read_Species_File(species, old.target.path() / "old.spe"), "");
  EXPECT_EQ(species.Species[1].InitialConcentration, -1);
  EXPECT_FALSE(std::filesystem::exists(old.target.path() / ("old" + aq::DataTypeExt(143))));
  ASSERT_TRUE(aq::Read_Layer_Data(old.ctx(), 63, 1, 1, v, -1, aq::Report::Quiet).ok);
  EXPECT_EQ(v, (std::vector<float>{7, 0, 0, 7, 0, 0}));
}

// The zones of seven data sets become the parameter numbers of this
// release, each in its own data set.
TEST(OldModelConversion, EveryKindOfParameterZoneBecomesParameterNumbers) {
  struct Kind {
    const char* name;
    int zone_data, target;
  };
  const Kind kinds[] = {
      {"horizontal conductivity", 8, 63}, {"vertical conductivity", 9, 64}, {"specific storage", 7, 65},
      {"transmissivity", 60, 66},         {"leakance", 51, 67},             {"storage coefficient", 61, 68},
      {"specific yield", 62, 69},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    OldModel old(3, 2, 1);
    save_column_one_zone(old, k.zone_data);
    const auto r = old.convert();
    ASSERT_EQ(r.ok, -1) << r.problem;
    std::vector<float> v(6, -1);
    ASSERT_TRUE(aq::Read_Layer_Data(old.ctx(), k.target, 1, 1, v, -1, aq::Report::Quiet).ok);
    EXPECT_EQ(v, (std::vector<float>{7, 0, 0, 7, 0, 0}));
  }
}

TEST(OldModelConversion, ReactionFileFillsTheDataSetsTheOlderModelLacks) {
  OldModel old(2, 1, 2);
  // The older settings ask for linear sorption without reaction and carry an
  // initial-concentration choice the older releases never had.
  old.text(".ini", "[DIMENSION]\r\nNX=2\r\nNY=1\r\nNZ=2\r\n[MTRCT2]\r\nISOTHERM=1\r\nREACTION=0\r\nIGETSC=1\r\n");
  aq::ReactionFile che;
  che.SorptionType = 2;
  che.ReactionSwitch = 1;
  for (int l = 1; l <= 2; ++l) {
    const auto k = static_cast<std::size_t>(l);
    che.RHOB[k] = 1.0f + l;
    che.SP1[k] = 10.0f + l;
    che.SP2[k] = 20.0f + l;
    che.RC1[k] = 30.0f + l;
    che.RC2[k] = 40.0f + l;
  }
  old.text(".CHE", aq::Reaction_File_Text(che, 2));
  // The older model has cell data of its own for the first sorption constant.
  old.data_set(92, {{1, old.layer(9)}});
  old.record(92, 1, 1);

  const auto r = old.convert();
  ASSERT_EQ(r.ok, -1) << r.problem;
  EXPECT_TRUE(std::filesystem::exists(old.target.path() / "old.che"));
  const struct {
    int code, layer;
    float value;
  } cells[] = {{91, 1, 2}, {91, 2, 3}, {401, 1, 9}, {401, 2, 9}, {431, 1, 21},
               {431, 2, 22}, {461, 2, 32}, {601, 1, 41}, {601, 2, 42}};
  std::vector<float> v(2);
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.code) + " layer " + std::to_string(c.layer));
    ASSERT_TRUE(aq::Read_Layer_Data(old.ctx(), c.code, 1, c.layer, v, -1, aq::Report::Quiet).ok);
    EXPECT_EQ(v, std::vector<float>(2, c.value));
  }
  // The reaction file's types win over the older settings; species 1 is
  // marked as having reaction data.
  aq::SpeciesTable species;
  ASSERT_EQ(aq::Read_Species_File(species, old.target.path() / "old.spe"), "");
  EXPECT_EQ(species.SorptionType, 2);
  EXPECT_EQ(species.ReactionSwitch, 1);
  EXPECT_EQ(species.Species[1].ChemicalReaction, -1);
  // The initial concentrations of the sorbed or immobile phase are not used,
  // and the model file says so.
  EXPECT_EQ(platform::Profile_Get_Int("MTRCT2", "IGETSC", -1, r.model_path), 0);
}

TEST(OldModelConversion, WithoutAReactionFileTheSettingsGiveTheTypes) {
  OldModel old(2, 1, 1);
  old.text(".ini", "[DIMENSION]\r\nNX=2\r\nNY=1\r\nNZ=1\r\n[MTRCT2]\r\nISOTHERM=3\r\nREACTION=1\r\n");
  const auto r = old.convert();
  ASSERT_EQ(r.ok, -1) << r.problem;
  aq::SpeciesTable species;
  ASSERT_EQ(aq::Read_Species_File(species, old.target.path() / "old.spe"), "");
  EXPECT_EQ(species.SorptionType, 3);
  EXPECT_EQ(species.ReactionSwitch, 1);
  EXPECT_EQ(species.Species[1].ChemicalReaction, 0);
  EXPECT_FALSE(std::filesystem::exists(aq::Data_Type_File_Path(old.target.path() / "old", 401)));
  EXPECT_EQ(platform::Profile_Get_Int("MTRCT2", "IGETSC", -1, r.model_path), 0);
}

TEST(OldModelConversion, PestListBecomesTheUcodeList) {
  OldModel old(2, 2, 1);
  aq::PestParameters pest;
  auto& p = pest.Parameters[7];
  p.PARTRANS = 1;
  p.PARVAL1 = 2.5f;
  p.PARLBND = 1;
  p.PARUBND = 10;
  p.Active = -1;
  old.text(".PPL", aq::Pest_List_Bytes(pest));
  ASSERT_EQ(old.convert().ok, -1);
  aq::UcodeParameters ucode;
  ASSERT_EQ(aq::Load_Ucode_List(ucode, old.target.path() / "old.upl"), "");
  const auto& u = ucode.Parameters[7];
  EXPECT_EQ(u.Start, 2.5f);
  EXPECT_EQ(u.Minimum, 1);
  EXPECT_EQ(u.Maximum, 10);
  EXPECT_EQ(u.Perturbation, 0.01f);
  EXPECT_EQ(u.LogTransform, -1);
  EXPECT_EQ(u.Active, -1);
  EXPECT_EQ(ucode.Parameters[8].LogTransform, 0);
}

TEST(OldModelConversion, WithoutAPestListTheDefaultsServe) {
  OldModel old(2, 2, 1);
  const auto r = old.convert();
  EXPECT_EQ(r.ok, -1) << r.problem;
  EXPECT_TRUE(std::filesystem::exists(old.target.path() / "old.ppl"));
}

TEST(OldModelConversion, RefusalsAndFailures) {
  OldModel big(2, 2, 1);
  big.text(".ini", "[DIMENSION]\r\nNX=501\r\nNY=500\r\nNZ=1\r\n");
  auto r = big.convert();
  EXPECT_EQ(r.ok, 0);
  EXPECT_EQ(r.problem, aq::kTooManyCells);
  EXPECT_TRUE(std::filesystem::is_empty(big.target.path()));

  // Counts whose product overflows the integer range are refused, never
  // wrapped below the limit.
  for (const char* dims : {"NX=9223372036854775807\r\nNY=2", "NX=2\r\nNY=9223372036854775807",
                           "NX=-9223372036854775807\r\nNY=-3", "NX=4294967296\r\nNY=4294967296"}) {
    SCOPED_TRACE(dims);
    OldModel huge(2, 2, 1);
    huge.text(".ini", std::string("[DIMENSION]\r\n") + dims + "\r\nNZ=1\r\n");
    r = huge.convert();
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.problem, aq::kTooManyCells);
    EXPECT_TRUE(std::filesystem::is_empty(huge.target.path()));
  }

}

// A file that is no model of the earlier release, or one whose files are
// not all there: the message says what is wrong, and the conversion leaves
// no model behind that would open as if whole.
TEST(OldModelConversion, AFileThatIsNoOlderModelIsNamedAndLeavesNoModel) {
  OldModel no_index(2, 2, 1);
  std::filesystem::remove(no_index.dir.path() / "old.RCD");
  std::ofstream(no_index.target.path() / "notes.txt") << "kept";
  const auto r = no_index.convert();
  EXPECT_EQ(r.ok, 0);
  EXPECT_EQ(r.problem, "Could not convert the model. Error code = 3\n\nThe record index " +
                           (no_index.dir.path() / "old.RCD").string() +
                           " cannot be read: old.mdl is not a model of the earlier release, or the files that hold "
                           "it are not beside it.\n\nNo model was made.");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(no_index.target.path()))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
}

// The largest layer a model holds, 500 x 500 cells, converts; one row more
// is refused before anything is written.
TEST(OldModelConversion, TheLargestLayerConvertsAndOneRowMoreIsRefused) {
  OldModel largest(500, 500, 1);
  auto r = largest.convert();
  ASSERT_EQ(r.ok, -1) << r.problem;
  aq::ModelSettings m = aq::Model_File_Defaults();
  ASSERT_TRUE(aq::Read_Model_File(m, r.model_path, false).ok);
  EXPECT_EQ(m.Record.NCOL, 500);
  EXPECT_EQ(m.Record.NROW, 500);

  OldModel larger(2, 2, 1);
  larger.text(".ini", "[DIMENSION]\r\nNX=500\r\nNY=501\r\nNZ=1\r\n");
  r = larger.convert();
  EXPECT_EQ(r.ok, 0);
  EXPECT_EQ(r.problem, aq::kTooManyCells);
  EXPECT_TRUE(std::filesystem::is_empty(larger.target.path()));
}

// A record index cut short: a data set whose entries lie past the cut is
// not converted as zeros; the conversion stops and says which data set.
TEST(OldModelConversion, ACutRecordIndexStopsTheConversionNamingTheDataSet) {
  const struct {
    std::uintmax_t bytes;
    std::int16_t ok;
    int code, period;  // the entry the conversion cannot read
  } cuts[] = {
      {2 * 7010, -1, 0, 0},     // past every entry used
      {2 * 7002 + 1, 0, 8, 3},  // period 3 of data set 8 is gone
      {2 * 7000, 0, 8, 1},      // all of data set 8
      {2 * 1000, 0, 2, 1},      // the row widths
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.bytes);
    OldModel old(3, 2, 1);
    old.three_periods_of_data_set_8();
    std::filesystem::resize_file(old.dir.path() / "old.RCD", cut.bytes);
    const auto r = old.convert();
    EXPECT_EQ(r.ok, cut.ok) << r.problem;
    if (cut.ok) continue;
    EXPECT_EQ(r.problem.rfind("Could not convert the model. Error code =", 0), 0u) << r.problem;
    EXPECT_NE(r.problem.find("old.RCD ends before the entry of data set " + std::to_string(cut.code) + " (" +
                             aq::DataTypeExt(cut.code) + "), stress period " + std::to_string(cut.period) + ":"),
              std::string::npos)
        << r.problem;
    // What the conversion wrote before it stopped is taken away again.
    EXPECT_TRUE(std::filesystem::is_empty(old.target.path()));
  }
}

// Every file of an older-release model, damaged in turn while the others
// stay good: the conversion converts or stops with its message, never
// crashes, never reads outside a table.
TEST(OldModelConversion, DamagedFilesConvertOrStopWithAMessage) {
  OldModel old(3, 2, 2);
  old.text(".ini", "[DIMENSION]\r\nNX=3\r\nNY=2\r\nNZ=2\r\n[MTRCT2]\r\nISOTHERM=1\r\nREACTION=0\r\n");
  old.text(".TRN", "2 4\r\n-1 10 1 1 0 50000\r\n-1 20 2 1.5 0 50000\r\n");
  old.data_set(8, {{1, old.layer(11)}, {2, old.layer(22)}});
  old.record(8, 1, 1);
  old.record(8, 2, 2);
  old.data_set(41, {{1, old.layer(2.5f)}});
  old.record(41, 1, 1);
  aq::ReactionFile che;
  che.RHOB[1] = 1.5f;
  old.text(".CHE", aq::Reaction_File_Text(che, 2));
  old.text(".PPL", aq::Pest_List_Bytes(aq::PestParameters{}));
  aq::ZoneTable zones;
  zones.ZoneCount = 1;
  aq::ZoneRecord& z = zones.Zones[1];
  z.NodeCount = 3;
  z.Value = 7;
  z.X[1] = 0, z.Y[1] = 0, z.X[2] = 20, z.Y[2] = 0, z.X[3] = 0, z.Y[3] = -10;
  aq::Close_Zone(z);
  aq::FileContext zones_ctx = old.ctx();
  zones_ctx.model_base = old.dir.path() / "old";
  ASSERT_TRUE(aq::Save_Zones(zones_ctx, zones, 1, 1, 8, aq::Report::Quiet).ok);
  ASSERT_EQ(old.convert().ok, -1);

  int cases = 0, converted = 0;
  for (const std::string& ext : {std::string(".ini"), std::string(".TRN"), std::string(".RCD"), aq::DataTypeExt(1),
                                 aq::DataTypeExt(2), aq::DataTypeExt(8), aq::DataTypeExt(41), aq::DataTypeExt(108),
                                 std::string(".CHE"), std::string(".PPL")}) {
    const auto file = old.dir.path() / ("old" + ext);
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A conversion costs far more than one reader: every other damaged copy.
    const std::vector<std::string> versions = aqtest::damaged_versions(good, 12);
    for (std::size_t v = cases % 2; v < versions.size(); v += 2) {
      const std::string& bad = versions[v];
      SCOPED_TRACE(ext + " of " + std::to_string(bad.size()) + " bytes");
      old.text(ext, bad);
      const auto r = old.convert();
      EXPECT_TRUE(r.ok == -1 || !r.problem.empty());
      converted += r.ok == -1;
      ++cases;
    }
    old.text(ext, good);
  }
  EXPECT_GT(cases, 180);
  EXPECT_GT(converted, 50);
}

}  // namespace

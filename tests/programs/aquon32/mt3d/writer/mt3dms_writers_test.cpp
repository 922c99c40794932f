#include "aquon32/mt3d/writer/mt3dms_writers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/mt3d/output_times.h"
#include "aquon32/mt3d/run_species.h"
#include "aquon32/mt3d/species_choice.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;

std::string L(const std::string& line) { return line + "\r\n"; }

// A model of 3 columns, 2 rows and one layer with two species: species 1
// mobile, species 2 mobile; IBOUND specified.
class Mt3dmsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    aq::Reset_Species(species);
    for (int k : {1, 2}) {
      species.Species[std::size_t(k)].Active = -1;
      species.Species[std::size_t(k)].Mobile = -1;
    }
    aq::Set_Species_Name(species.Species[1], "Chloride");
    for (aq::MenuCell c : {aq::MenuCell{4, 3}, aq::MenuCell{4, 4}, aq::MenuCell{4, 5}, aq::MenuCell{15, 3},
                           aq::MenuCell{15, 5}, aq::MenuCell{15, 11}, aq::MenuCell{15, 4}})
      menu()(c.i, c.j) = 0;
    aq::Reset_Dispersion(dispersion, 1);
    m.model.Record.MenuState(2, 8) = 2;  // IBOUND
    m.periods(2);
  }
  aq::TransportInput input() { return {flow, species, dispersion, 0}; }
  aq::MenuState& menu() { return m.model.Record.MenuState; }

  FlowModel m{3, 2, 1};
  aq::FlowInput flow = m.input();
  aq::SpeciesTable species;
  aq::DispersionTable dispersion;
};

TEST_F(Mt3dmsFiles, ResponseListsThePackagesInUseBetweenTheFixedLines) {
  EXPECT_EQ(aq::Mt3dms_Response_Text(menu()),
            L("OUTPUT.MTM") + L("mtmsbtn1.dat") + L("mtmsssm1.dat") + L("mt3d.flo") + L("N"));
  for (aq::MenuCell c : {aq::MenuCell{15, 2}, aq::MenuCell{13, 13}, aq::MenuCell{15, 13}, aq::MenuCell{15, 14}})
    menu()(c.i, c.j) = 2;
  menu()(2, 8) = 0;
  EXPECT_EQ(aq::Mt3dms_Response_Text(menu()), L("OUTPUT.MTM") + L("mtmsbtn1.dat") + L("mtmsadv1.dat") +
                                                  L("mtmsdsp1.dat") + L("mtmsrct2.dat") + L("mtmsgcg1.dat") +
                                                  L("mt3d.flo") + L("N"));
}

// The engine versions that read a name file get it on their command line,
// the older ones the response file on their input: both name the same
// files, in the engine's order, each on the unit the engine takes for its
// type.
TEST_F(Mt3dmsFiles, NameFileListsTheResponseFilesOnTheEngineUnits) {
  struct Case {
    std::vector<aq::MenuCell> on;
    std::string name_file;
    std::string response;
  } cases[] = {
      {{},
       L("LIST 16 OUTPUT.MTM") + L("BTN 1 mtmsbtn1.dat") + L("SSM 4 mtmsssm1.dat") + L("FTL 10 mt3d.flo"),
       L("OUTPUT.MTM") + L("mtmsbtn1.dat") + L("mtmsssm1.dat") + L("mt3d.flo") + L("N")},
      {{{15, 2}, {13, 13}, {15, 13}, {15, 14}},
       L("LIST 16 OUTPUT.MTM") + L("BTN 1 mtmsbtn1.dat") + L("ADV 2 mtmsadv1.dat") + L("DSP 3 mtmsdsp1.dat") +
           L("RCT 8 mtmsrct2.dat") + L("GCG 9 mtmsgcg1.dat") + L("FTL 10 mt3d.flo"),
       L("OUTPUT.MTM") + L("mtmsbtn1.dat") + L("mtmsadv1.dat") + L("mtmsdsp1.dat") + L("mtmsrct2.dat") +
           L("mtmsgcg1.dat") + L("mt3d.flo") + L("N")},
      {{{15, 14}},
       L("LIST 16 OUTPUT.MTM") + L("BTN 1 mtmsbtn1.dat") + L("SSM 4 mtmsssm1.dat") + L("GCG 9 mtmsgcg1.dat") +
           L("FTL 10 mt3d.flo"),
       L("OUTPUT.MTM") + L("mtmsbtn1.dat") + L("mtmsssm1.dat") + L("mtmsgcg1.dat") + L("mt3d.flo") + L("N")},
      {{{13, 13}, {15, 13}},
       L("LIST 16 OUTPUT.MTM") + L("BTN 1 mtmsbtn1.dat") + L("DSP 3 mtmsdsp1.dat") + L("SSM 4 mtmsssm1.dat") +
           L("RCT 8 mtmsrct2.dat") + L("FTL 10 mt3d.flo"),
       L("OUTPUT.MTM") + L("mtmsbtn1.dat") + L("mtmsdsp1.dat") + L("mtmsssm1.dat") + L("mtmsrct2.dat") +
           L("mt3d.flo") + L("N")},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const Case& other : cases)
      for (aq::MenuCell cell : other.on) menu()(cell.i, cell.j) = 0;
    for (aq::MenuCell cell : c.on) menu()(cell.i, cell.j) = 2;
    if (c.on.size() == 4) menu()(2, 8) = 0;  // no sink and source mixing
    EXPECT_EQ(aq::Mt3dms_Name_File_Text(menu()), c.name_file) << c.on.size();
    EXPECT_EQ(aq::Mt3dms_Response_Text(menu()), c.response) << c.on.size();
  }
  // The driver writes it beside the response file.
  aq::TransportRunTable table;
  aq::AsciiFileFlags flags;
  aq::Load_Mt3dms_Run_Table(table, flags, menu(), m.dir.path(), false);
  ASSERT_TRUE(aq::Generate_MT3DMS_Files(input(), table, flags, "").ok);
  EXPECT_EQ(m.file("mtmsfile.nam"), aq::Mt3dms_Name_File_Text(menu()));
}

TEST_F(Mt3dmsFiles, BatchFileRunsTheEngineOnTheNameAndResponseFilesAndNamesTheListing) {
  const std::string text = aq::Mt3dms_Batch_Text("model.aq5", "/opt/mt3dms/mt3dms5", "/data/Run One");
  const std::string expected = L("@COPY model.aq5 flagfile>NUL") + L("/opt/mt3dms/mt3dms5 mtmsfile.nam<mtmsfile") +
                               L("@DEL flagfile>NUL") + L("@ECHO.") +
                               L("@ECHO ------------ AQUON Message -------------") +
                               L("@ECHO MT3D run is complete. See the following file for full run details") +
                               L("@ECHO /data/Run One/OUTPUT.MTM");
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_EQ(text.substr(text.size() - 8), "@PAUSE\r\n");
}

TEST_F(Mt3dmsFiles, AdvectionWritesTheRecordsOfItsScheme) {
  aq::AdvectionSettings& a = m.model.MT3DMSADV1;
  a = aq::Model_File_Defaults().MT3DMSADV1;
  a.MIXELM = 3;
  ASSERT_TRUE(aq::Write_MT3DMS_ADV(input()).ok);
  EXPECT_EQ(m.lines("mtmsadv1.dat"),
            (std::vector<std::string>{"         3       .75      5000         0", "         3        .5",
                                      "     1E-05         2         0        15         0        15",
                                      "         1         0        15", "     .0001"}));
  a.MIXELM = -1;
  ASSERT_TRUE(aq::Write_MT3DMS_ADV(input()).ok);
  EXPECT_EQ(m.lines("mtmsadv1.dat").size(), 1u);
}

// Each scheme reads its own records after the first line: the particle
// tracking line (ITRACK, WD) for every particle scheme, the forward-tracking
// records for MOC and HMOC, the backward ones for MMOC and HMOC.
TEST_F(Mt3dmsFiles, AdvectionRecordsFollowTheSchemeOneByOne) {
  aq::AdvectionSettings& a = m.model.MT3DMSADV1;
  a = aq::Model_File_Defaults().MT3DMSADV1;
  const std::string tracking = "         3        .5";
  const std::string moc = "     1E-05         2         0        15         0        15";
  const std::string mmoc = "         1         0        15";
  struct Case {
    std::int16_t mixelm;
    std::vector<std::string> after_first;
  };
  const Case cases[] = {
      {0, {}},
      {1, {tracking, moc}},
      {2, {tracking, mmoc}},
      {3, {tracking, moc, mmoc, "     .0001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mixelm);
    a.MIXELM = c.mixelm;
    ASSERT_TRUE(aq::Write_MT3DMS_ADV(input()).ok);
    std::vector<std::string> lines = m.lines("mtmsadv1.dat");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, 10), "         " + std::to_string(c.mixelm));
    lines.erase(lines.begin());
    EXPECT_EQ(lines, c.after_first);
  }
}

TEST_F(Mt3dmsFiles, GcgWritesWholeNumbersAsIntegerFields) {
  m.model.MT3DMSGCG1 = {1, 50, 3, 1.0f, 1e-5f, 2.0f, 1};
  ASSERT_TRUE(aq::Write_MT3DMS_GCG(input()).ok);
  EXPECT_EQ(m.file("mtmsgcg1.dat"), L("         1        50         3         1") + L("         1     1E-05         2"));
}

TEST_F(Mt3dmsFiles, DispersionWritesEachLayerArrayThenTheThreeLayerVectors) {
  FlowModel two{3, 2, 2};
  two.fill(53, 1, 10.0f);
  two.fill(53, 2, 2.5f);
  two.set_cell(53, 1, 1, 2, 1, 12.0f);
  dispersion.TRPT[1] = 0.1f;
  dispersion.TRPT[2] = 0.2f;
  dispersion.TRPV[1] = dispersion.TRPV[2] = 0.01f;
  dispersion.DMCOEF[1] = 0.0f;
  dispersion.DMCOEF[2] = 1e-9f;
  const aq::FlowInput f = two.input();
  ASSERT_TRUE(aq::Write_MT3DMS_DSP({f, species, dispersion, 0}).ok);
  const std::string control = "       100         1            (3G14.0)        -1  ";
  const std::string vector = "       100         1            (2G14.0)        -1  ";
  EXPECT_EQ(two.file("mtmsdsp1.dat"),
            L(control + "C1. Longitudinal dispersivity of layer 1") + L("            10            12            10") +
                L("            10            10            10") +
                L(control + "C1. Longitudinal dispersivity of layer 2") +
                L("           2.5           2.5           2.5") + L("           2.5           2.5           2.5") +
                L(vector + "C2. TRPT=(horizontal transverse dispersivity) / (Longitudinal dispersivity)") +
                L("           0.1           0.2") +
                L(vector + "C3. TRPV=(vertical transverse dispersivity) / (Longitudinal dispersivity)") +
                L("          0.01          0.01") +
                L(vector + "C4. effective molecular diffusion coefficient [L^2/T]") +
                L("             0         1E-09"));
}

TEST_F(Mt3dmsFiles, ReactionWritesSorptionAndDecayArraysPerSpecies) {
  menu()(15, 13) = 2;
  species.SorptionType = 1;
  species.ReactionSwitch = 1;
  species.Species[1].ChemicalReaction = -1;  // species 2 has no reaction data
  ASSERT_EQ(aq::Write_Species_File(species, m.dir.path() / "model.spe"), "");
  m.fill(91, 1, 1700.0f);
  m.fill(401, 1, 0.5f);
  m.fill(461, 1, 0.01f);
  m.fill(601, 1, 0.02f);
  ASSERT_TRUE(aq::Write_MT3DMS_RCT(input()).ok);
  // Species 2 has no data: a constant record of 0 stands for each of its
  // arrays; the second sorption array of linear sorption is never used.
  const std::string control = "       100         1            (3G14.0)        -1  ";
  const std::string zero = "         0         0                             0 ";
  auto layer = [](const char* v) { return L(v) + L(v); };
  EXPECT_EQ(m.file("mtmsrct2.dat"),
            L("         1         1         2         0") +
                L(control + "E2A. bulk density [M/L^3] of the porous medium in layer 1") +
                layer("          1700          1700          1700") +
                L(control + "E3. For linear sorption, distribution coefficient of species # 1 in layer 1") +
                layer("            .5            .5            .5") +
                L(zero + "E3. For linear sorption, distribution coefficient of species # 2 in layer 1") +
                L(zero + "E4. For linear sorption, this array is not used") +
                L(zero + "E4. For linear sorption, this array is not used") +
                L(control + "E5. First-order rate constant for the dissolved phase of species # 1 in layer 1") +
                layer("           .01           .01           .01") +
                L(zero + "E5. First-order rate constant for the dissolved phase of species # 2 in layer 1") +
                L(control + "E6. First-order rate constant for the sorbed phase of species # 1 in layer 1") +
                layer("           .02           .02           .02") +
                L(zero + "E6. First-order rate constant for the sorbed phase of species # 2 in layer 1"));
  // Without the reaction package no file is written.
  std::filesystem::remove(m.dir.path() / "mtmsrct2.dat");
  menu()(15, 13) = 0;
  ASSERT_TRUE(aq::Write_MT3DMS_RCT(input()).ok);
  EXPECT_FALSE(std::filesystem::exists(m.dir.path() / "mtmsrct2.dat"));
}

// Kinetic sorption with the initial sorbed concentration option: IGETSC
// on the first line, and after the bulk density each species' initial
// sorbed concentration of every layer, before the sorption constants.
TEST_F(Mt3dmsFiles, KineticSorptionWritesTheInitialSorbedConcentrations) {
  menu()(15, 13) = 2;
  species.SorptionType = 4;
  species.ReactionSwitch = 0;
  species.Species[1].ChemicalReaction = -1;  // species 2 has no reaction data
  ASSERT_EQ(aq::Write_Species_File(species, m.dir.path() / "model.spe"), "");
  m.fill(91, 1, 1700.0f);
  m.fill(1201, 1, 0.25f);
  m.fill(401, 1, 0.5f);
  m.fill(431, 1, 0.75f);
  aq::TransportInput in = input();
  in.IGETSC = 1;
  ASSERT_TRUE(aq::Write_MT3DMS_RCT(in).ok);
  const auto lines = m.lines("mtmsrct2.dat");
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(lines[0], "         4         0         2         1");
  const std::string control = "       100         1            (3G14.0)        -1  ";
  const std::string zero = "         0         0                             0 ";
  const std::string sorbed = "E2A. Initial concentration for the sorbed phase of species #";
  EXPECT_EQ(lines[1], control + "E2A. bulk density [M/L^3] of the porous medium in layer 1");
  EXPECT_EQ(lines[4], control + sorbed + " 1 in layer 1");
  EXPECT_EQ(lines[5], "           .25           .25           .25");
  EXPECT_EQ(lines[7], zero + sorbed + " 2 in layer 1");
  // Then the first and second sorption constants of species 1 (data) and 2.
  EXPECT_EQ(lines[8].substr(0, 51), control.substr(0, 51));
  EXPECT_EQ(lines[9], "            .5            .5            .5");
  EXPECT_EQ(lines[11].substr(0, 51), zero);
  EXPECT_EQ(lines[13], "           .75           .75           .75");
  // Without the option the sorbed arrays are not written and IGETSC is 0.
  in.IGETSC = 0;
  ASSERT_TRUE(aq::Write_MT3DMS_RCT(in).ok);
  const auto without = m.lines("mtmsrct2.dat");
  EXPECT_EQ(without[0], "         4         0         2         0");
  EXPECT_EQ(without.size(), lines.size() - 4);
}

// Dual-domain mass transfer: the immobile-domain porosity (data type 96)
// follows the bulk density, which ISOTHM 5 (no sorption) goes without; the
// sorption constants then repeat the label before them, and with IGETSC the
// starting immobile concentrations come before them.
TEST_F(Mt3dmsFiles, DualDomainWritesTheImmobilePorosityAfterTheBulkDensity) {
  menu()(15, 13) = 2;
  species.ReactionSwitch = 0;
  species.Species[1].ChemicalReaction = -1;  // species 2 has no reaction data
  m.fill(91, 1, 1700.0f);
  m.fill(96, 1, 0.15f);
  m.fill(1201, 1, 0.25f);
  m.fill(401, 1, 0.5f);
  m.fill(431, 1, 0.75f);
  const std::string control = "       100         1            (3G14.0)        -1  ";
  const std::string zero = "         0         0                             0 ";
  auto layer = [](const char* v) { return L(v) + L(v); };
  const std::string density = L(control + "E2A. bulk density [M/L^3] of the porous medium in layer 1") +
                              layer("          1700          1700          1700");
  const std::string porosity_label = "E2B. Porosity of the immobile domain in layer 1";
  const std::string porosity = L(control + porosity_label) + layer("           .15           .15           .15");
  const std::string immobile = "E2C. Initial concentration for the immobile liquid phase of species #";
  // The sorption constants of species 1 (data) and 2 (zero records) under
  // the label written last.
  auto constants = [&](const std::string& label) {
    return L(control + label) + layer("            .5            .5            .5") + L(zero + label) +
           L(control + label) + layer("           .75           .75           .75") + L(zero + label);
  };
  struct Case {
    int ISOTHM, IGETSC;
    std::string text;
  };
  const Case cases[] = {
      {5, 0, L("         5         0         2         0") + porosity + constants(porosity_label)},
      {6, 1,
       L("         6         0         2         1") + density + porosity + L(control + immobile + " 1 in layer 1") +
           layer("           .25           .25           .25") + L(zero + immobile + " 2 in layer 1") +
           constants(immobile + " 2 in layer 1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ISOTHM);
    species.SorptionType = static_cast<std::int16_t>(c.ISOTHM);
    ASSERT_EQ(aq::Write_Species_File(species, m.dir.path() / "model.spe"), "");
    aq::TransportInput in = input();
    in.IGETSC = static_cast<std::int16_t>(c.IGETSC);
    ASSERT_TRUE(aq::Write_MT3DMS_RCT(in).ok);
    EXPECT_EQ(m.file("mtmsrct2.dat"), c.text);
  }
}

// The format field of an array control record counts at most 20 values a
// line, right-aligned in 20 characters, and the layer's lines break there:
// the engine reads the layer with that format.
TEST_F(Mt3dmsFiles, ControlRecordFormatMatchesTheLinesOfTheLayer) {
  struct Case {
    int columns;
    const char* format;
    std::vector<std::size_t> line_lengths;  // of one row of the layer
  };
  for (const Case& c : {Case{12, "           (12G14.0)", {12 * 14}},
                        Case{30, "           (20G14.0)", {20 * 14, 10 * 14}},
                        Case{20, "           (20G14.0)", {20 * 14}}}) {
    SCOPED_TRACE(c.columns);
    FlowModel wide{c.columns, 1, 1};
    wide.fill(53, 1, 1.0f);
    const aq::FlowInput f = wide.input();
    ASSERT_TRUE(aq::Write_MT3DMS_DSP({f, species, dispersion, 0}).ok);
    const auto lines = wide.lines("mtmsdsp1.dat");
    ASSERT_GT(lines.size(), c.line_lengths.size());
    EXPECT_EQ(lines[0].substr(20, 20), c.format);
    for (std::size_t i = 0; i < c.line_lengths.size(); ++i) EXPECT_EQ(lines[1 + i].size(), c.line_lengths[i]);
    EXPECT_NE(lines[1 + c.line_lengths.size()].find("C2."), std::string::npos);
  }
}

TEST_F(Mt3dmsFiles, BasicTransportPutsMobileSpeciesFirstAndGivesEveryActiveSpeciesItsArrays) {
  // Species 1 immobile, species 2 mobile with initial concentrations.
  species.Species[1].Mobile = 0;
  species.Species[2].InitialConcentration = -1;
  m.fill(202, 1, 5.0f);
  m.times.PERIOD_ACTIVE[2] = 0;  // an inactive period is skipped
  m.times.PERIOD_ACTIVE[3] = -1;
  m.times.PERLEN[3] = 7;
  ASSERT_TRUE(aq::Write_MT3DMS_BTN(input()).ok);
  const auto lines = m.lines("mtmsbtn1.dat");
  EXPECT_EQ(lines[2], "         1         2         3         2         2         1");
  EXPECT_EQ(lines[3], "   T   L   M");
  EXPECT_EQ(lines[4], " F F T F F");
  // Species 2 (mobile) first, species 1 after it with a constant record.
  std::vector<std::string> a13;
  for (const std::string& l : lines)
    if (l.find("A13.") != std::string::npos) a13.push_back(l);
  ASSERT_EQ(a13.size(), 2u);
  EXPECT_NE(a13[0].find("for species # 2"), std::string::npos);
  EXPECT_EQ(a13[1].substr(0, 51), "         0         0                             0 ");
  EXPECT_NE(a13[1].find("for species # 1Chloride"), std::string::npos);
  // The active periods 1 and 3: their lengths in the period records.
  EXPECT_EQ(lines[lines.size() - 4].substr(0, 10), "        10");
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 10), "         7");
}

// MT3DMS numbers its output files by the species of the basic transport
// file in their order there; the file tells each file number's model
// species, whatever the species' names (a name may start with digits or
// fill its 80 characters).
TEST_F(Mt3dmsFiles, TheBasicTransportFileTellsWhichSpeciesEachOutputFileHolds) {
  const struct {
    const char* what;
    std::vector<std::pair<int, bool>> active;  // species, mobile
    std::vector<int> files;                    // the species of file 1, 2, ...
  } cases[] = {{"only a later species", {{2, true}}, {2}},
               {"an immobile first species", {{1, false}, {2, true}}, {2, 1}},
               {"all active", {{1, true}, {2, true}, {12, true}, {30, true}}, {1, 2, 12, 30}},
               {"immobile among mobile", {{3, true}, {7, false}, {30, true}}, {3, 30, 7}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    aq::Reset_Species(species);
    for (const auto& [k, mobile] : c.active) {
      species.Species[std::size_t(k)].Active = -1;
      species.Species[std::size_t(k)].Mobile = mobile ? -1 : 0;
    }
    aq::Set_Species_Name(species.Species[2], "25 ppm tracer");
    aq::Set_Species_Name(species.Species[30], std::string(80, '9'));
    aq::Set_Species_Name(species.Species[7], "7");
    ASSERT_TRUE(aq::Write_MT3DMS_BTN(input()).ok);
    const aq::RunSpecies run = aq::Read_Run_Species(m.dir.path());
    EXPECT_TRUE(run.named);
    EXPECT_EQ(run.species, c.files);
    for (std::size_t i = 0; i < c.files.size(); ++i) EXPECT_EQ(run.file_of(c.files[i]), int(i) + 1);
    EXPECT_EQ(run.file_of(5), 0) << "not simulated";
  }
}

// A basic transport file that does not say which species it holds (written
// by hand or by another program, or damaged) gives no species at all rather
// than a guess.
TEST_F(Mt3dmsFiles, ABasicTransportFileWithoutItsSpeciesGivesNone) {
  ASSERT_TRUE(aq::Write_MT3DMS_BTN(input()).ok);
  const std::string good = m.file("mtmsbtn1.dat");
  ASSERT_TRUE(aq::Parse_Run_Species(good).named);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::pair<const char*, std::string> cases[] = {
      {"no species labels", replaced("for species #", "for component ")},
      {"NCOMP counts another number", replaced("         2         2\r\n", "         3         2\r\n")},
      {"a species out of range", replaced("for species # 2", "for species # 31")},
      {"one species twice", replaced("for species # 2", "for species # 1")},
      {"only the header", good.substr(0, good.find("A7."))},
      {"empty", ""}};
  for (const auto& [what, text] : cases) EXPECT_FALSE(aq::Parse_Run_Species(text).named) << what;
  std::filesystem::remove(m.dir.path() / "mtmsbtn1.dat");
  bool missing = false;
  EXPECT_FALSE(aq::Read_Run_Species(m.dir.path(), &missing).named);
  EXPECT_TRUE(missing);
}

// The engine reads the output times eight to a line.
TEST_F(Mt3dmsFiles, SeventeenOutputTimesTakeLinesOfEightEightAndOne) {
  aq::OutputTimes times;
  times.NPRS = 17;
  for (int t = 1; t <= 17; ++t) times.TIMPRS.push_back(static_cast<float>(10 * t));
  ASSERT_EQ(aq::Write_Output_Times(times, aq::Output_Times_Path(m.dir.path() / "model")), "");
  ASSERT_TRUE(aq::Write_MT3DMS_BTN(input()).ok);
  const auto lines = m.lines("mtmsbtn1.dat");
  const auto nprs = std::find(lines.begin(), lines.end(), "        17");
  ASSERT_NE(nprs, lines.end());
  ASSERT_GE(lines.end() - nprs, 4);
  auto times_of = [](std::initializer_list<int> values) {
    std::string line;
    for (int v : values) {
      const std::string t = std::to_string(v);
      line += std::string(10 - t.size(), ' ') + t;
    }
    return line;
  };
  EXPECT_EQ(*(nprs + 1), times_of({10, 20, 30, 40, 50, 60, 70, 80}));
  EXPECT_EQ(*(nprs + 2), times_of({90, 100, 110, 120, 130, 140, 150, 160}));
  EXPECT_EQ(*(nprs + 3), times_of({170}));
}

TEST_F(Mt3dmsFiles, LayerTypesOfFortyOneLayersTakeTwoLines) {
  FlowModel deep{2, 1, 41};
  const aq::FlowInput f = deep.input();
  ASSERT_TRUE(aq::Write_MT3DMS_BTN({f, species, dispersion, 0}).ok);
  const auto lines = deep.lines("mtmsbtn1.dat");
  EXPECT_EQ(lines[5].size(), 80u);
  EXPECT_EQ(lines[6].size(), 2u);
}

// MT3DMS takes the stored layer type as it stands: a type of 4 and above
// (a confining bed beneath the layer) is not reduced as for MT3D.
TEST_F(Mt3dmsFiles, LayerTypesWithAConfiningBedBeneathAreWrittenAsStored) {
  FlowModel three{2, 1, 3};
  three.layers.LAYCON[1] = 5;
  three.layers.LAYCON[2] = 4;
  three.layers.LAYCON[3] = 1;
  const aq::FlowInput f = three.input();
  ASSERT_TRUE(aq::Write_MT3DMS_BTN({f, species, dispersion, 0}).ok);
  EXPECT_EQ(three.lines("mtmsbtn1.dat")[5], " 5 4 1");
}

// Recharge and evapotranspiration concentrations, one array per species
// and period: a period without data of its own writes the array of the last
// period that had some, evapotranspiration takes its own data set, and a
// species without the data set gets the constant 0.
TEST_F(Mt3dmsFiles, RechargeAndEvapotranspirationConcentrationsOfEveryPeriod) {
  for (aq::MenuCell c : {aq::cells::Recharge, aq::cells::Evapotranspiration, aq::MenuCell{15, 9}, aq::MenuCell{15, 7}})
    menu()(c.i, c.j) = 2;
  for (aq::MenuCell c : {aq::cells::GeneralHead, aq::cells::Stream, aq::MenuCell{15, 10}}) menu()(c.i, c.j) = 0;
  species.Species[1].RechargeConc = species.Species[2].RechargeConc = -1;
  species.Species[1].EvapotranspirationConc = -1;
  m.fill(231, 1, 3.0f);  // species 1, period 1 only
  m.fill(232, 1, 4.0f);
  m.fill(261, 1, 0.5f);
  m.fill_period(261, 2, 1, 0.25f);
  m.fill(262, 1, 9.0f);  // species 2 is not marked as having them
  ASSERT_TRUE(aq::Write_MT3DMS_SSM(input()).ok);
  const std::string control = "       100         1            (3G14.0)        -1  ";
  auto array = [&](const std::string& label, const char* row) { return L(control + label) + L(row) + L(row); };
  auto recharge = [](int p, int k) {
    return "D4. Concentration of recharge flux, Period " + std::to_string(p) + "; Species #" + std::to_string(k);
  };
  auto et = [](int p, int k) {
    return "D6. Concentration associated with the Evapotranpiration flux, Period " + std::to_string(p) +
           "; Species #" + std::to_string(k);
  };
  const char* threes = "             3             3             3";
  const char* fours = "             4             4             4";
  EXPECT_EQ(m.file("mtmsssm1.dat"),
            L(" F F T T F F") + L("      2000") +
                // Period 1.
                L("         1") + array(recharge(1, 1), threes) + array(recharge(1, 2), fours) + L("         1") +
                array(et(1, 1), "            .5            .5            .5") + L("         0         0") +
                L("         0") +
                // Period 2: the recharge of period 1 again, evapotranspiration of its own.
                L("         1") + array(recharge(2, 1), threes) + array(recharge(2, 2), fours) + L("         1") +
                array(et(2, 1), "           .25           .25           .25") + L("         0         0") +
                L("         0"));
}

TEST_F(Mt3dmsFiles, SinkSourceCountEqualsTheRecordsOfEveryPeriod) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    int records;  // records of period 1
    int mxss;
    const char* record;  // the first record, or empty
  };
  auto river = [&] {
    menu()(4, 5) = 2;
    menu()(15, 5) = 2;
    species.Species[1].RiverConc = -1;
    m.fill(14, 1, 0.0f);
    m.fill(831, 1, 0.0f);
    m.set_cell(14, 1, 1, 2, 1, -3.0f);  // a negative conductance
    m.set_cell(831, 1, 1, 2, 1, 4.0f);
  };
  const Case cases[] = {
      {"no cells", [] {}, 0, 2000, ""},
      {"negative conductance", river, 1, 2001, "         1         1         2         0         4 4 0 "},
      {"time-variant, one species without data",
       [&] {
         species.Species[2].Active = 0;
         menu()(15, 11) = 2;
         m.fill(5, 1, 1.0f);
         m.fill(54, 1, 0.0f);
         m.set_cell(54, 1, 1, 1, 1, 1.0f);
       },
       0, 2001, ""},
      // MT3DMS takes every drain and well of the flow link file into its
      // sinks and sources: pumping wells, and injection wells without a
      // concentration, count for MXSS though they give no record.
      {"drains and wells",
       [&] {
         menu()(4, 3) = menu()(4, 4) = 2;
         menu()(15, 3) = 2;
         species.Species[1].WellConc = -1;
         m.fill(11, 1, 0.0f);
         m.fill(801, 1, 0.0f);
         m.set_cell(11, 1, 1, 1, 1, -100.0f);
         m.set_cell(11, 1, 1, 2, 2, 50.0f);
         m.set_cell(11, 1, 1, 3, 2, 60.0f);
         m.set_cell(801, 1, 1, 3, 2, 7.0f);
         m.fill(12, 1, 0.0f);
         m.set_cell(12, 1, 1, 1, 2, 5.0f);
         m.set_cell(12, 1, 1, 2, 1, 5.0f);
       },
       1, 2005, "         1         2         3         0         2 7 0 "},
      {"mass loading of two species",
       [&] {
         menu()(15, 4) = 2;
         species.Species[1].MassLoading = species.Species[2].MassLoading = -1;
         m.fill(1061, 1, 0.0f);
         m.fill(1062, 1, 0.0f);
         m.set_cell(1061, 1, 1, 3, 2, 1.0f);
         m.set_cell(1062, 1, 1, 3, 2, 2.0f);
       },
       1, 2001, "         1         2         3         0        15 1  2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.setup();
    ASSERT_TRUE(aq::Write_MT3DMS_SSM(input()).ok);
    const auto lines = m.lines("mtmsssm1.dat");
    const int mxss = std::stoi(lines[1]);
    // Period 1: NSS then its records, period 2: NSS.
    std::size_t at = 2;
    const int nss = std::stoi(lines[at]);
    EXPECT_EQ(nss, c.records);
    EXPECT_EQ(mxss, c.mxss);
    if (nss > 0) {
      EXPECT_EQ(lines[at + 1], c.record);
    }
    std::size_t next = at + 1 + static_cast<std::size_t>(nss);
    ASSERT_LT(next, lines.size());
    EXPECT_EQ(lines[next].size(), 10u) << lines[next];
  }
}

// One source cell of each point package, in a row of four cells: each
// record carries the type code MT3DMS gives that package.
TEST_F(Mt3dmsFiles, SinkSourceRecordsCarryTheTypeOfTheirPackage) {
  FlowModel row{4, 1, 1};
  row.periods(1);
  row.model.Record.MenuState = menu();
  aq::MenuState& mm = row.model.Record.MenuState;
  species.Species[2].Active = 0;  // one component: its value, then ITYPE
  struct Package {
    const char* name;
    aq::MenuCell flow, transport;
    int code;
    float value;  // in the flow package's data set
    int concentration;
    std::int16_t aq::SpeciesRecord::*flag;
    int column;
    int ITYPE;
  };
  const Package packages[] = {
      {"fixed head", aq::cells::Ibound, {15, 10}, 5, -1, 631, &aq::SpeciesRecord::FixedHeadConc, 1, 1},
      {"injection well", aq::cells::Well, {15, 3}, 11, 5, 801, &aq::SpeciesRecord::WellConc, 2, 2},
      {"stream", aq::cells::Stream, {15, 6}, 25, 1, 861, &aq::SpeciesRecord::StreamConc, 3, 4},
      {"general head", aq::cells::GeneralHead, {15, 8}, 21, 2, 661, &aq::SpeciesRecord::GeneralHeadConc, 4, 5},
  };
  for (const Package& pk : packages) {
    mm(pk.flow.i, pk.flow.j) = 2;
    mm(pk.transport.i, pk.transport.j) = 2;
    species.Species[1].*pk.flag = -1;
    row.fill(pk.code, 1, pk.code == 5 ? 1.0f : 0.0f);
    row.set_cell(pk.code, 1, 1, pk.column, 1, pk.value);
    row.fill(pk.concentration, 1, 0.0f);
    row.set_cell(pk.concentration, 1, 1, pk.column, 1, static_cast<float>(10 * pk.column));
  }
  const aq::FlowInput f = row.input();
  ASSERT_TRUE(aq::Write_MT3DMS_SSM({f, species, dispersion, 0}).ok);
  const auto lines = row.lines("mtmsssm1.dat");
  const auto nss = std::find(lines.begin(), lines.end(), "         4");
  ASSERT_NE(nss, lines.end());
  ASSERT_GE(lines.end() - nss, 5);
  for (const Package& pk : packages) {
    SCOPED_TRACE(pk.name);
    const std::string& record = *(nss + pk.column);
    std::istringstream fields(record);
    int layer = 0, r = 0, c = 0, itype = 0;
    float css = 0;
    fields >> layer >> r >> c >> css >> itype;
    EXPECT_EQ(c, pk.column) << record;
    EXPECT_EQ(css, static_cast<float>(10 * pk.column)) << record;
    EXPECT_EQ(itype, pk.ITYPE) << record;
  }
}

TEST_F(Mt3dmsFiles, TheDriverAlwaysWritesBatchAndResponseAndOnlyTheTickedFiles) {
  aq::TransportRunTable table;
  aq::AsciiFileFlags flags;
  flags.MTMSBTN1 = -1;
  aq::Load_Mt3dms_Run_Table(table, flags, menu(), m.dir.path(), false);
  ASSERT_EQ(table.InputFileCount, 2);  // basic transport, sink and source
  EXPECT_EQ(table.InputFileTable[1].Generate, 0);
  EXPECT_EQ(table.InputFileTable[2].Generate, -1);
  table.InputFileTable[2].Generate = 0;
  ASSERT_TRUE(aq::Generate_MT3DMS_Files(input(), table, flags, "").ok);
  EXPECT_FALSE(m.file("mt3dms.bat").empty());
  EXPECT_FALSE(m.file("mtmsfile").empty());
  EXPECT_TRUE(m.file("mtmsbtn1.dat").empty());
  EXPECT_EQ(flags.MTMSSSM1, 0);
  // A file that cannot be written stops the run and keeps its flag cleared.
  table.InputFileTable[2].Generate = -1;
  std::filesystem::create_directory(m.dir.path() / "mtmsssm1.dat");
  EXPECT_FALSE(aq::Generate_MT3DMS_Files(input(), table, flags, "").ok);
  EXPECT_EQ(flags.MTMSSSM1, 0);
  // Changed species clear the flags of the files that hold them.
  flags.MTMSBTN1 = -1;
  aq::Load_Mt3dms_Run_Table(table, flags, menu(), m.dir.path(), true);
  EXPECT_EQ(table.InputFileTable[1].Generate, -1);
}

}  // namespace

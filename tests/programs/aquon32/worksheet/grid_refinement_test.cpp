#include "aquon32/worksheet/grid_refinement.h"

#include "aquon32/worksheet/grid_designer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/side_files.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/core/zones.h"
#include "aquon32/moc3d/moc3d_settings.h"
#include "aquon32/mt3d/dispersion_file.h"
#include "platform/files.h"
#include "programs/aquon32/core/model_folder.h"

namespace aq {
namespace {

using test::read_bytes;

// A model written by the system's own writers in a temporary folder, open
// as the program's current model.
class Refine : public ::testing::Test {
 protected:
  void SetUp() override { ui_ = std::make_unique<platform::ScriptedUi>(), platform::set_ui(ui_.get()); }
  void TearDown() override { platform::set_ui(nullptr); }

  void make_model(int ncol, int nrow, int nlay, float width = 100.0f) {
    Model = Model_File_Defaults();
    Model.Record.NCOL = std::int16_t(ncol);
    Model.Record.NROW = std::int16_t(nrow);
    Model.Record.NLAY = std::int16_t(nlay);
    Model.Record.MenuState(2, 3) = 2;
    CurrentModel = Model_Identity(folder_.dir() / "Model1.aq5");
    Dimension_Grid(Grid, ncol, nrow);
    for (int i = 1; i <= ncol; ++i) Grid.DELR[std::size_t(i)] = width;
    for (int j = 1; j <= nrow; ++j) Grid.DELC[std::size_t(j)] = width;
    Compute_Grid_Coordinates(Grid, Model.GRIDPOSITION);
    ASSERT_TRUE(Write_Model_File(Model, CurrentModel.ModelIniPath));
    ASSERT_TRUE(Write_Grid_File(base(), Model, Grid, Report::Quiet).ok);
    Reset_Layer_Options(Layers);
    ASSERT_EQ(Write_Layer_Options(Layers, nlay, base().string() + ".l"), "");
    Reset_Boreholes(Boreholes);
    Reset_Species(Species);
    Reset_Reaction(Reaction);
    RefinementSteps.Columns.assign(std::size_t(ncol) + 1, 1);
    RefinementSteps.Rows.assign(std::size_t(nrow) + 1, 1);
    RefinementSteps.Layers.assign(std::size_t(nlay) + 1, 1);
  }
  std::filesystem::path base() const { return folder_.base(); }
  FileContext ctx() const { return File_Context(base(), Model.Record); }
  // Writes every layer of a period with one value per layer.
  void write_layers(int code, int period, std::vector<float> per_layer) {
    const FileContext c = ctx();
    std::vector<float> values(std::size_t(c.NCOL) * std::size_t(c.NROW));
    for (std::size_t k = 0; k < per_layer.size(); ++k) {
      std::fill(values.begin(), values.end(), per_layer[k]);
      ASSERT_TRUE(Write_Layer_Data(c, code, period, int(k) + 1, values, Report::Quiet).ok);
    }
  }
  std::vector<float> layer(int code, int period, int k) {
    const FileContext c = ctx();
    std::vector<float> values(std::size_t(c.NCOL) * std::size_t(c.NROW));
    EXPECT_TRUE(Read_Layer_Data(c, code, period, k, values, -99.0f, Report::Quiet).ok);
    return values;
  }
  RefinementOutcome refine(std::int16_t flag = -1) { return Refine_Grid(flag); }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui_->logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }

  test::ModelFolder folder_;
  std::unique_ptr<platform::ScriptedUi> ui_;
};

TEST(RefinementLimits, CellsLayersColumnsAndRowsAreCheckedInThisOrder) {
  const std::string cells = "The total number of cells will exceed 250000. The grid refinement cannot be processed.";
  const std::string layers =
      "The total number of layers of the refined grid exceeds 80. The grid refinement cannot be processed.";
  struct Case {
    int ncol, nrow, nlay;
    std::string refusal;
  } cases[] = {
      {500, 500, 80, ""},    {500, 500, 81, cells.substr(0, 0) + layers}, {501, 499, 1, ""},
      {250001, 1, 1, cells}, {1000, 251, 81, cells},                      {2000, 125, 80, ""},
      {2001, 1, 1, "The total number of columns of the refined grid exceeds 2000. The grid refinement cannot be processed."},
      {1, 2001, 1, "The total number of rows of the refined grid exceeds 2000. The grid refinement cannot be processed."},
  };
  for (const Case& c : cases) {
    const auto refusal = Refinement_Limit_Refusal(c.ncol, c.nrow, c.nlay);
    EXPECT_EQ(refusal ? refusal->text : "", c.refusal) << c.ncol << " x " << c.nrow << " x " << c.nlay;
    if (refusal) {
      EXPECT_EQ(refusal->icon, platform::Icon::Critical);
    }
  }
}

TEST(RefinementLimits, TheMemoryQuestionComesAbove80000CellsWithTheMegabytes) {
  EXPECT_FALSE(Refinement_Memory_Question(400, 200, 1));
  const auto q = Refinement_Memory_Question(80001, 1, 1);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->text,
            "After the grid refinement, your model will have  80001 cells. You will need about  8 Megabytes of RAM "
            "for a flow simulation. Continue anyway?");
  EXPECT_EQ(q->title, "Warning");
  EXPECT_EQ(q->buttons, platform::Buttons::YesNo);
}

TEST(RefinementPlanTest, ParentsAndCumulativeStepsFollowTheStepCounts) {
  RefinementStepCounts steps;
  steps.Columns = {1, 2, 1, 3};
  steps.Rows = {1, 1};
  steps.Layers = {1, 3, 1};
  const RefinementPlan p = Plan_Refinement(steps, 3, 1, 2);
  EXPECT_EQ(p.NCOL, 6);
  EXPECT_EQ(p.NLAY, 4);
  EXPECT_EQ(p.ParentColumn, (std::vector<std::int16_t>{0, 1, 1, 2, 3, 3, 3}));
  EXPECT_EQ(p.CumColumnSteps, (std::vector<float>{0, 2, 3, 6}));
  EXPECT_EQ(p.sub_column(5), 2);
  EXPECT_EQ(p.ParentLayer, (std::vector<std::int16_t>{0, 1, 1, 1, 2}));
  EXPECT_EQ(p.first_sub_layer(2), 4);
}

// One parent cell split by (c, r, s): the values of the sub-cells.
TEST(RefinementRules, EachCodeSharesCopiesOrRenumbersItsValue) {
  struct Case {
    int code;
    int c, r, s;  // steps of the parent column, row, layer
    float v;
    std::vector<float> expected;  // new cells of new layer k, row by row
    int k = 1;
  } cases[] = {
      {11, 2, 3, 1, 300, std::vector<float>(6, 50)},     // well rate shared over 2 x 3
      {14, 2, 1, 2, 80, {20, 20}},                        // river conductance also over the sub-layers
      {1075, 1, 1, 4, 8, {2}},                            // mass loading of species 15
      {60, 2, 2, 3, 90, std::vector<float>(4, 30)},      // transmissivity over the sub-layers only
      {8, 2, 2, 3, 7.5f, std::vector<float>(4, 7.5f)},   // hydraulic conductivity copied
      {5, 3, 1, 1, -1, {-1, -1, -1}},                     // IBOUND copied
      {70, 3, 1, 1, 2, {0, 0, 2}},                        // barrier on the high-column side: last sub-column
      {70, 3, 1, 1, 1, {1, 0, 0}},
      {70, 1, 2, 1, 3, {3, 0}},
      {70, 1, 2, 1, 4, {0, 4}},
      {70, 2, 1, 1, 7, {0, 0}},
  };
  for (const Case& t : cases) {
    RefinementStepCounts steps;
    steps.Columns = {1, std::int16_t(t.c)};
    steps.Rows = {1, std::int16_t(t.r)};
    steps.Layers = {1, std::int16_t(t.s)};
    const RefinementPlan plan = Plan_Refinement(steps, 1, 1, 1);
    std::vector<float> out(std::size_t(t.c * t.r));
    const float parent = t.v;
    Refine_Layer_Values(t.code, plan, t.k, std::span<const float>(&parent, 1), nullptr, out);
    EXPECT_EQ(out, t.expected) << "code " << t.code << " value " << t.v;
  }
}

TEST(RefinementRules, LayerIndicatorsPointToTheTopSubLayerOfTheirOldLayer) {
  RefinementStepCounts steps;
  steps.Columns = {1, 1};
  steps.Rows = {1, 1};
  steps.Layers = {1, 3, 1};  // layer 1 into 3, layer 2 kept: old 2 is new 4
  const RefinementPlan plan = Plan_Refinement(steps, 1, 1, 2);
  struct Case {
    float v, expected;
  } cases[] = {{2, 4}, {1, 1}, {0, 0}, {3, 3}, {1.6f, 4}, {2.5f, 4}, {1.5f, 4}, {0.5f, 0}};
  for (int code : {20, 24, 89})
    for (const Case& c : cases) {
      float out = -1;
      Refine_Layer_Values(code, plan, 1, std::span<const float>(&c.v, 1), nullptr, std::span<float>(&out, 1));
      EXPECT_EQ(out, c.expected) << "code " << code << " value " << c.v;
    }
}

TEST_F(Refine, ATopOf10AndABottomOf4SplitInThreeGiveEvenSubLayers) {
  make_model(2, 1, 1);
  write_layers(3, 1, {10});
  write_layers(4, 1, {4});
  RefinementSteps.Layers[1] = 3;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  ASSERT_EQ(Model.Record.NLAY, 3);
  const float tops[] = {10, 8, 6}, bottoms[] = {8, 6, 4};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(layer(3, 1, k), std::vector<float>(2, tops[k - 1])) << "layer " << k;
    EXPECT_EQ(layer(4, 1, k), std::vector<float>(2, bottoms[k - 1])) << "layer " << k;
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(Refine, ElevationsWithoutTheirPartnerFileAreCarriedNotZeroed) {
  make_model(1, 1, 1);
  write_layers(3, 1, {10});
  RefinementSteps.Layers[1] = 2;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  EXPECT_EQ(layer(3, 1, 1), std::vector<float>{10});
  EXPECT_EQ(layer(3, 1, 2), std::vector<float>{10});

  make_model(1, 1, 1);
  std::filesystem::remove(Data_Type_File_Path(base(), 3));
  write_layers(4, 1, {4});
  RefinementSteps.Layers[1] = 2;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  EXPECT_EQ(layer(4, 1, 1), std::vector<float>{4});
  EXPECT_EQ(layer(4, 1, 2), std::vector<float>{4});
}

TEST_F(Refine, AWellOf300Split2By3Gives50InEverySubCellAndTheWidthsAreShared) {
  make_model(2, 2, 1);
  const FileContext c = ctx();
  std::vector<float> wells{300, 0, 0, 12};  // (row 1: col 1, col 2), (row 2: ...)
  ASSERT_TRUE(Write_Layer_Data(c, 11, 1, 1, wells, Report::Quiet).ok);
  RefinementSteps.Columns[1] = 2;
  RefinementSteps.Rows[1] = 3;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  ASSERT_EQ(Model.Record.NCOL, 3);
  ASSERT_EQ(Model.Record.NROW, 4);
  EXPECT_EQ(layer(11, 1, 1), (std::vector<float>{50, 50, 0, 50, 50, 0, 50, 50, 0, 0, 0, 12}));
  EXPECT_FLOAT_EQ(Grid.DELR[1], 50.0f);
  EXPECT_FLOAT_EQ(Grid.DELR[3], 100.0f);
  EXPECT_FLOAT_EQ(Grid.DELC[2], 100.0f / 3.0f);
  EXPECT_FLOAT_EQ(Grid.X_EDGE[3], 200.0f);  // the outer extent stays
  EXPECT_EQ(RefinementSteps.Columns, (std::vector<std::int16_t>{1, 1, 1, 1}));
  EXPECT_EQ(RefinementSteps.Rows.size(), 5u);
}

TEST_F(Refine, ThePeriodMapIsKeptAndEveryPeriodOfItsOwnIsRefined) {
  make_model(1, 1, 2);
  write_layers(11, 1, {10, 20});
  write_layers(11, 5, {50, 60});
  write_layers(11, 3, {70, 80});
  // Periods 2 to 4 use period 1's data (3 has data of its own that it does
  // not use), 6 on use period 5's.
  auto before = read_bytes(Data_Type_File_Path(base(), 11));
  test::set_i16(before, 2 * 2, 1);
  for (int p = 6; p <= 1000; ++p) test::set_i16(before, std::size_t(2 * (p - 1)), 5);
  test::write_bytes(Data_Type_File_Path(base(), 11), before);
  ASSERT_EQ(test::i16_at(before, 2 * 2), 1);
  ASSERT_EQ(test::i16_at(before, 2 * 6), 5);
  RefinementSteps.Layers[2] = 2;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  const auto after = read_bytes(Data_Type_File_Path(base(), 11));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4000, after.begin()));
  EXPECT_EQ(after.size(), 4000u + 3 * 3 * 4);  // the three records, none added
  EXPECT_EQ(layer(11, 1, 2), std::vector<float>{10});
  EXPECT_EQ(layer(11, 3, 3), std::vector<float>{10});
  EXPECT_EQ(test::f32_at(after, 4000 + 2 * 3 * 4 + 2 * 4), 40.0f);  // period 3's own record, refined
  EXPECT_EQ(layer(11, 5, 1), std::vector<float>{50});
  EXPECT_EQ(layer(11, 7, 3), std::vector<float>{30});
}

// A record that no period holds any more (the later periods of a
// time-independent data set, dropped when the model is opened) is not
// carried over: every refined file is its period tables and whole layers of
// the new grid, and reads without a word.
TEST_F(Refine, EveryDataFileIsItsTablesAndWholeLayersOfTheNewGrid) {
  make_model(2, 1, 1);
  write_layers(8, 1, {5});
  write_layers(8, 2, {6});
  write_layers(11, 1, {300});
  write_layers(11, 3, {30});
  ASSERT_TRUE(Normalize_Period_Maps(ctx(), Report::Quiet).empty());
  ASSERT_EQ(read_bytes(Data_Type_File_Path(base(), 8)).size(), 4000u + 2 * 2 * 4);
  RefinementSteps.Columns[1] = 2;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  ASSERT_EQ(Model.Record.NCOL, 3);
  EXPECT_EQ(read_bytes(Data_Type_File_Path(base(), 8)).size(), 4000u + 3 * 4);
  EXPECT_EQ(read_bytes(Data_Type_File_Path(base(), 11)).size(), 4000u + 2 * 3 * 4);
  EXPECT_EQ(layer(8, 1, 1), std::vector<float>(3, 5));
  EXPECT_EQ(layer(11, 1, 1), (std::vector<float>{150, 150, 300}));
  EXPECT_EQ(layer(11, 3, 1), (std::vector<float>{15, 15, 30}));
  const CellResult cell = Read_Cell_Value(ctx(), 8, 1, 3, 1, 1, -1.0f, Report::Quiet);
  EXPECT_TRUE(cell.ok) << cell.message;
  EXPECT_EQ(cell.value, 5.0f);
  DataTypeReader reader(ctx(), 8);
  std::vector<float> values(3);
  EXPECT_TRUE(reader.read_layer(1, 1, values, -1.0f).ok);
  EXPECT_TRUE(messages().empty());
  for (const auto& entry : std::filesystem::directory_iterator(folder_.dir()))
    EXPECT_FALSE(entry.path().string().ends_with("~")) << entry.path();
}

// One code carried to the new grid and put in place on its own.
FileResult refine_code(const FileContext& refined, const RefinementPlan& plan, int code) {
  FileSetReplacement files(refined.model_base, "grid refinement");
  FileResult r = Refine_Data_Type(refined, plan, code, files);
  if (std::string problem = r.ok ? files.commit() : std::string(); !problem.empty()) r = FileResult{false, problem};
  return r;
}

// A data file takes its refined form only when every new layer is written:
// a write that fails at any point, or the end of the program there, leaves
// the old file as it was, and a failed write leaves no part of the new one.
TEST_F(Refine, ADataFileWhoseRefinedLayersCannotAllBeWrittenKeepsItsOldFile) {
  make_model(2, 2, 2);
  write_layers(11, 1, {300, 30});
  write_layers(11, 4, {12, 24});
  const std::filesystem::path data = Data_Type_File_Path(base(), 11);
  const auto before = read_bytes(data);
  RefinementSteps.Columns[1] = 2;
  RefinementSteps.Layers[2] = 2;
  const RefinementPlan plan = Plan_Refinement(RefinementSteps, 2, 2, 2);
  const FileContext refined = folder_.context(plan.NCOL, plan.NROW, plan.NLAY);
  const auto leftover = data.string() + ".staged~";

  int writes = 0;
  BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return ++writes, 0; });
  ASSERT_TRUE(refine_code(refined, plan, 11).ok);
  BinaryFile::set_write_fault({});
  const auto after = read_bytes(data);
  ASSERT_EQ(after.size(), 4000u + 2 * 3 * 6 * 4);  // two records of 3 layers of 3 x 2 cells
  ASSERT_GE(writes, 7);  // the tables and six layers

  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    test::write_bytes(data, before);
    int n = 0;
    BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return ++n == k ? ENOSPC : 0; });
    const FileResult r = refine_code(refined, plan, 11);
    BinaryFile::set_write_fault({});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(read_bytes(data), before);
    EXPECT_FALSE(std::filesystem::exists(leftover));

    ASSERT_TRUE(test::ended_at_binary_write(k, [&] { refine_code(refined, plan, 11); }));
    EXPECT_EQ(read_bytes(data), before);
  }
  // The part of a new file that the end of the program left is written over.
  ASSERT_TRUE(refine_code(refined, plan, 11).ok);
  EXPECT_EQ(read_bytes(data), after);
  EXPECT_FALSE(std::filesystem::exists(leftover));
}

TEST_F(Refine, LayerTypesOfTheSubLayersUnderAnUnconfinedTopLayer) {
  make_model(1, 1, 2);
  Layers.LAYCON[1] = 1;
  Layers.LAYCON[2] = 3;
  Layers.TRPY[2] = 0.5f;
  RefinementSteps.Layers[1] = 3;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  LayerOptions read;
  ASSERT_EQ(Read_Layer_Options(read, base().string() + ".l"), "");
  EXPECT_EQ((std::vector<int>{read.LAYCON[1], read.LAYCON[2], read.LAYCON[3], read.LAYCON[4]}),
            (std::vector<int>{1, 3, 3, 3}));
  EXPECT_EQ(read.TRPY[4], 0.5f);

  // A one-layer model has no second layer to take the type from.
  make_model(1, 1, 1);
  Layers.LAYCON[1] = 1;
  Layers.LAYCON[2] = 1;  // left over from an earlier model: not read
  RefinementSteps.Layers[1] = 3;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  ASSERT_EQ(Read_Layer_Options(read, base().string() + ".l"), "");
  EXPECT_EQ((std::vector<int>{read.LAYCON[1], read.LAYCON[2], read.LAYCON[3]}), (std::vector<int>{1, 3, 3}));
}

TEST_F(Refine, BoreholesDispersionReactionSpeciesAndMoc3dFollowTheirLayers) {
  make_model(2, 1, 2);
  Boreholes.Boreholes[1].Layer = 2;
  Boreholes.Boreholes[2].Layer = 1;
  Boreholes.Boreholes[3].Layer = 5;  // no layer of the model: left alone
  ASSERT_EQ(Write_Borehole_File(Boreholes, base().string() + ".pol"), "");
  DispersionTable d;
  Reset_Dispersion(d, 2);
  d.TRPT[1] = 1, d.TRPT[2] = 2;
  ASSERT_EQ(Write_Dispersion_File(d, 2, base().string() + ".dps"), "");
  ReactionFile r;
  r.RHOB[1] = 1, r.RHOB[2] = 2;
  ASSERT_EQ(Write_Reaction_File(r, 2, base().string() + ".che"), "");
  SpeciesTable sp;
  Reset_Species(sp);
  sp.Species[4].Reserved[0][0] = 1, sp.Species[4].Reserved[0][1] = 2;
  ASSERT_EQ(Write_Species_File(sp, base().string() + ".spe"), "");
  Moc3dSettingsRecord m;
  Reset_Moc3d_Settings(m, 2, 1, 2);
  m.Subgrid.FirstLayer = m.Subgrid.LastLayer = 2;
  m.Subgrid.FirstColumn = m.Subgrid.LastColumn = 2;
  m.LayerRetardation[2] = 7;
  ASSERT_EQ(Save_Moc3d_Settings(m, Moc3d_Settings_Path(base()), 2), "");

  RefinementSteps.Layers[1] = 3;
  RefinementSteps.Columns[1] = 2;
  ASSERT_EQ(refine(), RefinementOutcome::Done);

  BoreholeTable b;
  ASSERT_EQ(Read_Borehole_File(b, base().string() + ".pol"), "");
  EXPECT_EQ(b.Boreholes[1].Layer, 4);
  EXPECT_EQ(b.Boreholes[2].Layer, 1);
  EXPECT_EQ(b.Boreholes[3].Layer, 5);
  ASSERT_EQ(Read_Dispersion_File(d, 4, Dispersion_File_Path(base())), "");
  EXPECT_EQ((std::vector<float>{d.TRPT[1], d.TRPT[2], d.TRPT[3], d.TRPT[4]}), (std::vector<float>{1, 1, 1, 2}));
  ASSERT_EQ(Read_Reaction_File(r, 4, base().string() + ".che"), "");
  EXPECT_EQ((std::vector<float>{r.RHOB[1], r.RHOB[3], r.RHOB[4]}), (std::vector<float>{1, 1, 2}));
  ASSERT_EQ(Read_Species_File(sp, base().string() + ".spe"), "");
  const auto& reserved = sp.Species[4].Reserved[0];
  EXPECT_EQ((std::vector<float>{reserved[0], reserved[2], reserved[3]}), (std::vector<float>{1, 1, 2}));
  Moc3dSettingsRecord back;
  ASSERT_EQ(Load_Moc3d_Settings(back, Moc3d_Settings_Path(base()), 3, 1, 4), "");
  EXPECT_EQ(back.Subgrid, (Moc3dSubgrid{4, 4, 1, 1, 3, 3}));
  EXPECT_EQ(back.LayerRetardation[4], 7.0f);
  EXPECT_EQ(back.LayerRetardation[3], 1.0f);
}

// A zone file with one square zone per layer, valued by its layer.
void write_zone_file(const FileContext& c, int code, const char* magic) {
  ASSERT_TRUE(Create_Zone_File(c, code, Report::Quiet).ok);
  ZoneTable t;
  for (int l = 1; l <= c.NLAY; ++l) {
    Clear_Zones(t);
    t.ZoneCount = 1;
    t.Zones[1].NodeCount = 4;
    const float xs[] = {0, 1, 1, 0}, ys[] = {0, 0, 1, 1};
    for (int n = 1; n <= 4; ++n) t.Zones[1].X[n] = xs[n - 1], t.Zones[1].Y[n] = ys[n - 1];
    t.Zones[1].Params[1] = float(l);
    Close_Zone(t.Zones[1]);
    ASSERT_TRUE(Save_Zones(c, t, 1, l, code, Report::Quiet).ok);
  }
  auto bytes = read_bytes(Zone_File_Path(c.model_base, code));
  std::memcpy(bytes.data(), magic, 18);
  test::write_bytes(Zone_File_Path(c.model_base, code), bytes);
}

TEST_F(Refine, ZoneFilesOfBothMagicsAreCarriedToTheSubLayers) {
  for (const char* magic : {kZoneFileMagic, kOlderZoneFileMagic}) {
    // The data file of the model refined before holds three layers a record:
    // it is no file of a new two-layer model.
    std::filesystem::remove(Data_Type_File_Path(base(), 8));
    make_model(1, 1, 2);
    write_layers(8, 1, {1, 2});
    write_zone_file(ctx(), 8, magic);
    RefinementSteps.Layers[1] = 2;
    ASSERT_EQ(refine(), RefinementOutcome::Done);
    FileContext c = ctx();
    ZoneTable t;
    const float expected[] = {1, 1, 2};
    for (int k = 1; k <= 3; ++k) {
      ZoneLoadResult loaded = Load_Zones(c, t, 1, k, 8, true, Report::Quiet);
      ASSERT_TRUE(loaded.ok && loaded.found) << magic << " layer " << k;
      ASSERT_EQ(t.ZoneCount, 1);
      EXPECT_EQ(t.Zones[1].Params[1], expected[k - 1]) << magic << " layer " << k;
      EXPECT_EQ(t.Zones[1].XMax(), 1.0f);
    }
    EXPECT_EQ(std::memcmp(read_bytes(Zone_File_Path(base(), 8)).data(), kZoneFileMagic, 18), 0);
  }
}

// The new zone file's period table that cannot be written is named as the
// zone file the user knows, not as the copy beside it, and the model stays
// on the old grid.
TEST_F(Refine, AZoneFileWhoseNewPeriodTableCannotBeWrittenIsNamedByItsOwnName) {
  make_model(1, 1, 2);
  write_layers(8, 1, {1, 2});
  write_zone_file(ctx(), 8, kZoneFileMagic);
  RefinementSteps.Layers[1] = 2;
  const auto before = test::folder_files(folder_.dir());
  BinaryFile::set_write_fault(
      [](std::int64_t, std::size_t n) { return n == std::size_t(kZoneHeaderBytes) ? ENOSPC : 0; });
  EXPECT_EQ(refine(), RefinementOutcome::Failed);
  BinaryFile::set_write_fault({});
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("The file " + Zone_File_Path(base(), 8).string() +
                               " could not be written (No space left on device)."),
            std::string::npos)
      << messages()[0];
  EXPECT_EQ(messages()[0].find("staged~"), std::string::npos) << messages()[0];
  EXPECT_EQ(test::folder_files(folder_.dir()), before);
}

TEST_F(Refine, AZoneFileOfTheHeaderlessLayoutIsLeftAsItIs) {
  make_model(1, 1, 2);
  write_layers(8, 1, {1, 2});
  const std::vector<std::uint8_t> old(320 + 2 * 6640, 0);
  test::write_bytes(Zone_File_Path(base(), 8), old);
  RefinementSteps.Layers[1] = 2;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  EXPECT_EQ(read_bytes(Zone_File_Path(base(), 8)), old);
}

TEST_F(Refine, TooManyCellsAreRefusedAndNothingChanges) {
  make_model(51, 50, 1);
  write_layers(5, 1, {1});
  const auto xy = read_bytes(base().string() + ".xy");
  const auto data = read_bytes(Data_Type_File_Path(base(), 5));
  std::fill(RefinementSteps.Columns.begin() + 1, RefinementSteps.Columns.end(), 10);
  std::fill(RefinementSteps.Rows.begin() + 1, RefinementSteps.Rows.end(), 10);
  EXPECT_EQ(refine(), RefinementOutcome::Refused);
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "The total number of cells will exceed 250000. The grid refinement cannot be processed."});
  EXPECT_EQ(Model.Record.NCOL, 51);
  EXPECT_EQ(read_bytes(base().string() + ".xy"), xy);
  EXPECT_EQ(read_bytes(Data_Type_File_Path(base(), 5)), data);
  EXPECT_EQ(RefinementSteps.Columns, std::vector<std::int16_t>(52, 1));
}

TEST_F(Refine, AGridWhoseWidthsDoNotMatchTheModelIsRefusedWithoutAnyChange) {
  make_model(2, 2, 1);
  const auto xy = read_bytes(base().string() + ".xy");
  Dimension_Grid(Grid, 3, 2);
  RefinementSteps.Columns[1] = 2;
  EXPECT_EQ(refine(), RefinementOutcome::Refused);
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(Model.Record.NCOL, 2);
  EXPECT_EQ(read_bytes(base().string() + ".xy"), xy);
}

TEST_F(Refine, AGridFileThatCannotBeWrittenLeavesTheWholeModelOnTheOldGrid) {
  make_model(2, 2, 1);
  write_layers(5, 1, {1});
  const auto ini = read_bytes(CurrentModel.ModelIniPath);
  const auto data = read_bytes(Data_Type_File_Path(base(), 5));
  std::filesystem::remove(base().string() + ".xy");
  std::filesystem::create_directory(base().string() + ".xy");
  RefinementSteps.Columns[1] = 2;
  EXPECT_EQ(refine(), RefinementOutcome::Failed);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("the model is unchanged"), std::string::npos);
  EXPECT_EQ(Model.Record.NCOL, 2);
  EXPECT_EQ(read_bytes(CurrentModel.ModelIniPath), ini);
  EXPECT_EQ(read_bytes(Data_Type_File_Path(base(), 5)), data);
  EXPECT_EQ(RefinementSteps.Columns, std::vector<std::int16_t>(3, 1));
}

TEST_F(Refine, ExactlyTheLimitAsksAboutMemoryAndNoLeavesTheModelAsItWas) {
  make_model(50, 50, 1);
  const auto xy = read_bytes(base().string() + ".xy");
  std::fill(RefinementSteps.Columns.begin() + 1, RefinementSteps.Columns.end(), 10);
  std::fill(RefinementSteps.Rows.begin() + 1, RefinementSteps.Rows.end(), 10);
  ui_->queue_answer(platform::Answer::No);
  EXPECT_EQ(refine(), RefinementOutcome::Declined);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("will have  250000 cells. You will need about  25 Megabytes"), std::string::npos);
  EXPECT_EQ(ui_->beeps(), 1);
  EXPECT_EQ(Model.Record.NCOL, 50);
  EXPECT_EQ(read_bytes(base().string() + ".xy"), xy);
  EXPECT_EQ(RefinementSteps.Rows, std::vector<std::int16_t>(51, 1));
}

class RecordedDisplay : public RefinementDisplay {
 public:
  void begin(int maximum, const std::string& caption) override { log.push_back(caption + " " + std::to_string(maximum)); }
  void progress(int value) override { last = value; }
  void end(bool shown) override { log.push_back(shown ? "fields shown" : "fields hidden"); }
  std::vector<std::string> log;
  int last = 0;
};

TEST_F(Refine, TheFlagDecidesWhetherTheStatusFieldsComeBack) {
  RecordedDisplay display;
  Set_Refinement_Display(&display);
  for (std::int16_t flag : {0, -1}) {
    make_model(1, 1, 1);
    RefinementSteps.Columns[1] = 2;
    ASSERT_EQ(refine(flag), RefinementOutcome::Done) << messages().back();
  }
  Set_Refinement_Display(nullptr);
  EXPECT_EQ(display.log, (std::vector<std::string>{"Preparing data for the new grid; Please Wait... 1300", "fields hidden",
                                                   "Preparing data for the new grid; Please Wait... 1300",
                                                   "fields shown"}));
  EXPECT_EQ(display.last, 1300);
}

// A file that cannot be carried over stops the refinement: it is named, and
// every file of the model stays as it was, with nothing of the new grid left
// beside it.
TEST_F(Refine, ADamagedDataFileIsNamedAndTheWholeModelStaysOnTheOldGrid) {
  make_model(2, 2, 1);
  write_layers(3, 1, {10});
  write_layers(4, 1, {0});
  write_layers(6, 1, {0.25f});
  // The IBOUND file lost its period tables.
  test::write_bytes(Data_Type_File_Path(base(), 5), std::vector<std::uint8_t>(100, 0));
  const auto files_before = test::folder_files(folder_.dir());
  RefinementSteps.Columns[2] = 2;
  ASSERT_EQ(refine(), RefinementOutcome::Failed);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find(Data_Type_File_Path(base(), 5).string()), std::string::npos);
  EXPECT_NE(messages()[0].find("the model is unchanged"), std::string::npos) << messages()[0];
  EXPECT_EQ(messages()[0].find("backup"), std::string::npos) << messages()[0];
  EXPECT_EQ(Model.Record.NCOL, 2);
  EXPECT_EQ(Grid.columns(), 2);
  EXPECT_EQ(layer(6, 1, 1), std::vector<float>(4, 0.25f));
  EXPECT_EQ(test::folder_files(folder_.dir()), files_before);
  EXPECT_EQ(RefinementSteps.Columns, std::vector<std::int16_t>(3, 1));
}

TEST_F(Refine, ARefinedModelOpensAgainWithItsDataFilesOnTheNewGrid) {
  make_model(3, 2, 2);
  write_layers(3, 1, {20, 10});
  write_layers(4, 1, {10, 0});
  write_layers(5, 1, {1, -1});
  write_layers(24, 1, {2});
  RefinementSteps.Columns = {1, 1, 2, 1};
  RefinementSteps.Rows = {1, 3, 1};
  RefinementSteps.Layers = {1, 2, 1};
  Model.Flags.BAS1 = -1;
  ASSERT_EQ(refine(), RefinementOutcome::Done);

  // Opened again from its files.
  Model = Model_File_Defaults();
  Dimension_Grid(Grid, 1, 1);
  ASSERT_TRUE(Read_Model_File(CurrentModel.ModelIniPath, true));
  EXPECT_EQ(Model.Record.NCOL, 4);
  EXPECT_EQ(Model.Record.NROW, 4);
  EXPECT_EQ(Model.Record.NLAY, 3);
  ASSERT_TRUE(Read_Grid_File(base(), Model, Grid, Report::Quiet).ok);
  EXPECT_FLOAT_EQ(Grid.X_EDGE[4], 300.0f);
  EXPECT_TRUE(Normalize_Period_Maps(ctx(), Report::Quiet).empty());
  EXPECT_EQ(Model.Flags.BAS1, 0);
  const std::uintmax_t cells = 16;
  EXPECT_EQ(std::filesystem::file_size(Data_Type_File_Path(base(), 5)), 4000 + 3 * cells * 4);
  EXPECT_EQ(std::filesystem::file_size(Data_Type_File_Path(base(), 24)), 4000 + cells * 4);
  EXPECT_EQ(layer(3, 1, 2), std::vector<float>(cells, 15));
  EXPECT_EQ(layer(4, 1, 3), std::vector<float>(cells, 0));
  EXPECT_EQ(layer(5, 1, 3), std::vector<float>(cells, -1));
  EXPECT_EQ(layer(24, 1, 1), std::vector<float>(cells, 3));
  EXPECT_TRUE(messages().empty());
}

TEST_F(Refine, LeavingTheDesignerKeepsItsGridAndRefinesOnlyWhenAStepIsAboveOne) {
  for (bool pending : {false, true}) {
    make_model(2, 1, 1);
    std::ofstream(base().string() + ".{d}") << "points";
    Grid.DELR[1] = 50;  // changed in the designer, in memory only
    if (pending) RefinementSteps.Layers[1] = 2;
    int offers = 0;
    EXPECT_EQ(Commit_Grid_Design([&] { ++offers; }), RefinementOutcome::Done);
    EXPECT_EQ(offers, pending ? 1 : 0);
    EXPECT_EQ(Model.Record.NLAY, pending ? 2 : 1);
    EXPECT_FALSE(std::filesystem::exists(base().string() + ".{d}"));
    ModelSettings reread = Model;
    GridGeometry grid;
    ASSERT_TRUE(Read_Grid_File(base(), reread, grid, Report::Quiet).ok);
    EXPECT_EQ(grid.DELR[1], 50.0f);
    EXPECT_FLOAT_EQ(Grid.X_EDGE[2], 150.0f);
  }
  // A backup that failed has put every step back to 1: nothing is refined.
  make_model(2, 1, 1);
  RefinementSteps.Columns[2] = 3;
  EXPECT_EQ(Commit_Grid_Design([] { RefinementSteps.Columns[2] = 1; }), RefinementOutcome::Done);
  EXPECT_EQ(Model.Record.NCOL, 2);
}

// The records of a data type file: the largest entry of its record table.
int record_count(const std::vector<std::uint8_t>& bytes) {
  int n = 0;
  for (int p = 1; p <= 1000; ++p) n = std::max<int>(n, test::i16_at(bytes, std::size_t(2000 + 2 * (p - 1))));
  return n;
}

TEST_F(Refine, TheDemoModelRefinedOpensAgainWithEveryDataFileOnTheNewGrid) {
  const std::filesystem::path demo = folder_.dir() / "demo";
  std::filesystem::copy(AQ_DEMO_DIR, demo);
  const std::string path = (demo / "DEMO.aq5").string();
  std::int16_t ok = 0;
  Open_Model(path, "DEMO.aq5", ok);
  ASSERT_EQ(ok, -1);
  ASSERT_EQ(Model.Record.NCOL, 10);
  ASSERT_EQ(Model.Record.NLAY, 2);
  const FileContext before = File_Context(CurrentModel.base(), Model.Record);
  std::vector<float> old_top(100), old_bottom(100), old_ibound(100);
  ASSERT_TRUE(Read_Layer_Data(before, 3, 1, 1, old_top, 0, Report::Quiet).ok);
  ASSERT_TRUE(Read_Layer_Data(before, 4, 1, 1, old_bottom, 0, Report::Quiet).ok);
  ASSERT_TRUE(Read_Layer_Data(before, 5, 1, 2, old_ibound, 0, Report::Quiet).ok);

  RefinementSteps.Columns.assign(11, 1);
  RefinementSteps.Rows.assign(11, 1);
  RefinementSteps.Layers.assign(3, 1);
  RefinementSteps.Columns[1] = 2;
  RefinementSteps.Columns[10] = 2;
  RefinementSteps.Rows[3] = 3;
  RefinementSteps.Layers[1] = 2;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  EXPECT_TRUE(messages().empty());

  ok = 0;
  Open_Model(path, "DEMO.aq5", ok);
  ASSERT_EQ(ok, -1);
  EXPECT_EQ(Model.Record.NCOL, 12);
  EXPECT_EQ(Model.Record.NROW, 12);
  EXPECT_EQ(Model.Record.NLAY, 3);
  EXPECT_EQ(Grid.columns(), 12);
  EXPECT_FLOAT_EQ(Grid.X_EDGE[12], 1000.0f);
  const FileContext after = File_Context(CurrentModel.base(), Model.Record);
  int files = 0;
  for (int code = 1; code <= 1300; ++code) {
    const auto data = Data_Type_File_Path(after.model_base, code);
    if (!Is_Array_Code(code) || !std::filesystem::exists(data)) continue;
    ++files;
    const auto bytes = read_bytes(data);
    EXPECT_EQ(bytes.size(), 4000u + std::size_t(record_count(bytes)) * Layers_Per_Record(after, code) * 144 * 4)
        << data;
  }
  EXPECT_GE(files, 6);
  std::vector<float> top(144), bottom(144), ibound(144);
  for (int k : {1, 2}) {
    ASSERT_TRUE(Read_Layer_Data(after, 3, 1, k, top, 0, Report::Quiet).ok);
    ASSERT_TRUE(Read_Layer_Data(after, 4, 1, k, bottom, 0, Report::Quiet).ok);
    // New cell (column 2, row 5) lies in old cell (column 1, row 3).
    const float t = old_top[20], b = old_bottom[20];
    EXPECT_FLOAT_EQ(top[4 * 12 + 1], k == 1 ? t : t - (t - b) / 2) << k;
    EXPECT_FLOAT_EQ(bottom[4 * 12 + 1], k == 2 ? b : b + (t - b) / 2) << k;
  }
  ASSERT_TRUE(Read_Layer_Data(after, 5, 1, 3, ibound, 0, Report::Quiet).ok);
  for (int j = 1; j <= 12; ++j)
    for (int i = 1; i <= 12; ++i) {
      const int oi = i == 1 ? 1 : i == 12 ? 10 : i - 1;
      const int oj = j <= 2 ? j : j <= 5 ? 3 : j - 2;
      EXPECT_EQ(ibound[std::size_t((j - 1) * 12 + i - 1)], old_ibound[std::size_t((oj - 1) * 10 + oi - 1)]);
    }
}

// A data file that is a link to data kept elsewhere is refined where the
// data are: the link stays a link, and nothing is left beside either.
TEST_F(Refine, ADataFileThatIsALinkIsRefinedThroughItsTargetAndStaysALink) {
  make_model(2, 1, 1);
  write_layers(5, 1, {-1});
  const std::filesystem::path data = Data_Type_File_Path(base(), 5);
  const std::filesystem::path shared = folder_.dir() / "shared" / "ibound.dat";
  std::filesystem::create_directory(shared.parent_path());
  std::filesystem::rename(data, shared);
  std::filesystem::create_symlink(std::filesystem::path("shared") / "ibound.dat", data);
  RefinementSteps.Columns[1] = 3;
  ASSERT_EQ(refine(), RefinementOutcome::Done);
  EXPECT_TRUE(std::filesystem::is_symlink(data));
  EXPECT_EQ(std::filesystem::read_symlink(data), std::filesystem::path("shared") / "ibound.dat");
  EXPECT_EQ(std::filesystem::file_size(shared), 4000u + 4 * 4);
  EXPECT_EQ(layer(5, 1, 1), std::vector<float>(4, -1));
  EXPECT_EQ(test::folder_files(shared.parent_path()).size(), 1u);
  EXPECT_TRUE(messages().empty());
}

// A model with a file of each kind that a refinement writes anew (the grid,
// the layer options, the elevations, a transient file, a single-layer file,
// a zone file, the boreholes, dispersion, reaction, species and MOC3D
// files), opened from its folder as the user opens it.
class RefineWholeModel : public Refine {
 protected:
  void SetUp() override {
    Refine::SetUp();
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    make_model(2, 2, 2);
    write_layers(3, 1, {20, 10});
    write_layers(4, 1, {10, 0});
    write_layers(5, 1, {1, -1});
    write_layers(11, 1, {300, 30});
    write_layers(11, 3, {12, 24});
    write_layers(24, 1, {2});
    write_layers(8, 1, {1, 2});
    write_zone_file(ctx(), 8, kZoneFileMagic);
    Boreholes.Boreholes[1].Layer = 2;
    ASSERT_EQ(Write_Borehole_File(Boreholes, base().string() + ".pol"), "");
    DispersionTable d;
    Reset_Dispersion(d, 2);
    ASSERT_EQ(Write_Dispersion_File(d, 2, Dispersion_File_Path(base())), "");
    ASSERT_EQ(Write_Reaction_File(ReactionFile{}, 2, base().string() + ".che"), "");
    SpeciesTable sp;
    Reset_Species(sp);
    ASSERT_EQ(Write_Species_File(sp, base().string() + ".spe"), "");
    Moc3dSettingsRecord m;
    Reset_Moc3d_Settings(m, 2, 2, 2);
    ASSERT_EQ(Save_Moc3d_Settings(m, Moc3d_Settings_Path(base()), 2), "");
    original_ = test::folder_files(folder_.dir());

    open_original();
    before_ = test::folder_files(folder_.dir());
    ASSERT_EQ(refine(), RefinementOutcome::Done);
    open();
    ASSERT_EQ(Model.Record.NCOL, 3);
    ASSERT_EQ(Model.Record.NLAY, 3);
    after_ = test::folder_files(folder_.dir());
    ASSERT_NE(after_, before_);
    ASSERT_TRUE(messages().empty()) << messages()[0];
  }
  void TearDown() override {
    test::clear_write_faults();
    Refine::TearDown();
  }

  void open() { ASSERT_TRUE(open_in(folder_.dir())); }
  bool open_in(const std::filesystem::path& dir) {
    std::int16_t ok = 0;
    Open_Model((dir / "Model1.aq5").string(), "Model1.aq5", ok);
    return ok == -1;
  }
  // The folder holds these files and no others.
  void put_back(const std::map<std::string, std::vector<std::uint8_t>>& files) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.dir()))
      std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : files) test::write_bytes(folder_.dir() / name, bytes);
  }
  // The folder holds the model as it was made, opened, with the refinement
  // chosen: a column and a layer split in two.
  void open_original() {
    put_back(original_);
    open();
    RefinementSteps.Columns.assign(3, 1);
    RefinementSteps.Rows.assign(3, 1);
    RefinementSteps.Layers.assign(3, 1);
    RefinementSteps.Columns[1] = 2;
    RefinementSteps.Layers[2] = 2;
    ui_->clear_log();
  }
  // How many writes a refinement of the model makes.
  int writes_of_a_refinement() {
    open_original();
    int writes = 0;
    test::on_every_write([&] { return ++writes, 0; });
    EXPECT_EQ(refine(), RefinementOutcome::Done);
    test::clear_write_faults();
    return writes;
  }
  // After the model is opened again, its files are the old or the new
  // model's, every one whole, and the model read is the one they make.
  enum class Opened { Old, New, Neither, Refused };
  static const char* name_of(Opened o) {
    constexpr const char* kNames[] = {"old", "new", "neither", "refused"};
    return kNames[int(o)];
  }
  Opened opened_again() { return opened_in(folder_.dir()); }
  // What the files of a folder and the model read from them are. Where
  // nothing can be written the records, the new files beside their names
  // and the temporary files of writes that were cut short stay, and are not
  // counted.
  Opened model_of(std::map<std::string, std::vector<std::uint8_t>> files, bool without_leftovers) const {
    if (without_leftovers)
      std::erase_if(files, [](const auto& f) { return f.first.ends_with('~') || f.first.starts_with('.'); });
    if (files == before_ && Model.Record.NCOL == 2 && Model.Record.NLAY == 2) return Opened::Old;
    if (files == after_ && Model.Record.NCOL == 3 && Model.Record.NLAY == 3) return Opened::New;
    return Opened::Neither;
  }
  // The messages of an opening about the refinement tell what it found: one
  // completed opens the new model, one taken back the old one, and a model
  // not opened says why and what to do. An opening that changed the files
  // says so. Empty, or what is wrong.
  std::string untrue_message(Opened opened, bool changed) const {
    bool said = false;
    for (const std::string& m : messages()) {
      if (m.find("grid refinement") == std::string::npos) continue;
      said = true;
      const bool completed = m.find("has now been completed") != std::string::npos;
      const bool taken_back = m.find("as it was before it") != std::string::npos;
      const bool refused = m.find("is not opened") != std::string::npos;
      if (completed + taken_back + refused != 1 || (completed && opened != Opened::New) ||
          (taken_back && opened != Opened::Old) || (refused && opened != Opened::Refused))
        return std::string("untrue for the ") + name_of(opened) + " model: " + m;
      if (refused && m.find("writable") == std::string::npos) return "no way out: " + m;
    }
    if (changed && !said) return "the opening changed the model's files without a word";
    if (opened == Opened::Refused && !said) return "refused without a word";
    return {};
  }
  // Opens the model of a folder: it is the old or the new model, whole,
  // and the messages are true.
  Opened opened_in(const std::filesystem::path& dir) {
    const auto cut = test::folder_files(dir);
    ui_->clear_log();
    const bool opened = open_in(dir);
    const auto files = test::folder_files(dir);
    const Opened o = opened ? model_of(files, false) : Opened::Refused;
    // Leftovers of a cut (records, scratch files) may go without a word.
    bool changed = false;
    for (const auto& [name, bytes] : files)
      changed = changed || ((before_.contains(name) || after_.contains(name)) &&
                            (!cut.contains(name) || cut.at(name) != bytes));
    EXPECT_EQ(untrue_message(o, changed), "");
    EXPECT_TRUE(o == Opened::Old || o == Opened::New) << name_of(o);
    // Said for the failure: the files that are neither the old model's nor
    // the new one's.
    if (o == Opened::Neither)
      for (const auto& [name, bytes] : files)
        if ((!before_.contains(name) || before_.at(name) != bytes) && (!after_.contains(name) || after_.at(name) != bytes))
          ADD_FAILURE() << name << " is neither the old nor the new model's";
    return o;
  }
  // The folder as a cut left it, opened where a user may open it: a copy of
  // it (the original stays as it is), the folder moved and opened through a
  // second path (a link to it), the folder read-only, and the folder where
  // it is. Each
  // opens whole as the old or the new model with true messages; read-only,
  // a model that cannot be made whole there is not opened, and opens whole
  // once its folder can be written. What the opening where it is found.
  // Without a record of the refinement there is nothing an opening could
  // do in one place and not in another: it is opened where it is only.
  Opened opened_everywhere() {
    namespace fs = std::filesystem;
    const fs::path dir = folder_.dir();
    const auto cut = test::folder_files(dir);
    if (!cut.contains(Staging_Record_Path(base()).filename().string()) &&
        !cut.contains(Commit_Record_Path(base()).filename().string()))
      return opened_in(dir);
    const auto restore = [&] { put_back(cut); };
    const fs::path copy = elsewhere_ / "copy", moved = elsewhere_ / "moved", link = elsewhere_ / "link";
    fs::copy(dir, copy, fs::copy_options::recursive);
    {
      SCOPED_TRACE("copied");
      opened_in(copy);
      EXPECT_EQ(test::folder_files(dir), cut) << "the opening of a copy changed the original";
    }
    fs::remove_all(copy);
    fs::rename(dir, moved);
    fs::create_directory_symlink(moved, link);
    {
      SCOPED_TRACE("moved, through a link");
      opened_in(link);
    }
    fs::remove(link);
    fs::rename(moved, dir);
    restore();
    {
      SCOPED_TRACE("read-only");
      fs::copy(dir, copy, fs::copy_options::recursive);
      test::set_folder_writable(copy, false);
      const fs::path config = elsewhere_ / "config";
      fs::create_directories(config);
      fs::permissions(config, fs::perms::all);
      const std::string seen = test::run_unprivileged([&] {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ui_->clear_log();
        const Opened o = open_in(copy) ? model_of(test::folder_files(copy), true) : Opened::Refused;
        return std::string(name_of(o)) + "\n" + untrue_message(o, false);
      });
      test::set_folder_writable(copy, true);
      EXPECT_TRUE(seen == "old\n" || seen == "new\n" || seen == "refused\n") << seen;
      if (seen == "refused\n") {
        SCOPED_TRACE("made writable");
        opened_in(copy);
      }
      fs::remove_all(copy);
    }
    SCOPED_TRACE("where it is");
    return opened_in(dir);
  }

  aq_test::TempDir config_, elsewhere_;
  std::map<std::string, std::vector<std::uint8_t>> original_, before_, after_;
};

// A full disk or a failing write at any of the refinement's writes: the
// model is unchanged and the message says so, or (a new file that could not
// be put in place once all were whole) the next opening completes it.
TEST_F(RefineWholeModel, AWriteThatFailsAnywhereLeavesTheOldModelOrOneThatOpensAsTheNew) {
  const int writes = writes_of_a_refinement();
  ASSERT_GE(writes, 20);
  int old_models = 0, new_models = 0;
  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(writes));
    open_original();
    int n = 0;
    test::on_every_write([&] { return ++n == k ? ENOSPC : 0; });
    EXPECT_EQ(refine(), RefinementOutcome::Failed);
    test::clear_write_faults();
    ASSERT_EQ(messages().size(), 1u);
    const std::string shown = messages()[0];
    EXPECT_EQ(shown.find("backup"), std::string::npos) << shown;
    if (test::folder_files(folder_.dir()) == before_) {
      EXPECT_NE(shown.find("the model is unchanged"), std::string::npos) << shown;
      EXPECT_EQ(Model.Record.NCOL, 2);
    } else {
      EXPECT_NE(shown.find("put in place when the model is opened next"), std::string::npos) << shown;
    }
    const Opened opened = opened_everywhere();
    (opened == Opened::Old ? old_models : new_models) += 1;
  }
  EXPECT_GT(old_models, 0);

  // A file-size limit that the transient well file keeps to on the old grid
  // and not on the new one.
  const std::filesystem::path wells = Data_Type_File_Path(base(), 11);
  open_original();
  const RefinementOutcome limited =
      test::with_file_size_limit(before_.at(wells.filename().string()).size(), [&] { return refine(); });
  EXPECT_EQ(limited, RefinementOutcome::Failed);
  EXPECT_EQ(test::folder_files(folder_.dir()), before_);
  EXPECT_EQ(opened_everywhere(), Opened::Old);
}

// The end of the program at any of the refinement's writes: the next
// opening finds the old model or the new one, whole, and no file of the
// refinement is left over. The writes are shared among four runs of the
// test, every fourth write each, so that they run side by side.
class RefineWholeModelCut : public RefineWholeModel, public ::testing::WithParamInterface<int> {};
constexpr int kCutShares = 4;

TEST_P(RefineWholeModelCut, TheEndOfTheProgramAtAnyWriteLeavesAModelThatOpensAsTheOldOrTheNew) {
  const int writes = writes_of_a_refinement();
  int old_models = 0, new_models = 0;
  for (int k = 1 + GetParam(); k <= writes; k += kCutShares) {
    SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(writes));
    open_original();
    ASSERT_TRUE(test::ended_at_write(k, test::Seams::Every, [&] { refine(); }));
    const Opened opened = opened_everywhere();
    (opened == Opened::Old ? old_models : new_models) += 1;
  }
  EXPECT_GT(old_models, 0);
  EXPECT_GT(new_models, 0);
}
INSTANTIATE_TEST_SUITE_P(EveryFourthWrite, RefineWholeModelCut, ::testing::Range(0, kCutShares));

// The opening that completes a refinement, ended at any of its steps: the
// next opening completes it and says so.
TEST_F(RefineWholeModel, AnOpeningEndedAtAnyStepLeavesTheNextToCompleteTheRefinementAndSaySo) {
  // The end of the program once the refinement's record of the whole set is
  // written: every new file is whole, none in place.
  const int writes = writes_of_a_refinement();
  std::map<std::string, std::vector<std::uint8_t>> committed;
  for (int k = 1; k <= writes && committed.empty(); ++k) {
    open_original();
    ASSERT_TRUE(test::ended_at_write(k, test::Seams::Every, [&] { refine(); }));
    if (std::filesystem::exists(Commit_Record_Path(base()))) committed = test::folder_files(folder_.dir());
  }
  ASSERT_FALSE(committed.empty());
  put_back(committed);
  int opening_writes = 0;
  test::on_every_write([&] { return ++opening_writes, 0; });
  open();
  test::clear_write_faults();
  ASSERT_GE(opening_writes, 3);
  for (int j = 1; j <= opening_writes; ++j) {
    SCOPED_TRACE("the opening ended at write " + std::to_string(j) + " of " + std::to_string(opening_writes));
    put_back(committed);
    ASSERT_TRUE(test::ended_at_write(j, test::Seams::Every, [&] { open(); }));
    EXPECT_EQ(opened_again(), Opened::New);
  }
}

// A new file that could not be put in place while the program went on: no
// second refinement starts over the unfinished one, and the next opening
// completes it and says what happened.
TEST_F(RefineWholeModel, ANewFileNotPutInPlaceIsNamedAtTheNextOpeningAndNoRefinementStartsOverIt) {
  open_original();
  const std::filesystem::path layers = base().string() + ".l";
  platform::set_file_write_fault([&](const std::filesystem::path& file) { return file == layers ? EACCES : 0; });
  EXPECT_EQ(refine(), RefinementOutcome::Failed);
  test::clear_write_faults();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("The file " + layers.string() + " could not be put in place (Permission denied)."),
            std::string::npos)
      << messages()[0];
  const auto unfinished = test::folder_files(folder_.dir());

  ui_->clear_log();
  RefinementSteps.Columns.assign(4, 1);
  RefinementSteps.Rows.assign(3, 1);
  RefinementSteps.Layers.assign(4, 1);
  RefinementSteps.Rows[1] = 2;
  EXPECT_EQ(refine(), RefinementOutcome::Failed);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("open the model again first"), std::string::npos) << messages()[0];
  EXPECT_EQ(test::folder_files(folder_.dir()), unfinished);

  EXPECT_EQ(opened_again(), Opened::New);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0],
            "The grid refinement of the model could not be finished when it was carried out:\nThe file " +
                layers.string() + " could not be put in place (Permission denied).\nIt has now been completed.");
}

// A side file of the refinement that cannot be written is named with the
// reason the system gives, and the model stays as it was.
TEST_F(RefineWholeModel, ASideFileThatCannotBeWrittenIsNamedWithTheReason) {
  open_original();
  const std::filesystem::path boreholes = base().string() + ".pol";
  const RefinementOutcome limited =
      test::with_file_size_limit(before_.at(boreholes.filename().string()).size() / 2, [&] { return refine(); });
  EXPECT_EQ(limited, RefinementOutcome::Failed);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].rfind("The file " + boreholes.string() + " could not be written (File too large).", 0), 0u)
      << messages()[0];
  EXPECT_EQ(test::folder_files(folder_.dir()), before_);
}

// The scratch copies that the refinement of earlier releases left when it
// was ended go when the model is opened.
TEST_F(RefineWholeModel, ScratchCopiesLeftByAnEarlierRefinementGoAtTheOpening) {
  for (int code : {199, 200}) test::write_bytes(Data_Type_File_Path(base(), code), std::vector<std::uint8_t>(4000, 0));
  EXPECT_EQ(opened_again(), Opened::New);
}

}  // namespace
}  // namespace aq

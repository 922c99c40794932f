#include "aqtrak32/tracking/model_open.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>

#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aquon32/core/time_table.h"
#include "programs/aqtrak32/tracking/track_fixture.h"

namespace aqtrak::test {
namespace {

class ModelOpenTest : public TrackFixture {
 protected:
  // A 3 x 2 x 2 model: widths 10, 20, 30 and 5, 15; layer 1 from 100 to
  // 50, layer 2 from 50 to 0; column 3 of layer 1 inactive.
  void build_model() {
    make_model({10, 20, 30}, {5, 15}, 2);
    data_layer(5, 1, 1, {1, 1, 0, 1, 1, 0});
    data_layer(5, 1, 2, {1});
    data_layer(3, 1, 1, {100});
    data_layer(3, 1, 2, {50});
    data_layer(4, 1, 1, {50});
    data_layer(4, 1, 2, {0});
    write_text(dir() / "Model1.l", "2\r\n0 0\r\n");
  }
  ~ModelOpenTest() override { Set_Polyline_Sink_Cells({}); }
};


// The model's arrays come from memory that is not cleared by a loop of
// their own: a resized array holds zeros only, also where it held values
// before, whatever the shape.
TEST(CellArrayTest, AResizedArrayHoldsOnlyZeros) {
  CellArray<float> a;
  for (const auto& [c, r, l] : {std::array<int, 3>{300, 200, 3}, {300, 200, 3}, {10, 10, 1}, {400, 300, 2}}) {
    a.resize(c, r, l);
    ASSERT_EQ(a.values.size(), std::size_t(c + 1) * (r + 1) * (l + 1));
    EXPECT_TRUE(std::all_of(a.values.begin(), a.values.end(), [](float v) { return v == 0 && !std::signbit(v); }));
    std::fill(a.values.begin(), a.values.end(), -7.5f);
  }
}

TEST_F(ModelOpenTest, OpeningReadsGridCellsAndResults) {
  build_model();
  data_layer(6, 1, 1, {0.3f, 0, 0.3f, 0.3f, 0.3f, 0.3f});
  data_layer(6, 1, 2, {0.2f});
  heads("heads.dat", 1, {{1, 1}}, [](int j, int, int k, int, int) { return 60.0f - float(j) - 10 * float(k); });
  std::vector<int> steps;
  std::vector<std::string> captions;
  OpenView view;
  view.progress = [&](int s) { steps.push_back(s); };
  view.caption = [&](const std::string& c) { captions.push_back(c); };
  ASSERT_TRUE(Open_Pathline_Model(Track, model_path(), view));

  EXPECT_EQ(Track.OpenModelTitle, "Model1.aq5");
  EXPECT_EQ(Track.X_EDGE, (std::vector<float>{0, 10, 30, 60}));
  EXPECT_EQ(Track.X_CENTER, (std::vector<float>{0, 5, 20, 45, 60}));
  EXPECT_EQ(Track.Y_CENTER, (std::vector<float>{0, 2.5f, 12.5f, 20}));
  EXPECT_FLOAT_EQ(Track.TOP(2, 2, 1), 100);
  EXPECT_FLOAT_EQ(Track.BOT(2, 2, 2), 0);
  // Zero porosity reads as 0.1, without the missing-file warning.
  EXPECT_FLOAT_EQ(Track.POROSITY(2, 1, 1), 0.1f);
  EXPECT_FLOAT_EQ(Track.POROSITY(2, 1, 2), 0.2f);
  // The heads found as "heads.dat" switched the inactive cells on.
  EXPECT_TRUE(Track.HeadsLoaded);
  EXPECT_EQ(Track.IBOUND_SAVED(3, 1, 1), 0);
  EXPECT_EQ(Track.IBOUND(3, 1, 1), 1);
  EXPECT_EQ(Track.IBOUND(4, 1, 1), 0);  // the border stays 0
  EXPECT_FLOAT_EQ(Track.HeadMin, 47);
  EXPECT_FLOAT_EQ(Track.HeadMax, 49);
  EXPECT_EQ(steps.back(), 12);
  EXPECT_EQ(captions.back(), "AQTRAK - [Model1.aq5]");
  // No budget file: the flows are reported missing.
  const std::vector<std::string> texts = shown_.texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Could not find the budget file: " + (dir() / "BUDGET.DAT").string() +
                         "\r\nRun MODFLOW on the model first: in aq5, Models > MODFLOW > Run...");
}

// An old head file of another letter case beside the one the last flow run
// wrote: the one written last is read, whichever its spelling.
TEST_F(ModelOpenTest, TheHeadFileWrittenLastIsRead) {
  build_model();
  for (const auto& [older, newer] : {std::pair{"heads.dat", "HEADS.DAT"}, {"HEADS.DAT", "heads.dat"}}) {
    SCOPED_TRACE(newer);
    heads(older, 1, {{1, 1}}, [](int, int, int, int, int) { return 90.0f; });
    std::filesystem::last_write_time(dir() / older,
                                     std::filesystem::last_write_time(dir() / older) - std::chrono::hours(1));
    heads(newer, 1, {{1, 1}}, [](int, int, int, int, int) { return 70.0f; });
    ASSERT_TRUE(Open_Pathline_Model(Track, model_path(), OpenView{}));
    EXPECT_EQ(Track.HeadFilePath, dir() / newer);
    EXPECT_FLOAT_EQ(Track.HeadMax, 70);
    for (const char* name : {"heads.dat", "HEADS.DAT"}) std::filesystem::remove(dir() / name);
  }
}

TEST_F(ModelOpenTest, AModelWhoseGridCannotBeUsedIsNotOpened) {
  struct Case {
    std::function<void()> damage;
    std::string starts;
  } cases[] = {
      {[&] { key("DIMENSION", "NX", "4"); }, "The grid file "},
      {[&] { std::filesystem::remove(folder_.base().string() + ".xy"); }, "The grid file "},
      {[&] { key("DIMENSION", "NZ", "0"); }, "The model's grid of 3 columns, 2 rows and 0 layers"},
      {[&] { key("DIMENSION", "NX", "600"); key("DIMENSION", "NY", "600"); }, "The model's grid of 600 columns"},
  };
  for (const Case& c : cases) {
    build_model();
    c.damage();
    shown_.clear();
    Track.OpenModelPath = "old.aq5";
    EXPECT_FALSE(Open_Pathline_Model(Track, model_path()));
    EXPECT_TRUE(Track.OpenModelPath.empty());
    ASSERT_EQ(shown_.texts().size(), 1u);
    EXPECT_EQ(shown_.texts()[0].rfind(c.starts, 0), 0u) << shown_.texts()[0];
  }
  shown_.clear();
  EXPECT_FALSE(Open_Pathline_Model(Track, dir() / "none.aq5"));
  EXPECT_EQ(shown_.texts(), std::vector<std::string>{"File " + (dir() / "none.aq5").string() + " not found!"});
}

// A grid refinement of the main program that the end of the program cut
// short while it put its new files in place (the grid file in place, the
// model file not yet) is completed as the main program's opening does; where
// the folder cannot be written the model is not opened, and the message
// says why.
TEST_F(ModelOpenTest, ARefinementCutShortIsCompletedOrTheModelIsNotOpened) {
  build_model();
  const std::filesystem::path base = folder_.base();
  std::filesystem::copy_file(model_path(), model_path().string() + ".staged~");
  platform::Profile_Write_String("DIMENSION", "NX", "4", model_path().string() + ".staged~");
  aq::GridGeometry grid;
  aq::Dimension_Grid(grid, 4, 2);
  grid.DELR = {0, 5, 5, 20, 30};
  grid.DELC = {0, 5, 15};
  ASSERT_EQ(aq::Write_Grid_File_Data(base.string() + ".xy", grid, 2), "");
  const std::string header = "AQ5 FILE SET REPLACEMENT\ngrid refinement\nModel1.xy\nModel1.aq5\n";
  write_text(base.string() + ".staged~", header);
  write_text(base.string() + ".commit~", header + "END\n");

  aq::test::set_folder_writable(dir(), false);
  const std::string seen = aq::test::run_unprivileged([&] {
    const bool opened = Open_Pathline_Model(Track, model_path());
    return std::string(opened ? "opened" : "refused") + (Track.OpenModelPath.empty() ? "" : " and open") + "\n" +
           (shown_.texts().empty() ? std::string() : shown_.texts()[0]);
  });
  aq::test::set_folder_writable(dir(), true);
  EXPECT_EQ(seen.rfind("refused\nThe grid refinement of the model was cut short", 0), 0u) << seen;
  EXPECT_NE(seen.find("The model is not opened"), std::string::npos) << seen;

  ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
  EXPECT_EQ(Track.X_EDGE, (std::vector<float>{0, 5, 10, 30, 60}));
  ASSERT_FALSE(shown_.texts().empty());
  EXPECT_NE(shown_.texts()[0].find("has now been completed"), std::string::npos) << shown_.texts()[0];
  for (const char* left : {".staged~", ".commit~", ".aq5.staged~"})
    EXPECT_FALSE(std::filesystem::exists(base.string() + left)) << left;
}

TEST_F(ModelOpenTest, OpeningTheSameModelKeepsTheParticlesAnotherResetsThem) {
  build_model();
  data_all_layers(6, 0.25f);
  int resets = 0, defaults = 0;
  OpenView view;
  view.reset_particles = [&] { ++resets; };
  view.set_defaults = [&] { ++defaults; };
  ASSERT_TRUE(Open_Pathline_Model(Track, model_path(), view));
  const std::filesystem::path upper = dir() / "MODEL1.AQ5";
  std::filesystem::copy_file(model_path(), upper);
  Track.Settings.VectorSize = 40;
  ASSERT_TRUE(Open_Pathline_Model(Track, upper, view));
  EXPECT_EQ(defaults, 1);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(Track.Settings.VectorSize, 40);
}

TEST_F(ModelOpenTest, DataTypeLayersReadTheirPeriodsRecord) {
  build_model();
  Track.OpenModelPath = model_path();
  Track.Record.NCOL = 3;
  Track.Record.NROW = 2;
  Track.Record.NLAY = 2;
  data_layer(11, 2, 2, {-5});
  // Period 1 keeps no record of its own.
  const std::filesystem::path wells = folder_.base().string() + ".wel";
  std::vector<std::uint8_t> bytes = aq::test::read_bytes(wells);
  aq::test::set_i16(bytes, 2000, 0);
  aq::test::write_bytes(wells, bytes);
  data_layer(85, 1, 1, {7});
  std::vector<float> layer(6, 1);
  // Period 1 of the well file has no record: the default, but found.
  EXPECT_TRUE(Load_Data_Type_Layer(Track, 11, 1, 2, layer, 3.0f));
  EXPECT_EQ(layer, std::vector<float>(6, 3.0f));
  EXPECT_TRUE(Load_Data_Type_Layer(Track, 11, 2, 2, layer, 3.0f));
  EXPECT_EQ(layer, std::vector<float>(6, -5.0f));
  // Reservoir numbers hold one layer and are read for period 1 whatever the period.
  EXPECT_TRUE(Load_Data_Type_Layer(Track, 85, 4, 1, layer, 0.0f));
  EXPECT_EQ(layer, std::vector<float>(6, 7.0f));
  EXPECT_FLOAT_EQ(Get_Cell_Value(Track, 85, 9, 3, 2, 1, 0).value, 7.0f);
  // A missing file gives the default, not found, and stays missing.
  EXPECT_FALSE(Load_Data_Type_Layer(Track, 12, 1, 1, layer, 2.0f));
  EXPECT_EQ(layer, std::vector<float>(6, 2.0f));
  const CellValue none = Get_Cell_Value(Track, 12, 1, 1, 1, 1, 4.0f);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.value, 4.0f);
  EXPECT_FALSE(std::filesystem::exists(folder_.base().string() + ".drc"));
}

TEST_F(ModelOpenTest, OnlyActivePeriodsAreKeptAndTheParameterFileWins) {
  build_model();
  data_all_layers(6, 0.25f);
  std::string trn = "3 4\r\n";
  trn += "1 10 2 1.5\r\n0 1\r\n0\r\n";
  trn += "0 20 3 1\r\n0 1\r\n0\r\n";
  trn += "-1 30 4.5 1\r\n0 1\r\n0\r\n";
  write_text(dir() / "Model1.TRN", trn);
  ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
  for (const std::string& text : shown_.texts()) EXPECT_EQ(text.find("time file"), std::string::npos) << text;
  EXPECT_EQ(Track.Time.NPER, 2);
  EXPECT_EQ(Track.Record.NPER, 2);
  EXPECT_EQ(Track.Time.PERLEN[2], 30.0f);
  EXPECT_EQ(Track.Time.NSTP[2], 4);  // 4.5 to the even neighbour
  EXPECT_EQ(Track.Time.TSMULT[1], 1.5f);
  EXPECT_EQ(Track.Time.ITMUNI, 4);
  EXPECT_DOUBLE_EQ(Track.Time.StepLength, 365.25);

  std::vector<char> record(50112, 0);
  auto put16 = [&](std::size_t at, std::int16_t v) { std::memcpy(&record[at], &v, 2); };
  auto putf = [&](std::size_t at, float v) { std::memcpy(&record[at], &v, 4); };
  put16(0, 2);
  put16(44, 3);
  put16(2062 + 2 * 2, 1);
  putf(4064 + 4 * 2, 99);
  putf(8068 + 4 * 2, 6);
  putf(12072 + 4 * 2, 1.2f);
  write_text(dir() / "Model1.time_parameters", std::string(record.begin(), record.end()));
  ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
  EXPECT_EQ(Track.Time.NPER, 1);
  EXPECT_EQ(Track.Time.PERLEN[1], 99.0f);
  EXPECT_EQ(Track.Time.NSTP[1], 6);
  EXPECT_EQ(Track.Time.ITMUNI, 3);
  EXPECT_DOUBLE_EQ(Track.Time.StepLength, 8766);
}

// A time file that the main program names as damaged is named with the
// same message when the pathline program opens the model.
TEST_F(ModelOpenTest, ADamagedTimeFileIsNamedAsTheMainProgramNamesIt) {
  build_model();
  data_all_layers(6, 0.25f);
  aq::TimeTable t;
  t.PERIOD_ACTIVE[2] = -1;
  t.TSMULT[2] = 0;
  const std::filesystem::path trn = dir() / "Model1.TRN";
  ASSERT_EQ(aq::Write_Time_File(t, trn), "");
  aq::TimeTable read;
  const std::string message = aq::Read_Time_File(read, trn);
  ASSERT_NE(message.find("is damaged: line 5 holds 0 as the step multiplier of the active stress period 2"),
            std::string::npos)
      << message;
  ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
  const std::vector<std::string> texts = shown_.texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], message);
  EXPECT_EQ(Track.Time.NPER, 2);
}

// A data file that lost a layer reads as the default values: the opening
// names it once, as the main program does, rather than track on them.
TEST_F(ModelOpenTest, ADataFileThatLostALayerIsNamedOnce) {
  build_model();
  data_all_layers(6, 0.25f);
  const std::filesystem::path top = Data_Type_Path(model_path(), 3);
  std::filesystem::resize_file(top, 4000 + 24);
  ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
  const std::vector<std::string> texts = shown_.texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "The data file " + top.string() +
                          " is damaged: it holds 4024 bytes, where its period tables and its 1 record of 2 layers of "
                          "3 x 2 values take 4048 bytes.");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), texts[0]), 1);
  EXPECT_FLOAT_EQ(Track.TOP(1, 1, 1), 0);
}

TEST_F(ModelOpenTest, SinkCellsFollowThePackagesThatAreActive) {
  build_model();
  data_all_layers(6, 0.25f);
  data_layer(11, 1, 1, {-0.001f, 5, 0, 0, 0, 0});   // wells
  data_layer(12, 1, 2, {0, 0, 0, -1, 0, 0});        // drains
  data_layer(14, 1, 2, {0, 0, 0, 0, 3, 0});         // rivers, switched off
  key("MENUSTATE", "MENU_4_3", "2");
  key("MENUSTATE", "MENU_4_4", "2");
  key("MENUSTATE", "MENU_4_5", "1");
  key("MENUSTATE", "MENU_4_9", "2");
  std::vector<int> codes;
  Set_Polyline_Sink_Cells([&](const TrackModel&, int code, int period) {
    codes.push_back(code);
    EXPECT_EQ(period, 1);
    if (code != 25) return PolylineSinks{};
    // A stream crossing an inactive cell, a cell with value 0 and a good one.
    return PolylineSinks{{{3, 1, 1, 2.0f}, {2, 2, 1, 0.0f}, {3, 2, 2, 1.0f}}, {}};
  });
  ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
  EXPECT_EQ(codes, (std::vector<int>{12, 25}));
  std::vector<std::array<int, 3>> sinks;
  for (int k = 1; k <= 2; ++k)
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 3; ++j)
        if (Track.SINK_FLAG(j, i, k) == -1) sinks.push_back({j, i, k});
  EXPECT_EQ(sinks, (std::vector<std::array<int, 3>>{{1, 1, 1}, {1, 2, 2}, {3, 2, 2}}));
}

TEST_F(ModelOpenTest, GridHelpersLocatePointsAndElevations) {
  build_model();
  data_all_layers(6, 0.25f);
  ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
  const struct {
    float x, y;
    int column, row;
  } points[] = {{10, 5, 1, 1}, {10.01f, 5.01f, 2, 2}, {-0.1f, 3, 0, 1}, {60, 20, 3, 2}, {61, 21, 0, 0}};
  for (const auto& p : points) {
    int j = -1, i = -1;
    Find_Cell_Of_Point(Track, p.x, p.y, j, i);
    EXPECT_EQ(j, p.column) << p.x;
    EXPECT_EQ(i, p.row) << p.y;
  }
  const struct {
    float z;
    int layer;
  } levels[] = {{150, 1}, {100, 1}, {50, 2}, {49, 2}, {0, 0}, {-3, 2}};
  for (const auto& l : levels) EXPECT_EQ(Find_Layer_Of_Elevation(Track, l.z, 2, 2), l.layer) << l.z;
  std::filesystem::remove(folder_.base().string() + ".top");
  EXPECT_EQ(Find_Layer_Of_Elevation(Track, 1e19f, 2, 2), 1);

  Track.Settings.GRIDPOSITION.LEFT = 100;
  Track.Settings.GRIDPOSITION.TOP = 200;
  float gx = 0, gy = 0;
  Convert_World_To_Grid(Track.Settings, 110, 195, gx, gy);
  EXPECT_FLOAT_EQ(gx, 10);
  EXPECT_FLOAT_EQ(gy, 5);

  EXPECT_FALSE(Check_File_Exists(""));
  EXPECT_TRUE(Check_File_Exists(model_path()));
  Track.PlanLayer = 1;
  Track.IBOUND.fill(0);
  float lo = 0, hi = 0;
  Find_Layer_Min_Max(Track, Track.HEAD, lo, hi);
  EXPECT_EQ(lo, 1e30f);
  EXPECT_EQ(hi, -1e30f);
}

// The drawing loops' progress step: the window hears of steps of 5 percent
// or more only, never of more than 100, and its Esc stops the loop.
TEST(UpdateProgress, TheWindowHearsOfStepsOfFiveUpToAHundredAndItsEscStops) {
  const struct {
    std::int16_t last, percent;
    int shown;  // what the window was told; -1 nothing
  } cases[] = {{0, 3, -1}, {0, 4, -1}, {0, 5, 5}, {33, 37, -1}, {33, 38, 38}, {95, 120, 100}, {100, 100, -1}};
  for (const auto& c : cases) {
    std::vector<int> told;
    std::int16_t last = c.last, percent = c.percent;
    EXPECT_FALSE(Update_Progress(last, percent, [&](int p) {
      told.push_back(p);
      return false;
    }));
    EXPECT_EQ(told, c.shown < 0 ? std::vector<int>{} : std::vector<int>{c.shown}) << c.last << " " << c.percent;
    EXPECT_EQ(last, c.shown < 0 ? c.last : c.shown) << c.last << " " << c.percent;
    EXPECT_EQ(percent, c.shown < 0 ? c.percent : c.shown) << c.last << " " << c.percent;
  }
  // Esc is looked for at a step only; without a window nothing stops.
  const ProgressStep escape = [](int) { return true; };
  std::int16_t last = 0, percent = 4;
  EXPECT_FALSE(Update_Progress(last, percent, escape));
  percent = 10;
  EXPECT_TRUE(Update_Progress(last, percent, escape));
  percent = 20;
  EXPECT_FALSE(Update_Progress(last, percent, {}));
  EXPECT_EQ(last, 20);
}

}  // namespace
}  // namespace aqtrak::test

// The results extractor's logic: the period and step checks, the reading of
// plan views and cross-sections from files of the test writer, the saved
// files and Apply.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "aquon32/core/number_forms.h"
#include "aquon32/results/extraction/result_extraction.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/results/result_fixture.h"

namespace {

constexpr int kCols = 3, kRows = 2, kLays = 2;

// Layer k of a time step holds 100 k + 10 r + c (+ 1000 for step 2).
std::vector<float> layer_values(int k, int step = 1) {
  std::vector<float> v;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) v.push_back(float(1000 * (step - 1) + 100 * k + 10 * r + c) + 0.25f);
  return v;
}

class Extraction : public ResultFileTest {
 protected:
  platform::ScriptedUi ui;
  aq::ExtractionModel model;

  void SetUp() override {
    ResultFileTest::SetUp();
    platform::set_ui(&ui);
    model.folder = dir_;
    model.NCOL = kCols;
    model.NROW = kRows;
    model.NLAY = kLays;
    for (int layout : {1}) {
      write("heads.dat", layout, [](aqtest::ResultFileWriter& w) {
        for (int step = 1; step <= 2; ++step)
          for (int k = 1; k <= kLays; ++k)
            w.layer_record(step, 1, 1.0f * step, 1.0f * step, "            HEAD", kCols, kRows, k,
                           layer_values(k, step));
      });
    }
  }
  void TearDown() override {
    platform::set_ui(nullptr);
    ResultFileTest::TearDown();
  }
};

TEST_F(Extraction, PeriodAndStepBoxesAreCheckedAgainstTheActivePeriods) {
  aq::TimeTable times{};
  // Periods 1 and 3 are active with 4 and 7 steps; period 2 is not.
  times.PERIOD_ACTIVE[1] = -1;
  times.NSTP[1] = 4;
  times.NSTP[2] = 9;
  times.PERIOD_ACTIVE[3] = -1;
  times.NSTP[3] = 7;
  EXPECT_EQ(aq::Time_Steps_Of_Active_Period(times, 1), 4);
  EXPECT_EQ(aq::Time_Steps_Of_Active_Period(times, 2), 7);  // MODFLOW's period 2 is period 3 here
  EXPECT_EQ(aq::Time_Steps_Of_Active_Period(times, 3), 0);

  std::int16_t period = 0, step = 0;
  struct Case {
    const char* text;
    int nper;
    const char* message;
  } periods[] = {{"0", 2, "Valid range of Stress Period is 1 to  2"},
                 {"3", 2, "Valid range of Stress Period is 1 to  2"},
                 {"1", 0, "Valid range of Stress Period is 1 to  0"},
                 {"40000", 2, "Valid range of Stress Period is 1 to  2"},
                 {"abc", 2, "Valid range of Stress Period is 1 to  2"},
                 {"1,9", 2, nullptr},
                 {"2.5", 2, nullptr}};
  for (const Case& c : periods) {
    const auto refusal = aq::Check_Stress_Period(c.text, c.nper, period);
    if (c.message) EXPECT_EQ(refusal.value_or("accepted"), c.message) << c.text;
    else EXPECT_FALSE(refusal.has_value()) << c.text;
  }
  EXPECT_EQ(period, 2);  // 2.5 rounds to the even 2
  EXPECT_EQ(aq::Check_Time_Step("5", 4, 1, step).value_or(""),
            "Valid range of Time Step is 1 to  4 for the stress period  1");
  EXPECT_FALSE(aq::Check_Time_Step("4", 4, 1, step).has_value());
  EXPECT_EQ(step, 4);
}

TEST_F(Extraction, PlanAndSectionGridsTakeTheirCellsFromTheLayersRead) {
  aq::ExtractionSource s;
  s.period = 1;
  s.step = 2;
  std::vector<float> layer(kCols * kRows);
  aq::ExtractionGrid grid;

  grid.setup(aq::Orientation::Plan, kCols, kRows, kLays);
  EXPECT_EQ(grid.rows, kRows);
  EXPECT_EQ(grid.columns, kCols);
  ASSERT_TRUE(aq::Read_Extraction_Layer(s, model, 2, layer).success);
  grid.take_layer(layer, kCols, kRows, 1, 2);
  EXPECT_EQ(grid.at(2, 3), 1223.25f);

  // Along column 2: a row per layer, a column per model row.
  grid.setup(aq::Orientation::ColumnSection, kCols, kRows, kLays);
  EXPECT_EQ(grid.rows, kLays);
  EXPECT_EQ(grid.columns, kRows);
  for (int k = 1; k <= kLays; ++k) {
    ASSERT_TRUE(aq::Read_Extraction_Layer(s, model, k, layer).success);
    grid.take_layer(layer, kCols, kRows, k, 2);
  }
  EXPECT_EQ(grid.at(1, 2), 1122.25f);
  EXPECT_EQ(grid.at(2, 1), 1212.25f);

  // Along row 1: a column per model column.
  grid.setup(aq::Orientation::RowSection, kCols, kRows, kLays);
  EXPECT_EQ(grid.columns, kCols);
  ASSERT_TRUE(aq::Read_Extraction_Layer(s, model, 2, layer).success);
  grid.take_layer(layer, kCols, kRows, 2, 1);
  EXPECT_EQ(grid.at(2, 3), 1213.25f);
  EXPECT_FALSE(grid.has(1, 1));

  // A time step that is not in the file: one message, the grid as it was.
  s.step = 3;
  EXPECT_FALSE(aq::Read_Extraction_Layer(s, model, 1, layer).success);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
}

TEST_F(Extraction, SavedFilesFollowTheOrientation) {
  aq::GridGeometry geometry;
  aq::Dimension_Grid(geometry, kCols, kRows);
  for (int c = 1; c <= kCols; ++c) geometry.DELR[std::size_t(c)] = 10;
  for (int r = 1; r <= kRows; ++r) geometry.DELC[std::size_t(r)] = 20;
  aq::Compute_Grid_Coordinates(geometry, 0, 0, 0);
  aq::OptionsSettings options;
  options.HNOFLO = 1113.25f;
  aq::FileContext files{dir_ / "m", kCols, kRows, kLays};
  // Top 50 and bottom 30 in every cell of layer 1, nothing for layer 2.
  aq::Write_Layer_Data(files, 3, 1, 1, std::vector<float>(kCols * kRows, 50.0f));
  aq::Write_Layer_Data(files, 4, 1, 1, std::vector<float>(kCols * kRows, 30.0f));

  aq::ExtractionGrid grid;
  grid.setup(aq::Orientation::ColumnSection, kCols, kRows, kLays);
  std::vector<float> layer = layer_values(1, 2);
  grid.take_layer(layer, kCols, kRows, 1, 3);
  const auto path = dir_ / "section.dat";
  ASSERT_TRUE(aq::Write_Extraction(path, aq::MatrixLayout::SurferRealWorld, grid, 3, geometry, options, files).empty());
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Row 1 of column 3 is HNOFLO and left out; row 2 lies at y 30 + 10, x 30
  // (the centre of row 2); layer 2 was not read: its cells have no value
  // and no line.
  const std::string expected_first = "            30            40" + std::string(7, ' ') + "1123.25\r\n";
  EXPECT_EQ(text.str(), expected_first);
}

TEST_F(Extraction, ApplyPutsThePlanIntoTheChosenSetAsItsTextsRead) {
  aq::ExtractionGrid grid;
  grid.setup(aq::Orientation::Plan, kCols, kRows, kLays);
  std::vector<float> layer = {1.0f / 3, 2, 3, 4, 5, 6};
  grid.take_layer(layer, kCols, kRows, 1, 1);
  aq::LayerValueSets values;
  values.dimension(3, kRows, kCols);
  aq::Apply_Extraction(grid, values, 2);
  EXPECT_EQ(values(2, 1, 1), 0.3333333f);
  EXPECT_EQ(values(2, 2, 3), 6.0f);
  EXPECT_EQ(values(1, 2, 3), 0.0f);
  aq::Apply_Extraction(grid, values, 4);  // no such set: nothing
  EXPECT_EQ(values.values.size(), std::size_t(3 * (kRows + 1) * (kCols + 1)));
}

}  // namespace

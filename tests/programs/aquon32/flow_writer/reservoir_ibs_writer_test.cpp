/*
 * Tests the writers of the reservoir and interbed storage packages, and the stage interpolation
 * that the first one relies on. For reservoirs, a stage file must lie in the model folder before
 * the writer runs; it reads the time and stage tables from there and writes the stage at the start
 * and end of each active period. For interbed storage, flags choose the layers that get arrays,
 * and intervals choose the time steps whose results are saved. The checks read the written files
 * back as text.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "aquon32/flow_writer/package_writers.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;

// Tables start at index 1 and hold at most 200 points; index 0 is not used. Places after the last
// point stay 0, so Reservoir_Stage has to tell the end of a table from its values.
float stage(std::initializer_list<std::pair<float, float>> table, float t) {
  std::array<float, 201> T{}, S{};
  std::size_t i = 1;
  for (auto [time, s] : table) {
    T[i] = time;
    S[i] = s;
    ++i;
  }
  return aq::Reservoir_Stage(T, S, t);
}

// Between two points the stage is linear: at time 5 it is 5 + (7 - 5) * 5 / 10 = 6, and at 15,
// halfway from 7 to 6, it is 6.5. After the last time the last stage holds, so 35 gives 6 and not
// the 0 of the unused places.
TEST(ReservoirStage, InterpolatesHoldsAndAveragesEqualTimes) {
  struct Case {
    std::initializer_list<std::pair<float, float>> table;
    float t, expected;
  } cases[] = {
      {{{0, 5}, {10, 7}, {20, 6}}, 5, 6},
      {{{0, 5}, {10, 7}, {20, 6}}, 15, 6.5f},
      {{{0, 5}, {10, 7}, {20, 6}}, 20, 6},
      {{{0, 5}, {10, 7}, {20, 6}}, 35, 6},
      {{{10, 4}, {10, 8}, {20, 6}}, 10, 6},  // equal end times: the mean
      {{{10, 4}, {20, 8}}, 5, 4},            // before the first time: the first stage
      {{}, 7, 0},                            // an empty table
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(stage(c.table, c.t), c.expected) << c.t;
  // Entry 200 counts like every other.
  std::array<float, 201> T{}, S{};
  for (std::size_t i = 1; i <= 200; ++i) {
    T[i] = static_cast<float>(i);
    S[i] = static_cast<float>(i) * 2;
  }
  // A full table has no zeros behind it to mark its end. The time 199.5 needs entry 200, (398 +
  // 400) / 2 = 399, and 500 lies past it and holds 400.
  EXPECT_FLOAT_EQ(aq::Reservoir_Stage(T, S, 199.5f), 399);
  EXPECT_FLOAT_EQ(aq::Reservoir_Stage(T, S, 500), 400);
}

// The number of pairs must fit the heading: the tests use 200 for the AQUON5000 form and 100 for
// the AQUON4000 form. There are always 20 tables; only the first has stages other than 0.
void write_stage_file(const std::filesystem::path& path, const char* heading, int pairs) {
  std::ofstream out(path, std::ios::binary);
  out << heading << "\r\n";
  for (int j = 1; j <= 20; ++j) {
    out << "Reservoir " << j << "\r\n";
    for (int i = 1; i <= pairs; ++i) {
      if (j == 1 && i == 1) out << "0, 5\r\n";
      else if (j == 1 && i == 2) out << "10, 7\r\n";
      else if (j == 1 && i == 3) out << "20, 6\r\n";
      else out << "0, 0\r\n";
    }
  }
}

class Reservoirs : public ::testing::Test {
 protected:
  Reservoirs() : f(2, 1, 1) {
    f.model.OutputControl.IECHO = 0;
    f.model.RES1.OPTION = 1;
    f.model.RES1.NPTS = 5;
    f.times.PERIOD_ACTIVE.fill(0);
    // Period 3 is inactive, and its length of 7 must not move the later ones. The active periods
    // run from 0 to 5, 5 to 15, 15 to 20 and 20 to 30.
    const float lengths[] = {5, 10, 7, 5, 10};
    for (int p = 1; p <= 5; ++p) f.times.PERLEN[static_cast<size_t>(p)] = lengths[p - 1];
    for (int p : {1, 2, 4, 5}) f.times.PERIOD_ACTIVE[static_cast<size_t>(p)] = -1;  // period 3 inactive
    f.times.NPER = 4;
    f.fill(85, 1, 0);
    // Array 85 holds reservoir numbers, with 0 for no reservoir. The highest number, 2, becomes
    // the count in the file, although no cell belongs to reservoir 1.
    f.set_cell(85, 1, 1, 2, 1, 2);
    f.fill(89, 1, 1);
    f.fill(86, 1, 50);
    f.fill(87, 1, 0.1f);
    f.fill(88, 1, 2);
  }
  FlowModel f;
};

TEST_F(Reservoirs, ArraysAndStagesOfEveryActivePeriod) {
  write_stage_file(f.dir.path() / "model.RES", "AQUON5000_RESERVOIR_FILE", 200);
  aq::WriteResult r = aq::Write_RES_File(f.input(), 1);
  ASSERT_TRUE(r.ok) << r.message;
  // The first line holds the option as OPTION + 1, here 2. At the end each period has one line for
  // each reservoir: the first goes from 5 to 6, 6 to 6.5, 6.5 to 6 and 6 to 6, the stages at the
  // times 0, 5, 15, 20 and 30.
  EXPECT_EQ(f.file("res1.dat"),
            "         2        50         2         1         5\r\n"
            "        27         1            (2G14.0)        -1  Locations of Reservoirs\r\n"
            "             0             2\r\n"
            "        27         1               (2I3)        -1  Layer indicator array\r\n"
            "  1  1\r\n"
            "        27         1            (2G14.0)        -1  Bottom Elevation of Reserviors\r\n"
            "            50            50\r\n"
            "        27         1            (2G14.0)        -1  Bed Conductivity of Reserviors\r\n"
            "            .1            .1\r\n"
            "        27         1            (2G14.0)        -1  Bed Thickness of Reserviors\r\n"
            "             2             2\r\n"
            "         5         6\r\n"
            "         0         0\r\n"
            "         6       6.5\r\n"
            "         0         0\r\n"
            "       6.5         6\r\n"
            "         0         0\r\n"
            "         6         6\r\n"
            "         0         0\r\n");
}

TEST_F(Reservoirs, OlderFileFormAndUnknownFileAndOptionWithoutIndicator) {
  write_stage_file(f.dir.path() / "model.RES", "AQUON4000_RESERVOIR_FILE", 100);
  f.model.RES1.OPTION = 2;
  ASSERT_TRUE(aq::Write_RES_File(f.input(), 1).ok);
  auto lines = f.lines("res1.dat");
  EXPECT_EQ(lines[0], "         2        50         3         1         5");
  EXPECT_EQ(f.file("res1.dat").find("Layer indicator"), std::string::npos);
  // Without the layer indicator array the file is two lines shorter ahead of the stages, which now
  // start at index 9 instead of 11.
  EXPECT_EQ(lines[9], "         5         6");
  write_stage_file(f.dir.path() / "model.RES", "SOMETHING ELSE", 200);
  ASSERT_TRUE(aq::Write_RES_File(f.input(), 1).ok);
  // An unknown heading is not an error for the writer: the file is still written, with stages of
  // 0.
  EXPECT_EQ(f.lines("res1.dat")[9], "         0         0");
}

TEST_F(Reservoirs, MoreThanTwentyReservoirsAreRefused) {
  // The stage file has 20 tables, so 21 is the first number without one.
  f.set_cell(85, 1, 1, 1, 1, 21);
  // An older file is removed first, so that the last check can only find one made by this call.
  std::filesystem::remove(f.dir.path() / "res1.dat");
  aq::WriteResult r = aq::Write_RES_File(f.input(), 1);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("1 to 20"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "res1.dat"));
}

TEST(InterbedStorage, FortyFiveLayersAndArraysOfInterbedLayers) {
  FlowModel f(1, 1, 45);
  f.model.OutputControl.IECHO = 0;
  f.layers.InterbedLayer[2] = -1;
  f.layers.InterbedLayer[44] = -1;
  f.fill(72, 2, 12.5f);
  ASSERT_TRUE(aq::Write_IBS_File(f.input(), 1).ok);
  auto lines = f.lines("ibs1.dat");
  EXPECT_EQ(lines[0], "        50         1");
  std::string first;
  for (int k = 1; k <= 40; ++k) first += k == 2 ? " 1" : " 0";
  EXPECT_EQ(lines[1], first);
  // The second line covers layers 41 to 45, so layer 44 is its fourth flag.
  EXPECT_EQ(lines[2], " 0 0 0 1 0");
  EXPECT_EQ(lines[3], "        29         1            (1G14.0)        -1  3. DATA HC() = Preconsolidation head of the layer 2");
  EXPECT_EQ(lines[4], "          12.5");
  EXPECT_EQ(lines[9], "        29         1            (1G14.0)        -1  '6. DATA COM() = starting compaction of the layer 2");
  EXPECT_EQ(lines[11].substr(52), "3. DATA HC() = Preconsolidation head of the layer 44");
  EXPECT_EQ(lines[19], "         0         0         0        53        53        53");
  // Each of the two marked layers has four arrays of two lines, 16 in all. With the three lines
  // before them, the output line and one time step this makes 21.
  EXPECT_EQ(lines.size(), 21u);
}

// The steps whose ISUBSV is 1, as (period, step).
std::vector<std::pair<int, int>> saved_steps(FlowModel& f) {
  // This is not an ASSERT because that macro returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(aq::Write_IBS_File(f.input(), 1).ok);
  std::vector<std::pair<int, int>> saved;
  for (const auto& l : f.lines("ibs1.dat")) {
    int p = 0, s = 0;
    if (l.find("STRESS PERIOD") == std::string::npos) continue;
    // Six fields of 10 characters come before the text, and the fourth of them, from column 30, is
    // ISUBSV.
    EXPECT_EQ(std::sscanf(l.c_str() + 60, "   STRESS PERIOD %d  TIME STEP %d", &p, &s), 2) << l;
    if (l.substr(30, 10) == "         1") saved.push_back({p, s});
  }
  return saved;
}

TEST(InterbedStorage, OutputRecordsFollowTheIntervals) {
  FlowModel f(1, 1, 1);
  f.periods(5);
  for (int p = 1; p <= 5; ++p) f.times.NSTP[static_cast<size_t>(p)] = 4;
  f.model.OutputControl.ISUBSV = -1;
  f.model.OutputControl.ICOMSV = 0;
  f.model.OutputControl.IHCSV = 0;
  f.model.OutputControl.IPERIOD = 2;
  f.model.OutputControl.ISTEP = 3;
  std::vector<std::pair<int, int>> expected;
  for (int p : {1, 2, 4, 5})
    for (int s : {1, 3, 4}) expected.push_back({p, s});
  EXPECT_EQ(saved_steps(f), expected);
  auto lines = f.lines("ibs1.dat");
  EXPECT_EQ(lines[3], "         0         0         0         1         0         0   STRESS PERIOD 1  TIME STEP 1 ");
  // Every step has its record, saved or not: 5 periods of 4 steps after the three lines at the
  // top. No layer is marked, so there are no arrays.
  EXPECT_EQ(lines.size(), 3u + 20u);

  // An interval of 0 saves the last step of the last period only.
  f.model.OutputControl.IPERIOD = 0;
  f.model.OutputControl.ISTEP = 0;
  EXPECT_EQ(saved_steps(f), (std::vector<std::pair<int, int>>{{5, 4}}));
  // The number of lines of a period is its NSTP rounded.
  f.times.NSTP[1] = 2.5f;
  f.times.NSTP[2] = 3.5f;
  ASSERT_TRUE(aq::Write_IBS_File(f.input(), 1).ok);
  EXPECT_EQ(f.lines("ibs1.dat").size(), 3u + 2u + 4u + 12u);
}

}  // namespace

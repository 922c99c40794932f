/*
 * Runs the water budget program through a zone file, a budget file and a list of answers, and
 * checks its exit status, console text and report. Most tests build a random grid whose cells
 * balance by construction, so that the expected result is known without a second engine. The
 * fixture gives a test its own folder: the input files are written there first, then run feeds the
 * answers in, and report reads back what came out. A few tests call the term lookup, the
 * accumulation, the number format or the zone file reader directly.
 */
#include "water_balance/budget_engine.h"
#include "water_balance/budget_report.h"
#include "water_balance/zone_file.h"

#include <gtest/gtest.h>

#include <chrono>

#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>

#include "support/damaged_input/damaged_versions.h"
#include "support/result_files/result_file_writer.h"

namespace {

using aqtest::ResultFileWriter;

struct Grid {
  int ncol, nrow, nlay;
  // The product is formed in int before the cast, so this suits small grids only. The grids with
  // extreme counts further down go to answers, which does not call it.
  size_t cells() const { return static_cast<size_t>(ncol * nrow * nlay); }
};

// A budget whose every cell balances: the face flows are arbitrary, and the
// storage and well terms of each cell make up for its net inflow. All values
// are multiples of 0.25, so every float sum is exact.
struct Budget {
  Grid g;
  std::vector<int32_t> zones;
  // One value per cell, columns running fastest, then rows, then layers. The first three are flows
  // from a cell into the next column, row and layer, negative when water comes the other way;
  // storage and wells are positive when water enters the cell.
  std::vector<float> right, front, lower, storage, wells;
};

// Draws the zones and face flows first, then closes each cell with its storage term. The seed
// fixes the whole budget, so a failure can be repeated.
Budget balanced_budget(Grid g, int max_zone, unsigned seed) {
  std::mt19937 rng(seed);
  // Gives a multiple of 0.25 between -span/4 and span/4: quarter(20) has 41 outcomes from -5 to 5.
  // The remainder is cast to int before span is taken off, since an unsigned subtraction would
  // wrap in the negative half.
  auto quarter = [&](int span) { return 0.25f * static_cast<float>(static_cast<int>(rng() % (2 * span + 1)) - span); };
  Budget b{g, {}, {}, {}, {}, {}, {}};
  const size_t n = g.cells();
  b.zones.resize(n);
  // Zones run from 0 to max_zone, where 0 marks a cell in no zone; with max_zone 0 the model has
  // no zones at all.
  for (auto& z : b.zones) z = static_cast<int32_t>(rng() % static_cast<unsigned>(max_zone + 1));
  b.right.assign(n, 0.0f);
  b.front.assign(n, 0.0f);
  b.lower.assign(n, 0.0f);
  b.storage.assign(n, 0.0f);
  b.wells.assign(n, 0.0f);
  const size_t layer = static_cast<size_t>(g.ncol * g.nrow);
  size_t c = 0;
  for (int k = 1; k <= g.nlay; ++k)
    for (int i = 1; i <= g.nrow; ++i)
      for (int j = 1; j <= g.ncol; ++j, ++c) {
        // The faces on the outer right, front and bottom sides stay at zero, because no cell lies
        // beyond them to receive the flow.
        if (j < g.ncol) b.right[c] = quarter(20);
        if (i < g.nrow) b.front[c] = quarter(20);
        if (k < g.nlay) b.lower[c] = quarter(20);
      }
  c = 0;
  for (int k = 1; k <= g.nlay; ++k)
    for (int i = 1; i <= g.nrow; ++i)
      for (int j = 1; j <= g.ncol; ++j, ++c) {
        // A cell loses what passes its own three faces and gains what the neighbours before it
        // send. With 2 out to the right, 0.5 in from the left and a well of 1, net_in is -1.5 and
        // storage becomes 0.5, so the cell sums to zero.
        float net_in = -b.right[c] - b.front[c] - b.lower[c];
        if (j > 1) net_in += b.right[c - 1];
        if (i > 1) net_in += b.front[c - static_cast<size_t>(g.ncol)];
        if (k > 1) net_in += b.lower[c - layer];
        b.wells[c] = quarter(8);
        b.storage[c] = -net_in - b.wells[c];
      }
  return b;
}

class AqubudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers in the name make it unlikely that tests running at the same time share a
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("aqubud_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The zone file as the main program writes it: period and step in 10
  // columns, then per layer an array control record and 20 values a line.
  void write_zone_file(const Grid& g, const std::vector<int32_t>& zones, int period = 1, int step = 1) {
    std::ofstream out(dir_ / "WBLZONE.DAT", std::ios::binary);
    // Text longer than the field is kept whole; without the comparison the unsigned difference
    // would wrap and ask for a huge string.
    auto right_aligned = [](const std::string& s, size_t w) { return std::string(w > s.size() ? w - s.size() : 0, ' ') + s; };
    out << right_aligned(std::to_string(period), 10) << right_aligned(std::to_string(step), 10) << "\r\n";
    size_t c = 0;
    for (int k = 1; k <= g.nlay; ++k) {
      // The format states the values on a full line: (6I3) for 6 columns, (20I3) for 25.
      const std::string format = "(" + std::to_string(std::min(g.ncol, 20)) + "I3)";
      out << right_aligned("99", 10) << right_aligned("1", 10) << right_aligned(format, 20) << right_aligned("-1", 10)
          << "  Zone Specification in the layer  " << k << "\r\n";
      for (int i = 1; i <= g.nrow; ++i) {
        for (int j = 1; j <= g.ncol; ++j, ++c) {
          out << right_aligned(std::to_string(zones[c]), 3);
          // A row of 25 columns breaks after 20 and after 25. A row of exactly 20 meets both
          // conditions at once and still gets a single break.
          if (j % 20 == 0 || j == g.ncol) out << "\r\n";
        }
      }
    }
  }

  // Writes the budget for one step among records that do not belong to it. The order matters: the
  // test for values that are not finite expects the front face flows to be record 4 of the file.
  void write_budget(const Budget& b, int layout, int kstp = 1, int kper = 1) {
    std::ofstream out(dir_ / "budget.dat", std::ios::binary);
    ResultFileWriter w(out, layout);
    const Grid& g = b.g;
    // At 1000 a cell, noise is far above the real terms, so adding one of these records by mistake
    // shows in the sums.
    const std::vector<float> noise(g.cells(), 1000.0f);
    w.budget_record(kstp, kper + 1, "         STORAGE", g.ncol, g.nrow, g.nlay, noise);  // another period
    w.budget_record(kstp, kper, "         STORAGE", g.ncol, g.nrow, g.nlay, b.storage);
    w.budget_record(kstp, kper, "FLOW RIGHT FACE ", g.ncol, g.nrow, g.nlay, b.right);
    w.budget_record(kstp, kper, "FLOW FRONT FACE ", g.ncol, g.nrow, g.nlay, b.front);
    w.budget_record(kstp, kper, "FLOW LOWER FACE ", g.ncol, g.nrow, g.nlay, b.lower);
    w.budget_record(kstp, kper, "           WELLS", g.ncol, g.nrow, g.nlay, b.wells);
    // Labels that are not budget terms must be left out, or nothing balances.
    w.budget_record(kstp, kper, "STORAGE         ", g.ncol, g.nrow, g.nlay, noise);
    w.budget_record(kstp, kper, "STREAM FLOW OUT ", g.ncol, g.nrow, g.nlay, noise);
    // The next time step of the same period: a reader that compared only the period would add it
    // in.
    w.budget_record(kstp + 1, kper, "           WELLS", g.ncol, g.nrow, g.nlay, noise);
  }

  // The answers in the order the program asks for them: zone file, budget file, report, layers,
  // rows, columns, layout. The grid and layout need not agree with the files written, which the
  // refusal tests make use of.
  std::string answers(const Grid& g, int layout) const {
    return "WBLZONE.DAT\n" + (dir_ / "budget.dat").string() + "\n" + (dir_ / "WATERBDG.DAT").string() + "\n " +
           std::to_string(g.nlay) + " \n " + std::to_string(g.nrow) + " \n " + std::to_string(g.ncol) + " \n " +
           std::to_string(layout) + " \n";
  }

  // Returns the program's status, 0 for a report written and 1 for a run that stopped with a
  // message; the message is left in console_.
  int run(const std::string& answer_text) {
    // The zone file is named relative to the model folder, as in WBLFILE.
    const auto previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back below before the status
    // is returned and before TearDown removes this folder.
    std::filesystem::current_path(dir_);
    std::istringstream in(answer_text);
    // A test may run the program several times; clearing the text keeps a message of an earlier
    // run from satisfying a later check.
    console_.str("");
    const int status = aqubud::run_aqubud(in, console_);
    std::filesystem::current_path(previous);
    return status;
  }

  // Reads in binary so that the line ends can be checked as written. A missing report gives an
  // empty string.
  std::string report() const {
    std::ifstream in(dir_ / "WATERBDG.DAT", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Drops a carriage return at the end of a line, so that console text and the report compare
  // alike whichever line end they use.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
    }
    return out;
  }

  std::filesystem::path dir_;
  std::ostringstream console_;
};

TEST_F(AqubudTest, EveryRecordLayoutGivesTheSameBalancedReport) {
  // 60-, 64- and 40000-byte data records have trailers of 1, 2 and 3 bytes.
  for (Grid g : {Grid{6, 5, 3}, Grid{5, 3, 1}, Grid{4, 4, 1}, Grid{25, 20, 20}}) {
    // One budget serves all three layouts, so the reports may differ only through the way the
    // records are read.
    const Budget b = balanced_budget(g, 3, static_cast<unsigned>(g.cells()));
    write_zone_file(g, b.zones);
    std::string first;
    for (int layout : {0, 1, 2}) {
      write_budget(b, layout);
      ASSERT_EQ(run(answers(g, layout)), 0) << console_.str();
      const std::string text = report();
      // The report of layout 0 is the reference for the other two, and the balance checks below
      // need to look at this one only.
      if (layout == 0) first = text;
      EXPECT_EQ(text, first) << "layout " << layout;
    }
    // Every sum line has equal IN and OUT and every discrepancy is 0.
    int sums = 0;
    for (const std::string& line : lines(first)) {
      if (line.find("SUM OF ZONE(") != std::string::npos || line.find("SUM OF THE LAYER") != std::string::npos ||
          line.rfind("              SUM", 0) == 0) {
        // A sum line is a label of 17 characters and three numbers of 15, 62 in all; IN starts at
        // 17 and OUT at 32. A shorter line ends the test here, before substr could throw on it.
        ASSERT_GE(line.size(), 62u);
        EXPECT_EQ(line.substr(17, 15), line.substr(32, 15)) << line;
        ++sums;
      }
      if (line.find("DISCREPANCY") != std::string::npos) {
        EXPECT_EQ(line.substr(17), "  0.00") << line;
      }
    }
    // If the headings changed, the loop would match nothing and pass; this count makes that a
    // failure.
    EXPECT_GT(sums, 3);
  }
}

// An old budget file of another letter case beside the one the last flow
// run wrote: the one written last is read, whichever its spelling.
TEST_F(AqubudTest, TheBudgetFileWrittenLastIsReadWhateverItsLetterCase) {
  const Grid g{5, 3, 1};
  const Budget b = balanced_budget(g, 3, 7);
  write_zone_file(g, b.zones);
  write_budget(b, 1);
  // The first run records what the budget of seed 7 gives. That file is then renamed and a
  // different budget, of seed 8, takes the name the answers ask for, so the second run matches
  // only if the renamed file is read.
  ASSERT_EQ(run(answers(g, 1)), 0) << console_.str();
  const std::string expected = report();
  std::filesystem::rename(dir_ / "budget.dat", dir_ / "BUDGET.DAT");
  write_budget(balanced_budget(g, 3, 8), 1);
  const auto written = std::filesystem::last_write_time(dir_ / "BUDGET.DAT");
  // Files written one right after the other may carry the same time, so the second one is set back
  // by an hour explicitly.
  std::filesystem::last_write_time(dir_ / "budget.dat", written - std::chrono::hours(1));
  ASSERT_EQ(run(answers(g, 1)), 0) << console_.str();
  EXPECT_EQ(report(), expected);
}

TEST_F(AqubudTest, ZoneExchangeMatrixHoldsEachFaceOnceFromLoserToReceiver) {
  const Grid g{6, 5, 3};
  const Budget b = balanced_budget(g, 4, 7);
  write_zone_file(g, b.zones);
  write_budget(b, 1);
  // Net flow from zone a to zone b straight from the faces.
  std::vector<double> net(51 * 51, 0.0);
  // Adds a face flow to one direction and takes it from the other, so net(a, c) is always -net(c,
  // a) and a negative q needs no case of its own. Faces inside one zone, or touching a cell in no
  // zone, are no exchange. The row length 51 leaves room for zones 0 to 50.
  auto face = [&](size_t from, size_t to, float q) {
    const int a = b.zones[from], c = b.zones[to];
    if (a == c || a == 0 || c == 0) return;
    net[static_cast<size_t>(a * 51 + c)] += q;
    net[static_cast<size_t>(c * 51 + a)] -= q;
  };
  const size_t layer = static_cast<size_t>(g.ncol * g.nrow);
  size_t c = 0;
  for (int k = 1; k <= g.nlay; ++k)
    for (int i = 1; i <= g.nrow; ++i)
      for (int j = 1; j <= g.ncol; ++j, ++c) {
        if (j < g.ncol) face(c, c + 1, b.right[c]);
        if (i < g.nrow) face(c, c + static_cast<size_t>(g.ncol), b.front[c]);
        if (k < g.nlay) face(c, c + layer, b.lower[c]);
      }
  // The accumulation is called directly, because the report rounds the matrix and would hide small
  // differences.
  aqubud::BudgetRun run{"", dir_ / "budget.dat", "", g.nlay, g.nrow, g.ncol, 1};
  auto tables = std::make_unique<aqubud::BudgetTables>();
  // No zone file is read here, so the highest zone is set by hand; it has to match the 4 given to
  // balanced_budget.
  tables->NZONE = 4;
  bool found = false;
  std::string error;
  ASSERT_TRUE(aqubud::accumulate_budget(run, b.zones, 1, 1, *tables, found, error));
  ASSERT_TRUE(found);
  bool some_exchange = false;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_GE(tables->flow(i, j), 0.0f);
      // Only the difference of the two directions is compared. Faces of 2.5 and -1 from zone 1 to
      // zone 2 must leave flow(1, 2) - flow(2, 1) at 1.5. Exact equality holds because the flows
      // are multiples of 0.25.
      EXPECT_EQ(tables->flow(i, j) - tables->flow(j, i), static_cast<float>(net[static_cast<size_t>(i * 51 + j)]))
          << i << "," << j;
      some_exchange = some_exchange || tables->flow(i, j) != 0.0f;
    }
  // Without any exchange the comparisons above would only set zero against zero.
  EXPECT_TRUE(some_exchange);
}

TEST_F(AqubudTest, TermLabelsMustMatchOnAllSixteenCharacters) {
  struct Case {
    const char* text;
    int code;
  };
  // Code 0 stands for no term. The same words moved by one blank, or written in small letters,
  // give 0 as well.
  const Case cases[] = {{"         STORAGE", 1}, {"STORAGE         ", 0}, {"FLOW RIGHT FACE ", 3},
                        {" FLOW RIGHT FACE", 0}, {"STREAM FLOW OUT ", 14}, {"MULTI-AQIFR WELL", 18},
                        {"              et", 0}, {"INTERBED STORAGE", 17}};
  for (const Case& c : cases) EXPECT_EQ(aqubud::term_code(c.text), c.code) << c.text;
}

TEST_F(AqubudTest, MissingStepGivesFiveLinesAndNoReport) {
  const Grid g{3, 2, 1};
  const Budget b = balanced_budget(g, 1, 3);
  // The zone file, not the answers, selects the step. It asks for step 4 of period 1, while the
  // budget file holds steps 1 and 2 of that period and step 1 of the next.
  write_zone_file(g, b.zones, 1, 4);
  write_budget(b, 0);
  EXPECT_EQ(run(answers(g, 0)), 1);
  const auto out = lines(console_.str());
  ASSERT_GE(out.size(), 5u);
  // Only the end of the console text is compared, as progress lines may come before the message.
  const std::vector<std::string> last(out.end() - 5, out.end());
  EXPECT_EQ(last, (std::vector<std::string>{" ERRORS ARE FOUND WHILE READING THE FILE \"BUDGET.DAT\"",
                                            " THE ERRORS CAN BE CAUSED BY THE FOLLOWING REASONS:",
                                            " 1. BUDGET.DAT IS NOT AVAILABLE",
                                            " 2. DATA FOR THE SELECTED STRESS PERIOD OR TIME STEP",
                                            "    ARE NOT FOUND IN THE FILE \"BUDGET.DAT\""}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "WATERBDG.DAT"));
}

// A flow run that saved no cell-by-cell flows leaves an empty budget file,
// for which the main program finds no layout (-1): whatever layout the
// answers give, the run says that the file holds no flows and what to do,
// not that the layout is unsupported or the step is missing.
TEST_F(AqubudTest, AnEmptyBudgetFileIsNamedAsHoldingNoCellByCellFlows) {
  const Grid g{3, 2, 1};
  write_zone_file(g, std::vector<int32_t>(g.cells(), 1));
  // Opening and closing the stream leaves a file of zero bytes, which is a different case from a
  // missing file.
  std::ofstream(dir_ / "budget.dat", std::ios::binary).close();
  for (int layout : {-1, 0, 1, 2}) {
    SCOPED_TRACE(layout);
    EXPECT_EQ(run(answers(g, layout)), 1);
    const auto out = lines(console_.str());
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(out.end() - 3, out.end()),
              (std::vector<std::string>{
                  " THE BUDGET FILE " + (dir_ / "budget.dat").string() + " IS EMPTY: IT HOLDS NO CELL-BY-CELL FLOW TERMS.",
                  " CHECK THE OUTPUT TERM 'CELL-BY-CELL FLOW TERMS' IN THE MODFLOW OUTPUT CONTROL",
                  " DIALOG BOX, THEN RUN MODFLOW AGAIN."}));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "WATERBDG.DAT"));
  }
  // A file with its records is read as before.
  write_budget(balanced_budget(g, 1, 7), 1);
  EXPECT_EQ(run(answers(g, 1)), 0) << console_.str();
}

TEST_F(AqubudTest, ModelWithoutZonesReportsTheWholeModelOnly) {
  // With max_zone 0 every cell is in zone 0, so only the sums over the whole model are left to
  // report.
  const Grid g{3, 2, 2};
  Budget b = balanced_budget(g, 0, 5);
  write_zone_file(g, b.zones, 1, 1);
  write_budget(b, 2);
  ASSERT_EQ(run(answers(g, 2)), 0);
  const std::string text = report();
  EXPECT_EQ(text.find("ZONE"), std::string::npos);
  EXPECT_EQ(text.find("FLOW RATES"), std::string::npos);
  EXPECT_NE(text.find(" WATER BUDGET OF THE WHOLE MODEL DOMAIN:\r\n"), std::string::npos);
  // Progress lines come before every section, also the empty ones.
  EXPECT_NE(console_.str().find(" WRITING WATER BUDGET OF EACH ZONE WITHIN EACH LAYER\n"
                                " WRITING WATER BUDGET OF EACH ZONE\n"
                                " WRITING WATER BUDGET OF THE ENTIRE MODEL\n"
                                " WRITING FLOWS BETWEEN ZONES\n"),
            std::string::npos);
}

TEST_F(AqubudTest, TwentyThreeZonesPrintTheMatrixInBlocksOfTen) {
  const Grid g{23, 1, 1};
  Budget b = balanced_budget(g, 0, 9);
  // One cell per zone, so that zones 1 to 23 all occur and the matrix needs blocks of 10, 10 and 3
  // columns.
  for (int j = 0; j < 23; ++j) b.zones[static_cast<size_t>(j)] = j + 1;
  write_zone_file(g, b.zones);
  write_budget(b, 0);
  ASSERT_EQ(run(answers(g, 0)), 0);
  std::vector<size_t> dots;
  std::vector<std::string> headings;
  const auto report_lines = lines(report());
  for (size_t i = 0; i < report_lines.size(); ++i) {
    const std::string& line = report_lines[i];
    // Finds the dotted rule under each heading; the first character is left out of the test and of
    // the length. A rule takes 12 characters a column and 5 more: 125 for ten columns, 41 for
    // three.
    if (line.size() > 1 && line.find_first_not_of('.', 1) == std::string::npos) {
      dots.push_back(line.size() - 1);
      headings.push_back(report_lines[i - 1]);
    }
  }
  EXPECT_EQ(dots, (std::vector<size_t>{125, 125, 41}));
  ASSERT_EQ(headings.size(), 3u);
  EXPECT_EQ(headings[2], "           21          22          23");
  // 23 rows per block, "0" and the row number in 3 characters first.
  size_t rows = 0;
  for (const std::string& line : report_lines)
    if (line.rfind("0 ", 0) == 0 || line.rfind("0  ", 0) == 0) ++rows;
  // Every block repeats all 23 rows for its own columns, which makes 69.
  EXPECT_EQ(rows, 3u * 23u);
}

TEST_F(AqubudTest, SmallReportInFull) {
  // Zone 1 takes 2.5 from a well and passes it right to zone 2, where it
  // goes into storage; zone 3 in layer 2 only gives 1 to a well.
  const Grid g{2, 1, 2};
  // Layer 1 holds zones 1 and 2 side by side; layer 2 holds a cell in no zone and then zone 3.
  write_zone_file(g, {1, 2, 0, 3});
  {
    std::ofstream out(dir_ / "budget.dat", std::ios::binary);
    ResultFileWriter w(out, 0);
    w.budget_record(1, 1, "           WELLS", 2, 1, 2, std::vector<float>{2.5f, 0.0f, 0.0f, -1.0f});
    w.budget_record(1, 1, "FLOW RIGHT FACE ", 2, 1, 2, std::vector<float>{2.5f, 0.0f, 0.0f, 0.0f});
    // The 1.0 goes to the cell in no zone. It appears in no zone's budget, but makes up for the
    // well of zone 3 in the budget of the whole model.
    w.budget_record(1, 1, "         STORAGE", 2, 1, 2, std::vector<float>{0.0f, -2.5f, 1.0f, 0.0f});
  }
  ASSERT_EQ(run(answers(g, 0)), 0) << console_.str();
  const auto text = lines(report());
  // Looks for a complete line anywhere in the report, so blanks count but the order of the
  // sections does not.
  auto has = [&](const std::string& line) {
    return std::find(text.begin(), text.end(), line) != text.end();
  };
  EXPECT_EQ(text[0], " AQUBUD (SUBREGIONAL WATER BUDGET) RUN RECORD");
  EXPECT_EQ(text[1], " FLOWS ARE CONSIDERED \"IN\" IF THEY ARE ENTERING A SUBREGION");
  EXPECT_EQ(text[2], " THE UNIT OF THE FLOWS IS [L^3/T]");
  EXPECT_EQ(text[3], "");
  EXPECT_EQ(text[4], " TIME STEP    1 OF STRESS PERIOD    1");
  EXPECT_TRUE(has("  WATER BUDGET OF ZONES WITHIN EACH INDIVIDUAL LAYER"));
  EXPECT_TRUE(has(" " + std::string(61, '=')));
  EXPECT_TRUE(has("  ZONE   1  IN LAYER   1"));
  EXPECT_TRUE(has("  ZONE   1  DOES NOT EXIST IN LAYER   2"));
  EXPECT_TRUE(has("  ZONE   3  DOES NOT EXIST IN LAYER   1"));
  EXPECT_TRUE(has("        FLOW TERM             IN            OUT         IN-OUT"));
  EXPECT_TRUE(has("            WELLS  2.5000000E+00  0.0000000E+00  2.5000000E+00"));
  EXPECT_TRUE(has("  HORIZ. EXCHANGE  0.0000000E+00  2.5000000E+00 -2.5000000E+00"));
  EXPECT_TRUE(has(" SUM OF ZONE(  2)  2.5000000E+00  2.5000000E+00  0.0000000E+00"));
  // Zone 3 only loses water: -200 % does not fit its six places.
  EXPECT_TRUE(has("  DISCREPANCY [%]******"));
  EXPECT_TRUE(has(" ZONE: 3"));
  EXPECT_TRUE(has(std::string(62, '-')));
  // The whole model takes in 2.5 from the well and 1 from storage, and gives 2.5 to storage and 1
  // to the other well: 3.5 each way.
  EXPECT_TRUE(has("              SUM  3.5000000E+00  3.5000000E+00  0.0000000E+00"));
  EXPECT_TRUE(has(" matrix gives the flow rate from the i-th zone to "));
  EXPECT_TRUE(has("            1           2           3"));
  // Row j, column i holds the flow from zone i to zone j.
  EXPECT_TRUE(has("0  1    0.000       0.000       0.000    "));
  EXPECT_TRUE(has("0  2    2.500       0.000       0.000    "));
}

TEST(MatrixValue, FourSignificantDigitsOrExponentForm) {
  struct Case {
    float value;
    const char* text;
  };
  // Each text is 11 characters wide, so the matrix columns stay aligned in both forms. 0.05 lies
  // below 0.1 and takes the exponent form; so does 9999.7, which would round to 10000 and no
  // longer fit four digits.
  const Case cases[] = {{0.0f, "  0.000    "},   {0.1234f, " 0.1234    "}, {12.34f, "  12.34    "},
                        {1234.0f, "  1234.    "}, {12345.0f, " 1.2345E+04"}, {0.05f, " 5.0000E-02"},
                        {9999.7f, " 9.9997E+03"}, {2.5f, "  2.500    "}};
  for (const Case& c : cases) EXPECT_EQ(aqubud::matrix_value(c.value), c.text) << c.value;
}

TEST_F(AqubudTest, InputOutsideTheTablesIsRefusedWithAMessage) {
  const Grid g{3, 2, 1};
  Budget b = balanced_budget(g, 2, 11);
  write_budget(b, 0);
  // Index 4 in rows of three columns is column 2 of row 2, the place the message has to name.
  b.zones[4] = 51;
  write_zone_file(g, b.zones);
  EXPECT_EQ(run(answers(g, 0)), 1);
  EXPECT_NE(console_.str().find(" ZONE 51 OF COLUMN 2, ROW 2, LAYER 1 IS ABOVE 50"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "WATERBDG.DAT"));

  // The zone file still holds zone 51, yet the message must now be about the layers, and after
  // that about the layout.
  EXPECT_EQ(run(answers(Grid{3, 2, 81}, 0)), 1);
  EXPECT_NE(console_.str().find("AT MOST 80 LAYERS"), std::string::npos);
  EXPECT_EQ(run(answers(g, -1)), 1);
  EXPECT_NE(console_.str().find("UNSUPPORTED BINARY FORMAT"), std::string::npos);
}

TEST_F(AqubudTest, CountsOutsideTheLimitsAreRefusedBeforeAnythingIsSized) {
  const Grid g{3, 2, 1};
  write_budget(balanced_budget(g, 1, 5), 0);
  write_zone_file(g, std::vector<int32_t>(g.cells(), 1));
  struct Case {
    Grid grid;
    const char* said;
  } cases[] = {
      {{3, 2, -1}, "THE NUMBER OF LAYERS -1 IS OUTSIDE 1 TO 80."},
      {{3, 2, 0}, "THE NUMBER OF LAYERS 0 IS OUTSIDE 1 TO 80."},
      {{-5, 2147483647, 1}, "THE NUMBER OF ROWS 2147483647 IS OUTSIDE 1 TO 2000."},
      {{-5, 2, 1}, "THE NUMBER OF COLUMNS -5 IS OUTSIDE 1 TO 2000."},
      {{2001, 2, 1}, "THE NUMBER OF COLUMNS 2001 IS OUTSIDE 1 TO 2000."},
      {{600, 600, 1}, "THE MODEL HAS 360000 CELLS A LAYER; AQUBUD HANDLES AT MOST 250000."},
  };
  // The grids are given as columns, rows, layers. Where both rows and columns are wrong, the rows
  // are expected in the message. 600 by 600 passes each single limit and fails only on the cells
  // in a layer.
  for (const Case& c : cases) {
    EXPECT_EQ(run(answers(c.grid, 0)), 1) << c.said;
    EXPECT_NE(console_.str().find(c.said), std::string::npos) << console_.str();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "WATERBDG.DAT"));
  }
}

TEST(ZoneFile, AZoneArrayTooSmallForTheCountsIsRefused) {
  // Four places for the six cells of a 3 by 2 layer: the reader has to throw instead of writing
  // past the end.
  std::vector<int32_t> IA(4);
  const auto path = std::filesystem::temp_directory_path() / "aqubud_small_zone_array.dat";
  std::ofstream(path) << "         1         1\n        99         1              (20I3)\n  1  1  1\n  1  1  1\n";
  EXPECT_THROW(aqubud::read_zone_file(path, 3, 2, 1, IA), aqubud::ZoneFileError);
  // Counts that hold no cells end at once, however large the others.
  EXPECT_THROW(aqubud::read_zone_file(path, -5, 2147483647, 1, IA), aqubud::ZoneFileError);
  std::filesystem::remove(path);
}

TEST_F(AqubudTest, DamagedAnswersZonesAndBudgetFilesStopWithAMessageOrGiveAReport) {
  const Grid g{4, 3, 2};
  Budget b = balanced_budget(g, 3, 17);
  write_zone_file(g, b.zones);
  auto read_file = [&](const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  auto put_file = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << bytes;
  };
  int cases = 0;
  // Either outcome is accepted, since damage may leave a file readable, but status and report must
  // agree. The old report is removed first, or a run that stopped would seem to have written one.
  auto run_damaged = [&](const std::string& answer_text) {
    std::filesystem::remove(dir_ / "WATERBDG.DAT");
    const int status = run(answer_text);
    EXPECT_TRUE(status == 0 || status == 1) << status;
    EXPECT_EQ(std::filesystem::exists(dir_ / "WATERBDG.DAT"), status == 0) << console_.str();
    ++cases;
  };
  const std::string good_zones = read_file("WBLZONE.DAT");
  for (int layout : {0, 1, 2}) {
    write_budget(b, layout);
    const std::string good_budget = read_file("budget.dat");
    const std::string good_answers = answers(g, layout);
    // Shows that the undamaged input works in this layout, so that a stop below comes from the
    // damage.
    ASSERT_EQ(run(good_answers), 0) << console_.str();
    // Damaged answers may ask for the largest grid there is: once is enough.
    if (layout == 0)
      for (const std::string& bad : aqtest::damaged_versions(good_answers, 40, 7)) run_damaged(bad);
    for (const std::string& bad : aqtest::damaged_versions(good_zones, 40, 11 + layout)) {
      put_file("WBLZONE.DAT", bad);
      run_damaged(good_answers);
    }
    // Puts the good zone file back, so that only the budget file is damaged in the next loop.
    put_file("WBLZONE.DAT", good_zones);
    for (const std::string& bad : aqtest::damaged_versions(good_budget, 100, 13 + layout)) {
      put_file("budget.dat", bad);
      run_damaged(good_answers);
    }
  }
  // Fails if the generator returns few or no versions, when the loops would pass without checking
  // much.
  EXPECT_GT(cases, 500);
}

TEST_F(AqubudTest, RecordOfOtherDimensionsStopsTheRun) {
  const Grid g{3, 2, 1};
  const Budget b = balanced_budget(g, 1, 13);
  write_budget(b, 1);
  // The answers and the zone file agree on 3 rows; only the budget records, written for 2, differ,
  // so the message has to come from comparing a record with the model.
  const Grid wrong{3, 3, 1};
  write_zone_file(wrong, std::vector<int32_t>(wrong.cells(), 1));
  EXPECT_EQ(run(answers(wrong, 1)), 1);
  EXPECT_NE(console_.str().find("HOLDS 3 COLUMNS, 2 ROWS AND 1 LAYERS, BUT THE MODEL HAS 3 COLUMNS, 3 ROWS AND 1 LAYERS"),
            std::string::npos)
      << console_.str();
}

}  // namespace

// A flow that is no finite number would make every sum it enters NaN and
// the report a table of NaN: the run stops, naming the record and the cell.
// The same value in a record of another step is never read.
TEST_F(AqubudTest, AFlowThatIsNoFiniteNumberStopsTheRunNamingTheRecord) {
  const Grid g{3, 2, 2};
  // Both kinds are tried because a check for NaN alone would let an infinity through.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
    Budget b = balanced_budget(g, 2, 17);
    b.front[8] = bad;  // layer 2, row 1, column 3
    write_budget(b, 1);
    write_zone_file(g, b.zones);
    std::filesystem::remove(dir_ / "WATERBDG.DAT");
    EXPECT_EQ(run(answers(g, 1)), 1);
    // Records are counted from 1 and include those passed over: the storage record of the other
    // period is 1, then storage 2, right face 3, front face 4.
    EXPECT_NE(console_.str().find("RECORD 4 OF THE BUDGET FILE " + (dir_ / "budget.dat").string() +
                                  " (\"FLOW FRONT FACE\", TIME STEP 1, STRESS PERIOD 1) HOLDS A VALUE THAT IS NOT A "
                                  "FINITE NUMBER AT LAYER 2, ROW 1, COLUMN 3."),
              std::string::npos)
        << console_.str();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "WATERBDG.DAT"));
  }
  Budget b = balanced_budget(g, 2, 17);
  write_budget(b, 1, 1, 1);
  {
    // Appends to the good file in the same layout, 1, so that the run meets the NaN values only in
    // a record of period 2.
    std::ofstream out(dir_ / "budget.dat", std::ios::binary | std::ios::app);
    ResultFileWriter w(out, 1);
    w.budget_record(1, 2, "FLOW RIGHT FACE ", g.ncol, g.nrow, g.nlay,
                    std::vector<float>(g.cells(), std::numeric_limits<float>::quiet_NaN()));
  }
  write_zone_file(g, b.zones);
  EXPECT_EQ(run(answers(g, 1)), 0) << console_.str();
}

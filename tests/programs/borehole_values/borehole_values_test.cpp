// The borehole utility: its values are the borehole graphs' values for the
// same result file, its output has the columns the estimation programs
// read, and every kind of bad input stops it with a message naming the file
// and line and an exit code of 100 or more, leaving no output behind.
#include "borehole_values/borehole_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <tuple>

#include "aquon32/core/grid_file.h"
#include "aquon32/core/side_files.h"
#include "aquon32/core/time_table.h"
#include "aquon32/results/curve_results.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "support/result_files/result_file_writer.h"
#include "support/write_faults/write_faults.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCols = 3, kRows = 2;
constexpr float kHdry = -999, kHnoflo = -888;

struct Hole {
  const char* name;
  float x, y;  // grid coordinates: x right from the left edge, y down from the top edge
};

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// A model folder of 3 x 2 cells of 10 x 10 with its upper-left corner at
// (100, 200), turned by `angle` degrees, one layer, heads saved at two steps
// of period 1: cell (c, r) holds 10 c + r + step unless a test changes it.
class BoreholeUtility : public ::testing::Test {
 public:
  void place(double angle) {
    spec.LEFT = 100;
    spec.TOP = 200;
    spec.ANGLE = static_cast<float>(angle);
    spec.NLAY = 1;
    aq::Dimension_Grid(grid, kCols, kRows);
    for (int c = 1; c <= kCols; ++c) grid.DELR[std::size_t(c)] = 10;
    for (int r = 1; r <= kRows; ++r) grid.DELC[std::size_t(r)] = 10;
    position = aq::Grid_Position_Of(spec);
    aq::Compute_Grid_Coordinates(grid, position);
    write("model.grd", aq::Grid_Summary_Text(grid, spec));
  }
  void SetUp() override { place(0); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // World coordinates of a point given in grid coordinates.
  std::pair<float, float> world(float x, float y) const {
    return {position.LEFT + grid.COS_ANGLE * x + grid.SIN_ANGLE * y,
            position.TOP + grid.SIN_ANGLE * x - grid.COS_ANGLE * y};
  }
  void boreholes(const std::vector<Hole>& holes, int layer = 1) {
    std::string list, coords;
    for (const Hole& h : holes) {
      const auto [X, Y] = world(h.x, h.y);
      list += std::string(h.name) + "\r\n";
      std::ostringstream c;
      c.precision(9);
      c << h.name << " " << X << " " << Y << " " << layer << "\r\n";
      coords += c.str();
    }
    write("BORELIST.DAT", list);
    write("BORECOOR.DAT", coords);
    holes_ = holes;
  }
  void heads(const std::function<float(int c, int r, int step)>& value, int steps = 2) {
    std::vector<std::pair<int, int>> saved;
    for (int s = 1; s <= steps; ++s) saved.push_back({s, 1});
    aqtest::Write_Head_File(dir / "heads.dat", 1, {kCols, kRows, 1}, saved,
                            [&](int j, int i, int, int kstp, int) { return value(j, i, kstp); });
  }
  static float plain(int c, int r, int step) { return float(10 * c + r + step); }

  std::string answers(int arrays = 2, const std::string& grid_file = "model.grd") const {
    return answers_with(grid_file, " " + std::to_string(arrays), "-999");
  }
  static std::string answers_with(const std::string& grid_file, const std::string& arrays, const std::string& hdry,
                                  const std::string& output = "MODELOUT.DAT") {
    return grid_file + "\r\nBORELIST.DAT\r\nBORECOOR.DAT\r\nheads.dat\r\n" + arrays + "\r\n-888\r\n" + hdry +
           "\r\n" + output + "\r\n";
  }
  int run(const std::string& answer_text) {
    out.str({});
    notes.str({});
    return aqbore::Run_Borehole_Values(answer_text, dir.path(), out, notes);
  }
  // Value k of borehole b at each saved time, read from columns 48..65.
  std::vector<std::vector<float>> values() const {
    std::vector<std::vector<float>> v(holes_.size());
    std::size_t b = holes_.size();
    for (const std::string& l : lines(file_text(dir / "MODELOUT.DAT"))) {
      if (l.find("SIMULATION") != std::string::npos) {
        b = 0;
        continue;
      }
      v.at(b++).push_back(std::stof(l.substr(47, 18)));
    }
    return v;
  }
  // The graphs' table for the same folder: the boreholes as the model's
  // borehole list holds them, the two steps of one period.
  aq::CurveState graphs() {
    aq::TimeTable times;
    aq::Reset_Time_Table(times);
    times.PERLEN[1] = 2;
    times.NSTP[1] = 2;
    times.TSMULT[1] = 1;
    table = std::make_unique<aq::BoreholeTable>(100);
    for (std::size_t b = 0; b < holes_.size(); ++b) {
      aq::BoreholeRecord& r = table->Boreholes[b + 1];
      r.Active = -1;
      std::tie(r.X, r.Y) = world(holes_[b].x, holes_[b].y);
      r.Layer = 1;
    }
    aq::CurveModel m;
    m.folder = dir.path();
    m.NCOL = kCols;
    m.NROW = kRows;
    m.NLAY = 1;
    m.grid = &grid;
    m.position = position;
    m.options.HDRY = kHdry;
    m.options.HNOFLO = kHnoflo;
    m.times = &times;
    m.boreholes = table.get();
    aq::CurveState state(100);
    platform::ScriptedUi ui;
    platform::set_ui(&ui);
    aq::Read_Curve_Results(aq::kCurveHead, m, state);
    platform::set_ui(nullptr);
    return state;
  }

  aq_test::TempDir dir;
  aq::GridGeometry grid;
  aq::GridSummary spec;
  aq::GridPositionSettings position;
  std::vector<Hole> holes_;
  std::unique_ptr<aq::BoreholeTable> table;
  std::ostringstream out, notes;
};

TEST_F(BoreholeUtility, ValuesAtTheBoreholesAreTheGraphsValues) {
  const std::vector<Hole> holes{
      {"CENTRE", 15, 5},     // centre of cell (2, 1)
      {"CORNER", 10, 10},    // corner of four cells
      {"BETWEEN", 12, 7},    // between four centres
      {"EDGE", 0.5f, 10},    // on the left edge: the border ring does not count
      {"TOPEDGE", 20, 0},    // on the top edge, at a cell boundary
      {"INACTNB", 25, 13},   // its neighbour (2, 2) is inactive
      {"DRYNB", 7, 8},       // its neighbours (1, 2) dry at step 2 and (2, 2) inactive
  };
  const auto value = [](int c, int r, int step) {
    if (c == 2 && r == 2) return kHnoflo;
    if (c == 1 && r == 2 && step == 2) return kHdry;
    return plain(c, r, step);
  };
  for (double angle : {0.0, 30.0}) {
    SCOPED_TRACE(angle);
    place(angle);
    boreholes(holes);
    heads(value);
    ASSERT_EQ(run(answers()), aqbore::kDone) << notes.str();
    const aq::CurveState graph = graphs();
    const auto utility = values();
    ASSERT_EQ(graph.CalculatedPointCount, int(2 * holes.size()));
    for (std::size_t b = 0; b < holes.size(); ++b) {
      SCOPED_TRACE(holes[b].name);
      ASSERT_EQ(utility[b].size(), 2u);
      for (int step = 0; step < 2; ++step) {
        const aq::CalculatedPoint& p = graph.CalculatedPoints[std::size_t(2 * b + step + 1)];
        EXPECT_EQ(p.BoreholeNumber, int(b + 1));
        EXPECT_EQ(utility[b][std::size_t(step)], p.Value) << "step " << step + 1;
      }
    }
    EXPECT_EQ(notes.str(), "") << "no borehole lies in an inactive or dry cell";
  }
}

TEST_F(BoreholeUtility, ABoreholeInAnInactiveOrDryCellGetsTheDryValueAndIsNamed) {
  boreholes({{"WET", 5, 5}, {"NOFLOW", 25, 15}, {"DRIES", 15, 5}});
  heads([](int c, int r, int step) {
    if (c == 3 && r == 2) return kHnoflo;
    if (c == 2 && r == 1 && step == 2) return kHdry;
    return plain(c, r, step);
  });
  ASSERT_EQ(run(answers()), aqbore::kDone) << notes.str();
  const auto v = values();
  EXPECT_EQ(v[1], (std::vector<float>{kHdry, kHdry}));
  EXPECT_EQ(v[2][1], kHdry);
  EXPECT_NE(v[2][0], kHdry);
  // The graphs give these times no point.
  const aq::CurveState graph = graphs();
  EXPECT_EQ(graph.CalculatedPointCount, 3);
  const std::string said = notes.str();
  EXPECT_NE(said.find("NOFLOW (layer 1, column 3, row 2) lies in an inactive or dry cell at 2 of 2 saved times"),
            std::string::npos) << said;
  EXPECT_NE(said.find("DRIES (layer 1, column 2, row 1) lies in an inactive or dry cell at 1 of 2"), std::string::npos)
      << said;
  EXPECT_EQ(said.find("WET"), std::string::npos) << said;
}

TEST_F(BoreholeUtility, EachSavedTimeIsAMarkerLineAndOneLinePerBoreholeInListOrder) {
  boreholes({{"w2!", 15, 5}, {"B 1!", 5, 15}});
  heads(plain);
  ASSERT_EQ(run(answers()), aqbore::kDone);
  const std::vector<std::string> l = lines(file_text(dir / "MODELOUT.DAT"));
  const auto line = [](const char* name, const char* place, const char* value) {
    std::string l = name;
    l.resize(14, ' ');
    return l + place + std::string(15, ' ') + value;
  };
  const std::vector<std::string> expected{
      " SIMULATION time step 1 of stress period 1, elapsed time 1",
      line(" W2!", "     1     2     1", "    2.20000000E+01"),
      line(" B 1!", "     1     1     2", "    1.30000000E+01"),
      " SIMULATION time step 2 of stress period 1, elapsed time 1",
      line(" W2!", "     1     2     1", "    2.30000000E+01"),
      line(" B 1!", "     1     1     2", "    1.40000000E+01"),
  };
  EXPECT_EQ(l, expected);
  EXPECT_EQ(out.str(), "MODELOUT.DAT: 2 boreholes at 2 saved times.\n");
}

// A count of one names its noun once: the summary of a run and the notes
// of a result file that saved a single time.
TEST_F(BoreholeUtility, ACountOfOneTakesTheSingularInTheSummaryAndTheNotes) {
  boreholes({{"ONE", 15, 5}});
  heads(plain, 1);
  ASSERT_EQ(run(answers(1)), aqbore::kDone);
  EXPECT_EQ(out.str(), "MODELOUT.DAT: 1 borehole at 1 saved time.\n");
  ASSERT_EQ(run(answers(2)), 100);
  EXPECT_NE(notes.str().find("holds 1 saved time, fewer than the 2 that"), std::string::npos) << notes.str();
  heads([](int c, int, int) { return c == 2 ? kHdry : 1.0f; }, 1);
  ASSERT_EQ(run(answers(1)), aqbore::kDone);
  EXPECT_NE(notes.str().find("lies in an inactive or dry cell at 1 of 1 saved time;"), std::string::npos)
      << notes.str();
}

TEST_F(BoreholeUtility, TheValueFillsColumns48To65AndReadsBackToTheSameSingle) {
  for (float v : {0.0f, -1.0f, 1e30f, -999.0f, 123.456789f, -1.17549435e-38f, 3.40282347e+38f}) {
    const std::string l = aqbore::Borehole_Line("ABCDEFGHIJKL", 80, 2000, 125, v);
    ASSERT_EQ(l.size(), 65u) << v;
    EXPECT_EQ(l[46], ' ') << "the value stands apart from the cell: " << v;
    EXPECT_NE(l[64], ' ') << "the value ends in column 65: " << v;
    EXPECT_EQ(std::stof(l.substr(47, 18)), v);
  }
  EXPECT_EQ(aqbore::Borehole_Line("W1", 1, 1, 1, 5).substr(47), "    5.00000000E+00");
}

// Each bad input: the exit code, what the message must name, and no output
// file afterwards (a stale one from an earlier run is removed).
TEST_F(BoreholeUtility, BadInputStopsWithAMessageNamingFileAndLine) {
  struct Case {
    const char* what;
    std::function<void(BoreholeUtility&)> spoil;
    std::optional<std::string> answers;  // none: the good answers
    int code;
    std::vector<std::string> named;
  };
  const auto folder_as = [](const char* name) {
    return [name](BoreholeUtility& t) {
      fs::remove(t.dir / name);
      fs::create_directory(t.dir / name);
    };
  };
  const std::string good = answers();
  const auto cut = [](int bytes) {
    return [bytes](BoreholeUtility& t) {
      const fs::path p = t.dir / "heads.dat";
      fs::resize_file(p, fs::file_size(p) - std::uintmax_t(bytes));
    };
  };
  const std::vector<Case> cases{
      {"missing result file", [](BoreholeUtility& t) { fs::remove(t.dir / "heads.dat"); }, {}, 100,
       {"heads.dat", "modbore.dat (standard input) line 4", "was not found"}},
      {"result file cut in an array", cut(12), {}, 100,
       {"heads.dat is cut short", "layer 1 of time step 2 of stress period 1"}},
      {"result file cut in a header", cut(3 * 4 * 2 + 8 + 20), {}, 100, {"heads.dat is cut short", "header"}},
      {"empty result file", [](BoreholeUtility& t) { fs::resize_file(t.dir / "heads.dat", 0); }, {}, 100,
       {"heads.dat is empty"}},
      {"fewer saved times than stated", nullptr, answers(3), 100,
       {"holds 2 saved times, fewer than the 3", "modbore.dat (standard input) line 5"}},
      {"borehole outside the grid",
       [](BoreholeUtility& t) { t.boreholes({{"IN", 5, 5}, {"FARAWAY", 35, 5}}); }, {}, 101,
       {"FARAWAY", "BORECOOR.DAT line 2", "outside the grid of model.grd"}},
      {"borehole below the last layer", [](BoreholeUtility& t) { t.boreholes({{"DEEP", 5, 5}}, 2); }, {}, 101,
       {"DEEP", "BORECOOR.DAT line 1", "layer 2"}},
      {"grid file of another size",
       [](BoreholeUtility& t) {
         aq::GridGeometry wider;
         aq::Dimension_Grid(wider, kCols + 1, kRows);
         for (int c = 1; c <= kCols + 1; ++c) wider.DELR[std::size_t(c)] = 10;
         for (int r = 1; r <= kRows; ++r) wider.DELC[std::size_t(r)] = 10;
         t.write("model.grd", aq::Grid_Summary_Text(wider, t.spec));
       },
       {}, 101, {"heads.dat holds arrays of 3 columns and 2 rows", "model.grd has 4 columns"}},
      {"grid file cut in its widths", [](BoreholeUtility& t) { t.write("model.grd", " 2  3\r\n 100 200 0\r\n 10 10\r\n"); },
       {}, 101, {"grid file model.grd", "line 3", "column widths"}},
      {"missing grid file", nullptr, answers(2, "other.grd"), 101, {"other.grd", "modbore.dat (standard input) line 1"}},
      {"answers cut short", nullptr, "model.grd\r\nBORELIST.DAT\r\nBORECOOR.DAT\r\nheads.dat\r\n 2\r\n-888\r\n-999\r\n",
       101, {"modbore.dat (standard input) line 8", "output file"}},
      {"array count not a number", nullptr, "model.grd\r\nBORELIST.DAT\r\nBORECOOR.DAT\r\nheads.dat\r\nten\r\n-888\r\n-999\r\nMODELOUT.DAT\r\n",
       101, {"modbore.dat (standard input) line 5", "\"ten\""}},
      {"lists that disagree",
       [](BoreholeUtility& t) {
         t.boreholes({{"A", 5, 5}, {"B", 15, 5}});
         t.write("BORELIST.DAT", "A\r\nC\r\n");
       },
       {}, 101, {"BORECOOR.DAT line 2", "BORELIST.DAT line 2", "C"}},
      {"coordinate line without a layer", [](BoreholeUtility& t) { t.write("BORECOOR.DAT", "A 105 195\r\n"); t.write("BORELIST.DAT", "A\r\n"); },
       {}, 101, {"BORECOOR.DAT line 1"}},
      // A number line is the number and nothing else: the leading digits
      // of "2abc" would make a good count.
      {"array count with trailing text", nullptr, answers_with("model.grd", "2abc", "-999"), 101,
       {"modbore.dat (standard input) line 5", "\"2abc\""}},
      {"HDRY with trailing text", nullptr, answers_with("model.grd", " 2", "5abc"), 101,
       {"modbore.dat (standard input) line 7", "\"5abc\""}},
      {"no layer arrays", nullptr, answers(0), 101, {"modbore.dat (standard input) line 5", "1 or more"}},
      {"coordinate with trailing text", [](BoreholeUtility& t) { t.write("BORECOOR.DAT", "A 105abc 195 1\r\n"); }, {},
       101, {"BORECOOR.DAT line 1", "105abc"}},
      {"name longer than the line has room for", [](BoreholeUtility& t) { t.boreholes({{"ABCDEFGHIJKLM", 5, 5}}); }, {},
       101, {"BORELIST.DAT line 1", "ABCDEFGHIJKLM", "longer than 12"}},
      {"output file in another folder", nullptr, answers_with("model.grd", " 2", "-999", "../MODELOUT.DAT"), 101,
       {"modbore.dat (standard input) line 8", "../MODELOUT.DAT"}},
      // Folders where files are named: refused like a missing file, never
      // a crash.
      {"folder as grid file", folder_as("model.grd"), {}, 101, {"model.grd", "line 1", "is a folder"}},
      {"folder as list file", folder_as("BORELIST.DAT"), {}, 101, {"BORELIST.DAT", "line 2", "is a folder"}},
      {"folder as coordinate file", folder_as("BORECOOR.DAT"), {}, 101, {"BORECOOR.DAT", "line 3", "is a folder"}},
      {"folder as result file", folder_as("heads.dat"), {}, 100, {"heads.dat", "line 4", "is a folder"}},
      {"head that is not a number",
       [](BoreholeUtility& t) {
         t.heads([](int c, int r, int step) { return c == 1 && r == 1 && step == 2 ? std::nanf("") : plain(c, r, step); });
       },
       {}, 100, {"heads.dat", "borehole A", "NaN", "time step 2 of stress period 1"}},
      {"head that is infinite",
       [](BoreholeUtility& t) {
         t.heads([](int c, int r, int step) { return c == 1 && r == 1 && step == 2 ? INFINITY : plain(c, r, step); });
       },
       {}, 100, {"heads.dat", "borehole A", "an infinite value", "time step 2 of stress period 1"}},
      // An exponent mark without digits makes no number, though the
      // digits before it do.
      {"array count with an exponent without digits", nullptr, answers_with("model.grd", " 2E", "-999"), 101,
       {"modbore.dat (standard input) line 5", "\"2E\""}},
      {"HDRY with a signed exponent without digits", nullptr, answers_with("model.grd", " 2", "-999E+"), 101,
       {"modbore.dat (standard input) line 7", "\"-999E+\""}},
      {"output named ..", nullptr, answers_with("model.grd", " 2", "-999", ".."), 101,
       {"modbore.dat (standard input) line 8 should give the output file as a file name of the model folder, not \"..\""}},
      {"output named .", nullptr, answers_with("model.grd", " 2", "-999", "."), 101,
       {"modbore.dat (standard input) line 8 should give the output file as a file name of the model folder, not \".\""}},
      // A list file that is there but cannot be read is not called missing.
      {"unreadable list file",
       [](BoreholeUtility& t) {
         fs::remove(t.dir / "BORELIST.DAT");
         fs::create_symlink("BORELIST.DAT", t.dir / "BORELIST.DAT");
       },
       {}, 101, {"BORELIST.DAT named in modbore.dat (standard input) line 2 cannot be read: The file", "could not be read ("}},
      // The label goes into the message; its control bytes do not.
      {"result file labelled with control bytes",
       [](BoreholeUtility& t) {
         // Segmented records: the layout is known without the label.
         aqtest::Write_Head_File(t.dir / "heads.dat", 2, {kCols, kRows, 1}, {{1, 1}},
                                 [](int j, int i, int, int, int) { return plain(j, i, 1); }, "\x1b[2J\aFLUX\r\n\t  X");
       },
       {}, 100, {"is not a head file of the flow program: its array 1 is labelled \"?[2J?FLUX???  X\"."}},
      {"result file of random bytes",
       [](BoreholeUtility& t) {
         std::string bytes(400, '\0');
         unsigned x = 12345;
         for (char& b : bytes) b = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
         bytes[0] = static_cast<char>(0xFD);  // the first byte of a segmented file
         t.write("heads.dat", bytes);
       },
       {}, 100, {"heads.dat is not a head file of the flow program"}},
      // Answers that never name a usable output: the default one goes.
      {"empty answers", nullptr, "", 101, {"modbore.dat (standard input) line 1"}},
      {"answers of random bytes", nullptr, std::string("\x01\xff/\x00zz\n\n\x7f", 9), 101, {"modbore.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(0);
    boreholes({{"A", 5, 5}});
    heads(plain);
    if (c.spoil) c.spoil(*this);
    write("MODELOUT.DAT", "values of an earlier run\r\n");
    EXPECT_EQ(run(c.answers.value_or(good)), c.code);
    for (const std::string& n : c.named) EXPECT_NE(notes.str().find(n), std::string::npos) << n << "\n" << notes.str();
    EXPECT_FALSE(fs::exists(dir / "MODELOUT.DAT")) << "no output of an earlier run is left to be read";
    for (const char* name : {"model.grd", "BORELIST.DAT", "BORECOOR.DAT", "heads.dat"})
      if (std::error_code ec; fs::is_symlink(dir / name) || fs::is_directory(dir / name, ec)) fs::remove(dir / name);
  }
}

// aq5 ends every line of modbore.dat: a last line without its end is a cut
// file, whose last line may hold part of a name ("MODEL" of
// "MODELOUT.DAT"). It is refused, no file is written under the cut name, and
// the default output of an earlier run is gone.
TEST_F(BoreholeUtility, AnswersCutInsideALineAreRefusedNamingTheLine) {
  const std::string good = answers();
  const struct {
    std::string answers;
    const char* named;
  } cases[] = {
      {good.substr(0, good.size() - std::string("OUT.DAT\r\n").size()), "line 8 (\"MODEL\")"},
      {good.substr(0, good.size() - 1), "line 8 (\"MODELOUT.DAT\")"},
      {good.substr(0, good.find("CO")), "line 3 (\"BORE\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    boreholes({{"A", 5, 5}});
    heads(plain);
    write("MODELOUT.DAT", "values of an earlier run\r\n");
    EXPECT_EQ(run(c.answers), aqbore::kBadInput);
    EXPECT_NE(notes.str().find(std::string("modbore.dat (standard input) is cut short: it ends inside its ") + c.named +
                               ", which has no line end"),
              std::string::npos)
        << notes.str();
    EXPECT_FALSE(fs::exists(dir / "MODELOUT.DAT"));
    EXPECT_FALSE(fs::exists(dir / "MODEL"));
  }
}

// A folder named where the output belongs is refused by line and name, and
// stays as it was; the output of an earlier run goes all the same.
TEST_F(BoreholeUtility, AnOutputNamedAsAFolderIsRefusedAndTheFolderStays) {
  for (const char* folder : {"OUTDIR", "MODELOUT.DAT"}) {
    SCOPED_TRACE(folder);
    boreholes({{"A", 5, 5}});
    heads(plain);
    if (std::string(folder) != "MODELOUT.DAT") write("MODELOUT.DAT", "values of an earlier run\r\n");
    fs::create_directory(dir / folder);
    EXPECT_EQ(run(answers_with("model.grd", " 2", "-999", folder)), aqbore::kBadInput);
    EXPECT_NE(notes.str().find(std::string("The output file ") + folder +
                               " named in modbore.dat (standard input) line 8 is a folder, not a file."),
              std::string::npos)
        << notes.str();
    EXPECT_TRUE(fs::is_directory(dir / folder));
    if (std::string(folder) != "MODELOUT.DAT") {
      EXPECT_FALSE(fs::exists(dir / "MODELOUT.DAT"));
    }
    fs::remove(dir / folder);
  }
}

// An output that cannot be written whole (a file-size limit stands for a
// full disk) is named with the reason, and no part of it is left to read.
TEST_F(BoreholeUtility, AnOutputThatCannotBeWrittenGivesTheReasonAndLeavesNone) {
  boreholes({{"A", 5, 5}});
  heads(plain);
  write("MODELOUT.DAT", "values of an earlier run\r\n");
  EXPECT_EQ(aqtest::with_file_size_limit(100, [&] { return run(answers()); }), aqbore::kBadInput);
  EXPECT_NE(notes.str().find("The output file " + (dir / "MODELOUT.DAT").string() +
                             " could not be written: File too large."),
            std::string::npos)
      << notes.str();
  EXPECT_FALSE(fs::exists(dir / "MODELOUT.DAT"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4)
      << "the grid, list, coordinate and result files and no other";
}

// What the writers of other systems may leave in the files: blank lines
// after the last borehole, a name as long as the line has room for.
TEST_F(BoreholeUtility, BlankLinesAtTheEndAndANameOfTheLongestLengthAreAccepted) {
  const struct {
    const char* what;
    std::function<void(BoreholeUtility&)> change;
  } cases[] = {
      {"list ending in a blank line", [](BoreholeUtility& t) { t.write("BORELIST.DAT", file_text(t.dir / "BORELIST.DAT") + "\r\n"); }},
      {"coordinates ending in blank lines",
       [](BoreholeUtility& t) { t.write("BORECOOR.DAT", file_text(t.dir / "BORECOOR.DAT") + "  \r\n\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boreholes({{"ABCDEFGHIJKL", 15, 5}, {"B", 5, 15}});
    heads(plain);
    c.change(*this);
    ASSERT_EQ(run(answers()), aqbore::kDone) << notes.str();
    EXPECT_EQ(values(), (std::vector<std::vector<float>>{{22, 23}, {13, 14}}));
    EXPECT_EQ(lines(file_text(dir / "MODELOUT.DAT")).at(1).substr(0, 14), " ABCDEFGHIJKL ");
  }
}

// A result file cut in a layer that no borehole lies in is still a cut
// result file: the flow run did not finish.
TEST_F(BoreholeUtility, AResultFileCutInALayerWithoutBoreholesIsCutShort) {
  spec.NLAY = 2;
  write("model.grd", aq::Grid_Summary_Text(grid, spec));
  boreholes({{"TOP", 5, 5}}, 1);
  aqtest::Write_Head_File(dir / "heads.dat", 1, {kCols, kRows, 2}, {{1, 1}, {2, 1}},
                          [](int j, int i, int k, int kstp, int) { return float(10 * j + i + kstp + 100 * k); });
  write("MODELOUT.DAT", "values of an earlier run\r\n");
  const fs::path p = dir / "heads.dat";
  fs::resize_file(p, fs::file_size(p) - 12);
  EXPECT_EQ(run(answers(4)), aqbore::kOutputMissing);
  EXPECT_NE(notes.str().find("heads.dat is cut short: it ends inside its array of layer 2 of time step 2"),
            std::string::npos) << notes.str();
  EXPECT_FALSE(fs::exists(dir / "MODELOUT.DAT"));
}

// The note on a dry borehole gives HDRY as the answers do, as the model
// file and the flow files write it.
TEST_F(BoreholeUtility, TheDryNoteGivesHdryAsTheAnswersWriteIt) {
  boreholes({{"DRY", 5, 5}});
  heads([](int c, int r, int step) { return c == 1 && r == 1 ? 1E+30f : plain(c, r, step); });
  ASSERT_EQ(run(answers_with("model.grd", " 2", " 1E+30")), aqbore::kDone) << notes.str();
  EXPECT_EQ(values(), (std::vector<std::vector<float>>{{1E+30f, 1E+30f}}));
  EXPECT_NE(notes.str().find("DRY (layer 1, column 1, row 1) lies in an inactive or dry cell at 2 of 2 saved times"),
            std::string::npos) << notes.str();
  EXPECT_NE(notes.str().find("HDRY (1E+30)"), std::string::npos) << notes.str();
}

// An output named as one of the inputs, under any of its names, is refused
// by its line before anything is removed: every input stays as it was, and
// only the output of an earlier run goes. The refusal names the file the
// answers came from: "modbore.dat", or another given on standard input.
TEST_F(BoreholeUtility, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsRemoved) {
  boreholes({{"A", 5, 5}});
  heads(plain);
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir / "heads.dat", dir / "sub" / "heads.link");
  const struct {
    const char* output;  // line 8
    const char* input;   // what the refusal calls it; @ stands for the answers
  } cases[] = {
      {"heads.dat", "the head or drawdown file named in @ line 4"},
      {"HEADS.DAT", "the head or drawdown file named in @ line 4"},
      {"BORELIST.DAT", "the borehole list file named in @ line 2"},
      {"borecoor.dat", "the borehole coordinate file named in @ line 3"},
      {"model.grd", "the grid file named in @ line 1"},
      {"modbore.dat", "the answer file itself"},
      {"answers.txt", "the answer file itself"},  // standard input read from another file
  };
  const struct {
    const char* file;  // standard input
    const char* named;
  } sources[] = {{"modbore.dat", "modbore.dat (standard input)"}, {"answers.txt", "answers.txt (standard input)"}};
  for (const auto& from : sources)
    for (const auto& c : cases) {
      // Read from modbore.dat, answers.txt is no input.
      if (std::string(c.output) == "answers.txt" && std::string(from.file) != "answers.txt") continue;
      SCOPED_TRACE(std::string(c.output) + " from " + from.file);
      // Line 4 names the heads through a link in another folder.
      std::string text = answers_with("model.grd", " 2", "-999", c.output);
      text.replace(text.find("heads.dat"), 9, "sub/heads.link");
      write("modbore.dat", text);
      write("answers.txt", text);
      write("MODELOUT.DAT", "values of an earlier run\r\n");
      std::map<std::string, std::string> before;
      for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.is_regular_file()) before[e.path().filename().string()] = file_text(e.path());
      out.str({});
      notes.str({});
      EXPECT_EQ(aqbore::Run_Borehole_Values(text, dir.path(), out, notes, dir / from.file), aqbore::kBadInput);
      std::string input = c.input;
      if (const auto at = input.find('@'); at != std::string::npos) input.replace(at, 1, from.named);
      EXPECT_NE(notes.str().find(std::string("The output file ") + c.output + " named in " + from.named +
                                 " line 8 is " + input + ": it would be removed and written over. No input was removed"),
                std::string::npos)
          << notes.str();
      before.erase("MODELOUT.DAT");
      for (const auto& [name, bytes] : before) EXPECT_EQ(file_text(dir / name), bytes) << name;
      EXPECT_FALSE(fs::exists(dir / "MODELOUT.DAT"));
    }
  // A name of its own is no input: the run goes on.
  write("answers.txt", answers_with("model.grd", " 2", "-999", "OWN.DAT"));
  EXPECT_EQ(aqbore::Run_Borehole_Values(answers_with("model.grd", " 2", "-999", "OWN.DAT"), dir.path(), out, notes,
                                        dir / "answers.txt"),
            aqbore::kDone)
      << notes.str();
}

// A line 8 that names no usable output (a folder, a name outside the model
// folder) leaves the default output; when that is an input itself, the
// refusal says so in its own words, not as the named output's, and the
// input stays.
TEST_F(BoreholeUtility, TheDefaultOutputThatIsAnInputIsRefusedAsTheDefault) {
  boreholes({{"A", 5, 5}});
  heads(plain);
  fs::rename(dir / "BORELIST.DAT", dir / "MODELOUT.DAT");
  const std::string list = file_text(dir / "MODELOUT.DAT");
  fs::create_directory(dir / "OUTDIR");
  for (const char* output : {"OUTDIR", "../OWN.DAT"}) {
    SCOPED_TRACE(output);
    std::string text = answers_with("model.grd", " 2", "-999", output);
    text.replace(text.find("BORELIST.DAT"), 12, "MODELOUT.DAT");
    EXPECT_EQ(run(text), aqbore::kBadInput);
    EXPECT_NE(notes.str().find("The output file MODELOUT.DAT, which modbore.dat (standard input) line 8 does not "
                               "replace by a usable name, is the borehole list file named in modbore.dat (standard "
                               "input) line 2. No input was removed."),
              std::string::npos)
        << notes.str();
    EXPECT_EQ(file_text(dir / "MODELOUT.DAT"), list);
  }
}

}  // namespace

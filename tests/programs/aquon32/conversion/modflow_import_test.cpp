/*
 * Writes small MODFLOW name files and package files into a temporary source folder, imports them
 * into a second one and checks what is left there. run() reads the name file, imports and loads
 * the settings from the target's model file; layer() and cell() take the grid size from those
 * settings, so they need a run() first. A failed import gives ok 0, an entry in problems and no
 * model, while a model made with losses gives ok -1 and names them in the protocol. Larger cases
 * start from a whole fixed-format or free-format model and change or add a package.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/reservoir_file.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_writer/package_writers.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/conversion/import_fixture.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"

namespace {

using aq_test::ImportFolders;

// The entry text comes back in lower case, while the path in files keeps the spelling found on
// disk: BASIC.DAT in the name file gives the entry "basic.dat" and the path "Basic.DAT". An entry
// slot can also hold a message instead of a name, so a non-empty entry does not prove that there
// is a file to read.
TEST(NameFile, KeywordsUnitsAndMissingFiles) {
  ImportFolders f;
  f.put("Basic.DAT", "");
  f.put("solver.pcg", "");
  f.put("arrays.txt", "");
  // Each line is one situation: words after the file name, a carriage return, a file that was not
  // put in the folder (de4.dat), an entry without a file name (RIV), and tabs in place of blanks.
  // As tabs do not part words, the whole WEL line counts as the keyword, which is why it turns up
  // below in capitals as WEL.DAT, while pcg2.dat keeps its small letters.
  f.put("model.nam",
        "# a comment line\n"
        "LIST 6 out.lst\n"
        "bas 1 BASIC.DAT extra words\r\n"
        "PCG 19 solver.pcg\n"
        "DE4 20 de4.dat\n"
        "PCG2 21 pcg2.dat\n"
        "DE45 22 de45.dat\n"
        "WEL\t12\twel.dat\n"
        "RIV 14\n"
        "OC 22 oc.dat\n"
        "\n"
        "DATA 30 arrays.txt\n");
  aq::PackageFileTable t;
  // The result is 0 here, where de4.dat is not found and RIV has no file name. It is -1 further
  // down, where both listed files exist.
  EXPECT_EQ(aq::Read_Modflow_Name_File(f.name_file(), t), 0);
  EXPECT_EQ(t.entry(aq::ImportPackage::BAS), "basic.dat");
  EXPECT_EQ(t.files[0].filename(), "Basic.DAT");  // found whatever the case
  EXPECT_EQ(t.units[0], 1);
  EXPECT_EQ(t.entry(aq::ImportPackage::PCG), "solver.pcg");
  EXPECT_EQ(t.entry(aq::ImportPackage::DE4), "Could not find the file: de4.dat");
  EXPECT_EQ(t.entry(aq::ImportPackage::WEL), "");  // tabs only: one word
  EXPECT_EQ(t.entry(aq::ImportPackage::RIV), "Please specify the file name");
  EXPECT_EQ(t.entry(aq::ImportPackage::SIP), "");
  // DATA entries belong to no package. They are kept by unit number, so that an array record
  // naming unit 30 can find its file.
  EXPECT_EQ(t.data_units.at(30).filename(), "arrays.txt");
  // Entries no reader takes, as MODFLOW would name them; the listing, output
  // control, data files and comments are not among them.
  EXPECT_EQ(t.not_read, (std::vector<std::string>{"PCG2 21 pcg2.dat", "DE45 22 de45.dat", "WEL\t12\tWEL.DAT"}));
  EXPECT_EQ(t.output_control, "OC 22 oc.dat");

  // The same table is read into again, so the second read has to clear what the first one left.
  // DE4 held the message about de4.dat and must be empty once the name file no longer lists it.
  f.put("model.nam", "BAS 1 basic.dat\nPCG 19 solver.pcg\n");
  EXPECT_EQ(aq::Read_Modflow_Name_File(f.name_file(), t), -1);
  EXPECT_EQ(t.entry(aq::ImportPackage::DE4), "");
  // A name file that does not exist leaves the table as it was.
  EXPECT_EQ(aq::Read_Modflow_Name_File(f.source.path() / "none.nam", t), -1);
  EXPECT_EQ(t.entry(aq::ImportPackage::BAS), "basic.dat");
}

// Zones are 14 columns wide, and the status starts at the first multiple of 14 that is not below
// the title's length. A title of 13 characters gets one blank, one of 14 gets none, "Recharge
// Package" with 16 is filled up to 28, and the barrier title with 31 is filled up to 42.
TEST(Protocol, StatusStartsAtTheNextPrintZoneAfterTheTitle) {
  const std::pair<const char*, const char*> cases[] = {
      {"BASIC Package", "BASIC Package --- OK"},
      {"SIP Package", "SIP Package   --- OK"},
      {"14 characters!", "14 characters!--- OK"},
      {"Recharge Package", "Recharge Package            --- OK"},
      {"Horizontal-Flow-Barrier Package", "Horizontal-Flow-Barrier Package           --- OK"},
  };
  for (auto [title, line] : cases) EXPECT_EQ(aq::Protocol_Line(title, true), line);
  EXPECT_EQ(aq::Protocol_Line("BCF Package", false), "BCF Package   --- ERROR");
}

// A fixed-format transient model of 6 x 6 cells, 2 layers, 3 stress periods.
class FixedModel : public ::testing::Test {
 protected:
  // The packages carry deliberate oddities that several tests count on: two wells in one cell and
  // one in layer 9, a barrier whose two cells are both taken, another within a single cell, and a
  // blank seed for SIP. Many tests find and replace exact text in these files, so a changed blank
  // or number here breaks them as well.
  FixedModel() {
    // The name file lists oc.dat, but the fixture does not write it. Until a test puts one there,
    // the protocol therefore ends with the line saying that the output control was not imported.
    f.put("model.nam",
          "LIST 6 out.lst\nBAS 1 bas.dat\nBCF 11 bcf.dat\nWEL 12 wel.dat\nRCH 18 rch.dat\nSIP 19 sip.dat\n"
          "PCG 23 pcg.dat\nRES 27 res.dat\nHFB 26 hfb.dat\nOC 22 oc.dat\n");
    f.put("bas.dat",
          "Imported model\n"
          "second heading line\n"
          "         2         6         6         3         4\n"
          "  11 12  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "         0         1\n"
          "         1         1              (20I3)         1\n"
          "  1  1  1  1  1  1\n  1  1  1  1  1  1\n  1  1  1  1  1  1\n"
          "  1  1  1  1  1  1\n  1  1  1  1  1  0\n -1  1  1  1  1  1\n"
          "CONSTANT 1\n"
          "     -999.\n"
          "CONSTANT 10\n"
          "CONSTANT 9\n"
          "        10         1         1\n"
          "        20         2       1.5\n"
          "        30         3         1\n");
    // The leading 0 makes the model transient, so storage arrays are among those read for each
    // layer. "1103" is two codes of two columns each, 11 for layer 1 and 03 for layer 2. Column
    // widths of 100 and row heights of 50 give a grid of 600 x 300. The constants after them
    // differ from one another, nearly all, so that an array stored under the wrong code shows up.
    f.put("bcf.dat",
          "         0        50    -1E+30         0         1         1         0\n"
          "1103\n"
          "CONSTANT 1\n"
          "CONSTANT 100\n"
          "INTERNAL 1 (FREE) 0\n50 50 50 50 50 50\n"
          "CONSTANT 0.2\nCONSTANT 1\nCONSTANT 5\nCONSTANT 0.01\n"
          "CONSTANT 1E-4\nCONSTANT 2\nCONSTANT -10\nCONSTANT 0.25\nCONSTANT 0\n");
    // Stress period 1 has three records, two of them in row 2, column 3 of layer 1 and one in
    // layer 9, which the model lacks. Period 2 has a count of 0, which means no wells, and period
    // 3 has -1, which repeats the period before.
    f.put("wel.dat",
          "         3        50\n"
          "         3\n"
          "         1         2         3      -100\n"
          "         1         2         3      -250\n"
          "         9         1         1       -50\n"
          "         0\n"
          "        -1\n");
    f.put("rch.dat", "         1        50\n         1         0\n         0     0.001\n        -1         0\n"
                     "        -1         0\n");
    // Columns 31 to 40 of the second line are blank, so the seed reads as 0. That is accepted
    // because the 1 in columns 21 to 30 lets MODFLOW compute the seed itself.
    f.put("sip.dat", "        50         5\n         1      0.01         1                   2\n");
    f.put("pcg.dat", "        40        20         1\n     0.001      0.01         1         0         1         0       0.5\n");
    // After the four arrays come the starting and ending stage of each stress period: 1 and 2, 3
    // and 4, 5 and 6. The numbers all differ, so the stage table checked later shows which of them
    // were taken.
    f.put("res.dat",
          "         1        50         1         0         5\n"
          "CONSTANT 1\nCONSTANT 0\nCONSTANT 0.1\nCONSTANT 1\n"
          "         1         2\n         3         4\n         5         6\n");
    // The second count is for layer 1 and the closing 0 for layer 2. A record holds row and column
    // of one cell, row and column of the other, and the barrier's characteristic. Records 2 and 3
    // name the same pair of cells, and record 5 names one cell twice.
    f.put("hfb.dat",
          "         5\n"
          "         5\n"
          "         5         5         5         6       0.1\n"
          "         5         5         6         5       0.2\n"
          "         5         5         6         5       0.3\n"
          "         5         5         5         6       0.4\n"
          "         2         2         2         2       0.5\n"
          "         0\n");
  }
  ImportFolders f;
};

// Imports a copy of the source model whose file holds `to` in place of
// `from`: the import fails with problem alone and leaves only its protocol.
void Expect_Refused(const ImportFolders& source, const std::string& file, const std::string& from,
                    const std::string& to, const std::string& problem, ImportFolders& damaged) {
  // The source files are copied one by one and changed only in the copy, so a caller can loop over
  // many cases with one unharmed source model. Each case needs a fresh pair of folders in damaged,
  // as files from an earlier case would stay in the target and spoil the listing below.
  for (const auto& entry : std::filesystem::directory_iterator(source.source.path())) {
    std::string text = aq_test::File_Text(entry.path());
    if (entry.path().filename() == file) {
      const auto at = text.find(from);
      // A fatal assertion leaves this function but not the test that called it, so callers wrap
      // the call in ASSERT_NO_FATAL_FAILURE. The first match alone is replaced: where a text
      // occurs more than once in a file, from has to be long enough to pick the intended place.
      ASSERT_NE(at, std::string::npos);
      text.replace(at, from.size(), to);
    }
    damaged.put(entry.path().filename().string(), text);
  }
  EXPECT_EQ(damaged.run().ok, 0);
  // The whole list is compared, so a second message caused by the same damage would fail the test
  // too.
  EXPECT_EQ(damaged.result.problems, std::vector<std::string>{problem});
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(damaged.target.path()))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"protocol.cvt"});
}

// The recharge file is changed so that its flux array asks for the text format (A10), which gives
// no numbers. The packages after it are still read and still get their own lines, unlike after a
// failed basic package, where nothing more is read.
TEST_F(FixedModel, ProtocolListsEveryListedPackageAndMarksTheFailedOne) {
  f.put("rch.dat", "         1        50\n         1         0\n        18         1          (A10)        -1\n");
  int last_done = -1, total = 0;
  // The callback keeps the last report it gets. The test expects that to be step 20 of 21, even
  // though one package failed on the way.
  const auto result = f.run([&](int done, int of) {
    last_done = done;
    total = of;
  });
  EXPECT_EQ(result.ok, 0);
  // A package that lost something has its losses as indented lines right under its own line. The
  // third barrier is the one named here: the first holds cell (5,5) and the second cell (6,5), so
  // no cell is left for it. The fourth finds (5,6) free and is not mentioned.
  EXPECT_EQ(f.protocol(),
            (std::vector<std::string>{
                "BASIC Package --- OK",
                "BCF Package   --- NOT FULLY IMPORTED",
                "    Layer 1: layer-type code 11 asks for the arithmetic mean of the interblock transmissivity; the "
                "model keeps layer type 1, which uses the harmonic mean.",
                "Well Package  --- NOT FULLY IMPORTED",
                "    Well record 1 of stress period 1 (layer 1, row 2, column 3) shares its cell with record 2 and was "
                "not imported.",
                "    Well record 3 of stress period 1 (layer 9, row 1, column 1) lies outside the model's layers and was "
                "not imported.",
                "Recharge Package            --- ERROR",
                "SIP Package   --- OK",
                "PCG2 Package  --- OK",
                "Reservoir Package           --- OK",
                "Horizontal-Flow-Barrier Package           --- NOT FULLY IMPORTED",
                "    The barrier between row 5, column 5 and row 6, column 5 of layer 1 was not imported: both cells "
                "hold a barrier already.",
                "Name file entry OC 22 oc.dat--- NOT IMPORTED: the model uses its default output control; set it in "
                "Models > MODFLOW > Output Control",
            }));
  // Losses are no problems: wells and barriers were left out as well, but the failed recharge
  // package is the one entry in the list.
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_NE(result.problems[0].find("(A10)"), std::string::npos) << result.problems[0];
  EXPECT_EQ(last_done, 20);
  EXPECT_EQ(total, 21);
}

// Periods of 1, 2 and 3 time steps. The model saves heads, drawdowns and
// budget terms together, at steps chosen by a period and a step interval.
TEST_F(FixedModel, OutputControlComesInWhereTheModelsOwnCanHoldIt) {
  // A step's line holds INCODE, IHDDFL, IBUDFL and ICBCFL. A negative INCODE repeats the layer
  // flags of the step before, so no flag line follows. These lines can therefore stand for any
  // step but the first, which has to bring its own layer flags.
  const std::string reuse_none = "        -1         0         0         0\n";
  const std::string reuse_save = "        -1         1         0         1\n";
  const std::string reuse_heads = "        -1         1         0         0\n";
  const struct {
    const char* what;
    std::string oc;
    bool imported;
    // The expected values for a case that imports: budget is the flag for budget terms, -1 for
    // saved and 0 for not, and a step of 0 stands for saving at the end of each period. Cases that
    // do not import leave both at 0 and are compared with the defaults instead.
    std::int16_t budget = 0;
    std::int16_t step = 0;  // the step interval imported
  } cases[] = {
      {"heads and budget at the end of every period",
       "         0         0        30         0\n         0         1         0         1\n"
       "         0         0         1         0\n" +
           reuse_none + reuse_save + reuse_none + reuse_none + reuse_save,
       true, -1},
      // Printed heads are saved: the model prints no arrays.
      {"heads printed at the end of every period",
       "         4         4         0         0\n         0         1         1         0\n"
       "         1         0         0         0\n" +
           reuse_none + "        -1         1         1         0\n" + reuse_none + reuse_none +
           "        -1         1         1         0\n",
       true, 0},
      {"heads alone in period 1, budget alone in period 3",
       "         0         0        30         0\n         0         1         0         0\n"
       "         0         0         1         0\n" +
           reuse_none + reuse_none + reuse_none + reuse_none + "        -1         0         0         1\n",
       false},
      {"heads of layer 1 only",
       "         0         0        30         0\n         1         1         0         0\n"
       "         0         0         1         0\n         0         0         0         0\n" +
           reuse_none + reuse_none + reuse_none + reuse_none + reuse_none,
       false},
      {"the words form", "HEAD SAVE UNIT 30\nPERIOD 1 STEP 1\n     SAVE HEAD\n", false},
      // Interval 3 picks steps 1 and 3, and the last step of each period.
      {"heads at the first and last step of every period",
       "         0         0        30         0\n         0         1         0         0\n"
       "         0         0         1         0\n" +
           reuse_heads + reuse_heads + reuse_heads + reuse_none + reuse_heads,
       true, 0, 3},
      {"heads at the end of every period, drawdowns at the end of period 3 only",
       "         0         0        30        31\n         0         1         0         0\n"
       "         0         0         1         0\n" +
           reuse_none + reuse_heads + reuse_none + reuse_none +
           "         0         1         0         0\n         0         0         1         1\n",
       false},
  };
  // The file gives flags for six time steps in a row: one in period 1, two in period 2 and three
  // in period 3. In the first case heads are saved at steps 1, 3 and 6 of that row, which are the
  // last steps of the three periods, so the pattern fits an interval of 0. Heads at 1, 2, 3, 4 and
  // 6 need an interval of 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.put("oc.dat", c.oc);
    std::filesystem::remove(f.target.path() / "model.aq5");  // its settings would come in again
    f.run();
    const aq::OutputControlSettings& oc = f.settings.OutputControl;
    if (c.imported) {
      EXPECT_EQ(f.protocol().back(), "Output Control--- OK");
      EXPECT_EQ(oc.IHDSV, -1);
      EXPECT_EQ(oc.IDDSV, 0);
      EXPECT_EQ(oc.ICBCFL, c.budget);
      EXPECT_EQ(oc.IPERIOD, 1);
      EXPECT_EQ(oc.ISTEP, c.step);
    } else {
      // An output control that can be read but not expressed in the model is no error. The import
      // goes on, the protocol points to the menu, and the settings have to equal the defaults as a
      // whole, so that no half of the file's choice slips in.
      EXPECT_EQ(f.protocol().back(),
                "Name file entry OC 22 oc.dat--- NOT IMPORTED: the model uses its default output control; set it in "
                "Models > MODFLOW > Output Control");
      EXPECT_EQ(oc, aq::Model_File_Defaults().OutputControl);
    }
  }
}

// MODFLOW-96 reads every flag of an output control in the numeric form and
// stops at one it cannot read, as in any other package: the import fails
// naming it, where before it only left the output control out.
TEST_F(FixedModel, OutputControlModflowStopsAtFailsTheImport) {
  // Six of these lines after the heading make a complete file, one for each time step. tail is the
  // last four of them: a case that puts heading, one good line and one bad step before tail still
  // covers all six steps, so the bad value is the single reason for the failure.
  const std::string reuse = "        -1         0         0         0\n";
  const std::string heading = "         0         0        30         0\n";
  const std::string good = heading + reuse + reuse + reuse + reuse + reuse + reuse;
  const std::string tail = reuse + reuse + reuse + reuse;
  const struct {
    std::string oc;
    std::string problem;
  } cases[] = {
      {"\xEF\xBB\xBF" + good,
       "Output Control: oc.dat, line 1: item 1 of the print formats and save units holds \"\xEF\xBB\xBF       \" "
       "where an integer is expected."},
      {"       1.5         0        30         0\n" + good.substr(heading.size()),
       "Output Control: oc.dat, line 1: item 1 of the print formats and save units holds \"       1.5\" where an "
       "integer is expected."},
      // Only PERIOD, HEAD, DRAWDOWN and COMPACT start the words form.
      {"OUTPUT CONTROL\n" + good.substr(heading.size()),
       "Output Control: oc.dat, line 1: item 1 of the print formats and save units holds \"OUTPUT CON\" where an "
       "integer is expected."},
      {heading + reuse + "        -1         0         -         0\n" + tail,
       "Output Control: oc.dat, line 3: item 3 of INCODE, IHDDFL, IBUDFL and ICBCFL of stress period 2, time step 1 "
       "holds \"         -\" where an integer is expected."},
      {heading + reuse + "         0         1         0         0\n         0         x         0         0\n" + tail,
       "Output Control: oc.dat, line 4: item 2 of the output flags of stress period 2, time step 1 holds \"         "
       "x\" where an integer is expected."},
      {heading + reuse + reuse + reuse + reuse + reuse,
       "Output Control: oc.dat ends before INCODE, IHDDFL, IBUDFL and ICBCFL of stress period 3, time step 3."},
  };
  // The undamaged file is imported first. It has to succeed, or the failures below would prove
  // nothing about the changed text. It also becomes the source text that Expect_Refused looks for,
  // and as it is the whole file, each case replaces the file completely.
  f.put("oc.dat", good);
  f.run_clean();
  EXPECT_EQ(f.protocol().back(), "Output Control--- OK");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oc);
    ImportFolders damaged;
    ASSERT_NO_FATAL_FAILURE(Expect_Refused(f, "oc.dat", good, c.oc, c.problem, damaged));
    // The output control has its protocol line at the end, after the packages. When it cannot be
    // read, that line is marked ERROR, rather than NOT IMPORTED as for a file that is merely
    // unsuitable.
    EXPECT_EQ(damaged.protocol().back(), "Output Control--- ERROR");
  }
}

TEST_F(FixedModel, BasicAndFlowPackagesBuildTheFrame) {
  f.run();
  const aq::ModelSettings& m = f.settings;
  EXPECT_EQ(m.Record.NCOL, 6);
  EXPECT_EQ(m.Record.NLAY, 2);
  // The two heading lines are joined without a blank between them. "Imported model" has 14
  // characters and "second heading line" 19, so the 34th character compared here is the blank that
  // follows the second heading.
  EXPECT_EQ(m.Record.DESCRIPTION.substr(0, 34), "Imported modelsecond heading line ");
  EXPECT_EQ(m.OPTIONS.HNOFLO, -999);
  // A transient flow package, with 0 as its first number, gives mode 2 and sets menu state (1,4).
  // The steady free-format model further down gives mode 1 and sets (1,3).
  EXPECT_EQ(m.OPTIONS.SIMULATION_MODE, 2);
  EXPECT_EQ(m.Record.MenuState(1, 4), 2);
  // The top edge is the sum of the row heights, 6 x 50.
  EXPECT_EQ(m.GRIDPOSITION.TOP, 300);
  // The worksheet is the grid's own 600 x 300 rectangle, as for a new mesh.
  EXPECT_EQ(m.Record.SHEET_X1, 0);
  EXPECT_EQ(m.Record.SHEET_Y1, 0);
  EXPECT_EQ(m.Record.SHEET_X2, 600);
  EXPECT_EQ(m.Record.SHEET_Y2, 300);
  // cell() takes the column before the row, the other way round from MODFLOW's records. This is
  // column 6 of row 5, the one 0 in the IBOUND rows; the next line is column 1 of row 6, the -1.
  EXPECT_EQ(f.cell(5, 1, 1, 6, 5), 0);
  EXPECT_EQ(f.cell(5, 1, 1, 1, 6), -1);
  EXPECT_EQ(f.cell(10, 1, 2, 3, 3), 9);

  aq::TimeTable t;
  ASSERT_EQ(aq::Read_Time_File(t, f.target.path() / "model.TRN"), "");
  // Entries of the time table count from 1, so index 2 is the second stress period with its length
  // of 20, 2 steps and a multiplier of 1.5. Periods beyond the third have to be left inactive.
  EXPECT_EQ(t.NPER, 3);
  EXPECT_EQ(t.ITMUNI, 4);
  EXPECT_EQ(t.PERLEN[2], 20);
  EXPECT_EQ(t.NSTP[2], 2);
  EXPECT_EQ(t.TSMULT[2], 1.5f);
  EXPECT_EQ(t.PERIOD_ACTIVE[4], 0);

  // Layer type 11 is type 1 with arithmetic averaging; the arrays come in
  // MODFLOW's order for types 1 and 3 of a transient model.
  aq::LayerOptions l;
  ASSERT_EQ(aq::Read_Layer_Options(l, f.target.path() / "model.l"), "");
  EXPECT_EQ(l.LAYCON[1], 1);
  EXPECT_EQ(l.LAYCON[2], 3);
  const struct {
    int code, layer;
    float value;
  } arrays[] = {{62, 1, 0.2f}, {8, 1, 1}, {4, 1, 5}, {51, 1, 0.01f}, {61, 2, 1E-4f},
                {8, 2, 2},     {4, 2, -10}, {62, 2, 0.25f}, {3, 2, 0}};
  // Each listed array was a constant in the file, so the layer must hold 36 equal values. As a
  // reader takes the arrays strictly in order, one array too many or too few for a layer type
  // would shift all the later ones to a wrong code.
  for (const auto& a : arrays) {
    SCOPED_TRACE(a.code);
    EXPECT_EQ(f.layer(a.code, 1, a.layer), std::vector<float>(36, a.value));
  }
  EXPECT_EQ(l.StorageMode[2], 0);
  EXPECT_EQ(l.LeakanceMode[1], 0);
  EXPECT_EQ(l.TransmissivityMode[1], -1);  // type 1 reads no transmissivity
}

// What MODFLOW-96 stops at with a read error, the import refuses: the
// package fails with the file, the line and what was expected, and no model
// is left. Each case changes one line of the fixed model.
TEST_F(FixedModel, NumbersModflowRefusesFailTheImportNamingFileLineAndWhatWasExpected) {
  const std::string rows5 = std::string("1 1 1 1 1 1\n") + "1 1 1 1 1 1\n" + "1 1 1 1 1 1\n" + "1 1 1 1 1 1\n" +
                            "1 1 1 1 1 1\n";
  const struct {
    const char* file;
    std::string from, to;
    std::string problem;
  } cases[] = {
      {"bas.dat", "  1  1  1  1  1  0\n", "  1  1  x  1  1  0\n",
       "BASIC Package: bas.dat, line 11: row 5 of the IBOUND array of layer 1, 6 rows of 6 values holds \"  x\" "
       "where an integer is expected."},
      {"bas.dat", "  1  1  1  1  1  1\n  1  1  1  1  1  1\n  1  1  1  1  1  1\n",
       "  1  1  1  1  1  1\n  1  1 1E  1  1  1\n  1  1  1  1  1  1\n",
       "BASIC Package: bas.dat, line 8: row 2 of the IBOUND array of layer 1, 6 rows of 6 values holds \" 1E\" "
       "where an integer is expected."},
      {"bas.dat", "CONSTANT 1\n     -999.", "INTERNAL 1 (FREE) -1\n" + rows5 + "1 1 1E-9 1 1 1\n     -999.",
       "BASIC Package: bas.dat, line 19: row 6 of the IBOUND array of layer 2, 6 rows of 6 values holds \"1E-9\" "
       "where an integer is expected."},
      {"bas.dat", "CONSTANT 1\n     -999.", "CONSTANT 1.5\n     -999.",
       "BASIC Package: bas.dat, line 13: the constant of the control record of the IBOUND array of layer 2 holds "
       "\"1.5\" where an integer is expected."},
      {"bas.dat", "         1         1              (20I3)         1\n",
       "         1       1.0              (20I3)         1\n",
       "BASIC Package: bas.dat, line 6: the multiplier of the control record of the IBOUND array of layer 1 holds "
       "\"       1.0\" where an integer is expected."},
      {"bas.dat", "         1         1              (20I3)         1\n",
       "         1         1              (20I3)         x\n",
       "BASIC Package: bas.dat, line 6: the print code of the control record of the IBOUND array of layer 1 holds "
       "\"         x\" where an integer is expected."},
      {"bas.dat", "         1         1              (20I3)         1\n",
       "         1         1            (6F3.0)          1\n",
       "BASIC Package: bas.dat, the IBOUND array of layer 1: the format \"(6F3.0)\" reads reals where MODFLOW "
       "reads integers."},
      {"bas.dat", "     -999.", "     -9x9.",
       "BASIC Package: bas.dat, line 14: item 1 of HNOFLO holds \"     -9x9.\" where a number is expected."},
      {"bas.dat", "        20         2       1.5", "        20       2.5       1.5",
       "BASIC Package: bas.dat, line 18: item 2 of the length of stress period 2 holds \"       2.5\" where an "
       "integer is expected."},
      {"bas.dat", "        30         3         1", "        30         3       1E+",
       "BASIC Package: bas.dat, line 19: item 3 of the length of stress period 3 holds \"       1E+\" where a "
       "number is expected."},
      {"bcf.dat", "1103\n", "1x03\n",
       "BCF Package: bcf.dat, line 2: columns 1 to 2 of the layer types holds \"1x\" where an integer is "
       "expected."},
      {"bcf.dat", "1103\n", "1170\n",
       "BCF Package: bcf.dat: layer 2 has the layer-type code 70, which MODFLOW-96 does not know."},
      {"bcf.dat", "1103\n", "1101\n",
       "BCF Package: bcf.dat: layer 2 has layer type 1 (unconfined), which MODFLOW-96 allows only in the top "
       "layer."},
      {"bcf.dat", "CONSTANT 0.2\n", "CONSTANT -150.D+40\n",
       "BCF Package: bcf.dat, line 7: the constant of the control record of the specific yield of layer 1 holds "
       "\"-150.D+40\" where a number of single precision (below 3.4E+38 in magnitude) is expected."},
      {"bcf.dat", "         0        50    -1E+30", "         0       5.0    -1E+30",
       "BCF Package: bcf.dat, line 1: item 2 of ISS, IBCFCB, HDRY and the wetting values holds \"       5.0\" "
       "where an integer is expected."},
      {"rch.dat", "         1        50\n", "     1E+38        50\n",
       "Recharge Package: rch.dat, line 1: item 1 of its first line holds \"     1E+38\" where an integer is "
       "expected."},
      {"rch.dat", "         1        50\n", "         4        50\n",
       "Recharge Package: rch.dat, line 1: The recharge option NRCHOP is 4; MODFLOW-96 takes 1 to 3."},
      {"wel.dat", "         1         2         3      -100\n", "         1         x         3      -100\n",
       "Well Package: wel.dat, line 3: item 2 of the well cells of stress period 1 holds \"         x\" where an "
       "integer is expected."},
      {"sip.dat", "        50         5\n", "\xEF\xBB\xBF        50         5\n",
       "SIP Package: sip.dat, line 1: item 1 of its first line holds \"\xEF\xBB\xBF       \" where an integer is "
       "expected."},
      {"res.dat", "         3         4\n", "         3        4x\n",
       "Reservoir Package: res.dat, line 7: item 2 of the stages of stress period 2 holds \"        4x\" where a "
       "number is expected."},
  };
  // The message is compared word for word, including the quoted field with its blanks. For fixed
  // columns the whole field is quoted, for example "  x" out of three columns, and for a free list
  // just the item, as in "1E-9".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    ImportFolders damaged;
    ASSERT_NO_FATAL_FAILURE(Expect_Refused(f, c.file, c.from, c.to, c.problem, damaged));
  }
}

// Values MODFLOW-96 reads and then stops at, or cannot solve with (it
// divides by zero, runs no iteration, computes no number), fail the import
// too, naming the line and what MODFLOW needs.
TEST_F(FixedModel, ValuesModflowStopsAtFailTheImportNamingLineAndWhatItNeeds) {
  // MODFLOW raises the seed to the powers (i - 1) / (NPARM - 1). With one parameter this divides
  // by zero, and with five the powers are quarters, which have no real value for a negative seed.
  // The case with -0.01 also sets the third number to 0, as the seed in the file would otherwise
  // not be used.
  const std::string sip2 = "         1      0.01         1                   2\n";
  const struct {
    const char* file;
    std::string from, to;
    std::string problem;
  } cases[] = {
      {"bas.dat", "        20         2       1.5", "        20         0       1.5",
       "BASIC Package: bas.dat, line 18: The number of time steps NSTP of stress period 2 is 0; MODFLOW-96 needs at "
       "least one time step."},
      // The time steps are tested first.
      {"bas.dat", "        10         1         1", "         0        -3         0",
       "BASIC Package: bas.dat, line 17: The number of time steps NSTP of stress period 1 is -3; MODFLOW-96 needs "
       "at least one time step."},
      {"bas.dat", "        30         3         1", "         0         3         1",
       "BASIC Package: bas.dat, line 19: The length PERLEN of stress period 3 is 0; MODFLOW-96 needs a length "
       "greater than 0."},
      // Too small for single precision: MODFLOW reads 0.
      {"bas.dat", "        20         2       1.5", "     1E-50         2       1.5",
       "BASIC Package: bas.dat, line 18: The length PERLEN of stress period 2 is 0; MODFLOW-96 needs a length "
       "greater than 0."},
      {"bas.dat", "        20         2       1.5", "        20         2      -1.5",
       "BASIC Package: bas.dat, line 18: The time-step multiplier TSMULT of stress period 2 is -1.5; MODFLOW-96 "
       "needs a multiplier greater than 0."},
      {"sip.dat", "        50         5\n", "        50         0\n",
       "SIP Package: sip.dat, line 1: The number of iteration parameters NPARM is 0; MODFLOW-96 needs at least 2 to "
       "compute its iteration parameters."},
      {"sip.dat", "        50         5\n", "        50         1\n",
       "SIP Package: sip.dat, line 1: The number of iteration parameters NPARM is 1; MODFLOW-96 needs at least 2 to "
       "compute its iteration parameters."},
      {"sip.dat", "        50         5\n", "         0         5\n",
       "SIP Package: sip.dat, line 1: The maximum number of iterations MXITER is 0; MODFLOW-96 needs at least 1, or "
       "no time step converges."},
      {"sip.dat", sip2, "         1      0.01         0     -0.01         2\n",
       "SIP Package: sip.dat, line 2: The iteration parameter seed WSEED is -.01; MODFLOW-96 raises it to "
       "fractional powers and needs a seed of 0 or more."},
      {"pcg.dat", "        40        20         1\n", "        40         0         1\n",
       "PCG2 Package: pcg.dat, line 1: The maximum number of inner iterations ITER1 is 0; MODFLOW-96 needs at least "
       "1, or no time step converges."},
      {"pcg.dat", "        40        20         1\n", "        -1        20         1\n",
       "PCG2 Package: pcg.dat, line 1: The maximum number of outer iterations MXITER is -1; MODFLOW-96 needs at "
       "least 1, or no time step converges."},
      {"rch.dat", "         1        50\n", "         0        50\n",
       "Recharge Package: rch.dat, line 1: The recharge option NRCHOP is 0; MODFLOW-96 takes 1 to 3."},
  };
  // These values read without trouble as numbers, so the messages name the quantity and its limit
  // rather than a column. Where a line breaks two rules, one message is expected: a period with
  // length 0 and -3 steps reports the steps alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    ImportFolders damaged;
    ASSERT_NO_FATAL_FAILURE(Expect_Refused(f, c.file, c.from, c.to, c.problem, damaged));
  }
  // What MODFLOW solves with still imports: a computed seed may be
  // negative, and two parameters take the seed's whole powers only.
  for (const char* sip : {"        50         5\n         1      0.01         1     -0.01         2\n",
                          "        50         2\n         1      0.01         0     -0.01         2\n"}) {
    SCOPED_TRACE(sip);
    // The first text has five parameters but a computed seed, the second a given seed but two
    // parameters, whose powers are 0 and 1. In both the seed of -0.01 must arrive unchanged.
    f.put("sip.dat", sip);
    f.run_clean();
    EXPECT_EQ(f.settings.SIP1.WSEED, -0.01f);
  }
}

// The forms MODFLOW-96 reads still read: reals without digits before or
// after the point, exponents with E, D or a bare sign, blanks in a fixed
// field (an empty integer field is 0), and whatever stands where MODFLOW
// reads nothing.
TEST_F(FixedModel, EveryFormModflowReadsStillReads) {
  // Most of these texts are ten characters long, the width of the field they replace. "E5" is
  // shorter on purpose: it ends the line early, and an exponent without digits before it reads as
  // 0. "  1 2 . 5 " gives 12.5, as blanks inside a fixed field do not count.
  const struct {
    std::string hnoflo;
    float value;
  } reals[] = {{"        1.", 1},     {"        .5", 0.5f}, {"       1E5", 1E5f}, {"   -9.99D2", -999},
               {"     1.5+3", 1500}, {"   -.25e-1", -0.025f}, {"  1 2 . 5 ", 12.5f}, {"          ", 0},
               {"E5", 0}};
  // The original text is kept aside and each round changes a copy of it. Otherwise the second
  // round would look for "     -999." in a file that no longer holds it, and the position handed
  // to replace would be invalid.
  const std::string bas = aq_test::File_Text(f.source.path() / "bas.dat");
  for (const auto& r : reals) {
    SCOPED_TRACE(r.hnoflo);
    std::string text = bas;
    text.replace(text.find("     -999."), 10, r.hnoflo);
    f.put("bas.dat", text);
    f.run_clean();
    EXPECT_EQ(f.settings.OPTIONS.HNOFLO, r.value);
  }
  // A blank field of IBOUND is 0; the well records' columns after the rate
  // are not read, nor the dimensions' beyond column 50 of a fixed-format
  // file, nor a format's columns after its closing parenthesis.
  std::string text = bas;
  // In fields of three columns the new row reads 1, 1, blank, 1, 1, +1. The third value becomes 0
  // and the sixth becomes 1 where the model had 0, so both cells show that this row was really
  // read.
  text.replace(text.find("  1  1  1  1  1  0\n"), 19, "  1  1     1  1 +1\n");
  // The field of the time unit ends at column 50 and the "D+40" starts right behind it. Read any
  // wider, the number would become 4D+40 and be refused as an integer.
  text.replace(text.find("         4\n"), 11, "         4D+40 NLAY NROW NCOL NPER ITMUNI\n");
  // The format now starts in column 21, directly after the multiplier, and has a stray x behind
  // its closing bracket. The print code keeps its place at column 50.
  text.replace(text.find("         1         1              (20I3)         1\n"), 51,
               "         1         1(20I3)  x                    1\n");
  f.put("bas.dat", text);
  std::string wel = aq_test::File_Text(f.source.path() / "wel.dat");
  wel.replace(wel.find("      -100\n"), 11, "      -100 well no. 1 (x)\n");
  // A comma ends a fixed field early; the next field starts after it.
  wel.replace(wel.find("         1         2         3      -250\n"), 41, "1,2,3,-250\n");
  f.put("wel.dat", wel);
  // The text behind the 5 stands past the second field and is not read. "E0" in the seed's field
  // reads as 0, and 1.D-02 is the closing criterion of 0.01 checked below.
  f.put("sip.dat", "        50         5 the solver\n        1.    1.D-02         1        E0         2\n");
  f.run_clean();
  EXPECT_EQ(f.layer(5, 1, 1)[4 * 6 + 2], 0);
  EXPECT_EQ(f.layer(5, 1, 1)[4 * 6 + 5], 1);
  EXPECT_EQ(f.cell(11, 1, 1, 3, 2), -250);
  EXPECT_EQ(f.settings.SIP1.HCLOSE, 0.01f);
  // Free arrays read list items: repeat counts, D exponents, ".5" and "1.".
  f.put("bas.dat", bas);
  std::string bcf = aq_test::File_Text(f.source.path() / "bcf.dat");
  // The six row heights are spelled in different ways: 2*50 gives two of them, and 5D1, .5E2, 50.
  // and 5e+1 one each. All are 50, so the top edge must again be 300; a form read wrongly or
  // skipped would change the sum or end the list early.
  bcf.replace(bcf.find("INTERNAL 1 (FREE) 0\n50 50 50 50 50 50\n"), 38, "INTERNAL 1 (FREE) 0\n2*50 5D1 .5E2 50. 5e+1\n");
  f.put("bcf.dat", bcf);
  f.run_clean();
  EXPECT_EQ(f.settings.GRIDPOSITION.TOP, 300);
}

TEST_F(FixedModel, WellPeriodsDuplicatesAndForeignLayers) {
  f.run();
  // The second well of a cell replaces the first; layer 9 is read and left.
  std::vector<float> p1(36, 0.0f);
  // Layers are stored row by row from index 0, so row 2, column 3 is 1 x 6 + 2.
  p1[6 + 2] = -250;
  EXPECT_EQ(f.layer(11, 1, 1), p1);
  EXPECT_EQ(f.layer(11, 1, 2), std::vector<float>(36, 0.0f));
  // ITMP 0 switches the wells off; -1 reuses the period before.
  EXPECT_EQ(f.layer(11, 2, 1), std::vector<float>(36, 0.0f));
  // Looks at which periods have values of their own in the file. Period 2, without wells, still
  // has a record full of zeros, because it must switch off the wells of period 1. Period 3 has
  // none and is mapped to record 2, so it repeats the zeros.
  aq::DataTypeReader wells(aq::File_Context(f.target.path() / "model", f.settings.Record), 11);
  EXPECT_EQ(wells.own_record(2), 2);
  EXPECT_EQ(wells.own_record(3), 0);
  EXPECT_EQ(wells.period_map(3), 2);
  EXPECT_EQ(f.settings.Record.MenuState(aq::cells::Well.i, aq::cells::Well.j), 2);
}

TEST_F(FixedModel, SolversReservoirsAndBarriers) {
  f.run();
  const aq::ModelSettings& m = f.settings;
  EXPECT_EQ(m.SIP1.MXITER, 50);
  EXPECT_EQ(m.SIP1.HCLOSE, 0.01f);
  // The seed is 0 because its field is empty, and the 2 after it is still found as the next item.
  // This shows that the line is cut by columns: read as words, the 2 would have moved into the
  // seed.
  EXPECT_EQ(m.SIP1.WSEED, 0);  // columns 31-40 blank
  EXPECT_EQ(m.SIP1.IPRSIP, 2);
  EXPECT_EQ(m.PCG2.NPCOND, 1);
  EXPECT_EQ(m.PCG2.DAMPING, 0.5f);
  for (aq::MenuCell c : {aq::cells::Sip, aq::cells::Pcg2}) EXPECT_EQ(m.Record.MenuState(c.i, c.j), 2);

  // Option 1 of the file is stored as 0.
  EXPECT_EQ(m.RES1.OPTION, 0);
  EXPECT_EQ(m.RES1.NPTS, 5);
  aq::ReservoirTables res;
  ASSERT_EQ(aq::Read_Reservoir_File(f.target.path() / "model.RES", res), aq::ReservoirFileRead::Read);
  // Three periods of 10, 20 and 30 give four points in time: 0, 10, 30 and 60. The stages are the
  // starting stage of each period, 1, 3 and 5, closed by the last ending stage, 6. The fifth place
  // of the table is unused and stays 0. Both tables count points and reservoirs from 1.
  const float times[] = {0, 10, 30, 60, 0}, stages[] = {1, 3, 5, 6, 0};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(res.Time[static_cast<std::size_t>(k)][1], times[k - 1]);
    EXPECT_EQ(res.Stage[static_cast<std::size_t>(k)][1], stages[k - 1]);
  }
  EXPECT_EQ(f.cell(85, 1, 1, 1, 1), 1);

  // (5,5)-(5,6) to (5,5); (5,5)-(6,5) to (6,5); the third is dropped; the
  // fourth goes to (5,6); a barrier within one cell has no direction.
  const struct {
    // A barrier goes to the first cell of its record if that is free, else to the second. The
    // direction tells which side of that cell it is on: 2 towards the next column, 1 towards the
    // column before, 3 towards the row before. So the barrier between (5,5) and (6,5), stored in
    // (6,5), gets 3.
    int row, col;
    float direction, characteristic;
  } cells[] = {{5, 5, 2, 0.1f}, {6, 5, 3, 0.2f}, {5, 6, 1, 0.4f}, {2, 2, 0, 0.5f}, {1, 1, 0, 0}};
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(f.cell(70, 1, 1, c.col, c.row), c.direction);
    EXPECT_EQ(f.cell(71, 1, 1, c.col, c.row), c.characteristic);
  }
}

TEST(FreeModel, FreeAnywhereOnTheOptionsLineMakesEveryLaterFileWords) {
  // The settings of the open model are given values that the imported one does not have, 77
  // columns and a first period of 123. If the importer wrote into these globals instead of its own
  // copies, the comparison at the end would show it.
  aq::Model.Record.NCOL = 77;
  aq::Times.PERLEN[1] = 123;
  aq::Layers.LAYCON[1] = 2;
  const aq::ModelSettings model_before = aq::Model;
  const float perlen_before = aq::Times.PERLEN[1];

  ImportFolders f;
  f.put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\nRIV 14 riv.dat\n");
  // The options line stands in place of the unit list and holds CHTOCH before FREE, so the word
  // has to be found anywhere on the line. It decides how this file's later lines and the other
  // packages are cut, for instance "1,1,1", which as fixed columns would be one field.
  f.put("bas.dat",
        "heading\n\n1 2 3 1 1\nCHTOCH FREE\n0 1\nINTERNAL 1 (FREE) 0\n1 1 1\n-1 0 1\n-999\nCONSTANT 5\n1,1,1\n");
  f.put("bcf.dat", "1 50 -1E30 0 1 1 0\n0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\n");
  // The two rivers lie in row 1, column 1 and row 2, column 3, which are the first and the last of
  // the six values of a layer. The first record has no seventh word, so its concentration must
  // come out as 0.
  f.put("riv.dat", "2 50\n2\n1 1 1 10 5 8\n1 2 3 11 6 9 100\n");
  const auto result = f.run();
  for (const auto& p : result.problems) ADD_FAILURE() << p;
  // A lost option does not stop the import: -1 means that a model was made, although the protocol
  // marks the basic package as not fully imported.
  EXPECT_EQ(result.ok, -1);
  // CHTOCH changes MODFLOW's budget of constant-head cells; the model has no such option.
  EXPECT_EQ(f.protocol(), (std::vector<std::string>{
                              "BASIC Package --- NOT FULLY IMPORTED",
                              "    The option CHTOCH (flow between adjacent constant-head cells in the budget) is not kept.",
                              "BCF Package   --- OK", "River Package --- OK"}));
  EXPECT_EQ(f.settings.OPTIONS.SIMULATION_MODE, 1);
  EXPECT_EQ(f.settings.Record.MenuState(1, 3), 2);
  EXPECT_EQ(f.layer(5, 1, 1), (std::vector<float>{1, 1, 1, -1, 0, 1}));
  EXPECT_EQ(f.layer(60, 1, 1), std::vector<float>(6, 500.0f));
  EXPECT_EQ(f.layer(14, 1, 1), (std::vector<float>{5, 0, 0, 0, 0, 6}));
  EXPECT_EQ(f.layer(16, 1, 1), (std::vector<float>{8, 0, 0, 0, 0, 9}));
  // The last river line has a seventh word: concentrations for every river.
  EXPECT_EQ(f.layer(45, 1, 1), (std::vector<float>{0, 0, 0, 0, 0, 100}));

  // The open model is not touched by an import.
  EXPECT_EQ(aq::Model, model_before);
  EXPECT_EQ(aq::Times.PERLEN[1], perlen_before);
  EXPECT_EQ(aq::Layers.LAYCON[1], 2);
}

// In a free-format model MODFLOW reads each step's flags as a list, which
// may run over lines; a cross section has one line of layer flags.
TEST(FreeModel, OutputControlFlagsAreListsAndACrossSectionHasOneLineOfThem) {
  ImportFolders f;
  f.put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\nOC 22 oc.dat\n");
  // Two layers, one row and three columns, with a single constant for IBOUND and one for the
  // starting heads: in a cross section one array covers both layers.
  f.put("bas.dat", "h\nh\n2 1 3 1 1\nXSECTION FREE\n0 1\nCONSTANT 1\n-999\nCONSTANT 5\n1 1 1\n");
  f.put("bcf.dat", "1 50 -1E30 0 1 1 0\n0 0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\n"
                   "CONSTANT 500\nCONSTANT 0.1\nCONSTANT 400\n");
  // The first step's four flags are spread over two lines, "1 1" and "0 0", and are read as 1, 1,
  // 0, 0. An INCODE of 1 asks for layer flags layer by layer, yet one line follows for the two
  // layers. A reader waiting for a second line would run into the end of the file.
  f.put("oc.dat", "0 0 30 0\n1 1\n0 0\n1 0 1 0\n");
  f.run_clean();
  EXPECT_EQ(f.protocol().back(), "Output Control--- OK");
  EXPECT_EQ(f.settings.OutputControl.IHDSV, -1);
  EXPECT_EQ(f.settings.OutputControl.ICBCFL, 0);

  // The third flag of the first line is now no integer. In a list the message quotes the item
  // without an item number, unlike in fixed columns.
  f.put("oc.dat", "0 0 30 0\n1 1 1.5 0\n1 0 1 0\n");
  EXPECT_EQ(f.run().ok, 0);
  EXPECT_EQ(f.result.problems,
            std::vector<std::string>{"Output Control: oc.dat, line 2: INCODE, IHDDFL, IBUDFL and ICBCFL of stress "
                                     "period 1, time step 1 holds \"1.5\" where an integer is expected."});
}

// A free-format model of 3 columns, 2 rows, one layer and two stress periods.
void Put_Free_Frame(ImportFolders& f, const std::string& packages) {
  f.put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\n" + packages);
  // Two stress periods of one step each, so every package added to this frame needs data or a
  // repeat count of -1 for the second period as well.
  f.put("bas.dat", "h\nh\n1 2 3 2 1\nFREE\n0 1\nCONSTANT 1\n-999\nCONSTANT 5\n1 1 1\n1 1 1\n");
  f.put("bcf.dat", "1 50 -1E30 0 1 1 0\n0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\n");
}

// In a free-format model MODFLOW reads the item counts of a list package as
// a list, but its first line and its records word by word (blanks and
// commas part them, each word a fixed field of 20 columns): a tab inside a
// record or a word of 21 characters stops it, "." reads 0.
TEST(FreeModel, ListPackageRecordsAreReadWordByWord) {
  // The first case has a tab before the count, where a list is read and the tab parts items, so it
  // is accepted. In the fourth case the tab stands inside a record: "1\t2" is then one word and
  // fails as the second item, although a list would have found two numbers there.
  const struct {
    const char* wel;
    const char* problem;  // empty: read
    float rate;
  } cases[] = {
      {"1 50\n\t1\n1 1 2 -100\n", "", -100},
      {"1 50\n1\n1 1 2 .\n", "", 0},
      {"1 50\n1\n1,1,2,-1.00000000000000000000\n",
       "Well Package: wel.dat, line 3: item 4 of the well cells of stress period 1 holds "
       "\"-1.00000000000000000000\" where a number is expected.",
       0},
      {"1 50\n1\n1 1\t2 -100\n",
       "Well Package: wel.dat, line 3: item 2 of the well cells of stress period 1 holds \"1\t2\" where an "
       "integer is expected.",
       0},
      {"1 5x\n1\n1 1 2 -100\n",
       "Well Package: wel.dat, line 1: item 2 of its first line holds \"5x\" where an integer is expected.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wel);
    ImportFolders f;
    Put_Free_Frame(f, "WEL 12 wel.dat\n");
    f.put("wel.dat", std::string(c.wel) + "-1\n");  // period 2 keeps the wells
    f.run();
    if (*c.problem == '\0') {
      EXPECT_EQ(f.result.problems, std::vector<std::string>{});
      // Column 2 of row 1, from the record "1 1 2": layer, row, column.
      EXPECT_EQ(f.cell(11, 1, 1, 2, 1), c.rate);
    } else {
      EXPECT_EQ(f.result.problems, std::vector<std::string>{c.problem});
    }
  }
}

TEST(FreeModel, ArrayFlagsOfRechargeAndEvapotranspiration) {
  ImportFolders f;
  Put_Free_Frame(f, "RCH 18 rch.dat\nEVT 15 evt.dat\n");
  // NRCHOP 2: "1 -1" reads the flux only, "-1 1" the layer indicator only.
  f.put("rch.dat", "2 50\n1 -1\nCONSTANT 0.5\n-1 1\nCONSTANT 1\n");
  // NEVTOP 1 never reads the ET layer indicator, whatever INIEVT says.
  f.put("evt.dat", "1 50\n0 0 0 0\nCONSTANT 9\nCONSTANT 0.1\nCONSTANT 2\n-1 -1 -1 0\n");
  const auto r = f.run();
  for (const auto& p : r.problems) ADD_FAILURE() << p;
  EXPECT_EQ(f.settings.Record.RECHARGE, 2);
  EXPECT_EQ(f.settings.Record.EVAPOTRANSPIRATION, 1);
  // Period 1 has the flags 1 and -1, so its one array is the flux of 0.5. Period 2 has -1 and 1:
  // its one array is the layer indicator, and the flux goes on from period 1. Reading an array for
  // a negative flag would take the next period's flag line for a control record.
  EXPECT_EQ(f.layer(23, 1, 1), std::vector<float>(6, 0.5f));
  EXPECT_EQ(f.layer(24, 2, 1), std::vector<float>(6, 1.0f));
  EXPECT_EQ(f.layer(24, 1, 1), std::vector<float>(6, 0.0f));  // period 1 read no indicator
  EXPECT_EQ(f.layer(18, 1, 1), std::vector<float>(6, 9.0f));
  // A flag of 0 reads its array just as 1 does; negative flags alone repeat the old one. The three
  // arrays come as surface, rate and depth, so this is the third, with 2.
  EXPECT_EQ(f.layer(19, 1, 1), std::vector<float>(6, 2.0f));
  // No file is written for the layer indicator when the option does not use one.
  EXPECT_FALSE(std::filesystem::exists(aq::Data_Type_File_Path(f.target.path() / "model", 20)));
}

TEST(FreeModel, StreamReachesChannelDataTributariesAndDiversions) {
  ImportFolders f;
  Put_Free_Frame(f, "STR 28 str.dat\n");
  // The first line gives 2 reaches, 2 segments, 2 tributary columns, 1 diversion, and 1 for
  // computed stages, which brings in a channel line for each reach. A reach line is layer, row,
  // column, segment, reach, flow, stage, conductance, bottom and top. Then each segment has a
  // tributary line and a diversion line, in the order of the segments.
  f.put("str.dat",
        "2 2 2 1 1 1.0 50 50\n"
        "2 1 -1\n"
        "1 1 1 1 1 10 5 2 3 4\n"
        "1 1 2 2 1 0 4 2 2 3\n"
        "1.5 0.01 0.03\n2.5 0.02 0.04\n"
        "0 0\n1 0\n"
        "0\n1\n"
        "-1 1 -1\n");
  const auto r = f.run();
  for (const auto& p : r.problems) ADD_FAILURE() << p;
  const struct {
    int code;
    float first, second;  // cells (1,1) and (2,1)
  } arrays[] = {{25, 1, 2}, {26, 1, 1}, {27, 10, 0}, {28, 5, 4}, {29, 2, 2},
                {30, 4, 3}, {31, 3, 2}, {32, 1.5f, 2.5f}, {33, 0.01f, 0.02f}, {34, 0.03f, 0.04f}};
  // The file gives the bottom before the top, 3 and then 4 for the first reach, while the codes
  // have the top first: 30 holds 4 and 31 holds 3. Cells without a stream stay 0 in all ten
  // arrays.
  for (const auto& a : arrays) {
    SCOPED_TRACE(a.code);
    EXPECT_EQ(f.layer(a.code, 1, 1), (std::vector<float>{a.first, a.second, 0, 0, 0, 0}));
  }
  aq::DataTypeReader segments(aq::File_Context(f.target.path() / "model", f.settings.Record), 25);
  EXPECT_EQ(segments.own_record(2), 0);  // ITMP -1 reads nothing for period 2
  aq::StreamTable table;
  ASSERT_EQ(aq::Read_Stream_Table(table, 1, f.target.path() / "model.STH"), "");
  EXPECT_EQ(table.Settings[1], 1);
  EXPECT_EQ(table.Settings[2], 1);
  EXPECT_EQ(table.Settings[3], 2);
  // The first index is the segment that receives the water and the second counts its tributaries,
  // both from 1. Segment 2 gets the outflow of segment 1, and segment 1 has no tributary.
  EXPECT_EQ(table.Tributaries[2][1], 1);
  EXPECT_EQ(table.Tributaries[1][1], 0);
  EXPECT_EQ(table.Diversion[2], 1);
}

TEST(FreeModel, OptionsWithoutFreeKeepFixedFieldsAndMissingFramePackagesFail) {
  const std::string bas =
      "h\nh\n1 1 2 1 1\nCHTOCH\n0 1\nCONSTANT 1\n      -999 junk\nCONSTANT 5\n        10         1         1\n";
  const std::string chtoch =
      "    The option CHTOCH (flow between adjacent constant-head cells in the budget) is not kept.";
  ImportFolders f;
  f.put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\n");
  // CHTOCH alone does not switch to words. The line "      -999 junk" is then cut after column 10,
  // and the text behind the number is ignored.
  f.put("bas.dat", bas);
  f.put("bcf.dat", "         1        50    -1E+30         0         1         1         0\n 0\n"
                   "CONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\n");
  const auto result = f.run();
  EXPECT_EQ(result.ok, -1);
  for (const auto& p : result.problems) ADD_FAILURE() << p;
  // HNOFLO from columns 1-10 of a fixed-format file.
  EXPECT_EQ(f.settings.OPTIONS.HNOFLO, -999);
  EXPECT_EQ(f.protocol(), (std::vector<std::string>{"BASIC Package --- NOT FULLY IMPORTED", chtoch,
                                                    "BCF Package   --- OK"}));

  // The basic and flow packages make up the frame of a model, so both have a protocol line even if
  // the name file does not list them. Without the flow package the import fails there. Without
  // either, the basic package fails first and the flow package is reported as not imported because
  // of it.
  ImportFolders no_flow;
  no_flow.put("model.nam", "BAS 1 bas.dat\n");
  no_flow.put("bas.dat", bas);
  EXPECT_EQ(no_flow.run().ok, 0);
  EXPECT_EQ(no_flow.protocol(), (std::vector<std::string>{"BASIC Package --- NOT FULLY IMPORTED", chtoch,
                                                          "BCF Package   --- ERROR"}));

  ImportFolders none;
  none.put("model.nam", "LIST 6 out.lst\n");
  EXPECT_EQ(none.run().ok, 0);
  EXPECT_EQ(none.protocol(), (std::vector<std::string>{"BASIC Package --- ERROR", "BCF Package   --- NOT IMPORTED",
                                                       "    not imported because the BASIC Package failed"}));
}

// ------------------------------------------------------------ failed imports

// A basic package that cannot be read: nothing after it is read, the
// protocol says so for every listed package and the output control, and the folder keeps only the
// protocol (and what it held before): no model is left that would open as
// if whole.
TEST(FailedImport, AFailedBasicPackageLeavesOnlyTheProtocolNamingWhatWasNotRead) {
  ImportFolders f;
  // A file that was in the folder before the import. It must survive the cleaning up, which shows
  // that the importer removes its own files and does not empty the folder.
  std::ofstream(f.target.path() / "notes.txt") << "kept";
  f.put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\nWEL 12 wel.dat\nRCH 18 rch.dat\nOC 22 oc.dat\n");
  // The dimensions ask for 0 rows and the file ends right after them. The other package files are
  // well formed, so they could have been read, and their lines in the protocol come from the basic
  // package's failure alone.
  f.put("bas.dat", "h\nh\n1 0 15 1 1\n");
  f.put("oc.dat", "0 0 0 0\n");
  f.put("bcf.dat", "1 50 -1E30 0 1 1 0\n0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\n");
  f.put("wel.dat", "1 50\n0\n");
  f.put("rch.dat", "1 50\n1 0\nCONSTANT 0.5\n");
  const auto result = f.run();
  EXPECT_EQ(result.ok, 0);
  const std::string because = "    not imported because the BASIC Package failed";
  EXPECT_EQ(f.protocol(), (std::vector<std::string>{aq::Protocol_Line("BASIC Package", aq::PackageOutcome::Error),
                                                    aq::Protocol_Line("BCF Package", aq::PackageOutcome::NotImported),
                                                    because,
                                                    aq::Protocol_Line("Well Package", aq::PackageOutcome::NotImported),
                                                    because,
                                                    aq::Protocol_Line("Recharge Package", aq::PackageOutcome::NotImported),
                                                    because,
                                                    aq::Protocol_Line("Output Control", aq::PackageOutcome::NotImported),
                                                    because}));
  // A set is used because a directory is listed in no fixed order and two names are expected.
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(f.target.path())) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"notes.txt", "protocol.cvt"}));
}

// A package failing after a good frame fails the import too: the frame
// alone is no model to open.
TEST_F(FixedModel, AFailedPackageAfterTheFrameLeavesNoModel) {
  // The basic and flow packages import well before the recharge array fails at its format.
  // Whatever they had already stored in the target has to be removed again.
  f.put("rch.dat", "         1        50\n         1         0\n        18         1          (A10)        -1\n");
  EXPECT_EQ(f.run().ok, 0);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(f.target.path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"protocol.cvt"});
}

// A package file cut inside an array names itself once and says which
// values it was to hold, wherever they stand.
TEST(FailedImport, ACutArrayNamesTheFileOnceAndWhatWasExpected) {
  const struct {
    const char* ibound;
    const char* message;
  } cases[] = {
      {"INTERNAL 1 (FREE) 0\n1 1 1\n",
       "bas.dat ends before row 2 of the IBOUND array of layer 1, 2 rows of 3 values."},
      {"INTERNAL 1 (3I3) 0\n", "bas.dat ends before row 1 of the IBOUND array of layer 1, 2 rows of 3 values."},
      {"", "bas.dat ends before the IBOUND array of layer 1."},
      {"OPEN/CLOSE ib.txt 1 (FREE) 0\n",
       "ib.txt ends before row 2 of the IBOUND array of layer 1 for bas.dat, 2 rows of 3 values."},
  };
  // The IBOUND text is the last thing in bas.dat, so each file ends exactly where the case wants
  // it. In the last case the array comes from ib.txt, which holds one of the two rows: the message
  // names ib.txt as the file that ended and bas.dat as the one that asked for it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ibound);
    ImportFolders f;
    f.put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\n");
    f.put("bas.dat", std::string("h\nh\n1 2 3 1 1\nFREE\n0 1\n") + c.ibound);
    f.put("ib.txt", "1 1 1\n");
    f.put("bcf.dat", "");
    EXPECT_EQ(f.run().ok, 0);
    // Stops the test here on an empty list, as front() of an empty vector is undefined.
    ASSERT_FALSE(f.result.problems.empty());
    EXPECT_EQ(f.result.problems.front(), std::string("BASIC Package: ") + c.message);
  }
}

// MODFLOW reads two files of one unit as one: the import names the clash.
TEST(NameFile, TwoEntriesOfOneUnitAreNamedInTheProtocol) {
  ImportFolders f;
  // The frame already gives unit 11 to the flow package, so the LIST entry on 11 clashes with it,
  // just as the drains clash with the wells on 12. The listing file is no package to import, but
  // its unit still counts.
  Put_Free_Frame(f, "WEL 12 wel.dat\nDRN 12 drn.dat\nLIST 11 out.lst\n");
  f.put("wel.dat", "1 50\n0\n0\n");
  f.put("drn.dat", "1 50\n0\n0\n");
  f.run();
  const std::vector<std::string> clashes = {
      "The name file gives unit 12 to both WEL 12 wel.dat and DRN 12 drn.dat: MODFLOW-96 reads both from one file "
      "and misreads them.",
      "The name file gives unit 11 to both BCF 11 bcf.dat and LIST 11 out.lst: MODFLOW-96 reads both from one file "
      "and misreads them."};
  // The clashes are kept in the order of the second entry of each pair, and each message names the
  // earlier entry first.
  EXPECT_EQ(f.table.unit_clashes, clashes);
  const auto lines = f.protocol();
  for (const std::string& clash : clashes)
    EXPECT_NE(std::find(lines.begin(), lines.end(), clash), lines.end()) << clash;

  // The same packages on units 12 and 13 serve as the counter-check: no clash is recorded, and the
  // protocol starts with the basic package straight away.
  ImportFolders apart;
  Put_Free_Frame(apart, "WEL 12 wel.dat\nDRN 13 drn.dat\n");
  apart.put("wel.dat", "1 50\n0\n0\n");
  apart.put("drn.dat", "1 50\n0\n0\n");
  apart.run_clean();
  EXPECT_TRUE(apart.table.unit_clashes.empty());
  EXPECT_EQ(apart.protocol().front(), "BASIC Package --- OK");
}

// MODFLOW-96 reads a unit number as an integer of 20 columns and opens the
// file on it: what it cannot read or open on stops it at the name file, and
// a package on unit 0 it leaves out. The import fails with the line; the
// forms it reads import.
TEST(NameFile, UnitNumbersModflowCannotTakeFailTheImport) {
  const std::string wel = "the unit number of the WEL entry";
  const struct {
    const char* entry;
    std::string problem;  // empty: imported
  } cases[] = {
      {"WEL 11.5 wel.dat", "model.nam, line 3: " + wel + " holds \"11.5\" where an integer is expected."},
      {"WEL 1e1 wel.dat", "model.nam, line 3: " + wel + " holds \"1e1\" where an integer is expected."},
      {"WEL 2147483648 wel.dat", "model.nam, line 3: " + wel + " holds \"2147483648\" where an integer is expected."},
      {"WEL 6x wel.dat", "model.nam, line 3: " + wel + " holds \"6x\" where an integer is expected."},
      {"WEL -11 wel.dat", "model.nam, line 3: " + wel + " is -11; MODFLOW-96 opens files on units 0 and above."},
      {"wel 0 wel.dat",
       "model.nam, line 3: " + wel +
           " is 0, with which MODFLOW-96 does not read the file; a package needs a unit number of 1 or more."},
      // An entry the import does not read stops MODFLOW all the same.
      {"WEL 12 wel.dat\nDATA(BINARY) 4x1 heads.hd",
       "model.nam, line 4: the unit number of the DATA(BINARY) entry holds \"4x1\" where an integer is expected."},
      {"WEL +12 wel.dat", ""},
      {"WEL 012 wel.dat", ""},
      {"WEL '12' wel.dat", ""},
      {"WEL 12 wel.dat\nDATA(BINARY) 0 heads.hd", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ImportFolders f;
    Put_Free_Frame(f, std::string(c.entry) + "\n");
    f.put("wel.dat", "1 50\n1\n1 1 2 -100\n-1\n");
    // Picking the name file lets the convert button on: the import says why.
    EXPECT_EQ(aq::Read_Modflow_Name_File(f.name_file(), f.table), -1);
    f.run();
    if (c.problem.empty()) {
      EXPECT_EQ(f.result.problems, std::vector<std::string>{});
      EXPECT_EQ(f.cell(11, 1, 1, 2, 1), -100);
      continue;
    }
    EXPECT_EQ(f.result.ok, 0);
    // The message appears twice in different dress: in problems with "Name File: " in front, and
    // in the protocol as an indented line under the status line. "Name File" has 9 characters and
    // is filled up to 14.
    EXPECT_EQ(f.result.problems, std::vector<std::string>{"Name File: " + c.problem});
    const auto lines = f.protocol();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Name File     --- ERROR");
    EXPECT_EQ(lines[1], "    " + c.problem);
  }
}

// ------------------------------------------------------------ what the model cannot hold

// A count of 0 or below is no grid at all: the message says so rather than
// calling the grid too large.
TEST(Omissions, GridCountsThatAreNotPositiveAreNamed) {
  // The counts are layers, rows, columns, stress periods and time unit, so the second number is
  // the rows and the third the columns.
  const struct {
    const char* dims;
    const char* message;
  } cases[] = {
      {"1 0 15 1 1", "The model has 0 rows; the number of rows must be positive."},
      {"1 -1 15 1 1", "The model has -1 rows; the number of rows must be positive."},
      {"1 3 0 1 1", "The model has 0 columns; the number of columns must be positive."},
  };
  for (const auto& c : cases) {
    ImportFolders f;
    f.put("model.nam", "BAS 1 bas.dat\n");
    // MODFLOW reads the options line before it decodes the dimensions.
    f.put("bas.dat", std::string("h\nh\n") + c.dims + "\n\n");
    // The name file lists no flow package either, so the test looks at the front of the problem
    // list, where the basic package's message must stand.
    EXPECT_EQ(f.run().ok, 0);
    ASSERT_FALSE(f.result.problems.empty()) << c.dims;
    EXPECT_NE(f.result.problems.front().find(c.message), std::string::npos) << f.result.problems.front();
    EXPECT_EQ(f.result.problems.front().find("larger"), std::string::npos) << f.result.problems.front();
  }
}

TEST(Omissions, NameFileEntriesNoReaderTakesGetTheirOwnProtocolLines) {
  ImportFolders f;
  // The last two entries, DATA(BINARY) and DATA, are expected to leave no trace in the protocol,
  // like the listing and the comment. PCG2 is a solver under a keyword that the name file reader
  // does not know, so it is reported like any foreign package.
  Put_Free_Frame(f,
                 "LIST 6 out.lst\n# a comment\nOC 22 oc.dat\nFHB 31 fhb.fhb\nTLK 9 Tlkp1.tlk\nGFD 8 gfd.dat\n"
                 "PCG2 21 pcg2.dat\nDATA(BINARY) 41 heads.hd\nDATA 42 arrays.txt\n");
  const auto result = f.run_clean();
  EXPECT_EQ(result.ok, -1);  // the model is made and opened, with a warning
  // The entry is the title of its protocol line, so the zones of 14 apply to it. "Name file entry
  // OC 22 oc.dat" has exactly 28 characters and its status follows without a blank, while the 30
  // of the FHB entry are filled up to 42.
  EXPECT_EQ(f.protocol(), (std::vector<std::string>{
                              "BASIC Package --- OK",
                              "BCF Package   --- OK",
                              "Name file entry OC 22 oc.dat--- NOT IMPORTED: the model uses its default output "
                              "control; set it in Models > MODFLOW > Output Control",
                              "Name file entry FHB 31 fhb.fhb            --- NOT IMPORTED",
                              "Name file entry TLK 9 Tlkp1.tlk           --- NOT IMPORTED",
                              "Name file entry GFD 8 gfd.dat             --- NOT IMPORTED",
                              "Name file entry PCG2 21 pcg2.dat          --- NOT IMPORTED",
                          }));
  // The same losses as full sentences with a full stop. They keep the order of the protocol, with
  // the output control ahead of the other entries.
  EXPECT_EQ(result.omissions, (std::vector<std::string>{
                                  "Name file entry OC 22 oc.dat was not imported: the model uses its default output "
                                  "control; set it in Models > MODFLOW > Output Control.",
                                  "Name file entry FHB 31 fhb.fhb was not imported.",
                                  "Name file entry TLK 9 Tlkp1.tlk was not imported.",
                                  "Name file entry GFD 8 gfd.dat was not imported.",
                                  "Name file entry PCG2 21 pcg2.dat was not imported.",
                              }));
}

TEST(Omissions, ReachesThatShareACellAreNamedOneByOne) {
  ImportFolders f;
  Put_Free_Frame(f, "STR 28 str.dat\n");
  // Segment 2 starts in the cell where segment 1 ends, segment 3 in the cell
  // of reach 2 of segment 2; one reach lies below the model's only layer.
  f.put("str.dat",
        "6 3 0 0 1 1.486 50 50\n"
        "6 0 0\n"
        "1 1 1 1 1 4.5 495 1.2 490 492\n"
        "1 1 2 1 2 0 490 0.6 485 487\n"
        "1 1 2 2 1 1.5 487 0.2 483 485\n"
        "1 2 2 2 2 0 486 0.4 482 484\n"
        "1 2 2 3 1 -1 484 0.4 480 482\n"
        "2 2 3 3 2 0 480 0.2 476 478\n"
        "10 0.007 0.03\n10 0.007 0.03\n5 0.002 0.022\n5 0.002 0.022\n5 0.002 0.022\n5 0.004 0.022\n"
        "-1 0 0\n");
  const auto result = f.run();
  EXPECT_EQ(result.ok, -1);
  EXPECT_EQ(f.protocol(), (std::vector<std::string>{
                              "BASIC Package --- OK",
                              "BCF Package   --- OK",
                              "Streamflow Routing Package  --- NOT FULLY IMPORTED",
                              "    The stage constant CONST of 1.486 is not kept; the model gives MODFLOW a CONST of 1, "
                              "which computes other stages from the channel data.",
                              "    Reach 1 of segment 2 (layer 1, row 1, column 2) in stress period 1 shares its cell "
                              "with reach 2 of segment 1 and was not imported.",
                              "    Reach 1 of segment 3 (layer 1, row 2, column 2) in stress period 1 shares its cell "
                              "with reach 2 of segment 2 and was not imported.",
                              "    Reach 2 of segment 3 (layer 2, row 2, column 3) in stress period 1 lies outside the "
                              "model's layers and was not imported.",
                              "    Reach 2 of segment 2 in stress period 1 is numbered 1 in the model; its first reach "
                              "takes the segment's inflow of 1.5.",
                              "    Segment 3 has no reach in the model and was dropped.",
                          }));
  // The stage constant, three reaches left out, one renumbered reach and one dropped segment.
  EXPECT_EQ(result.omissions.size(), 6u);
  // A shared cell keeps its first reach, with that reach's channel data.
  EXPECT_EQ(f.layer(25, 1, 1), (std::vector<float>{1, 1, 0, 0, 2, 0}));
  // Reach 2 of segment 2 is the first one left of its segment. It takes number 1, and the inflow
  // of 1.5 that stood on the dropped reach 1 moves to it. Without that the segment would start
  // with the 0 of its own record and lose its water. It lies in row 2, column 2, which is index 4
  // of the layer.
  EXPECT_EQ(f.layer(26, 1, 1), (std::vector<float>{1, 2, 0, 0, 1, 0}));
  EXPECT_EQ(f.layer(27, 1, 1), (std::vector<float>{4.5f, 0, 0, 0, 1.5f, 0}));
  EXPECT_EQ(f.layer(28, 1, 1), (std::vector<float>{495, 490, 0, 0, 486, 0}));
  // The channel lines go with the reaches by position in the file. After a reach is dropped its
  // line must be passed over too: the cell in row 2, column 2 has 0.002 from the fourth line.
  EXPECT_EQ(f.layer(33, 1, 1), (std::vector<float>{0.007f, 0.007f, 0, 0, 0.002f, 0}));
}

// A network of six segments on 5 x 2 cells, one of them inactive: reach 1 of
// segment 2 shares a cell, reach 3 of segment 2 lies in the inactive cell,
// segment 3 loses its only reach; segment 3 gathered segments 1 and 2 for
// segment 5 and gave segment 6 its diversion.
TEST(StreamNetwork, ReachesAndSegmentsCloseUpSoTheModelRuns) {
  ImportFolders f;
  f.put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\nSTR 28 str.dat\n");
  // The last 0 of the second IBOUND row makes row 2, column 5 inactive, where reach 3 of segment 2
  // lies.
  f.put("bas.dat", "h\nh\n1 2 5 1 1\nFREE\n0 1\nINTERNAL 1 (FREE) 0\n1 1 1 1 1\n1 1 1 1 0\n-999\nCONSTANT 5\n1 1 1\n");
  f.put("bcf.dat", "1 50 -1E30 0 1 1 0\n0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\n");
  // Computed stages are off, so no channel lines follow the 11 reaches. The six pairs are the
  // tributaries of segments 1 to 6: segment 3 gathers 1 and 2, segment 5 gathers 3 and 4. In the
  // diversions below them, segment 6 draws on segment 3. The reach stages run from 11 to 21, so
  // each reach can be recognised in the written file.
  f.put("str.dat",
        "11 6 2 1 0 1.0 50 50\n"
        "11 0 0\n"
        "1 1 1 1 1 10 11 1 5 6\n"
        "1 1 2 1 2 0 12 1 5 6\n"
        "1 1 2 2 1 3 13 1 5 6\n"
        "1 2 2 2 2 0 14 1 5 6\n"
        "1 2 5 2 3 0 15 1 5 6\n"
        "1 2 1 2 4 0 16 1 5 6\n"
        "1 2 2 3 1 -1 17 1 5 6\n"
        "1 1 3 4 1 2 18 1 5 6\n"
        "1 1 4 5 1 -1 19 1 5 6\n"
        "1 2 4 5 2 0 20 1 5 6\n"
        "1 1 5 6 1 0.5 21 1 5 6\n"
        "0 0\n0 0\n1 2\n0 0\n3 4\n0 0\n"
        "0\n0\n0\n0\n0\n3\n");
  const auto result = f.run_clean();
  EXPECT_EQ(f.protocol(), (std::vector<std::string>{
                              "BASIC Package --- OK",
                              "BCF Package   --- OK",
                              "Streamflow Routing Package  --- NOT FULLY IMPORTED",
                              "    Reach 1 of segment 2 (layer 1, row 1, column 2) in stress period 1 shares its cell "
                              "with reach 2 of segment 1 and was not imported.",
                              "    Reach 3 of segment 2 (layer 1, row 2, column 5) in stress period 1 lies in an "
                              "inactive cell and was not imported.",
                              "    Reach 1 of segment 3 (layer 1, row 2, column 2) in stress period 1 shares its cell "
                              "with reach 2 of segment 2 and was not imported.",
                              "    Reaches 2, 4 of segment 2 in stress period 1 are numbered 1, 2 in the model; its "
                              "first reach takes the segment's inflow of 3.",
                              "    Segment 3 has no reach in the model and was dropped; its tributaries 1, 2 flow "
                              "into segment 5.",
                              "    Segment 6 took its water from the dropped segment 3 and now gets its inflow as "
                              "given, without a diversion.",
                              "    Segments 4 to 6 are numbered 3 to 5 in the model.",
                          }));

  // The stream file of a run, and its reach check.
  const aq_test::ImportedModel model(f.target.path());
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  aq::FlowRunState run;
  // Set to the state in which a run may start. It must still be -1 after writing, which shows that
  // the writer's own check of the stream found nothing to stop the run for.
  run.StartModflow = -1;
  aq::AsciiFileFlags flags;
  const aq::WriteResult written = aq::Write_STR_File(model.input(true), 1, 1, run, flags);
  // The scripted interface is a local object, so the pointer to it has to be taken back before the
  // assertion that follows. A failed ASSERT_TRUE leaves the test at once, and the pointer would
  // then refer to a destroyed object.
  platform::set_ui(nullptr);
  ASSERT_TRUE(written.ok) << written.message;
  EXPECT_EQ(run.StartModflow, -1);
  EXPECT_EQ(aq_test::File_Text(f.target.path() / "CHECK.LIS").find("missing"), std::string::npos);
  // Of 11 reaches 8 are left, in 5 segments. Old segment 5 is now 4 and lists 1, 2 and 3:
  // tributaries 1 and 2 passed through the dropped segment 3, and old segment 4 became 3. That
  // needs three tributary columns where the source had two. The diversion of old segment 6 is 0
  // and its inflow of .5 stays.
  EXPECT_EQ(aq_test::File_Text(f.target.path() / "str1.dat"),
            "         8         5         3         1         0         1        50        50\r\n"
            "         8         1        -1\r\n"
            "    1    1    1    1    1             10        11         1         5         6\r\n"
            "    1    1    2    1    2              0        12         1         5         6\r\n"
            "    1    2    2    2    1              3        14         1         5         6\r\n"
            "    1    2    1    2    2              0        16         1         5         6\r\n"
            "    1    1    3    3    1              2        18         1         5         6\r\n"
            "    1    1    4    4    1             -1        19         1         5         6\r\n"
            "    1    2    4    4    2              0        20         1         5         6\r\n"
            "    1    1    5    5    1             .5        21         1         5         6\r\n"
            "    0    0    0\r\n"
            "    0    0    0\r\n"
            "    0    0    0\r\n"
            "    1    2    3\r\n"
            "    0    0    0\r\n"
            "         0\r\n"
            "         0\r\n"
            "         0\r\n"
            "         0\r\n"
            "         0\r\n");
}

TEST(Omissions, ConstOfOneOrWithoutComputedStagesIsNoLoss) {
  for (const char* first : {"1 1 0 0 1 1.0 50 50\n", "1 1 0 0 0 1.486 50 50\n"}) {
    SCOPED_TRACE(first);
    ImportFolders f;
    Put_Free_Frame(f, "STR 28 str.dat\n");
    // The fifth number of the first line switches computed stages on. A channel line may be in the
    // file in that case alone, as otherwise it would be taken for the next period's counts.
    const bool icalc = std::string(first).find(" 1 1.0 ") != std::string::npos;
    f.put("str.dat", std::string(first) + "1 0 0\n1 1 1 1 1 4.5 495 1.2 490 492\n" + (icalc ? "10 0.007 0.03\n" : "") +
                         "-1 0 0\n");
    f.run();
    EXPECT_EQ(f.protocol().back(), "Streamflow Routing Package  --- OK");
  }
}

TEST(Omissions, LayerTypeCodesWhoseAveragingTheModelCannotKeep) {
  ImportFolders f;
  f.put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\n");
  std::string bas = "h\nh\n5 1 2 1 1\nFREE\n0 1\n";
  // Five layers with one array record each, first for IBOUND and then for the starting heads, on
  // either side of the HNOFLO line.
  for (int k = 0; k < 5; ++k) bas += "CONSTANT 1\n";
  bas += "-999\n";
  for (int k = 0; k < 5; ++k) bas += "CONSTANT 5\n";
  f.put("bas.dat", bas + "1 1 1\n");
  // Codes 21, 30, 13, 02 and 32: types 1, 0, 3, 2, 2.
  f.put("bcf.dat",
        "1 50 -1E30 0 1 1 0\n"
        "21 30 13 02 32\n"
        "CONSTANT 1\nCONSTANT 10\nCONSTANT 20\n"
        "CONSTANT 1\nCONSTANT 0\nCONSTANT 0.1\n"  // layer 1: K, bottom, leakance
        "CONSTANT 100\nCONSTANT 0.1\n"            // layer 2: T, leakance
        "CONSTANT 2\nCONSTANT -10\nCONSTANT 0.1\nCONSTANT -5\n"  // layer 3: K, bottom, leakance, top
        "CONSTANT 300\nCONSTANT 0.1\nCONSTANT -20\n"             // layer 4: T, leakance, top
        "CONSTANT 400\nCONSTANT -30\n");                         // layer 5: T, top
  f.run_clean();
  // The second digit of a code is the layer type and stays. The first digit chooses the averaging:
  // 1 is named the arithmetic mean, 2 and 3 the logarithmic one. Code 02 of layer 4 has 0 there,
  // the harmonic mean that the model uses anyway, so this layer has no line.
  const std::string keeps = "; the model keeps layer type ";
  EXPECT_EQ(f.protocol(),
            (std::vector<std::string>{
                "BASIC Package --- OK",
                "BCF Package   --- NOT FULLY IMPORTED",
                "    Layer 1: layer-type code 21 asks for the logarithmic mean of the interblock transmissivity" + keeps +
                    "1, which uses the harmonic mean.",
                "    Layer 2: layer-type code 30 asks for the logarithmic mean of the interblock transmissivity" + keeps +
                    "0, which uses the harmonic mean.",
                "    Layer 3: layer-type code 13 asks for the arithmetic mean of the interblock transmissivity" + keeps +
                    "3, which uses the harmonic mean.",
                "    Layer 5: layer-type code 32 asks for the logarithmic mean of the interblock transmissivity" + keeps +
                    "2, which uses the harmonic mean.",
            }));
  aq::LayerOptions l;
  ASSERT_EQ(aq::Read_Layer_Options(l, f.target.path() / "model.l"), "");
  const std::int16_t types[] = {1, 0, 3, 2, 2};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(l.LAYCON[static_cast<std::size_t>(k)], types[k - 1]) << k;
  // This is the very last array of the file. If an array had been read too often or left out for
  // one of the five types, -30 would not be found here.
  EXPECT_EQ(f.layer(3, 1, 5), std::vector<float>(2, -30.0f));  // every array came in its place
}

// ------------------------------------------------------------ packages against MODFLOW-96's own reading

// A fixed-format steady model of 3 columns, 2 rows, 2 layers, 2 stress periods.
void Put_Fixed_Frame(ImportFolders& f, const std::string& packages) {
  // The counterpart of the free-format frame. The options line of bas.dat is empty, so there is no
  // FREE and package lines are cut into columns. With two layers of type 0 in a steady model, the
  // flow package has two transmissivities and one leakance between them.
  f.put("model.nam", "LIST 6 out.lst\nBAS 1 bas.dat\nBCF 11 bcf.dat\n" + packages);
  f.put("bas.dat",
        "h\nh\n         2         2         3         2         4\n\n         0         1\n"
        "CONSTANT 1\nCONSTANT 1\n      -999\nCONSTANT 5\nCONSTANT 5\n"
        "         1         1         1\n         1         1         1\n");
  f.put("bcf.dat",
        "         1        50    -1E+30         0         1         1         0\n"
        " 0 0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\nCONSTANT 0.1\nCONSTANT 400\n");
}

TEST(PackagesAsModflowReadsThem, EvapotranspirationArraysInEveryForm) {
  ImportFolders f;
  Put_Fixed_Frame(f, "EVT 15 evt.dat\n");
  // A separate array file with one row parted by blanks and the other by commas, as list input
  // allows both.
  f.put("ievt.txt", "1 2 1\n2,1,2\n");
  // Period 1 has all four arrays, each in another form: free rows in place, a constant through
  // unit 0, a fixed format with the multiplier 2, and a file of its own. Unit 18 is not listed as
  // a data file, so those values follow in place. Period 2 has a flag of 0 for the depth alone and
  // repeats the rest.
  f.put("evt.dat",
        "         2        50\n"
        "         1         1         1         1\n"
        "INTERNAL 1.0 (FREE) 0\n10 11 12\n13 14 15\n"
        "         0      .001\n"
        "        18       2.0      (3F4.0)         0\n   1   2   3\n   4   5   6\n"
        "OPEN/CLOSE ievt.txt 1 (FREE) 0\n"
        "        -1        -1         0        -1\n"
        "CONSTANT 3.5\n");
  f.run_clean();
  EXPECT_EQ(f.protocol().back(), "Evapotranspiration Package  --- OK");
  EXPECT_EQ(f.settings.Record.EVAPOTRANSPIRATION, 2);
  EXPECT_EQ(f.layer(18, 1, 1), (std::vector<float>{10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(f.layer(17, 1, 1), std::vector<float>(6, 0.001f));
  // The numbers 1 to 6 of the file times the multiplier of 2.
  EXPECT_EQ(f.layer(19, 1, 1), (std::vector<float>{2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(f.layer(20, 1, 1), (std::vector<float>{1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(f.layer(19, 2, 1), std::vector<float>(6, 3.5f));
  aq::DataTypeReader surface(aq::File_Context(f.target.path() / "model", f.settings.Record), 18);
  EXPECT_EQ(surface.own_record(2), 0);  // period 2 reuses the surface
}

TEST(PackagesAsModflowReadsThem, SpecifiedHeadsAndBarriersInFixedColumnsEvenInFreeModels) {
  ImportFolders f;
  Put_Free_Frame(f, "CHD 16 chd.dat\nHFB 26 hfb.dat\n");
  // The ending head of the first cell fills its field up to the starting
  // head's: only fixed columns tell them apart, as MODFLOW reads them.
  f.put("chd.dat",
        "         2\n"
        "         2\n"
        "         1         2         3     100.5-1.234E+01\n"
        "         1         1         1        99        98\n"
        "        -1\n");
  // The text behind the two counts is a label and is not read. In the first barrier the column 2
  // and the characteristic 5.0000E-02 touch, so "25.0000E-02" has to be cut at column 40; as one
  // word it would be 0.25.
  f.put("hfb.dat",
        "         4 HORIZONTAL-FLOW BARRIERS IN THE MODEL\n"
        "         4 HORIZONTAL-FLOW BARRIERS IN LAYER 1\n"
        "         1         1         1         25.0000E-02\n"
        "         2         3         1         3     1E-03\n"
        "         1         2         1         1       0.7\n"
        "         1         1         1         2       0.9\n");
  f.run_clean();
  // The first of the three arrays marks the cells with 1, the second holds the starting and the
  // third the ending heads. The cell in row 2, column 3 starts at 100.5 and ends at -12.34.
  EXPECT_EQ(f.layer(76, 1, 1), (std::vector<float>{1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(f.layer(77, 1, 1), (std::vector<float>{99, 0, 0, 0, 0, 100.5f}));
  EXPECT_EQ(f.layer(78, 1, 1), (std::vector<float>{98, 0, 0, 0, 0, -12.34f}));
  // The second barrier is stored in its first cell, row 2, column 3, and faces the row before, so
  // 3. The third names the cell in column 2 first and faces column 1, so 1. With columns 1 and 2
  // of row 1 taken, the fourth finds no place.
  EXPECT_EQ(f.layer(70, 1, 1), (std::vector<float>{2, 1, 0, 0, 0, 3}));
  EXPECT_EQ(f.layer(71, 1, 1), (std::vector<float>{0.05f, 0.7f, 0, 0, 0, 1E-03f}));
  // The fourth barrier finds both its cells taken.
  const auto protocol = f.protocol();
  // The protocol follows the importer's own order and not that of the name file, where the
  // specified heads stood before the barriers. The size is checked first, as the lines after it
  // are read by index.
  ASSERT_EQ(protocol.size(), 5u);
  EXPECT_EQ(protocol[2], "Horizontal-Flow-Barrier Package           --- NOT FULLY IMPORTED");
  EXPECT_EQ(protocol[3], "    The barrier between row 1, column 1 and row 1, column 2 of layer 1 was not imported: both "
                         "cells hold a barrier already.");
  EXPECT_EQ(protocol[4], "Time-Variant Specified-Head Package       --- OK");
}

// MODFLOW adds up the wells of one cell; the model's cell holds one, the
// last: every record a later one of its cell replaces is named, once. A
// later specified-head record of a cell sets its heads in MODFLOW too, so
// the package imports whole with the later heads.
TEST(PackagesAsModflowReadsThem, RecordsThatShareACell) {
  ImportFolders f;
  Put_Free_Frame(f, "WEL 12 wel.dat\nCHD 16 chd.dat\n");
  // Three wells in one cell replace each other in turn: record 1 is named as giving way to 2, and
  // 2 to 3. The last rate of -300 remains, and the rates are not added up.
  f.put("wel.dat", "3 50\n3\n1 2 3 -100\n1 2 3 -200\n1 2 3 -300\n-1\n");
  f.put("chd.dat",
        "         2\n"
        "         2\n"
        "         1         2         3        10         9\n"
        "         1         2         3        20        19\n"
        "        -1\n");
  // Lost wells are no problems, so a clean run is still expected.
  f.run_clean();
  EXPECT_EQ(f.layer(11, 1, 1), (std::vector<float>{0, 0, 0, 0, 0, -300}));
  EXPECT_EQ(f.layer(76, 1, 1), (std::vector<float>{0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(f.layer(77, 1, 1), (std::vector<float>{0, 0, 0, 0, 0, 20}));
  EXPECT_EQ(f.layer(78, 1, 1), (std::vector<float>{0, 0, 0, 0, 0, 19}));
  const auto protocol = f.protocol();
  ASSERT_EQ(protocol.size(), 6u);
  EXPECT_EQ(protocol[2], "Well Package  --- NOT FULLY IMPORTED");
  EXPECT_EQ(protocol[3], "    Well record 1 of stress period 1 (layer 1, row 2, column 3) shares its cell with record 2 and "
                         "was not imported.");
  EXPECT_EQ(protocol[4], "    Well record 2 of stress period 1 (layer 1, row 2, column 3) shares its cell with record 3 and "
                         "was not imported.");
  EXPECT_EQ(protocol[5], "Time-Variant Specified-Head Package       --- OK");
}

TEST(PackagesAsModflowReadsThem, SolverLines) {
  struct Case {
    const char* name;  // name-file line
    const char* file;
    bool free;
  };
  // The direct solver's lines are words in either format; SOR follows FREE.
  const Case cases[] = {
      {"DE4 20 de4.dat\n", "50 7 6 5\n2 1 1.0 0.001 3\n", false},
      {"DE4 20 de4.dat\n", "50,7,6,5\n2,1,1.0,0.001,3\n", true},
      {"SOR 17 sor.dat\n", "        30\n       1.5     0.001         2\n", false},
      {"SOR 17 sor.dat\n", "30\n1.5,0.001 2\n", true},
  };
  // Each solver is read once in a fixed and once in a free model. For the direct solver the two
  // files differ just in blanks and commas and must give the same settings. For SOR the first file
  // stands in columns of ten and the second in words.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.free ? " free" : " fixed"));
    ImportFolders f;
    if (c.free)
      Put_Free_Frame(f, c.name);
    else
      Put_Fixed_Frame(f, c.name);
    const bool de4 = std::string(c.name).starts_with("DE4");
    f.put(de4 ? "de4.dat" : "sor.dat", c.file);
    f.run_clean();
    const aq::ModelSettings& m = f.settings;
    if (de4) {
      EXPECT_EQ(m.DE45.MXITER, 50);
      EXPECT_EQ(m.DE45.MXUP, 7);
      EXPECT_EQ(m.DE45.MXLOW, 6);
      EXPECT_EQ(m.DE45.MXBW, 5);
      EXPECT_EQ(m.DE45.IFREQ, 2);
      EXPECT_EQ(m.DE45.MUTD4, 1);
      EXPECT_EQ(m.DE45.ACCL, 1.0f);
      EXPECT_EQ(m.DE45.HCLOSE, 0.001f);
      EXPECT_EQ(m.DE45.IPRD4, 3);
      EXPECT_EQ(m.Record.MenuState(aq::cells::De45.i, aq::cells::De45.j), 2);
    } else {
      EXPECT_EQ(m.SSOR1.MXITER, 30);
      EXPECT_EQ(m.SSOR1.ACCL, 1.5f);
      EXPECT_EQ(m.SSOR1.HCLOSE, 0.001f);
      EXPECT_EQ(m.SSOR1.IPRSOR, 2);
      EXPECT_EQ(m.Record.MenuState(aq::cells::Ssor.i, aq::cells::Ssor.j), 2);
    }
  }
}

// The solvers' settings MODFLOW-96 stops at or cannot iterate with; the
// conjugate-gradient solver's lines stand in fixed columns even in a
// free-format model.
TEST(PackagesAsModflowReadsThem, SolverSettingsModflowCannotRunWith) {
  const struct {
    // All cases use one file name, s.dat, so the entry alone decides which package reads it. An
    // iteration count of 0 is refused for SOR but accepted for the direct solver.
    const char* entry;
    const char* file;
    std::string problem;  // empty: imported
  } cases[] = {
      {"DE4 20 s.dat", "50 0 0 0\n0 1 1.0 0.001 3\n",
       "Direct Solution Package: s.dat, line 2: The frequency of coefficient changes IFREQ is 0; MODFLOW-96 takes 1 "
       "to 3."},
      {"DE4 20 s.dat", "50 0 0 0\n4 1 1.0 0.001 3\n",
       "Direct Solution Package: s.dat, line 2: The frequency of coefficient changes IFREQ is 4; MODFLOW-96 takes 1 "
       "to 3."},
      // A direct solution needs no iteration.
      {"DE4 20 s.dat", "0 0 0 0\n3 1 1.0 0.001 3\n", ""},
      {"SOR 17 s.dat", "0\n1.5 0.001 2\n",
       "SOOR Package: s.dat, line 1: The maximum number of iterations MXITER is 0; MODFLOW-96 needs at least 1, or "
       "no time step converges."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ImportFolders f;
    Put_Free_Frame(f, std::string(c.entry) + "\n");
    f.put("s.dat", c.file);
    f.run();
    if (c.problem.empty()) {
      EXPECT_EQ(f.result.problems, std::vector<std::string>{});
    } else {
      EXPECT_EQ(f.result.problems, std::vector<std::string>{c.problem});
    }
  }
  ImportFolders f;
  Put_Free_Frame(f, "PCG 19 s.dat\n");
  // Two reals that fill their columns: words would run them together.
  f.put("s.dat", "        40        20         1\n1.0000E-031.0000E-02       1.0         0         1         0       0.5\n");
  f.run_clean();
  // If the two criteria had been read as one word, it would be no number at all. As columns they
  // give 0.001 and 0.01.
  EXPECT_EQ(f.settings.PCG2.HCLOSE, 0.001f);
  EXPECT_EQ(f.settings.PCG2.RCLOSE, 0.01f);
  EXPECT_EQ(f.settings.PCG2.DAMPING, 0.5f);
}

TEST(PackagesAsModflowReadsThem, CrossSectionArraysHoldARowPerLayer) {
  ImportFolders f;
  f.put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\n");
  // A single array holds both layers, the first line for layer 1 and the second for layer 2, both
  // for IBOUND and for the starting heads. The options are in small letters, which must count too.
  // The flow package goes on giving its arrays layer by layer.
  f.put("bas.dat",
        "h\nh\n2 1 3 1 1\nxsection free\n0 1\n"
        "INTERNAL 1 (FREE) 0\n1 1 -1\n1 0 1\n"
        "-999\n"
        "INTERNAL 1 (FREE) 0\n10 11 12\n20 21 22\n"
        "1 1 1\n");
  f.put("bcf.dat", "1 50 -1E30 0 1 1 0\n0 0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\n"
                   "CONSTANT 500\nCONSTANT 0.1\nCONSTANT 400\n");
  f.run_clean();
  EXPECT_EQ(f.layer(5, 1, 1), (std::vector<float>{1, 1, -1}));
  EXPECT_EQ(f.layer(5, 1, 2), (std::vector<float>{1, 0, 1}));
  EXPECT_EQ(f.layer(10, 1, 1), (std::vector<float>{10, 11, 12}));
  EXPECT_EQ(f.layer(10, 1, 2), (std::vector<float>{20, 21, 22}));
  EXPECT_EQ(f.layer(60, 1, 2), std::vector<float>(3, 400.0f));

  // A cross section has one row.
  f.put("bas.dat", "h\nh\n2 2 3 1 1\nXSECTION FREE\n0 1\nCONSTANT 1\n");
  EXPECT_EQ(f.run().ok, 0);
  EXPECT_EQ(f.protocol()[0], "BASIC Package --- ERROR");
}

}  // namespace

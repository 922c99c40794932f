// The Value menu's files: points written and appended, points of a layer
// deleted, zone files written and read back or refused, and grid summary
// files that replace the grid or are refused without changing it.
#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/cell_tools/value_files.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/side_file_io.h"
#include "platform/profile.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/aquon32/worksheet/scene_rig.h"

namespace {

// Checks the text formats behind the Value menu's points, zones and grid files, and how far a bad
// file is allowed to get. The points and zones tests write tables to text, read them back and then
// go through the menu commands with a scripted user interface. Points are taken one by one until
// the file or the table ends, whereas a zone or grid file is accepted whole or leaves everything
// as it was. The LoadGrid tests start from a model of known widths, so that each changed or kept
// number can be traced to its source. Points, zones, nodes and widths are counted from 1.
void add_point(aq::DigitizedPoints& p, float x, float y, float z, int layer) {
  const std::size_t k = std::size_t(++p.count);
  p.X[k] = x, p.Y[k] = y, p.Z[k] = z, p.Layer[k] = std::int16_t(layer);
}

// Binary mode keeps the "\r\n" of the text as it stands on every platform.
void write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(PointsFile, ThePointsOfTheLayerAreWrittenInTheSignedForm) {
  aq::DigitizedPoints p;
  add_point(p, 100, 200, 5.5f, 1);
  add_point(p, 7, 7, 7, 2);
  add_point(p, -50.25f, 0.5f, 10, 1);
  // The count comes first, then one line of x, y and z for each point. The layer is not written,
  // and the point of layer 2 is left out of both the count and the lines.
  EXPECT_EQ(aq::Points_File_Text(p, 1), " 2\r\n 100  200  5.5\r\n-50.25  .5  10\r\n");
  EXPECT_EQ(aq::Points_File_Text(p, 3), " 0\r\n");
}

TEST(PointsFile, LoadedPointsAreAppendedOnTheCurrentLayerAndAShortFileStopsSilently) {
  aq::DigitizedPoints p;
  add_point(p, 1, 1, 1, 4);
  std::vector<int> drawn;
  const auto note = [&](int i) { drawn.push_back(i); };
  // The file names no layer, so the new points take the layer passed in, here 2. They go behind
  // the existing point, and the callback is given their indices, 2 and 3.
  EXPECT_TRUE(aq::Append_Points_File(" 2\r\n 100  200  5.5\r\n-50.25  .5  10\r\n", p, 2, note));
  EXPECT_EQ(p.count, 3);
  EXPECT_EQ(drawn, (std::vector<int>{2, 3}));
  EXPECT_EQ(p.X[3], -50.25f);
  EXPECT_EQ(p.Y[3], 0.5f);
  EXPECT_EQ(p.Z[3], 10);
  EXPECT_EQ(p.Layer[2], 2);
  EXPECT_EQ(p.Layer[1], 4);

  // The count promises five points but the text holds three: those three stay in the table and the
  // result is false.
  EXPECT_FALSE(aq::Append_Points_File("5\n1 2 3\n4 5 6\n7 8 9\n", p, 1, note));
  EXPECT_EQ(p.count, 6);  // the three that were there
  EXPECT_TRUE(aq::Append_Points_File(" 0\r\n", p, 1, note));
  EXPECT_EQ(p.count, 6);

  // With one place left, the first of three points is stored, the other two are dropped, and the
  // result is false as for a short file.
  p.count = aq::DigitizedPoints::kMaxPoints - 1;
  EXPECT_FALSE(aq::Append_Points_File("3\n1 2 3\n4 5 6\n7 8 9\n", p, 1, note));
  EXPECT_EQ(p.count, aq::DigitizedPoints::kMaxPoints);
}

TEST(PointsFile, DeleteAllRemovesTheCurrentLayersPointsOnly) {
  // The scripted interface is a local object, so the global pointer to it is cleared again before
  // the test ends.
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  aq::ImageCanvas image(100, 80);
  aq::test::SceneRig rig(image);
  // The z value numbers the points 1 to 5, which tells them apart after the deletion. Layer 2 owns
  // numbers 2 and 5.
  for (int layer : {1, 2, 1, 1, 2}) add_point(rig.points, float(10 * layer), 5, float(rig.points.count + 1), layer);
  rig.edit.CurrentLayer = 1;
  aq::Value_Points_Delete_All(rig.scene);
  ASSERT_EQ(rig.points.count, 2);
  EXPECT_EQ(rig.points.Layer[1], 2);
  EXPECT_EQ(rig.points.Layer[2], 2);
  // The sum of 7 identifies the two survivors without fixing their order.
  EXPECT_EQ(rig.points.Z[1] + rig.points.Z[2], 2.0f + 5.0f);
  platform::set_ui(nullptr);
}

// Builds a triangle with parameters 0.25 to 3 and a rectangle with negative and fractional
// coordinates, so that signs and decimals are both tested in the file. Close_Zone is called only
// after the count and the nodes are in place.
aq::ZoneTable two_zones() {
  aq::ZoneTable t;
  t.ZoneCount = 2;
  aq::ZoneRecord& a = t.Zones[1];
  a.NodeCount = 3;
  a.Value = 2.5f;
  for (int p = 1; p <= 12; ++p) a.Params[p] = float(p) / 4;
  const float ax[] = {0, 10, 10}, ay[] = {0, 0, 10};
  for (int k = 1; k <= 3; ++k) a.X[k] = ax[k - 1], a.Y[k] = ay[k - 1];
  aq::Close_Zone(a);
  aq::ZoneRecord& b = t.Zones[2];
  b.NodeCount = 4;
  b.Value = -1;
  const float bx[] = {100, 200, 200, 100}, by[] = {-50, -50, 75.5f, 75.5f};
  for (int k = 1; k <= 4; ++k) b.X[k] = bx[k - 1], b.Y[k] = by[k - 1];
  aq::Close_Zone(b);
  return t;
}

TEST(ZoneFile, ZonesReadBackWithTheirBoundingBoxesRecomputed) {
  const aq::ZoneTable zones = two_zones();
  std::string text = aq::Ascii_Zone_File_Text(zones);
  // The magic and its line end take 26 characters, so a search from there finds the end of the
  // second line, which opens with the zone count.
  EXPECT_EQ(text.substr(0, text.find("\r\n", 26) + 2), "AQUON4000_ASCII_ZONEFILE\r\n 2  0  0  0  0\r\n");
  // A bounding box in the file that does not fit the nodes.
  const std::string written_box = " 0  0  10  10 \r\n";
  const std::size_t box = text.find(written_box);
  ASSERT_NE(box, std::string::npos);
  // The triangle spans 0 to 10 both ways; the 9s put a wrong box in its place without changing the
  // layout of the file.
  text.replace(box, written_box.size(), " 9  9  9  9 \r\n");
  aq::ZoneTable back;
  back.Zones[3].NodeCount = 5;  // beyond the file's count: kept
  back.SelectedZone = 2;
  EXPECT_EQ(aq::Read_Ascii_Zone_File(text, "z.zon", back), "");
  ASSERT_EQ(back.ZoneCount, 2);
  for (int i = 1; i <= 2; ++i) {
    const aq::ZoneRecord &w = zones.Zones[i], &r = back.Zones[i];
    EXPECT_EQ(r.NodeCount, w.NodeCount);
    EXPECT_EQ(r.Value, w.Value);
    // All 16 parameters are compared, not just the twelve set by hand, so the 9s from the file
    // would be noticed.
    for (int p = 1; p <= 16; ++p) EXPECT_EQ(r.Params[p], w.Params[p]) << i << " " << p;
    // The range goes one entry beyond the nodes at both ends, to 0 and NodeCount + 1, so the
    // entries that close the outline are compared too.
    for (int k = 0; k <= w.NodeCount + 1; ++k) {
      EXPECT_EQ(r.X[k], w.X[k]) << i << " " << k;
      EXPECT_EQ(r.Y[k], w.Y[k]) << i << " " << k;
    }
  }
  EXPECT_EQ(back.Zones[3].NodeCount, 5);
}

TEST(ZoneFile, AnotherMagicOrTooManyZonesOrNodesIsRefusedAndChangesNothing) {
  const std::string good = aq::Ascii_Zone_File_Text(two_zones());
  std::string many_nodes = good;
  // Only the node count of the rectangle is raised, to one more than the 40 allowed; its node
  // lines stay four. The count must therefore be refused before any nodes are read by it.
  many_nodes.replace(many_nodes.find("\r\n 4\r\n"), 6, "\r\n 41\r\n");
  struct Case {
    std::string text, message;
  } cases[] = {
      {"aquon4000_ascii_zonefile\r\n 0 0 0 0 0\r\n", "z.zon is not a zone file!"},
      {"AQUON4000_ASCII_ZONEFILE \r\n 0 0 0 0 0\r\n", "z.zon is not a zone file!"},
      {"AQUON4000_ASCII_ZONEFILE\r\n 21 0 0 0 0\r\n",
       "The zone file z.zon holds 21 zones; at most 20 zones can be loaded. No zone was read."},
      {many_nodes, "Zone 2 of the zone file z.zon has 41 nodes; a zone has at most 40 nodes. No zone was read."},
  };
  for (const Case& c : cases) {
    aq::ZoneTable t = two_zones();
    // The 99 marks the table as it was before the read. In the last case zone 1 is valid and only
    // zone 2 is refused, so the 99 also shows that no zone is stored ahead of the checks.
    t.Zones[1].Value = 99;
    EXPECT_EQ(aq::Read_Ascii_Zone_File(c.text, "z.zon", t), c.message);
    EXPECT_EQ(t.ZoneCount, 2);
    EXPECT_EQ(t.Zones[1].Value, 99);
  }
}

TEST(ZoneFile, DeleteAllThenSaveWritesTheMagicAndFiveZeros) {
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  aq_test::TempDir dir;
  aq::ImageCanvas image(100, 80);
  aq::test::SceneRig rig(image);
  aq::ZoneTable zones = two_zones();
  // Answers and file choices are queued before the command that asks for them.
  ui.queue_answer(platform::Answer::Yes);  // delete them all
  aq::Value_Zones_Delete_All(rig.scene, zones);
  ui.clear_log();
  ui.queue_file(platform::FileChoice{dir / "empty.zon", 1});
  aq::Value_Zones_Save_As(rig.scene, zones);
  // An empty table still gives a complete file: the magic and one line of five numbers, the first
  // being the zone count.
  EXPECT_EQ(aq::Read_Whole_Text(dir / "empty.zon"), "AQUON4000_ASCII_ZONEFILE\r\n 0  0  0  0  0\r\n");

  // A wrong file offered to Load: the message, the zones as they were.
  zones = two_zones();
  // This magic lacks the "_ASCII" part and is refused like any other first line.
  write(dir / "bad.zon", "AQUON4000_ZONEFILE\r\n");
  ui.queue_file(platform::FileChoice{dir / "bad.zon", 1});
  aq::Value_Zones_Load(rig.scene, zones);
  const auto messages = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, (dir / "bad.zon").string() + " is not a zone file!");
  EXPECT_EQ(messages[0].title, "Load Zones");
  EXPECT_EQ(zones.ZoneCount, 2);

  // A save that cannot write says so (the target is a folder).
  ui.clear_log();
  // A folder of that name makes the write fail on every platform, whatever the user's rights.
  std::filesystem::create_directory(dir / "taken.zon");
  ui.queue_answer(platform::Answer::Yes);  // replace it
  ui.queue_file(platform::FileChoice{dir / "taken.zon", 1});
  aq::Value_Zones_Save_As(rig.scene, zones);
  const auto shown = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_FALSE(shown.empty());
  // The question about replacing the target may be logged as a message too, so the error is looked
  // for in the last entry.
  EXPECT_EQ(shown.back().icon, platform::Icon::Exclamation);
  EXPECT_NE(shown.back().text.find("taken.zon"), std::string::npos);
  platform::set_ui(nullptr);
}

TEST(ZoneFile, DeleteAllAsksFirstAndNoKeepsTheZones) {
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  aq::ImageCanvas image(100, 80);
  aq::test::SceneRig rig(image);
  aq::ZoneTable zones = two_zones();
  aq::Value_Zones_Delete_All(rig.scene, zones);  // the default answer: No
  ui.queue_answer(platform::Answer::No);
  aq::Value_Zones_Delete_All(rig.scene, zones);
  EXPECT_EQ(zones.ZoneCount, 2);
  ui.queue_answer(platform::Answer::Yes);
  aq::Value_Zones_Delete_All(rig.scene, zones);
  EXPECT_EQ(zones.ZoneCount, 0);
  // With no zones left the command returns without a question, so four calls and this one together
  // must not be taken as five: the log holds three.
  aq::Value_Zones_Delete_All(rig.scene, zones);  // nothing left to ask about
  const auto asked = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, "Delete all zones of this layer?");
  EXPECT_EQ(asked[0].icon, platform::Icon::Question);
  EXPECT_EQ(asked[0].buttons, platform::Buttons::YesNo);
  EXPECT_EQ(asked[0].answer, platform::Answer::No);
  platform::set_ui(nullptr);
}

// A model of 20 columns, 10 rows and 3 layers in a temporary folder.
struct LoadGrid : ::testing::Test {
  aq_test::TempDir dir;
  aq::ModelSettings model;
  aq::GridGeometry grid;
  aq::RefinementStepCounts steps;
  std::filesystem::path base;

  void SetUp() override {
    // The base has no extension; the model file m.aq5 and the grid file m.xy are both named from
    // it.
    base = dir / "m";
    write(dir / "m.aq5", "[DIMENSION]\r\nNX=20\r\n");
    model.Record.NCOL = 20;
    model.Record.NROW = 10;
    model.Record.NLAY = 3;
    aq::Dimension_Grid(grid, 20, 10);
    for (int i = 1; i <= 20; ++i) grid.DELR[i] = 1;
    for (int j = 1; j <= 10; ++j) grid.DELC[j] = 1;
    // Step counts of 4 differ from the 1s that a successful load sets, so they show whether a load
    // has touched them. The vector has 21 entries because index 0 is not a column.
    steps.Columns.assign(21, 4);
  }
  // NROW NCOL, the position, ncol widths 1..ncol, nrow widths 100 + j, the
  // sheet and nlay.
  static std::string file(int nrow, int ncol, int nlay) {
    // The rows come before the columns in the first line, but the column widths come before the
    // row widths. Column i is i wide and row j is 100 + j, so a mix-up shows in the numbers.
    std::string s = std::to_string(nrow) + " " + std::to_string(ncol) + "\r\n50 60 30\r\n";
    for (int i = 1; i <= ncol; ++i) s += std::to_string(i) + " ";
    s += "\r\n";
    for (int j = 1; j <= nrow; ++j) s += std::to_string(100 + j) + " ";
    s += "\r\n-1 -2\r\n300 400\r\n" + std::to_string(nlay) + "\r\n";
    return s;
  }
};

TEST_F(LoadGrid, TheFirstCountIsRowsAndTheColumnWidthsComeFirst) {
  const aq::LoadGridOutcome out = aq::Load_Grid_File(file(10, 20, 3), "g.grd", model, grid, steps, base);
  EXPECT_TRUE(out.changed);
  EXPECT_EQ(out.message, "");
  ASSERT_EQ(grid.columns(), 20);
  ASSERT_EQ(grid.rows(), 10);
  EXPECT_EQ(grid.DELR[1], 1);
  EXPECT_EQ(grid.DELR[20], 20);
  EXPECT_EQ(grid.DELC[10], 110);
  // The right edge of column 20 is the sum of the widths 1 to 20, which is 210.
  EXPECT_EQ(grid.X_EDGE[20], 210);
  EXPECT_EQ(model.GRIDPOSITION.LEFT, 50);
  EXPECT_EQ(model.GRIDPOSITION.ANGLE, 30);
  // The third number of the position line is the angle in degrees; the sine of 30 is 0.5, so the
  // derived value was brought up to date as well.
  EXPECT_FLOAT_EQ(grid.SIN_ANGLE, 0.5f);
  EXPECT_EQ(model.Record.SHEET_Y2, 400);
  // Every entry must be 1, index 0 included. Layers is sized to the model too: three layers and
  // the unused first entry make four.
  for (const auto* v : {&steps.Columns, &steps.Rows, &steps.Layers})
    EXPECT_EQ(std::count(v->begin(), v->end(), 1), std::ptrdiff_t(v->size()));
  EXPECT_EQ(steps.Layers.size(), 4u);
  // The grid file and the model file carry the new grid.
  aq::GridFileData xy;
  // An empty message from the parser means that the file was read.
  ASSERT_EQ(aq::Parse_Grid_File(*aq::Read_Whole_Text(dir / "m.xy"), dir / "m.xy", xy), "");
  EXPECT_EQ(xy.DELC[10], 110);
  EXPECT_EQ(platform::Profile_Get_String("GRIDPOSITION", "LEFT", "", 20, dir / "m.aq5"), "50");
  EXPECT_EQ(platform::Profile_Get_String("DIMENSION", "SHEET_X2", "", 20, dir / "m.aq5"), "300");
}

TEST_F(LoadGrid, AFileThatCannotBeReadOrDoesNotFitTheModelChangesNothing) {
  std::string early = file(10, 20, 3);
  // Cuts the text at its last "3\r\n", so the layer count is missing and everything before it is
  // still valid.
  early.resize(early.rfind("3\r\n"));
  // The messages tell three failures apart. Text that breaks off, has another form or has a row
  // count of 70000 is no valid grid file; 2001 columns or 81 layers break the limits of a model
  // grid; and 20 rows by 10 columns is a valid grid with the model's counts exchanged.
  struct Case {
    std::string text, message;
  } cases[] = {
      {early, "g.grd is not a valid grid file!"},
      {"DSAA\r\n20 10\r\n0 1\r\n0 1\r\n0 1\r\n", "g.grd is not a valid grid file!"},
      {file(10, 20, 3).replace(0, 2, "70000"), "g.grd is not a valid grid file!"},
      {file(10, 2001, 3),
       "The grid file g.grd holds a grid of 2001 columns, 10 rows and 3 layers. A model grid has 1 to 2000 columns "
       "and rows, at most 250000 cells a layer and 1 to 80 layers. The grid was not changed."},
      {file(10, 20, 81),
       "The grid file g.grd holds a grid of 20 columns, 10 rows and 81 layers. A model grid has 1 to 2000 columns "
       "and rows, at most 250000 cells a layer and 1 to 80 layers. The grid was not changed."},
      {file(20, 10, 3),
       "The grid file g.grd does not belong to this model: it holds 10 columns, 20 rows and 3 layers, the model "
       "file 20 columns, 10 rows and 3 layers. The grid was not read."},
  };
  for (const Case& c : cases) {
    const aq::LoadGridOutcome out = aq::Load_Grid_File(c.text, "g.grd", model, grid, steps, base);
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(out.message, c.message);
    // A load would have put 20 here and 50 in the left position below, so the old 1 and 0 show
    // that neither the widths nor the position was taken over.
    EXPECT_EQ(grid.DELR[20], 1);
    EXPECT_EQ(model.GRIDPOSITION.LEFT, 0);
    EXPECT_EQ(steps.Columns[1], 4);
    EXPECT_FALSE(std::filesystem::exists(dir / "m.xy"));
  }
}

}  // namespace

/*
 * Checks that particles survive a trip through their text file, that unusable files are refused
 * with a message, and that particles are placed, limited and deleted correctly. The tests share
 * one small uniform grid, rebuilt before each test, so cell numbers and elevations can be worked
 * out by hand. Most particles are put straight into the shared set, written or placed by the code
 * under test, and then read back from that same set. Because loading and placing append to the
 * set, a test clears it before it counts what was added.
 */
#include "aqtrak32/tracking/particle_file.h"

#include <gtest/gtest.h>

#include "aqtrak32/tracking/placement.h"
#include "programs/aqtrak32/tracking/track_fixture.h"
#include "support/damaged_input/damaged_versions.h"

namespace aqtrak::test {
namespace {

class ParticleFileTest : public TrackFixture {
 protected:
  // 4 x 3 x 2 cells of 10 m, layers 10 m thick, all active.
  void SetUp() override {
    TrackFixture::SetUp();
    TrackModel& m = Track;
    m.Record.NCOL = 4;
    m.Record.NROW = 3;
    m.Record.NLAY = 2;
    // The record's dimensions come first because the arrays are sized for the grid, and the cell
    // loop below writes into them by 1-based column, row and layer.
    Allocate_Cell_Arrays(m);
    // One entry more than there are columns (and rows, below), because widths are indexed from 1
    // and entry 0 is filler.
    m.DELR.assign(5, 10.0f);
    m.DELC.assign(4, 10.0f);
    Compute_Grid_Edges(m);
    m.LAYCON.assign(3, 0);
    for (int k = 1; k <= 2; ++k)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) {
          m.IBOUND(j, i, k) = 1;
          // Layer 1 spans 20 to 10 and layer 2 spans 10 to 0, so a local z of 0.25 in layer 2 is
          // elevation 2.5. The head of 15 lies halfway up layer 1.
          m.TOP(j, i, k) = 20 - 10 * float(k - 1);
          m.BOT(j, i, k) = 10 - 10 * float(k - 1);
          m.HEAD(j, i, k) = 15;
        }
    Tracked = ParticleSet{};
  }
  // Appends a particle directly, bypassing the checks of loading and placing, so the caller must
  // pass a cell inside the grid and local x, y, z in 0..1. The start elevation is derived from the
  // cell and z, which keeps the two consistent.
  void add(int j, int i, int k, float x, float y, float z, std::int32_t colour, float retardation) {
    ParticleRecord p;
    p.J = std::int16_t(j), p.I = std::int16_t(i), p.K = std::int16_t(k);
    p.X = x, p.Y = y, p.Z = z;
    p.COLOR = colour;
    p.RETARDATION = retardation;
    int layer = k;
    p.START_ELEV = Compute_Particle_Elevation(Track, j, i, layer, z);
    Tracked.Particles.push_back(p);
  }
};

TEST_F(ParticleFileTest, StartPositionsRoundTrip) {
  add(1, 1, 1, 0.5f, 0.25f, 0.75f, 255, 1);
  add(4, 3, 2, 0.0001f, 0.9999f, 0.5f, 16711680, 2.5f);
  add(2, 2, 1, 0.125f, 0.5f, 0, 0, 0.5f);
  const std::string text = Particle_File_Text(Track, Tracked, ParticleSave::Start);
  EXPECT_EQ(text.substr(0, 28), "AQTRAK_V100_PARTICLES\r\n 3 \r\n");
  // The order is x, y, z, column, row, layer, start elevation, colour, retardation, with no zero
  // before the decimal point. The elevation is 10 + 0.75 * 10 = 17.5: z is a fraction of the whole
  // layer thickness, although the head stands at only 15.
  EXPECT_NE(text.find("  .5  .25  .75  1  1  1  17.5  255 1\r\n"), std::string::npos) << text;
  const auto path = dir() / "particles.txt";
  ASSERT_EQ(Save_Particles(Track, Tracked, ParticleSave::Start, path), "");
  const std::vector<ParticleRecord> saved = Tracked.Particles;
  Tracked.Particles.clear();
  // Changed after saving, so the width of 3 expected below can come only from the set being loaded
  // into, not from the file.
  Tracked.PathLineWidth = 3;
  const ParticleLoad load = Load_Particles(Track, Tracked, path);
  ASSERT_TRUE(load.ok) << load.message;
  ASSERT_EQ(Tracked.ParticleCount(), 3);
  for (std::size_t n = 0; n < 3; ++n) {
    const ParticleRecord &a = saved[n], &b = Tracked.Particles[n];
    // Compared exactly, without a tolerance: the text must carry enough digits to give back the
    // same floats, also for 0.0001 and 0.9999.
    EXPECT_EQ(std::tie(a.J, a.I, a.K, a.X, a.Y, a.Z, a.START_ELEV, a.COLOR, a.RETARDATION),
              std::tie(b.J, b.I, b.K, b.X, b.Y, b.Z, b.START_ELEV, b.COLOR, b.RETARDATION));
    // A loaded particle has not been tracked yet, so its forward and backward ends begin at its
    // start position.
    EXPECT_EQ(std::tie(b.FWD_J, b.BWD_X, b.FWD_ELEV), std::tie(b.J, b.X, b.START_ELEV));
    EXPECT_EQ(b.LINE_WIDTH, 3);
  }
}

TEST_F(ParticleFileTest, EndPositionsLoadAsStartsAndTheirTableIsSkipped) {
  add(1, 1, 1, 0.5f, 0.5f, 0.5f, 255, 1);
  ParticleRecord& p = Tracked.Particles[0];
  // The end lies in another cell than the start, cell (3, 2) of layer 2, so that a mix-up of the
  // two positions would show.
  p.BWD_J = 3, p.BWD_I = 2, p.BWD_K = 2, p.BWD_X = 0.5f, p.BWD_Y = 0.5f, p.BWD_Z = 0.25f;
  p.BWD_TIME = 1234.5;
  Track.Settings.GRIDPOSITION.LEFT = 1000;
  Track.Settings.GRIDPOSITION.TOP = 500;
  const std::string text = Particle_File_Text(Track, Tracked, ParticleSave::BackwardEnd);
  EXPECT_NE(text.find("\r\n\r\nThe following tables save the end points of particles using \r\n"
                      "the real-world coordinates.\r\n"),
            std::string::npos);
  // The centre of column 3 is 25 m from the left edge, giving 1000 + 25 = 1025. Rows count
  // downwards from the top, so the centre of row 2 gives 500 - 15 = 485. The elevation is 0 + 0.25
  // * 10 = 2.5, and the last item is the tracking time.
  EXPECT_NE(text.find(" 1025  485  2.5 1234.5\r\n"), std::string::npos) << text;
  const auto path = dir() / "ends.txt";
  ASSERT_EQ(Save_Particles(Track, Tracked, ParticleSave::BackwardEnd, path), "");
  Tracked.Particles.clear();
  ASSERT_TRUE(Load_Particles(Track, Tracked, path).ok);
  ASSERT_EQ(Tracked.ParticleCount(), 1);
  EXPECT_EQ(Tracked.Particles[0].J, 3);
  EXPECT_EQ(Tracked.Particles[0].K, 2);
  EXPECT_FLOAT_EQ(Tracked.Particles[0].START_ELEV, 2.5f);
}

TEST_F(ParticleFileTest, FilesThatAreNotParticleFilesOrBrokenAreRefused) {
  // The header must match exactly, in letter case and without a trailing blank. After it, the
  // cases are a second record cut short, a particle count of 40000, column 5 of a grid with 4, a
  // local x above 1 and a retardation factor of 0.
  const struct {
    std::string text;
    std::string message_start;
    int added;
  } cases[] = {
      {"aqtrak_v100_particles\r\n 0 \r\n", "The selected file does not contain particle information", 0},
      {"AQTRAK_V100_PARTICLES \r\n 0 \r\n", "The selected file does not contain particle information", 0},
      {"AQTRAK_V100_PARTICLES\r\n 2 \r\n .5 .5 .5 1 1 1 15 255 1\r\n .5 .5\r\n", "The particle file ", 1},
      {"AQTRAK_V100_PARTICLES\r\n 40000 \r\n", "The particle file ", 0},
      {"AQTRAK_V100_PARTICLES\r\n 1 \r\n .5 .5 .5 5 1 1 15 255 1\r\n", "The particle file ", 0},
      {"AQTRAK_V100_PARTICLES\r\n 1 \r\n 1.5 .5 .5 1 1 1 15 255 1\r\n", "The particle file ", 0},
      {"AQTRAK_V100_PARTICLES\r\n 1 \r\n .5 .5 .5 1 1 1 15 255 0\r\n", "The particle file ", 0},
  };
  for (const auto& c : cases) {
    Tracked.Particles.clear();
    write_text(dir() / "p.txt", c.text);
    const ParticleLoad load = Load_Particles(Track, Tracked, dir() / "p.txt");
    EXPECT_FALSE(load.ok) << c.text;
    EXPECT_EQ(load.message.rfind(c.message_start, 0), 0u) << load.message;
    // A refusal does not undo the load: complete particles read before the bad one stay in the
    // set, and added counts them.
    EXPECT_EQ(load.added, c.added) << c.text;
    EXPECT_EQ(Tracked.ParticleCount(), c.added);
  }
  // Items may be split over lines and separated by commas.
  Tracked.Particles.clear();
  write_text(dir() / "p.txt", "AQTRAK_V100_PARTICLES\r\n1\r\n.5,.5\r\n.5,1,1\r\n1 15 255\r\n1\r\n");
  EXPECT_TRUE(Load_Particles(Track, Tracked, dir() / "p.txt").ok);
  EXPECT_EQ(Tracked.ParticleCount(), 1);
}

// A number beyond single precision would become an infinity in the
// particle, and one spelled as not finite ("1.#INF") would be read as its
// digits: the file is refused at that number's line.
TEST_F(ParticleFileTest, NumbersBeyondSinglePrecisionAreRefusedWithTheirLine) {
  const struct {
    std::string second;  // the second particle's line
    std::string message;
  } cases[] = {
      {" .5 .5 .5 1 1 1 15 255 1E39", "at line 4: the retardation factor of particle 2, 1E+39, lies beyond"},
      {" .5 .5 .5 1 1 1 15 255 -1E39", "at line 4: the retardation factor of particle 2, -1E+39, lies beyond"},
      {" .5 .5 .5 1 1 1 3.5E38 255 1", "at line 4: the start elevation of particle 2, 3.5E+38, lies beyond"},
      {" 1E40 .5 .5 1 1 1 15 255 1", "at line 4: the x position of particle 2"},
      {" .5 .5 .5 1 1 1 15 255 nan", "at line 4: \"nan\" is not a finite number"},
      {" .5 .5 inf 1 1 1 15 255 1", "at line 4: \"inf\" is not a finite number"},
      {" .5 .5 .5 1 1 1 15 255 1.#INF", "at line 4: \"1.#INF\" is not a finite number"},
      {" .5 .5 .5 1 1 1 -1.#IND 255 1", "at line 4: \"-1.#IND\" is not a finite number"},
      {" .5 .5 .5 1 1 1 15 255 1.#QNAN0", "at line 4: \"1.#QNAN0\" is not a finite number"},
  };
  for (const auto& c : cases) {
    Tracked.Particles.clear();
    write_text(dir() / "p.txt", "AQTRAK_V100_PARTICLES\r\n 2 \r\n .5 .5 .5 1 1 1 15 255 1\r\n" + c.second + "\r\n");
    const ParticleLoad load = Load_Particles(Track, Tracked, dir() / "p.txt");
    EXPECT_FALSE(load.ok) << c.second;
    EXPECT_EQ(load.message.rfind("The particle file " + (dir() / "p.txt").string() + " could not be read at line 4", 0), 0u)
        << load.message;
    EXPECT_NE(load.message.find(c.message), std::string::npos) << load.message;
    EXPECT_EQ(load.added, 1) << c.second;
  }
}

// Start and end position files cut or with bytes changed: each load adds
// only particles inside the grid with local coordinates in 0..1, or stops
// with its message; it never crashes.
TEST_F(ParticleFileTest, DamagedFilesLoadOnlyParticlesInsideTheGrid) {
  add(1, 1, 1, 0.5f, 0.25f, 0.75f, 255, 1);
  add(4, 3, 2, 0.0001f, 0.9999f, 0.5f, 16711680, 2.5f);
  add(2, 2, 1, 0.125f, 0.5f, 0, 0, 0.5f);
  // Every particle gets a valid forward end, so the undamaged end position file describes
  // particles inside the grid too.
  for (ParticleRecord& p : Tracked.Particles) {
    p.FWD_J = 2, p.FWD_I = 3, p.FWD_K = 1, p.FWD_X = 0.5f, p.FWD_Y = 0.5f, p.FWD_Z = 0.25f;
    p.FWD_TIME = 99.5;
  }
  int cases = 0, loaded = 0;
  for (const ParticleSave kind : {ParticleSave::Start, ParticleSave::ForwardEnd}) {
    const std::string good = Particle_File_Text(Track, Tracked, kind);
    for (const std::string& bad : aqtest::damaged_versions(good, 200)) {
      write_text(dir() / "p.txt", bad);
      ParticleSet set;
      const ParticleLoad load = Load_Particles(Track, set, dir() / "p.txt");
      ASSERT_EQ(load.added, set.ParticleCount()) << bad;
      for (const ParticleRecord& p : set.Particles) {
        ASSERT_TRUE(p.J >= 1 && p.J <= 4 && p.I >= 1 && p.I <= 3 && p.K >= 1 && p.K <= 2) << bad;
        ASSERT_TRUE(p.X >= 0 && p.X <= 1 && p.Y >= 0 && p.Y <= 1 && p.Z >= 0 && p.Z <= 1) << bad;
      }
      EXPECT_TRUE(load.ok || !load.message.empty()) << bad;
      loaded += load.ok;
      ++cases;
    }
  }
  // Guards against an empty pass: enough damaged versions must be tried, and enough of them must
  // still load for the range checks above to meet real particles.
  EXPECT_GT(cases, 400);
  EXPECT_GT(loaded, 20);
}

TEST_F(ParticleFileTest, TheLimitStopsALoadAtFiveThousand) {
  // Leaves room for two: of the five in the file, the first two are added and kept, and the third
  // meets the limit.
  Tracked.Particles.resize(4998);
  std::string text = "AQTRAK_V100_PARTICLES\r\n 5 \r\n";
  for (int n = 0; n < 5; ++n) text += " .5  .5  .5  1  1  1  15  255 1\r\n";
  write_text(dir() / "p.txt", text);
  const ParticleLoad load = Load_Particles(Track, Tracked, dir() / "p.txt");
  EXPECT_TRUE(load.limit_reached);
  EXPECT_EQ(load.added, 2);
  EXPECT_EQ(load.message, "Too many particles, the maximum number of particles is 5000");
  EXPECT_EQ(Tracked.ParticleCount(), 5000);
}

TEST_F(ParticleFileTest, PlacementPatterns) {
  PlacementTable t{};
  const SelectionBox one_cell{11, 11, 19, 19};  // the centre of cell (2, 2)
  NewParticles props;
  props.color = 77;
  const auto place = [&](const PlacementTable& table) {
    Tracked.Particles.clear();
    return Place_Particles(Track, Tracked, one_cell, table, props);
  };
  // Two rows by one layer on the face at the low x side. Points sit in the middle of equal parts,
  // so y is 0.25 and 0.75 and z is 0.5, while x is 0.0001, just inside the cell.
  t[0] = {0, 2, 1, 0};
  ASSERT_EQ(place(t), "");
  ASSERT_EQ(Tracked.ParticleCount(), 2);
  EXPECT_EQ(std::tie(Tracked.Particles[0].X, Tracked.Particles[0].Y, Tracked.Particles[0].Z),
            std::make_tuple(0.0001f, 0.25f, 0.5f));
  EXPECT_EQ(std::tie(Tracked.Particles[1].X, Tracked.Particles[1].Y, Tracked.Particles[1].Z),
            std::make_tuple(0.0001f, 0.75f, 0.5f));
  EXPECT_EQ(Tracked.Particles[0].COLOR, 77);
  EXPECT_FLOAT_EQ(Tracked.Particles[0].START_ELEV, 15);
  t = {};
  t[6] = {1, 1, 1, 0};
  ASSERT_EQ(place(t), "");
  ASSERT_EQ(Tracked.ParticleCount(), 1);
  EXPECT_EQ(Tracked.Particles[0].X, 0.5f);
  // Four points on a circle of radius 0: all at the cell's centre.
  t = {};
  t[7] = {4, 0, 1, 0};
  ASSERT_EQ(place(t), "");
  ASSERT_EQ(Tracked.ParticleCount(), 4);
  for (const ParticleRecord& p : Tracked.Particles) {
    EXPECT_EQ(std::tie(p.J, p.I), std::make_tuple(std::int16_t(2), std::int16_t(2)));
    EXPECT_NEAR(p.X, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(p.Z, 0.5f);
  }
  // Radius 8 from cell (1, 2): the point to the west lies beyond the grid,
  // the one to the east falls into (inactive) cell (2, 2) and is placed.
  Track.IBOUND(2, 2, 1) = 0;
  // The cell's centre is (5, 15), so east is x = 13, in column 2, and west is x = -3, which is
  // dropped. Only three of the four points remain. Inactivity matters for the selected cell, not
  // for the cell a point lands in.
  t[7] = {4, 0, 1, 8};
  Tracked.Particles.clear();
  ASSERT_EQ(Place_Particles(Track, Tracked, SelectionBox{1, 11, 9, 19}, t, props), "");
  ASSERT_EQ(Tracked.ParticleCount(), 3);
  EXPECT_EQ(Tracked.Particles[0].J, 1);  // 90 degrees: south, same column
  EXPECT_EQ(Tracked.Particles[2].J, 2);  // 360 degrees: east
  // All counts 0 create nothing; a frame without an active centre selects nothing.
  EXPECT_EQ(place(PlacementTable{}), "");
  EXPECT_EQ(Tracked.ParticleCount(), 0);
  // Cell (2, 2) was made inactive above, and its centre is the only one in this frame.
  EXPECT_FALSE(Cells_Selected(Track, one_cell, 1));
  // The corners may come in either order, as when a frame is dragged up and to the left. This one
  // also holds the centre of the active cell (1, 1).
  EXPECT_TRUE(Cells_Selected(Track, SelectionBox{19, 19, 1, 1}, 1));
}

TEST_F(ParticleFileTest, PlacementPastTheLimitAddsNothingAndDeletionKeepsOtherLayers) {
  // The set is already full, so even one more particle must be refused.
  Tracked.Particles.resize(5000);
  PlacementTable t{};
  t[6] = {1, 1, 1, 0};
  EXPECT_EQ(Place_Particles(Track, Tracked, SelectionBox{0, 0, 40, 30}, t, NewParticles{}),
            "Too many particles, the maximum number of particles is 5000");
  EXPECT_EQ(Tracked.ParticleCount(), 5000);

  Tracked.Particles.clear();
  add(1, 1, 1, 0.5f, 0.5f, 0.5f, 1, 1);
  add(1, 1, 2, 0.5f, 0.5f, 0.5f, 2, 1);
  add(3, 3, 1, 0.5f, 0.5f, 0.5f, 3, 1);
  add(1, 2, 1, 0.5f, 0.5f, 0.5f, 4, 1);
  Delete_Particles_In_Window(Track, Tracked, SelectionBox{0, 20, 10, 0}, 1);
  std::vector<std::int32_t> left;
  for (const ParticleRecord& p : Tracked.Particles) left.push_back(p.COLOR);
  // The frame covers cells (1, 1) and (1, 2), so colours 1 and 4 go, while 2 survives because it
  // is in layer 2. The survivors change order: with 4 gone, the last particle, 3, takes the place
  // of 1. An index held across a deletion may therefore point at another particle.
  EXPECT_EQ(left, (std::vector<std::int32_t>{3, 2}));
}

TEST_F(ParticleFileTest, PlacementBoxesAreCheckedBeforeTheyAreStored) {
  std::array<std::string, 18> boxes;
  boxes.fill("0");
  boxes[0] = "2";
  boxes[1] = "1";
  boxes[15] = "4";
  boxes[16] = "2.5";
  boxes[17] = "1";
  // The 18 texts map to the table unevenly: boxes 0 and 1 fill two counts of the first entry, and
  // boxes 15 to 17 belong to the last, with its radius in box 16.
  PlacementEntry e = Read_Placement_Boxes(boxes, "1");
  ASSERT_EQ(e.message, "");
  EXPECT_EQ(e.table[0].NI, 2);
  EXPECT_EQ(e.table[0].NK, 1);
  EXPECT_EQ(e.table[7].NJ, 4);
  EXPECT_FLOAT_EQ(e.table[7].R, 2.5f);
  EXPECT_EQ(Placement_Box_Texts(e.table), boxes);
  const struct {
    int box;
    std::string text, retardation;
    int field;
    std::string message;
  } refusals[] = {
      {0, "2", "0", 18, "The retardation factor is negative or zero"},
      {0, "2", "1E39", 18, "The retardation factor is too large; it must be below 3.4E+38"},
      {16, "3.5E38", "1", 16, "Please enter a correct value for the radius."},
      {16, "-1", "1", 16, "Please enter a correct value for the radius."},
      {17, "101", "1", 17, "Valid range is 0  to 100."},
      {3, "40000", "1", 3, "Please enter a number of particles from 0 to 32767."},
  };
  // Each case starts from the accepted boxes and spoils one value, so the reported field can be
  // pinned down. Field 18, one past the boxes, stands for the retardation factor; box 0 keeps its
  // good value in those cases.
  for (const auto& r : refusals) {
    std::array<std::string, 18> b = boxes;
    b[std::size_t(r.box)] = r.text;
    e = Read_Placement_Boxes(b, r.retardation);
    EXPECT_EQ(e.field, r.field);
    EXPECT_EQ(e.message, r.message);
  }
}

}  // namespace
}  // namespace aqtrak::test

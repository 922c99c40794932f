/*
 * Checks how the MOC3D dialogs validate typed text, and how custom particle positions are written
 * and read, with no form involved. Each dialog check takes the box texts together with grid or
 * list values and returns an empty aq::Check when it accepts, or a refusal naming the box by its
 * index and usually carrying a message. Accepted numbers go to the caller's output argument. The
 * table-driven tests use SCOPED_TRACE to show which row failed, and those with a field column
 * write -1 for acceptance.
 */
#include "aquon32/moc3d/dialogs/moc3d_dialogs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "programs/aquon32/core/temp_dir.h"

namespace {

// Gives the empty string both for an accepted check and for a refusal without a message, so a test
// that must tell the two apart has to look at the check itself too.
std::string message_of(const aq::Check& c) { return c && c->message ? c->message->text : std::string(); }

TEST(Moc3dParticleChecks, NptpndDependsOnTheDirectionsOfTheGrid) {
  struct Case {
    int ncol, nrow, nlay;
    const char* text;
    bool accepted;
  };
  // The positive counts allowed depend on how many directions have more than one cell: 10x1x1 and
  // 1x1x6 take 1 to 4, 10x10x1 takes 1, 4, 9 or 16, and 10x10x3 takes 1, 8 or 27. A single cell
  // accepts 9, which among these lists is in the two-dimensional one alone. " 8.4" passes on the
  // three-dimensional grid although it is not whole.
  const Case cases[] = {
      {10, 1, 1, "4", true},     {10, 1, 1, "5", false},   {1, 1, 6, "3", true},     {10, 10, 1, "4", true},
      {10, 10, 1, "16", true},   {10, 10, 1, "8", false},  {1, 1, 1, "9", true},     {10, 10, 3, "1", true},
      {10, 10, 3, "8", true},    {10, 10, 3, "27", true},  {10, 10, 3, "4", false},  {10, 10, 3, "9", false},
      {10, 10, 3, "-200", true}, {10, 10, 3, "-1", true},  {10, 10, 3, "0", false},  {10, 10, 3, "-201", false},
      {10, 1, 1, "0", false},    {10, 1, 1, "-201", false}, {10, 10, 1, "0", false}, {10, 10, 3, "40000", false},
      {10, 10, 3, "abc", false}, {10, 10, 3, " 8.4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.ncol) + "x" + std::to_string(c.nrow) + "x" +
                 std::to_string(c.nlay));
    // No case types 99, so finding it again after a refusal shows that the output was left alone.
    std::int16_t v = 99;
    const aq::Check refused = aq::Nptpnd_Check(c.text, aq::Moc3d_Grid_Dimensions(c.ncol, c.nrow, c.nlay), v);
    EXPECT_EQ(!refused, c.accepted);
    if (refused) {
      EXPECT_EQ(refused->field, 3);
      EXPECT_EQ(v, 99);
    }
  }
  std::int16_t v = 0;
  // The second argument is the number of directions, and each has its own list in the message.
  EXPECT_EQ(message_of(aq::Nptpnd_Check("4", 3, v)), "Valid values are -200 to -1, 1, 8 or 27");
  EXPECT_EQ(message_of(aq::Nptpnd_Check("8", 2, v)), "Valid values are -200 to -1, 1, 4, 9 or 16");
  EXPECT_EQ(message_of(aq::Nptpnd_Check("5", 1, v)), "Valid range is -200 to -1 or 1 to 4");
}

// OK checks the four boxes in order; the NPTPND box gets the grid's check
// even when it never lost the focus.
TEST(Moc3dParticleChecks, OkChecksTheBoxesInOrderAndReadsThemAsTyped) {
  struct Case {
    std::array<std::string, 4> texts;
    int field;  // -1 accepted
    const char* message;
  };
  // Text that is no number reads as 0, which the first box accepts. The same reading refuses
  // "0,75" in the second box: it ends at the comma, and 0 is not above 0. The 4 in the last row
  // fails because the check is made for three directions.
  const Case cases[] = {
      {{"10000", ".75", ".02", "1"}, -1, ""},
      {{"0", "1", "0", "1"}, -1, ""},
      {{"abc", "1", "1", "1"}, -1, ""},
      {{"0", "1", "0,5", "1"}, -1, ""},  // a comma ends the number: 0
      {{"3000000000", "1", "0", "1"}, 0, "Valid range is 0 to 2,147,483,647"},
      {{"-1", "1", "0", "1"}, 0, "Valid range is 0 to 2,147,483,647"},
      {{"1", "0", "0", "1"}, 1, "Value must be > 0"},
      {{"1", "0,75", "0", "1"}, 1, "Value must be > 0"},
      {{"1", "1", "1.01", "1"}, 2, "Value must be >= 0 and <= 1 "},
      {{"1", "1", "-.1", "1"}, 2, "Value must be >= 0 and <= 1 "},
      {{"1", "1", ".5", "4"}, 3, "Valid values are -200 to -1, 1, 8 or 27"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[0] + "|" + c.texts[1] + "|" + c.texts[2] + "|" + c.texts[3]);
    aq::Moc3dParticleSettings s{};
    // List entry 1 must come back as intrpl 2, since the list counts from 0 and the stored value
    // from 1.
    const aq::Check refused = aq::Particles_OK(c.texts, 1, 3, s);
    EXPECT_EQ(refused ? refused->field : -1, c.field);
    EXPECT_EQ(message_of(refused), c.message);
    if (!refused) {
      EXPECT_EQ(s.intrpl, 2);
    }
  }
}

TEST(Moc3dParticleFile, LinesHoldTheNumberTextsAndReadersTakeAnyLayout) {
  aq::Moc3dParticlePositions t;
  t.PNEWL[1] = 0.25f;
  t.PNEWR[1] = -0.25f;
  t.PNEWC[1] = 0;
  t.PNEWL[2] = 0.5f;
  // A number that is not negative keeps a blank in the place of its sign, and one more blank
  // separates the values, hence two blanks before 0 but one before -.25. The order is PNEWL,
  // PNEWR, PNEWC.
  EXPECT_EQ(aq::Particle_File_Text(t, 2), " .25 -.25  0\r\n .5  0  0\r\n");
  // Never more than the table holds, whatever the count.
  EXPECT_EQ(aq::Particle_File_Text(t, 5000).size(), aq::Particle_File_Text(t, 200).size());

  aq_test::TempDir dir;
  const auto path = aq::Particle_File_Path(dir / "model");
  EXPECT_EQ(path.filename(), "model.mpp");
  { std::ofstream(path, std::ios::binary) << ".1,.2\r\n.3 .4 x .6\n"; }
  aq::Moc3dParticlePositions read;
  // These two are set beforehand so that the test can see them survive the reading.
  read.PNEWR[2] = 0.45f;
  read.PNEWL[3] = 0.35f;
  // Values are taken in sequence, three per particle, and line breaks do not matter: .1 .2 .3 fill
  // particle 1, and .4 x .6 fill particle 2. The x still uses up its place, so .6 lands in PNEWC.
  ASSERT_TRUE(aq::Read_Particle_File(path, 3, read));
  EXPECT_FLOAT_EQ(read.PNEWL[1], 0.1f);
  EXPECT_FLOAT_EQ(read.PNEWC[1], 0.3f);
  EXPECT_FLOAT_EQ(read.PNEWL[2], 0.4f);
  EXPECT_FLOAT_EQ(read.PNEWR[2], 0.45f);  // not a number: kept
  EXPECT_FLOAT_EQ(read.PNEWC[2], 0.6f);
  EXPECT_FLOAT_EQ(read.PNEWL[3], 0.35f);  // beyond the file's end: kept
  EXPECT_FALSE(aq::Read_Particle_File(dir / "none.mpp", 3, read));
  // Only a negative NPTPND asks for custom positions, at most 200 of them; 8 needs none.
  EXPECT_EQ(aq::Custom_Particle_Count(-300), 200);
  EXPECT_EQ(aq::Custom_Particle_Count(8), 0);
}

TEST(Moc3dSubgridChecks, BoundsWithinTheGridAndFirstNotAboveLast) {
  struct Case {
    std::array<std::string, 6> texts;
    int field;
    const char* message;
  };
  // The boxes are first and last layer, row and column, in that order. A value out of range names
  // its own box, while a pair in the wrong order names the box of its first bound.
  const Case cases[] = {
      {{"1", "3", "1", "40", "1", "25"}, -1, ""},
      {{"1", "3", "1", "41", "1", "25"}, 3, "Valid range is 1 to 40"},
      {{"1", "3", "0", "40", "1", "25"}, 2, "Valid range is 1 to 40"},
      {{"1", "3", "1", "x", "1", "25"}, 3, "Valid range is 1 to 40"},
      {{"1", "4", "1", "40", "1", "25"}, 1, "Valid range is 1 to 3"},
      {{"1", "3", "1", "40", "1", "26"}, 5, "Valid range is 1 to 25"},
      {{"3", "2", "1", "40", "1", "25"}, 0, "The first layer for transport must not be greater than the last layer."},
      {{"1", "3", "5", "4", "1", "25"}, 2, "The first row for transport must not be greater than the last row."},
      {{"1", "3", "1", "40", "7", "6"}, 4,
       "The first column for transport must not be greater than the last column."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    aq::Moc3dSubgrid g;
    // The sizes go in as columns, rows, layers, the reverse of the order of the boxes.
    const aq::Check refused = aq::Subgrid_OK(c.texts, 25, 40, 3, g);
    EXPECT_EQ(refused ? refused->field : -1, c.field);
    EXPECT_EQ(message_of(refused), c.message);
    if (!refused) {
      EXPECT_EQ(g, (aq::Moc3dSubgrid{1, 3, 1, 40, 1, 25}));
    }
  }
}

TEST(Moc3dSolverChecks, RefusalsNameTheBoxAndTinyTolerancesPass) {
  struct Case {
    std::array<std::string, 4> texts;
    int field;
    const char* message;
  };
  const Case cases[] = {
      {{"0", "1", "1E-9", "1"}, -1, ""},
      {{"1", "2", ".00001", "100"}, -1, ""},
      {{"1.5", "2", ".00001", "100"}, 0, "Value must be >= 0.0 and <= 1.0"},
      {{"1", "0", ".00001", "100"}, 1, "Value must be > 0"},
      {{"1", "2", "0", "100"}, 2, "Value must be > 0.0 and should not <= 1E-7"},
      {{"1", "2", ".00001", "40000"}, 3, "Value must be > 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[0] + "|" + c.texts[1] + "|" + c.texts[2] + "|" + c.texts[3]);
    aq::Moc3dSolverSettings s{};
    const aq::Check refused = aq::Cg_OK(c.texts, 5, s);
    EXPECT_EQ(refused ? refused->field : -1, c.field);
    EXPECT_EQ(message_of(refused), c.message);
    if (!refused) {
      EXPECT_EQ(s.IDIREC, 6);
    }
  }
  // A direction that is not in the list falls back to the first entry.
  EXPECT_EQ(aq::Direction_Entry(9), 0);
}

TEST(Moc3dOutputControlChecks, NBoxesWithinSixteenBitsAndAnUnreadableCnofloOnlyBeeps) {
  aq::Moc3dOutputControlSettings oc{};
  float cinact = 0;
  aq::Check refused = aq::Moc3d_Oc_OK({"0", "0", "40000", "0"}, "1", oc, cinact);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->field, 2);
  EXPECT_EQ(message_of(refused), "Valid range is -32768 to 32767");
  // Box 4 is the CNOFLO text after the four N boxes. 1E+999 is beyond a float, and the refusal has
  // a beep in place of a message.
  refused = aq::Moc3d_Oc_OK({"0", "0", "0", "0"}, "1E+999", oc, cinact);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->field, 4);
  EXPECT_FALSE(refused->message);
  EXPECT_TRUE(refused->beep);
  EXPECT_FALSE(aq::Moc3d_Oc_OK({"-5", "3", "0", "7"}, " 1E+30", oc, cinact));
  EXPECT_EQ(oc.CN, -5);
  EXPECT_EQ(oc.DN, 7);
  EXPECT_EQ(cinact, 1e30f);
}

}  // namespace

/*
 * Checks how a BoreholeTable is read from and written to its fixed-size binary file, working in a
 * temporary folder. The expected layout is an 18-byte tag and a 2-byte option, then 1000 borehole
 * records of 26 bytes and 10000 observation records of 42 bytes, which makes 446020 bytes. Reading
 * also ties observations to boreholes by name, and replaces a missing, foreign or older file with
 * one in this layout. Both calls return a message that is empty on success, and tables are indexed
 * from 1.
 */
#include "aquon32/core/borehole_file.h"

#include <gtest/gtest.h>

#include "aquon32/core/side_file_io.h"
#include "programs/aquon32/core/temp_dir.h"

using namespace aq;

TEST(BoreholeFile, MissingFileIsReplacedByTheDefaults) {
  aq_test::TempDir dir;
  const auto path = dir / "m.pol";
  BoreholeTable t;
  // Values set before the read prove that it resets the table instead of leaving old entries
  // beside the defaults.
  t.Boreholes[3].Active = -1;
  t.Observations[9000].name = Fixed_Text("B1", 8);
  ASSERT_EQ(Read_Borehole_File(t, path), "");
  const std::string bytes = *Read_Whole_Text(path);
  ASSERT_EQ(bytes.size(), 446020u);
  EXPECT_EQ(bytes.substr(0, 18), "AQUON5000_OBS_FILE");
  EXPECT_EQ(ByteReader(bytes, 18).i16(), 1);
  EXPECT_EQ(bytes.substr(20, 8), "1       ");
  // Records are found by offset: borehole n starts at 20 + (n - 1) * 26, so the last one starts at
  // 25994. Default names are the borehole numbers, padded to 8 characters.
  EXPECT_EQ(bytes.substr(20 + 999 * 26, 8), "1000    ");
  EXPECT_EQ(ByteReader(bytes, 20 + 18).i16(), 1);  // layer of borehole 1
  EXPECT_EQ(t.Boreholes[3].Active, 0);
  EXPECT_EQ(t.Observations[9000].name, std::string(8, ' '));
  EXPECT_EQ(t.Observations[10000].Weight, 1);
  // Observations start at 20 + 1000 * 26 = 26020. The weight follows the 8-byte name, a 2-byte
  // number and one 4-byte float, hence offset 14.
  EXPECT_EQ(ByteReader(bytes, 26020 + 9999 * 42 + 14).f32(), 1.0f);
  EXPECT_EQ(t.ObservationCount, 0);
}

TEST(BoreholeFile, DefaultColoursFollowThePalette) {
  BoreholeTable t;
  struct Case {
    int borehole;
    std::int32_t colour;
  };
  // The cases fit a palette of 16 entries picked by borehole number modulo 16: 16 gives entry 0,
  // and 1000 = 62 * 16 + 8 gives entry 8.
  const Case cases[] = {{16, 0},          {1, 128 * 65536}, {2, 128 * 256},
                        {7, 192 + 192 * 256 + 192 * 65536}, {9, 255 * 65536},
                        {12, 255},        {15, 0xFFFFFF},   {1000, 128 * (1 + 256 + 65536)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.borehole);
    EXPECT_EQ(t.Boreholes[c.borehole].Colour, c.colour);
  }
}

TEST(BoreholeFile, RoundTripAndObservationLinks) {
  aq_test::TempDir dir;
  const auto path = dir / "m.pol";
  BoreholeTable t;
  t.Option = 2;
  t.Boreholes[4].name = Fixed_Text("B1", 8);
  // Two boreholes share a name; the link must go to the lower number, 4.
  t.Boreholes[9].name = Fixed_Text("B1", 8);
  t.Boreholes[4].X = 1234.5f;
  t.Boreholes[4].Colour = 0x123456;
  // The leading blank must not prevent the match with "B1", and the stale 77 must give way to 4.
  t.Observations[1].name = Fixed_Text(" B1", 8);
  t.Observations[1].BoreholeNumber = 77;
  t.Observations[1].Head = 12.25f;
  // A named observation after blank slots is linked too.
  t.Observations[500].name = Fixed_Text("B1", 8);
  t.Observations[501].name = Fixed_Text("nowhere", 8);
  t.Observations[501].BoreholeNumber = 33;
  t.Observations[502].name = Fixed_Text("b1", 8);
  t.Observations[502].BoreholeNumber = 5;
  ASSERT_EQ(Write_Borehole_File(t, path), "");
  // The count is of named observations (1, 500, 501 and 502), not the highest slot in use.
  EXPECT_EQ(t.ObservationCount, 4);
  const std::string bytes = *Read_Whole_Text(path);

  BoreholeTable back;
  ASSERT_EQ(Read_Borehole_File(back, path), "");
  EXPECT_EQ(back.Option, 2);
  EXPECT_EQ(back.Boreholes[4].X, 1234.5f);
  EXPECT_EQ(back.Observations[1].BoreholeNumber, 4);
  EXPECT_EQ(back.Observations[1].Head, 12.25f);
  EXPECT_EQ(back.Observations[500].BoreholeNumber, 4);
  EXPECT_EQ(back.Observations[501].BoreholeNumber, 33);  // no such borehole
  EXPECT_EQ(back.Observations[502].BoreholeNumber, 5);   // names are case-sensitive
  EXPECT_EQ(back.ObservationCount, 4);

  // Reading does not touch the file; writing what was read gives the same
  // bytes but for the refreshed borehole numbers.
  EXPECT_EQ(*Read_Whole_Text(path), bytes);
  // Reading linked both observations to borehole 4. Putting back the numbers held before the first
  // write lets the files be compared byte for byte.
  back.Observations[1].BoreholeNumber = 77;
  back.Observations[500].BoreholeNumber = 0;
  ASSERT_EQ(Write_Borehole_File(back, dir / "again.pol"), "");
  EXPECT_EQ(*Read_Whole_Text(dir / "again.pol"), bytes);
}

TEST(BoreholeFile, OlderLayoutIsConvertedAndRewritten) {
  aq_test::TempDir dir;
  const auto path = dir / "m.pol";
  ByteWriter w;
  w.text("AQUON4000_OBS_FILE", 18);
  w.i16(2);
  // Older borehole records have no name and take 18 bytes: the current 26 less the 8-byte name.
  for (int k = 1; k <= 1000; ++k) {
    w.i16(k == 3 ? -1 : 0);
    w.f32(k == 3 ? 10.5f : 0);
    w.f32(0);
    w.i16(k == 3 ? 2 : 1);
    w.i16(0);
    w.i32(k);
  }
  // Observations 5 and 6000, the last slot of the older layout.
  for (int i = 1; i <= 6000; ++i) {
    // An older observation carries a borehole number instead of a name. Conversion turns 12 into
    // the name "12", while 0 leaves the name blank and the slot uncounted.
    w.i16(i == 5 ? 12 : i == 6000 ? 3 : 0);
    for (int v = 0; v < 8; ++v) w.f32((i == 5 || i == 6000) && v == 2 ? 99.5f : (v == 1 ? 1.0f : 0.0f));
  }
  ASSERT_EQ(w.bytes().size(), 20u + 18000 + 204000);
  ASSERT_EQ(Replace_File(path, w.bytes()), "");

  BoreholeTable t;
  t.Observations[7000].name = Fixed_Text("old", 8);  // beyond the older file's 6000 slots
  ASSERT_EQ(Read_Borehole_File(t, path), "");
  EXPECT_EQ(t.Option, 2);
  EXPECT_EQ(t.Boreholes[3].name, "3       ");
  EXPECT_EQ(t.Boreholes[3].Active, -1);
  EXPECT_EQ(t.Boreholes[3].X, 10.5f);
  EXPECT_EQ(t.Boreholes[3].Layer, 2);
  EXPECT_EQ(t.Boreholes[3].Colour, 3);
  EXPECT_EQ(t.Observations[5].name, "12      ");
  EXPECT_EQ(t.Observations[5].BoreholeNumber, 12);
  EXPECT_EQ(t.Observations[5].Head, 99.5f);
  EXPECT_EQ(t.Observations[4].name, std::string(8, ' '));
  EXPECT_EQ(t.Observations[6000].name, "3       ");
  EXPECT_EQ(t.Observations[6000].BoreholeNumber, 3);
  EXPECT_EQ(t.Observations[6000].Head, 99.5f);
  EXPECT_EQ(t.Observations[7000].name, std::string(8, ' '));
  EXPECT_EQ(t.ObservationCount, 2);

  const std::string rewritten = *Read_Whole_Text(path);
  EXPECT_EQ(rewritten.size(), 446020u);
  EXPECT_EQ(rewritten, Borehole_File_Bytes(t));
}

TEST(BoreholeFile, ForeignAndShortFiles) {
  aq_test::TempDir dir;
  const auto path = dir / "m.pol";
  ASSERT_EQ(Replace_File(path, "not a borehole file"), "");
  BoreholeTable t;
  ASSERT_EQ(Read_Borehole_File(t, path), "");
  EXPECT_EQ(Read_Whole_Text(path)->size(), 446020u);

  // A current-layout file cut inside the observations: what it holds is
  // read, the rest are defaults, and the user is told.
  BoreholeTable full;
  full.Boreholes[2].X = 5;
  full.Observations[3].name = Fixed_Text("2", 8);
  full.Observations[4000].name = Fixed_Text("2", 8);
  // The cut leaves 100 whole observations and 5 bytes of the next, so observation 3 survives and
  // 4000 falls back to a blank name.
  ASSERT_EQ(Replace_File(path, Borehole_File_Bytes(full).substr(0, 26020 + 100 * 42 + 5)), "");
  const std::string message = Read_Borehole_File(t, path);
  EXPECT_NE(message.find("m.pol"), std::string::npos);
  EXPECT_EQ(t.Boreholes[2].X, 5);
  EXPECT_EQ(t.Observations[3].BoreholeNumber, 2);
  EXPECT_EQ(t.Observations[4000].name, std::string(8, ' '));
}

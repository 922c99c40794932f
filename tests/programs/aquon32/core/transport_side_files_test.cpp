/*
 * Checks the reaction, species and stream table files that go with a transport model, both as raw
 * bytes or text and after a round trip. Missing reaction and species files give defaults without a
 * message; short ones give a message along with what could be read. The stream table differs in
 * that one file holds many periods, so its tests depend on the order of the calls made on the same
 * path.
 */
#include "aquon32/core/transport_side_files.h"

#include <gtest/gtest.h>

#include "aquon32/core/side_file_io.h"
#include "programs/aquon32/core/temp_dir.h"

using namespace aq;

namespace {
// Returns the 4-byte float of record r, counted from 1: record 11 starts at byte 40.
float record(const std::string& bytes, long r) {
  return ByteReader(bytes, static_cast<std::size_t>(r - 1) * 4).f32();
}
}  // namespace

TEST(ReactionFile, LayoutRoundTripAndDefaults) {
  aq_test::TempDir dir;
  const auto path = dir / "m.che";
  ReactionFile r;
  r.SorptionType = 2;
  r.RHOB[1] = 1600;
  r.SP1[2] = 0.25f;
  r.RC2[3] = -1e-6f;
  ASSERT_EQ(Write_Reaction_File(r, 3, path), "");
  const std::string text = *Read_Whole_Text(path);
  // Two header lines are followed by one line per layer with five values, RHOB first, SP1 second
  // and RC2 fifth. A non-negative number has a blank in place of its sign, so -1E-06 stands one
  // blank closer to its neighbour.
  EXPECT_EQ(text,
            " 2 \r\n 1 \r\n"
            " 1600  0  0  0  0\r\n"
            " 0  .25  0  0  0\r\n"
            " 0  0  0  0 -1E-06\r\n");

  ReactionFile back;
  back.RHOB[4] = 9;  // not in the file: back to the default
  ASSERT_EQ(Read_Reaction_File(back, 3, path), "");
  EXPECT_EQ(back.RHOB[4], 0);
  ASSERT_EQ(Write_Reaction_File(back, 3, path), "");
  EXPECT_EQ(*Read_Whole_Text(path), text);

  ASSERT_EQ(Read_Reaction_File(back, 3, dir / "none.che"), "");
  EXPECT_EQ(back.SorptionType, 1);
  EXPECT_EQ(back.RHOB[1], 0);
  // Layer 1 breaks off after two of its five values: the call reports it, yet the 5 already read
  // stays in RHOB.
  EXPECT_NE(Parse_Reaction_File(" 1 \r\n 1 \r\n 5 5", 1, path, back), "");
  EXPECT_EQ(back.RHOB[1], 5);
}

TEST(SpeciesFile, ThirtyRecordsOf3008BytesRoundTrip) {
  aq_test::TempDir dir;
  const auto path = dir / "m.spe";
  SpeciesTable t;
  t.SorptionType = 3;
  t.Species[1].name = Fixed_Text("Chloride", 80);
  t.Species[1].Active = -1;
  t.Species[1].WellConc = -1;
  t.Species[2].Reserved[8][79] = 2.5f;
  t.Species[30].MassLoading = -1;
  t.Species[30].Reserved16[2] = 7;
  t.Species[30].Reserved4[3] = 0xDEADBEEF;
  ASSERT_EQ(Write_Species_File(t, path), "");
  const std::string bytes = *Read_Whole_Text(path);
  ASSERT_EQ(bytes.size(), 90246u);
  EXPECT_EQ(ByteReader(bytes, 4).i16(), 30);
  EXPECT_EQ(bytes.substr(6, 8), "Chloride");
  EXPECT_EQ(ByteReader(bytes, 6 + 96).i16(), -1);                   // well flag
  EXPECT_EQ(ByteReader(bytes, 6 + 3008 + 2664 + 79 * 4).f32(), 2.5f); // reserved array 9
  EXPECT_EQ(ByteReader(bytes, 6 + 29 * 3008 + 3000).i16(), -1);     // mass loading
  EXPECT_EQ(ByteReader(bytes, 6 + 29 * 3008 + 3006).i16(), 7);

  SpeciesTable back;
  ASSERT_EQ(Read_Species_File(back, path), "");
  EXPECT_EQ(back.Species[1].WellConc, -1);
  ASSERT_EQ(Write_Species_File(back, dir / "again.spe"), "");
  EXPECT_EQ(*Read_Whole_Text(dir / "again.spe"), bytes);
}

TEST(SpeciesFile, CountsOtherThanThirtyAndMissingFiles) {
  SpeciesTable t;
  t.Species[1].Active = -1;
  t.Species[31 - 1].StreamConc = -1;
  std::string bytes = Species_File_Bytes(t);
  // A file claiming 32 species with two more records: the extra ones are
  // skipped, and writing stores 30 again.
  bytes[4] = 32;
  bytes += std::string(2 * 3008, '\x01');
  SpeciesTable back;
  EXPECT_EQ(Parse_Species_File(bytes, "m.spe", back), "");
  EXPECT_EQ(back.Species[30].StreamConc, -1);
  EXPECT_EQ(back.Count, 30);
  EXPECT_EQ(Species_File_Bytes(back).size(), 90246u);

  // A short file: what it holds in full is read, the rest are defaults.
  const std::string shortened = Species_File_Bytes(t).substr(0, 6 + 3008 + 100);
  // The cut leaves the header, species 1 and 100 bytes of species 2, so species 2 counts as
  // missing and this -1 must give way to 0.
  back.Species[2].Active = -1;
  EXPECT_NE(Parse_Species_File(shortened, "m.spe", back), "");
  EXPECT_EQ(back.Species[1].Active, -1);
  EXPECT_EQ(back.Species[2].Active, 0);

  // A missing file leaves nothing of the previous model.
  aq_test::TempDir dir;
  back.SorptionType = 4;
  back.Species[5].InitialConcentration = -1;
  back.Species[5].Reserved[7][0] = 3;
  ASSERT_EQ(Read_Species_File(back, dir / "none.spe"), "");
  EXPECT_EQ(back.SorptionType, 0);
  EXPECT_EQ(back.Species[5].InitialConcentration, 0);
  EXPECT_EQ(back.Species[5].Reserved[7][0], 0);
  EXPECT_EQ(back.Species[5].Mobile, -1);
  EXPECT_EQ(back.Species[5].name, std::string(80, ' '));
}

// Reading can also write: a missing file is created, and a period not yet in an existing file is
// given the next free slot. Slots follow the order of the calls, not the period numbers, which is
// why period 3 gets slot 1 and period 2 gets slot 2.
TEST(StreamTable, SlotsAreTakenInTheOrderPeriodsArrive) {
  aq_test::TempDir dir;
  const auto path = dir / "m.STH";
  StreamTable t;
  t.Tributaries[1][1] = 9;
  // First read: defaults, 531 records, no slot.
  ASSERT_EQ(Read_Stream_Table(t, 3, path), "");
  std::string bytes = *Read_Whole_Text(path);
  EXPECT_EQ(bytes.size(), 531u * 4);
  // Settings[k] is record k from 1 on, and element 0 has no record of its own; record 3 therefore
  // holds the 10.
  EXPECT_EQ(t.Settings, (std::array<float, 7>{0, 1, 1, 10, 1, 2, 0}));
  EXPECT_EQ(t.Tributaries[1][1], 0);
  EXPECT_EQ(record(bytes, 3), 10);
  EXPECT_EQ(record(bytes, 11), 0);

  // Second read for period 3 takes slot 1: records 1011 to 1536.
  t.Tributaries[1][1] = 9;
  ASSERT_EQ(Read_Stream_Table(t, 3, path), "");
  bytes = *Read_Whole_Text(path);
  // A slot takes 526 records, hence 1010 + 526 = 1536 after the first; records 11 to 1010 are the
  // index that names the period of each slot.
  EXPECT_EQ(bytes.size(), 1536u * 4);
  EXPECT_EQ(record(bytes, 11), 3);
  EXPECT_EQ(t.Tributaries[1][1], 0);
  EXPECT_EQ(Stream_Slot_Record(1), 1011);
  EXPECT_EQ(Stream_Slot_Record(2), 1537);

  // Period 2 after period 3: slot 2, records 1537 to 2062.
  ASSERT_EQ(Read_Stream_Table(t, 2, path), "");
  bytes = *Read_Whole_Text(path);
  EXPECT_EQ(bytes.size(), 2062u * 4);
  EXPECT_EQ(record(bytes, 12), 2);
}

TEST(StreamTable, WrittenTablesReadBackPerPeriod) {
  aq_test::TempDir dir;
  const auto path = dir / "m.STH";
  StreamTable t;
  t.Settings[3] = 4;
  t.Tributaries[2][1] = 1;
  t.Tributaries[25][20] = 24;
  t.Diversion[3] = 2;
  ASSERT_EQ(Write_Stream_Table(t, 5, path), "");
  StreamTable other;
  other.Tributaries[1][1] = 7;
  // Settings are stored once for the whole file, so this write also replaces the 4 that period 5
  // had put in record 3.
  ASSERT_EQ(Write_Stream_Table(other, 6, path), "");

  const std::string bytes = *Read_Whole_Text(path);
  EXPECT_EQ(record(bytes, 11), 5);
  // Tributaries start one record into the slot, 20 per segment: segment 2 begins at 1012 + 20 =
  // 1032. The 25 diversions follow from 1512 on, so segment 3 is at 1514.
  EXPECT_EQ(record(bytes, 1011 + 1 + 20), 1);    // segment 2, tributary 1
  EXPECT_EQ(record(bytes, 1011 + 500), 24);      // segment 25, tributary 20
  EXPECT_EQ(record(bytes, 1011 + 500 + 3), 2);   // diversion of segment 3

  StreamTable back;
  ASSERT_EQ(Read_Stream_Table(back, 5, path), "");
  EXPECT_EQ(back.Tributaries, t.Tributaries);
  EXPECT_EQ(back.Diversion, t.Diversion);
  EXPECT_EQ(back.Settings[3], 10);  // the settings are those written last
  ASSERT_EQ(Read_Stream_Table(back, 6, path), "");
  EXPECT_EQ(back.Tributaries[1][1], 7);
  // Reading existing slots changes nothing in the file.
  EXPECT_EQ(*Read_Whole_Text(path), bytes);
}

TEST(StreamTable, EverySlotTakenLeavesTheTableAsItWas) {
  aq_test::TempDir dir;
  const auto path = dir / "m.STH";
  std::string bytes;
  {
    ByteWriter w;
    for (int r = 1; r <= 10; ++r) w.f32(r <= 6 ? 1.0f : 0.0f);
    // The 1000 index entries hold 1001 to 2000, so none is free and none matches period 7.
    for (int k = 1; k <= 1000; ++k) w.f32(static_cast<float>(k + 1000));
    bytes = w.bytes();
  }
  ASSERT_EQ(Replace_File(path, bytes), "");
  StreamTable t;
  t.Diversion[1] = 4;
  ASSERT_EQ(Read_Stream_Table(t, 7, path), "");
  EXPECT_EQ(t.Diversion[1], 4);
  ASSERT_EQ(Write_Stream_Table(t, 7, path), "");
  EXPECT_EQ(Read_Whole_Text(path)->size(), bytes.size());
}

TEST(StreamTable, ReadAndWriteOfAStoredPeriodGiveTheSameBytes) {
  aq_test::TempDir dir;
  const auto path = dir / "m.STH";
  StreamTable t;
  t.Settings = {0, 0, 1, 7, 1.5f, 2, -3};
  for (int seg = 1; seg <= 25; ++seg) {
    // The values run through 0 to 25, starting with 21 for the first cell, so neighbouring cells
    // differ and one read from the wrong place shows.
    for (int i = 1; i <= 20; ++i) t.Tributaries[seg][i] = float((seg * 20 + i) % 26);
    t.Diversion[seg] = float(25 - seg);
  }
  ASSERT_EQ(Write_Stream_Table(t, 4, path), "");
  ASSERT_EQ(Write_Stream_Table(StreamTable{}, 9, path), "");
  const std::string bytes = *Read_Whole_Text(path);

  StreamTable back;
  ASSERT_EQ(Read_Stream_Table(back, 4, path), "");
  EXPECT_EQ(back.Settings, StreamTable{}.Settings);  // as written last
  EXPECT_EQ(back.Tributaries, t.Tributaries);
  EXPECT_EQ(back.Diversion, t.Diversion);
  // The settings in back came from the file, as period 9 left them, so storing them again changes
  // no byte.
  ASSERT_EQ(Write_Stream_Table(back, 4, path), "");
  EXPECT_EQ(*Read_Whole_Text(path), bytes);
}

TEST(StreamTable, ShortFileIsReadWithAMessage) {
  aq_test::TempDir dir;
  const auto path = dir / "m.STH";
  ByteWriter w;
  for (float v : {0.0f, 1.0f, 4.0f}) w.f32(v);
  // The first variant ends after three whole records, the second two bytes into the fourth.
  for (const std::string& bytes : {w.bytes(), w.bytes() + "xy"}) {
    ASSERT_EQ(Replace_File(path, bytes), "");
    StreamTable t;
    t.Diversion[2] = 5;
    const std::string message = Read_Stream_Table(t, 2, path);
    EXPECT_NE(message.find("The stream table file " + path.string() + " is damaged"),
              std::string::npos)
        << message;
    EXPECT_EQ(t.Settings[3], 4);
    // Past the end of the file a setting reads as 0, not as the 2 that a missing file gives.
    EXPECT_EQ(t.Settings[5], 0);
    EXPECT_EQ(t.Diversion[2], 0);  // period 2 took slot 1
    EXPECT_EQ(record(*Read_Whole_Text(path), 11), 2);
  }
  // Once stored, the file is whole again.
  StreamTable t;
  EXPECT_EQ(Read_Stream_Table(t, 2, path), "");
}

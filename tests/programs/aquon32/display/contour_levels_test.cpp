/*
 * Checks the tables of contour levels a map is drawn with: how they are made and coloured, and how
 * they are kept in two kinds of file. One is a binary .ctr file of packed records, written with 30
 * or 34 bytes a record, the other a .ctf text file of numbers in columns. Most tests build a
 * table, write it into a temporary folder, change the bytes on disk where needed, and read it
 * back. A refused read has to leave the caller's table as it was, and a failed save the old file,
 * so tables and bytes are copied beforehand and compared afterwards.
 */
#include "aquon32/display/contour_levels.h"

#include <gtest/gtest.h>


#include <cerrno>
#include <fstream>
#include <limits>
#include <sstream>

#include <QTemporaryDir>

#include "aquon32/core/binary_file.h"
#include "programs/aquon32/core/model_folder.h"
#include "support/damaged_input/damaged_versions.h"

namespace aq {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// care check the size or the existence as well.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Replaces the whole file. Binary mode keeps "\r\n" and lone "\n" as given on each platform, which
// the byte comparisons and the text cases rely on.
void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A folder of its own for each test. QTemporaryDir removes it with its files when the Folder goes
// out of scope, so paths made with the operator are of use only while it lives.
struct Folder {
  QTemporaryDir dir;
  fs::path operator/(const char* name) const { return fs::path(dir.path().toStdString()) / name; }
};

TEST(ContourLevels, DefaultLevelsSplitTheRangeInTenLabelledBlackSteps) {
  const float diagonal = Grid_Diagonal(300, 400);
  ASSERT_FLOAT_EQ(diagonal, 500);
  // Ten steps over 0 to 100 give eleven levels, since both ends are levels. The label sizes follow
  // the diagonal: of 500, a hundredth is the height 5 and a tenth the spacing 50.
  const ContourLevels t = Default_Contour_Levels(0, 100, diagonal);
  ASSERT_EQ(t.size(), 11u);
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_FLOAT_EQ(t[i].Level, 10.0f * static_cast<float>(i));
    EXPECT_EQ(t[i].Labeled, 1);
    EXPECT_FLOAT_EQ(t[i].LabelHeight, 5);
    EXPECT_FLOAT_EQ(t[i].LabelSpacing, 50);
    EXPECT_EQ(t[i].LineColor, 0);
    EXPECT_EQ(t[i].FillColor, 0);
  }
}

TEST(ContourLevels, DefaultLevelsOfALayerWithoutValuesRunDownFromTheEmptyRange) {
  // The minimum lies above the maximum here, as in a search for extremes that met no value. The
  // step is (-1E+31 - 1E+31) / 10 = -2E+30, so the second level is 8E+30, below the first.
  const ContourLevels t = Default_Contour_Levels(1E+31f, -1E+31f, 1);
  EXPECT_FLOAT_EQ(t.front().Level, 1E+31f);
  EXPECT_FLOAT_EQ(t[1].Level, 1E+31f - 2E+30f);
}

TEST(ContourLevels, AssignColorRampsEachChannelAndRoundsHalvesToEven) {
  ColorSettings colours;
  colours.MinContour = 255;       // red
  colours.MaxContour = 16711680;  // blue
  colours.MinFill = 65280;        // green
  colours.MaxFill = 65280;
  ContourLevels t = Default_Contour_Levels(0, 100, 1);
  // Target 0 sets the line colours and target 1 the fill colours. Red is the lowest byte of a
  // colour, green the next and blue the third, and each is ramped by itself. Level 5 of 0 to 10
  // lies halfway, giving 128 * 65536 + 128 = 8388736.
  AssignColor(t, 0, colours);
  EXPECT_EQ(t[0].LineColor, 255);
  EXPECT_EQ(t[5].LineColor, 8388736);  // red 127.5 and blue 127.5 both to 128
  EXPECT_EQ(t[10].LineColor, 16711680);
  EXPECT_EQ(t[5].FillColor, 0);
  AssignColor(t, 1, colours);
  // Both ends of the fill ramp are the same green, so each level between them must come out as
  // exactly that colour.
  for (const auto& r : t) EXPECT_EQ(r.FillColor, 65280);

  // One level, or a target other than lines and fill: nothing changes.
  ContourLevels one(1);
  // A single level has no span to ramp over, so neither end colour may be given to it.
  AssignColor(one, 0, colours);
  EXPECT_EQ(one[0].LineColor, 0);
  const ContourLevels before = t;
  // By now the table carries both line and fill colours, so a change to either would show in the
  // comparison.
  AssignColor(t, 2, colours);
  EXPECT_EQ(t, before);
}

// Eleven levels whose fields differ from record to record, so that a swapped, shifted or dropped
// field shows after a round trip. Reserved4 is not set here: the other fields take 4 + 4 + 4 + 2 +
// 4 + 4 + 2 + 4 + 2 = 30 bytes, and its four bytes make up the 34-byte record.
ContourLevels sample_table() {
  ContourLevels t = Default_Contour_Levels(-0.5f, 12345.67f, 1000);
  for (std::size_t i = 0; i < t.size(); ++i) {
    t[i].LineColor = static_cast<std::int32_t>(i * 1000003);
    t[i].FillColor = static_cast<std::int32_t>(16777215 - i);
    t[i].Labeled = static_cast<std::int16_t>(i % 2);
    // i is unsigned, so -7 - i wraps round to a huge number; the cast to 16 bits brings back the
    // small negative one, for example -10 for i = 3.
    t[i].Reserved1 = static_cast<std::int16_t>(-7 - i);
    t[i].Reserved2 = {1, 2, static_cast<std::uint8_t>(i), 255};
    t[i].Reserved3 = static_cast<std::int16_t>(i * 3);
  }
  return t;
}

TEST(ContourLevelFile, EveryByteOfARecordRoundTripsAndTheLayoutIsPacked) {
  Folder f;
  const ContourLevels t = sample_table();
  ASSERT_EQ(Write_Contour_Level_File(f / "m.ctr", t), "");
  const std::string bytes = read_bytes(f / "m.ctr");
  // A two-byte count and eleven records make 332 bytes. Natural alignment would put padding before
  // the label height, which follows 14 bytes of other fields; the packed layout has none.
  ASSERT_EQ(bytes.size(), 2u + 30u * 11u);
  // The number stored is the index of the last level, not the number of levels: 10 stands for
  // eleven, and 0 for one.
  EXPECT_EQ(get_i16(reinterpret_cast<const std::uint8_t*>(bytes.data())), 10);
  // Record 3's label height lies at 2 + 3 * 30 + 14.
  EXPECT_FLOAT_EQ(get_f32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2 + 90 + 14), t[3].LabelHeight);
  ContourLevels back;
  ASSERT_TRUE(Read_Contour_Level_File(f / "m.ctr", back).ok);
  EXPECT_EQ(back, t);
  // Comparing the bytes of a second save also covers whatever the comparison of tables might pass
  // over.
  ASSERT_EQ(Write_Contour_Level_File(f / "again.ctr", back), "");
  EXPECT_EQ(read_bytes(f / "again.ctr"), bytes);
}

TEST(ContourLevelFile, BytesBehindTheCountedRecordsAreIgnoredAndNotCut) {
  Folder f;
  const ContourLevels t = sample_table();
  ASSERT_EQ(Write_Contour_Level_File(f / "m.ctr", t), "");
  const std::string exact = read_bytes(f / "m.ctr");
  // The file is now 432 bytes long, enough for eleven records of 34 bytes as well (376). It must
  // still be read as 30-byte records, so a fit by length alone cannot settle the size.
  write_bytes(f / "m.ctr", exact + std::string(100, '\x7f'));
  ContourLevels back;
  ASSERT_TRUE(Read_Contour_Level_File(f / "m.ctr", back).ok);
  EXPECT_EQ(back, t);
  // A shorter table written over a longer file holds only itself.
  ASSERT_EQ(Write_Contour_Level_File(f / "m.ctr", ContourLevels(t.begin(), t.begin() + 2)), "");
  const std::string now = read_bytes(f / "m.ctr");
  EXPECT_EQ(now.size(), 2u + 2u * 30u);
  // back still holds eleven levels from the read before; the two in the file must replace them,
  // not be added to them.
  ASSERT_TRUE(Read_Contour_Level_File(f / "m.ctr", back).ok);
  EXPECT_EQ(back.size(), 2u);
}

// Levels 5, 10, 15, ...: labelled with colours of their own, or black
// and unlabelled (all their other fields 0).
ContourLevels plain_levels(int levels, bool labelled) {
  // The third argument counts steps, one fewer than the levels: plain_levels(5, ...) gives 5, 10,
  // 15, 20 and 25.
  ContourLevels t = Even_Contour_Levels(5, 5, levels - 1, 100);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (labelled) {
      t[i].LineColor = static_cast<std::int32_t>(255 * i);
      t[i].FillColor = static_cast<std::int32_t>(65280 + i);
    } else {
      // With everything but the level at zero, a record offers little by which the two record
      // sizes could be told apart, which makes these the hard cases for the reader.
      t[i].Labeled = 0;
      t[i].LabelHeight = 0;
      t[i].LabelSpacing = 0;
    }
  }
  return t;
}

// Uses EXPECT_EQ because the ASSERT macros return without a value and so cannot stand in a
// function that returns a string.
std::string level_file_bytes(const fs::path& path, const ContourLevels& t, int record_bytes) {
  EXPECT_EQ(Write_Contour_Level_File(path, t, record_bytes), "");
  return read_bytes(path);
}

// Files of older versions: 34-byte records, with bytes behind them, and
// 30-byte records that earlier versions wrote in place over a longer file,
// its tail left behind. Whatever the length, a file reads as the table it
// holds, and saving it again keeps that table.
TEST(ContourLevelFile, OlderFilesReadAsTheTableTheyHoldAndSaveAgainUnchanged) {
  Folder f;
  const ContourLevels four = plain_levels(5, true), four_unlabelled = plain_levels(5, false);
  const ContourLevels eleven = plain_levels(11, true);
  const std::string old4 = level_file_bytes(f / "x.ctr", four, kPathlineContourRecordBytes);
  // Five levels, stored with the count 4: 2 + 5 * 34 = 172 bytes. The same table in 30-byte
  // records takes 152, which is where the substr calls below cut.
  ASSERT_EQ(old4.size(), 172u);
  const std::string old11 = level_file_bytes(f / "x.ctr", eleven, kPathlineContourRecordBytes);
  const std::string new_unlabelled = level_file_bytes(f / "x.ctr", four_unlabelled, kContourRecordBytes);
  const std::string old_unlabelled =
      level_file_bytes(f / "x.ctr", four_unlabelled, kPathlineContourRecordBytes);
  // The joined files are built so that their length misleads. The second is 152 + 20 = 172 bytes,
  // exactly the length of five 34-byte records, yet holds 30-byte ones. The third and the last are
  // both 376 bytes with the count 4, but differ in record size, so the reader has to look at the
  // contents too.
  const struct {
    const char* name;
    std::string bytes;
    ContourLevels table;
  } cases[] = {
      {"34-byte records of 4 levels", old4, four},
      {"30-byte unlabelled records over 34-byte ones of the same count", new_unlabelled + old4.substr(152), four_unlabelled},
      {"30-byte unlabelled records over a longer 34-byte table", new_unlabelled + old11.substr(152), four_unlabelled},
      {"34-byte unlabelled records with bytes behind them", old_unlabelled + std::string(7, '\0'), four_unlabelled},
      {"34-byte unlabelled records with a longer table behind them", old_unlabelled + old11.substr(172), four_unlabelled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(f / "m.ctr", c.bytes);
    ContourLevels back;
    ASSERT_TRUE(Read_Contour_Level_File(f / "m.ctr", back).ok);
    EXPECT_EQ(back, c.table);
    // Opened and saved without a change (30-byte records now).
    ASSERT_EQ(Write_Contour_Level_File(f / "m.ctr", back), "");
    EXPECT_EQ(read_bytes(f / "m.ctr").size(), 2u + 30u * back.size());
    ContourLevels again;
    ASSERT_TRUE(Read_Contour_Level_File(f / "m.ctr", again).ok);
    EXPECT_EQ(again, c.table);
  }
}

// A level or label size that is no finite number (a NaN label height, an
// infinite spacing) is refused, naming the file, the field and the record,
// whatever the record size; the table in memory stays.
TEST(ContourLevelFile, AValueThatIsNoFiniteNumberIsRefusedNamingFileFieldAndRecord) {
  Folder f;
  const ContourLevels t = plain_levels(5, true);
  // Pointers to members let one loop damage each of the three float fields in turn.
  const struct {
    const char* field;
    float ContourLevel::*member;
  } fields[] = {{"the level", &ContourLevel::Level},
                {"the label height", &ContourLevel::LabelHeight},
                {"the label spacing", &ContourLevel::LabelSpacing}};
  for (const int record_bytes : {kContourRecordBytes, kPathlineContourRecordBytes})
    for (const auto& field : fields)
      for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(std::to_string(record_bytes) + " " + field.field + " " + std::to_string(bad));
        ContourLevels damaged = t;
        // Index 2 is the third level, and the message counts records from 1, hence "record 3".
        damaged[2].*field.member = bad;
        // The writer takes such a value without complaint; the check belongs to the reader.
        ASSERT_EQ(Write_Contour_Level_File(f / "n.ctr", damaged, record_bytes), "");
        // The table starts out filled, so that a reader that cleared it or filled it in part
        // before refusing would be caught.
        ContourLevels table = Default_Contour_Levels(0, 1, 1);
        const ContourLevels before = table;
        const ContourFileResult r = Read_Contour_Level_File(f / "n.ctr", table);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.problem, "The contour level file " + (f / "n.ctr").string() + " is damaged: " + field.field +
                                 " of record 3 is not a finite number.");
        EXPECT_EQ(table, before);
      }
}

// A save that fails at any of its writes, or a program killed at any of
// them, leaves the file with the table it held before.
TEST(ContourLevelFile, ASaveFailedOrKilledAtAnyWriteKeepsTheOldTable) {
  Folder f;
  const ContourLevels old_table = plain_levels(11, true), new_table = plain_levels(4, false);
  const std::string old_bytes = level_file_bytes(f / "k.ctr", old_table, kContourRecordBytes);
  int writes = 0;
  // The hook returns an error number, and 0 lets the write go on. This first save only counts the
  // writes, so that the loop below can fail each one in turn.
  BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return ++writes, 0; });
  ASSERT_EQ(Write_Contour_Level_File(f / "k.ctr", new_table), "");
  // The hook is set for the class, not for one file, and holds a reference to the local writes. It
  // has to be cleared before other saves are counted and before the test ends.
  BinaryFile::set_write_fault({});
  const int all = writes;
  ASSERT_GE(all, 1);
  for (int at = 1; at <= all; ++at) {
    SCOPED_TRACE(at);
    write_bytes(f / "k.ctr", old_bytes);
    // The count must start again for each round, or the write numbered at would be passed before
    // the save begins.
    writes = 0;
    // Fails just the write numbered at, as a full disk would, and lets the others through.
    BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return ++writes == at ? ENOSPC : 0; });
    EXPECT_EQ(Write_Contour_Level_File(f / "k.ctr", new_table),
              "The contour level file " + (f / "k.ctr").string() + " cannot be written.");
    BinaryFile::set_write_fault({});
    EXPECT_EQ(read_bytes(f / "k.ctr"), old_bytes);
    EXPECT_FALSE(fs::exists(f / "k.ctr.tmp~"));

    // The failed save has left the old bytes in place, so the killed one starts from the same
    // file. Afterwards the old table must still be readable; whether a k.ctr.tmp~ stays behind is
    // not checked here.
    EXPECT_TRUE(test::ended_at_binary_write(at, [&] { Write_Contour_Level_File(f / "k.ctr", new_table); }))
        << "killed at the write";
    ContourLevels back;
    ASSERT_TRUE(Read_Contour_Level_File(f / "k.ctr", back).ok);
    EXPECT_EQ(back, old_table);
  }
}

TEST(ContourLevelFile, RecordsOf34BytesAreToldApartByTheLengthAndRead) {
  Folder f;
  ContourLevels t = sample_table();
  // Only the 34-byte records have room for Reserved4, so values here show that the extra four
  // bytes are read and land in the right record.
  t[4].Reserved4 = {9, 8, 7, 6};
  ASSERT_EQ(Write_Contour_Level_File(f / "p.ctr", t, kPathlineContourRecordBytes), "");
  const std::string exact = read_bytes(f / "p.ctr");
  // These 376 bytes would also hold eleven 30-byte records with 44 bytes behind them, so the
  // reader must prefer the larger size here, with or without a tail.
  EXPECT_EQ(exact.size(), 2u + 34u * 11u);
  // Exactly the records, or bytes behind them (a table written over a
  // longer file), of either size.
  for (std::size_t tail : {0u, 1u, 40u}) {
    SCOPED_TRACE(tail);
    write_bytes(f / "p.ctr", exact + std::string(tail, '\x7f'));
    ContourLevels back;
    ASSERT_TRUE(Read_Contour_Level_File(f / "p.ctr", back).ok);
    EXPECT_EQ(back, t);
  }
  // Written again, they are 30-byte records.
  ASSERT_EQ(Write_Contour_Level_File(f / "m.ctr", t), "");
  // The four bytes of Reserved4 have no place in these records, so the values set in t[4] do not
  // reach this file.
  EXPECT_EQ(read_bytes(f / "m.ctr").size(), 2u + 30u * 11u);
}

TEST(ContourLevelFile, ACountThatDoesNotFitTheFileIsRefusedAndTheTableKept) {
  Folder f;
  const ContourLevels t = sample_table();
  ASSERT_EQ(Write_Contour_Level_File(f / "m.ctr", t), "");
  const std::string good = read_bytes(f / "m.ctr");
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first two bytes are the count, low byte first: ff ff is -1, and 0b 00 is 11, which asks
  // for twelve records or 362 bytes where the file has 332. The lengths given to std::string are
  // needed because a literal would otherwise end at its zero byte.
  const Case cases[] = {
      {"negative count", std::string("\xff\xff", 2) + good.substr(2)},
      {"count beyond the records", std::string("\x0b\x00", 2) + good.substr(2)},
      {"records cut short", good.substr(0, good.size() - 1)},
      {"one byte", good.substr(0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(f / "bad.ctr", c.bytes);
    ContourLevels table = Default_Contour_Levels(0, 1, 1);
    const ContourLevels before = table;
    const ContourFileResult r = Read_Contour_Level_File(f / "bad.ctr", table);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.problem.find((f / "bad.ctr").string()), std::string::npos) << r.problem;
    EXPECT_EQ(table, before);
  }
  ContourLevels table;
  const ContourFileResult missing = Read_Contour_Level_File(f / "none.ctr", table);
  EXPECT_FALSE(missing.ok);
  // A missing file is not ok but gives no message, which lets a caller tell "no levels saved yet"
  // from a damaged file.
  EXPECT_EQ(missing.problem, "");
}

TEST(ContourLevelFile, APathIsTheModelPathWithCtrForItsLastFourCharacters) {
  // The last four characters are cut by count, whatever their case, and the new ending is lower
  // case in both.
  EXPECT_EQ(Contour_Level_File_Path("/m/Demo.aq5"), fs::path("/m/Demo.ctr"));
  EXPECT_EQ(Contour_Level_File_Path("/m/Demo.AQ5"), fs::path("/m/Demo.ctr"));
}

TEST(ContourFile, TextLaysTheNumbersOutInPrintZones) {
  ContourLevels t(2);
  t[0].Level = 0.5f;
  t[0].LineColor = 255;
  t[0].Labeled = 1;
  t[0].LabelHeight = 2;
  t[0].LabelSpacing = 1.234568E+07f;
  t[1].Level = -12.25f;
  const std::string text = Contour_File_Text(t);
  std::istringstream lines(text);
  std::string l1, l2, l3;
  std::getline(lines, l1);
  std::getline(lines, l2);
  std::getline(lines, l3);
  // getline splits at "\n" only, so the "\r" of each line end stays in the string.
  EXPECT_EQ(l1, "AQUON5000_CONTOUR_FILE\r");
  // Items start in columns 1, 15, 29, ...: a blank or "-", the number, a blank.
  EXPECT_EQ(l2, " 1             0             0             0             0 \r");
  // Zones are 14 characters wide: level at 0, line colour at 14, fill colour at 28, label flag at
  // 42, height at 56 and spacing at 70. A number below 1 has no zero before its point.
  EXPECT_EQ(l3.substr(0, 45), " .5            255           0             1 ");
  EXPECT_EQ(l3.substr(56, 3), " 2 ");
  // A blank, twelve characters and a blank fill the zone to its last column.
  EXPECT_EQ(l3.substr(70, 14), " 1.234568E+07 ");
  // The minus sign takes the place of the leading blank, so it comes directly after the line end.
  EXPECT_NE(text.find("\r\n-12.25 "), std::string::npos);
}

TEST(ContourFile, SaveAndLoadKeepLevelsColoursFlagsAndSizesToSevenDigits) {
  Folder f;
  ContourLevels t = sample_table();
  // Has more digits than the text keeps: it is written as 1.234568, which is off by about 2E-7 and
  // within the tolerance below.
  t[2].Level = 1.2345678f;
  ASSERT_EQ(Write_Contour_File(f / "a.ctf", t), "");
  ContourLevels back;
  const ContourTextResult r = Read_Contour_File(f / "a.ctf", back);
  ASSERT_EQ(r.status, ContourFileStatus::Read) << r.problem;
  ASSERT_EQ(back.size(), t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(back[i].Level, t[i].Level, std::fabs(t[i].Level) * 1E-6 + 1E-7);
    // Colours are compared exactly: the sample has values of eight digits, such as 16777215, which
    // would be damaged if they were rounded to seven like the floats.
    EXPECT_EQ(back[i].LineColor, t[i].LineColor);
    EXPECT_EQ(back[i].FillColor, t[i].FillColor);
    EXPECT_EQ(back[i].Labeled, t[i].Labeled);
    EXPECT_NEAR(back[i].LabelHeight, t[i].LabelHeight, t[i].LabelHeight * 1E-6);
    EXPECT_NEAR(back[i].LabelSpacing, t[i].LabelSpacing, t[i].LabelSpacing * 1E-6);
    // The sample gives these fields values that the text file does not carry, so they come back as
    // 0.
    EXPECT_EQ(back[i].Reserved1, 0);
    EXPECT_EQ(back[i].Reserved3, 0);
  }
}

TEST(ContourFile, TheFirstLineIsReadTrimmedInAnyCaseAndNumbersMaBeCommaSeparated) {
  Folder f;
  // The count 1 announces two records, each of nine numbers: level, line colour, fill colour,
  // label flag, height, spacing and three more. The lines mix commas, blanks and both kinds of
  // line end on purpose.
  write_bytes(f / "a.ctf", " aquon5000_contour_file \r\n1,0,0,0,0\r\n5 255 0 1 2 3 0 0 0\n7.5, 0, 65280, 0, 1, 4, 0, 0, 0\r\n");
  ContourLevels t;
  ASSERT_EQ(Read_Contour_File(f / "a.ctf", t).status, ContourFileStatus::Read);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_FLOAT_EQ(t[1].Level, 7.5f);
  EXPECT_EQ(t[1].FillColor, 65280);
  EXPECT_FLOAT_EQ(t[1].LabelSpacing, 4);
}

TEST(ContourFile, OtherFilesAndBadCountsAreRefusedWithoutTouchingTheTable) {
  Folder f;
  struct Case {
    const char* text;
    ContourFileStatus status;
  };
  // The first text has good numbers but a blank for an underscore in its first line, so it is
  // foreign, not damaged. The rest have the right first line: a negative count, a count asking for
  // four records where one follows, a count above the 16-bit range with no records, and no count
  // at all.
  const Case cases[] = {
      {"AQUON5000 CONTOUR FILE\r\n0 0 0 0 0\r\n1 2 3 4 5 6 0 0 0\r\n", ContourFileStatus::NotContourData},
      {"AQUON5000_CONTOUR_FILE\r\n-1 0 0 0 0\r\n", ContourFileStatus::Damaged},
      {"AQUON5000_CONTOUR_FILE\r\n3 0 0 0 0\r\n1 2 3 4 5 6 0 0 0\r\n", ContourFileStatus::Damaged},
      {"AQUON5000_CONTOUR_FILE\r\n40000 0 0 0 0\r\n", ContourFileStatus::Damaged},
      {"AQUON5000_CONTOUR_FILE\r\n", ContourFileStatus::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_bytes(f / "x.ctf", c.text);
    ContourLevels t = Default_Contour_Levels(0, 1, 1);
    const ContourLevels before = t;
    const ContourTextResult r = Read_Contour_File(f / "x.ctf", t);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.problem.find((f / "x.ctf").string()), std::string::npos);
    EXPECT_EQ(t, before);
  }
  write_bytes(f / "x.ctf", "something else\r\n");
  ContourLevels t;
  EXPECT_EQ(Read_Contour_File(f / "x.ctf", t).problem, (f / "x.ctf").string() + " does not contain contour data!");
}

TEST(ContourFile, AFileThatCannotBeWrittenIsReported) {
  Folder f;
  // The folder does not exist, and a save reports that instead of creating it.
  const std::string problem = Write_Contour_File(f / "no-such-folder" / "a.ctf", sample_table());
  EXPECT_NE(problem.find("a.ctf"), std::string::npos);
  EXPECT_NE(Write_Contour_Level_File(f / "no-such-folder" / "a.ctr", sample_table()), "");
}

// Contour files and contour level files (both record sizes) cut or with
// bytes changed: a read either replaces the table with as many levels as
// the file counts or refuses with a message and keeps the table.
TEST(ContourFile, DamagedFilesAreReadWholeOrRefusedKeepingTheTable) {
  Folder f;
  // Three levels, unlike the eleven of the sample, so a kept table cannot pass for one that was
  // read.
  const ContourLevels kept = Even_Contour_Levels(0, 1, 2, 10);
  int cases = 0, read = 0;
  for (const std::string& bad : aqtest::damaged_versions(Contour_File_Text(sample_table()), 400)) {
    write_bytes(f / "d.ctf", bad);
    ContourLevels table = kept;
    const ContourTextResult r = Read_Contour_File(f / "d.ctf", table);
    if (r.status == ContourFileStatus::Read) {
      EXPECT_GE(table.size(), 1u);
      // Each level takes at least one byte of text, so a damaged count can never yield more levels
      // than the file has bytes.
      EXPECT_LE(table.size(), bad.size());
      ++read;
    } else {
      EXPECT_FALSE(r.problem.empty()) << bad;
      EXPECT_EQ(table, kept) << bad;
    }
    ++cases;
  }
  for (const int record_bytes : {kContourRecordBytes, kPathlineContourRecordBytes}) {
    ASSERT_EQ(Write_Contour_Level_File(f / "good.ctr", sample_table(), record_bytes), "");
    for (const std::string& bad : aqtest::damaged_versions(read_bytes(f / "good.ctr"), 300)) {
      write_bytes(f / "d.ctr", bad);
      ContourLevels table = kept;
      // The reader tells the record size from the length and the count: a
      // damaged file may read as either size, but never past its end.
      const ContourFileResult r = Read_Contour_Level_File(f / "d.ctr", table);
      if (r.ok) {
        // The bound uses the smaller record size, so it holds whichever size the reader settled
        // on.
        EXPECT_LE(2 + table.size() * std::size_t(kContourRecordBytes), bad.size());
        ++read;
      } else {
        // An empty message stands for a missing file; this one exists, so even one cut to almost
        // nothing must be given a reason.
        EXPECT_FALSE(r.problem.empty()) << bad.size();
        EXPECT_EQ(table, kept) << bad.size();
      }
      ++cases;
    }
  }
  // These lower limits keep the test from passing on too few damaged files, or with a reader that
  // refuses nearly everything.
  EXPECT_GT(cases, 1000);
  EXPECT_GT(read, 300);
}

// A save that fails part-way (here a file size limit, as a full disk)
// keeps the file as it was: the contour file is written beside it and put
// in place only when whole; the level table is written in place and taken
// back. A new file that could not be written is not left behind half made.
TEST(ContourFile, ASaveThatFailsPartWayKeepsTheOldFile) {
  Folder f;
  const ContourLevels old_table = sample_table();
  // 401 levels need 2 + 401 * 30 = 12032 bytes as a level file, against 332 for the old table.
  const ContourLevels larger = Even_Contour_Levels(0, 1, 400, 1000);
  ASSERT_EQ(Write_Contour_File(f / "a.ctf", old_table), "");
  ASSERT_EQ(Write_Contour_Level_File(f / "a.ctr", old_table), "");
  const std::string old_ctf = read_bytes(f / "a.ctf");
  const std::string old_ctr = read_bytes(f / "a.ctr");
  // High enough for the old files to fit and for a save to get started, but too low for the larger
  // table in either format.
  const std::uint64_t limit = old_ctf.size() + 600;
  const auto problems = test::with_file_size_limit(limit, [&] {
    // Braced initialisers run from left to right, so problems[0] to problems[3] follow the order
    // of the calls.
    return std::vector<std::string>{Write_Contour_File(f / "a.ctf", larger), Write_Contour_Level_File(f / "a.ctr", larger),
                                    Write_Contour_File(f / "new.ctf", larger),
                                    Write_Contour_Level_File(f / "new.ctr", larger)};
  });
  EXPECT_NE(problems[0].find("The contour file " + (f / "a.ctf").string() + " cannot be written."), std::string::npos);
  EXPECT_NE(problems[1].find("The contour level file " + (f / "a.ctr").string() + " cannot be written"),
            std::string::npos);
  EXPECT_NE(problems[2], "");
  EXPECT_NE(problems[3], "");
  EXPECT_EQ(read_bytes(f / "a.ctf"), old_ctf);
  EXPECT_EQ(read_bytes(f / "a.ctr"), old_ctr);
  ContourLevels back;
  ASSERT_EQ(Read_Contour_File(f / "a.ctf", back).status, ContourFileStatus::Read);
  // Only the number of levels is compared here, because the text keeps seven digits; the binary
  // table below must be equal in full.
  EXPECT_EQ(back.size(), old_table.size());
  ASSERT_TRUE(Read_Contour_Level_File(f / "a.ctr", back).ok);
  EXPECT_EQ(back, old_table);
  EXPECT_FALSE(fs::exists(f / "new.ctf"));
  EXPECT_FALSE(fs::exists(f / "new.ctr"));
  // With room again both are saved.
  EXPECT_EQ(Write_Contour_File(f / "a.ctf", larger), "");
  EXPECT_EQ(Write_Contour_Level_File(f / "a.ctr", larger), "");
  ASSERT_TRUE(Read_Contour_Level_File(f / "a.ctr", back).ok);
  EXPECT_EQ(back, larger);
}

}  // namespace
}  // namespace aq

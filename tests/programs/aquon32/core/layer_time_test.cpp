/*
 * Exercises two text side files of a model, the layer options and the time table, from defaults
 * through writing and parsing to damaged input. Reading and parsing return a message that is empty
 * on success and also fill the structure they are given, so the tests look at both results. Round
 * trips write again what was read and compare the texts. Layers and stress periods are counted
 * from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "aquon32/core/layer_options.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/time_table.h"
#include "programs/aquon32/core/temp_dir.h"

using namespace aq;

// Fields are moved off their defaults first, so the test fails if the reader merely returns and
// leaves the structure as it was. A missing file is no error: the message stays empty.
TEST(LayerOptions, DefaultsWhenTheFileIsMissing) {
  aq_test::TempDir dir;
  LayerOptions o;
  o.LAYCON[2] = 3;
  o.TRPY[80] = 7;
  o.DensityLayer[5] = -1;
  o.ConfiningBedCount = 4;
  EXPECT_EQ(Read_Layer_Options(o, dir / "m.l"), "");
  EXPECT_EQ(o.LAYCON[2], 0);
  EXPECT_EQ(o.TRPY[80], 1);
  EXPECT_EQ(o.DensityLayer[5], 0);
  EXPECT_EQ(o.ConfiningBedCount, 0);
  EXPECT_EQ(o.TransmissivityMode[1], -1);
  EXPECT_EQ(o.LeakanceMode[1], -1);
  EXPECT_EQ(o.StorageMode[1], -1);
}

TEST(LayerOptions, TextLayoutAndRoundTrip) {
  LayerOptions o;
  o.LAYCON[1] = 1;
  o.LAYCON[2] = 5;
  o.TRPY[2] = 0.5f;
  o.InterbedLayer[3] = -1;
  o.StorageMode[3] = 0;
  const std::string text = Layer_Options_Text(o, 3);
  // After the layer count come LAYCON for all layers, TRPY for all layers, and one line of seven
  // flags per layer. On layer 3's flag line InterbedLayer is the first value, -1, and StorageMode
  // the fourth, 0. A minus sign takes the place of the leading blank.
  EXPECT_EQ(text,
            " 3 \r\n"
            " 1 \r\n 5 \r\n 0 \r\n"
            " 1\r\n .5\r\n 1\r\n"
            " 0 -1 -1 -1  0  0  0\r\n"
            " 0 -1 -1 -1  0  0  0\r\n"
            "-1 -1 -1  0  0  0  0\r\n");
  LayerOptions back;
  ASSERT_EQ(Parse_Layer_Options(text, "m.l", back), "");
  // The text has no field for this count, so the parser works it out from the layer values.
  EXPECT_EQ(back.ConfiningBedCount, 1);
  EXPECT_EQ(Layer_Options_Text(back, 3), text);
}

TEST(LayerOptions, ShortAndOversizedFiles) {
  LayerOptions o;
  // Ends inside the TRPY list: the rest keeps the defaults, and the user is told.
  EXPECT_NE(Parse_Layer_Options("2\r\n 4\r\n 2\r\n 3.5\r\n", "m.l", o).find("m.l"),
            std::string::npos);
  // Of the values after the count, 4 and 2 fill LAYCON and 3.5 is TRPY[1]; there the data ends.
  // What was read is kept, and the confining bed count is derived all the same.
  EXPECT_EQ(o.LAYCON[1], 4);
  EXPECT_EQ(o.ConfiningBedCount, 1);
  EXPECT_EQ(o.TRPY[1], 3.5f);
  EXPECT_EQ(o.TRPY[2], 1);
  EXPECT_EQ(o.StorageMode[2], -1);

  // 81 layers: the 81st is read past, not stored, and the user is told.
  std::string text = "81\r\n";
  // The blocks hold 1, 2 and 0, so the values checked for layer 80, the last one stored, show
  // which block each field was filled from.
  for (int k = 1; k <= 81; ++k) text += " 1\r\n";
  for (int k = 1; k <= 81; ++k) text += " 2\r\n";
  for (int k = 1; k <= 81; ++k) text += " 0 0 0 0 0 0 0\r\n";
  const std::string over = Parse_Layer_Options(text, "m.l", o);
  EXPECT_NE(over.find("m.l holds 81 layers"), std::string::npos) << over;
  EXPECT_EQ(o.LAYCON[80], 1);
  EXPECT_EQ(o.TRPY[80], 2);
  EXPECT_EQ(o.StorageMode[80], 0);

  EXPECT_NE(Parse_Layer_Options("", "m.l", o), "");
  EXPECT_NE(Parse_Layer_Options("-3", "m.l", o), "");
  // 99999 is refused as a LAYCON value and reported. LAYCON[1] then holds its default 0, although
  // the text of 81 layers had put 1 there.
  const std::string bad = Parse_Layer_Options("1\r\n 99999\r\n 1\r\n", "m.l", o);
  EXPECT_NE(bad.find("m.l"), std::string::npos);
  EXPECT_EQ(o.LAYCON[1], 0);
}

TEST(TimeTable, DefaultsWhenTheFileIsMissing) {
  aq_test::TempDir dir;
  TimeTable t;
  t.PERIOD_ACTIVE[5] = -1;
  t.PERLEN[1] = 10;
  t.ITMUNI = 4;
  EXPECT_EQ(Read_Time_File(t, dir / "m.TRN"), "");
  EXPECT_EQ(t.NPER, 1);
  EXPECT_EQ(t.TOTAL_TIME, 1);
  EXPECT_EQ(t.PERIOD_INDEX[1], 1);
  EXPECT_EQ(t.PERIOD_ACTIVE[5], 0);
  EXPECT_EQ(t.NSTP[1], 1);
  EXPECT_EQ(t.MXSTRN[7], 50000);
  EXPECT_EQ(t.ITMUNI, 1);
}

TEST(TimeTable, ActivePeriodsGiveCountIndexAndTotalTime) {
  TimeTable t;
  t.PERIOD_ACTIVE[1] = -1;
  t.PERLEN[1] = 10;
  t.PERIOD_ACTIVE[2] = 0;
  t.PERLEN[2] = 100;
  t.PERIOD_ACTIVE[3] = -1;
  t.PERLEN[3] = 5;
  TimeTable back;
  // Count, index and total are derived while parsing. Active is -1: periods 1 and 3 get the
  // indexes 1 and 2 and add up to 10 + 5 = 15. Period 2 gets index 0 and stays out of the sum, but
  // keeps its length of 100.
  ASSERT_EQ(Parse_Time_File(Time_File_Text(t), "m.TRN", back), "");
  EXPECT_EQ(back.NPER, 2);
  EXPECT_EQ(back.PERIOD_INDEX[1], 1);
  EXPECT_EQ(back.PERIOD_INDEX[2], 0);
  EXPECT_EQ(back.PERIOD_INDEX[3], 2);
  EXPECT_EQ(back.PERIOD_INDEX[4], 0);
  EXPECT_EQ(back.TOTAL_TIME, 15);
  EXPECT_EQ(back.PERLEN[2], 100);
}

TEST(TimeTable, TextLayoutAndRoundTrip) {
  aq_test::TempDir dir;
  TimeTable t;
  t.ITMUNI = 4;
  t.PERLEN[1] = 86400.5f;
  t.TSMULT[1] = 1.2f;
  t.DT0[2] = 0.001f;
  t.MXSTRN[2] = 123456;
  t.TTSMULT[2] = 1.5f;
  const auto path = dir / "m.TRN";
  ASSERT_EQ(Write_Time_File(t, path), "");
  const std::string text = *Read_Whole_Text(path);
  // The first 68 characters are the first line (19), the three lines of period 1 (21 + 11 + 4) and
  // the first line of period 2 (13), line ends included. The next 21 are period 2's other two
  // lines.
  EXPECT_EQ(text.substr(0, 68),
            "1000          " " 4 \r\n"
            "-1  86400.5  1  1.2\r\n"
            " 0  50000\r\n"
            " 1\r\n"
            " 0  1  1  1\r\n");
  EXPECT_EQ(text.substr(68, 21), " .001  123456\r\n 1.5\r\n");

  TimeTable back;
  ASSERT_EQ(Read_Time_File(back, path), "");
  ASSERT_EQ(Write_Time_File(back, path), "");
  EXPECT_EQ(*Read_Whole_Text(path), text);
}

TEST(TimeTable, DamagedFilesKeepDefaultsAndSaySo) {
  TimeTable t;
  // Two periods announced, one and a half given.
  const std::string m = Parse_Time_File("2 1\r\n-1 10 2 1\r\n0 100\r\n1\r\n-1 5", "m.TRN", t);
  // The second record stops after its length. That 5 is kept and the period still counts as
  // active, so the total is 10 + 5 = 15, while its time steps fall back to 1.
  EXPECT_NE(m.find("m.TRN"), std::string::npos);
  EXPECT_EQ(t.PERLEN[2], 5);
  EXPECT_EQ(t.NSTP[2], 1);
  EXPECT_EQ(t.NPER, 2);
  EXPECT_EQ(t.TOTAL_TIME, 15);
  EXPECT_NE(Parse_Time_File("", "m.TRN", t), "");
  EXPECT_NE(Parse_Time_File("1 1\r\n-1 1 1 1 0 99999999999 1", "m.TRN", t), "");
  EXPECT_EQ(t.MXSTRN[1], 50000);
}

// The writer puts the record count and the time unit on the first line and
// three lines for each period (4, 2 and 1 values): a line swapped, reversed,
// left out or put in no longer fits its place, and a value that no period
// can have is damage too. Each case is named by its first fault.
TEST(TimeTable, ADamagedPeriodTableIsNamedByItsFirstFault) {
  TimeTable t;
  for (int p = 1; p <= 6; ++p) {
    t.PERIOD_ACTIVE[p] = -1;
    t.PERLEN[p] = 10.0f * float(p);
    t.NSTP[p] = 2;
    t.TSMULT[p] = 1.2f;
  }
  std::vector<std::string> good;
  {
    const std::string text = Time_File_Text(t);
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      good.push_back(text.substr(at, end - at));
  }
  // One first line and three lines for each of the 1000 periods: 1 + 3 * 1000.
  ASSERT_EQ(good.size(), 3001u);
  const auto text_of = [](const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
  };
  // line n of the file is lines[n - 1]; period p's first line is 3p - 1.
  const struct {
    const char* what;
    std::function<void(std::vector<std::string>&)> damage;
    std::string fault;  // empty: nothing in the file can tell
  } cases[] = {
      {"a period's last line swapped with the next period's first", [](auto& l) { std::swap(l[3], l[4]); },
       "line 4 holds more values than the 1 the writer puts there: the transport step multiplier of stress period 1"},
      {"the last period's last line swapped with the first inactive one's first",
       [](auto& l) { std::swap(l[18], l[19]); },
       "line 19 holds more values than the 1 the writer puts there: the transport step multiplier of stress "
       "period 6"},
      {"a record's lines reversed", [](auto& l) { std::reverse(l.begin() + 4, l.begin() + 7); },
       "line 5 holds only 1 value, where the writer puts 4: whether stress period 2 is active, its length, time "
       "steps and step multiplier"},
      {"a line left out", [](auto& l) { l.erase(l.begin() + 5); },
       "line 6 holds only 1 value, where the writer puts 2: the transport step size and most transport steps of "
       "stress period 2"},
      {"an empty line put in", [](auto& l) { l.insert(l.begin() + 2, ""); },
       "line 3 holds no value, where the writer puts 2: the transport step size and most transport steps of "
       "stress period 1"},
      {"the first line swapped with a period's second", [](auto& l) { std::swap(l[0], l[2]); },
       "line 1 holds 50000 as the time unit, beyond what the field can hold"},
      {"a length of 0", [](auto& l) { l[4] = "-1  0  2  1.2"; },
       "line 5 holds 0 as the length of the active stress period 2; a period lasts longer than 0"},
      {"no time steps", [](auto& l) { l[7] = "-1  30  0  1.2"; },
       "line 8 holds 0 as the time steps of the active stress period 3; a period has 1 to 99999999"},
      {"a step multiplier of 0", [](auto& l) { l[10] = "-1  40  2  0"; },
       "line 11 holds 0 as the step multiplier of the active stress period 4; a multiplier is above 0"},
      {"no transport steps", [](auto& l) { l[2] = " 0  0"; },
       "line 3 holds 0 as the most transport steps of stress period 1; a period allows 1 to 2147483647"},
      {"a time unit of 7", [](auto& l) { l[0] = "1000 7"; }, "line 1 holds the time unit 7; the units are numbered 0 to 5"},
      {"an inactive period's values", [](auto& l) { l[40] = " 0  0  0  0"; }, ""},
      {"two whole records swapped", [](auto& l) { std::swap_ranges(l.begin() + 1, l.begin() + 4, l.begin() + 7); }, ""},
      {"two first lines swapped", [](auto& l) { std::swap(l[1], l[19]); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = good;
    c.damage(lines);
    TimeTable read;
    const std::string m = Parse_Time_File(text_of(lines), "m.TRN", read);
    if (c.fault.empty()) {
      EXPECT_EQ(m, "");
      continue;
    }
    EXPECT_EQ(m, "The time file m.TRN is damaged: " + c.fault +
                     ".\r\nThe model opens with the stress periods as the file gives them (those it does not give "
                     "keep their defaults). Check them under Parameters > Time...; the file is left as it is until "
                     "they are saved there.");
  }
}

TEST(TimeTable, PeriodsBeyondAThousandAreNotStored) {
  TimeTable t;
  std::string text = "1001 1\r\n";
  // Period 1001 is the one active period, with a length of 99. Counting it would make NPER 1 and
  // the total 99, so the zeros below show that it is left out of both.
  for (int p = 1; p <= 1001; ++p) text += p == 1001 ? "-1 99 1 1\r\n0 1\r\n1\r\n" : "0 2 1 1\r\n0 1\r\n1\r\n";
  const std::string m = Parse_Time_File(text, "m.TRN", t);
  EXPECT_NE(m.find("m.TRN holds 1001 stress periods"), std::string::npos) << m;
  EXPECT_EQ(t.PERLEN[1000], 2);
  EXPECT_EQ(t.NPER, 0);
  EXPECT_EQ(t.TOTAL_TIME, 0);
}

TEST(TimeTable, FileNamesIgnoreCase) {
  aq_test::TempDir dir;
  TimeTable t;
  t.PERLEN[1] = 42;
  ASSERT_EQ(Write_Time_File(t, dir / "m.TRN"), "");
  TimeTable back;
  ASSERT_EQ(Read_Time_File(back, dir / "m.trn"), "");
  EXPECT_EQ(back.PERLEN[1], 42);
  back.PERLEN[1] = 7;
  ASSERT_EQ(Write_Time_File(back, dir / "m.trn"), "");
  // The second write went into the existing m.TRN. The check presumes a file system that tells
  // upper from lower case.
  EXPECT_FALSE(std::filesystem::exists(dir / "m.trn"));
  ASSERT_EQ(Read_Time_File(t, dir / "m.TRN"), "");
  EXPECT_EQ(t.PERLEN[1], 7);
}

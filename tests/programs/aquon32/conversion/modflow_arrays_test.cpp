#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "aquon32/conversion/modflow_arrays.h"
#include "programs/aquon32/core/temp_dir.h"
#include "support/damaged_input/damaged_versions.h"

namespace {

using aq::ImportError;
using aq::PackageFile;

class ArrayRecords : public ::testing::Test {
 protected:
  std::filesystem::path put(const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
    return dir.path() / name;
  }
  // Reads one array of rows x columns from a package file holding text and
  // returns it; rest receives the line after the array.
  std::vector<float> read(const std::string& text, int rows, int columns, std::string* rest = nullptr,
                          aq::PackageFile* data = nullptr, aq::NumberKind kind = aq::NumberKind::Real) {
    PackageFile file(put("pkg.dat", text));
    aq::ArraySources sources;
    sources.folder = dir.path();
    sources.own_unit = 11;
    sources.unit_file = [data](int unit) { return unit == 30 ? data : nullptr; };
    auto values = aq::Read_Array_Record(file, rows, columns, sources, "the test array", kind);
    std::string line;
    if (rest) *rest = file.next_line(line) ? line : "<end>";
    return values;
  }
  aq_test::TempDir dir;
};

TEST(SplitTokens, CutsAtEveryDelimiterAndKeepsStaleEntries) {
  aq::TokenList t;
  std::int16_t n = 0;
  aq::Split_Tokens("        11        1.            (20G14.0)        -1  label", ", ()", n, t);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(t[1], "11");
  EXPECT_EQ(t[3], "20G14.0");
  EXPECT_EQ(t[5], "label");
  // A tab is no delimiter: the name-file line is one word; entries above
  // the count are left as they were.
  aq::Split_Tokens("BAS\t1\tbas.dat", " ", n, t);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(t[1], "BAS\t1\tbas.dat");
  EXPECT_EQ(t[2], "1.");
  aq::Split_Tokens(",,  ,", ", ", n, t);
  EXPECT_EQ(n, 0);
  std::string many;
  for (int i = 0; i < 101; ++i) many += "1 ";
  EXPECT_THROW(aq::Split_Tokens(many, " ", n, t), ImportError);
}

TEST(FortranFormats, EditListsAreParsedAndUnreadableOnesRefused) {
  struct Case {
    const char* text;
    bool readable;
    int fields, width, skip, decimals;
  };
  const Case cases[] = {
      {"(20I4)", true, 20, 4, 0, 0},       {"(10E12.4)", true, 10, 12, 0, 4},
      {"(1X,10F8.2)", true, 10, 8, 1, 2},  {"( 10g14.0 )", true, 10, 14, 0, 0},
      {"(1P5E15.6E2)", true, 5, 15, 0, 6}, {"(I3)", true, 1, 3, 0, 0},
      {"(A10)", false, 0, 0, 0, 0},        {"(10(1X,F9.2))", false, 0, 0, 0, 0},
      {"20I4", false, 0, 0, 0, 0},         {"(10F8)", false, 0, 0, 0, 0},
      {"(1X)", false, 0, 0, 0, 0},         {"(5F10.3/)", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto f = aq::Parse_Fortran_Format(c.text);
    ASSERT_EQ(f.has_value(), c.readable);
    if (!f) continue;
    int skip = 0;
    const aq::FortranFormat::Edit* data = nullptr;
    for (const auto& e : f->edits) {
      skip += e.skip;
      if (e.repeat) data = &e;
    }
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->repeat, c.fields);
    EXPECT_EQ(data->width, c.width);
    EXPECT_EQ(data->decimals, c.decimals);
    EXPECT_EQ(skip, c.skip);
  }
}

TEST_F(ArrayRecords, InternalFreeArrayIsReadRowByRowAndLeavesTheFileAfterIt) {
  std::string rest;
  // MODFLOW starts each row on a new line; a row may run over several lines.
  auto v = read("INTERNAL 2.0 (FREE) 3\n1 2,3\n4\n 5 , 6\nNEXT\n", 2, 3, &rest);
  EXPECT_EQ(v, (std::vector<float>{2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(rest, "NEXT");
  // Repeat counts and the end-of-list slash of list input.
  v = read("internal 1 (free)\n2*1.5 3 /\n7 8 9 10\n", 2, 4, &rest);
  EXPECT_EQ(v, (std::vector<float>{1.5f, 1.5f, 3, 0, 7, 8, 9, 10}));
  EXPECT_EQ(rest, "<end>");
}

TEST_F(ArrayRecords, ConstantsInEveryFormGiveTheValueUnscaled) {
  for (const char* record : {"CONSTANT 100.0", "constant,100", "         0     100.0", "0 100.0",
                             "         0     100.0           (20G14.0)        -1"}) {
    SCOPED_TRACE(record);
    std::string rest;
    auto v = read(std::string(record) + "\nNEXT\n", 2, 2, &rest);
    EXPECT_EQ(v, std::vector<float>(4, 100.0f));
    EXPECT_EQ(rest, "NEXT");
  }
  EXPECT_EQ(read("CONSTANT\n", 1, 3), std::vector<float>(3, 0.0f));
}

TEST_F(ArrayRecords, FixedFormatWrapsRowsAndTakesZeroMultiplierAsOne) {
  // 25 columns in (20I4): two lines a row, the rest of the second line unread.
  std::string row1a, row1b, row2a, row2b;
  for (int j = 1; j <= 20; ++j) row1a += "   " + std::to_string(j % 10);
  row1b = "   1   2   3   4   5 999 999";
  row2a = std::string(80, ' ');
  row2b = "   7";
  std::string rest;
  auto v = read("        18         0              (20I4)         1\n" + row1a + "\n" + row1b + "\n" + row2a + "\n" +
                    row2b + "\nNEXT\n",
                2, 25, &rest, nullptr, aq::NumberKind::Integer);
  ASSERT_EQ(v.size(), 50u);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[19], 0);
  EXPECT_EQ(v[24], 5);
  EXPECT_EQ(v[25], 0);   // blank field
  EXPECT_EQ(v[45], 7);
  EXPECT_EQ(v[49], 0);   // beyond the end of the line
  EXPECT_EQ(rest, "NEXT");
}

TEST_F(ArrayRecords, FixedFieldsFollowFortranRules) {
  // 1X skips a column; a field without a point takes its last d digits as
  // decimals; blanks inside a field are ignored.
  auto v = read("        11       2.0          (1X,3F8.2)\n" + std::string("x") + "    1.25     100  1 2.0\n", 1, 3);
  EXPECT_EQ(v, (std::vector<float>{2.5f, 2.0f, 24.0f}));
  // Scale factor: a field without an exponent is divided by 10^k.
  v = read("        11         1          (1P2E10.2)\n     2.5E1      25.0\n", 1, 2);
  EXPECT_FLOAT_EQ(v[0], 25.0f);
  EXPECT_FLOAT_EQ(v[1], 2.5f);
}

TEST_F(ArrayRecords, OpenCloseReadsAFileBesideTheNameFileWhateverItsCase) {
  std::string line;
  for (int j = 1; j <= 12; ++j) line += std::string(j < 10 ? "  " : " ") + std::to_string(j) + ".0000E+00";
  put("K1.REF", line.substr(0, 120) + "\n" + line.substr(120) + "\n");
  std::string rest;
  auto v = read("OPEN/CLOSE k1.ref 1.0 (10E12.4) -1\nNEXT\n", 1, 12, &rest);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[9], 10);
  EXPECT_EQ(v[11], 12);
  EXPECT_EQ(rest, "NEXT");
  EXPECT_THROW(read("OPEN/CLOSE missing.ref 1.0 (FREE) -1\n", 1, 1), ImportError);
}

TEST_F(ArrayRecords, ExternalAndUnitRecordsReadTheNameFilesDataFile) {
  put("data.dat", "1 2\n3 4\n");
  PackageFile data(dir.path() / "data.dat");
  EXPECT_EQ(read("EXTERNAL 30 10 (FREE) -1\n", 1, 2, nullptr, &data), (std::vector<float>{10, 20}));
  // The data file is read on from where the previous array left it.
  EXPECT_EQ(read("        30         1              (FREE)\n", 1, 2, nullptr, &data), (std::vector<float>{3, 4}));
  // A unit the name file does not list as data: the values follow inline.
  EXPECT_EQ(read("        12         1              (FREE)\n5 6\n", 1, 2), (std::vector<float>{5, 6}));
  EXPECT_THROW(read("EXTERNAL 31 1 (FREE) -1\n", 1, 2), ImportError);
}

TEST_F(ArrayRecords, FaultsAreErrorsNeverZeros) {
  for (const char* text : {
           "INTERNAL 1 (A10) -1\nabc\n",         // format that cannot be read
           "        11         1           (A10)\n1\n",
           "INTERNAL 1 (FREE)\n1 abc\n",        // not a number
           "INTERNAL 1 (FREE)\n1 2\n",          // file ends early
           "       -20         1\n",            // binary
           "ARRAY 5\n",                         // no control record
           "",                                  // no record at all
       }) {
    SCOPED_TRACE(text);
    EXPECT_THROW(read(text, 1, 3), ImportError);
  }
}

// A unit number must fit the integer range: one beyond it is refused with
// the file and the line, never wrapped into another unit (or into the sign
// that marks binary arrays).
TEST_F(ArrayRecords, UnitNumbersBeyondTheIntegerRangeAreRefusedWithFileAndLine) {
  const char* const records[] = {
      "9999999999         1              (FREE)",  // fixed columns
      "9999999999 1 (FREE)",                       // word by word
      "-9999999999 1 (FREE)",
      "EXTERNAL 9999999999 1 (FREE) -1",
      "2147483648 1 (FREE)",
  };
  for (const char* record : records) {
    SCOPED_TRACE(record);
    PackageFile file(put("RCH.DAT", std::string("heading\n") + record + "\n1 2 3\n"));
    std::string heading;
    ASSERT_TRUE(file.next_line(heading));
    try {
      aq::Read_Array_Record(file, 1, 3, aq::ArraySources{dir.path(), 11, nullptr}, "recharge");
      ADD_FAILURE() << "read without a word";
    } catch (const ImportError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("RCH.DAT, line 2:"), std::string::npos) << message;
      EXPECT_NE(message.find(record), std::string::npos) << message;
    }
  }
  // The lowest whole number is a binary unit; its message names it positive.
  try {
    read("-2147483648 1 (FREE)\n1 2 3\n", 1, 3);
    ADD_FAILURE() << "a binary array was read";
  } catch (const ImportError& e) {
    EXPECT_NE(std::string(e.what()).find("unit 2147483648)"), std::string::npos) << e.what();
  }
}

// Array records of every form, cut or with bytes changed: each gives its
// values or an ImportError, never another fault.
TEST_F(ArrayRecords, DamagedRecordsGiveValuesOrAnImportError) {
  put("data.dat", "1 2 3 4\n5 6 7 8\n9 10 11 12\n");
  put("k1.ref", "  1.0E+00  2.0E+00  3.0E+00  4.0E+00\n5 6 7 8\n9 10 11 12\n");
  const std::string goods[] = {
      "INTERNAL 2.0 (FREE) 3\n1 2,3 4\n5 6 7 8\n3*9 10\nNEXT\n",
      "        11         1            (4F4.0)         1\n   1   2   3   4\n   5   6   7   8\n   9  10  11  12\n",
      "        11       1.5          (1X,2F8.2)\nx    1.25     100\nx     1 2     3.5\n",
      "OPEN/CLOSE k1.ref 1.0 (4F9.2) -1\nNEXT\n",
      "EXTERNAL 30 10 (FREE) -1\n",
      "        30         1              (FREE)\n",
      "CONSTANT 1.5E+02\n",
  };
  int cases = 0, read = 0;
  for (const std::string& good : goods) {
    for (const std::string& bad : aqtest::damaged_versions(good, 150)) {
      PackageFile data(dir.path() / "data.dat");
      try {
        const std::vector<float> values = this->read(bad, 3, 4, nullptr, &data);
        EXPECT_EQ(values.size(), 12u);
        ++read;
      } catch (const ImportError& e) {
        EXPECT_NE(std::string(e.what()), "");
      }
      ++cases;
    }
  }
  EXPECT_GT(cases, 1000);
  // Eight changed bytes mostly hit a number, which MODFLOW then refuses; the
  // copies that read are those whose changes still spell numbers.
  EXPECT_GT(read, 20);
}

// Each number as gfortran's reads take it (nothing: a read error), the
// reads MODFLOW-96 makes of its files.
TEST(FortranNumbers, FixedFieldsAndListItemsReadAsFortranReadsThem) {
  const struct {
    const char* text;
    std::optional<std::int64_t> fixed_integer, list_integer;
    std::optional<double> fixed_real, list_real;
  } cases[] = {
      {"  12", 12, std::nullopt, 12, std::nullopt},  // a list item has no blanks
      {"12", 12, 12, 12, 12},
      {"", 0, std::nullopt, 0, std::nullopt},
      {"1 2", 12, std::nullopt, 12, std::nullopt},
      {"+5", 5, 5, 5, 5},
      {"  x", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"1E", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"1E-9", std::nullopt, std::nullopt, 1E-9, 1E-9},
      {"1.0", std::nullopt, std::nullopt, 1, 1},
      {"1.", std::nullopt, std::nullopt, 1, 1},
      {".5", std::nullopt, std::nullopt, 0.5, 0.5},
      {"1D3", std::nullopt, std::nullopt, 1000, 1000},
      {"1.5+3", std::nullopt, std::nullopt, 1500, 1500},
      {"1.5q2", std::nullopt, std::nullopt, 150, 150},
      {"E5", std::nullopt, std::nullopt, 0, std::nullopt},
      {".", std::nullopt, std::nullopt, 0, std::nullopt},
      {"-", std::nullopt, std::nullopt, 0, std::nullopt},
      {"1.5E 3", std::nullopt, std::nullopt, 1500, std::nullopt},
      {"1E+9999", std::nullopt, std::nullopt, HUGE_VAL, HUGE_VAL},
      {"1E+10000", std::nullopt, std::nullopt, std::nullopt, HUGE_VAL},
      {"1\t2", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"\xEF\xBB\xBF" "1", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"2147483647", 2147483647, 2147483647, 2147483647.0, 2147483647.0},
      {"2147483648", std::nullopt, std::nullopt, 2147483648.0, 2147483648.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(aq::Fortran_Integer_Field(c.text), c.fixed_integer);
    EXPECT_EQ(aq::List_Integer(c.text), c.list_integer);
    EXPECT_EQ(aq::Fortran_Real_Field(c.text), c.fixed_real);
    EXPECT_EQ(aq::List_Real(c.text), c.list_real);
  }
  // A field without a point takes its last d digits as decimals.
  EXPECT_EQ(aq::Fortran_Real_Field("  125", 2), 1.25);
  EXPECT_EQ(aq::Fortran_Real_Field("1.25", 2), 1.25);
  // Infinity and NaN read, and are refused as no number of single precision.
  EXPECT_THROW(aq::Single_Or_Refuse(*aq::List_Real("-Inf"), "f, line 1", "x", "-Inf"), ImportError);
  EXPECT_THROW(aq::Single_Or_Refuse(*aq::Fortran_Real_Field("nan"), "f, line 1", "x", "nan"), ImportError);
  EXPECT_THROW(aq::Single_Or_Refuse(-150.0E40, "f, line 1", "x", "-150.D+40"), ImportError);
  EXPECT_EQ(aq::Single_Or_Refuse(3.4E38, "f, line 1", "x", "3.4E38"), 3.4E38f);
}

TEST(ItemLines, FixedFieldsAndWords) {
  aq::ItemLine fixed("         5       1.5      1  2", false);
  EXPECT_EQ(fixed.int16(1), 5);
  EXPECT_EQ(fixed.real(2), 1.5f);
  EXPECT_EQ(fixed.int16(3), 12);  // "1  2" in one field reads 12
  EXPECT_EQ(fixed.int16(4), 0);
  aq::ItemLine words("5,1.5\t2", true);
  EXPECT_EQ(words.count(), 3);
  EXPECT_EQ(words.int16(3), 2);  // a tab parts list items too
  EXPECT_THROW(words.int16(2), ImportError);  // MODFLOW reads no real into an integer
  EXPECT_EQ(words.real(4), 0.0f);
  EXPECT_THROW(aq::ItemLine("99999", true).int16(1), ImportError);
}

}  // namespace

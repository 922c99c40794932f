/*
 * Checks how a data type code is turned into a file name and sorted into kinds. DataTypeExt gives
 * the extension, Data_Type_File_Path adds it to the model base, and two predicates tell whether a
 * code holds a single layer and whether it belongs to a block of cell data.
 */
#include "aquon32/core/data_type_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace aq {
namespace {

// Many codes simply use their number, as 231 gives .231. A code without an extension, or outside
// the range such as -1 or 2001, gives an empty string and no error.
TEST(DataTypeExt, GivesTheExtensionOfACodeInLowerCase) {
  const struct {
    int code;
    const char* ext;
  } cases[] = {
      {3, ".top"},   {125, ".s1z"}, {83, "._83"}, {200, ".{t}"}, {231, ".231"},   {1399, ".1399"},
      {1401, ""},    {102, ""},     {35, ""},     {63, ".63"},   {163, ".163"},   {169, ".169"},
      {150, ".m10"}, {199, ".tmp"}, {13, ".dre"}, {112, ".dcz"}, {1300, ".1300"}, {1301, ".1301"},
      {2000, ""},    {0, ""},       {-1, ""},     {2001, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DataTypeExt(c.code), c.ext) << "code " << c.code;
}

// The codes 1..200 that have no extension; every other code up to 1400 has
// one, and none above.
TEST(DataTypeExt, LeavesExactlyTheCodesWithoutAQuantityEmpty) {
  // With the ranges below, 62 of the codes 1 to 200 are empty: 31 listed here and 31 in the six
  // loops.
  std::set<int> empty = {35,  36,  38,  39,  42,  44,  79,  80,  82,  84,  90,  98,  99,  100, 101, 102,
                         113, 115, 116, 122, 124, 138, 139, 142, 144, 155, 170, 171, 182, 184, 198};
  for (int c = 118; c <= 120; ++c) empty.insert(c);
  for (int c = 126; c <= 136; ++c) empty.insert(c);
  for (int c = 173; c <= 175; ++c) empty.insert(c);
  for (int c = 177; c <= 180; ++c) empty.insert(c);
  for (int c = 186; c <= 190; ++c) empty.insert(c);
  for (int c = 192; c <= 196; ++c) empty.insert(c);
  for (int c = 1401; c <= 2000; ++c) empty.insert(c);
  std::set<std::string> seen;
  for (int c = 1; c <= 2000; ++c) {
    const std::string& ext = DataTypeExt(c);
    EXPECT_EQ(ext.empty(), empty.count(c) == 1) << "code " << c << " has '" << ext << "'";
    EXPECT_TRUE(std::none_of(ext.begin(), ext.end(), [](unsigned char ch) { return std::isupper(ch); }));
    if (!ext.empty()) {
      // Two codes with one extension would read and overwrite the same file.
      EXPECT_TRUE(seen.insert(ext).second) << "two codes share " << ext;
    }
  }
}

TEST(IsSingleLayerType, HoldsForTheMapsOfTheModelArea) {
  for (int code : {17, 18, 19, 20, 23, 24, 46, 48, 85, 86, 87, 88, 89, 231, 260, 290})
    EXPECT_TRUE(Is_Single_Layer_Type(code)) << code;
  for (int code : {45, 47, 49, 21, 22, 25, 90, 230, 291, 292, 16, 84, 5})
    EXPECT_FALSE(Is_Single_Layer_Type(code)) << code;
}

TEST(DataTypeFilePath, KeepsTheCaseOfTheModelBase) {
  EXPECT_EQ(Data_Type_File_Path("/m/Model1", 3), std::filesystem::path("/m/Model1.top"));
  // The extension is appended, not replaced: replacing it would turn My.Model into My.231.
  EXPECT_EQ(Data_Type_File_Path("/m/My.Model", 231), std::filesystem::path("/m/My.Model.231"));
}

TEST(ArrayCodes, AreTheBlocksOfCellData) {
  // Both ends of every block are tried. Code 100 belongs to a block although it has no extension.
  for (int code : {1, 100, 201, 300, 401, 500, 601, 700, 801, 900, 1001, 1100, 1201, 1300})
    EXPECT_TRUE(Is_Array_Code(code)) << code;
  for (int code : {0, 101, 200, 301, 400, 501, 1101, 1200, 1301, 2000})
    EXPECT_FALSE(Is_Array_Code(code)) << code;
}

}  // namespace
}  // namespace aq

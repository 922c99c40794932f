/*
 * Checks how the PEST and UCODE parameter lists travel between memory and their fixed-layout
 * files. Offsets into the raw bytes pin the layout, so a moved field shows up even when saving and
 * loading agree with each other. Two kinds of loading are told apart: the model's own list is
 * filled with defaults when its file is missing or short, while a list the user picks must be
 * complete, or memory stays as it was. The calls return a message, and an empty one means success.
 */
#include "aquon32/core/parameter_lists.h"

#include <gtest/gtest.h>

#include "aquon32/core/side_file_io.h"
#include "programs/aquon32/core/temp_dir.h"

using namespace aq;

TEST(ParameterLists, MissingModelListsAreCreatedWithTheDefaults) {
  aq_test::TempDir dir;
  PestParameters pest;
  pest.Groups[4].GroupFlag = -1;  // from a previous model: must not survive
  pest.Control.NPAR = 12;
  ASSERT_EQ(Load_Model_Pest_List(pest, dir / "m.ppl"), "");
  const std::string p = *Read_Whole_Text(dir / "m.ppl");
  // 150 parameters of 156 bytes fill the first 23400 bytes, groups of 142 bytes follow, and the
  // control block starts at 47140, which leaves it 90 bytes.
  ASSERT_EQ(p.size(), 47230u);
  EXPECT_EQ(pest.Groups[4].GroupFlag, 0);
  EXPECT_EQ(pest.Control.NPAR, 0);
  EXPECT_EQ(ByteReader(p, 124).f32(), 1.0f);                     // PARGP of parameter 1
  EXPECT_EQ(ByteReader(p, 140).f32(), 1.0f);                     // SCALE
  EXPECT_EQ(ByteReader(p, 23400 + 126).f32(), 0.01f);            // DERINC of group 1
  EXPECT_EQ(ByteReader(p, 23400 + 136).f32(), 1.0f);             // DERINCMUL
  EXPECT_EQ(ByteReader(p, 47140 + 18).f32(), 10.0f);             // RLAMBDA1
  EXPECT_EQ(ByteReader(p, 47140 + 18 + 4 * 9).f32(), 25.0f);     // NOPTMAX
  EXPECT_EQ(ByteReader(p, 47140 + 86).f32(), 1.0f);              // IEIG

  UcodeParameters ucode;
  ASSERT_EQ(Load_Model_Ucode_List(ucode, dir / "m.upl"), "");
  const std::string u = *Read_Whole_Text(dir / "m.upl");
  ASSERT_EQ(u.size(), 24170u);
  EXPECT_EQ(ByteReader(u, 132).f32(), 0.01f);                    // perturbation
  EXPECT_EQ(ByteReader(u, 24040).i16(), 3);                      // PHASE
  EXPECT_EQ(ByteReader(u, 24040 + 16).i32(), 30);                // MAX-ITER
  EXPECT_EQ(u.substr(24040 + 24, 8), "MRDRIVE ");
  EXPECT_EQ(ByteReader(u, 24040 + 124).i16(), 3);                // SCALE-SENSITIVITIES
}

TEST(ParameterLists, RoundTripByteForByte) {
  aq_test::TempDir dir;
  PestParameters pest;
  pest.Parameters[7].description = Fixed_Text("Kx zone 7", kListTextLength);
  pest.Parameters[7].PARGP = 0;
  pest.Parameters[150].InUse = -1;
  pest.Groups[150].DERMTHD = 2;
  // A load that dropped a reserved field would show up when a.ppl and b.ppl are compared.
  pest.Groups[1].Reserved = 5;
  pest.Priors[20].Active = -1;
  pest.Control.Reserved = 9;
  pest.Control.IEIG = 0;
  ASSERT_EQ(Save_Pest_List(pest, dir / "a.ppl"), "");
  const std::string bytes = *Read_Whole_Text(dir / "a.ppl");
  EXPECT_EQ(bytes.substr(6 * 156, 9), "Kx zone 7");
  // Group 150 starts after 149 others, at 23400 + 149 * 142 = 44558; DERMTHD fills the last two of
  // its 142 bytes.
  EXPECT_EQ(ByteReader(bytes, 23400 + 149 * 142 + 140).i16(), 2);

  PestParameters own;
  ASSERT_EQ(Load_Model_Pest_List(own, dir / "a.ppl"), "");
  EXPECT_EQ(own.Parameters[7].PARGP, 0);  // the model's own list keeps group 0
  ASSERT_EQ(Save_Pest_List(own, dir / "b.ppl"), "");
  EXPECT_EQ(*Read_Whole_Text(dir / "b.ppl"), bytes);

  PestParameters user;
  ASSERT_EQ(Load_Pest_List(user, dir / "a.ppl"), "");
  EXPECT_EQ(user.Parameters[7].PARGP, 1);  // a loaded list gets group 1

  UcodeParameters ucode;
  ucode.Parameters[3].MarkerWidth = 14;
  ucode.Control.InverseCode = Fixed_Text("/opt/inverse/mrdrive", 100);
  ucode.Control.GRAPH = 1;
  ASSERT_EQ(Save_Ucode_List(ucode, dir / "a.upl"), "");
  UcodeParameters back;
  ASSERT_EQ(Load_Ucode_List(back, dir / "a.upl"), "");
  EXPECT_EQ(back.Parameters[3].MarkerWidth, 14);
  ASSERT_EQ(Save_Ucode_List(back, dir / "b.upl"), "");
  EXPECT_EQ(*Read_Whole_Text(dir / "b.upl"), *Read_Whole_Text(dir / "a.upl"));
}

TEST(ParameterLists, ShortOrMissingUserFilesChangeNothing) {
  aq_test::TempDir dir;
  PestParameters source;
  source.Parameters[1].PARVAL1 = 3;
  source.Parameters[100].PARVAL1 = 4;
  // 50 * 156 bytes keep parameters 1 to 50 whole and cut off what follows, so parameter 1 is in
  // the file and parameter 100 is not.
  ASSERT_EQ(Replace_File(dir / "short.ppl", Pest_List_Bytes(source).substr(0, 50 * 156)), "");

  PestParameters list;
  list.Parameters[1].PARVAL1 = 8;
  EXPECT_NE(Load_Pest_List(list, dir / "short.ppl"), "");
  EXPECT_NE(Load_Pest_List(list, dir / "none.ppl"), "");
  EXPECT_EQ(list.Parameters[1].PARVAL1, 8);
  UcodeParameters ucode;
  // The 7800 bytes of this PEST file are also too few for the 24170 of a UCODE list.
  EXPECT_NE(Load_Ucode_List(ucode, dir / "short.ppl"), "");

  // The model's own list reads what a short file holds, defaults for the rest.
  const std::string message = Load_Model_Pest_List(list, dir / "short.ppl");
  EXPECT_NE(message.find("short.ppl"), std::string::npos);
  EXPECT_EQ(list.Parameters[1].PARVAL1, 3);
  EXPECT_EQ(list.Parameters[100].PARVAL1, 0);
  EXPECT_EQ(list.Control.RLAMBDA1, 10);
}

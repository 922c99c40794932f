/*
 * Pins the text form of digitized points and how leniently it is read back. Points sit in slots 1
 * to count, so slot 0 takes no part. Writing, reading and parsing return a message that is empty
 * when nothing is wrong, and the tests check it together with the count left behind.
 */
#include "aquon32/core/digitized_points.h"

#include <gtest/gtest.h>

#include "aquon32/core/side_file_io.h"
#include "programs/aquon32/core/temp_dir.h"

using namespace aq;

TEST(DigitizedPoints, LayoutAndRoundTrip) {
  aq_test::TempDir dir;
  const auto path = dir / "m.{d}";
  DigitizedPoints p;
  p.count = 3;
  p.Layer[1] = 1, p.X[1] = 1000, p.Y[1] = 5000.5f, p.Z[1] = -1.5f;
  p.Layer[2] = 2, p.X[2] = -12.25f, p.Y[2] = 0.25f, p.Z[2] = 0.25f;
  p.Layer[3] = 12, p.X[3] = 1.234568e+20f, p.Y[3] = -1.234568e-20f, p.Z[3] = 0;
  ASSERT_EQ(Write_Digitized_Points(p, path), "");
  const std::string text = *Read_Whole_Text(path);
  // Each value but the last of a line is padded to 14 columns. The sign has its own column, so
  // 5000.5 follows a blank while -12.25 starts at once.
  EXPECT_EQ(text,
            " 3 \r\n"
            " 1            " " 1000         " " 5000.5       " "-1.5\r\n"
            " 2            " "-12.25        " " .25          " " .25\r\n"
            " 12           " " 1.234568E+20 " "-1.234568E-20 " " 0\r\n");

  DigitizedPoints back;
  ASSERT_EQ(Read_Digitized_Points(back, path), "");
  EXPECT_EQ(back.count, 3);
  EXPECT_EQ(back.Z[1], -1.5f);
  EXPECT_EQ(back.Layer[3], 12);
  ASSERT_EQ(Write_Digitized_Points(back, dir / "again.{d}"), "");
  EXPECT_EQ(*Read_Whole_Text(dir / "again.{d}"), text);
}

TEST(DigitizedPoints, MissingShortAndOversizedFiles) {
  aq_test::TempDir dir;
  DigitizedPoints p;
  // A stale count shows that reading a missing file resets it to 0.
  p.count = 5;
  ASSERT_EQ(Read_Digitized_Points(p, dir / "none.{d}"), "");
  EXPECT_EQ(p.count, 0);

  // Commas and line ends separate numbers as well as blanks.
  ASSERT_EQ(Parse_Digitized_Points("2\r\n1,10,20,30\r\n2 40\r\n50\r\n60", "m.{d}", p), "");
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.Z[2], 60);

  // The second point has three of its four numbers, so only the first counts.
  const std::string m = Parse_Digitized_Points(" 3 \r\n 1 1 1 1\r\n 1 2 2\r\n", "m.{d}", p);
  EXPECT_NE(m.find("only 1 of its 3"), std::string::npos) << m;
  EXPECT_EQ(p.count, 1);

  EXPECT_NE(Parse_Digitized_Points("", "m.{d}", p), "");
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(Parse_Digitized_Points("-4\r\n", "m.{d}", p), "");
  EXPECT_EQ(p.count, 0);

  // Of the 12000 points announced and present, the first 10000 are kept and the rest dropped
  // without a message.
  std::string many = "12000\r\n";
  for (int i = 1; i <= 12000; ++i) many += " 1  " + std::to_string(i) + "  0  0\r\n";
  EXPECT_EQ(Parse_Digitized_Points(many, "m.{d}", p), "");
  EXPECT_EQ(p.count, 10000);
  EXPECT_EQ(p.X[10000], 10000);
}

/*
 * Checks the conversion between Windows-1252 bytes and QString both ways, including the question
 * mark that replaces a character the code page lacks.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTripsThroughQString) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(platform::to_cp1252(platform::from_cp1252(all)), all);
}

TEST(Cp1252, EuroSignAndUmlautMapToTheirBytes) {
  EXPECT_EQ(platform::from_cp1252("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(platform::to_cp1252(QString::fromUtf8("Ä€")), std::string("\xC4\x80"));
  EXPECT_EQ(platform::to_cp1252(QString(QChar(0x4E00))), "?");
}

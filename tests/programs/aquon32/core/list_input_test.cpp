/*
 * Pins down how ListInput splits text into numbers and text items, each call taking the next item
 * and giving an empty result once the data has run out.
 */
#include "aquon32/core/list_input.h"

#include <gtest/gtest.h>

#include <vector>

using aq::ListInput;

namespace {
std::vector<double> all_numbers(std::string_view text) {
  ListInput in(text);
  std::vector<double> values;
  while (auto v = in.next_number()) values.push_back(*v);
  return values;
}
}  // namespace

TEST(ListInput, SeparatorsAreBlanksCommasAndLineEnds) {
  using V = std::vector<double>;
  EXPECT_EQ(all_numbers(" 2             3             1 \r\n 100\r\n 50\r\n"),
            (V{2, 3, 1, 100, 50}));
  EXPECT_EQ(all_numbers("1,2,3"), (V{1, 2, 3}));
  EXPECT_EQ(all_numbers("1 , 2\t,3\n4"), (V{1, 2, 3, 4}));
  // Two commas with nothing between them give the value 0, while a comma among blanks is a single
  // separator.
  EXPECT_EQ(all_numbers("1,,2"), (V{1, 0, 2}));
  EXPECT_EQ(all_numbers(" .5 -1E+30 1.671168E+07"), (V{0.5, -1e30, 16711680}));
  EXPECT_EQ(all_numbers(""), V{});
  EXPECT_EQ(all_numbers("\r\n  \r\n"), V{});
}

TEST(ListInput, RunsOutAtTheEndOfTheData) {
  ListInput in(" 3 \r\n");
  EXPECT_EQ(in.next_number(), 3.0);
  // The blank and the line end left after 3 are not data, so the end is reached already.
  EXPECT_TRUE(in.at_end());
  EXPECT_FALSE(in.next_number());
}

TEST(ListInput, TextItemsQuotedOrUpToTheComma) {
  ListInput in("\"a, b\",plain text , 7\r\nlast");
  EXPECT_EQ(in.next_text(), "a, b");
  EXPECT_EQ(in.next_text(), "plain text");
  EXPECT_EQ(in.next_number(), 7.0);
  EXPECT_EQ(in.next_text(), "last");
  EXPECT_FALSE(in.next_text());
}

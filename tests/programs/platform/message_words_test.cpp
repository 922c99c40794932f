// Counts and ranges worded for the number they hold.
#include <gtest/gtest.h>

#include "platform/message_words.h"

namespace {

// An empty plural means the singular with an s added, so 2 with "saved time" gives "2 saved
// times"; tributary brings its own plural. Zero and -1 are plural too, because only exactly 1
// takes the singular.
TEST(MessageWords, ACountOfOneTakesTheSingularAndEveryOtherThePlural) {
  const struct {
    std::int64_t count;
    const char *singular, *plural, *text;
  } cases[] = {
      {1, "saved time", "", "1 saved time"},   {2, "saved time", "", "2 saved times"},
      {0, "saved time", "", "0 saved times"},  {-1, "layer", "", "-1 layers"},
      {1, "tributary", "tributaries", "1 tributary"}, {3, "tributary", "tributaries", "3 tributaries"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::count_text(c.count, c.singular, c.plural), c.text) << c.count;
}

TEST(MessageWords, ARangeOfOneNumberNamesItOnce) {
  EXPECT_EQ(platform::range_text(1, 1), "1");
  EXPECT_EQ(platform::range_text(1, 3), "1 to 3");
  EXPECT_EQ(platform::range_text(3, 30), "3 to 30");
  // With a noun, equal ends give the singular, and 1 to 4 gives "layers".
  EXPECT_EQ(platform::range_text("layer", 1, 1), "layer 1");
  EXPECT_EQ(platform::range_text("layer", 1, 4), "layers 1 to 4");
}

}  // namespace

#include "platform/zeroed_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

// Arrays below, at and above a large page (2 MB), one of them not a whole
// number of small pages: every element starts at zero, also in memory that
// an array written before gave back; an array of a large page or more
// starts on a large-page boundary.
TEST(ZeroedAllocatorTest, ArraysStartAtZeroAndLargeOnesOnALargePage) {
  constexpr std::size_t kLarge = std::size_t(2) << 20;
  for (std::size_t count : {std::size_t(1000), kLarge / 4, kLarge / 4 + 1, (5 * kLarge + 12345) / 4}) {
    for (int round = 0; round < 2; ++round) {
      std::vector<float, ZeroedAllocator<float>> a(count);
      ASSERT_EQ(a.size(), count);
      EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float v) { return v == 0.0f; })) << count << " " << round;
      if (count * sizeof(float) >= kLarge) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % kLarge, 0u) << count;
      std::fill(a.begin(), a.end(), 7.0f);
      EXPECT_EQ(a.back(), 7.0f);
    }
  }
}

}  // namespace
}  // namespace platform

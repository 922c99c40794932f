#pragma once
// The distinct elapsed times of a concentration or mass file, in file order.
// Only successive equal times are merged: a time that comes back after
// another one is listed again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "aquon32/results/laheyin95.h"

namespace aq {

// The most times a listing holds; a file with more is listed up to here.
inline constexpr int RESULT_TIME_LIST_CAPACITY = 10000;

struct TimeListing {
  int16_t count = 0;
  // ResultTimeList: element 0 is -1, elements 1..count hold the times.
  std::vector<float> times{-1.0f};
  std::optional<ResultMessage> message;  // set on a failure when messages are on
};

TimeListing List_Concentration_Times(const std::filesystem::path& path, int NCOL, int NROW, int NLAY,
                                     bool show_messages);
TimeListing List_Mass_Times(const std::filesystem::path& path, int NCOL, int NROW, int NLAY,
                            bool show_messages);

}  // namespace aq

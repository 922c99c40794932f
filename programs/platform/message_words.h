#pragma once
// Counts and ranges in the messages, worded for the number they hold:
// "1 saved time" and "2 saved times", "1" and "1 to 3".
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The count and its noun, singular for exactly 1 ("1 saved time", "0 saved
// times"); the plural is the singular with an "s" unless given.
std::string count_text(std::int64_t count, std::string_view singular, std::string_view plural = {});

// A range of whole numbers: "1 to 3", or only "1" when both ends are one
// number. With a noun: "layer 1", "layers 1 to 3".
std::string range_text(std::int64_t low, std::int64_t high);
std::string range_text(std::string_view singular, std::int64_t low, std::int64_t high,
                       std::string_view plural = {});

}  // namespace platform

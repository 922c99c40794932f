/*
 * Words counts and ranges for messages; one helper picks the noun form for all of them.
 */
#include "platform/message_words.h"

namespace platform {

namespace {

std::string noun_for(bool one, std::string_view singular, std::string_view plural) {
  if (one) return std::string(singular);
  return plural.empty() ? std::string(singular) + "s" : std::string(plural);
}

}  // namespace

std::string count_text(std::int64_t count, std::string_view singular, std::string_view plural) {
  return std::to_string(count) + " " + noun_for(count == 1, singular, plural);
}

std::string range_text(std::int64_t low, std::int64_t high) {
  if (low == high) return std::to_string(low);
  return std::to_string(low) + " to " + std::to_string(high);
}

// The noun depends on the ends being equal, not on the number being 1: 2 and 2 give "layer 2",
// while 1 and 2 give "layers 1 to 2".
std::string range_text(std::string_view singular, std::int64_t low, std::int64_t high, std::string_view plural) {
  return noun_for(low == high, singular, plural) + " " + range_text(low, high);
}

}  // namespace platform

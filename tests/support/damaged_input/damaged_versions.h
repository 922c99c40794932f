#pragma once
// Damaged copies of a good input file, the same on every run (fixed seed):
// the file cut at many lengths, then copies with bytes changed at random,
// a few at a time or in runs of 0xFF and 0x80 that make large or negative
// binary counts, or with digits, signs, blanks and line breaks put in where
// a text reader expects something else. Readers must give their message or
// their defaults, never crash or read outside their tables.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace aqtest {

inline std::vector<std::string> damaged_versions(const std::string& good, int changed = 60,
                                                 std::uint32_t seed = 20261216) {
  std::vector<std::string> out;
  std::mt19937 random(seed);
  for (std::size_t n : {0, 1, 5, 17, 19, 21})
    if (n < good.size()) out.push_back(good.substr(0, n));
  for (int i = 1; i <= 24; ++i) out.push_back(good.substr(0, good.size() * std::size_t(i) / 25));
  static const char kText[] = "-9+0.e E\r\n \t,'\"/";
  for (int i = 0; i < changed && !good.empty(); ++i) {
    std::string bad = good;
    std::uniform_int_distribution<std::size_t> at(0, bad.size() - 1);
    const int how = i % 4;
    for (int k = 0; k < 8; ++k) {
      const std::size_t p = at(random);
      if (how == 0) bad[p] = static_cast<char>(random() & 0xFF);
      if (how == 1) bad.replace(p, std::min<std::size_t>(4, bad.size() - p), 4, '\xFF');
      if (how == 2) bad.replace(p, std::min<std::size_t>(2, bad.size() - p), 2, '\x80');
      if (how == 3) bad[p] = kText[random() % (sizeof kText - 1)];
    }
    out.push_back(bad);
  }
  return out;
}

}  // namespace aqtest

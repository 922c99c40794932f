#include "aquon32/AQFLD/tinterp/fortran_edit.h"

#include "aquon32/AQFLD/engine_common/fortran_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tinterp {

std::string fortran_i(long long value, int width) { return engine::format_int(value, width); }

std::string fortran_e(double value, int width, int decimals) {
  std::string digits(static_cast<size_t>(decimals), '0');
  int exponent = 0;
  if (value != 0) {
    // d significant digits: "d.ddddde+xx" gives the digits and the exponent
    // of the form with one digit before the point.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", decimals - 1, std::fabs(value));
    std::string text(buf);
    const size_t e = text.find('e');
    digits.clear();
    for (size_t i = 0; i < e; ++i) {
      if (text[i] != '.') digits += text[i];
    }
    exponent = std::atoi(text.c_str() + e + 1) + 1;
  }
  const int magnitude = std::abs(exponent);
  if (magnitude > 99) return std::string(static_cast<size_t>(width), '*');
  const char tail[5] = {'E', exponent < 0 ? '-' : '+', static_cast<char>('0' + magnitude / 10),
                        static_cast<char>('0' + magnitude % 10), '\0'};
  const std::string sign = value < 0 ? "-" : "";
  const int size = static_cast<int>(sign.size() + 1 + digits.size() + 4);
  const int room = width - size;
  if (room < 0) return std::string(static_cast<size_t>(width), '*');
  // The 0 before the point takes one place of the room when there is any.
  const std::string lead = room >= 1 ? std::string(static_cast<size_t>(room - 1), ' ') + sign + "0" : sign;
  return lead + "." + digits + tail;
}

}  // namespace tinterp

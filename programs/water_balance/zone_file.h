#pragma once
// The zone file of a water budget run ("WBLZONE.DAT"): the
// wanted stress period and time step, then for each layer a control line
// whose columns 21-40 hold the row format "(nIw)", followed by the zone
// number of every cell, row by row, n fields of w characters a line.
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace aqubud {

struct BudgetZones {
  int32_t period = 0;
  int32_t step = 0;
  int32_t NZONE = 0;        // the highest zone number, at least 0
};

// A zone file that cannot be read; what() is the report for the console.
class ZoneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the file for a grid of NCOL x NROW x NLAY cells into IA (the zone
// of every cell, column fastest, then row, then layer). Throws
// ZoneFileError when the file cannot be opened, ends early, holds a field
// that is not an integer or a row format other than "(nIw)", or a zone
// number above 50.
BudgetZones read_zone_file(const std::filesystem::path& path, int NCOL, int NROW, int NLAY,
                                 std::span<int32_t> IA);

}  // namespace aqubud

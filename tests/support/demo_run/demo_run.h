#pragma once
// A stand-in for a steady flow run of a small model in its folder: the
// model's grid, cell status, elevations, conductivities, initial heads,
// wells and rivers are read through the model store, the heads are solved
// on the cell network (the upper layer's thickness taken from the heads),
// and "heads.dat" and "budget.dat" (flows across the right, front and lower
// faces) are written as the flow program writes them. Enough of a run for
// pathlines, not a replacement of the flow program.
#include <filesystem>
#include <string>

namespace aqtest {

// Empty on success, otherwise what could not be read or written.
std::string Write_Demo_Run(const std::filesystem::path& model_file);

}  // namespace aqtest

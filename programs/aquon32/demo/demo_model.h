#pragma once
// The example model of examples/demo: a 10 x 10 grid of 100 m cells in two
// layers, with boundary conditions, layer elevations, conductivities and
// initial heads, a well and a river, written by the system's own writers
// (the well and river package files included).
#include <filesystem>
#include <string>

namespace aq {

inline constexpr const char* kDemoModelName = "DEMO.aq5";

// Writes the demo model into folder (created when missing), replacing the
// files of an earlier demo. Empty on success, otherwise what failed.
std::string Write_Demo_Model(const std::filesystem::path& folder);

}  // namespace aq

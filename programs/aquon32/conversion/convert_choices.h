#pragma once
// What the convert dialog decides from its boxes: the destination folder of
// a conversion, the refinement factors and the texts it shows.
#include <filesystem>
#include <optional>
#include <string>

#include "aquon32/conversion/modflow_import.h"

namespace aq {

// The folder "aq5_n" beside the source, for the smallest n = 1, 2, ... that
// names no existing folder (or file).
std::filesystem::path Next_Destination_Folder(const std::filesystem::path& sourceFolder);

// A refinement factor box: its number rounded (halves to even), when it lies
// in 1..10.
std::optional<int> Refinement_Factor(const std::string& text);
inline constexpr const char* kRefinementRange = "Valid range of the refinement factor is 1 to 10.";

// The tab texts after a file was chosen (dest: the destination folder with
// its trailing separator).
std::string Model_Chosen_Text(const std::string& dest, bool submodel);
std::string Name_File_Text(const std::string& dest, const PackageFileTable& table, bool allFound);

}  // namespace aq

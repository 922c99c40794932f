#include "aquon32/results/result_names.h"

#include <string>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/results/moc3d_results.h"
#include "platform/files.h"

namespace aq {

std::filesystem::path Find_Result_File(const std::filesystem::path& folder, std::string_view name) {
  return platform::find_ignoring_case(folder, std::string(name));
}

std::filesystem::path Species_Result_File(const std::filesystem::path& folder, int species) {
  return Find_Result_File(folder, Get_Ucn_File_Name(species));
}

std::vector<int> Species_With_Results(const std::filesystem::path& folder) {
  std::vector<int> found;
  for (int n = 1; n <= SpeciesTable::kSpecies; ++n)
    if (File_Exists(Species_Result_File(folder, n))) found.push_back(n);
  return found;
}

}  // namespace aq

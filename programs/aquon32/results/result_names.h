#pragma once
// Where the engines' result files lie in a model folder. An engine writes
// its results under the names its input gives ("heads.dat", "budget.dat"
// of MODFLOW's name file) or under names of its own: MT3DMS 5.3 writes
// "MT3D001.UCN", "MT3D001.OBS" and "MT3D001.MAS" in capitals, and a model
// folder copied from a system that ignores letter case may spell any name
// either way. Every reader of an engine's results finds its file here, as
// the run's own check does, whatever the letter case of the name. Where
// several spellings are there (an old "mt3d001.ucn" beside the
// "MT3D001.UCN" of the last run), the file written last is the result.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aq {

// The file of folder called name in any letter case that was written last
// (at equal times the exact spelling, then the first in name order), or
// folder / name when there is none.
std::filesystem::path Find_Result_File(const std::filesystem::path& folder, std::string_view name);

// When the folder of a result file read holds other files of its name in
// another letter case, the sentence that tells the user which one was read;
// otherwise empty.
std::string Result_File_Note(const std::filesystem::path& read);

// The concentration file of an MT3DMS species (`Get_Ucn_File_Name`).
std::filesystem::path Species_Result_File(const std::filesystem::path& folder, int species);

// The species 1 to 30 whose concentration file the folder holds, in order.
std::vector<int> Species_With_Results(const std::filesystem::path& folder);

}  // namespace aq

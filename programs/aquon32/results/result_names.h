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

#include "aquon32/core/transport_side_files.h"

namespace aq {

// The file of folder called name in any letter case that was written last
// (at equal times the exact spelling, then the first in name order), or
// folder / name when there is none.
std::filesystem::path Find_Result_File(const std::filesystem::path& folder, std::string_view name);

// When the folder of a result file read holds other files of its name in
// another letter case, the sentence that tells the user which one was read;
// otherwise empty.
std::string Result_File_Note(const std::filesystem::path& read);

// MT3DMS numbers its files by the species of the run's basic transport
// file in their order there (see mt3d/run_species.h); every reader of its
// results goes through these, so species s is read from the file that the
// run gave it.

// The concentration file of model species `species` in the last MT3DMS run;
// empty when the run did not simulate it or its basic transport file does
// not say which species it simulated.
std::filesystem::path Species_Result_File(const std::filesystem::path& folder, int species);

// The model species 1 to 30 whose concentration file the folder holds, in
// order of their numbers.
std::vector<int> Species_With_Results(const std::filesystem::path& folder);

// Why the folder's MT3DMS concentration files are not read: the run's basic
// transport file is missing or names no species. Empty when they can be
// read or there are none.
std::string Species_Files_Problem(const std::filesystem::path& folder);

// A species as the result lists show it: its number and its name.
std::string Species_Entry(const SpeciesTable& table, int species);

}  // namespace aq

#pragma once
// The model backup offered before a grid refinement rewrites every file of
// the model: a copy of the model's files in a fresh numbered folder beside it.
#include <filesystem>
#include <optional>

namespace aq {

// The first folder "aq5_<n>" (n = 1, 2, ... limit) in folder that does not
// exist yet; none when every one up to limit exists.
std::optional<std::filesystem::path> Backup_Folder_Candidate(const std::filesystem::path& folder,
                                                             int limit = 32767);

// Asks whether to save a backup of the open model; Yes marks every engine
// input file for regeneration, makes the folder and copies into it every file
// of the model folder named model name + "." + any extension (names compared
// without regard to case). A failure is reported and leaves every
// refinement step at 1, so that the refinement that follows changes nothing.
void make_backup_of_model();

}  // namespace aq

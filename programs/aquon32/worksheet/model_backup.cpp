/*
 * Offers to copy the open model's files into a new numbered subfolder before a grid refinement. It
 * picks a free folder name, asks the user, marks the input files for regeneration, makes the
 * folder and copies file by file. The first error ends the work with a message and resets the
 * shared refinement steps; a No leaves them as they are.
 */
#include "aquon32/worksheet/model_backup.h"

#include <string>
#include <system_error>
#include <vector>

#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/text_case.h"
#include "platform/ui.h"

namespace aq {

namespace {

// Starts at 1 because steps are counted from 1; element 0 is left alone, and an empty vector
// passes unchanged.
void Reset_Steps(std::vector<std::int16_t>& steps) {
  for (std::size_t i = 1; i < steps.size(); ++i) steps[i] = 1;
}

void Backup_Failed(const std::string& error) {
  platform::ui().message_box(
      {"Refinement aborted: Cannot make a correct copy of the original model due to the error: " + error,
       kProgramTitle});
  Reset_Steps(RefinementSteps.Columns);
  Reset_Steps(RefinementSteps.Rows);
  Reset_Steps(RefinementSteps.Layers);
}

// The files of the model folder whose name is the model's name, a point and
// any extension; the name is matched as it stands, letter case aside, so a
// model name with wildcard characters selects no other file.
std::vector<std::filesystem::path> Model_Files(const std::filesystem::path& folder, const std::string& stem,
                                               std::error_code& error) {
  // The point is part of the prefix: for a model "test", "test.dat" matches and "test2.dat" does
  // not.
  const std::string prefix = platform::fold_case(stem + ".");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // A separate error code, so that an entry whose type cannot be read is skipped without failing
    // the whole listing.
    std::error_code kind;
    if (!entry.is_regular_file(kind)) continue;
    const std::string name = platform::fold_case(entry.path().filename().string());
    // The name must be longer than the prefix, so "test." with nothing after the point is left
    // out.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) files.push_back(entry.path());
  }
  return files;
}

}  // namespace

std::optional<std::filesystem::path> Backup_Folder_Candidate(const std::filesystem::path& folder, int limit) {
  for (int n = 1; n <= limit; ++n) {
    const std::filesystem::path candidate = folder / ("aq5_" + std::to_string(n));
    std::error_code error;
    // With "aq5_1" and "aq5_2" present the result is "aq5_3". A gap in the numbers is filled
    // first.
    if (!std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return std::nullopt;
}

void make_backup_of_model() {
  if (!CurrentModel.open()) return;
  // The question names the folder in full, also for a model named by a
  // path relative to the working folder.
  std::error_code no_working_folder;
  const std::filesystem::path folder =
      std::filesystem::absolute(CurrentModel.ModelPath, no_working_folder).lexically_normal().parent_path();
  const std::optional<std::filesystem::path> candidate = Backup_Folder_Candidate(folder);
  if (!candidate) {
    Backup_Failed("Overflow");
    return;
  }
  // Joining an empty path adds the closing separator to the folder shown.
  const std::string shown = (*candidate / "").string();
  const platform::Answer answer = platform::ui().message_box(
      {"Prior to refining the model, a backup copy of your model can be saved in the folder " + shown + "." +
           " Do you want to save a backup copy?",
       kProgramTitle, platform::Icon::None, platform::Buttons::YesNo});
  if (answer != platform::Answer::Yes) return;
  Invalidate_Input_Files({.modflow = true, .mt3d = true, .moc3d = true, .mt3dms = true});
  std::error_code error;
  std::filesystem::create_directory(*candidate, error);
  if (error) return Backup_Failed(error.message());
  // The backup folder already lies in this folder, but only regular files are listed, so it is not
  // picked up itself.
  const auto files = Model_Files(folder, CurrentModel.base().filename().string(), error);
  if (error) return Backup_Failed(error.message());
  for (const auto& file : files) {
    // Files copied before a failure stay in the backup folder.
    std::filesystem::copy_file(file, *candidate / file.filename(), error);
    if (error) return Backup_Failed(error.message());
  }
}

}  // namespace aq

/*
 * Gives windows and writers one place for progress, dialogs, file copying and value ranges, mostly
 * as thin layers over the platform calls. The three dialogs share one path: Request fills in the
 * common fields, each dialog adds its own checks, and Run_Dialog shows the result. State comes
 * from two places, the installed progress display and CurrentModel, whose folder serves when the
 * caller names none.
 */
#include "aquon32/core/common_helpers.h"

#include <cmath>
#include <stdexcept>
#include <system_error>

#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/text_case.h"
#include "platform/ui.h"

namespace aq {

namespace fs = std::filesystem;

namespace {

// The function-local static is built on first use, so a display can be installed or looked up at
// any time. It starts empty, which is why the caller tests it before calling it.
MeterDisplay& Meter() {
  static MeterDisplay display;
  return display;
}

std::optional<platform::FileChoice> Run_Dialog(platform::FileDialogRequest request, bool saving) {
  return saving ? platform::ui().save_file_dialog(request) : platform::ui().open_file_dialog(request);
}

FileDialogOutcome Outcome(const std::optional<platform::FileChoice>& choice) {
  FileDialogOutcome out;
  if (!choice) return out;
  out.ok = true;
  out.path = choice->path;
  out.fileTitle = choice->path.filename().string();
  out.filterIndex = choice->filterIndex;
  return out;
}

platform::FileDialogRequest Request(const std::string& defaultExt, const std::string& dialogTitle,
                                    const std::string& filter, const fs::path& folder) {
  platform::FileDialogRequest r;
  r.title = dialogTitle;
  r.filter = filter;
  r.defaultExt = defaultExt;
  r.folder = folder.empty() ? CurrentModel.ModelFolder : folder;
  return r;
}

// More than 4 characters are required, so a file named just ".eer" does not count, while "a.EER"
// does.
bool Has_Eer_Extension(const std::string& name) {
  return name.size() > 4 && platform::equal_ignoring_case(std::string_view(name).substr(name.size() - 4), ".eer");
}

}  // namespace

void Set_Progress_Meter(MeterDisplay display) { Meter() = std::move(display); }

bool Update_Progress_Meter(std::int16_t& lastShown, std::int16_t& percent) {
  // With lastShown 40, a percent of 44 returns here without polling, so Esc is noticed only at
  // steps of 5 or more; 45 goes on.
  if (percent < lastShown + 5) return false;
  // percent is the caller's own variable, so the cap changes it there too. The cap follows the
  // step test: 103 after 96 passes and is shown as 100.
  if (percent > 100) percent = 100;
  if (Meter()) Meter()(percent);
  lastShown = percent;
  return platform::poll_escape_beeping();
}

bool Escape_Pressed() { return platform::poll_escape(); }

bool File_Exists(const fs::path& path) { return platform::file_exists(path); }

FileDialogOutcome Show_Open_Dialog(const std::string& defaultExt, const std::string& dialogTitle,
                                   const std::string& filter, const fs::path& folder) {
  platform::FileDialogRequest r = Request(defaultExt, dialogTitle, filter, folder);
  r.fileMustExist = true;
  return Outcome(Run_Dialog(r, false));
}

FileDialogOutcome Show_Save_Dialog(const std::string& defaultExt, const std::string& dialogTitle,
                                   const std::string& filter, const fs::path& folder) {
  platform::FileDialogRequest r = Request(defaultExt, dialogTitle, filter, folder);
  r.filterIndex = 1;
  r.pathMustExist = true;
  r.overwritePrompt = true;
  r.refuse = Model_File_Guard(CurrentModel.ModelIniPath, dialogTitle);
  return Outcome(Run_Dialog(r, true));
}

BaseDialogOutcome Show_Open_Dialog_Base(const std::string& defaultExt, const std::string& dialogTitle,
                                        const std::string& filter, const fs::path& folder) {
  platform::FileDialogRequest r = Request(defaultExt, dialogTitle, filter, folder);
  r.pathMustExist = true;
  const auto choice = Run_Dialog(r, false);
  BaseDialogOutcome out;
  if (!choice) return out;
  out.ok = true;
  out.path = choice->path;
  out.basePath = choice->path;
  // Only the last extension goes: "grid.v1.dat" becomes "grid.v1".
  out.basePath.replace_extension();
  return out;
}

std::string Get_Short_Path(const fs::path& path, bool createIfMissing) {
  std::error_code ec;
  const fs::path shortPath = platform::short_path_name(path, createIfMissing, ec);
  if (ec) throw fs::filesystem_error("The file cannot be created", path, ec);
  return shortPath.string();
}

bool Copy_EER_Files(const fs::path& programPath, const fs::path& modelFolder) {
  const fs::path folder = programPath.parent_path();
  if (folder.empty()) return true;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  bool ok = true;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (!Has_Eer_Extension(name) || !entry.is_regular_file(ec)) continue;
    // The name is looked up in any letter case, so a "RUN.EER" already in the model folder keeps
    // "run.eer" from being copied beside it.
    if (fs::exists(platform::find_ignoring_case(modelFolder, name), ec)) continue;
    // A failed copy only marks the result; the remaining files are still tried. With
    // copy_options::none, a target that exists after all is an error, not a replacement.
    if (!fs::copy_file(entry.path(), modelFolder / name, fs::copy_options::none, ec)) ok = false;
  }
  return ok;
}

bool Copy_EER_Files(const fs::path& programPath) {
  return Copy_EER_Files(programPath, CurrentModel.ModelFolder);
}

float Log10(double value) {
  // Written as a negated test so that NaN, for which every comparison is false, is refused along
  // with 0 and negative values.
  if (!(value > 0)) throw std::domain_error("Log10 of a value that is not positive");
  return static_cast<float>(std::log(value) / std::log(10.0));
}

ValueRange Get_Layer_Value_Range(const LayerValueSets& values, int set, bool ignoreInactive,
                                 const BoundaryLayers* ibound, const OptionsSettings& options) {
  ValueRange range;
  // A null ibound turns the skipping off even when ignoreInactive is set, so ibound is not
  // dereferenced below.
  const bool skipInactive = ignoreInactive && ibound;
  // Row by row, as the values lie in memory; the range does not depend on the order.
  for (int row = 1; row <= values.nrow; ++row) {
    for (int col = 1; col <= values.ncol; ++col) {
      if (skipInactive && ibound->ibound(row, col) == 0) continue;
      const float v = values(set, row, col);
      // The negated comparison also drops NaN. A cell set to 1E+30 as a float is dropped as well,
      // since the nearest float lies slightly above the double 1E+30.
      if (!(double(v) < 1E+30) || v == options.CINACT || v == options.HNOFLO || v == options.HDRY) continue;
      // Two separate tests, not an else: the range starts inverted, so a first value of 5 must set
      // both max and min.
      if (v > range.max) range.max = v;
      if (v < range.min) range.min = v;
    }
  }
  return range;
}

}  // namespace aq

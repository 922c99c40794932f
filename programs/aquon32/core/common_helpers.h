#pragma once
// Small routines that the main program's windows and writers share: the
// progress helper of long drawing loops and the Esc poll, testing whether a
// file exists, the open and save dialogs, the base-10 logarithm, the value
// range of one layer, short paths for batch files and the copying of an
// engine's ".eer" files into the model folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_settings.h"

namespace aq {

// ------------------------------------------------------------- progress

// The main window's progress bar: it installs what shows a percentage when
// it loads and removes it (an empty function) when it unloads.
using MeterDisplay = std::function<void(int percent)>;
void Set_Progress_Meter(MeterDisplay display);

// Called by a long drawing loop after each item with the percentage done and
// the value last shown (0 at the start). Only when percent has grown by 5 or
// more: percent is capped at 100, the bar shows it, lastShown takes it, and
// one pending input event of the main window is removed without being
// delivered. True when that event was a press of Esc (the loop stops); any
// other key beeps and is lost.
bool Update_Progress_Meter(std::int16_t& lastShown, std::int16_t& percent);

// Removes one pending input event of the main window; true when it was a
// press of Esc. No beep. The animation player polls with it between frames.
bool Escape_Pressed();

// ---------------------------------------------------------------- files

// True when path names a file that can be opened for reading; an empty path
// and a folder are false.
bool File_Exists(const std::filesystem::path& path);

// The outcome of a file dialog. The path keeps the letter case the user
// chose: on this file system another case names another file.
struct FileDialogOutcome {
  bool ok = false;  // false: cancelled, nothing else is set
  std::filesystem::path path;
  std::string fileTitle;  // the file name without its folder
  int filterIndex = 1;    // the filter in use, from 1
};

// The three dialogs serve the files of the open model: they start in the
// folder given, or, when none is, in the model's folder (the working
// folder, where the program happened to start, only without a model), so
// that a file is not saved into another model's folder by mistake.

// An Open dialog for an existing file. filter: "AQ models (*.aq5)|*.aq5";
// defaultExt without the dot.
FileDialogOutcome Show_Open_Dialog(const std::string& defaultExt, const std::string& dialogTitle,
                                   const std::string& filter, const std::filesystem::path& folder = {});
// A Save dialog that starts on the first filter and asks before an existing
// file is replaced; the folder must exist.
FileDialogOutcome Show_Save_Dialog(const std::string& defaultExt, const std::string& dialogTitle,
                                   const std::string& filter, const std::filesystem::path& folder = {});

struct BaseDialogOutcome {
  bool ok = false;
  std::filesystem::path path;
  // path without the extension of its file name; a "." in a folder's name
  // is not an extension: data/model.old/grid stays data/model.old/grid.
  std::filesystem::path basePath;
};
// An Open dialog for a file that need not exist yet (its folder must).
BaseDialogOutcome Show_Open_Dialog_Base(const std::string& defaultExt, const std::string& dialogTitle,
                                        const std::string& filter, const std::filesystem::path& folder = {});

// The short form of path for batch and answer files (the path itself here),
// with an empty file created first when createIfMissing and none exists.
// Empty when nothing exists at path. Throws std::filesystem::filesystem_error
// when the empty file cannot be created.
std::string Get_Short_Path(const std::filesystem::path& path, bool createIfMissing);

// Copies every ".eer" file (any case) of the engine program's folder into
// modelFolder where no file of that name (in any case) is there yet; files
// present are never replaced. Names are compared as they are, never as
// patterns. False when the program's folder cannot be listed or a copy
// failed; a program path without a folder copies nothing.
bool Copy_EER_Files(const std::filesystem::path& programPath, const std::filesystem::path& modelFolder);
// The same into the open model's folder.
bool Copy_EER_Files(const std::filesystem::path& programPath);

// --------------------------------------------------------------- numbers

// The base-10 logarithm, worked out in double precision and rounded to a
// single. Throws std::domain_error for a value of 0 or below.
float Log10(double value);

struct ValueRange {
  float max = -1E+31f;
  float min = 1E+31f;
};

// The largest and smallest valid value of one value set of the current
// layer: values of 1E+30 and above and those equal to CINACT, HNOFLO or HDRY
// do not count. With ignoreInactive and an IBOUND layer (pass nullptr when
// IBOUND is not specified), cells whose IBOUND is 0 are skipped. With no
// counted value the range stays (-1E+31, 1E+31).
ValueRange Get_Layer_Value_Range(const LayerValueSets& values, int set, bool ignoreInactive,
                                 const BoundaryLayers* ibound, const OptionsSettings& options);

}  // namespace aq

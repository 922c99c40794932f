#pragma once
// Animation: a result of one layer through time made into numbered bitmap
// frames <base>.<n> and played back, each frame for a display time, until
// Esc. The frame files are matched literally: only <base>.<digits> in the
// frame folder count as frames.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/flow_dialogs/dialog_common.h"

namespace aq {

// What the dialog's OK hands to the player.
struct AnimationPlan {
  std::int16_t ResultType = 0;  // 0 heads, 1 drawdowns, 2 MT3D, 3 MT3DMS, 4 MOC3D concentrations
  std::int16_t Layer = 1;
  std::string FrameBase;        // frame files without the number
  std::int16_t CreateFrames = 1;
  float DisplayTime = 0.3f;     // seconds a frame
};
extern AnimationPlan PlannedAnimation;

inline constexpr const char* kResultTypes[] = {"Hydraulic Head", "Drawdown", "Concentration (MT3D)",
                                               "Concentration (MT3DMS)", "Concentration (MOC3D)"};
inline constexpr const char* kNoFrameFile = "Click the open file button to select a file.";

// The result file of a type in the model folder (species for MT3DMS).
std::filesystem::path Animation_Result_File(const std::filesystem::path& model_folder, int result_type,
                                            int species);
std::filesystem::path Frame_Path(const std::string& base, int n);
// The frames <base>.<n> of the base's folder, by number (n > 0).
std::vector<std::pair<int, std::filesystem::path>> Frame_Files(const std::string& base);
// The largest frame number, 0 without frames.
int Count_Frames(const std::string& base);
// The same folder, compared by canonical path.
bool Same_Folder(const std::filesystem::path& a, const std::filesystem::path& b);

// The dialog's checks in their order, before the old-frames question.
struct AnimationEntry {
  int result_type = 0;
  int species = 1;
  std::string frame_base;  // or kNoFrameFile
  std::string display_time;
  bool create_frames = true;
};
enum AnimationField { kResultTypeField = 0, kDisplayTimeField = 1 };
Check Animation_Check(const AnimationEntry& entry, const std::filesystem::path& model_folder, float& display_time);
// New frames may not go into the model folder (a base without a folder is
// there too).
Check Frame_Folder_Check(const std::string& frame_base, const std::filesystem::path& model_folder);
// Where the frame file dialog starts: the folder of the frames chosen last
// when it still exists and is not the model folder, else the folder that
// holds the model folder.
std::filesystem::path Frame_Dialog_Folder(const std::string& last_base, const std::filesystem::path& model_folder);
// The question before frames are made while no contours are drawn (the
// frames would all look the same); none when contour lines or the colour
// fill are shown.
std::optional<platform::Message> Contours_Off_Question(const ContourState& contours,
                                                       const GridAppearanceSettings& appearance);
// The question before old frames are deleted; none without old frames.
std::optional<platform::Message> Old_Frames_Question(const std::string& base);
// Deletes the frames of the base; false when one could not be deleted.
bool Delete_Frames(const std::string& base);

// The active stress periods as [start, end) times.
struct PeriodSpan {
  int period;
  double start, end;
};
std::vector<PeriodSpan> Active_Periods();
// The active period that holds time t, or `kept`.
int Period_Of_Time(const std::vector<PeriodSpan>& periods, double t, int kept);

// What frame making needs of the main window: show the values of the
// period (value set 1 of the layer, then the redraw), save the worksheet as
// frame n, and whether Esc was pressed.
struct FrameServices {
  std::function<void(std::span<const float> values, int period)> show;
  std::function<bool(const std::filesystem::path& frame)> save;
  std::function<bool()> escape;
};
// The grid and time table the frames are read with.
struct FrameGrid {
  int ncol = 0, nrow = 0, nlay = 0, nper = 0;
  int kept_period = 1;
  int species = 1;
};
// Makes the frames of the plan's result type; the number of frames made.
// Esc stops after the frame it was pressed at; a frame that cannot be saved
// stops the making with a message.
int Make_Animation_Frames(const AnimationPlan& plan, const std::filesystem::path& model_folder,
                          const FrameGrid& grid, const FrameServices& services);

}  // namespace aq

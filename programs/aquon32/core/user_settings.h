#pragma once
// The per-user settings of the main program (store application "AQ5.1"):
// the MODFLOW version chosen last, the paths of the programs it starts, the
// unit numbers it writes into the engines' input files, the four most
// recently used model files and the placement of the main window.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "aquon32/core/program_settings.h"

namespace aq {

// One entry of the File menu's recent-files list: Tag holds the full path,
// Caption the text shown; a hidden entry shows no file.
struct RecentEntry {
  std::string Tag;
  std::string Caption;
  bool Visible = false;
  friend bool operator==(const RecentEntry&, const RecentEntry&) = default;
};

// The main window's placement: state 0 normal, 1 minimized, 2 maximized;
// measures in twips. ApplyGeometry is false when the stored state was
// minimized: the window then starts normal at its own position and size.
struct WindowPlacement {
  std::int16_t WindowState = 0;
  std::int32_t Top = 0, Left = 0, Height = 0, Width = 0;
  bool ApplyGeometry = true;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The File menu's recent files and the main window's placement; the other
// groups of the store are the ProgramSettings (program_settings.h).
struct WindowSettings {
  std::array<RecentEntry, 4> RecentUsed;
  WindowPlacement Placement;
  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The program's recent files and window placement (one per program).
extern WindowSettings MainWindowSettings;

inline constexpr const char* kUserSettingsApplication = "AQ5.1";

// The groups of Read_Settings and Save_Settings.
struct SettingsGroups {
  bool version = false, programs = false, units = false, recentFiles = false;
};

// Where the defaults come from: the program folder for the program paths,
// the screen size in twips for the window.
struct SettingsContext {
  std::filesystem::path programFolder;
  std::int32_t screenHeight = 0, screenWidth = 0;
};

// The program's context, set at start-up.
extern SettingsContext ProgramContext;

// Reads the chosen groups, in the order version, programs, units, recent
// files (with the window placement). A missing key gives its default; a
// stored unit number or measure that is not a number leaves the setting as
// it was; an empty program path gives the default path.
void Read_Settings(ProgramSettings& programs, WindowSettings& window, SettingsGroups groups,
                   const SettingsContext& context,
                   const std::string& application = kUserSettingsApplication);

// Writes the chosen groups, then the window placement (every call).
void Save_Settings(const ProgramSettings& programs, const WindowSettings& window,
                   SettingsGroups groups, const std::string& application = kUserSettingsApplication);

// The default path of the MODFLOW program of a version text: its name
// without ".exe" in programFolder or else on PATH; the bare name when
// neither holds it. The other programs' defaults follow the same rule.
std::string Default_Modflow_Program(const std::string& version,
                                    const std::filesystem::path& programFolder);

// The caption of recent-files entry k (0 to 3): "&" k+1, a blank and the
// path; a path of 40 characters or more as its first 18, "..." and its last 19.
std::string Recent_File_Caption(int k, const std::string& path);

}  // namespace aq

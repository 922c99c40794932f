/*
 * Moves the program's settings between memory and the per-user settings store, group by group.
 * Tables pair a store key with a pointer to the member it belongs to, so reading and saving walk
 * the same rows. The MODFLOW version steers the other groups: its text names the store section of
 * the unit numbers and selects the key of the MODFLOW program path, so it is read before them.
 * Stored numbers pass through one strict parser, and what it refuses leaves the setting unchanged.
 */
#include "aquon32/core/user_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "aquon32/core/number_forms.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "platform/text_case.h"

namespace aq {

WindowSettings MainWindowSettings;
SettingsContext ProgramContext;

namespace {

namespace fs = std::filesystem;

// The default path of a program the Windows installation kept below the
// program folder ("\\modflw96\\lkmt2\\modflow2.exe"): here the programs are
// called by their name without ".exe", ours lie beside this program and the
// others on PATH. A program found nowhere is its bare name, which the run
// dialogs report as missing.
std::string Default_Program_Path(const fs::path& folder, std::string windowsPath) {
  // Where the backslash is no path separator, filename() would return the whole text. With
  // slashes, the example above comes out as "modflow2.exe" and then as "modflow2".
  std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
  std::string name = fs::path(windowsPath).filename().string();
  // The name must be longer than the ending, so that a bare ".exe" does not become an empty name.
  if (name.size() > 4 && platform::equal_ignoring_case(name.substr(name.size() - 4), ".exe"))
    name.resize(name.size() - 4);
  const fs::path found = platform::find_program(name, {folder});
  return found.empty() ? name : found.string();
}

// One row serves both reading and saving. Of path, only the last part counts, since
// Default_Program_Path drops the folders.
struct ProgramKey {
  const char* key;
  std::string ProgramSettings::*field;
  const char* path;
};

const ProgramKey kPrograms[] = {
    {"PEST", &ProgramSettings::PestProgram, "pest/wspest.exe"},
    {"AQTRAK", &ProgramSettings::AqtrakProgram, "aqtrak.exe"},
    {"MT3D", &ProgramSettings::Mt3dProgram, "mt3d/mt3d.exe"},
    {"MT3DMS", &ProgramSettings::Mt3dmsProgram, "mt3dms/mt3dms.exe"},
    {"MOC3D", &ProgramSettings::Moc3dProgram, "moc3d/moc3d.exe"},
    {"InverseCode", &ProgramSettings::InverseCodeProgram, "ucode/mrdrive.exe"},
};

// What depends on the version: NotForMt3dms rows are skipped when the units are read for the
// MT3DMS interface version, and Str1 takes its default from the version's str_slot instead of the
// row's fallback.
enum class UnitRule { Always, NotForMt3dms, Str1 };

// Units is the struct that holds the numbers, so one row type and one reader serve both the
// MODFLOW and the MOC3D tables.
template <class Units>
struct UnitKey {
  const char* key;
  std::int16_t Units::*field;
  std::int16_t fallback;
  UnitRule rule;
};

// In the order the units are saved; IUNIT_OF_DEN1 is read first.
const UnitKey<IunitSlots> kModflowUnits[] = {
    {"IUNIT_OF_BCF", &IunitSlots::IUNIT_OF_BCF, 1, UnitRule::Always},
    {"IUNIT_OF_WEL", &IunitSlots::IUNIT_OF_WEL, 2, UnitRule::Always},
    {"IUNIT_OF_DRN", &IunitSlots::IUNIT_OF_DRN, 3, UnitRule::Always},
    {"IUNIT_OF_RIV", &IunitSlots::IUNIT_OF_RIV, 4, UnitRule::Always},
    {"IUNIT_OF_EVT", &IunitSlots::IUNIT_OF_EVT, 5, UnitRule::Always},
    {"IUNIT_OF_GHB", &IunitSlots::IUNIT_OF_GHB, 7, UnitRule::Always},
    {"IUNIT_OF_RCH", &IunitSlots::IUNIT_OF_RCH, 8, UnitRule::Always},
    {"IUNIT_OF_SIP", &IunitSlots::IUNIT_OF_SIP, 9, UnitRule::Always},
    {"IUNIT_OF_DE45", &IunitSlots::IUNIT_OF_DE45, 10, UnitRule::NotForMt3dms},
    {"IUNIT_OF_SSOR", &IunitSlots::IUNIT_OF_SSOR, 11, UnitRule::Always},
    {"IUNIT_OF_OC", &IunitSlots::IUNIT_OF_OC, 12, UnitRule::Always},
    {"IUNIT_OF_PCG2", &IunitSlots::IUNIT_OF_PCG2, 13, UnitRule::Always},
    {"IUNIT_OF_STR1", &IunitSlots::IUNIT_OF_STR1, 14, UnitRule::Str1},
    {"IUNIT_OF_HFB1", &IunitSlots::IUNIT_OF_HFB1, 16, UnitRule::Always},
    {"IUNIT_OF_RES1", &IunitSlots::IUNIT_OF_RES1, 17, UnitRule::NotForMt3dms},
    {"IUNIT_OF_IBS1", &IunitSlots::IUNIT_OF_IBS1, 19, UnitRule::NotForMt3dms},
    {"IUNIT_OF_CHD1", &IunitSlots::IUNIT_OF_CHD1, 20, UnitRule::Always},
    {"IUNIT_OF_DEN1", &IunitSlots::IUNIT_OF_DEN1, 21, UnitRule::Always},
};

// These units have a store section of their own, "MOC3D", and so are shared by all MODFLOW
// versions.
const UnitKey<Moc3dUnits> kMoc3dUnits[] = {
    {"IUNIT_OF_MOCLST", &Moc3dUnits::IUNIT_OF_MOCLST, 101, UnitRule::Always},
    {"IUNIT_OF_MOCMAIN", &Moc3dUnits::IUNIT_OF_MOCMAIN, 102, UnitRule::Always},
    {"IUNIT_OF_MOCCRCH", &Moc3dUnits::IUNIT_OF_MOCCRCH, 103, UnitRule::Always},
    {"IUNIT_OF_MOCCNCA", &Moc3dUnits::IUNIT_OF_MOCCNCA, 104, UnitRule::Always},
    {"IUNIT_OF_MOCCNCB", &Moc3dUnits::IUNIT_OF_MOCCNCB, 105, UnitRule::Always},
    {"IUNIT_OF_MOCPRTA", &Moc3dUnits::IUNIT_OF_MOCPRTA, 106, UnitRule::Always},
    {"IUNIT_OF_MOCPRTB", &Moc3dUnits::IUNIT_OF_MOCPRTB, 107, UnitRule::Always},
    {"IUNIT_OF_MOCVELA", &Moc3dUnits::IUNIT_OF_MOCVELA, 108, UnitRule::Always},
    {"IUNIT_OF_MOCVELB", &Moc3dUnits::IUNIT_OF_MOCVELB, 109, UnitRule::Always},
    {"IUNIT_OF_MOCOBSIN", &Moc3dUnits::IUNIT_OF_MOCOBSIN, 110, UnitRule::Always},
    {"IUNIT_OF_MOCOBSOUT", &Moc3dUnits::IUNIT_OF_MOCOBSOUT, 111, UnitRule::Always},
};

template <class Units>
std::int16_t Unit_Default(const UnitKey<Units>& u, const std::string& version) {
  return u.rule == UnitRule::Str1 ? Modflow_Version_Info(version).str_slot : u.fallback;
}

// A stored number as the whole text: blanks around it allowed, an integer
// setting takes it rounded with halves to even; anything else is no number.
std::optional<double> Whole_Number(std::string text) {
  // A text of blanks is no number. After the trimming at least one character is left, so *first
  // can be read.
  const auto b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  const auto e = text.find_last_not_of(" \t");
  text = text.substr(b, e - b + 1);
  const char* first = text.data();
  // from_chars accepts a minus sign but no leading plus.
  if (*first == '+') ++first;
  double value = 0;
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  // The number must reach the end of the text: " 12 " gives 12 and "1e2" gives 100, while "12a" or
  // a value outside the range of double gives none.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The fallback goes in as text and returns through the same parser, so a missing key sets field to
// the fallback. Text that is no number, or a number for which the conversion to T gives no result,
// leaves field as it was. The size of T picks the conversion: 2 bytes for to_int16, otherwise
// to_int32.
template <class T>
void Read_Number(const platform::SettingsStore& store, const std::string& section,
                 const std::string& key, T fallback, T& field) {
  const auto value = Whole_Number(store.get(section, key, integer_text(fallback)));
  if (!value) return;
  std::optional<T> fits;
  if constexpr (sizeof(T) == 2) fits = to_int16(*value);
  else fits = to_int32(*value);
  if (fits) field = *fits;
}

template <class Units>
void Read_Unit(const platform::SettingsStore& store, const std::string& section,
               const UnitKey<Units>& u, const std::string& version, Units& units) {
  Read_Number<std::int16_t>(store, section, u.key, Unit_Default(u, version), units.*u.field);
}

std::string Read_Program(const platform::SettingsStore& store, const std::string& key,
                         const std::string& fallback) {
  // With "" as the store's default, a missing key and an empty stored path are one case, and both
  // give fallback.
  const std::string stored = store.get("PATH", key, "");
  return stored.empty() ? fallback : stored;
}

void Read_Window_Placement(const platform::SettingsStore& store, const SettingsContext& context,
                           WindowPlacement& w) {
  Read_Number<std::int16_t>(store, "Startup", "WindowState", 0, w.WindowState);
  // Judges the field after the read, so with an unreadable stored state the value w already had
  // decides. For state 1 the four measures are not read and keep what w held.
  w.ApplyGeometry = w.WindowState != 1;
  if (!w.ApplyGeometry) {
    w.WindowState = 0;
    return;
  }
  Read_Number<std::int32_t>(store, "Startup", "Top", 0, w.Top);
  Read_Number<std::int32_t>(store, "Startup", "Left", 0, w.Left);
  // Without stored measures the window covers the whole screen: position 0, 0 and the size from
  // context.
  Read_Number<std::int32_t>(store, "Startup", "Height", context.screenHeight, w.Height);
  Read_Number<std::int32_t>(store, "Startup", "Width", context.screenWidth, w.Width);
}

std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::string Default_Modflow_Program(const std::string& version,
                                    const std::filesystem::path& programFolder) {
  return Default_Program_Path(programFolder, Modflow_Version_Info(version).default_path);
}

std::string Recent_File_Caption(int k, const std::string& path) {
  // 18 + 3 + 19 = 40, so the shown path never exceeds 40 characters, and one of 39 is shown whole.
  // In a menu the "&" makes the digit the entry's access key.
  const std::string shown =
      path.size() >= 40 ? path.substr(0, 18) + "..." + path.substr(path.size() - 19) : path;
  return "&" + std::to_string(k + 1) + " " + shown;
}

void Read_Settings(ProgramSettings& programs, WindowSettings& window, SettingsGroups groups,
                   const SettingsContext& context, const std::string& application) {
  const platform::SettingsStore store(application);
  // A reference, not a copy: after the next line has read a new version, everything below uses it.
  // Without the version group, the version already in programs applies.
  const std::string& version = programs.ModflowVersion;
  if (groups.version) programs.ModflowVersion = store.get("VERSION", "MODFLOW", kDefaultModflowVersion);
  if (groups.programs) {
    // The default is worked out as an argument, so the program is searched for even when a path is
    // stored.
    for (const ProgramKey& p : kPrograms)
      programs.*p.field =
          Read_Program(store, p.key, Default_Program_Path(context.programFolder, p.path));
    // Not a row of kPrograms because its key changes with the version.
    programs.ModflowProgram = Read_Program(store, Modflow_Version_Info(version).path_key,
                                           Default_Modflow_Program(version, context.programFolder));
  }
  if (groups.units) {
    for (const auto& u : kMoc3dUnits) Read_Unit(store, "MOC3D", u, version, programs.MOC3D);
    const bool mt3dms = version == kMt3dmsInterfaceVersion;
    // The row is found by its place, so IUNIT_OF_DEN1 must stay last in kModflowUnits. The loop
    // below passes over it by address, as it has been read here.
    const auto& den1 = kModflowUnits[std::size(kModflowUnits) - 1];
    Read_Unit(store, version, den1, version, programs.IUNIT);
    for (const auto& u : kModflowUnits) {
      if (&u == &den1 || (mt3dms && u.rule == UnitRule::NotForMt3dms)) continue;
      Read_Unit(store, version, u, version, programs.IUNIT);
    }
  }
  if (groups.recentFiles) {
    for (int k = 0; k < 4; ++k) {
      const std::string path =
          Trimmed(store.get("Recent Used Files", "File#" + std::to_string(k + 1), ""));
      RecentEntry& entry = window.RecentUsed[k];
      if (!platform::file_exists(path)) {
        // Entries keep their places: a missing file hides entry k and does not move the later ones
        // up.
        entry.Visible = false;  // the tag stays as it was
        continue;
      }
      entry.Tag = path;
      entry.Caption = Recent_File_Caption(k, path);
      entry.Visible = true;
    }
    Read_Window_Placement(store, context, window.Placement);
  }
}

void Save_Settings(const ProgramSettings& programs, const WindowSettings& window,
                   SettingsGroups groups, const std::string& application) {
  platform::SettingsStore store(application);
  const std::string& version = programs.ModflowVersion;
  if (groups.version) store.save("VERSION", "MODFLOW", version);
  if (groups.programs) {
    for (const ProgramKey& p : kPrograms) store.save("PATH", p.key, programs.*p.field);
    // The key follows the current version, so ModflowVersion and ModflowProgram must belong
    // together at this point, or the path is stored for the wrong version.
    store.save("PATH", Modflow_Version_Info(version).path_key, programs.ModflowProgram);
  }
  if (groups.units) {
    for (const auto& u : kMoc3dUnits)
      store.save("MOC3D", u.key, signed_integer_text(programs.MOC3D.*u.field));
    // Writes every row, also those that are not read back for the MT3DMS interface version.
    for (const auto& u : kModflowUnits)
      store.save(version, u.key, signed_integer_text(programs.IUNIT.*u.field));
  }
  if (groups.recentFiles) {
    // A hidden entry (its file was missing at reading) is written empty.
    for (int k = 0; k < 4; ++k)
      store.save("Recent Used Files", "File#" + std::to_string(k + 1),
                 window.RecentUsed[k].Visible ? window.RecentUsed[k].Tag : "");
  }
  // Written even when no group is chosen, so window must hold the real placement on every call; a
  // fresh WindowSettings would overwrite the stored measures with zeros.
  const WindowPlacement& w = window.Placement;
  store.save("Startup", "WindowState", integer_text(w.WindowState));
  store.save("Startup", "Top", integer_text(w.Top));
  store.save("Startup", "Left", integer_text(w.Left));
  store.save("Startup", "Height", integer_text(w.Height));
  store.save("Startup", "Width", integer_text(w.Width));
}

}  // namespace aq

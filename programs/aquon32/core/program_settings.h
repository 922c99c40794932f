#pragma once
// The per-user program settings that every model run uses: the chosen MODFLOW
// variant, the paths of the outside programs and the unit slots of the flow
// packages in MODFLOW's IUNIT list. They live in the user settings store
// ("AQ5.1") and are read again whenever a model file is read.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace aq {

// One MODFLOW variant of the run dialogs' version box.
struct ModflowVersionInfo {
  const char* text;          // the version text, also the store section of its unit slots
  const char* path_key;      // key of section "PATH" holding the program path
  const char* default_path;  // where the Windows installation kept it; the name counts here
  bool free_format;          // the basic package says "FREE" instead of the IUNIT list
  std::int16_t str_slot;     // default IUNIT slot of the stream package
};

// The seven variants in the order of the version box; the last one, "User's
// own", also stands for any text that is not in the list.
std::span<const ModflowVersionInfo> Modflow_Versions();
const ModflowVersionInfo& Modflow_Version_Info(std::string_view version);

inline constexpr const char* kDefaultModflowVersion = "MODFLOW96 + INTERFACE TO MT3D96 AND LATER";
inline constexpr const char* kMt3dmsInterfaceVersion = "MODFLOW + INTERFACE TO MT3DMS";

// Slot 1..24 of each flow package in MODFLOW's IUNIT list; the package's unit
// number is its slot + 10.
struct IunitSlots {
  std::int16_t IUNIT_OF_BCF = 1, IUNIT_OF_WEL = 2, IUNIT_OF_DRN = 3, IUNIT_OF_RIV = 4,
               IUNIT_OF_EVT = 5, IUNIT_OF_GHB = 7, IUNIT_OF_RCH = 8, IUNIT_OF_SIP = 9,
               IUNIT_OF_DE45 = 10, IUNIT_OF_SSOR = 11, IUNIT_OF_OC = 12, IUNIT_OF_PCG2 = 13,
               IUNIT_OF_STR1 = 18, IUNIT_OF_HFB1 = 16, IUNIT_OF_RES1 = 17, IUNIT_OF_IBS1 = 19,
               IUNIT_OF_CHD1 = 20, IUNIT_OF_DEN1 = 21;
  friend bool operator==(const IunitSlots&, const IunitSlots&) = default;
};

// Unit numbers of the MOC3D files in its name file.
struct Moc3dUnits {
  std::int16_t IUNIT_OF_MOCLST = 101, IUNIT_OF_MOCMAIN = 102, IUNIT_OF_MOCCRCH = 103,
               IUNIT_OF_MOCCNCA = 104, IUNIT_OF_MOCCNCB = 105, IUNIT_OF_MOCPRTA = 106,
               IUNIT_OF_MOCPRTB = 107, IUNIT_OF_MOCVELA = 108, IUNIT_OF_MOCVELB = 109,
               IUNIT_OF_MOCOBSIN = 110, IUNIT_OF_MOCOBSOUT = 111;
  friend bool operator==(const Moc3dUnits&, const Moc3dUnits&) = default;
};

struct ProgramSettings {
  std::string ModflowVersion;
  std::string ModflowProgram, PestProgram, AqtrakProgram, Mt3dProgram, Mt3dmsProgram,
      Moc3dProgram, InverseCodeProgram;
  IunitSlots IUNIT;
  Moc3dUnits MOC3D;
};

// The program settings of this run of the program (one per program).
extern ProgramSettings Programs;

}  // namespace aq

/*
 * Holds the program settings object and the fixed table of MODFLOW variants, which callers get
 * whole as a span or search by version text.
 */
#include "aquon32/core/program_settings.h"

#include <array>

namespace aq {

ProgramSettings Programs;

namespace {

// The size must match the rows: a missing row would leave a null text for the lookup to compare.
constexpr std::array<ModflowVersionInfo, 7> kVersions{{
    {"MODFLOW96 + INTERFACE TO MT3D 1.XX", "AQUON_MODFLOW1", "\\modflw96\\lkmt1\\modflow1.exe", true, 18},
    {"MODFLOW96 + INTERFACE TO MT3D96 AND LATER", "AQUON_MODFLOW2", "\\modflw96\\lkmt2\\modflow2.exe", true, 18},
    {"MODFLOW + INTERFACE TO MT3DMS", "MODF_MT3DMS", "\\mt3dms\\modf.exe", false, 14},
    {"MODFLOW + DENSITY PACKAGE FROM KIWA", "KIWA", "\\modflow\\density\\modden.exe", false, 14},
    {"MODFLOW96", "MODFLOW96", "\\modflw96\\usgs\\modflw96.exe", true, 18},
    {"AQUON 4.X", "AQUON4X", "\\modflow\\lkmt1\\mflowaq4.exe", false, 14},
    {"User's own", "USER_MODFLOW", "\\modflow\\user\\modflow.exe", false, 14},
}};

}  // namespace

std::span<const ModflowVersionInfo> Modflow_Versions() { return kVersions; }

const ModflowVersionInfo& Modflow_Version_Info(std::string_view version) {
  // The match is exact, case included: "modflow96" finds no row and gets the last one.
  for (const auto& v : kVersions)
    if (version == v.text) return v;
  return kVersions.back();
}

}  // namespace aq

#pragma once
// The transport package dialogs' logic: the advection packages of MT3D and
// MT3DMS (scheme, tracking, weighting and the parameter table by scheme),
// the GCG solver, the output control with its output times file
// <model>.prs, the dispersion layer table and the layer-by-layer reaction
// table. Each dialog works on the program's settings; its OK marks the
// package on and the engine files that change for writing.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/mt3d/dispersion_file.h"
#include "aquon32/mt3d/output_times.h"

namespace aq {

// ---------------------------------------------------------------- advection

enum class AdvectionParameter { MXPART, PERCEL, WD, DCEPS, NPLANE, NPL, NPH, NPMIN, NPMAX, SRMULT, NLSINK, NPSINK, DCHMOC };

struct AdvectionRow {
  AdvectionParameter parameter;
  const char* caption;
  bool integer;
};

// The rows of the parameter table for a scheme (MIXELM); none for the TVD
// scheme (-1), whose table shows "No parameter required".
std::vector<AdvectionRow> Advection_Rows(bool mt3dms, int mixelm);
inline constexpr const char* kNoAdvectionParameter = "No parameter required";

double Advection_Value(const AdvectionSettings& s, AdvectionParameter p);
// Whole-number parameters are stored rounded (halves to even).
void Set_Advection_Value(AdvectionSettings& s, AdvectionParameter p, double value);

// A value typed into the table ("," read as "."): empty when it cannot be
// read as the row's type or is negative (refused with a beep).
std::optional<double> Advection_Cell(const std::string& text, bool integer);

// The settings of the dialog's section as the model file holds them, with the
// dialog's own defaults for missing keys; NADVFD is 0 or 2 (central in space).
AdvectionSettings Load_Advection_Settings(bool mt3dms, const std::filesystem::path& ini);

// The scheme list: entry 0..3 is MIXELM 0..3, entry 4 (MT3DMS) the TVD
// scheme -1; a stored value outside the list shows the hybrid scheme.
int Scheme_Entry(bool mt3dms, int mixelm);
int Scheme_Of_Entry(int entry);

// OK: the package on (the basic transport file marked when it was off), the
// advection file marked, the menus refreshed, the section written.
bool Advection_OK(bool mt3dms, const std::filesystem::path& ini);

// ---------------------------------------------------------------- GCG

// The five boxes: MXITER, ITER1, ACCL, CCLOSE, IGCGPR.
std::vector<std::string> Gcg_Texts(const GcgSettings& s);
GcgSettings Load_Gcg_Settings(const std::filesystem::path& ini);
// The checks in their order, then the settings (ISOLVE from the entry of
// the preconditioner list); IGCGPR is stored rounded, since MT3DMS reads it
// as a whole number.
Check Gcg_OK(const std::vector<std::string>& texts, int preconditioner, bool full_tensor, GcgSettings& s);
// After a successful check: the section written, both MT3DMS files marked,
// the solver on and the menus refreshed.
bool Store_Gcg(const GcgSettings& s, const std::filesystem::path& ini);

// ---------------------------------------------------------------- output control

// A new NPRS: times kept, new rows 0.
void Set_Output_Count(OutputTimes& t, std::int16_t nprs);

// The fields of the "Output Times" and "Misc." tabs, checked when they lose
// the focus: 0 NPRS, 1 CINACT, 2 THKMIN, 3 NPRMAS. The value to store, or
// the refusal.
struct OcField {
  double value = 0;
  Check refusal;
};
OcField Check_Oc_Field(int field, const std::string& text);

// A time typed into the table: greater than 0 ("," read as ".").
std::optional<float> Output_Time_Cell(const std::string& text);
std::string Output_Time_Refusal(double total_time);

// `MinMaxInterval`: the boxes minimum, maximum, interval.
struct TimeRange {
  float minimum = 0, maximum = 0, interval = 0;
};
std::array<std::string, 3> Time_Range_Texts(double total_time);
Check Time_Range_OK(const std::array<std::string, 3>& texts, TimeRange& range);
// The times from the minimum in steps of the interval up to the first that
// reaches or passes the maximum; every time after the first is limited to
// the total time.
OutputTimes Fill_Output_Times(const TimeRange& range, double total_time);

// OK: the output times file first (a file that cannot be written is
// reported and nothing is stored), then the flags and options into the
// model's settings and file, the output control marked defined.
struct OcChoices {
  std::array<bool, 6> terms{};  // IFMTCN, IFMTNP, IFMTRF, IFMTDP, SAVUCN, SAVCBM
  float CINACT = 1e30f, THKMIN = 0.05f;
  std::int16_t NPRMAS = 1;
};
OcChoices Load_Oc_Choices(const std::filesystem::path& ini);
std::string Output_Control_OK(const OcChoices& choices, const OutputTimes& times,
                              const std::filesystem::path& model_base, const std::filesystem::path& model_ini);

// ---------------------------------------------------------------- layer tables

// A dispersion table value ("," read as "."): not negative.
Check Dispersion_Cell(const std::string& text, float& value);
// OK: the dispersion file written, both models' dispersion files marked.
std::string Dispersion_OK(const DispersionTable& table, int nlay, const std::filesystem::path& model_base);

// The reaction table by sorption type and reaction flag: the columns 1..5
// locked, the captions of columns 2 and 3 and the two explanations.
struct ReactionTableSetup {
  std::array<bool, 6> locked{};
  std::string sp1, sp2, label1, label2;
};
ReactionTableSetup Reaction_Table_Setup(int sorption, bool reaction);
// A reaction table value: anything readable, negative included.
Check Reaction_Cell(const std::string& text, float& value);
// OK: the reaction file written, this package on and the cell-by-cell one
// off, the basic transport file marked when neither was on.
std::string Reaction_Table_OK(const ReactionFile& reaction, int nlay, const std::filesystem::path& model_base);

}  // namespace aq

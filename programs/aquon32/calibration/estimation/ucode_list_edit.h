#pragma once
// The editing rules of the UCODE parameter list: what each cell of the
// parameter and control-data tables shows, which typed value it takes, and
// the options of the regression.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "aquon32/calibration/estimation/pest_list_edit.h"
#include "aquon32/core/parameter_lists.h"

namespace aq {

// Columns of the UCODE parameter table.
enum UcodeParameterColumn {
  kUcodeNumber = 0, kUcodeActive, kUcodeName, kUcodeStart, kUcodeMinimum, kUcodeMaximum, kUcodePerturbation,
  kUcodeLog, kUcodeColumns
};
extern const std::array<const char*, kUcodeColumns> kUcodeParameterCaptions;

std::string Ucode_Parameter_Cell_Text(const UcodeParameters& list, int row, int column);
// Numbers read a decimal comma as a point; one beyond the range of a
// 32-bit real is refused with a beep.
CellVerdict Take_Ucode_Parameter_Cell(UcodeParameters& list, int row, int column, std::string_view text);
// The Active or Log-transform flag of a parameter switched.
void Toggle_Ucode_Parameter(UcodeParameters& list, int row, int column);

// The four regression control values (rows 1..4) of the 15 rows offered.
inline constexpr int kUcodeControlItems = 4;
inline constexpr int kUcodeControlRows = 15;
const char* Ucode_Control_Title(int row);  // "" beyond row 4
std::string Ucode_Control_Text(const UcodeControlData& control, int row);
// Values must be greater than 0; MAX-ITER is stored rounded and must be 1
// or more. Rows beyond 4 take nothing.
CellVerdict Take_Ucode_Control_Value(UcodeControlData& control, int row, std::string_view text);

// The option buttons and check boxes of the dialog.
struct UcodeOptions {
  bool central = false;       // DifferencingOption 1
  bool nopt = false;          // NoptCheck
  int scale = 3;              // Scale_Sensitivities 0..3
  bool print_intermediate = false;
};
UcodeOptions Ucode_Options_Of(const UcodeControlData& control);
void Take_Ucode_Options(UcodeControlData& control, const UcodeOptions& options);

}  // namespace aq

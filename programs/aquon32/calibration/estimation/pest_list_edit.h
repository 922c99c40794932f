#pragma once
// The editing rules of the PEST parameter list: what each cell of the
// parameter, group, prior-information and control-data tables shows, which
// typed value it takes, the rules that keep tied and fixed parameters
// consistent, and the check of the whole list before it is kept.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "aquon32/core/parameter_lists.h"

namespace aq {

// Columns of the parameter table.
enum PestParameterColumn {
  kParNumber = 0, kParActive, kParName, kPARVAL1, kPARLBND, kPARUBND, kPARTRANS, kPARCHGLIM, kPARGP,
  kPARTIED, kParSCALE, kParOFFSET, kParColumns
};
// Columns of the group table.
enum PestGroupColumn {
  kGroupNumber = 0, kGroupName, kINCTYP, kDERINC, kDERINCLB, kFORCEN, kDERINCMUL, kDERMTHD, kGroupColumns
};
// Columns of the prior-information table.
enum PriorColumn { kPriorNumber = 0, kPriorActive, kPriorEquation, kPriorColumns };

// PARTRANS codes.
enum : std::int16_t { kPartransNone = 0, kPartransLog = 1, kPartransTied = 2, kPartransFixed = 3 };

inline constexpr std::array<const char*, 4> kPartransTexts{"None", "Log-transformed", "Tied", "Fixed"};
inline constexpr std::array<const char*, 2> kParchglimTexts{"Relative", "Factor"};
inline constexpr std::array<const char*, 3> kInctypTexts{"Relative", "Absolute", "Rel_to_max"};
inline constexpr std::array<const char*, 3> kForcenTexts{"Always_2", "Always_3", "Switch"};
inline constexpr std::array<const char*, 3> kDermthdTexts{"Parabolic", "Best_fit", "Outside__pts"};

// Captions of the tables' columns.
extern const std::array<const char*, kParColumns> kPestParameterCaptions;
extern const std::array<const char*, kGroupColumns> kPestGroupCaptions;
extern const std::array<const char*, kPriorColumns> kPriorCaptions;

// The outcome of a typed cell. A refusal beeps; its message (error icon) is
// shown when there is one. A taken change may come with a note to show
// (information icon).
struct CellVerdict {
  bool taken = false;
  std::string error;
  std::string information;
  static CellVerdict refused(std::string message = {}) { return {false, std::move(message), {}}; }
};

// What a cell shows; rows from 1.
std::string Pest_Parameter_Cell_Text(const PestParameters& list, int row, int column);
std::string Pest_Group_Cell_Text(const PestParameters& list, int row, int column);
// The prior-information table of either list.
using PriorTable = std::array<PriorInformationRecord, PestParameters::kPriors + 1>;
std::string Prior_Cell_Text(const PriorTable& priors, int row, int column);

// A typed (or chosen) cell text checked and, when it passes, stored. Number
// cells read a decimal comma as a point; choice cells take their list's
// texts.
CellVerdict Take_Pest_Parameter_Cell(PestParameters& list, int row, int column, std::string_view text);
CellVerdict Take_Pest_Group_Cell(PestParameters& list, int row, int column, std::string_view text);
CellVerdict Take_Prior_Cell(PriorTable& priors, int row, int column, std::string_view text);

// The Active flag of a parameter switched. Switching on a Tied or Fixed
// parameter that an active tied parameter names as its parent is refused
// (the message; the flag stays off). Empty when switched.
std::string Toggle_Pest_Parameter(PestParameters& list, int row);
void Toggle_Prior(PriorTable& priors, int row);

// The 15 numeric control items (1..15): name, value, and the typed value
// checked and stored. Items that PEST reads as whole numbers are stored
// rounded.
inline constexpr int kPestControlItems = 15;
const char* Pest_Control_Name(int item);
float Pest_Control_Value(const PestControlData& control, int item);
CellVerdict Take_Pest_Control_Value(PestControlData& control, int item, std::string_view text);

// The five execution and output options.
struct PestOptions {
  std::array<bool, 5> ticked{};  // covariance, correlation, eigenvector, restart, decimal point
};
PestOptions Pest_Options_Of(const PestControlData& control);
void Take_Pest_Options(PestControlData& control, const PestOptions& options);

// The first active tied parameter (1..150) whose parent is Tied or Fixed,
// or 0 when there is none. A parent number outside the table is skipped.
int First_Tied_To_Tied_Or_Fixed(const PestParameters& list);

// The parameter row that a zone value selects: the rounded value when it
// names a parameter (1..150), else row 1.
int Pest_Row_For_Zone(float zoneValue);

}  // namespace aq

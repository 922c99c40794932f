#pragma once
// The checks and actions behind the contour settings dialogs (label format,
// contour levels, labelled lines, colour spectrum) and the header actions of
// the contour-level grid. Each check is a function of the box texts and runs
// before anything is stored.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/program_identity.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/flow_dialogs/dialog_common.h"

namespace aq {

// What the three contour dialogs and the one-value prompt report, and the
// values the level and label dialogs leave for their caller (one per program).
struct ContourDialogResults {
  std::int16_t ContourDialogCancelled = -1;
  float LevelMinimum = 0, LevelMaximum = 0, LevelInterval = 0;
  std::int16_t FirstLabeledLine = 1, LabelFrequency = 1;
  // 0 line colours, 1 fill colours, 2 the search-and-modify ramp.
  std::int16_t SpectrumTarget = 0;
};
extern ContourDialogResults ContourDialogs;

// Where the pathline program's contour dialogs differ from the main
// program's; the defaults are the main program's.
struct ContourDialogRules {
  std::string title = kProgramTitle;  // of the refusal boxes
  // Contour Levels: the message of a maximum below the minimum; whether a
  // box without a readable number is refused by the order and interval
  // checks (else quietly, before them).
  std::string order_message = "Minimum > Maximum";
  bool unreadable_refused_by_checks = false;
  // Contour Labels: the first labelled line lies in lowest..count (0: no
  // line labelled); a frequency above 0 that rounds to 0 is taken (only the
  // first line is labelled) instead of refused.
  int lowest_first_line = 1;
  bool frequency_may_round_to_zero = false;
  // Label Format: the chosen style is stored even when OK is refused.
  bool style_stored_first = false;
};

// A number typed into a box: the leading number, a decimal comma read as a
// point; empty beyond the range of a double.
std::optional<double> Box_Number(const std::string& text);

// Label Format: style 0 fixed, 1 exponential; decimals 0 to 9 (box 0).
struct LabelFormatEntry {
  int style = 0;
  std::string decimals, prefix, suffix;
};
Check Label_Format_Check(const LabelFormatEntry& entry, const ContourDialogRules& rules = {});
// Stores a checked entry into the label settings.
void Store_Label_Format(const LabelFormatEntry& entry, ContourLabelSettings& labels);

// Contour Levels: minimum, maximum, interval (boxes 0 to 2). The texts the
// dialog opens with: the value range and a tenth of it, sign-blank.
std::array<std::string, 3> Contour_Levels_Texts(float min, float max);
struct LevelRange {
  float minimum = 0, maximum = 0, interval = 0;
};
// The range, or the refusal: the first box that holds no number, a maximum
// below the minimum, an interval of 0 or less.
Check Contour_Levels_Check(const std::array<std::string, 3>& texts, LevelRange& range,
                           const ContourDialogRules& rules = {});

// The boxes (0 to 2) whose texts hold no number that a single can take.
std::vector<int> Unreadable_Level_Boxes(const std::array<std::string, 3>& texts);

// Contour Labels: the first labelled line (1, or the rules' lowest, to
// count) and the frequency.
Check Contour_Labels_Check(const std::array<std::string, 2>& texts, int count, std::int16_t& first,
                           std::int16_t& frequency, const ContourDialogRules& rules = {});

// Colour Spectrum: the two colours of a target, and storing them back.
std::array<std::int32_t, 2> Spectrum_Colours(int target, const ColorSettings& colours);
void Store_Spectrum_Colours(int target, std::int32_t minimum, std::int32_t maximum, ColorSettings& colours);

// The "Level..." header action: levels from minimum to maximum by interval,
// all labelled with the default sizes, coloured by both ramps. Empty with a
// message when the count does not fit 16 bits.
std::optional<ContourLevels> Level_Action_Table(const LevelRange& range, float diagonal,
                                                const ColorSettings& colours, std::string& problem);
// The "Label..." header action: lines first, first + frequency, ... labelled,
// the others not (lines count from 1).
void Apply_Labeled_Lines(ContourLevels& table, int first, int frequency);

// A typed label height or spacing: the number, or "Please enter a valid
// value" / "Value must be > 0".
struct SizeEntry {
  std::optional<float> value;
  std::string message;
};
SizeEntry Label_Size_Entry(const std::string& text);

}  // namespace aq

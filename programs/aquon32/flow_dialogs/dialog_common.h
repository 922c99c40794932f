#pragma once
// What every flow-model dialog shares: the cancel flags its opener reads,
// the refusal a check returns, and the services of the main program that a
// dialog's OK calls (menu refresh, input-file invalidation, the one-value
// box, context help).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui.h"

namespace aq {

// Cancel flags: -1 after Load or Cancel (closing by the window frame counts
// as Cancel), 0 after a successful OK. The SIP, SSOR and PCG2 dialogs keep
// flags of their own.
struct DialogFlags {
  std::int16_t DialogCancelled = -1;
  std::int16_t SipCancelled = -1;
  std::int16_t SsorCancelled = -1;
  std::int16_t PcgCancelled = -1;
};

// The dialog flags of the program (one per program).
extern DialogFlags Dialogs;

// A refused entry: the beep, the message box (when the dialog has a message
// for it) and the control that takes the focus, numbered by each dialog.
struct Refusal {
  int field = -1;
  bool beep = true;
  std::optional<platform::Message> message;
};
using Check = std::optional<Refusal>;

// Beeps (when asked), then shows the message through the program's Ui.
void Show_Refusal(const Refusal& refusal);

// Refusal helpers: a message box with the OK button.
Refusal Refuse(int field, std::string text, std::string title, platform::Icon icon);
Refusal Refuse_Quietly(int field);  // beep and focus only

// The main program's services that the dialogs call and that are not yet
// routines of the core: the one-value box and the help file. The program
// installs them once.
struct DialogServices {
  // The one-value box: caption, prompt and initial text; empty when it was
  // cancelled, otherwise the number of at least 0 it accepted.
  std::function<std::optional<float>(const std::string& caption, const std::string& prompt,
                                     const std::string& initial)>
      OneValue;
  // The program's help file (HelpFilePath).
  std::filesystem::path HelpFilePath;
};

// The services of the program (one per program).
extern DialogServices Services;

void Show_Dialog_Help(long context);

// ------------------------------------------------------------ entry rules

// A box read as a cell value or real setting: the leading-number rule, then
// stored as a 32-bit float. Empty when the number lies beyond the range of a
// 32-bit float (refused like any out-of-range entry, never stored as an
// infinity).
std::optional<float> Read_Real(const std::string& text);

// A whole-number box: the leading-number rule, rounded to the nearest whole
// number with halves to even; empty when it does not fit 16 signed bits.
std::optional<std::int16_t> Read_Whole(const std::string& text);

// The text a box shows for a value: the general form with its sign blank.
std::string Box_Text(float value);
std::string Box_Text(std::int64_t value);

}  // namespace aq

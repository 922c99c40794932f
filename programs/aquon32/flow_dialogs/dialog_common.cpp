/*
 * Turns box texts into numbers and back, and builds and shows the refusals that dialog checks
 * return. Refuse and Refuse_Quietly only describe a refusal; nothing is heard or seen until
 * Show_Refusal gets it.
 */
#include "aquon32/flow_dialogs/dialog_common.h"

#include "aquon32/core/number_forms.h"
#include "platform/help.h"

namespace aq {

DialogFlags Dialogs;
DialogServices Services;

// A quiet refusal has no message, so it only beeps here; the field number is left to the caller.
void Show_Refusal(const Refusal& refusal) {
  if (refusal.beep) platform::ui().beep();
  if (refusal.message) platform::ui().message_box(*refusal.message);
}

Refusal Refuse(int field, std::string text, std::string title, platform::Icon icon) {
  platform::Message m;
  m.text = std::move(text);
  m.title = std::move(title);
  m.icon = icon;
  return Refusal{field, true, std::move(m)};
}

Refusal Refuse_Quietly(int field) { return Refusal{field, true, std::nullopt}; }

void Show_Dialog_Help(long context) { platform::show_help_context(Services.HelpFilePath, context); }

std::optional<float> Read_Real(const std::string& text) {
  const auto v = box_number(text);
  if (!v) return std::nullopt;
  return to_single(*v);
}

// Converts from the box_number result directly, not through Read_Real's single-precision value.
std::optional<std::int16_t> Read_Whole(const std::string& text) {
  const auto v = box_number(text);
  if (!v) return std::nullopt;
  return to_int16(*v);
}

std::string Box_Text(float value) { return signed_text(value); }
std::string Box_Text(std::int64_t value) { return signed_integer_text(value); }

}  // namespace aq

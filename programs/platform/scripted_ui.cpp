/*
 * Stands in for the user: each kind of dialog takes the front entry of its own queue and logs a
 * record of what was asked and answered. Message and choice boxes go to another Ui instead when
 * one is set. A file dialog works through queued paths until one is accepted or it is cancelled,
 * and logs its own record last, so refusals and overwrite questions stand before it in the log.
 */
#include "platform/scripted_ui.h"

#include <algorithm>

namespace platform {
namespace {

// For queues of optionals the result is nested: an empty outer value means nothing was queued, an
// empty inner one that a cancel was queued.
template <typename T>
std::optional<T> take(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}

}  // namespace

std::vector<UiRecord> ScriptedUi::logged(UiRecord::Kind kind) const {
  std::vector<UiRecord> out;
  std::copy_if(log_.begin(), log_.end(), std::back_inserter(out),
               [kind](const UiRecord& r) { return r.kind == kind; });
  return out;
}

int ScriptedUi::beeps() const { return static_cast<int>(logged(UiRecord::Kind::Beep).size()); }

bool ScriptedUi::all_answers_used() const {
  return answers_.empty() && files_.empty() && colours_.empty() &&
         prints_.empty() && choices_.empty();
}

std::optional<int> ScriptedUi::choice_box(const ChoiceRequest& request) {
  UiRecord r;
  r.kind = UiRecord::Kind::Choice;
  r.text = request.text;
  r.title = request.title;
  r.choices = request.buttons;
  if (boxes_) {
    r.choice = boxes_->choice_box(request);
  } else {
    auto queued = take(choices_);
    // Only the outer optional is tested, so a queued empty choice passes through as a closed box
    // and does not turn into the default button.
    r.choice = queued ? *queued : std::optional<int>(request.defaultButton);
  }
  log_.push_back(r);
  return r.choice;
}

Answer ScriptedUi::message_box(const Message& message) {
  UiRecord r;
  r.kind = UiRecord::Kind::Message;
  r.text = message.text;
  r.title = message.title;
  r.icon = message.icon;
  r.buttons = message.buttons;
  r.defaultButton = message.defaultButton;
  r.answer = boxes_ ? boxes_->message_box(message) : take(answers_).value_or(default_answer(message));
  log_.push_back(r);
  return r.answer;
}

void ScriptedUi::beep(BeepKind kind) {
  UiRecord r;
  r.kind = UiRecord::Kind::Beep;
  r.beep = kind;
  log_.push_back(r);
}

std::optional<FileChoice> ScriptedUi::file_dialog(const FileDialogRequest& request, bool saving) {
  UiRecord shown;
  shown.kind = saving ? UiRecord::Kind::SaveFile : UiRecord::Kind::OpenFile;
  shown.text = request.filter;
  shown.title = request.title;
  shown.folder = request.folder.string();
  while (true) {
    // An exhausted queue and a queued cancel both end the loop here. Each turn uses up one entry,
    // so the loop cannot run forever.
    std::optional<FileChoice> choice = take(files_).value_or(std::nullopt);
    if (!choice) break;
    // The extension is completed before the check, so the path tested is the path returned.
    choice->path = with_default_extension(choice->path, request.defaultExt);
    const FileCheck check = check_file_choice(request, choice->path, saving);
    if (check == FileCheck::Accept) {
      shown.result = choice->path.string();
      log_.push_back(shown);
      return choice;
    }
    if (check == FileCheck::AskOverwrite) {
      Message ask{choice->path.filename().string() +
                      " already exists.\nDo you want to replace it?",
                  request.title, Icon::Exclamation, Buttons::YesNo, 2};
      // Asking through message_box() logs the question and answers it like any other box; any
      // answer but Yes moves on to the next queued path.
      if (message_box(ask) == Answer::Yes) {
        shown.result = choice->path.string();
        log_.push_back(shown);
        return choice;
      }
      continue;
    }
    if (check == FileCheck::Refused) continue;  // the caller said why
    // A refusal gets a record of its own, since shown is logged just once, when the dialog ends.
    UiRecord refused;
    refused.kind = UiRecord::Kind::Refused;
    refused.title = request.title;
    refused.text = check == FileCheck::FileMissing ? "File not found" : "Path does not exist";
    refused.result = choice->path.string();
    log_.push_back(refused);
  }
  log_.push_back(shown);
  return std::nullopt;
}

std::optional<FileChoice> ScriptedUi::open_file_dialog(const FileDialogRequest& request) {
  return file_dialog(request, false);
}

std::optional<FileChoice> ScriptedUi::save_file_dialog(const FileDialogRequest& request) {
  return file_dialog(request, true);
}

std::optional<Colour> ScriptedUi::colour_dialog(std::optional<Colour> initial) {
  std::optional<Colour> answer = take(colours_).value_or(std::nullopt);
  UiRecord r;
  r.kind = UiRecord::Kind::Colour;
  // Empty text means no colour, so the colour value 0 stays distinct as "0".
  r.text = initial ? std::to_string(*initial) : "";
  r.result = answer ? std::to_string(*answer) : "";
  log_.push_back(r);
  return answer;
}

std::optional<PrintChoice> ScriptedUi::print_dialog(const PrintRequest&) {
  std::optional<PrintChoice> answer = take(prints_).value_or(std::nullopt);
  UiRecord r;
  r.kind = UiRecord::Kind::Print;
  r.result = answer ? answer->printer : "";
  log_.push_back(r);
  return answer;
}

}  // namespace platform

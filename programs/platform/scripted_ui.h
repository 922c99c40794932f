#pragma once
// A Ui for tests: answers come from queues filled beforehand, and everything
// shown is logged. Without a queued answer a message box takes its default
// button, an input box its default text, and the other dialogs are cancelled.
// File dialogs apply their flags as the real ones do: a queued path that the
// flags refuse is logged as refused and the next queued path is taken; the
// overwrite question takes the next queued message answer (default No).
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace platform {

struct UiRecord {
  enum class Kind { Message, Beep, OpenFile, SaveFile, Refused, Colour, Print, Choice };
  Kind kind = Kind::Message;
  std::string text;   // message text, input prompt, dialog filter, refusal reason
  std::string title;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  int defaultButton = 1;
  BeepKind beep = BeepKind::Default;
  Answer answer = Answer::Ok;  // the answer given to a message box
  std::string result;          // what a dialog returned ("" when cancelled)
  std::string folder;          // where a file dialog started ("" for the working folder)
  std::vector<std::string> choices;  // the buttons of a choice box
  std::optional<int> choice;         // its answer; empty: closed by the window's button
};

class ScriptedUi : public Ui {
 public:
  void queue_answer(Answer answer) { answers_.push_back(answer); }
  void queue_file(std::optional<FileChoice> choice) { files_.push_back(std::move(choice)); }
  void queue_colour(std::optional<Colour> colour) { colours_.push_back(colour); }
  void queue_print(std::optional<PrintChoice> choice) { prints_.push_back(std::move(choice)); }
  // A button index, or empty for closing the box by its window's button.
  void queue_choice(std::optional<int> choice) { choices_.push_back(choice); }
  // Message and choice boxes shown by another Ui (the Qt one, for tests on
  // a desktop) and answered there, no longer from the queues; they are
  // logged all the same. nullptr returns to the queues.
  void show_boxes_with(Ui* ui) { boxes_ = ui; }

  const std::vector<UiRecord>& log() const { return log_; }
  // The logged records of one kind.
  std::vector<UiRecord> logged(UiRecord::Kind kind) const;
  int beeps() const;
  void clear_log() { log_.clear(); }
  // True when every queued answer was used.
  bool all_answers_used() const;

  Answer message_box(const Message& message) override;
  void beep(BeepKind kind) override;
  std::optional<FileChoice> open_file_dialog(const FileDialogRequest& request) override;
  std::optional<FileChoice> save_file_dialog(const FileDialogRequest& request) override;
  std::optional<Colour> colour_dialog(std::optional<Colour> initial) override;
  std::optional<PrintChoice> print_dialog(const PrintRequest& request) override;
  std::optional<int> choice_box(const ChoiceRequest& request) override;

 private:
  std::optional<FileChoice> file_dialog(const FileDialogRequest& request, bool saving);

  std::deque<Answer> answers_;
  std::deque<std::optional<FileChoice>> files_;
  std::deque<std::optional<Colour>> colours_;
  std::deque<std::optional<PrintChoice>> prints_;
  std::deque<std::optional<int>> choices_;
  Ui* boxes_ = nullptr;
  std::vector<UiRecord> log_;
};

}  // namespace platform

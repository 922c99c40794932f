#pragma once
// Everything the programs show to the user and ask of them: message boxes,
// beeps, input boxes and the common file, colour and print dialogs. Logic and
// forms call platform::ui(); the programs install the Qt implementation
// (platform_widgets/qt_ui.h), tests a ScriptedUi (platform/scripted_ui.h).
// Texts are Windows-1252 bytes; paths are file system paths.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
// The numbers are those that stored scripts and callers compare with.
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Message {
  std::string text;  // lines separated by CR LF or LF
  std::string title;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  int defaultButton = 1;  // 1 to 3, counting the buttons in their order
};

// The answers of a button set, in their order.
std::vector<Answer> answers_of(Buttons buttons);
// The answer of the default button (the first when defaultButton is out of range).
Answer default_answer(const Message& message);

// Default: the system's default sound; Simple: the plain beep.
enum class BeepKind { Default, Simple };

struct FileDialogRequest {
  std::string title;
  std::string filter;        // "AQ models (*.aq5)|*.aq5|All files (*.*)|*.*"
  int filterIndex = 1;       // the filter shown first, from 1
  std::string defaultExt;    // without the dot; added to a name typed without extension
  std::filesystem::path folder;  // where the dialog starts; empty for the current folder
  std::string fileName;      // the name proposed
  bool fileMustExist = false;
  bool pathMustExist = false;
  // A save dialog asks before it returns an existing file; only a dialog
  // whose caller asks in its own words, or that names no file to replace,
  // turns the question off.
  bool overwritePrompt = true;
  // A save dialog's check of the name chosen, before any question: true
  // when the caller refuses it (and has said why); the dialog then stays
  // open for another name.
  std::function<bool(const std::filesystem::path&)> refuse;
};

// The path is returned as the user chose it, in its own letter case: on this
// file system another case names another file.
struct FileChoice {
  std::filesystem::path path;
  int filterIndex = 1;  // the filter in use when the file was chosen, from 1
};

// red + 256 * green + 65536 * blue
using Colour = std::int32_t;

struct PrintRequest {
  int copies = 1;
  bool landscape = false;
  // The printer setup only: no page numbers, no selection. Printing to a
  // PDF file is offered beside the system's printers either way.
  bool setup = false;
};

// A box with buttons of its own captions, as the small question forms that
// offer more than the standard answers.
struct ChoiceRequest {
  std::string text;
  std::string title;
  std::vector<std::string> buttons;  // captions, in their order
  int defaultButton = 0;             // index of the default button
};

struct PrintChoice {
  std::string printer;
  int copies = 1;
  bool landscape = false;
};

class Ui {
 public:
  virtual ~Ui() = default;
  virtual Answer message_box(const Message& message) = 0;
  virtual void beep(BeepKind kind = BeepKind::Default) = 0;
  virtual std::optional<FileChoice> open_file_dialog(const FileDialogRequest& request) = 0;
  virtual std::optional<FileChoice> save_file_dialog(const FileDialogRequest& request) = 0;
  // initial: the colour shown first, if any.
  virtual std::optional<Colour> colour_dialog(std::optional<Colour> initial) = 0;
  virtual std::optional<PrintChoice> print_dialog(const PrintRequest& request) = 0;
  // The index of the button chosen; empty when the box was closed by its
  // window's close button.
  virtual std::optional<int> choice_box(const ChoiceRequest& request) = 0;
};

// The program's Ui. Until set_ui() installs one, a ScriptedUi without answers
// stands in (every box takes its default button, every dialog is cancelled).
Ui& ui();
// Installs ui (not owned); nullptr returns to the stand-in.
void set_ui(Ui* ui);

// File dialog filters: pairs of description and patterns, the patterns of
// one filter separated by ";".
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};
std::vector<FileFilter> parse_file_filter(const std::string& filter);
// Patterns with "*" and "?" matched against a file name without regard to case.
bool matches_file_filter(const FileFilter& filter, const std::string& fileName);

// Asks "<path> already exists. Overwrite?" under title, with No as the
// default so that Return keeps the file; true only for Yes.
bool confirm_replace(const std::string& path, const std::string& title);

// What a file dialog does with a chosen path under the request's flags.
// Refused: the request's own check refused it.
enum class FileCheck { Accept, FileMissing, FolderMissing, AskOverwrite, Refused };
FileCheck check_file_choice(const FileDialogRequest& request, const std::filesystem::path& chosen,
                            bool saving);
// The chosen path with the default extension added when its name has none.
std::filesystem::path with_default_extension(const std::filesystem::path& chosen,
                                             const std::string& defaultExt);

}  // namespace platform

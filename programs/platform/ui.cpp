#include "platform/ui.h"

#include "platform/files.h"
#include "platform/scripted_ui.h"
#include "platform/text_case.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

Ui*& current() {
  static Ui* ui = nullptr;
  return ui;
}

// Empty parts are kept, so "a||b" gives three parts and an empty text gives one; parse_file_filter
// needs this to keep its pairs in step.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// "*" any run of characters, "?" one character, letters in any case.
bool glob_match(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold_case(pattern[p]) == fold_case(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes behind it. With
      // "*.aq5" and "a.b.aq5", the first dot matches but "a" fails against "b", so the star grows
      // until it covers "a.b". Earlier stars never need another try.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::vector<Answer> answers_of(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
  }
  return {Answer::Ok};
}

Answer default_answer(const Message& message) {
  const auto answers = answers_of(message.buttons);
  // The button number counts from 1: for YesNo, 2 gives index 1, which is No, while 3 is out of
  // range and gives Yes.
  const int i = message.defaultButton - 1;
  return i >= 0 && i < static_cast<int>(answers.size()) ? answers[i] : answers.front();
}

bool confirm_replace(const std::string& path, const std::string& title) {
  const Message ask{path + " already exists. Overwrite?", title, Icon::Exclamation, Buttons::YesNo, 2};
  return ui().message_box(ask) == Answer::Yes;
}

Ui& ui() {
  static ScriptedUi standIn;
  return current() ? *current() : standIn;
}

void set_ui(Ui* ui) { current() = ui; }

std::vector<FileFilter> parse_file_filter(const std::string& filter) {
  std::vector<FileFilter> filters;
  if (filter.empty()) return filters;
  const auto parts = split(filter, '|');
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    FileFilter f;
    f.description = parts[i];
    // A last description without patterns still becomes a filter, one that matches no file.
    if (i + 1 < parts.size())
      for (const std::string& p : split(parts[i + 1], ';'))
        if (!trimmed(p).empty()) f.patterns.push_back(trimmed(p));
    filters.push_back(std::move(f));
  }
  return filters;
}

bool matches_file_filter(const FileFilter& filter, const std::string& fileName) {
  // "*.*" is taken as every file; as a plain pattern it would demand a dot and miss a name like
  // "README".
  for (const std::string& p : filter.patterns)
    if (p == "*.*" || glob_match(p, fileName)) return true;
  return false;
}

FileCheck check_file_choice(const FileDialogRequest& request, const fs::path& chosen, bool saving) {
  std::error_code ec;
  const fs::path folder = chosen.parent_path();
  // A bare file name has an empty parent path and skips the folder test.
  if ((request.pathMustExist || request.fileMustExist) && !folder.empty() &&
      !fs::is_directory(folder, ec))
    return FileCheck::FolderMissing;
  if (request.fileMustExist && !file_exists(chosen)) return FileCheck::FileMissing;
  // The caller's refusal comes before the overwrite question, so the user is not asked about a
  // name that would be turned down anyway.
  if (saving && request.refuse && request.refuse(chosen)) return FileCheck::Refused;
  if (saving && request.overwritePrompt && fs::exists(chosen, ec)) return FileCheck::AskOverwrite;
  return FileCheck::Accept;
}

fs::path with_default_extension(const fs::path& chosen, const std::string& defaultExt) {
  // Any extension counts, so "model.v2" stays as it is, while "model" with "aq5" becomes
  // "model.aq5". A path ending in a separator has no file name to extend.
  if (defaultExt.empty() || chosen.filename().empty() || chosen.has_extension()) return chosen;
  fs::path out = chosen;
  out += "." + defaultExt;
  return out;
}

}  // namespace platform

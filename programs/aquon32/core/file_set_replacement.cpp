#include "aquon32/core/file_set_replacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/side_file_io.h"
#include "platform/files.h"

namespace aq {
namespace {

// Record layout, text lines: the first line, the operation, one full path
// per file in the order they are put in place; the commit record ends with
// its last line, so a record cut short is never taken for a whole one.
constexpr std::string_view kFirstLine = "AQ5 FILE SET REPLACEMENT";
constexpr std::string_view kLastLine = "END";

std::filesystem::path staged_path(const std::filesystem::path& target) {
  std::filesystem::path staged = target;
  staged += ".staged~";
  return staged;
}

std::string reason_of(int err) { return std::strerror(err); }

struct Record {
  std::string what;
  std::vector<std::filesystem::path> targets;
  bool whole = false;
};

Record parse_record(std::string_view text) {
  Record r;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without its end was cut short: it names no file.
    if (end == std::string_view::npos) break;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 2 || lines[0] != kFirstLine) return r;
  r.what = std::string(lines[1]);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    if (lines[i] == kLastLine) {
      r.whole = i + 1 == lines.size();
      break;
    }
    if (!lines[i].empty()) r.targets.emplace_back(std::string(lines[i]));
  }
  return r;
}

std::string read_all(BinaryFile& file) {
  const std::int64_t size = file.size();
  if (size <= 0) return {};
  std::string bytes(std::size_t(size), '\0');
  const std::int64_t got = file.read_at(0, bytes.data(), bytes.size());
  bytes.resize(got < 0 ? 0 : std::size_t(got));
  return bytes;
}

std::string header(const std::string& what) { return std::string(kFirstLine) + "\n" + what + "\n"; }

void remove_staged(const std::vector<std::filesystem::path>& targets) {
  std::error_code ec;
  for (const std::filesystem::path& t : targets) std::filesystem::remove(staged_path(t), ec);
}

// The temporary files that the writers of a new file (whole-file writes,
// copies) make beside it, which the end of the program may have left: the
// new file's name with ".tmp~" or ".new~", or "." + its name + ".tmp" and a
// serial. Nothing else is named so.
void remove_temporaries_of(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* tail : {".tmp~", ".new~"}) {
    fs::path temp = file;
    temp += tail;
    fs::remove(temp, ec);
  }
  const std::string prefix = "." + file.filename().string() + ".tmp";
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with(prefix)) leftovers.push_back(it->path());
  for (const fs::path& p : leftovers) fs::remove(p, ec);
}

// The new files of a replacement that the end of the program cut short,
// and what their writers left of them.
void take_back(const std::vector<std::filesystem::path>& targets) {
  remove_staged(targets);
  for (const std::filesystem::path& t : targets) remove_temporaries_of(staged_path(t));
}

// Puts the new files that are still beside their names in place; empty, or
// why one could not be.
std::string put_in_place(const std::vector<std::filesystem::path>& targets) {
  for (const std::filesystem::path& target : targets) {
    const std::filesystem::path staged = staged_path(target);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(staged, ec))) continue;
    int err = platform::file_write_fault(target);
    if (err == 0 && std::rename(staged.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) return "The file " + target.string() + " could not be put in place (" + reason_of(err) + ").";
  }
  return {};
}

}  // namespace

std::filesystem::path Staging_Record_Path(const std::filesystem::path& model_base) {
  return With_Suffix(model_base, ".staged~");
}

std::filesystem::path Commit_Record_Path(const std::filesystem::path& model_base) {
  return With_Suffix(model_base, ".commit~");
}

FileSetReplacement::FileSetReplacement(const std::filesystem::path& model_base, std::string what)
    : base_(std::filesystem::absolute(model_base)), what_(std::move(what)) {
  const std::filesystem::path path = Staging_Record_Path(base_);
  std::error_code ec;
  if (std::filesystem::exists(Commit_Record_Path(base_), ec)) {
    problem_ = "The files of an earlier change of the model are not all in place yet: open the model again first.";
    return;
  }
  if (!record_.open_update(path, true)) {
    problem_ = "The record " + path.string() + " could not be made (" + record_.error() + ").";
    return;
  }
  // Locked while it lives: the opening of the model in another run of the
  // program leaves these files alone.
  if (!record_.lock(false)) {
    record_.close();
    problem_ = "Another run of the program is changing the files of this model.";
    return;
  }
  const std::string first = header(what_);
  if (!record_.truncate(0) || !record_.write_at(0, first.data(), first.size()))
    problem_ = "The record " + path.string() + " could not be written (" + record_.error() + ").";
}

FileSetReplacement::~FileSetReplacement() {
  if (!record_.is_open()) return;
  if (!committed_) remove_staged(targets_);
  std::error_code ec;
  std::filesystem::remove(Staging_Record_Path(base_), ec);
  record_.close();
}

std::filesystem::path FileSetReplacement::stage(const std::filesystem::path& target, std::string& problem) {
  if (!problem_.empty()) {
    problem = problem_;
    return {};
  }
  std::error_code ec, not_a_link;
  std::filesystem::path resolved = platform::find_ignoring_case(std::filesystem::absolute(target, ec));
  if (std::filesystem::is_symlink(resolved, not_a_link)) resolved = std::filesystem::weakly_canonical(resolved, ec);
  const std::string line = resolved.string() + "\n";
  if (ec || line.find('\n') + 1 != line.size()) {
    problem = "The file " + target.string() + " cannot be replaced together with the other files of the model.";
    return {};
  }
  // Only a file can be put in place by a rename: a folder or a device of
  // the name would stop the set halfway.
  const std::filesystem::file_status status = std::filesystem::status(resolved, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    problem = "The file " + target.string() + " could not be written: a folder or a device has its name.";
    return {};
  }
  const std::int64_t end = record_.size();
  if (end < 0 || !record_.write_at(end, line.data(), line.size())) {
    problem_ = "The record " + Staging_Record_Path(base_).string() + " could not be written (" + record_.error() +
               ").";
    problem = problem_;
    return {};
  }
  targets_.push_back(resolved);
  const std::filesystem::path staged = staged_path(resolved);
  std::filesystem::remove(staged, ec);
  return staged;
}

std::string FileSetReplacement::commit() {
  if (!problem_.empty()) return problem_;
  std::string whole = header(what_);
  for (const std::filesystem::path& t : targets_) whole += t.string() + "\n";
  whole += std::string(kLastLine) + "\n";
  // From here on the new files are the model: what the end of the program
  // leaves undone, the next opening does.
  if (std::string message = Replace_File(Commit_Record_Path(base_), whole); !message.empty()) return message;
  committed_ = true;
  if (std::string problem = put_in_place(targets_); !problem.empty()) return problem;
  // The staging record goes first: without it nothing reads the commit
  // record as a set to take back.
  std::error_code ec;
  std::filesystem::remove(Staging_Record_Path(base_), ec);
  std::filesystem::remove(Commit_Record_Path(base_), ec);
  return {};
}

std::string Finish_Interrupted_Replacement(const std::filesystem::path& model_base) {
  const std::filesystem::path staging = Staging_Record_Path(model_base);
  const std::filesystem::path commit = Commit_Record_Path(model_base);
  BinaryFile staged;
  if (staged.open_update(staging, false) && !staged.lock(false)) return {};  // still going on
  std::error_code ec;
  remove_temporaries_of(commit);
  BinaryFile whole;
  if (whole.open_read(commit)) {
    const Record r = parse_record(read_all(whole));
    whole.close();
    if (r.whole) {
      if (std::string problem = put_in_place(r.targets); !problem.empty())
        return "The " + r.what + " of the model was cut short when the program ended, and it could not be completed: " +
               problem;
      std::filesystem::remove(commit, ec);
      std::filesystem::remove(staging, ec);
      return "The " + r.what +
             " of the model was cut short when the program ended, after all its new files had been written; it has "
             "now been completed.";
    }
    // Not written by the program: the staging record says what to take back.
    std::filesystem::remove(commit, ec);
  }
  if (!staged.is_open()) return {};
  const Record r = parse_record(read_all(staged));
  take_back(r.targets);
  std::filesystem::remove(staging, ec);
  if (r.targets.empty()) return {};
  return "The " + r.what +
         " of the model was cut short when the program ended, before its new files were put in place; the model is as "
         "it was before it.";
}

void Discard_Interrupted_Replacement(const std::filesystem::path& model_base) {
  BinaryFile staged;
  if (staged.open_update(Staging_Record_Path(model_base), false) && !staged.lock(false)) return;
  std::error_code ec;
  for (const std::filesystem::path& record : {Commit_Record_Path(model_base), Staging_Record_Path(model_base)}) {
    BinaryFile file;
    if (!file.open_read(record)) continue;
    take_back(parse_record(read_all(file)).targets);
    file.close();
    std::filesystem::remove(record, ec);
    remove_temporaries_of(record);
  }
}

}  // namespace aq

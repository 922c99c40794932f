#include "aquon32/core/file_set_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/user_settings.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "platform/text_case.h"

namespace aq {
namespace {

namespace fs = std::filesystem;

// Record layout, text lines: the first line, the operation, then one line
// per file in the order they are put in place, its name in the model's
// folder. A line of "//" and a sentence says why the program that wrote the
// record could not put every file in place (a name holds no "/"). The
// commit record ends with its last line, so a record cut short is never
// taken for a whole one. Records of earlier releases give full paths.
constexpr std::string_view kFirstLine = "AQ5 FILE SET REPLACEMENT";
constexpr std::string_view kLastLine = "END";
constexpr std::string_view kNoteMark = "//";

fs::path staged_path(const fs::path& target) {
  fs::path staged = target;
  staged += ".staged~";
  return staged;
}

std::string reason_of(int err) { return std::strerror(err); }

bool is_name(std::string_view line) {
  return !line.empty() && line != "." && line != ".." && line.find('/') == std::string_view::npos &&
         line.find('\n') == std::string_view::npos;
}

// A file of the folder by its name; a link stands for its target.
fs::path file_of(const fs::path& folder, std::string_view name) {
  const fs::path path = folder / std::string(name);
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target;
}

// Whether a file lies in folder or below it, where its links lead.
bool lies_in(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(file, ec);
  if (ec) return false;
  const fs::path root = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  const fs::path inside = real.lexically_relative(root);
  return !inside.empty() && *inside.begin() != ".." && inside != ".";
}

// Whether a full path names one of the model's own files (its base name and
// an extension, in any letter case).
bool named_after(const fs::path& file, const fs::path& model_base) {
  return platform::fold_case(file.filename().string())
      .starts_with(platform::fold_case(model_base.filename().string()) + ".");
}

struct Record {
  std::string what;
  // Where the files are, in the folder of the model opened.
  std::vector<fs::path> targets;
  // Why the program that wrote the record could not put them all in place.
  std::string note;
  bool whole = false;
  // A line names a file outside the folder opened (or leads there through
  // a link): such a file is never touched by an opening.
  bool foreign = false;
};

// The record of the model with this base. Full paths of an earlier release
// are read by their place in the folder of the model files they name, so a
// copy of the folder acts on its own files; a full path outside that folder
// is foreign, whatever folder it is, as is a name whose file lies outside
// the folder opened (a link the user made to data kept elsewhere stays the
// user's file).
Record parse_record(std::string_view text, const fs::path& model_base) {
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
  const fs::path folder = model_base.parent_path();
  std::optional<fs::path> own;
  for (std::size_t i = 2; i < lines.size() && !own; ++i) {
    const fs::path full = fs::path(std::string(lines[i])).lexically_normal();
    if (full.is_absolute() && !lines[i].starts_with(kNoteMark) && named_after(full, model_base))
      own = full.parent_path();
  }
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line == kLastLine) {
      r.whole = i + 1 == lines.size();
      break;
    }
    if (line.empty()) continue;
    if (line.starts_with(kNoteMark)) {
      r.note = std::string(line.substr(kNoteMark.size()));
      continue;
    }
    fs::path target;
    if (is_name(line)) {
      target = file_of(folder, line);
    } else {
      const fs::path full = fs::path(std::string(line)).lexically_normal();
      const fs::path inside = own && full.is_absolute() ? full.lexically_relative(*own) : fs::path();
      if (!inside.empty() && *inside.begin() != ".." && inside != ".") target = folder / inside;
    }
    if (!target.empty() && lies_in(target, folder))
      r.targets.push_back(target);
    else
      r.foreign = true;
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

void remove_staged(const std::vector<fs::path>& targets) {
  std::error_code ec;
  for (const fs::path& t : targets) fs::remove(staged_path(t), ec);
}

// Removes a record; 0, or the errno of why it stays.
int remove_record(const fs::path& record) {
  if (const int err = platform::file_write_fault(record); err != 0) return err;
  return std::remove(record.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

// The temporary files that the writers of a new file (whole-file writes,
// copies) make beside it, which the end of the program may have left: the
// new file's name with ".tmp~" or ".new~", or "." + its name + ".tmp" and a
// serial. Nothing else is named so.
void remove_temporaries_of(const fs::path& file) {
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
void take_back(const std::vector<fs::path>& targets) {
  remove_staged(targets);
  for (const fs::path& t : targets) remove_temporaries_of(staged_path(t));
}

// Puts the new files that are still beside their names in place; empty, or
// why one could not be.
std::string put_in_place(const std::vector<fs::path>& targets) {
  for (const fs::path& target : targets) {
    const fs::path staged = staged_path(target);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(staged, ec))) continue;
    int err = platform::file_write_fault(target);
    if (err == 0 && std::rename(staged.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) return "The file " + target.string() + " could not be put in place (" + reason_of(err) + ").";
  }
  return {};
}

// Which commit record, and which writing of it, an opening has reported
// as completed while the record could not be removed: kept in the user's
// settings, as the model's folder cannot be written.
constexpr const char* kReportedSection = "Completed Replacements";

std::string record_identity(const fs::path& commit) {
  struct stat st {};
  if (::stat(commit.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::string report_key(const std::string& identity) {
  return "Record" + std::to_string(std::hash<std::string>{}(identity));
}

bool reported(const std::string& identity) {
  if (identity.empty()) return false;
  const platform::SettingsStore store(kUserSettingsApplication);
  return store.get(kReportedSection, report_key(identity), "") == identity;
}

void remember_report(const std::string& identity) {
  if (identity.empty()) return;
  platform::SettingsStore store(kUserSettingsApplication);
  store.save(kReportedSection, report_key(identity), identity);
}

void forget_report(const std::string& identity) {
  platform::SettingsStore store(kUserSettingsApplication);
  store.save(kReportedSection, report_key(identity), "");
}

// A whole set whose files are not all in place: they are put in place, and
// then the records go, the staging record first, so that an end of the
// program between the two leaves a commit record, which tells the truth.
InterruptedReplacement finish(const Record& r, const fs::path& staging, const fs::path& commit) {
  const std::string what = "The " + r.what + " of the model";
  const std::string happened =
      r.note.empty() ? what + " was cut short when the program ended, after all its new files had been written"
                     : what + " could not be finished when it was carried out:\n" + r.note + "\n";
  if (r.foreign)
    return {happened + (r.note.empty() ? ". " : "") + "Its record " + commit.string() +
                " names files that are not in the model's folder (or links that lead out of it), which an "
                "opening does not change, so it cannot be completed here; nothing was changed.\nThe model is "
                "not opened, because its files may not all be those of one model. Open it in the folder where "
                "the " +
                r.what + " was carried out.",
            false};
  if (std::string problem = put_in_place(r.targets); !problem.empty())
    return {happened + (r.note.empty() ? ", and it" : "It") + " could not be completed now: " + problem +
                "\nThe model is not opened, because its files are not all those of the model after the " + r.what +
                " yet. Open it where its files can be written (make its folder writable, or copy the folder to a "
                "place where you may write), and the " +
                r.what + " is completed.",
            false};
  // The records stay where they cannot be removed (a folder that cannot be
  // written), and every opening finds them with the files all in place: that
  // is said once, with why, and the opening that can remove them at last
  // does so without a word.
  const std::string identity = record_identity(commit);
  const bool said = reported(identity);
  int err = remove_record(staging);
  if (err == 0) err = remove_record(commit);
  if (said) {
    if (err == 0) forget_report(identity);
    return {};
  }
  const std::string completed =
      happened + (r.note.empty() ? "; it has now been completed." : "It has now been completed.");
  if (err == 0) return {completed};
  remember_report(identity);
  std::error_code ec;
  const bool both = fs::exists(fs::symlink_status(staging, ec));
  return {completed + (both ? " Its records " + staging.filename().string() + " and " : " Its record ") +
          commit.filename().string() + " could not be removed (" + reason_of(err) + (both ? "); they go" : "); it goes") +
          " at the first opening where the model's folder can be written, and until then this is not "
          "said again."};
}

// A record the program cannot act on: it is named and kept, and the model
// is not opened, as its files may be those of a change cut short.
InterruptedReplacement unreadable(const fs::path& record) {
  return {"The record " + record.string() +
              " of a change of the model's files that was not finished is not one this program can read (it "
              "was not written by it, or has been changed since), so the change can be neither completed nor "
              "taken back; the record was left as it is.\nThe model is not opened, because its files may not "
              "all be those of one model. Where you know them to be whole, remove the record and open the model "
              "again.",
          false};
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
  if (std::filesystem::exists(std::filesystem::symlink_status(Commit_Record_Path(base_), ec))) {
    problem_ = "The files of an earlier change of the model are not all in place yet: open the model again first.";
    return;
  }
  // The record is written where its name is, never through a link.
  if (const auto status = std::filesystem::symlink_status(path, ec);
      std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    problem_ = "The record " + path.string() + " could not be made (a link or another kind of file has its name).";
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
  // A commit that went well has removed it already.
  const fs::path staging = Staging_Record_Path(base_);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(staging, ec))) remove_record(staging);
  record_.close();
}

std::filesystem::path FileSetReplacement::stage(const std::filesystem::path& target, std::string& problem) {
  if (!problem_.empty()) {
    problem = problem_;
    return {};
  }
  std::error_code ec, not_a_link;
  const fs::path named = platform::find_ignoring_case(fs::absolute(target, ec));
  const std::string name = named.filename().string();
  // The record names the file by its name, so that it stands for the file
  // of that name in whatever folder the model is opened next.
  if (ec || !is_name(name) || named.parent_path().lexically_normal() != base_.parent_path().lexically_normal()) {
    problem = "The file " + target.string() + " cannot be replaced together with the other files of the model.";
    return {};
  }
  fs::path resolved = named;
  if (fs::is_symlink(named, not_a_link)) resolved = fs::weakly_canonical(named, ec);
  if (ec) {
    problem = "The file " + target.string() + " cannot be replaced together with the other files of the model.";
    return {};
  }
  // Only a file can be put in place by a rename: a folder or a device of
  // the name would stop the set halfway.
  const fs::file_status status = fs::status(resolved, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    problem = "The file " + target.string() + " could not be written: a folder or a device has its name.";
    return {};
  }
  const std::string line = name + "\n";
  const std::int64_t end = record_.size();
  if (end < 0 || !record_.write_at(end, line.data(), line.size())) {
    problem_ = "The record " + Staging_Record_Path(base_).string() + " could not be written (" + record_.error() +
               ").";
    problem = problem_;
    return {};
  }
  targets_.push_back(resolved);
  names_.push_back(name);
  const fs::path staged = staged_path(resolved);
  fs::remove(staged, ec);
  return staged;
}

std::string FileSetReplacement::commit() {
  if (!problem_.empty()) return problem_;
  std::string names;
  for (const std::string& n : names_) names += n + "\n";
  const std::string end = std::string(kLastLine) + "\n";
  // From here on the new files are the model: what the end of the program
  // leaves undone, the next opening does.
  const fs::path record = Commit_Record_Path(base_);
  if (std::string message = Replace_File(record, header(what_) + names + end); !message.empty()) return message;
  committed_ = true;
  std::string problem = put_in_place(targets_);
  // The staging record first: without it nothing reads the commit record as
  // a set to take back.
  for (const fs::path& done : {Staging_Record_Path(base_), record})
    if (problem.empty())
      if (const int err = remove_record(done); err != 0)
        problem = "The record " + done.string() + " could not be removed (" + reason_of(err) + ").";
  if (problem.empty()) return {};
  // The next opening says what happened, not that the program ended.
  std::string note = problem;
  std::replace(note.begin(), note.end(), '\n', ' ');
  Replace_File(record, header(what_) + names + std::string(kNoteMark) + note + "\n" + end);
  return problem;
}

InterruptedReplacement Finish_Interrupted_Replacement(const std::filesystem::path& model_base) {
  const fs::path base = fs::absolute(model_base);
  const fs::path staging = Staging_Record_Path(base);
  const fs::path commit = Commit_Record_Path(base);
  // The program writes its records as files of the model's folder: one of
  // another kind (a link to a record elsewhere, a folder) is not acted on.
  for (const fs::path& record : {staging, commit}) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(record, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) return unreadable(record);
  }
  BinaryFile staged;
  if (staged.open_read(staging) && !staged.lock(false)) return {};  // still going on
  remove_temporaries_of(commit);
  BinaryFile whole;
  if (whole.open_read(commit)) {
    const Record r = parse_record(read_all(whole), base);
    whole.close();
    if (r.whole) return finish(r, staging, commit);
    // The program writes its commit record whole or not at all: one it
    // cannot read may stand for files already put in place, and taking the
    // set back by the staging record would leave a model of both grids.
    return unreadable(commit);
  }
  if (!staged.is_open()) return {};
  const Record r = parse_record(read_all(staged), base);
  take_back(r.targets);
  remove_record(staging);
  if (r.targets.empty()) return {};
  return {"The " + r.what +
          " of the model was cut short when the program ended, before its new files were put in place; the model "
          "is as it was before it."};
}

ReplacementState Replacement_State(const std::filesystem::path& model_base) {
  BinaryFile staged;
  if (staged.open_read(Staging_Record_Path(model_base)))
    return staged.lock(false) ? ReplacementState::Interrupted : ReplacementState::GoingOn;
  std::error_code ec;
  return std::filesystem::exists(Commit_Record_Path(model_base), ec) ? ReplacementState::Interrupted
                                                                      : ReplacementState::None;
}

void Discard_Interrupted_Replacement(const std::filesystem::path& model_base) {
  const fs::path base = fs::absolute(model_base);
  BinaryFile staged;
  if (staged.open_read(Staging_Record_Path(base)) && !staged.lock(false)) return;
  std::error_code ec;
  for (const fs::path& record : {Commit_Record_Path(base), Staging_Record_Path(base)}) {
    BinaryFile file;
    if (!file.open_read(record)) continue;
    take_back(parse_record(read_all(file), base).targets);
    file.close();
    fs::remove(record, ec);
    remove_temporaries_of(record);
  }
}

}  // namespace aq

#include "aquon32/core/file_set_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/side_file_io.h"
#include "platform/files.h"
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
  // A line names a file that is not the opened model's own.
  bool foreign = false;
};

// The record of the model with this base. Full paths of an earlier release
// are read by their place in the folder of the model files they name, so a
// copy of the folder acts on its own files; a full path outside it (a
// link's target) only when that folder is the model's.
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
  std::error_code ec;
  const bool own_is_here = own && fs::equivalent(*own, folder, ec);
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
    if (is_name(line)) {
      r.targets.push_back(file_of(folder, line));
      continue;
    }
    const fs::path full = fs::path(std::string(line)).lexically_normal();
    const fs::path inside = own && full.is_absolute() ? full.lexically_relative(*own) : fs::path();
    if (!inside.empty() && *inside.begin() != "..")
      r.targets.push_back(folder / inside);
    else if (own_is_here && full.is_absolute())
      r.targets.push_back(full);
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
                " names files that are not in the model's folder, so it cannot be completed here; nothing was "
                "changed.\nThe model is not opened, because its files may not all be those of one model. Open it "
                "in the folder where the " +
                r.what + " was carried out.",
            false};
  if (std::string problem = put_in_place(r.targets); !problem.empty())
    return {happened + (r.note.empty() ? ", and it" : "It") + " could not be completed now: " + problem +
                "\nThe model is not opened, because its files are not all those of the model after the " + r.what +
                " yet. Open it where its files can be written (make its folder writable, or copy the folder to a "
                "place where you may write), and the " +
                r.what + " is completed.",
            false};
  if (remove_record(staging) == 0) remove_record(commit);
  return {happened + (r.note.empty() ? "; it has now been completed." : "It has now been completed.")};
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
  BinaryFile staged;
  if (staged.open_read(staging) && !staged.lock(false)) return {};  // still going on
  remove_temporaries_of(commit);
  BinaryFile whole;
  if (whole.open_read(commit)) {
    const Record r = parse_record(read_all(whole), base);
    whole.close();
    if (r.whole) return finish(r, staging, commit);
    // Not written by the program: the staging record says what to take back.
    remove_record(commit);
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

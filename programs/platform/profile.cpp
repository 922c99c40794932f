/*
 * Reads and changes INI files while keeping the bytes of untouched lines. A file becomes sections
 * of lines, each line with its own end, so joining them again gives the same bytes, and indexes of
 * folded names lead to the line to replace. Without an open batch, a read scans the file's bytes
 * afresh and a write loads, changes and saves the whole document. An open batch keeps one shared
 * document in a registry, and reads and writes of that file go there instead. One mutex guards the
 * registry and is held during the file work too.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/text_case.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string_view trim_right(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && is_blank(s[e - 1])) --e;
  return s.substr(0, e);
}

struct Line {
  std::string text;  // without its line end
  std::string end;   // "\r\n", "\n" or "" (last line without a line end)
};

// One section: its header line (none for the lines before the first
// header) and the lines up to the next header.
struct Section {
  bool has_header = false;
  std::vector<Line> lines;                       // header first when there is one
  std::unordered_map<std::string, std::size_t> keys;  // folded name -> first line holding it
};

// The indexes hold positions rather than pointers, because both vectors may move their elements
// when they grow. For the same reason a pointer from find() or find_key() must not be kept across
// an added line or section.
struct Document {
  std::vector<Section> sections;
  std::unordered_map<std::string, std::size_t> index;  // folded name -> first section
  bool load_failed = false;  // the file exists but could not be read: never overwrite it

  Section* find(const std::string& name) {
    auto it = index.find(fold_case(trim(name)));
    return it == index.end() ? nullptr : &sections[it->second];
  }
  const Line* find_key(const std::string& section, const std::string& key) {
    Section* s = find(section);
    if (!s) return nullptr;
    auto it = s->keys.find(fold_case(trim(key)));
    return it == s->keys.end() ? nullptr : &s->lines[it->second];
  }
};

// The section name of a header line, or false when the line is no header.
bool header_name(std::string_view text, std::string_view& name) {
  std::string_view t = trim(text);
  if (t.empty() || t.front() != '[') return false;
  t.remove_prefix(1);
  // A missing "]" is accepted, so "[ Layer" still names "Layer"; text after the bracket is
  // ignored.
  std::size_t close = t.find(']');
  name = trim(close == std::string_view::npos ? t : t.substr(0, close));
  return true;
}

// Splits at the first "=", so "a=b=c" is the key "a" with the value "b=c". The name is a view into
// text and lasts only as long as text does.
bool key_name(std::string_view text, std::string_view& name) {
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return false;
  name = trim(text.substr(0, eq));
  return true;
}

void add_line(Document& doc, Line line) {
  std::string_view name;
  if (header_name(line.text, name)) {
    Section s;
    s.has_header = true;
    // The first section of a name keeps its index entry; a later duplicate is still stored and
    // written back, but lookups do not reach it. The name views line.text, so it must be folded
    // before the line is moved.
    doc.index.try_emplace(fold_case(name), doc.sections.size());
    s.lines.push_back(std::move(line));
    doc.sections.push_back(std::move(s));
    return;
  }
  if (doc.sections.empty()) doc.sections.emplace_back();  // lines before any header
  Section& s = doc.sections.back();
  // Lines before the first header are kept but not indexed. The size is the position this line is
  // about to take: the header holds 0, so a key right below it gets 1. As with sections, the first
  // duplicate wins.
  if (s.has_header && key_name(line.text, name)) s.keys.try_emplace(fold_case(name), s.lines.size());
  s.lines.push_back(std::move(line));
}

Document parse(const std::string& bytes) {
  Document doc;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t nl = bytes.find('\n', pos);
    Line line;
    if (nl == std::string::npos) {
      line.text = bytes.substr(pos);
      pos = bytes.size();
    } else {
      std::size_t stop = nl;
      // For "a=1\r\n" at position 0, nl is 4 and stop becomes 3, giving the text "a=1" and the end
      // "\r\n". Testing stop > pos keeps an empty line from looking back into the line before it.
      if (stop > pos && bytes[stop - 1] == '\r') --stop;
      line.text = bytes.substr(pos, stop - pos);
      line.end = bytes.substr(stop, nl + 1 - stop);
      pos = nl + 1;
    }
    add_line(doc, std::move(line));
  }
  return doc;
}

std::string serialise(const Document& doc) {
  std::size_t size = 0;
  for (const Section& s : doc.sections)
    for (const Line& l : s.lines) size += l.text.size() + l.end.size();
  std::string out;
  out.reserve(size);
  for (const Section& s : doc.sections)
    for (const Line& l : s.lines) {
      out += l.text;
      out += l.end;
    }
  return out;
}

std::string read_file(const fs::path& file, bool& ok) {
  ok = false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream buf;
  buf << in.rdbuf();
  // Only the input stream decides: copying an empty file sets the fail bit on buf, not on in, so
  // an empty file still counts as read.
  ok = !in.bad();
  return buf.str();
}

Document load(const fs::path& file) {
  std::error_code ec;
  auto st = fs::status(file, ec);
  // A missing file gives an empty document that may be saved, which is how a first write creates
  // the file. A directory or a failed read gives one marked load_failed, which save() refuses.
  if (!fs::exists(st)) return {};
  Document failed;
  failed.load_failed = true;
  if (!fs::is_regular_file(st)) return failed;
  bool ok = false;
  const std::string bytes = read_file(file, ok);
  return ok ? parse(bytes) : failed;
}

std::string mended(const std::string& value) {
  std::string v = value;
  for (char& c : v)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return v;
}

// Ends the file's last line so that a line can follow it.
void end_last_line(Document& doc) {
  for (auto s = doc.sections.rbegin(); s != doc.sections.rend(); ++s)
    if (!s->lines.empty()) {
      if (s->lines.back().end.empty()) s->lines.back().end = "\r\n";
      return;
    }
}

// Returns true when the document changed.
bool set_value(Document& doc, const std::string& section, const std::string& key,
               const std::string& value) {
  const std::string v = mended(value);
  Section* s = doc.find(section);
  if (!s) {
    end_last_line(doc);
    // Going through add_line() indexes the new header and key as parse() would, so later lookups
    // in a batch see them.
    add_line(doc, Line{"[" + section + "]", "\r\n"});
    add_line(doc, Line{key + "=" + v, "\r\n"});
    return true;
  }
  auto it = s->keys.find(fold_case(trim(key)));
  if (it != s->keys.end()) {
    Line& line = s->lines[it->second];
    std::string_view name;
    key_name(line.text, name);
    // The file's own spelling of the key is kept, but blanks around it go: " Width = 5" set to 7
    // becomes "Width=7". The name views line.text, so the new text is built apart before it
    // replaces the old one.
    std::string text = std::string(name) + "=" + v;
    // An equal line reports no change, which spares the caller a rewrite; a line ending in a bare
    // "\n" still counts as changed.
    if (text == line.text && line.end == "\r\n") return false;
    line.text = std::move(text);
    line.end = "\r\n";
    return true;
  }
  // After the section's last non-blank line; only blank lines follow it, so
  // no key index moves.
  std::size_t at = s->lines.size();
  while (at > 1 && trim(s->lines[at - 1].text).empty()) --at;
  // A section that find() returns starts with its header, so at is 1 or more here. With the lines
  // "[A]", "x=1" and a blank one, at is 2 and the new key goes in front of the blank line.
  if (s->lines[at - 1].end.empty()) s->lines[at - 1].end = "\r\n";
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), Line{key + "=" + v, "\r\n"});
  s->keys.emplace(fold_case(trim(key)), at);
  return true;
}

std::atomic<std::uint64_t> rewrites{0};

// Writes the whole file through a temporary file beside it and a rename.
thread_local int last_save_error = 0;

bool save(const Document& doc, const fs::path& file) {
  last_save_error = 0;
  if (doc.load_failed) return false;
  if ((last_save_error = write_whole_file(file, serialise(doc))) != 0) return false;
  // Only a rewrite that succeeded is counted; the counter is atomic because it is read without the
  // registry lock.
  ++rewrites;
  return true;
}

struct OpenBatch {
  fs::path file;
  Document doc;
  int users = 0;
  bool changed = false;
  // The last commit() failed and was reported: the end of the batch does
  // not write the same copy again behind its caller's back.
  bool commit_failed = false;
};

// Take this lock before calling batch_of(), which does not lock, and hold it for as long as the
// returned pointer is used: the last batch to end erases the entry.
std::mutex registry_mutex;
std::map<fs::path, OpenBatch>& registry() {
  static std::map<fs::path, OpenBatch> open;
  return open;
}

// Brings spellings such as "a.ini" and "./a.ini" to one key, by the text of the path alone;
// symbolic links are not resolved.
fs::path registry_key(const fs::path& file) {
  std::error_code ec;
  fs::path abs = fs::absolute(file, ec);
  return (ec ? file : abs).lexically_normal();
}

OpenBatch* batch_of(const fs::path& file) {
  if (registry().empty()) return nullptr;
  auto it = registry().find(registry_key(file));
  return it == registry().end() ? nullptr : &it->second;
}

// The value text (untrimmed) of a key, found by one pass over the file's
// bytes; the same matching rules as parse() without building a document.
std::optional<std::string_view> scan_value(std::string_view bytes, const std::string& section,
                                           const std::string& key) {
  const std::string wantSection = fold_case(trim(section));
  const std::string wantKey = fold_case(trim(key));
  bool inSection = false, seenSection = false;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t nl = bytes.find('\n', pos);
    std::string_view text = bytes.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::string_view name;
    if (header_name(text, name)) {
      // Set together with inSection, so the next header after the wanted section ends the search,
      // even one repeating the same name.
      if (seenSection) return std::nullopt;  // only the first section of that name counts
      inSection = name.size() == wantSection.size() && fold_case(name) == wantSection;
      seenSection = inSection;
    } else if (inSection && key_name(text, name) && name.size() == wantKey.size() &&
               fold_case(name) == wantKey) {
      return text.substr(text.find('=') + 1);
    }
  }
  return std::nullopt;
}

// The value text of a key: from the batch's copy, or read from the file now.
std::optional<std::string> value_of(const std::string& section, const std::string& key,
                                    const fs::path& file) {
  std::lock_guard lock(registry_mutex);
  if (OpenBatch* b = batch_of(file)) {
    const Line* line = b->doc.find_key(section, key);
    // While a batch is open its copy alone decides; a key missing there is not looked up in the
    // file.
    if (!line) return std::nullopt;
    return line->text.substr(line->text.find('=') + 1);
  }
  bool ok = false;
  const std::string bytes = read_file(file, ok);
  if (!ok) return std::nullopt;
  auto v = scan_value(bytes, section, key);
  // The view points into bytes, which ends with this call, so the value is copied out.
  return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

std::string fit(std::string_view text, std::size_t bufferSize) {
  // Zero is handled first because bufferSize - 1 would wrap around. The cut comes before the trim,
  // so "ab cd" with size 4 is cut to "ab " and returned as "ab".
  if (bufferSize == 0) return {};
  if (text.size() > bufferSize - 1) text = text.substr(0, bufferSize - 1);
  return std::string(trim_right(text));
}

}  // namespace

long Profile_Get_Int(const std::string& section, const std::string& key, long defaultValue,
                     const fs::path& file) {
  const auto value = value_of(section, key, file);
  if (!value) return defaultValue;
  std::string_view v = trim(*value);
  bool negative = false;
  std::size_t i = 0;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  long result = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    const int d = v[i] - '0';
    // The limit is tested before multiplying, so the signed result cannot overflow. If the top
    // were 127, 12 followed by 7 would pass, as 12 is not above 120 / 10, but 12 followed by 8
    // would saturate, as 119 / 10 is 11. Negative numbers are built downwards because LONG_MIN has
    // no positive counterpart.
    if (negative) result = result < (LONG_MIN + d) / 10 ? LONG_MIN : result * 10 - d;
    else result = result > (LONG_MAX - d) / 10 ? LONG_MAX : result * 10 + d;
  }
  return result;
}

std::string Profile_Get_String(const std::string& section, const std::string& key,
                               const std::string& defaultValue, std::size_t bufferSize,
                               const fs::path& file) {
  const auto value = value_of(section, key, file);
  return fit(value ? trim(*value) : std::string_view(defaultValue), bufferSize);
}

bool Profile_Write_String(const std::string& section, const std::string& key,
                          const std::string& value, const fs::path& file) {
  std::lock_guard lock(registry_mutex);
  if (OpenBatch* b = batch_of(file)) {
    if (set_value(b->doc, section, key, value)) {
      // A real change also lifts commit_failed, so the end of the batch tries to write again; an
      // equal value leaves both flags alone.
      b->changed = true;
      b->commit_failed = false;
    }
    return true;
  }
  Document doc = load(file);
  if (doc.load_failed) return false;
  if (!set_value(doc, section, key, value)) return true;
  return save(doc, file);
}

ProfileBatch::ProfileBatch(const fs::path& file) : key_(registry_key(file)) {
  std::lock_guard lock(registry_mutex);
  auto [it, fresh] = registry().try_emplace(key_);
  // Only the first batch of a file loads it; a nested one joins the copy with its unsaved changes.
  if (fresh) {
    it->second.file = file;
    it->second.doc = load(file);
  }
  ++it->second.users;
}

// Writes the shared copy, so a nested batch's commit also saves what the outer ones changed.
bool ProfileBatch::commit() {
  std::lock_guard lock(registry_mutex);
  OpenBatch& b = registry().at(key_);
  if (!b.changed) return true;
  b.commit_failed = !save(b.doc, b.file);
  if (b.commit_failed) return false;
  b.changed = false;
  return true;
}

ProfileBatch::~ProfileBatch() {
  std::lock_guard lock(registry_mutex);
  auto it = registry().find(key_);
  OpenBatch& b = it->second;
  if (--b.users > 0) return;  // the outermost batch of the file writes it
  // A destructor cannot return the outcome; a write error here shows only in
  // last_profile_write_error() on this thread.
  if (b.changed && !b.commit_failed) save(b.doc, b.file);
  registry().erase(it);
}

std::uint64_t profile_file_rewrites() { return rewrites.load(); }

int last_profile_write_error() { return last_save_error; }

}  // namespace platform

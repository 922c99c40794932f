/*
 * Interprets DOS batch files line by line on a POSIX system. Run_Batch_File creates the state
 * shared by nested files and an Interpreter, which reads the batch file into memory, expands
 * variables in the line at hand and either carries out a built-in command or starts a program. A
 * batch file called from another gets its own Interpreter working on the same shared state.
 * Results travel through errorlevel_, which later IF lines test and which becomes the run's result
 * unless EXIT sets one. File and program names are matched without regard to case, as batch files
 * expect.
 */
#include "aqrun/batch_runner.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "platform/shell.h"

extern char** environ;

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  // toupper is undefined for negative values other than EOF, and a plain char above 127 may be
  // negative, hence the cast to unsigned char first.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && upper(a) == upper(b);
}

bool ends_with_no_case(std::string_view s, std::string_view tail) {
  // The length test has to come first: with a tail longer than s the subtraction would wrap around
  // and substr would throw.
  return s.size() >= tail.size() && iequals(s.substr(s.size() - tail.size()), tail);
}

std::string trim_left(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return std::string(s.substr(i));
}

std::string trim(std::string_view s) {
  std::string t = trim_left(s);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  return t;
}

bool is_nul(std::string_view name) { return iequals(name, "NUL") || iequals(name, "NUL:"); }

// Takes the next blank-separated token of a command line, with quotes
// grouping blanks and removed from the token.
std::string next_token(std::string_view& rest) {
  size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  std::string token;
  bool quoted = false;
  for (; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t')) break;
    token.push_back(c);
  }
  // The blank that ended the token stays in rest, and the next call skips it. An empty token
  // therefore means either the end of the line or a pair of quotes with nothing between them.
  rest.remove_prefix(i);
  return token;
}

// A command line split into words and its redirections. "<" and ">" outside
// quotes end a word, so "prog<startit" and "flagfile>NUL" split as DOS does.
struct Command {
  // words[0] is the command or program and the rest are its arguments, quotes removed. An empty
  // input or output means that the stream is not redirected.
  std::vector<std::string> words;
  std::string input;
  std::string output;
  bool append = false;
};

Command split_command(std::string_view line) {
  Command cmd;
  std::string word;
  bool quoted = false;
  // Tells an empty quoted word from no word at all, so START "" prog yields three words, the
  // second one empty.
  bool had_quotes = false;
  enum class Target { Word, Input, Output } target = Target::Word;
  auto flush = [&] {
    // Returning here leaves target as it is, which lets blanks follow an operator: in "prog >
    // out.txt" the blank after ">" flushes nothing, and out.txt still goes to cmd.output. After a
    // word is stored the target falls back to Word, so "prog <in.txt a" gives the words prog and
    // a.
    if (word.empty() && !had_quotes) return;
    if (target == Target::Input) cmd.input = word;
    else if (target == Target::Output) cmd.output = word;
    else cmd.words.push_back(word);
    word.clear();
    had_quotes = false;
    target = Target::Word;
  };
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      had_quotes = true;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t')) {
      flush();
      continue;
    }
    if (!quoted && (c == '<' || c == '>')) {
      flush();
      if (c == '>' && i + 1 < line.size() && line[i + 1] == '>') {
        cmd.append = true;
        ++i;
      }
      target = c == '<' ? Target::Input : Target::Output;
      continue;
    }
    word.push_back(c);
  }
  // The last word has no blank or operator behind it to end it.
  flush();
  return cmd;
}

bool is_executable_file(const fs::path& p) { return program_file_state(p) == ProgramFile::Runnable; }

bool is_batch_name(const fs::path& p) {
  std::string n = p.filename().string();
  return ends_with_no_case(n, ".bat") || ends_with_no_case(n, ".cmd");
}

// Looks for a program called `name` in `folder`: the name as it stands, then
// without regard to case, with or without ".exe"; one in the state wanted
// (a program that can be started, or one that is there but cannot be).
std::optional<fs::path> find_program_in(const fs::path& folder, const std::string& name,
                                        ProgramFile want = ProgramFile::Runnable) {
  // The names to try, in order of preference: "FLOW" gives FLOW, FLOW.exe and FLOW.bat; "FLOW.EXE"
  // gives FLOW.EXE and FLOW, since a program built for this system often has no suffix. A .bat or
  // .cmd name is tried as it stands.
  std::vector<std::string> wanted{name};
  if (ends_with_no_case(name, ".exe")) wanted.push_back(name.substr(0, name.size() - 4));
  else if (!ends_with_no_case(name, ".bat") && !ends_with_no_case(name, ".cmd")) {
    wanted.push_back(name + ".exe");
    wanted.push_back(name + ".bat");
  }
  for (const auto& w : wanted) {
    fs::path exact = folder / w;
    if (program_file_state(exact) == want) return exact;
  }
  // The folder is listed only when no exact spelling matched. Here the order of the directory
  // entries decides, not the order of wanted, if several entries fit. A folder that cannot be read
  // counts as one without the program.
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return std::nullopt;
  for (const auto& entry : it) {
    std::string entry_name = entry.path().filename().string();
    for (const auto& w : wanted) {
      if (!iequals(entry_name, w)) continue;
      if (program_file_state(entry.path()) == want) return entry.path();
    }
  }
  return std::nullopt;
}

// The switches of COPY ("/Y", "/-Y", "/B", ...) and of DEL ("/Q", "/F",
// "/A:R", ...).
constexpr std::string_view kCopySwitches = "ABVNYZDL";
constexpr std::string_view kDelSwitches = "PFSQA";

class Output {
 public:
  // Chooses where a built-in command prints: the console descriptor, nothing for NUL, or the file
  // named after ">". With NUL, or a file that cannot be opened, fd_ is -1 and write drops the
  // text.
  Output(int console_fd, const Command& cmd, const fs::path& folder) : fd_(console_fd) {
    if (cmd.output.empty()) return;
    if (is_nul(cmd.output)) {
      fd_ = -1;
      return;
    }
    fs::path target = folder / cmd.output;
    int flags = O_WRONLY | O_CREAT | (cmd.append ? O_APPEND : O_TRUNC);
    fd_ = ::open(Find_File_No_Case(target).c_str(), flags, 0644);
    owned_ = fd_ >= 0;
  }
  ~Output() {
    // Only a descriptor opened by the constructor is closed; the console's belongs to the caller
    // and is used again by later lines.
    if (owned_) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(std::string_view text) const {
    // write may accept just part of the text, so the loop goes on from where it stopped. An
    // interrupted call is repeated; another error, or a call that takes nothing, gives up on the
    // rest without a report.
    size_t done = 0;
    while (fd_ >= 0 && done < text.size()) {
      ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      done += static_cast<size_t>(n);
    }
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  bool owned_ = false;
};

// How deep batch files may call each other. The files the system writes go
// two levels deep at most; a batch file that calls itself would otherwise
// run until the stack overflows.
constexpr int kMaxBatchNesting = 64;

// What the batch files of one run share, from the first to the innermost.
struct RunState {
  // Sentences about programs that failed are added here in the order they happen; null when the
  // caller does not want them.
  std::vector<std::string>* failures = nullptr;
  // The number of batch files around the current one: 0 while the first file runs, 1 in a file it
  // calls.
  int depth = 0;
  // Set when the nesting went too deep: every batch file of the run stops.
  bool stopped = false;
};

// Runs one batch file. Position, echo state, variables and errorlevel belong to this file alone,
// while state_ is shared with the files that call it and that it calls. The options are held by
// reference, so they must outlive the object.
class Interpreter {
 public:
  Interpreter(const fs::path& batch, const BatchRunOptions& options, RunState& state)
      : batch_(batch), options_(options), echo_(options.echo_default), state_(state) {}

  int run() {
    // The mark needs a name: an unnamed temporary would be destroyed at the end of this statement
    // instead of when run returns.
    const BatchRunMark running(batch_);
    std::ifstream in(batch_, std::ios::binary);
    if (!in) {
      console("The batch file cannot be found: " + batch_.string() + "\n");
      return 1;
    }
    // The whole file is read before its first line is executed, so GOTO can jump both ways, and a
    // batch file that changes or deletes itself does not disturb the run. The carriage return of
    // Windows line ends is cut off, as it would otherwise stick to the last word of a line.
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
    // do_goto changes pc_ while a line is executing. finished_ ends this file, and state_.stopped,
    // which may be set by a nested file, ends its callers too.
    for (pc_ = 0; pc_ < lines_.size() && !finished_ && !state_.stopped; ++pc_) execute_line(lines_[pc_]);
    if (state_.stopped) return 1;
    // "EXIT /B 3" returns 3; a file that reaches its end returns the errorlevel of its last
    // command that set one.
    return exit_code_.value_or(errorlevel_);
  }

 private:
  void console(std::string_view text) const {
    // The empty Command carries no redirection, so this text reaches the console even if the
    // current line has a ">".
    Output out(options_.out_fd, Command{}, options_.folder);
    out.write(text);
  }

  void program_failed(std::string sentence) const {
    if (state_.failures) state_.failures->push_back(std::move(sentence));
  }

  // Replaces the percent forms in one pass; inserted text is not scanned again. With the single
  // argument run1, "copy %1.in %2 50%%" becomes "copy run1.in  50%", the missing second argument
  // leaving nothing. A %NAME% is looked up in upper case, first among the SET variables and then
  // in the environment, and vanishes if unknown. A percent sign without a partner is kept.
  std::string expand(std::string_view line) const {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '%') {
        out.push_back(line[i]);
        continue;
      }
      if (i + 1 < line.size() && line[i + 1] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      if (i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
        int n = line[i + 1] - '0';
        if (n == 0) out += batch_.filename().string();
        else if (static_cast<size_t>(n) <= options_.arguments.size())
          out += options_.arguments[static_cast<size_t>(n) - 1];
        ++i;
        continue;
      }
      size_t close = line.find('%', i + 1);
      if (close == std::string_view::npos) {
        out.push_back('%');
        continue;
      }
      std::string name = upper(line.substr(i + 1, close - i - 1));
      if (auto it = variables_.find(name); it != variables_.end()) out += it->second;
      else if (const char* env = std::getenv(name.c_str())) out += env;
      i = close;
    }
    return out;
  }

  void execute_line(const std::string& raw) {
    std::string line = trim_left(raw);
    if (line.empty() || line[0] == ':') return;  // labels and "::" comments
    bool quiet = false;
    while (!line.empty() && line[0] == '@') {
      quiet = true;
      line = trim_left(line.substr(1));
    }
    if (line.empty()) return;
    // The line is shown before expansion, so the console displays %1 and not its value.
    if (echo_ && !quiet) console("\n" + options_.folder.string() + ">" + line + "\n");
    execute(expand(line));
  }

  // Takes a line that is already expanded. do_if calls it again with the command behind its
  // condition, which is how IF lines nest, and that text is not expanded a second time.
  void execute(const std::string& line) {
    std::string_view rest = line;
    std::string_view peek = rest;
    std::string verb_token = next_token(peek);
    // ECHO is taken before any splitting: its text is printed as it stands.
    std::string head = upper(trim_left(line).substr(0, 4));
    // ECHO is recognised by its first four letters because "ECHO.text" is one token. The character
    // after them decides: a program called ECHOES leaves "ES" here and is not taken for ECHO. The
    // min keeps substr from throwing on shorter lines such as "CD".
    std::string after = trim_left(line).substr(std::min<size_t>(4, trim_left(line).size()));
    if (head == "ECHO" && (after.empty() || after[0] == ' ' || after[0] == '.' ||
                           after[0] == ':' || after[0] == '\t')) {
      do_echo(after);
      return;
    }
    // REM, IF, GOTO and SET are handled before split_command, since quotes, "<" and ">" in their
    // text must survive. In "IF EXIST a.txt prog >b.txt" the redirection belongs to prog and is
    // split off when the rest of the line is executed.
    std::string verb = upper(verb_token);
    if (verb == "REM") return;
    if (verb == "IF") {
      do_if(peek);
      return;
    }
    if (verb == "GOTO") {
      do_goto(trim(peek));
      return;
    }
    if (verb == "SET") {
      do_set(trim(peek));
      return;
    }
    Command cmd = split_command(line);
    if (cmd.words.empty()) return;
    verb = upper(cmd.words[0]);
    if (verb == "CLS") {
      Output out(options_.out_fd, cmd, options_.folder);
      // The escape sequence clears a terminal; in a log or a pipe it would be left as stray
      // characters.
      if (out.fd() >= 0 && ::isatty(out.fd())) out.write("\033[2J\033[H");
    } else if (verb == "PAUSE") {
      do_pause(cmd);
    } else if (verb == "COPY") {
      do_copy(cmd);
    } else if (verb == "DEL" || verb == "ERASE") {
      do_del(cmd);
    } else if (verb == "NOTEPAD" || verb == "NOTEPAD.EXE") {
      do_notepad(cmd);
    } else if (verb == "START") {
      do_start(cmd);
    } else if (verb == "EXIT") {
      size_t i = 1;
      if (i < cmd.words.size() && iequals(cmd.words[i], "/B")) ++i;
      exit_code_ = i < cmd.words.size() ? std::atoi(cmd.words[i].c_str()) : errorlevel_;
      finished_ = true;
    } else if (verb == "CALL") {
      cmd.words.erase(cmd.words.begin());
      if (!cmd.words.empty()) run_program(cmd, /*call=*/true);
    } else {
      run_program(cmd, /*call=*/false);
    }
  }

  void do_echo(const std::string& after) {
    // The text still begins with its separator, which the last line of the method drops. ON and
    // OFF count as switches only after a blank, so "ECHO.OFF" prints OFF.
    std::string text = after;
    if (text.empty()) {
      console(echo_ ? "ECHO is on.\n" : "ECHO is off.\n");
      return;
    }
    std::string word = upper(trim(text));
    if (text[0] == ' ' || text[0] == '\t') {
      if (word == "OFF") {
        echo_ = false;
        return;
      }
      if (word == "ON") {
        echo_ = true;
        return;
      }
    }
    console(text.substr(1) + "\n");
  }

  // Evaluates one of three conditions and leaves r at the command behind it. "IF NOT EXIST a.txt
  // prog" sets negate, reads EXIST and a.txt, and executes "prog" when the file is absent.
  void do_if(std::string_view rest) {
    std::string_view r = rest;
    std::string token = next_token(r);
    bool negate = false;
    if (iequals(token, "NOT")) {
      negate = true;
      token = next_token(r);
    }
    bool condition = false;
    if (iequals(token, "ERRORLEVEL")) {
      std::string n = next_token(r);
      // True for the number given and anything above it: with an errorlevel of 2, "IF ERRORLEVEL
      // 1" holds and "IF ERRORLEVEL 3" does not.
      condition = errorlevel_ >= std::atoi(n.c_str());
    } else if (iequals(token, "EXIST")) {
      std::string name = next_token(r);
      condition = exists_in_folder(name);
    } else {
      // a==b, compared as DOS does: exactly, quotes included.
      std::string_view whole = rest;
      while (!whole.empty() && (whole[0] == ' ' || whole[0] == '\t')) whole.remove_prefix(1);
      // The comparison is read again from the start of rest, because next_token has removed quotes
      // that count here; the three characters skipped are the word NOT. In ""=="" goto end, both
      // sides are a pair of quotes and r becomes " goto end".
      if (negate) {
        whole.remove_prefix(std::min<size_t>(3, whole.size()));
        while (!whole.empty() && (whole[0] == ' ' || whole[0] == '\t')) whole.remove_prefix(1);
      }
      size_t eq = whole.find("==");
      if (eq == std::string_view::npos) {
        console("The syntax of the command is incorrect.\n");
        return;
      }
      std::string left = trim(whole.substr(0, eq));
      std::string_view after = whole.substr(eq + 2);
      while (!after.empty() && (after[0] == ' ' || after[0] == '\t')) after.remove_prefix(1);
      size_t end = after.find_first_of(" \t");
      std::string right(after.substr(0, end));
      r = end == std::string_view::npos ? std::string_view() : after.substr(end);
      condition = left == right;
    }
    if (condition != negate) execute(trim(r));
  }

  bool exists_in_folder(const std::string& name) const {
    fs::path p = options_.folder / name;
    std::string leaf = p.filename().string();
    if (leaf.find_first_of("*?") != std::string::npos) return !matches(p).empty();
    return fs::exists(Find_File_No_Case(p)) || Stand_In_Program(name, options_).has_value();
  }

  void do_goto(std::string label) {
    if (!label.empty() && label[0] == ':') label.erase(0, 1);
    label = trim(label);
    if (iequals(label, "EOF")) {
      finished_ = true;
      return;
    }
    // The search starts at the top of the file, so the first of two equal labels wins wherever the
    // GOTO stands. Only the first word of a label line is compared, without regard to case, and
    // "::" comments are passed over.
    for (size_t i = 0; i < lines_.size(); ++i) {
      std::string l = trim(lines_[i]);
      if (l.size() < 2 || l[0] != ':' || l[1] == ':') continue;
      std::string_view name_part = std::string_view(l).substr(1);
      std::string name = next_token(name_part);
      if (iequals(name, label)) {
        pc_ = i;  // the loop's increment moves past the label
        return;
      }
    }
    console("The system cannot find the batch label specified - " + label + "\n");
    errorlevel_ = 1;
    finished_ = true;
  }

  void do_set(const std::string& rest) {
    size_t eq = rest.find('=');
    if (eq == std::string::npos) return;
    // Stored in upper case because expand looks names up that way. The value keeps the blanks
    // right after "=", and an empty one removes the variable. Programs started later get the
    // process environment, not these variables.
    std::string name = upper(trim(rest.substr(0, eq)));
    std::string value = rest.substr(eq + 1);
    if (value.empty()) variables_.erase(name);
    else variables_[name] = value;
  }

  void do_pause(const Command& cmd) {
    Output out(options_.out_fd, cmd, options_.folder);
    out.write(options_.pause_prompt);
    // Without a user to answer, the run carries on at once instead of waiting for input that will
    // not come. End of input ends the wait as well.
    if (options_.interactive) {
      char c;
      while (::read(options_.in_fd, &c, 1) == 1 && c != '\n') {
      }
    }
    out.write("\n");
  }

  // The file names of a COPY, DEL or NOTEPAD line: every word but the
  // command's own switches. A word such as "/home/x/MODEL.aq5" is a path.
  std::vector<std::string> operands(const Command& cmd, std::string_view switches) const {
    std::vector<std::string> ops;
    for (size_t i = 1; i < cmd.words.size(); ++i)
      if (!Is_Batch_Switch(cmd.words[i], switches)) ops.push_back(cmd.words[i]);
    return ops;
  }

  void do_copy(const Command& cmd) {
    Output out(options_.out_fd, cmd, options_.folder);
    std::vector<std::string> ops = operands(cmd, kCopySwitches);
    if (ops.empty()) {
      out.write("The syntax of the command is incorrect.\n");
      errorlevel_ = 1;
      return;
    }
    fs::path source = Find_File_No_Case(options_.folder / ops[0]);
    fs::path target = ops.size() > 1 ? options_.folder / ops[1] : options_.folder;
    // A folder as target receives the file under its own name: "COPY a.dat out" writes out/a.dat
    // if out is a folder. Otherwise a file whose name differs only in case is overwritten, so that
    // no second one appears beside it.
    if (fs::is_directory(target)) target /= source.filename();
    else target = Find_File_No_Case(target);
    std::error_code ec;
    if (!fs::is_regular_file(source)) {
      out.write("The system cannot find the file specified.\n");
      errorlevel_ = 1;
      return;
    }
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      out.write("Access is denied.\n        0 file(s) copied.\n");
      errorlevel_ = 1;
      return;
    }
    out.write("        1 file(s) copied.\n");
    errorlevel_ = 0;
  }

  std::vector<fs::path> matches(const fs::path& pattern) const {
    std::vector<fs::path> found;
    // Pattern and file names are both put in upper case, so "*.out" finds Run1.OUT. Wildcards work
    // in the last part of the path only, and a folder that cannot be read gives no matches.
    std::string leaf = upper(pattern.filename().string());
    std::error_code ec;
    fs::path dir = pattern.parent_path();
    for (const auto& entry : fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec)) {
      if (!entry.is_regular_file()) continue;
      if (::fnmatch(leaf.c_str(), upper(entry.path().filename().string()).c_str(), 0) == 0)
        found.push_back(entry.path());
    }
    return found;
  }

  void do_del(const Command& cmd) {
    Output out(options_.out_fd, cmd, options_.folder);
    bool any_failed = false;
    for (const std::string& name : operands(cmd, kDelSwitches)) {
      fs::path p = options_.folder / name;
      // The files are collected before the first one is removed, so the folder is not changed
      // while it is being listed. A name that fails does not stop the others but leaves an
      // errorlevel of 1.
      std::vector<fs::path> targets;
      if (p.filename().string().find_first_of("*?") != std::string::npos) targets = matches(p);
      else if (fs::exists(Find_File_No_Case(p))) targets.push_back(Find_File_No_Case(p));
      if (targets.empty()) {
        out.write("Could Not Find " + p.string() + "\n");
        any_failed = true;
        continue;
      }
      for (const auto& t : targets) {
        std::error_code ec;
        // remove returns false without an error code when the file is already gone, so both
        // results are tested.
        if (!fs::remove(t, ec) || ec) {
          out.write("Access is denied - " + t.string() + "\n");
          any_failed = true;
        }
      }
    }
    errorlevel_ = any_failed ? 1 : 0;
  }

  void do_notepad(const Command& cmd) {
    std::vector<std::string> ops = operands(cmd, "");
    if (ops.empty()) return;
    fs::path file = Find_File_No_Case(options_.folder / ops[0]);
    // Without a viewer the file's text is printed on the console, so a run with no desktop still
    // shows it.
    if (options_.open_text_viewer) {
      options_.open_text_viewer(file);
      return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    console(text.str());
  }

  void do_start(Command cmd) {
    cmd.words.erase(cmd.words.begin());
    // START "title" program ...: a first quoted word is the window title.
    if (!cmd.words.empty() && cmd.words.size() > 1 && cmd.words[0].empty()) cmd.words.erase(cmd.words.begin());
    if (cmd.words.empty()) return;
    spawn(cmd, /*wait=*/false);
  }

  // Resolves the name, then either runs a batch file in a nested Interpreter or starts a program
  // and waits for it. A name that cannot be resolved sets errorlevel 9009 and lets the batch file
  // go on, so its next line can test for it.
  void run_program(const Command& cmd, bool call) {
    std::optional<fs::path> program = Resolve_Batch_Program(cmd.words[0], options_);
    if (!program) {
      errorlevel_ = 9009;
      if (auto blocked = Unexecutable_Batch_Program(cmd.words[0], options_)) {
        console("Access is denied - " + blocked->string() + "\n");
        program_failed("The program " + blocked->string() + " cannot be executed.");
        return;
      }
      console("'" + cmd.words[0] + "' is not recognized as an internal or external command,\n"
              "operable program or batch file.\n");
      program_failed("The program " + cmd.words[0] + " was not found.");
      return;
    }
    if (is_batch_name(*program)) {
      // Tested before depth is raised: the first file runs at depth 0 and nested ones at 1 to 64,
      // so a call made at depth 64 is refused.
      if (state_.depth >= kMaxBatchNesting) {
        const std::string sentence = "The batch file " + program->string() + " is called more than " +
                                     std::to_string(kMaxBatchNesting) +
                                     " levels deep (does it call itself?); the run stops here.";
        console(sentence + "\n");
        program_failed(sentence);
        state_.stopped = true;
        errorlevel_ = 1;
        return;
      }
      // The nested Interpreter refers to this copy, which lives until its run returns. The words
      // after the program become its %1, %2 and so on; the other options are inherited.
      BatchRunOptions nested = options_;
      nested.arguments.assign(cmd.words.begin() + 1, cmd.words.end());
      ++state_.depth;
      errorlevel_ = Interpreter(*program, nested, state_).run();
      --state_.depth;
      if (!call) finished_ = true;  // DOS hands control over without CALL
      return;
    }
    Command resolved = cmd;
    resolved.words[0] = program->string();
    spawn(resolved, /*wait=*/true);
  }

  // Starts cmd.words[0], which callers must make sure exists, with its redirections. The file
  // actions are carried out in the child in the order they are added, beginning with the change of
  // folder. With wait set, the program's exit status becomes errorlevel_; otherwise the batch file
  // goes on at once.
  void spawn(const Command& cmd, bool wait) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, options_.folder.c_str());
    std::string input_path, output_path;
    if (!cmd.input.empty()) {
      input_path = is_nul(cmd.input) ? "/dev/null"
                                     : Find_File_No_Case(options_.folder / cmd.input).string();
      // Checked before the start so that the message can name the missing input file; a failed
      // open in the child would look like a failure of the program itself.
      if (!is_nul(cmd.input) && !fs::exists(input_path)) {
        console("The system cannot find the file specified.\n");
        errorlevel_ = 1;
        program_failed("The program " + cmd.words[0] + " did not run: its input file " + cmd.input +
                       " was not found.");
        posix_spawn_file_actions_destroy(&actions);
        return;
      }
      posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(), O_RDONLY, 0);
    } else if (options_.in_fd != 0) {
      posix_spawn_file_actions_adddup2(&actions, options_.in_fd, 0);
    }
    // Only the standard output goes where ">" says: the standard error stays
    // on the console (the window or log when the run has one), so a
    // program's messages are seen however its output is redirected. The
    // actions run in order, so this comes before fd 1 is redirected.
    if (options_.out_fd != 1 && options_.out_fd != 2) posix_spawn_file_actions_adddup2(&actions, options_.out_fd, 2);
    if (!cmd.output.empty()) {
      output_path = is_nul(cmd.output) ? "/dev/null"
                                       : Find_File_No_Case(options_.folder / cmd.output).string();
      int flags = O_WRONLY | O_CREAT | (cmd.append ? O_APPEND : O_TRUNC);
      posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), flags, 0644);
    } else if (options_.out_fd != 1) {
      posix_spawn_file_actions_adddup2(&actions, options_.out_fd, 1);
    }

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A session of its own detaches the program from the terminal, so an interrupt typed there
    // does not reach it.
    if (!wait) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

    // argv points into these strings, so args must stay unchanged until posix_spawn has returned.
    std::vector<std::string> args = cmd.words;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    fs::path program = args[0];
    // run_program passes a resolved path, but the name from START arrives as written. It is
    // resolved here because posix_spawn does not search PATH; if nothing is found, the name is
    // tried as it stands.
    if (!wait) {
      if (auto p = Resolve_Batch_Program(args[0], options_)) program = *p;
    }
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself and does not report through errno, hence
    // strerror(rc).
    if (rc != 0) {
      console("The program cannot be started: " + program.string() + " (" + std::strerror(rc) + ")\n");
      errorlevel_ = 9009;
      program_failed("The program " + program.string() + " could not be started (" + std::strerror(rc) + ").");
      return;
    }
    if (!wait) {
      Reap_When_Done(pid);
      errorlevel_ = 0;
      return;
    }
    int status = 0;
    // A signal can interrupt the wait. Without the retry, status would still be 0 and the program
    // would seem to have ended well while it was running.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) errorlevel_ = WEXITSTATUS(status);
    else errorlevel_ = 255;
    // A program killed by a signal has no exit status and got 255 above. This test comes first so
    // that the failure names the signal rather than that made-up status.
    if (WIFSIGNALED(status))
      program_failed("The program " + program.string() + " was stopped by signal " +
                     std::to_string(WTERMSIG(status)) + ".");
    else if (errorlevel_ != 0)
      program_failed("The program " + program.string() + " ended with exit status " + std::to_string(errorlevel_) +
                     ".");
  }

  fs::path batch_;
  const BatchRunOptions& options_;
  bool echo_;
  std::vector<std::string> lines_;
  size_t pc_ = 0;
  // Ends this file alone; the batch file that used CALL continues with its next line.
  bool finished_ = false;
  int errorlevel_ = 0;
  // Set by EXIT only, and takes precedence over errorlevel_ as the result of run.
  std::optional<int> exit_code_;
  std::map<std::string, std::string> variables_;
  RunState& state_;
};

}  // namespace

// Tells a switch from a path that starts with "/". With the letters of COPY, "/-Y" is a switch;
// "/home/x" is not, as H is no COPY letter, and "/data/x" fails later because an "a" follows the D
// where the word should end or go on with ":" or "-".
bool Is_Batch_Switch(std::string_view word, std::string_view letters) {
  if (word.size() < 2 || word[0] != '/') return false;
  size_t i = 1;
  if (word[i] == '-') ++i;
  if (i >= word.size() || letters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])))) ==
                              std::string_view::npos)
    return false;
  ++i;
  if (i == word.size()) return true;
  // An attribute list, as in "/A:R" or "/A-H".
  if (word[i] != ':' && word[i] != '-') return false;
  for (++i; i < word.size(); ++i)
    if (!std::isalpha(static_cast<unsigned char>(word[i])) && word[i] != '-') return false;
  return true;
}

// A detached thread waits for the process, so the caller does not block. The caller must not wait
// for the same process id itself, as its status can be collected just once.
void Reap_When_Done(int pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Prefers the exact name, then takes the first directory entry that differs only in case. Just the
// last part of the path is matched this way; the folder must be spelled right. If nothing fits,
// the path comes back unchanged, so callers can use it to create a new file or to test for its
// absence.
fs::path Find_File_No_Case(const fs::path& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  fs::path dir = path.parent_path();
  std::string leaf = path.filename().string();
  for (const auto& entry : fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec)) {
    if (iequals(entry.path().filename().string(), leaf)) return dir.empty() ? entry.path().filename() : entry.path();
  }
  return path;
}

namespace {

std::optional<fs::path> find_batch_program(const std::string& n, const BatchRunOptions& options,
                                           ProgramFile want = ProgramFile::Runnable) {
  // A name with a folder is looked for there and nowhere else. A bare name is searched in the
  // folder of the run, then the program folders, then PATH, and the first hit wins, so an engine
  // beside the model goes before an installed one.
  if (n.find('/') != std::string::npos) {
    fs::path p = n;
    if (p.is_relative()) p = options.folder / p;
    return find_program_in(p.parent_path(), p.filename().string(), want);
  }
  if (auto p = find_program_in(options.folder, n, want)) return p;
  for (const auto& folder : options.program_folders)
    if (auto p = find_program_in(folder, n, want)) return p;
  if (const char* path = std::getenv("PATH")) {
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
      if (dir.empty()) continue;
      if (auto p = find_program_in(dir, n, want)) return p;
    }
  }
  return std::nullopt;
}

}  // namespace

// Finds a replacement by the bare program name: "C:\MODELS\FLOW.EXE" is reduced to FLOW and
// compared without regard to case. An entry whose program cannot be executed is passed over.
// Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole name is kept.
std::optional<fs::path> Stand_In_Program(const std::string& name, const BatchRunOptions& options) {
  // A batch file written on Windows names it after a "\" folder.
  std::string leaf = name.substr(name.find_last_of("/\\") + 1);
  if (ends_with_no_case(leaf, ".exe")) leaf.resize(leaf.size() - 4);
  for (const auto& [called, program] : options.stand_ins)
    if (iequals(leaf, called) && is_executable_file(program)) return program;
  return std::nullopt;
}

std::optional<fs::path> Resolve_Batch_Program(const std::string& name, const BatchRunOptions& options) {
  if (name.empty()) return std::nullopt;
  if (auto p = find_batch_program(name, options)) return p;
  return Stand_In_Program(name, options);
}

// Repeats the same search for a file that is there but cannot be executed. run_program asks this
// after Resolve_Batch_Program found nothing, to choose between its two messages.
std::optional<fs::path> Unexecutable_Batch_Program(const std::string& name, const BatchRunOptions& options) {
  if (name.empty()) return std::nullopt;
  return find_batch_program(name, options, ProgramFile::NotExecutable);
}

int Run_Batch_File(const fs::path& batchFile, const BatchRunOptions& options,
                   std::vector<std::string>* programFailures) {
  // Lives for the whole run, as the nested interpreters keep references to it.
  RunState state;
  state.failures = programFailures;
  return Interpreter(batchFile, options, state).run();
}

// Puts folder at the front of a search path and drops its later occurrences: "/opt/a" with
// "/usr/bin:/opt/a::/bin" gives "/opt/a:/usr/bin::/bin". Empty entries are kept because in PATH
// they mean the current folder. A null or empty path gives the folder alone.
std::string Search_Path_With(const fs::path& folder, const char* path) {
  std::string result = folder.string();
  if (path == nullptr || *path == '\0') return result;
  const std::string_view all = path;
  size_t start = 0;
  for (;;) {
    const size_t colon = all.find(':', start);
    const std::string_view entry = all.substr(start, colon == std::string_view::npos ? colon : colon - start);
    if (entry.empty() || fs::path(entry) != folder) result += ":" + std::string(entry);
    if (colon == std::string_view::npos) return result;
    start = colon + 1;
  }
}

}  // namespace platform

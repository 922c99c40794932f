#pragma once
// The batch files that the system writes into a model folder keep their
// DOS text, because they are part of what a model folder holds and PEST or
// UCODE call them directly. On Linux they are run by this small interpreter of
// exactly the commands those files use. No line is ever handed to a shell:
// program calls are spawned with an argument vector, ECHO prints its text as
// it stands.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct BatchRunOptions {
  // The folder the batch file runs in (the model folder).
  std::filesystem::path folder;
  // Console output: ECHO text and the output of programs not redirected.
  int out_fd = 1;
  // Console input of programs without "<" redirection and of PAUSE.
  int in_fd = 0;
  // PAUSE waits for a line on the console input only when this is set.
  bool interactive = false;
  // What PAUSE prints: where nothing waits for a key, a window says how the
  // user ends it instead.
  std::string pause_prompt = "Press any key to continue . . . ";
  // Echo command lines that carry no "@" while ECHO is on.
  bool echo_default = true;
  // Folders searched, in order, for programs named without a folder
  // (before PATH): the program folder, engine folders from the settings.
  std::vector<std::filesystem::path> program_folders;
  // Programs that batch files call by a name the system's own program
  // answers to: the name without folder and ".EXE" in upper case, and the
  // program that runs in its place when none of that name is found where
  // the batch file looks ("MODBORE" -> the borehole utility of the program
  // folder). "IF EXIST" finds such a program there too.
  std::vector<std::pair<std::string, std::filesystem::path>> stand_ins;
  // Opens a text file for the user to read (NOTEPAD). When empty, the file's
  // text is copied to the console output.
  std::function<void(const std::filesystem::path&)> open_text_viewer;
  // Replacement parameters %1..%9.
  std::vector<std::string> arguments;
};

// Runs the batch file; returns the final ERRORLEVEL (or the EXIT code).
// A batch file that cannot be read gives 1 and a message on the console.
// Each program call that failed (not found, not started, stopped, or ended
// with an exit status other than 0) adds a sentence to *programFailures,
// also from the batch files it calls: the batch file's own ERRORLEVEL is
// that of its last line, which after an engine is the DEL of the lock.
// Batch files that call each other (or themselves) too deep stop the whole
// run with a message that names the batch file, counted as a failure; the
// result is then 1.
int Run_Batch_File(const std::filesystem::path& batchFile, const BatchRunOptions& options,
                   std::vector<std::string>* programFailures = nullptr);

// Resolves a program named in a batch file: the path is used as written (on
// this system "\" is an ordinary character of a file name, never a folder
// separator), a relative path is taken from the batch folder, the last name
// is matched without regard to case and with or without ".exe". Empty when
// nothing fits and no stand-in answers to the name: the caller then reports
// the program as not found.
std::optional<std::filesystem::path> Resolve_Batch_Program(const std::string& name,
                                                           const BatchRunOptions& options);

// A program of that name where Resolve_Batch_Program looks that is there
// but cannot be executed (no execute permission): said so, not "not found".
std::optional<std::filesystem::path> Unexecutable_Batch_Program(const std::string& name,
                                                                const BatchRunOptions& options);

// The stand-in of options.stand_ins that answers to a program name (any
// folder, with or without ".exe", any case), when it can be executed.
std::optional<std::filesystem::path> Stand_In_Program(const std::string& name, const BatchRunOptions& options);

// Whether a word of a command line is one of the command's switches: "/",
// an optional "-", one of letters (upper case) and for an attribute
// switch a list such as ":R". Every other word, "/abs/path" too, is a name.
bool Is_Batch_Switch(std::string_view word, std::string_view letters);

// Waits for the process in the background and collects its exit, so a
// program started without waiting leaves no defunct process.
void Reap_When_Done(int pid);

// The search path with the folder first (and nowhere else), for the
// programs the runner starts: PEST and UCODE start the runner again by its
// name to run the model's batch file. path may be null (no search path).
std::string Search_Path_With(const std::filesystem::path& folder, const char* path);

// Finds a file of a folder by name without regard to case ("FLAGFILE" finds
// "flagfile"); the path as given when no entry matches.
std::filesystem::path Find_File_No_Case(const std::filesystem::path& path);

}  // namespace platform

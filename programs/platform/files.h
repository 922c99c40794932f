#pragma once
// File names that the system spells in more than one case (".TRN" and
// ".trn", "MT3D.BAT" and "mt3d.bat") name one file, as on the system the
// models come from.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The existing entry of folder whose name equals name without regard to
// case (the exact spelling first; among several others the first in byte
// order), or folder / name when there is none.
std::filesystem::path find_ignoring_case(const std::filesystem::path& folder,
                                         const std::string& name);
// The same for a full path: its file name is looked up in its folder.
std::filesystem::path find_ignoring_case(const std::filesystem::path& path);

// The other files (regular files, also through a link) of path's folder
// whose name equals path's name in another letter case, in byte order; a
// second name of the file itself (a link to it) is none.
std::vector<std::filesystem::path> other_spellings(const std::filesystem::path& path);

// Removes every entry of folder whose name equals one of names in any
// letter case (a program's old results, so that no stale spelling of them
// outlives the next run); what cannot be removed stays.
void remove_ignoring_case(const std::filesystem::path& folder, const std::vector<std::string>& names);

// A path to the file that standard input reads, when it reads a file (the
// "< file" of a batch line); empty for a terminal or a pipe. The path leads
// to the file itself, so std::filesystem::equivalent tells it apart.
std::filesystem::path standard_input_file();

// True when path names a file that can be opened for reading; an empty path
// and a folder are false.
bool file_exists(const std::filesystem::path& path);

// Whether a program file can be started: there is no such file, it is
// there but may not be run (no execute permission, or a folder), or it can
// be started. A batch file (".bat", ".cmd") needs only to be readable: the
// batch runner reads it.
enum class ProgramFile { Missing, NotExecutable, Runnable };
ProgramFile program_file_state(const std::filesystem::path& path);

// The executable file called name in the first of firstFolders that holds
// one, else in the first folder of PATH that does; empty when none does.
std::filesystem::path find_program(const std::string& name,
                                   const std::vector<std::filesystem::path>& firstFolders);

// Tests make chosen writes fail: the hook sees the file about to be written
// (at each call of write_whole_file, at each write of a plot file) and
// returns the errno to fail the write with, or 0. None in the programs.
using FileWriteFault = std::function<int(const std::filesystem::path& file)>;
void set_file_write_fault(FileWriteFault fault);
// The errno the hook gives for file, 0 without a hook.
int file_write_fault(const std::filesystem::path& file);

// Writes bytes as the whole content of file: into a temporary file beside it
// (".NAME.tmpPID_N"), which takes the file's place by a rename only when
// written whole, so a failed write (a full disk, a file-size limit, a kill)
// leaves the old file as it was and no partial new one. A link is followed
// and its target replaced; a file that exists but is no regular file (a
// device, a pipe) is written where it is, never replaced; a read-only file
// stays unwritten (EACCES). The temporaries of writes that ended with their
// process are removed first. 0 on success, else the errno of the failure.
int write_whole_file(const std::filesystem::path& file, std::string_view bytes);

}  // namespace platform

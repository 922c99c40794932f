#pragma once
// File names that the system spells in more than one case (".TRN" and
// ".trn", "MT3D.BAT" and "mt3d.bat") name one file, as on the system the
// models come from.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The existing entry of folder whose name equals name without regard to
// case (the exact spelling first; among several others the first in byte
// order), or folder / name when there is none.
std::filesystem::path find_ignoring_case(const std::filesystem::path& folder,
                                         const std::string& name);
// The same for a full path: its file name is looked up in its folder.
std::filesystem::path find_ignoring_case(const std::filesystem::path& path);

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

// Tests make chosen writes of whole files (the profile files) fail: the hook
// sees the file about to be written and returns the errno to fail the write
// with, or 0. None in the programs.
using FileWriteFault = std::function<int(const std::filesystem::path& file)>;
void set_file_write_fault(FileWriteFault fault);
// The errno the hook gives for file, 0 without a hook.
int file_write_fault(const std::filesystem::path& file);

}  // namespace platform

#pragma once
// Profile reads and writes of INI files (the model file and the side files
// kept in INI form).
//
// Rules every caller relies on:
// - Writing a key replaces its value where the key exists, on the same line;
//   otherwise the key becomes the last key line of its section; a missing
//   section is added at the end of the file; a missing file is created.
// - Section and key names are matched without regard to case.
// - Every line but the written one keeps its bytes; written lines end in CR LF.
// - Text is 8-bit (Windows-1252 bytes in std::string); nothing is converted.
// - A value never adds lines: CR, LF and NUL in it are written as blanks.
// - Each file rewrite goes through a temporary file and a rename, so a failed
//   write never leaves half a file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// The value's leading integer (optional sign, decimal digits up to the first
// other character; none reads 0). A missing file, section or key gives
// defaultValue. Digit strings beyond the range of long saturate.
long Profile_Get_Int(const std::string& section, const std::string& key, long defaultValue,
                     const std::filesystem::path& file);

// The value with blanks removed at both ends, cut to bufferSize - 1
// characters. A missing file, section or key gives defaultValue (cut alike).
std::string Profile_Get_String(const std::string& section, const std::string& key,
                               const std::string& defaultValue, std::size_t bufferSize,
                               const std::filesystem::path& file);

// Writes section/key=value. False when the file could not be written (the
// file is then unchanged); inside a ProfileBatch the write only reaches
// memory and commit() reports the outcome.
bool Profile_Write_String(const std::string& section, const std::string& key,
                          const std::string& value, const std::filesystem::path& file);

// While a batch lives, every profile read and write of its file works on one
// copy in memory; commit() and the destructor write the file once when
// anything changed. Batches of the same file nest: they share one copy.
class ProfileBatch {
 public:
  explicit ProfileBatch(const std::filesystem::path& file);
  ~ProfileBatch();
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;

  // Writes the file now when it changed; false when that failed (the batch
  // keeps its copy and stays changed, so a later commit may retry). After a
  // failed commit the end of the batch writes the file only when a write
  // changed the copy since: the failure reported stays the truth.
  bool commit();

 private:
  std::filesystem::path key_;
};

// How many times profile writes have rewritten a file in this process.
std::uint64_t profile_file_rewrites();

// The errno of the last rewrite of a file by profile writes on this thread
// that failed in a write, 0 when it did not (or failed before writing).
int last_profile_write_error();

}  // namespace platform

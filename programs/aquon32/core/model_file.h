#pragma once
// Writing and reading the model file <model>.aq5 as a whole, key by key and
// section by section. Every key goes through the key table (model_file_keys.h)
// so that the whole-file writer, the single-key writers and the reader agree
// on names and forms.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/core/model_file_keys.h"
#include "aquon32/core/model_settings.h"

namespace aq {

// Writes every key the whole-file writer owns, section by section in the
// fixed order, as one rewrite of the file. Before [Water Budget] a PERIOD or
// STEP of 0 becomes 1 in memory; afterwards GRIDPOSITION.MOVED becomes -1
// when the grid has left its default position. Keys and sections the table
// does not know keep their place. False when the file could not be written.
bool Write_Model_File(ModelSettings& settings, const std::filesystem::path& iniPath);

struct ModelFileReadResult {
  // false: refused by the version check, or the file is there but cannot be
  // read (a folder, no read permission); nothing was read.
  bool ok = true;
  // Keys whose value did not fit their setting, as "[SECTION] KEY=value";
  // each of them got its default and reading went on.
  std::vector<std::string> bad_keys;
};

// Reads every key into its setting, each missing key taking its default (a
// missing file gives every default). With checkVersion, a [VERSION] NUMBER
// below 5000 (or not a number) refuses the file and leaves every setting as
// it was; so does a file that is there but cannot be read. A value that does
// not fit its setting, or a grid larger than a model can hold (over 2000
// columns or rows, 250000 cells a layer, 80 layers), gives that key its
// default and reading goes on. Shows the refusal and the bad keys in a
// message box.
ModelFileReadResult Read_Model_File(ModelSettings& settings, const std::filesystem::path& iniPath,
                                    bool checkVersion);

// The open model's read: the file into Model, the MODFLOW version, program
// paths and unit numbers from the user settings, the editor back at stress
// period 1, then the grid arrays of Grid created anew for its columns and
// rows and the sine and cosine of its rotation taken. False when the file
// was refused or could not be read.
bool Read_Model_File(const std::filesystem::path& iniPath, bool checkVersion);

// True when the file, read as it is, lacks a key that every model file
// written whole holds: [VERSION] NUMBER, the grid size of [DIMENSION] and
// the last key the whole-file writer writes. An empty file lacks them all.
bool Model_File_Incomplete(const std::filesystem::path& iniPath);
// Where a damaged model file is kept before it is written: NAME.aq5.damaged.
std::filesystem::path Damaged_Copy_Path(const std::filesystem::path& iniPath);
// The question asked before an incomplete model file is opened.
std::string Incomplete_Model_Message(const std::filesystem::path& iniPath);

// The texts of the message boxes of Read_Model_File.
std::string Version_Refused_Message(const std::filesystem::path& iniPath);
std::string Unreadable_Message(const std::filesystem::path& iniPath);
std::string Bad_Keys_Message(const std::filesystem::path& iniPath,
                             const std::vector<std::string>& badKeys);

// The settings as a missing model file gives them: every key at its default,
// with the reader's rules applied (GRIDPOSITION.MOVED -1, the output-control
// cells of MenuState 2).
ModelSettings Model_File_Defaults();

// The value text of a key in its form: integers as decimal digits, singles as
// the model-file number text, texts as held.
std::string Model_Key_Text(const ModelFileKey& key, const ModelSettings& settings);

// Single-key writes for the routines that write one key or one section; the
// same names and forms as the whole-file writer. A section write writes every
// key of the section in table order, those the whole-file writer leaves out
// (NADVFD of [MT3DMSADV1]) included. False when the file could not be
// written. Throws std::invalid_argument for a key or section the table does
// not hold.
bool Write_Model_Key(const ModelSettings& settings, std::string_view section, std::string_view key,
                     const std::filesystem::path& iniPath);
bool Write_Model_Section(const ModelSettings& settings, std::string_view section,
                         const std::filesystem::path& iniPath);

// Reads one key into its setting in its read mode; a missing key gives its
// default. False (and the default) when the value does not fit the setting.
bool Read_Model_Key(const ModelFileKey& key, ModelSettings& settings,
                    const std::filesystem::path& iniPath);

}  // namespace aq

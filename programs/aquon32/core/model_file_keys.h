#pragma once
// The one table of every key of the model file: section, key, type, read
// mode, default and buffer size, and the setting in memory it mirrors. The
// whole-file writer, the reader, the single-key writes and the other programs
// that read the same file all go through it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "aquon32/core/model_settings.h"

namespace aq {

enum class KeyType { Int16, Int32, Single, Text };

enum class ReadMode {
  Integer,  // leading integer of the value; missing key gives the default
  Number,   // value read as text into a 20 (or 120) character buffer, then converted
  Text,     // value read whole, blanks trimmed
};

// The setting a key mirrors; monostate for a key without a setting of its own
// (NUMBER of [VERSION], which is always written as "5000").
using FieldRef = std::variant<std::monostate, std::int16_t*, std::int32_t*, float*, std::string*>;

struct ModelFileKey {
  std::string section;  // spelled as the writer writes it
  std::string key;
  KeyType type;
  ReadMode mode;
  // What a missing key reads as: decimal digits for an integer read, the
  // number text for a number read, the text for a text read.
  std::string default_text;
  // Number read: the buffer of the read, so that only its first
  // buffer_size - 1 characters count. 0 for the other modes.
  std::size_t buffer_size;
  // False for the keys only their dialogs write (THKMIN, NPRMAS, NADVFD).
  bool written;
  std::function<FieldRef(ModelSettings&)> field;

  FieldRef Field_Of(ModelSettings& s) const { return field ? field(s) : FieldRef{}; }
};

// Every key in the order of the whole-file writer: section by section, and
// within a section in the order of its keys.
const std::vector<ModelFileKey>& Model_File_Keys();

// The sections of the whole-file writer, in its order.
const std::vector<std::string>& Model_File_Sections();

// The key of the table under section and key, names compared without regard
// to case; nullptr for a key the table does not hold.
const ModelFileKey* Find_Model_File_Key(std::string_view section, std::string_view key);

}  // namespace aq

#pragma once
// What the small information windows show and store: the model summary and
// description of Model Information, the values of Cell Information, the
// release line of the About box, and the number check of the one-value box.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_settings.h"

namespace aq {

// The program's version numbers.
inline constexpr int kVersionMajor = 5, kVersionMinor = 1, kVersionRevision = 0;
// "Version 5.1.0".
std::string Release_Name();
// The About box's text about updates, with the two web addresses.
std::string Distributor_Text();

// The summary lines of Model Information, each ended by CR LF.
std::string Model_Summary_Text(const std::string& modelPath, const ModelRecord& record,
                               std::int16_t simulationMode, std::int16_t itmuni);

// The description as it is stored: line breaks become blanks (the
// description is one key of the model file and a heading line of the basic
// package file), then cut or blank-padded to 132 characters.
std::string Stored_Description(const std::string& text);

// OK of Model Information: when text differs from the stored description,
// stores it, writes [INFO] DESCRIPTION and the cleared BAS1 flag into the
// model file at iniPath. True when something was stored.
bool Store_Model_Description(ModelSettings& model, const std::string& text, const std::string& iniPath);

// Cell Information: labels 0 to 11 for the options of layer.
std::array<std::string, 12> Cell_Info_Labels(const LayerOptions& options, int layer);
// The data type code of each box.
inline constexpr std::array<int, 12> kCellInfoCodes{3, 4, 10, 41, 8, 60, 9, 51, 7, 61, 6, 62};

// The cell whose values Cell Information shows, and the values being edited.
struct CellInfoCell {
  int column = 1, row = 1, layer = 1;
  int editCode = 0;                  // EditList(1) of the edit session, 0 without one
  std::optional<float> editedValue;  // that code's value of the cell as held in memory
};

// The text of one box: the value in memory for the edited code, else the
// value of stress period 1 from the file; "---" when the file does not exist.
std::string Cell_Info_Text(const FileContext& context, const CellInfoCell& cell, int code);

// The one-value box's check of its text: the number (leading-number rule)
// or the message that refuses it.
struct OneValueCheck {
  std::optional<float> value;  // the number read, when there is one
  std::string message;         // why it is refused ("Please enter a valid value", "Value must be >= 0")
};
OneValueCheck Check_One_Value(const std::string& text);

// What the last one-value box gave (one per program).
struct OneValueAnswer {
  float OneValueResult = 0;
  std::int16_t OneValueCancelled = -1;
};
extern OneValueAnswer OneValueState;

}  // namespace aq

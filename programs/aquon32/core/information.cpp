/*
 * Builds the texts of the information windows and checks or stores what the user enters there.
 * Most functions only format their arguments, but Cell_Info_Text may fetch a value through
 * Read_Cell_Value. Store_Model_Description changes the model: it brings the text into stored form,
 * compares it, then updates memory and the model file.
 */
#include "aquon32/core/information.h"

#include <cmath>
#include <limits>

#include "aquon32/core/model_file.h"
#include "aquon32/core/number_forms.h"

namespace aq {

OneValueAnswer OneValueState;

std::string Release_Name() {
  return "Version " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
         std::to_string(kVersionRevision);
}

std::string Distributor_Text() {
  return "Today the development of groundwater modeling techniques is progressing very rapidly, and a "
         "groundwater model must periodically be updated and expanded. For updates of AQ and our other "
         "software, please visit the following web pages on the Internet:\r\n\r\n"
         "https://aquiverse.example.org\r\nhttps://aquiverse.example.org/software";
}

std::string Model_Summary_Text(const std::string& modelPath, const ModelRecord& record,
                               std::int16_t simulationMode, std::int16_t itmuni) {
  static const char* const kUnits[] = {"undefined", "seconds", "minutes", "hours", "days", "years"};
  // A time unit outside 0 to 5 leaves the unit blank instead of indexing past the table.
  const std::string unit = itmuni >= 0 && itmuni <= 5 ? kUnits[itmuni] : "";
  std::string text;
  auto line = [&](const std::string& s) { text += s + "\r\n"; };
  line("Model: " + modelPath);
  line("Number of Rows:" + signed_integer_text(record.NROW));
  line("Number of Columns:" + signed_integer_text(record.NCOL));
  line("Number of Layers:" + signed_integer_text(record.NLAY));
  line("Number of Stress Periods:" + signed_integer_text(record.NPER));
  line(simulationMode == 2 ? "Simulation Flow Type: Transient" : "Simulation Flow Type: Steady State");
  line("Simulation Time Unit: " + unit);
  return text;
}

std::string Stored_Description(const std::string& text) {
  std::string flat;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF pair is dropped and its LF becomes the blank, so a pair yields one blank,
    // not two. A lone CR or LF yields one blank as well.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    flat += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return Fixed_Description(flat);
}

bool Store_Model_Description(ModelSettings& model, const std::string& text, const std::string& iniPath) {
  if (text == model.Record.DESCRIPTION) return false;
  const std::string stored = Stored_Description(text);
  // The second comparison catches text that differs only in form, such as a description typed
  // without its trailing padding, and so avoids a needless write.
  if (stored == model.Record.DESCRIPTION) return false;
  model.Record.DESCRIPTION = stored;
  model.Flags.BAS1 = 0;
  // Write_Model_Key is given key names and the model, not the values, so the record and the flag
  // must be changed before these calls.
  Write_Model_Key(model, "INFO", "DESCRIPTION", iniPath);
  Write_Model_Key(model, "MODFLOW_ASCII_FLAGS", "BAS1", iniPath);
  return true;
}

std::array<std::string, 12> Cell_Info_Labels(const LayerOptions& options, int layer) {
  const int l = layer >= 1 && layer <= LayerOptions::kLayers ? layer : 1;
  const bool tran = options.TransmissivityMode[l] == -1;
  const bool leak = options.LeakanceMode[l] == -1;
  const bool storage = options.StorageMode[l] == -1;
  // The order must match kCellInfoCodes: label 4 belongs to code 8 and label 5 to code 60.
  return {"Top of layer:",
          "Bottom of layer:",
          "Initial Head:",
          "Initial Concentraton:",
          tran ? "Horizontal K:" : "Horizontal K:**",
          tran ? "Transmissivity:**" : "Transmissivity:",
          leak ? "Vertical K:" : "Vertical K:**",
          leak ? "Vertical leakance:**" : "Vertical leakance:",
          storage ? "Specific storage:*" : "Specific storage:**",
          storage ? "Storage Coefficient:**" : "Storage Coefficient:*",
          "Effective porosity:",
          "Specific Yield:*"};
}

std::string Cell_Info_Text(const FileContext& context, const CellInfoCell& cell, int code) {
  // Without an edit session editCode is 0, which matches none of kCellInfoCodes, so every box then
  // reads from the file.
  if (code == cell.editCode && cell.editedValue) return signed_text(*cell.editedValue);
  const CellResult r = Read_Cell_Value(context, code, 1, cell.column, cell.row, cell.layer, 0.0f, Report::Quiet);
  if (!r.found) return "---";
  return signed_text(r.value);
}

OneValueCheck Check_One_Value(const std::string& text) {
  // The range test uses the magnitude, so -1e39 is refused as invalid, while -5 passes it and gets
  // the message about the sign.
  const std::optional<double> number = box_number(text);
  // A number beyond the single range would be stored as infinity.
  if (!number || std::fabs(*number) > std::numeric_limits<float>::max())
    return {std::nullopt, "Please enter a valid value"};
  if (*number < 0) return {std::nullopt, "Value must be >= 0"};
  return {static_cast<float>(*number), ""};
}

}  // namespace aq

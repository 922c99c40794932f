/*
 * Prepares what the user sees and enters before a model conversion: a free destination folder, a
 * checked refinement factor and the instruction texts. The texts are plain strings with CR LF line
 * ends, and nothing here creates a folder or starts the conversion.
 */
#include "aquon32/conversion/convert_choices.h"

#include "aquon32/core/number_forms.h"

namespace aq {

namespace fs = std::filesystem;

// The lowest free number wins, so gaps are filled: with aq5_1 and aq5_3 present the result is
// aq5_2. The folder is not created, so a second call can return the same name.
fs::path Next_Destination_Folder(const fs::path& sourceFolder) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path candidate = sourceFolder / ("aq5_" + std::to_string(n));
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

std::optional<int> Refinement_Factor(const std::string& text) {
  const auto v = box_number(text);
  if (!v) return std::nullopt;
  // Rounding comes before the range test, with halves going to the even number: 0.6 becomes 1 and
  // 10.5 becomes 10, both accepted, while 0.5 becomes 0 and is refused.
  const double n = round_half_even(*v);
  if (n < 1 || n > 10) return std::nullopt;
  return static_cast<int>(n);
}

namespace {
constexpr const char* kEnd = "\r\n";

// The package table of the name-file tab: one line per listed package.
std::string package_table(const PackageFileTable& table) {
  // The captions are matched to the table's entries by index alone, so their order has to follow
  // that of the packages.
  static const char* const captions[kImportPackages] = {
      "Basic Package: ", "BCF Package: ", "Well Package: ", "Drain Package: ", "River Package: ",
      "Evapotranspiration Package: ", "General Head-Boundary Package: ", "Recharge Package: ", "SIP Package: ",
      "DE45 Package: ", "SSOR Package: ", "PCG2 Package: ", "Horizontal Flow Barrier Package: ",
      "Resevoir Package: ", "StreamFlow Routing Package: ", "Interbed Storage Package: ",
      "Time-Variant Specified Head Package: "};
  std::string out;
  for (int k = 0; k < kImportPackages; ++k) {
    const std::string& entry = table.entries[static_cast<std::size_t>(k)];
    if (entry.empty()) continue;
    out += captions[k] + entry;
    if (k != kImportPackages - 1) out += kEnd;
  }
  return out;
}
}  // namespace

std::string Model_Chosen_Text(const std::string& dest, bool submodel) {
  std::string t = submodel ? "Type in the starting and ending columns and rows, then Click the Convert button to "
                             "start the conversion."
                           : "Click the Convert button to start the conversion.";
  t += kEnd;
  t += kEnd;
  t += "The converted model will be saved in " + dest + kEnd + kEnd;
  t += "AQ will load the converted model if the conversion is successful.";
  return t;
}

std::string Name_File_Text(const std::string& dest, const PackageFileTable& table, bool allFound) {
  std::string t;
  // With a file missing, the text stops after the package table and does not mention the Convert
  // button or a destination.
  if (!allFound) {
    t = std::string("At least one of the files given in the Name File does not exist.") + kEnd + kEnd +
        "Please check the following table for details:" + kEnd;
    return t + package_table(table);
  }
  t = std::string("Click the Convert button to start the conversion.") + kEnd + kEnd;
  t += "The converted model will be saved in " + dest + kEnd + kEnd;
  // The file name is appended directly, so `dest` must already end with a path separator.
  t += "A conversion protocol will be saved in " + dest + "protocol.cvt" + kEnd + kEnd;
  t += std::string("AQ will load the converted model if the conversion is successful.") + kEnd + kEnd;
  t += std::string("The following packages will be loaded and converted:") + kEnd;
  t += package_table(table);
  // The package table ends its lines but the last package's.
  auto end_line = [&] {
    // The table ends without a line break only when the last package is listed, hence the test
    // instead of a fixed break.
    if (!t.ends_with(kEnd)) t += kEnd;
  };
  // Converted where the model's own output control can hold it; the
  // protocol says whether it could.
  if (!table.output_control.empty()) {
    end_line();
    t += "Output Control: " + table.output_control_file.filename().string();
  }
  const std::vector<std::string> left = Unconverted_Entries(table);
  if (left.empty()) return t;
  end_line();
  // The leading break makes a blank line. Each entry then brings its own break in front, so the
  // text ends without one.
  t += std::string(kEnd) + "The following entries of the Name File will not be converted:";
  for (const std::string& entry : left) t += kEnd + entry;
  return t;
}

}  // namespace aq

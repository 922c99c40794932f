/*
 * Turns the generator's answers into two files and launches the second. Start_Generator writes the
 * answer text and then a batch file that redirects it into aquonmc, so the fields are computed in
 * another process and their outcome does not come back here. Default_Answers and Run_Folder derive
 * the first values and the folder from the model path.
 */
#include "aquon32/AQFGN/frontend/field_generator_run.h"

#include <charconv>
#include <fstream>

#include "aquon32/core/model_file.h"
#include "platform/shell.h"

namespace aqfgn {

namespace {

constexpr const char* kLineEnd = "\r\n";

// The shortest text that reads back as the same double, "E" for the exponent.
std::string number(double value) {
  // The shortest form of a double takes at most 24 characters, so 40 are enough and the error code
  // needs no test. 1e-20 gives "1E-20".
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, value);
  std::string s(text, end.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

bool write_file(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so the test after it covers a failed open, write or flush at once.
  out.close();
  if (!out) {
    error = "Could not write the file " + path.string();
    return false;
  }
  return true;
}

}  // namespace

aquonmc::FieldParameters Default_Answers(const std::filesystem::path& model_path) {
  aquonmc::FieldParameters p;
  p.base_name = "field";
  p.N = 1;
  p.mean = 0.0;
  p.sd = 1.0;
  p.lx = 0.1;
  p.ly = 0.1;
  p.NCOL = 50;
  p.NROW = 50;
  std::error_code ec;
  if (!model_path.empty() && std::filesystem::is_regular_file(model_path, ec)) {
    aq::ModelSettings settings = aq::Model_File_Defaults();
    // Both counts are taken together or not at all, so a model's column count is never paired with
    // the default row count.
    if (aq::Read_Model_File(settings, model_path, false).ok && settings.Record.NCOL > 0 &&
        settings.Record.NROW > 0) {
      p.NCOL = settings.Record.NCOL;
      p.NROW = settings.Record.NROW;
    }
  }
  return p;
}

std::filesystem::path Run_Folder(const std::filesystem::path& model_path) {
  // A bare file name has no parent path and so gives the current folder; if that cannot be found,
  // the result is an empty path.
  if (model_path.has_parent_path()) return model_path.parent_path();
  std::error_code ec;
  return std::filesystem::current_path(ec);
}

std::string Answer_File_Text(const aquonmc::FieldParameters& a) {
  std::string quoted = "'";
  for (char c : a.base_name) {
    // A quote inside the name is doubled so that it does not end the text: it's becomes 'it''s'.
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  quoted += "'";
  std::string out;
  // The lines carry no labels, so their order alone tells which answer is which; it follows the
  // fields of FieldParameters.
  for (const std::string& line : {quoted, std::to_string(a.N), number(a.mean), number(a.sd), number(a.lx),
                                  number(a.ly), std::to_string(a.NCOL), std::to_string(a.NROW)}) {
    out += line;
    out += kLineEnd;
  }
  return out;
}

std::string Batch_File_Text() {
  // The names have no folder, so the batch file has to run in the folder that holds AQFGN.DAT.
  // PAUSE keeps the console open until a key is pressed.
  return std::string("@ECHO OFF") + kLineEnd + "REM Random field generator: the answers are in AQFGN.DAT" + kLineEnd +
         "aquonmc < AQFGN.DAT" + kLineEnd + "PAUSE" + kLineEnd;
}

bool Start_Generator(const aquonmc::FieldParameters& answers, const std::filesystem::path& folder,
                     std::string& error) {
  // The answers go first, so the batch file is not opened before its input is complete. Both names
  // are fixed: a new start in the same folder replaces the files of the one before.
  if (!write_file(folder / "AQFGN.DAT", Answer_File_Text(answers), error)) return false;
  const auto batch = folder / "AQFGN.BAT";
  if (!write_file(batch, Batch_File_Text(), error)) return false;
  std::string reason;
  if (!platform::open_batch_file(batch, folder, &reason)) {
    error = "Could not start the random field generator: " + reason;
    return false;
  }
  return true;
}

}  // namespace aqfgn

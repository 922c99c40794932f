#pragma once
// The field generator front end: the eight answers of the random field
// generator, and its start in the model folder through a batch file that
// feeds them to aquonmc ("AQFGN.DAT" and "AQFGN.BAT").
#include <filesystem>
#include <string>

#include "aquon32/AQFGN/aquonmc/random_field.h"

namespace aqfgn {

// The answers shown first: base name "field", one realization, mean 0,
// deviation 1, correlation lengths 0.1, and the grid of the model when a
// model file is given and can be read (else 50 x 50).
aquonmc::FieldParameters Default_Answers(const std::filesystem::path& model_path);

// The folder the generator runs in: the model's folder, or the current
// folder without a model.
std::filesystem::path Run_Folder(const std::filesystem::path& model_path);

// The answers one a line, the base name quoted so that blanks, commas and
// slashes stay in it; CR LF line ends.
std::string Answer_File_Text(const aquonmc::FieldParameters& answers);
std::string Batch_File_Text();

// Writes "AQFGN.DAT" and "AQFGN.BAT" into folder and opens the batch file
// without waiting. False, with the reason in error, when a file cannot be
// written or the batch file cannot be started.
bool Start_Generator(const aquonmc::FieldParameters& answers, const std::filesystem::path& folder,
                     std::string& error);

}  // namespace aqfgn

#pragma once
// Which model species each MT3DMS output file holds. MT3DMS numbers its
// files (MT3D001.UCN, .OBS, .MAS, ...) by the species it simulates in their
// order in the basic transport file, whatever their numbers in the model:
// the writer puts the active mobile species first, so "MT3D001.UCN" may hold
// species 2. The basic transport file the run read says which species each
// file number stands for: its starting concentration records are labelled
// with the model's species number.
#include <filesystem>
#include <string_view>
#include <vector>

namespace aq {

// The basic transport file of an MT3DMS run, in the model folder.
inline constexpr const char* kMt3dmsBtnFile = "mtmsbtn1.dat";

// The label of a starting concentration record: this text, the layer, then
// kSpeciesMark, the model's species number and the species' name (80
// characters).
inline constexpr std::string_view kStartingConcentrationLabel = "A13. Starting concentration in layer";
inline constexpr std::string_view kSpeciesMark = " for species #";

struct RunSpecies {
  // The model species of file numbers 1, 2, ... (element 0 is file 1).
  std::vector<int> species;
  // The file named its species (one block of records per species, as many
  // species as its header's NCOMP).
  bool named = false;
  // The file number of a model species, 0 when the run did not simulate it.
  int file_of(int model_species) const;
};

// The species of a basic transport file's text.
RunSpecies Parse_Run_Species(std::string_view btn_text);

// The species of the run whose basic transport file is in folder;
// named is false when the file is missing or names no species.
RunSpecies Read_Run_Species(const std::filesystem::path& folder, bool* missing = nullptr);

}  // namespace aq

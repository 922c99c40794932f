#pragma once
// The MT3DMS species list as its dialog keeps it: which per-species data set
// the dialog serves, what the user did with it (Close or Edit), and the
// edits of the list itself (names, active and mobile switches, data flags
// switched off and on). Every change goes into the species table at once;
// Close and Edit write the species file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "aquon32/core/transport_side_files.h"

namespace aq {

// The eleven per-species data sets, numbered as the species dialog serves
// them.
enum class SpeciesDataSet : int {
  InitialConcentration = 1, ChemicalReaction, Recharge, Evapotranspiration, FixedHead, GeneralHead,
  Well, River, Stream, TimeVariant, MassLoading
};
inline constexpr int kSpeciesDataSets = 11;

// Flags are -1 true, 0 false.
struct SpeciesChoiceState {
  std::int16_t SpeciesDataSet = 1;        // 1..11, set by the caller before the dialog shows
  std::int16_t SpeciesEditRequested = 0;  // the dialog was left with Edit
  std::int16_t SpeciesDataDefined = 0;    // Close found an active species with data of the set
  // An Active, Mobile or data flag changed since the last MT3DMS generation.
  std::int16_t SpeciesChanged = 0;
};

// The species dialog's state of the program (one per program).
extern SpeciesChoiceState SpeciesChoice;

// The flag of data set 1..11 in a species record (null outside 1..11).
std::int16_t* Species_Data_Flag(SpeciesRecord& record, int data_set);

// The name a data editor title shows: trimmed at both ends, and past 20
// characters its first 20 followed by "...".
std::string Species_Title_Name(const SpeciesRecord& record);

// A typed description: blank-padded or cut to 80 characters.
void Set_Species_Name(SpeciesRecord& record, std::string_view text);

// The columns of the species grid.
enum class SpeciesColumn : int { Number = 0, Description, Active, Mobile, Data };

// Whether a cell of the grid takes a click or the space bar: a "Data" cell
// at 0 (no data entered) never does, nor do "No." and "Description".
bool Species_Cell_Switchable(const SpeciesTable& table, int species, SpeciesColumn column, int data_set);

// A click or the space bar on an Active, Mobile or Data cell of species
// 1..30: Active and Mobile switch between 0 and -1, a data flag between -1
// and -2 (data kept but not used). False when the cell takes no switch.
bool Switch_Species_Cell(SpeciesTable& table, int species, SpeciesColumn column, int data_set,
                         SpeciesChoiceState& state);

// Close: the species file written, no species chosen, and the data set
// reported defined when a species 1..Count is active and has a non-zero
// flag of the set. Empty or the message about the file.
std::string Species_Close(SpeciesTable& table, const std::filesystem::path& species_file,
                          SpeciesChoiceState& state);

// Edit: the species file written and species (the grid's current row)
// chosen, whether it is active or not. Empty or the message about the file.
std::string Species_Edit(SpeciesTable& table, const std::filesystem::path& species_file, int species,
                         std::int16_t& current_species, SpeciesChoiceState& state);

// IGETSC of the MT3DMS reaction package (1: initial concentrations of the
// sorbed or immobile phase are given), kept in the model file ([MTRCT2]
// IGETSC, 0 when missing) so that the choice survives a restart.
std::int16_t Read_Igetsc(const std::filesystem::path& model_ini);
bool Write_Igetsc(std::int16_t igetsc, const std::filesystem::path& model_ini);

}  // namespace aq

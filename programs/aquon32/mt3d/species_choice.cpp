/*
 * Edits the species table in memory and records in SpeciesChoiceState how the dialog was left.
 * Both the test for a switchable cell and the switch itself go through switch_target, so they
 * agree on which cells respond. Switching changes the table and raises SpeciesChanged; the species
 * file is written on Close or Edit, which leave opposite values in SpeciesEditRequested.
 */
#include "aquon32/mt3d/species_choice.h"

#include <algorithm>

#include "aquon32/core/number_forms.h"
#include "platform/profile.h"

namespace aq {

SpeciesChoiceState SpeciesChoice;

std::int16_t* Species_Data_Flag(SpeciesRecord& record, int data_set) {
  using R = SpeciesRecord;
  // Indexed by the data set number itself, hence the null at 0; the order must stay that of the
  // SpeciesDataSet enum, or a data set would use another's flag.
  static constexpr std::int16_t R::*kFlags[kSpeciesDataSets + 1] = {
      nullptr,          &R::InitialConcentration, &R::ChemicalReaction, &R::RechargeConc,
      &R::EvapotranspirationConc, &R::FixedHeadConc, &R::GeneralHeadConc, &R::WellConc,
      &R::RiverConc,    &R::StreamConc,           &R::SpecifiedConc,    &R::MassLoading};
  return data_set >= 1 && data_set <= kSpeciesDataSets ? &(record.*kFlags[data_set]) : nullptr;
}

std::string Species_Title_Name(const SpeciesRecord& record) {
  const std::string& n = record.name;
  const auto first = n.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::string name = n.substr(first, n.find_last_not_of(' ') - first + 1);
  if (name.size() > 20) name = name.substr(0, 20) + "...";
  return name;
}

void Set_Species_Name(SpeciesRecord& record, std::string_view text) {
  std::string name(text.substr(0, SpeciesRecord::kNameLength));
  name.resize(SpeciesRecord::kNameLength, ' ');
  record.name = std::move(name);
}

namespace {

bool valid_species(int species) { return species >= 1 && species <= SpeciesTable::kSpecies; }

std::int16_t* switch_target(SpeciesTable& table, int species, SpeciesColumn column, int data_set) {
  if (!valid_species(species)) return nullptr;
  SpeciesRecord& r = table.Species[static_cast<std::size_t>(species)];
  switch (column) {
    case SpeciesColumn::Active: return &r.Active;
    case SpeciesColumn::Mobile: return &r.Mobile;
    case SpeciesColumn::Data: {
      std::int16_t* flag = Species_Data_Flag(r, data_set);
      return flag && *flag != 0 ? flag : nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

bool Species_Cell_Switchable(const SpeciesTable& table, int species, SpeciesColumn column, int data_set) {
  // switch_target takes addresses and writes nothing, so the table stays unchanged despite the
  // cast.
  return switch_target(const_cast<SpeciesTable&>(table), species, column, data_set) != nullptr;
}

bool Switch_Species_Cell(SpeciesTable& table, int species, SpeciesColumn column, int data_set,
                         SpeciesChoiceState& state) {
  std::int16_t* v = switch_target(table, species, column, data_set);
  if (!v) return false;
  // A flag of 0 never gets here, as switch_target gives null for it; -1 becomes -2 and a second
  // switch brings back -1. Write_MT3DMS_BTN takes initial concentrations from the data only at -1.
  if (column == SpeciesColumn::Data) *v = *v == -2 ? -1 : -2;
  else *v = *v == 0 ? -1 : 0;
  state.SpeciesChanged = -1;
  return true;
}

std::string Species_Close(SpeciesTable& table, const std::filesystem::path& species_file,
                          SpeciesChoiceState& state) {
  state.SpeciesDataDefined = 0;
  // A failed write does not stop the search below; its message is returned at the end.
  const std::string problem = Write_Species_File(table, species_file);
  state.SpeciesEditRequested = 0;
  const int count = std::clamp<int>(table.Count, 0, SpeciesTable::kSpecies);
  for (int s = 1; s <= count; ++s) {
    SpeciesRecord& r = table.Species[static_cast<std::size_t>(s)];
    const std::int16_t* flag = Species_Data_Flag(r, state.SpeciesDataSet);
    // Non-zero includes -2, so data switched off still counts as defined, while that of an
    // inactive species does not.
    if (flag && *flag != 0 && r.Active != 0) {
      state.SpeciesDataDefined = -1;
      break;
    }
  }
  return problem;
}

std::string Species_Edit(SpeciesTable& table, const std::filesystem::path& species_file, int species,
                         std::int16_t& current_species, SpeciesChoiceState& state) {
  state.SpeciesDataDefined = 0;
  const std::string problem = Write_Species_File(table, species_file);
  // An out-of-range row keeps the earlier choice, yet Edit is still recorded as requested.
  if (valid_species(species)) current_species = static_cast<std::int16_t>(species);
  state.SpeciesEditRequested = -1;
  return problem;
}

std::int16_t Read_Igetsc(const std::filesystem::path& model_ini) {
  return platform::Profile_Get_Int("MTRCT2", "IGETSC", 0, model_ini) != 0 ? 1 : 0;
}

bool Write_Igetsc(std::int16_t igetsc, const std::filesystem::path& model_ini) {
  return platform::Profile_Write_String("MTRCT2", "IGETSC", integer_text(igetsc), model_ini);
}

}  // namespace aq

/*
 * Decides, for the MT3D96 and MT3DMS reaction dialogs, which value sets are enabled, how they are
 * captioned and which boxes are validated, then stores what was entered. Control setup and
 * validation both start from the table row that row_of picks by dialog and sorption type, so the
 * two agree on the sorption sets. On OK the texts are checked, converted and stored as cell
 * values, and the options follow last, so a refusal comes before either store. Value sets count
 * from 1, while the texts and the refused field count from 0.
 */
#include "aquon32/mt3d/dialogs/reaction_dialogs.h"

#include "aquon32/core/program_identity.h"
#include "aquon32/mt3d/species_choice.h"

namespace aq {

int Reaction_Value_Sets(ReactionDialog dialog) { return dialog == ReactionDialog::Mt3d96 ? 5 : 7; }

// The list must be as long as Reaction_Value_Sets says. These are starting captions: the sorption
// type can replace those of sets 2, 3 and 6 through Reaction_Option_Setup.
std::vector<std::string> Reaction_Design_Labels(ReactionDialog dialog) {
  if (dialog == ReactionDialog::Mt3d96)
    return {"Bulk Density of the porous medium [M/L^3]:", "First sorption coefficient:",
            "Second Sorption Coefficient:", "First-order rate for the dissolved phase [1/T]:",
            "First-order rate for the sorbed phase [1/T]:"};
  return {"Bulk density of the porous medium [M/L^3]:",
          "First sorption coefficient:",
          "Second Sorption Coefficient:",
          "First-order reaction rate for the dissolved phase [1/T]:",
          "First-order reaction rate for the sorbed phase [1/T]:",
          "Initial concentration for the nonequilibrium sorbed or immobile phase",
          "Porosity of the immobile domain  [-]:"};
}

std::vector<std::string> Sorption_Types(ReactionDialog dialog) {
  std::vector<std::string> v{"No sorption", "Linear equilibrium isotherm", "Freudlich nonlinear equilibrium isotherm",
                             "Langmuir nonlinear equilibrium isotherm"};
  // Appended after the four shared types so that the list index stays the type number, which is
  // also the row number in row_of's tables.
  if (dialog == ReactionDialog::Mt3dms) {
    v.push_back("First-order kinetic sorption (nonequilibrium)");
    v.push_back("Dual-domain mass transfer (without sorption)");
    v.push_back("Dual-domain mass transfer (with sorption)");
  }
  return v;
}

namespace {

constexpr const char* kKd = "Distribution Coefficient (Kd) [L^3/M]:";
constexpr const char* kMaxCapacity = "Max. sorption capacity of the soil matrix [M/M]:";
constexpr const char* kSorbedInitial = "Initial concentration for the sorbed phase [M/M]:";
constexpr const char* kImmobileInitial = "Initial concentration for the immobile liquid phase [M/L^3]:";
constexpr const char* kDomainRate = "Mass transfer rate between mobile and immobile domains [1/T]:";

// One row of an option table: the sorption sets enabled and the captions of
// value sets 2, 3 and 6 (empty: unchanged).
struct SorptionRow {
  // Kept in the order in which the boxes are checked, since Reaction_Checked_Sets copies the list
  // as it stands.
  std::vector<int> sets;
  const char* set2;
  const char* set3;
  const char* set6;
  // Whether the IGETSC control can be used. It is true for MT3DMS types 4 to 6, the same limit
  // that igetsc_in_use tests, so both must change together.
  bool igetsc;
};

// A type outside the dialog's table falls back to row 0, no sorption: type 5 is a valid row for
// MT3DMS but gives row 0 for MT3D96. The tables are static, so the returned reference stays valid
// after the call.
const SorptionRow& row_of(ReactionDialog dialog, int s) {
  static const SorptionRow kMt3d96[] = {
      {{}, "", "", "", false},
      {{1, 2}, kKd, "", "", false},
      {{1, 2, 3}, "Freundlich sorption const. (Kf):", "Freundlich exponent (a):", "", false},
      {{1, 2, 3}, "Langmuir sorption const. (KL) [L^3/M]:", kMaxCapacity, "", false},
  };
  static const SorptionRow kMt3dms[] = {
      {{}, "", "", kSorbedInitial, false},
      {{1, 2}, kKd, "", kSorbedInitial, false},
      {{1, 2, 3}, "Freundlich equilibrium constant (Kf):", "Freundlich exponent (a):", kSorbedInitial, false},
      {{1, 2, 3}, "Langmuir equilibrium constant (KL) [L^3/M]:", kMaxCapacity, kSorbedInitial, false},
      {{1, 2, 3}, kKd, "Mass transfer rate between dissolved and sorbed phases [1/T]:", kSorbedInitial, true},
      {{3, 7}, kKd, kDomainRate, kImmobileInitial, true},
      {{1, 2, 3, 7}, kKd, kDomainRate, kImmobileInitial, true},
  };
  if (dialog == ReactionDialog::Mt3d96) return kMt3d96[s >= 0 && s <= 3 ? s : 0];
  return kMt3dms[s >= 0 && s <= 6 ? s : 0];
}

// A ticked IGETSC counts only for MT3DMS with type 4 or more; a tick left over from such a type is
// ignored once the type drops to 3.
bool igetsc_in_use(ReactionDialog dialog, const ReactionOptions& o) {
  return dialog == ReactionDialog::Mt3dms && o.sorption >= 4 && o.igetsc;
}

}  // namespace

// Starts with everything disabled and turns on what the options call for. MT3DMS type 5 with
// IGETSC ticked and no reaction enables sets 3, 7 and 6; set 2 still gets its Kd caption although
// it stays disabled.
ReactionSetup Reaction_Option_Setup(ReactionDialog dialog, const ReactionOptions& options) {
  ReactionSetup setup;
  const SorptionRow& row = row_of(dialog, options.sorption);
  for (int k : row.sets) setup.enabled[static_cast<std::size_t>(k)] = true;
  setup.label[2] = row.set2;
  setup.label[3] = row.set3;
  setup.label[6] = row.set6;
  setup.enabled[4] = setup.enabled[5] = options.reaction;
  if (dialog == ReactionDialog::Mt3dms) {
    setup.igetsc_enabled = row.igetsc;
    setup.enabled[6] = igetsc_in_use(dialog, options);
  }
  return setup;
}

std::vector<int> Reaction_Checked_Sets(ReactionDialog dialog, const ReactionOptions& options) {
  // The sorption sets are checked in the table's order, which puts the
  // porosity of the immobile domain (7) after the others.
  std::vector<int> sets = row_of(dialog, options.sorption).sets;
  if (options.reaction) {
    sets.push_back(4);
    sets.push_back(5);
  }
  if (igetsc_in_use(dialog, options)) sets.push_back(6);
  return sets;
}

// Stops at the first failing set, so the order of Reaction_Checked_Sets decides which box is
// reported.
Check Reaction_Check(ReactionDialog dialog, const ReactionOptions& options, const std::vector<std::string>& texts) {
  for (int k : Reaction_Checked_Sets(dialog, options)) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    // A set without a text counts as 0 and passes, whereas a text that Read_Real cannot read is
    // refused like a negative number.
    const auto v = i < texts.size() ? Read_Real(texts[i]) : std::optional<float>(0.0f);
    if (!v || *v < 0) return Refuse(k - 1, "Value must be >= 0", kProgramTitle, platform::Icon::Critical);
  }
  return std::nullopt;
}

// Uses only the store of its own dialog: MT3D96 never touches species or model_ini, and MT3DMS
// never touches mt3d96.
void Store_Reaction_Options(ReactionDialog dialog, const ReactionOptions& o, const ReactionStores& stores) {
  if (dialog == ReactionDialog::Mt3d96) {
    stores.mt3d96->ISOTHERM = static_cast<std::int16_t>(o.sorption);
    stores.mt3d96->REACTION = o.reaction ? 1 : 0;
    return;
  }
  stores.species->SorptionType = static_cast<std::int16_t>(o.sorption);
  stores.species->ReactionSwitch = o.reaction ? 1 : 0;
  Write_Igetsc(o.sorption >= 4 && o.igetsc ? 1 : 0, stores.model_ini);
}

ReactionOptions Stored_Reaction_Options(ReactionDialog dialog, const ReactionStores& stores) {
  if (dialog == ReactionDialog::Mt3d96) return {stores.mt3d96->ISOTHERM, stores.mt3d96->REACTION != 0, false};
  return {stores.species->SorptionType, stores.species->ReactionSwitch != 0, Read_Igetsc(stores.model_ini) != 0};
}

Check Reaction_OK(ReactionDialog dialog, const CellDialogContext& ctx, const ReactionOptions& options,
                  const std::vector<std::string>& texts, const ReactionStores& stores) {
  if (Check c = Reaction_Check(dialog, options, texts)) return c;
  std::vector<float> values;
  // Every text is passed on here, those of disabled sets included, so a box that Reaction_Check
  // skipped can still be refused. This has to stay ahead of the two stores below.
  if (Check c = Read_Cell_Boxes(texts, values)) return c;
  Store_Cell_Values(ctx, values);
  Store_Reaction_Options(dialog, options, stores);
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

Check Reaction_Transfer(ReactionDialog dialog, const CellDialogContext& ctx, const ReactionOptions& options,
                        const std::vector<std::string>& texts, int set,
                        const std::function<void(int percent)>& progress) {
  // Covers all the checked sets, not just the one transferred: a negative value in another checked
  // box also stops the transfer.
  if (Check c = Reaction_Check(dialog, options, texts)) return c;
  const std::size_t i = static_cast<std::size_t>(set - 1);
  return Transfer_Zone_Value(ctx, set, i < texts.size() ? texts[i] : std::string(), false, progress);
}

Check TVSC_OK(const CellDialogContext& ctx, const std::array<std::string, 2>& texts) {
  std::vector<float> values;
  if (Check c = Read_Cell_Boxes({texts[0], texts[1]}, values)) return c;
  Store_Cell_Values(ctx, values);
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

}  // namespace aq

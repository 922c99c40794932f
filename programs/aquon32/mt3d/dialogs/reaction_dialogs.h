#pragma once
// The transport cell dialogs' logic: the two chemical reaction dialogs
// (MT3D96 cell by cell, five value sets; MT3DMS per species, seven) with the
// model-wide reaction options that decide which value sets are enabled and
// checked, and the time-variant specified concentration dialog (a flag and
// a concentration, no range check).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_dialogs/cell_dialogs.h"

namespace aq {

// MTRCT2_CBC (cell dialog kind 12) or MT3DMS_RCT1_CBC (kind 15).
enum class ReactionDialog { Mt3d96, Mt3dms };

int Reaction_Value_Sets(ReactionDialog dialog);  // 5 or 7
// The design labels of value sets 1..n (index k - 1).
std::vector<std::string> Reaction_Design_Labels(ReactionDialog dialog);
// The sorption types of the `Sorption` list (index = type).
std::vector<std::string> Sorption_Types(ReactionDialog dialog);

// The options as the dialog's controls hold them.
struct ReactionOptions {
  int sorption = 0;      // 0..3 (MT3D96) or 0..6 (MT3DMS)
  bool reaction = false;  // simulate decay or biodegradation
  bool igetsc = false;    // MT3DMS: initial sorbed or immobile concentrations given
};

// What the option setup makes of the controls. Value set k (1..7) is
// enabled[k]; label[k] is its new caption, or empty when it keeps its text.
struct ReactionSetup {
  std::array<bool, 8> enabled{};
  std::array<std::string, 8> label{};
  bool igetsc_enabled = false;
};
ReactionSetup Reaction_Option_Setup(ReactionDialog dialog, const ReactionOptions& options);

// The value sets the check reads, in its order: the sorption values, the
// rates when the reaction is ticked, then (MT3DMS) the initial sorbed or
// immobile concentration when IGETSC is ticked and the type is 4 or more.
std::vector<int> Reaction_Checked_Sets(ReactionDialog dialog, const ReactionOptions& options);

// The check before OK and before a transfer: each checked value (a decimal
// comma read as the point, as in every number box) must not be negative;
// the first failure is refused with "Value must be >= 0" in its box.
// Disabled values are not checked.
Check Reaction_Check(ReactionDialog dialog, const ReactionOptions& options, const std::vector<std::string>& texts);

// Where the options are kept: MT3D96's in the model's [MTRCT2] settings,
// MT3DMS's in the species table's header and IGETSC in the model file.
struct ReactionStores {
  ReactionSettings* mt3d96;
  SpeciesTable* species;
  std::filesystem::path model_ini;
};
// The options stored by OK (IGETSC 0 while the type is below 4).
void Store_Reaction_Options(ReactionDialog dialog, const ReactionOptions& options, const ReactionStores& stores);
// The options the dialog opens with.
ReactionOptions Stored_Reaction_Options(ReactionDialog dialog, const ReactionStores& stores);

// OK: the check, then every value set (enabled or not) stored into the cell
// or the zone, then the options. Sets DialogCancelled to 0 on success.
Check Reaction_OK(ReactionDialog dialog, const CellDialogContext& ctx, const ReactionOptions& options,
                  const std::vector<std::string>& texts, const ReactionStores& stores);

// ">>" of value set `set`: the check, then the value into every cell of the
// zone (an overlap stays with the first zone). Nothing of the zone's own
// values or the options is stored.
Check Reaction_Transfer(ReactionDialog dialog, const CellDialogContext& ctx, const ReactionOptions& options,
                        const std::vector<std::string>& texts, int set,
                        const std::function<void(int percent)>& progress = {});

// The time-variant specified concentration dialog (kind 13): any flag and
// concentration that can be read is stored; an unreadable one is refused
// with a beep only. Sets DialogCancelled to 0 on success.
Check TVSC_OK(const CellDialogContext& ctx, const std::array<std::string, 2>& texts);

}  // namespace aq

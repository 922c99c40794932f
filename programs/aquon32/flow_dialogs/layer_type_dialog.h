#pragma once
// The layer options dialog (`Layer_Type`): one table row per layer, each
// accepted cell written at once into the layer options; OK writes the layer
// options file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/flow_dialogs/dialog_common.h"

namespace aq {

// The table's columns.
enum LayerColumn {
  kLayerNumber, kLayerTypeColumn, kAnisotropy, kTransmissivity, kLeakance, kStorage, kInterbed, kDensity
};

// The items of the "Type" list, LAYCON 0..3.
const std::vector<std::string>& Layer_Type_Items();
// The items of the three "Calculated" columns: "User Specified" (0),
// "Calculated" (-1).
const std::vector<std::string>& Calculation_Items();
const std::vector<std::string>& Layer_Column_Captions();

// What a cell shows for a layer (1..80); the two box columns show "" and are
// read through Layer_Flag.
std::string Layer_Cell_Text(const LayerOptions& options, int layer, int column);
bool Layer_Flag(const LayerOptions& options, int layer, int column);

// A changed cell: checked, then stored into the layer's options. A refusal
// leaves the options as they were.
Check Accept_Layer_Cell(LayerOptions& options, int layer, int column, const std::string& text);

// The space bar or a click in a box column: the layer's flag toggled. Gives
// the density warning (beep and message, nothing refused) when a density
// flag is switched on for a layer whose type is neither 0 nor 2.
std::optional<Refusal> Toggle_Layer_Flag(LayerOptions& options, int layer, int column);

// OK on the open model (model is Model): the layer options file written for
// layers 1..NLAY, MENU_2_7 set, the input files that depend on the options
// marked for regeneration and then the menus refreshed and the model file
// written (so the cleared flags reach the file). Returns the message of a
// failed write (nothing else happens).
std::string Layer_Type_OK(ModelSettings& model, const LayerOptions& options,
                          const std::filesystem::path& model_base);

}  // namespace aq

/*
 * Shows the layer options as table text and takes edits back into them. Typed and listed cells go
 * through Accept_Layer_Cell and the two box columns through Toggle_Layer_Flag; both change the
 * LayerOptions passed in at once, and both find a stored flag through the same column switch.
 * Refused text changes nothing, so Layer_Cell_Text still gives the previous content. Layer_Type_OK
 * comes last: it writes the options file first and changes the menu state and the file flags only
 * when that has succeeded.
 */
#include "aquon32/flow_dialogs/layer_type_dialog.h"

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"

namespace aq {

namespace {

// A template so that const and writable options share one switch: Layer_Flag gets a const pointer,
// Toggle_Layer_Flag a writable one. The layer number is the array index itself, without
// subtracting 1. A column that has no flag gives null, which callers must expect.
template <class Options>
auto Flag_Of(Options& o, int layer, int column) -> decltype(&o.InterbedLayer[0]) {
  const auto k = static_cast<std::size_t>(layer);
  switch (column) {
    case kTransmissivity: return &o.TransmissivityMode[k];
    case kLeakance: return &o.LeakanceMode[k];
    case kStorage: return &o.StorageMode[k];
    case kInterbed: return &o.InterbedLayer[k];
    case kDensity: return &o.DensityLayer[k];
    default: return nullptr;
  }
}

Refusal Layer_Refusal(const char* text) { return Refuse(-1, text, kProgramTitle, platform::Icon::Critical); }

Refusal Density_Warning() {
  return Refuse(-1, "Warning: the layer type of a density-layer must be 0 or 2!", kProgramTitle,
                platform::Icon::Exclamation);
}

bool Density_Type_Allowed(const LayerOptions& o, int layer) {
  const int type = o.LAYCON[static_cast<std::size_t>(layer)];
  return type == 0 || type == 2;
}

}  // namespace

const std::vector<std::string>& Layer_Type_Items() {
  static const std::vector<std::string> items{
      "0: Confined", "1: Unconfined", "2: Confined/Unconfined (Transmissivity=const.)",
      "3: Confined/Unconfined (Transmissivity varies)"};
  return items;
}

const std::vector<std::string>& Calculation_Items() {
  static const std::vector<std::string> items{"User Specified", "Calculated"};
  return items;
}

const std::vector<std::string>& Layer_Column_Captions() {
  static const std::vector<std::string> captions{
      "Layer", "Type", "Anisotropy Factor", "Transmissivity", "Leakance", "Storage Coefficient",
      "Interbed Storage", "Density"};
  return captions;
}

// Any nonzero value counts as set, not only the -1 stored here; a column without a flag reads as
// false.
bool Layer_Flag(const LayerOptions& o, int layer, int column) {
  const std::int16_t* flag = Flag_Of(o, layer, column);
  return flag && *flag != 0;
}

std::string Layer_Cell_Text(const LayerOptions& o, int layer, int column) {
  const auto k = static_cast<std::size_t>(layer);
  switch (column) {
    case kLayerNumber: return std::to_string(layer);
    case kLayerTypeColumn: {
      const int type = o.LAYCON[k];
      // A stored type outside 0..3 is shown as its bare number, so 5 shows "5" instead of indexing
      // past the four items.
      return type >= 0 && type <= 3 ? Layer_Type_Items()[static_cast<std::size_t>(type)] : std::to_string(type);
    }
    case kAnisotropy: return number_text(o.TRPY[k]);
    case kTransmissivity:
    case kLeakance:
    case kStorage: return Calculation_Items()[Layer_Flag(o, layer, column) ? 1 : 0];
    default: return {};
  }
}

Check Accept_Layer_Cell(LayerOptions& o, int layer, int column, const std::string& text) {
  const auto k = static_cast<std::size_t>(layer);
  switch (column) {
    case kLayerTypeColumn: {
      // The list items begin with their number, so "3: Confined/Unconfined ..." is stored as type
      // 3.
      const auto type = leading_integer(text);
      if (type < 0 || type > 3) return Refuse_Quietly(-1);
      if (type == 1 && layer != 1)
        return Layer_Refusal("Only the first layer can be set as type 1. Consider to use type 3.");
      o.LAYCON[k] = static_cast<std::int16_t>(type);
      return std::nullopt;
    }
    case kAnisotropy: {
      const auto v = box_number(text);
      // The test runs on the single-precision value, the one that is stored, not on the number as
      // typed.
      const auto single = v ? to_single(*v) : std::nullopt;
      if (!single || *single <= 0) return Layer_Refusal("Value must be > 0");
      o.TRPY[k] = *single;
      return std::nullopt;
    }
    // The comparison is exact: "Calculated" stores -1 and any other text 0. These three columns
    // all have a flag, so the pointer is not null.
    case kTransmissivity:
    case kLeakance:
    case kStorage:
      *Flag_Of(o, layer, column) = text == "Calculated" ? -1 : 0;
      return std::nullopt;
    default: return std::nullopt;  // the layer number and the boxes are not typed
  }
}

std::optional<Refusal> Toggle_Layer_Flag(LayerOptions& o, int layer, int column) {
  std::int16_t* flag = Flag_Of(o, layer, column);
  // The three calculation columns have flags too, but they change through Accept_Layer_Cell and
  // are left alone here.
  if (!flag || (column != kInterbed && column != kDensity)) return std::nullopt;
  const bool on = *flag == 0;
  std::optional<Refusal> warning;
  if (column == kDensity && on && !Density_Type_Allowed(o, layer)) warning = Density_Warning();
  *flag = on ? -1 : 0;
  return warning;
}

std::string Layer_Type_OK(ModelSettings& model, const LayerOptions& options,
                          const std::filesystem::path& model_base) {
  const std::string problem = Write_Layer_Options(options, model.Record.NLAY, With_Suffix(model_base, ".l"));
  if (!problem.empty()) return problem;
  Dialogs.DialogCancelled = 0;
  model.Record.MenuState(cells::LayerType.i, cells::LayerType.j) = 2;
  // Cleared before the model file is written, so the file on disk says that
  // these input files must be generated again.
  model.Flags.BCF = 0;
  model.Flags.HFB1 = 0;
  model.Flags.IBS1 = 0;
  model.Flags.MPATH1 = 0;
  model.Flags.MPATH3 = 0;
  Update_Menu_State();
  return {};
}

}  // namespace aq

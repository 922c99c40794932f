/*
 * Builds the table of the grid's data set commands and looks one up by name. The table is made on
 * the first call and lives as long as the program, so the references and pointers handed out stay
 * valid.
 */
#include "aquon32/worksheet/grid_commands.h"

namespace aq {

namespace {

// Sets what the table's entries have in common: a single code, kind 1, zones on and no values per
// period.
DataSetCommand Grid_Command(const char* name, const char* caption, int code, float default_value,
                            const char* title, const char* short_name, const char* prompt, const char* hint) {
  DataSetCommand c;
  c.name = name;
  c.caption = caption;
  c.codes = {code};
  c.kind = 1;
  c.zones = true;
  c.per_period = false;
  c.default_value = default_value;
  c.title = title;
  c.short_name = short_name;
  c.prompt = prompt;
  c.hint = hint;
  return c;
}

}  // namespace

const std::vector<DataSetCommand>& Grid_Data_Set_Commands() {
  static const std::vector<DataSetCommand> commands = {
      Grid_Command("grid_top_of_layers", "&Top of Layers (TOP)", 3, 0, "Top of Layers [L]", "Top of Layers",
                   "Elevation of the Layer Top [L]:", ""),
      Grid_Command("grid_bottom_of_layers", "&Bottom of Layers (BOT)", 4, 0, "Bottom of Layers [L]",
                   "Bottom of Layers", "Elevation of the Layer Bottom [L]:", ""),
      Grid_Command("grid_ibound", "&IBOUND (Modflow)", 5, 1, "Boundary Condition (IBOUND) [-]",
                   "Boundary Condition (IBOUND)", "Boundary Condition (IBOUND):",
                   "Active=positive / Inactive=0 / Fixed Head=negative"),
      Grid_Command("grid_icbund", "I&CBUND (MT3D/MT3DMS)", 40, 1, "Boundary Condition (ICBUND) [-]",
                   "Boundary Condition (ICBUND)", "Boundary Condition (ICBUND):",
                   "Active = 1 / Inactive = 0 / Fixed Conc. = -1"),
  };
  return commands;
}

// The name must match exactly, case included; null when none does. "grid_ibound" finds the entry
// with code 5 and default 1.
const DataSetCommand* Find_Grid_Data_Set_Command(std::string_view name) {
  for (const DataSetCommand& c : Grid_Data_Set_Commands())
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace aq

/*
 * Builds the main window's menus as one flat list of rows, in which position and depth alone tell
 * what belongs to which menu. Small builder functions make the rows of a literal table. Command
 * rows left without a caption then get one by name from the data set, grid and dialog command
 * tables. This runs once, at the first request, and later callers read the same constant list. The
 * caption lookup can also be called by itself.
 */
#include "aquon32/worksheet/main_menu.h"

#include "aquon32/worksheet/data_set_commands.h"
#include "aquon32/worksheet/grid_commands.h"

namespace aq {

namespace {

using Kind = MainMenuRow::Kind;

// Makes a row that opens a menu. The rows after it with depth + 1 are its entries, until a row of
// the same or a smaller depth ends it. The braces fill the first five fields of MainMenuRow in
// their declared order, so reordering the struct breaks the builders; hidden, checkable and
// checked keep their default of false. The caption has to be given here, because Main_Menu_Rows
// fills in captions for commands only.
MainMenuRow menu(int depth, const char* name, const char* caption) {
  return {Kind::Menu, depth, name, caption, ""};
}
// Makes a command row. A caption left out is not a blank entry but a request for the caption of a
// command table, looked up under this name. To give a shortcut and still take the table's caption,
// pass "" as the caption.
MainMenuRow item(int depth, const char* name, const char* caption = "", const char* shortcut = "") {
  return {Kind::Command, depth, name, caption, shortcut};
}
// Makes a dividing line. Its empty caption stays empty, since the caption lookup passes over
// separators. Of the separators in the table only "RSS" has a name, and like the four RecentUsed
// rows before it, it starts hidden.
MainMenuRow separator(int depth, const char* name = "") { return {Kind::Separator, depth, name, "", ""}; }
// Takes the row by value and returns the changed copy, so it wraps the result of any builder, a
// command as well as a separator.
MainMenuRow hidden(MainMenuRow row) {
  row.hidden = true;
  return row;
}
// Marks a row as one that carries a check mark and sets its starting state. The row holds only its
// own state: nothing in the list links two rows as alternatives, so when editing a pair such as
// "&Zones" (false) and "&Cell-By-Cell" (true), keep exactly one of them true.
MainMenuRow checkable(MainMenuRow row, bool checked) {
  row.checkable = true;
  row.checked = checked;
  return row;
}

// An empty caption is the command table's.
std::vector<MainMenuRow> Rows() {
  // A row's parent is the nearest earlier menu row one level up, so moving a row can move it into
  // another menu. For example, "packages_solvers_sip" (3) lies in "packages_solvers" (2), which
  // lies in "packages_modflow" (1) under "menu_models" (0); the next row of depth 2,
  // "packages_oc_modflow", is back in "packages_modflow". In a caption "&" marks the accelerator
  // letter and "&&" shows one plain ampersand, as in "&Dispersion && Chemical Reaction...".
  return {
      menu(0, "menu_file", "&File"),
      item(1, "file_new_model", "&New Model..."),
      item(1, "file_open_model", "&Open Model..."),
      hidden(item(1, "file_save_model_as", "Sav&e Model As...")),
      item(1, "file_convert_model", "&Convert Model..."),
      item(1, "file_model_information", "&Model Information..."),
      separator(1),
      item(1, "file_save_plot_as", "&Save Plot As..."),
      item(1, "file_print_plot", "&Print Plot..."),
      item(1, "file_animation", "&Animation..."),
      separator(1),
      hidden(item(1, "RecentUsed_0")),
      hidden(item(1, "RecentUsed_1")),
      hidden(item(1, "RecentUsed_2")),
      hidden(item(1, "RecentUsed_3")),
      hidden(separator(1, "RSS")),
      item(1, "File_Leave_Editor", "&Leave Editor"),
      item(1, "file_exit", "&Exit"),

      menu(0, "menu_grid", "&Grid"),
      item(1, "grid_mesh_size", "&Mesh Size..."),
      item(1, "grid_layer_type", "&Layer Type..."),
      menu(1, "grid_boundary_condition", "Boundary &Condition"),
      item(2, "grid_ibound"),
      item(2, "grid_icbund"),
      separator(1),
      item(1, "grid_top_of_layers"),
      item(1, "grid_bottom_of_layers"),

      menu(0, "menu_parameters", "&Parameters"),
      item(1, "parameters_time"),
      item(1, "Parameters_Starting_heads"),
      item(1, "estimation_observations", "&Boreholes and Observations..."),
      separator(1),
      item(1, "parameters_h_conductivity"),
      item(1, "Parameters_v_conductivity"),
      item(1, "Parameters_Specific_Storage"),
      separator(1),
      item(1, "parameters_transmissivity"),
      item(1, "parameters_leakance"),
      item(1, "Parameters_Storage_Coefficient"),
      separator(1),
      item(1, "Parameters_effective_porosity"),
      item(1, "Parameters_Specific_Yield"),

      menu(0, "menu_models", "&Models"),
      menu(1, "packages_modflow", "&MODFLOW"),
      item(2, "packages_wel1"),
      item(2, "packages_drn1"),
      item(2, "packages_riv1"),
      item(2, "packages_evt1"),
      item(2, "packages_ghb1"),
      item(2, "packages_rch1"),
      item(2, "packages_str1"),
      item(2, "packages_ibs1"),
      item(2, "packages_chd1"),
      item(2, "packages_hfb1"),
      item(2, "packages_res1"),
      item(2, "packages_den1"),
      item(2, "packages_wetting_capability"),
      separator(2),
      menu(2, "packages_solvers", "S&olvers"),
      item(3, "packages_solvers_sip"),
      item(3, "packages_solvers_ssor"),
      item(3, "packages_solvers_pcg2"),
      item(3, "packages_solvers_de45"),
      item(2, "packages_oc_modflow"),
      separator(2),
      item(2, "run_modflow", "Ru&n..."),

      menu(1, "packages_moc3d", "MO&C3D"),
      item(2, "packages_moc3d_subgrid", "&Subgrid..."),
      item(2, "packages_moc3d_initial_concentration", "&Initial Concentration"),
      item(2, "packages_moc3d_advection", "&Advection..."),
      item(2, "packages_moc3d_dispersion", "&Dispersion && Chemical Reaction..."),
      menu(2, "packages_moc3d_source", "Sink/Source &Concentration"),
      item(3, "packages_moc3d_Conc_fixed", "&Fixed-Head Cells..."),
      item(3, "packages_moc3d_Conc_well", "&Well"),
      item(3, "packages_moc3d_Conc_river", "Ri&ver"),
      item(3, "packages_moc3d_Conc_ghb", "&General Head Boundary"),
      item(3, "packages_moc3d_Conc_recharge", "&Recharge"),
      item(2, "packages_moc3d_flags", "Strong/Weak &Flag"),
      item(2, "packages_moc3d_observation_wells", "&Observation Wells"),
      menu(2, "packages_moc3d_solver", "S&olver"),
      item(3, "packages_moc3d_solver_cg1", "&Conjugate-Gradient"),
      item(2, "packages_moc3d_output_control", "&Output Control..."),
      separator(2),
      item(2, "run_moc3d", "Ru&n..."),

      menu(1, "packages_mt3d", "M&T3D"),
      item(2, "packages_mt3d_initial_concentration", "&Initial Concentration"),
      item(2, "packages_mt3d_advection", "&Advection..."),
      item(2, "packages_mt3d_dispersion", "Dis&persion..."),
      menu(2, "packages_mt3d_reaction", "&Chemical Reaction"),
      item(3, "packages_mt3d_reaction_layer", "&Layer by Layer"),
      item(3, "packages_mt3d_reaction_cell", "&Cell by cell (Only MT3D96)"),
      menu(2, "packages_mt3d_source", "&Sink/Source Concentration"),
      item(3, "source_fix", "&Fixed Head Cells"),
      item(3, "source_wel1", "&Well"),
      item(3, "source_riv1", "Ri&ver"),
      item(3, "source_evt1", "&Evapotranspiration"),
      item(3, "source_ghb1", "&General Head Boundary "),
      item(3, "source_rch1", "&Recharge"),
      item(3, "source_str1", "&Stream"),
      item(3, "source_tvsc", "&Time-Variant Specified-Concentration"),
      item(2, "packages_oc_MT3D", "&Output Control..."),
      separator(2),
      item(2, "run_mt3d", "Ru&n..."),

      menu(1, "packages_mt3dms", "MT3DM&S"),
      item(2, "packages_mt3dmsStartingConc", "&Initial Concentration..."),
      item(2, "packages_mt3dms_advection", "&Advection..."),
      item(2, "packages_mt3dms_dispersion", "&Dispersion..."),
      item(2, "packages_mt3dmsChe1", "&Chemical Reaction..."),
      item(2, "MT3DMS_MASS_LOADING", "&Mass-Loading Rate"),
      menu(2, "packages_mt3dms_source", "&Sink/Source Concentration"),
      item(3, "MT3DMS_SOURCE_FIXED1", "&Fixed Head Cells"),
      item(3, "MT3DMS_SOURCE_WEL1", "&Well"),
      item(3, "MT3DMS_SOURCE_RIV1", "Ri&ver"),
      item(3, "MT3DMS_SOURCE_EVT1", "&Evapotranspiration"),
      item(3, "MT3DMS_SOURCE_GHB1", "&General Head Boundary "),
      item(3, "MT3DMS_SOURCE_RCH1", "&Recharge"),
      item(3, "MT3DMS_SOURCE_STR1", "&Stream"),
      item(3, "MT3DMS_SOURCE_TVSC1", "&Time-Variant Specified-Concentration"),
      menu(2, "packages_mt3dms_solver", "S&olver"),
      item(3, "packages_mt3dms_gcg", "GCG..."),
      item(2, "packages_oc_MT3DMS", "&Output Control..."),
      separator(2),
      item(2, "run_mt3dms", "Ru&n..."),

      menu(1, "packages_pest", "&PEST (Inverse Modeling)"),
      item(2, "estimation_parameter_list", "&Parameter List..."),
      item(2, "run_pest", "&Run..."),
      menu(1, "models_ucode", "&UCODE (Inverse Modeling)"),
      item(2, "models_ucode_parameter_list", "&Parameter List..."),
      item(2, "models_ucode_run", "&Run..."),
      separator(1),
      item(1, "run_AQTRAK", "AQTRAK (Pathlines and Contours)..."),

      menu(0, "menu_tools", "&Tools"),
      item(1, "run_digitizer"),
      item(1, "run_field_interpolator", "Field &Interpolator (AQFLD)..."),
      item(1, "run_field_generator", "Field &Generator (AQFGN)..."),
      separator(1),
      item(1, "Tools_presentation"),
      item(1, "run_results_extractor", "Results &Extractor..."),
      item(1, "run_water_budget", "&Water Budget..."),
      menu(1, "run_curves", "Graphs"),
      item(2, "run_curves_head_time", "&Head-Time"),
      item(2, "run_curves_ddown_time", "&Drawdown-Time"),
      item(2, "run_curves_compaction_time", "Com&paction-Time"),
      item(2, "run_curves_preconsolidation_time", "P&reconsolidation Head-Time"),
      item(2, "run_curves_subsidence_time", "&Subsidence-Time"),
      menu(2, "Tools_concentration_time", "&Concentration-Time"),
      item(3, "Tools_concentration_time_MOC3D", "MO&C3D..."),
      item(3, "Tools_concentration_time_MT3D", "&MT3D..."),
      item(3, "Tools_concentration_time_MT3DMS", "MT3DM&S..."),

      menu(0, "menu_value", "&Value"),
      item(1, "value_load_grid", "&Load Grid...", "Ctrl+L"),
      item(1, "value_matrix_browse", "&Matrix...", "Ctrl+B"),
      item(1, "value_matrix_reset", "&Reset Matrix...", "Ctrl+R"),
      menu(1, "value_zones", "&Zones"),
      item(2, "value_zones_delete_all", "&Delete All"),
      item(2, "value_zones_save_as", "&Save As..."),
      item(2, "value_zones_load", "&Load..."),
      menu(1, "value_points", "&Points"),
      item(2, "value_points_delete_all", "&Delete All", "Ctrl+D"),
      item(2, "value_points_save_as", "&Save As..."),
      item(2, "value_points_load", "&Load..."),
      separator(1),
      item(1, "value_trace", "&Search And Modify...", "Ctrl+S"),
      item(1, "Values_Results_Extractor", "&Results Extractor..."),
      item(1, "Value_Boreholes", "&Boreholes and Observations..."),

      menu(0, "menu_options", "&Options"),
      item(1, "options_maps", "&Maps...", "Ctrl+M"),
      item(1, "options_environment", "&Environment...", "Ctrl+E"),
      menu(1, "options_display_mode", "&Display Mode"),
      checkable(item(2, "options_display_real_world", "&Real-World "), false),
      checkable(item(2, "options_display_local", "&Local"), true),
      menu(1, "options_input_method", "&Input Method"),
      checkable(item(2, "options_input_zones", "&Zones"), false),
      checkable(item(2, "options_input_cell_by_cell", "&Cell-By-Cell"), true),

      menu(0, "menu_help", "&Help"),
      item(1, "help_contents", "&Contents", "F1"),
      item(1, "help_search_for_help_on", "&Search For Help On..."),
      separator(1),
      item(1, "help_about", "&About Aquiverse..."),
  };
}

}  // namespace

// Asks the tables in a fixed order and stops at the first that holds the name, so a name held by
// two tables gets the caption of the earlier one. A hit ends the search even if its caption is
// empty.
std::string Command_Table_Caption(const std::string& name) {
  if (const DataSetCommand* c = Find_Data_Set_Command(name)) return c->caption;
  if (const DataSetCommand* c = Find_Grid_Data_Set_Command(name)) return c->caption;
  // The dialog commands are searched from front to back with an exact comparison. Letter case
  // counts, so the mixed spellings among the menu names, such as "Parameters_Specific_Yield"
  // beside "parameters_time", must be kept as they are.
  for (const DialogCommand& c : Dialog_Commands())
    if (c.name == name) return c.caption;
  // For a menu row this result leaves the entry without text. A new command row therefore needs
  // either a caption of its own or an entry in one of the three tables.
  return {};
}

// The returned reference stays valid until the program ends, as the list is a static local. The
// rows are constant, so hidden and checked give only the starting state of an entry; what changes
// while the program runs has to be kept elsewhere.
const std::vector<MainMenuRow>& Main_Menu_Rows() {
  // The function is called on the spot, which lets the list be filled in steps and still be const.
  // The language runs this once, even when several threads make the first call together. Captions
  // are copied at that moment, so a later change in a command table would not reach the menus.
  static const std::vector<MainMenuRow> rows = [] {
    std::vector<MainMenuRow> v = Rows();
    // Only commands without a caption are looked up: "grid_ibound" gets the caption of its table,
    // while "grid_mesh_size" keeps "&Mesh Size...". The loop variable must be a reference, or the
    // captions would be set on copies and lost.
    for (MainMenuRow& row : v)
      if (row.kind == Kind::Command && row.caption.empty()) row.caption = Command_Table_Caption(row.name);
    return v;
  }();
  return rows;
}

}  // namespace aq

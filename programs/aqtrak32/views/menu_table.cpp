/*
 * Keeps the pathline window's menus as one constant table and hands it out as a read-only span.
 * The menu name is repeated in every row, so a reader can go through the rows once, from top to
 * bottom, without nested lists.
 */
#include "aqtrak32/views/menu_table.h"

namespace aqtrak {

namespace {

// A separator cannot be told by its empty caption: RecentUsed_0 to RecentUsed_3 have none either,
// yet carry a name. Rows of one menu stand together, and their order here is the order handed out.
constexpr MenuRow kMenus[] = {
    {"&File", "file_open_model", "&Open Model...", ""},
    {"&File", "file_import_model", "&Import Model...", ""},
    {"&File", "", "", ""},
    {"&File", "file_save_plot_as", "Save &Plot As...", ""},
    {"&File", "file_save_heads_as", "Save &Heads As...", ""},
    {"&File", "file_save_drawdowns_as", "Save &Drawdowns As...", ""},
    {"&File", "file_save_velocity_as", "Save &Velocity As...", ""},
    {"&File", "", "", ""},
    {"&File", "file_print_plot", "Print Plot...", ""},
    {"&File", "", "", ""},
    {"&File", "run_delete_all_particles", "&Delete All Particles", ""},
    {"&File", "file_save_particles_as", "Save Par&ticles As...", ""},
    {"&File", "file_load_particles", "&Load Particles", ""},
    {"&File", "", "", ""},
    {"&File", "RecentUsed_0", "", ""},
    {"&File", "RecentUsed_1", "", ""},
    {"&File", "RecentUsed_2", "", ""},
    {"&File", "RecentUsed_3", "", ""},
    {"&File", "RSS", "", ""},
    {"&File", "file_exit", "&Exit", ""},
    {"&Run", "run_forward", "&Forward", "F8"},
    {"&Run", "run_step_forward", "&Step Forward", "F7"},
    {"&Run", "run_step_backward", "Step Back&ward", "F6"},
    {"&Run", "run_backward", "&Backward", "F5"},
    {"&Run", "", "", ""},
    {"&Run", "run_restart", "&Restart", "Shift+F8"},
    {"&Options", "options_environment", "&Environment...", "Ctrl+E"},
    {"&Options", "options_particle_tracking", "&Particle Tracking (Time)...", "Ctrl+P"},
    {"&Options", "options_maps", "&Maps...", "Ctrl+M"},
    {"&Help", "help_contents", "&Contents", "F1"},
    {"&Help", "", "", ""},
    {"&Help", "help_about", "&About AQTRAK...", ""},
};

}  // namespace

// The span points into the static array, so it stays valid for the whole run; its length follows
// the array when rows are added.
std::span<const MenuRow> Aqtrak_Menu_Table() { return kMenus; }

}  // namespace aqtrak

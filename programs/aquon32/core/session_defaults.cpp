/*
 * Fills the program's global records with starting values, at two levels. The session reset sets
 * options, colours, appearance flags, map slots and the editing position in memory only. The
 * new-model step also works on disk: it reads and writes the open model's time file, then clears
 * the grid position and the map slots. Both set the map slots' factors and colours, so whichever
 * runs last decides them.
 */
#include "aquon32/core/session_defaults.h"

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/standard_colours.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/zones.h"

namespace aq {

namespace {

// Colour numbers are red + 256 * green + 65536 * blue: dark olive is 64 + 256 * 64 = 16448.
constexpr std::int32_t kBlack = 0, kRed = 255, kBlue = 16711680, kDarkOlive = 16448,
                       kLightYellow = 8454143;

// Leaves out MinTrace and MaxTrace, which Set_Default_Session_Records sets itself.
void Set_Default_Colours(ColorSettings& c) {
  c.MESH = 12632256;            // light grey
  c.INACTIVE_CELL = 8421504;    // grey
  c.FIXEDHEAD_CELL = 8388608;   // dark blue
  c.GHB_CELL = kDarkOlive;
  c.DISCHARGE_WELL = kRed;
  c.RECHARGE_WELL = kBlue;
  c.DRAIN = kLightYellow;
  c.RIVER = 16776960;           // cyan
  c.Horizontal_Flow_Barriers = kBlack;
  c.Contours = kRed;
}

void Set_Default_Appearance(GridAppearanceSettings& g) {
  // The flags are 16-bit integers with -1 for on and 0 for off; the loop goes through pointers so
  // that the fields themselves are set.
  for (std::int16_t* shown : {&g.MESH, &g.INACTIVE_CELL, &g.FIXEDHEAD_CELL, &g.GHB_CELL,
                              &g.DISCHARGE_WELL, &g.RECHARGE_WELL, &g.DRAIN, &g.RIVER,
                              &g.Horizontal_Flow_Barriers, &g.BORES, &g.IGNORE_INACTIVE})
    *shown = -1;
  g.ZONES = 0;
  g.CONTOURS = 0;
}

}  // namespace

void Set_Default_Session_Records() {
  Model.OPTIONS.NO_MODPATH_ANYWAY = -1;
  Editor.CurrentColumn = 1;
  Editor.CurrentRow = 1;
  Set_Default_Colours(Model.COLOR);
  Set_Default_Appearance(Model.GRID_APPEARANCE);
  Editor.EditorMode = -1;
  Model.OPTIONS.SIMULATION_MODE = 1;
  Editor.CurrentLayer = 1;
  for (int slot = 1; slot <= 8; ++slot) {
    // Slots count from 1 here but the array from 0; slot 1 takes palette entry 1 and slot 8 entry
    // 8, so entry 0, black, is not used.
    Model.DXF_MAPS[slot - 1].FACTOR = 1;
    Model.DXF_MAPS[slot - 1].COLOR = Standard_Colour(slot);
  }
  Editor.CurrentPeriod = 1;
  CurrentZones.ZoneDigitizing = false;
  CurrentZones.ZoneCount = 0;
  Model.COLOR.MinTrace = kBlue;
  Model.COLOR.MaxTrace = kBlack;
  // A capacity of 10000 takes 10001 elements; a table that already has it is not resized.
  if (Boreholes.MaxObservations() != 10000) Boreholes.Observations.resize(10000 + 1);
  Model.Curve.Plot_Calculated = -1;
  Model.Curve.Plot_Observed = 0;
  Model.Curve.Plot_H_Gird = -1;
  Model.Curve.Plot_V_Gird = -1;
  Model.Curve.AutoAdjustMinMax = -1;
}

void Set_New_Model_Menu_State(MenuState& s) {
  s(1, 3) = 2;    // time discretisation present
  s(5, 5) = 2;    // PCG2 is the active solver
  s(7, 10) = 2;   // flow output control
  s(15, 15) = 2;  // transport output control
  for (auto [i, j] : {std::pair{1, 4}, {1, 6}, {1, 8}, {2, 3}, {2, 4}}) s(i, j) = 1;
}

void Set_New_Model_Menu_State() { Set_New_Model_Menu_State(Model.Record.MenuState); }

bool Set_New_Model_Defaults() {
  bool ok = true;
  if (CurrentModel.open()) {
    const std::filesystem::path time_file = With_Suffix(CurrentModel.base(), ".TRN");
    // A missing file gives the default table and no message, so the write below then creates it. A
    // damaged or unreadable file gives a message, which skips the write and leaves that file as it
    // is.
    std::string problem = Read_Time_File(Times, time_file);
    if (problem.empty()) problem = Write_Time_File(Times, time_file);
    if (!problem.empty()) {
      Report_File_Problem({false, problem});
      ok = false;
    }
    // Copied even after a problem, so that the record agrees with the periods now held in Times.
    Model.Record.NPER = Times.NPER;
  }
  Model.GRIDPOSITION.MOVED = 0;
  Model.GRIDPOSITION.LEFT = 0;
  Model.GRIDPOSITION.TOP = 0;
  Model.GRIDPOSITION.RAD = 0;
  // These replace the palette colours that the session reset gives the same slots.
  constexpr std::int32_t kSlotColours[8] = {kBlack, kBlue, kRed, kDarkOlive,
                                            kLightYellow, kRed, kDarkOlive, kLightYellow};
  for (int k = 0; k < 8; ++k) {
    MapSlot& slot = Model.DXF_MAPS[k];
    slot.FILE.clear();
    slot.SHIFT_X = 0;
    slot.SHIFT_Y = 0;
    slot.FACTOR = 1;
    slot.DISPLAY = 0;
    slot.COLOR = kSlotColours[k];
  }
  return ok;
}

}  // namespace aq

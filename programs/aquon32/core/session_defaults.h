#pragma once
// The defaults of a session: the core's share of the environment reset that
// runs at start-up and before a model is opened or created, and the first
// state of a new model.
#include "aquon32/core/model_settings.h"

namespace aq {

// Puts the core's records back to their session defaults: the options,
// colours and grid appearance that a model file may override, the map slots'
// factors and colours, the curve settings, the edit session's cell, layer,
// period and mode, the zone table and the observation capacity. ModelRecord
// (MenuState, grid size) is not touched. The worksheet's Set_Default_Environment
// calls it.
void Set_Default_Session_Records();

// The MenuState cells of a new model: time, PCG2 and the three output
// controls present, the run-state cells (1,6) and (1,8) and the mesh cells
// switched off. Other cells keep their values.
void Set_New_Model_Menu_State(MenuState& state);
void Set_New_Model_Menu_State();

// A new model's first state: a time file with the default time
// discretisation, the grid at the origin without rotation, and empty map
// slots with their standard colours. False (after a message) when the time
// file could not be written.
bool Set_New_Model_Defaults();

}  // namespace aq

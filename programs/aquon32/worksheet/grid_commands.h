#pragma once
// The Grid menu's commands that open the data editor: the layer elevations
// and the boundary conditions of the flow and the transport models.
#include <string_view>
#include <vector>

#include "aquon32/worksheet/data_set_commands.h"

namespace aq {

// grid_top_of_layers, grid_bottom_of_layers, grid_ibound and grid_icbund.
const std::vector<DataSetCommand>& Grid_Data_Set_Commands();
const DataSetCommand* Find_Grid_Data_Set_Command(std::string_view name);

}  // namespace aq

#pragma once
// Transport data given to the open model, for the tests that take a model
// to the transport runs through the menus.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/transport_side_files.h"

namespace aq_test {

// The header record of a flow-transport link file as MODFLOW writes it.
inline std::string Link_File_Header() {
  const std::string record = "MT3D4.00.00" + std::string(9 * 4, '\0');
  const auto n = static_cast<std::uint32_t>(record.size());
  const std::string marker(reinterpret_cast<const char*>(&n), sizeof n);
  return marker + record + marker;
}

// Gives the open model the data of the transport runs: porosity, ICBUND,
// MT3D's initial concentrations and those of MT3DMS species 1, the only
// active species; species 2 had its data once, it is not active now and
// its file is gone. Its flow run has left the link file.
inline void Enter_Transport_Data() {
  const aq::FileContext ctx = aq::File_Context(aq::CurrentModel.base(), aq::Model.Record);
  for (auto [code, value] : {std::pair{6, 0.25f}, {40, 1.0f}, {41, 0.0f}, {201, 0.0f}})
    ASSERT_TRUE(aq::Create_Data_File(ctx, code, value, aq::Report::Quiet).ok);
  aq::MenuState& m = aq::Model.Record.MenuState;
  for (aq::MenuCell c : {aq::cells::Porosity, aq::MenuCell{12, 3}, aq::MenuCell{12, 4}, aq::MenuCell{13, 12},
                         aq::MenuCell{15, 1}, aq::MenuCell{15, 2}, aq::MenuCell{8, 1}, aq::MenuCell{9, 1}})
    m(c.i, c.j) = 2;
  ASSERT_TRUE(aq::Write_Model_File(aq::Model, aq::CurrentModel.ModelIniPath));
  aq::Reset_Species(aq::Species);
  aq::Species.Species[1].Active = -1;
  aq::Species.Species[1].InitialConcentration = -1;
  aq::Species.Species[2].Active = 0;
  aq::Species.Species[2].InitialConcentration = -1;
  ASSERT_EQ(aq::Write_Species_File(aq::Species, aq::With_Suffix(aq::CurrentModel.base(), ".spe")), "");
  std::ofstream(aq::CurrentModel.ModelFolder / "mt3d.flo", std::ios::binary) << Link_File_Header();
}

}  // namespace aq_test

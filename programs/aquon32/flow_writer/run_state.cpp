/*
 * Defines the shared run state and builds the ordered rows that the run dialogs show. The fixed
 * packages come first, then the active ones in table order, and a MODFLOW run adds its MODPATH
 * rows at the end. Each row points to its own AsciiFileFlags member, so Load_Run_Table can read or
 * clear the right flag through the row.
 */
#include "aquon32/flow_writer/run_state.h"

#include "aquon32/core/menu_cells.h"

namespace aq {

FlowRunState Run;

std::vector<FlowFileRow> Flow_Package_Rows(const MenuState& menu, std::int16_t simulationMode) {
  const bool transient = simulationMode == 2;
  std::vector<FlowFileRow> rows{
      {"Basic Package", "bas.dat", &AsciiFileFlags::BAS1},
      {"Block-Centered Flow (BCF1,2)", "bcf.dat", &AsciiFileFlags::BCF, "bcftpl.dat"},
      {"Output Control", "oc.dat", &AsciiFileFlags::OC},
  };
  struct Conditional {
    FlowFileRow row;
    MenuCell cell;
    bool transient_only;
  };
  // The order of entries is the order of the rows; none depends on the arguments, so the table is
  // built once.
  static const Conditional kPackages[] = {
      {{"Density Package", "den1.dat", &AsciiFileFlags::DEN1}, cells::Density, false},
      {{"Drain", "drn.dat", &AsciiFileFlags::DRN1, "DRNTPL.DAT"}, cells::Drain, false},
      {{"General-Head Boundary", "ghb.dat", &AsciiFileFlags::GHB1, "ghbtpl.dat"}, cells::GeneralHead, false},
      {{"River", "riv.dat", &AsciiFileFlags::RIV1, "rivtpl.dat"}, cells::River, false},
      {{"Stream Flow", "str1.dat", &AsciiFileFlags::STR1, "strtpl.dat"}, cells::Stream, false},
      {{"Well", "wel.dat", &AsciiFileFlags::WEL1, "weltpl.dat"}, cells::Well, false},
      {{"Evapotranspiration", "evt.dat", &AsciiFileFlags::EVT1, "evttpl.dat"}, cells::Evapotranspiration, false},
      {{"Horizontal-Flow Barrier", "hfb1.dat", &AsciiFileFlags::HFB1}, cells::Barriers, false},
      {{"Interbed Storage", "ibs1.dat", &AsciiFileFlags::IBS1}, cells::InterbedStorage, true},
      {{"Time-Variant Specified-Head", "chd1.dat", &AsciiFileFlags::CHD1}, cells::TimeVariantHead, true},
      {{"Recharge", "rch.dat", &AsciiFileFlags::RCH1, "rchtpl.dat"}, cells::Recharge, false},
      {{"Reservoir", "res1.dat", &AsciiFileFlags::RES1, "res1tpl.dat"}, cells::Reservoir, false},
      {{"Solver - SIP1", "sip.dat", &AsciiFileFlags::SIP1}, cells::Sip, false},
      {{"Solver - SSOR1", "sor.dat", &AsciiFileFlags::SSOR1}, cells::Ssor, false},
      {{"Solver - PCG2", "pcg2.dat", &AsciiFileFlags::PCG2}, cells::Pcg2, false},
      {{"Solver - DE45", "de45.dat", &AsciiFileFlags::DE45}, cells::De45, false},
  };
  for (const auto& p : kPackages) {
    if (p.transient_only && !transient) continue;
    if (Is_On(menu, p.cell)) rows.push_back(p.row);
  }
  return rows;
}

std::vector<FlowFileRow> Modflow_Run_Rows(const MenuState& menu, std::int16_t simulationMode) {
  std::vector<FlowFileRow> rows = Flow_Package_Rows(menu, simulationMode);
  // These two stay last because Change_Modflow_Version leaves out rows by counting from the end,
  // two by default. At most 3 + 16 + 2 = 21 rows result, within the 24 of the dialog's table.
  rows.push_back({"Modpath (Vers. 1.x)", "MAIN.DAT", &AsciiFileFlags::MPATH1});
  rows.push_back({"Modpath (Vers. 3.x)", "MAIN30.DAT", &AsciiFileFlags::MPATH3});
  return rows;
}

}  // namespace aq

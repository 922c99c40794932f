#pragma once
// Writers of the MODFLOW package files of the basic run: the basic package,
// block-centred flow, output control and the solvers. Each replaces its file
// in the model folder and says whether it could.
#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/writer_helpers.h"

namespace aq {

// "bas.dat": heading, dimensions, IUNIT list or FREE, IBOUND and starting
// heads of every layer, HNOFLO and the active stress periods.
WriteResult Write_BAS_File(const FlowInput& in, int RunMode);

// The IUNIT list of the basic package (entries 1..24; 0 unused).
std::array<std::int16_t, 25> Basic_Iunit_List(const FlowInput& in);

// "bcf.dat" in the BCF1 or BCF2 form of the model.
WriteResult Write_BCF_File(const FlowInput& in, int RunMode);

// Vertical leakance between a layer of thickness a and conductivity c and
// the layer below of thickness b and conductivity d; -1 when it has none.
float Calculated_Vcont(float a, float b, float c, float d);

// "oc.dat": which time steps save heads, drawdowns and budget terms.
WriteResult Write_OC_File(const FlowInput& in);

// The files of every active solver: "sip.dat", "sor.dat", "pcg2.dat",
// "de45.dat". Before "sor.dat" its four keys are stored in the model file.
WriteResult Write_Solver_Files(const FlowInput& in);

}  // namespace aq

namespace aq {

// "main.dat", the main data file of MODPATH 1.x.
WriteResult Write_Modpath_Main_File(const FlowInput& in, int RunMode);

// "main30.dat", the main data file of MODPATH 3.x.
WriteResult Write_Modpath_Main30_File(const FlowInput& in, int RunMode);

}  // namespace aq

namespace aq {

struct FlowRunState;

// The MOC3D options of the cell-list files: Moc3dMode and the checked items
// of MOC3D > Sink/Source Concentration.
struct Moc3dListOptions {
  bool Moc3dMode = false;
  bool Conc_ghb = false, Conc_river = false, Conc_well = false;
};

// The cell-list boundary packages: per active stress period the count of
// cells (or -1 to reuse the previous list), then one line per cell whose key
// value and IBOUND are not 0, layer by layer, row by row.
WriteResult Write_DRN_File(const FlowInput& in, int RunMode, const Moc3dListOptions& moc3d = {});
WriteResult Write_GHB_File(const FlowInput& in, int RunMode, const Moc3dListOptions& moc3d = {});
WriteResult Write_RIV_File(const FlowInput& in, int RunMode, const Moc3dListOptions& moc3d = {});
WriteResult Write_WEL_File(const FlowInput& in, int RunMode, const Moc3dListOptions& moc3d = {});
WriteResult Write_CHD_File(const FlowInput& in, int RunMode);

// "hfb1.dat": the barriers of each layer, column by column. A barrier whose
// neighbour lies outside the grid is left out and named in the notes.
WriteResult Write_HFB_File(const FlowInput& in, int RunMode);

// "rch.dat", "evt.dat": one array per quantity and stress period that has
// data of its own; -1 asks MODFLOW to reuse the previous one.
WriteResult Write_RCH_File(const FlowInput& in, int RunMode);
WriteResult Write_EVT_File(const FlowInput& in, int RunMode);

// "den1.dat": the density layers' flags, the reference density and the
// cell density, top and bottom of each density layer.
WriteResult Write_DEN_File(const FlowInput& in, int RunMode);

// "str1.dat" from the stream cells, with the tributary and diversion tables
// stored for tablePeriod (the editor's current stress period). The reach
// numbers of every segment are checked and the findings appended to
// "CHECK.LIS"; on a numbering error the user is told, no MODFLOW run is
// started (run.StartModflow cleared) and the file is marked for writing
// again (flags.STR1 cleared).
WriteResult Write_STR_File(const FlowInput& in, int RunMode, int tablePeriod, FlowRunState& run,
                           AsciiFileFlags& flags);

// Stage of a reservoir's stage-time table at time t: linear between the
// entries around t, the last stage from the latest time on, the first stage
// before the first time. times and stages hold entries 1..n (element 0 unused).
float Reservoir_Stage(std::span<const float> times, std::span<const float> stages, float t);

// "res1.dat": reservoir arrays and each reservoir's start and end stage in
// every active stress period. More than 20 reservoirs are refused.
WriteResult Write_RES_File(const FlowInput& in, int RunMode);

// "ibs1.dat": the interbed arrays of the interbed layers and one output
// record per time step.
WriteResult Write_IBS_File(const FlowInput& in, int RunMode);

// The data type codes each writer reads, in the model's options: package
// options, layer types and layer options, the MOC3D options of the list
// files, the stream table of tablePeriod. The writers decide what they read
// by the same rules, so the check before a run asks for exactly these files.
// The output control and solver files read none.
std::vector<int> BAS_Data_Codes();
std::vector<int> BCF_Data_Codes(const FlowInput& in);
std::vector<int> DEN_Data_Codes(const FlowInput& in);
std::vector<int> DRN_Data_Codes(const Moc3dListOptions& moc3d);
std::vector<int> GHB_Data_Codes(const Moc3dListOptions& moc3d);
std::vector<int> RIV_Data_Codes(const Moc3dListOptions& moc3d);
std::vector<int> STR_Data_Codes(const FlowInput& in, int tablePeriod);
std::vector<int> WEL_Data_Codes(const Moc3dListOptions& moc3d);
std::vector<int> EVT_Data_Codes(const FlowInput& in);
std::vector<int> HFB_Data_Codes();
std::vector<int> IBS_Data_Codes(const FlowInput& in);
std::vector<int> CHD_Data_Codes();
std::vector<int> RCH_Data_Codes(const FlowInput& in);
std::vector<int> RES_Data_Codes(const FlowInput& in);
std::vector<int> Modpath_Main_Data_Codes(const FlowInput& in);
std::vector<int> Modpath_Main30_Data_Codes(const FlowInput& in);

}  // namespace aq

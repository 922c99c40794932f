#pragma once
// The MT3D and MT3D96 input files: the basic transport, advection,
// dispersion, chemical reaction (layer by layer, and cell by cell for MT3D96)
// and sink and source mixing packages, the response file "mt3dfile" with its
// companion "LASTFILE", the batch file "mt3d.bat" and the driver that writes
// the flagged ones.
#include "aquon32/mt3d/writer/transport_files.h"

namespace aq {

// The packages of a run, from the model menus' cells.
struct Mt3dPackages {
  bool advection = false, dispersion = false, reaction_layer = false, reaction_cell = false, sink_source = false;
};
Mt3dPackages Mt3d_Packages(const MenuState& menu);

WriteResult Write_MT3D_BTN(const TransportInput& in);
WriteResult Write_MT3D_ADV(const TransportInput& in);
WriteResult Write_MT3D_DSP(const TransportInput& in);
WriteResult Write_MT3D_RCT(const TransportInput& in);
WriteResult Write_MT3D_RCT2(const TransportInput& in);
WriteResult Write_MT3D_SSM(const TransportInput& in);

// "mt3dfile": the listing file, the package files in the engine's order
// (advection, dispersion, sink and source mixing, reaction), the flow link
// file and "N".
std::string Mt3d_Response_Text(const MenuState& menu);

// "LASTFILE" in the model folder: the concentration file names and the grid
// dimensions.
WriteResult Write_MT3D_Lastfile(const TransportInput& in);

// The rows of an MT3D run in the driver's order: basic transport always,
// then advection, dispersion, reaction layer by layer, reaction cell by cell
// and sink and source mixing when they are in use.
std::vector<TransportFileRow> Mt3d_Run_Rows(const MenuState& menu);

// The MT3D run: "mt3d.bat" feeds "mt3dfile" to the engine, whose listing is
// "OUTPUT.MT3".
const TransportEngine& Mt3d_Engine();

// The MT3D run's table of this program.
extern TransportRunTable Mt3dRun;

void Load_Mt3d_Run_Table(TransportRunTable& table, const AsciiFileFlags& flags, const MenuState& menu,
                         const std::filesystem::path& model_folder);

// The driver: "mt3d.bat", "mt3dfile" and "LASTFILE" always, then each ticked
// row's file, its flag set once it is written; the first failure stops it.
WriteResult Generate_MT3D_Files(const TransportInput& in, const TransportRunTable& table, AsciiFileFlags& flags,
                                const std::filesystem::path& program);

}  // namespace aq

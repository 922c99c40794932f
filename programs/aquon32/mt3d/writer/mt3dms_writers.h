#pragma once
// The MT3DMS input files: the basic transport, advection, dispersion,
// chemical reaction, GCG solver and sink and source mixing packages, the
// response file "mtmsfile", the batch file "mt3dms.bat" and the driver that
// writes the flagged ones.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "aquon32/mt3d/dispersion_file.h"

namespace aq {

// What the MT3DMS writers read besides the flow model: the species table
// (read again from the species file by the reaction writer), the dispersion
// layer table and IGETSC of the reaction package.
struct Mt3dmsInput {
  const FlowInput& flow;
  const SpeciesTable& species;
  const DispersionTable& dispersion;
  std::int16_t IGETSC = 0;
  int RunMode = 5;
};

// The packages of a run, from the model menus' cells.
struct Mt3dmsPackages {
  bool advection = false, dispersion = false, sink_source = false, reaction = false, gcg = false;
};
Mt3dmsPackages Mt3dms_Packages(const MenuState& menu);

// The sink and source condition: a flow package that moves water in or out
// of cells, fixed-head cells (IBOUND specified) or time-variant specified
// concentrations.
bool Sink_Source_Condition(const MenuState& menu, MenuCell time_variant_cell);

// The species MT3DMS gets, in its order: the active mobile species first,
// then the active immobile ones (MT3DMS takes components 1..MCOMP as mobile).
std::vector<int> Mt3dms_Components(const SpeciesTable& species);
int Mobile_Component_Count(const SpeciesTable& species);

WriteResult Write_MT3DMS_BTN(const Mt3dmsInput& in);
WriteResult Write_MT3DMS_ADV(const Mt3dmsInput& in);
WriteResult Write_MT3DMS_DSP(const Mt3dmsInput& in);
WriteResult Write_MT3DMS_RCT(const Mt3dmsInput& in);
WriteResult Write_MT3DMS_GCG(const Mt3dmsInput& in);
WriteResult Write_MT3DMS_SSM(const Mt3dmsInput& in);

// "mtmsfile": the listing file, the package files of the run, the flow link
// file and "N".
std::string Mt3dms_Response_Text(const MenuState& menu);

// "mt3dms.bat": the lock file, the engine with the response file, the
// closing message. model_file: the model file's name; program: the engine
// (empty when it is missing).
std::string Mt3dms_Batch_Text(const std::string& model_file, const std::string& program,
                              const std::filesystem::path& model_folder);

// ------------------------------------------------------------ the run

// One row of a transport run dialog's list of input files.
struct TransportFileRow {
  std::string description;
  std::string file;  // the file name in the model folder
  std::int16_t AsciiFileFlags::*flag;
  WriteResult (*writer)(const Mt3dmsInput&);
};

// The rows of an MT3DMS run in the driver's order: basic transport always,
// then advection, dispersion, reaction, GCG solver and sink and source
// mixing when they are in use.
std::vector<TransportFileRow> Mt3dms_Run_Rows(const MenuState& menu);

// A run dialog's table: rows 1..12 (row 0 unused).
struct TransportRunTable {
  static constexpr int kRows = 12;
  std::array<InputFileRow, kRows + 1> InputFileTable{};
  std::int16_t InputFileCount = 0;
};

// The MT3DMS run's table of this program.
extern TransportRunTable Mt3dmsRun;

// Load: the rows of the run, each ticked when its file is not current.
// With species_changed, the files that depend on the species are not
// current (their flags cleared first).
void Load_Mt3dms_Run_Table(TransportRunTable& table, AsciiFileFlags& flags, const MenuState& menu,
                           const std::filesystem::path& model_folder, bool species_changed);

// The driver: "mt3dms.bat" and "mtmsfile" always, then each ticked row's
// file, its flag set once it is written. The first file that cannot be
// written stops the generation: its message is returned and its flag stays
// cleared.
WriteResult Generate_MT3DMS_Files(const Mt3dmsInput& in, const TransportRunTable& table, AsciiFileFlags& flags,
                                  const std::filesystem::path& program);

}  // namespace aq

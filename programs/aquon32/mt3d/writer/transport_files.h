#pragma once
// What the MT3D and MT3DMS input files share: the writers' input, the sink
// and source condition, the table of a run dialog, the batch file, and the
// driver that writes the batch and response files and then each ticked
// package file. Each engine describes itself once (TransportEngine); the
// driver and the run dialog work from that description.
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

// What the transport writers read besides the flow model: the species table
// (MT3DMS), the dispersion layer table and IGETSC of the MT3DMS reaction
// package. RunMode names the run dialog that shows the progress.
struct TransportInput {
  const FlowInput& flow;
  const SpeciesTable& species;
  const DispersionTable& dispersion;
  std::int16_t IGETSC = 0;
  int RunMode = 5;
};

// The sink and source condition: a flow package that moves water in or out
// of cells, fixed-head cells (IBOUND specified) or time-variant specified
// concentrations (the engine's own menu cell).
bool Sink_Source_Condition(const MenuState& menu, MenuCell time_variant_cell);

// One row of a transport run dialog's list of input files.
struct TransportFileRow {
  std::string description;
  std::string file;  // the file name in the model folder
  std::int16_t AsciiFileFlags::*flag;
  WriteResult (*writer)(const TransportInput&);
  // The data sets the writer reads, given the model; null for none.
  std::vector<int> (*codes)(const TransportInput&) = nullptr;
};

// A run dialog's table: rows 1..12 (row 0 unused).
struct TransportRunTable {
  static constexpr int kRows = 12;
  std::array<InputFileRow, kRows + 1> InputFileTable{};
  std::int16_t InputFileCount = 0;
};

// One transport engine as its run sees it.
struct TransportEngine {
  std::string name;      // in the batch file's advice: "MT3D", "MT3DMS"
  std::string batch;     // "mt3d.bat"
  std::string response;  // the response file fed to the engine: "mt3dfile"
  std::string listing;   // the engine's listing file, as the response file names it: "OUTPUT.MT3"
  int RunMode;           // the run dialog that shows the writing
  // The rows of a run, in the driver's order.
  std::vector<TransportFileRow> (*rows)(const MenuState& menu);
  // The response file: the answers to the engine's questions for its files.
  std::string (*response_text)(const MenuState& menu);
  // A file written after the response file, or none.
  WriteResult (*also)(const TransportInput& in) = nullptr;
  // The file named on the engine's command line, or none. Engine versions
  // that read a name file take it from there and ask nothing; the older
  // ones ignore it and read the response file on their input.
  std::string argument;
};

// The engine's batch file: the lock file, the engine with the response file,
// the closing message that names the listing file. model_file: the model
// file's name; program: the engine (empty when it is missing).
std::string Transport_Batch_Text(const TransportEngine& engine, const std::string& model_file,
                                 const std::string& program, const std::filesystem::path& model_folder);

// Load: the rows of the run, each ticked when its file is not current, with
// its destination in the model folder (lower case).
void Load_Transport_Run_Table(TransportRunTable& table, const AsciiFileFlags& flags,
                              const std::vector<TransportFileRow>& rows, const std::filesystem::path& model_folder);

// The driver: the batch and response files always, then each ticked row's
// file, its flag set once it is written. Names a batch line cannot carry
// refuse the run before anything is written; the first file that cannot be
// written stops the generation: its message is returned and its flag stays
// cleared.
WriteResult Generate_Transport_Files(const TransportEngine& engine, const TransportInput& in,
                                     const TransportRunTable& table, AsciiFileFlags& flags,
                                     const std::filesystem::path& program);

// The data type codes that the input files of the engine's run are written
// from, given the model, in code order, each once.
std::vector<int> Transport_Run_Data_Codes(const TransportEngine& engine, const TransportInput& in);

// The data sets each file's writer reads (TransportFileRow::codes).
std::vector<int> MT3D_BTN_Data_Codes(const TransportInput& in);
std::vector<int> MT3DMS_BTN_Data_Codes(const TransportInput& in);
std::vector<int> Dispersion_Data_Codes(const TransportInput& in);
std::vector<int> MT3D_SSM_Data_Codes(const TransportInput& in);
std::vector<int> MT3DMS_SSM_Data_Codes(const TransportInput& in);

// ------------------------------------------------------------ package helpers

// The dispersion package: per layer the longitudinal dispersivity (label
// c1_label + the layer number), then the TRPT, TRPV and DMCOEF vectors of the
// dispersion layer file (or of the table when the model has none).
WriteResult Write_Dispersion_Package(const TransportInput& in, const std::string& file_name,
                                     const std::string& c1_label);

// The advection package: MIXELM, PERCEL, MXPART, then the records of the
// scheme. MT3DMS adds NADVFD to the first line, MT3D SRMULT to the third.
WriteResult Write_Advection_Package(const TransportInput& in, const AdvectionSettings& a,
                                   const std::string& file_name, bool mt3dms);

// Layer arrays of data types, stress period 1, as free layers after their
// control records; the first read failure is kept.
class TransportArrays {
 public:
  TransportArrays(const TransportInput& in, EngineFile& file, WriterState& state);
  void data(const std::string& label, int code, int layer, int IPRN);
  // A constant record of 0 (LOCAT 0, CNSTNT 0) with its label.
  void zero(const std::string& label);
  const std::string& failure() const { return failure_; }

 private:
  const TransportInput& in_;
  EngineFile& file_;
  WriterState& state_;
  std::vector<float> values_;
  std::string failure_;
};

// Closes the file: its write error, else the first read failure, else ok.
WriteResult Finish_Transport_File(EngineFile& file, const std::string& failure = {});

// The fields of the transport files: I10 and F10.
inline void I10(std::string& out, int value, bool end = false) { Print_Field(out, 10, value, end ? 1 : 0); }
inline void F10(std::string& out, float value, bool end = false) { Print_Real_Field(out, 10, value, end ? 1 : 0); }

}  // namespace aq

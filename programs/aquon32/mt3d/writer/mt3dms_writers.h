#pragma once
// The MT3DMS input files: the basic transport, advection, dispersion,
// chemical reaction, GCG solver and sink and source mixing packages, the
// response file "mtmsfile", the batch file "mt3dms.bat" and the driver that
// writes the flagged ones.
#include "aquon32/mt3d/writer/transport_files.h"

namespace aq {

// The packages of a run, from the model menus' cells.
struct Mt3dmsPackages {
  bool advection = false, dispersion = false, sink_source = false, reaction = false, gcg = false;
};
Mt3dmsPackages Mt3dms_Packages(const MenuState& menu);

// The species MT3DMS gets, in its order: the active mobile species first,
// then the active immobile ones (MT3DMS takes components 1..MCOMP as mobile).
std::vector<int> Mt3dms_Components(const SpeciesTable& species);
int Mobile_Component_Count(const SpeciesTable& species);

WriteResult Write_MT3DMS_BTN(const TransportInput& in);
WriteResult Write_MT3DMS_ADV(const TransportInput& in);
WriteResult Write_MT3DMS_DSP(const TransportInput& in);
WriteResult Write_MT3DMS_RCT(const TransportInput& in);
WriteResult Write_MT3DMS_GCG(const TransportInput& in);
WriteResult Write_MT3DMS_SSM(const TransportInput& in);

// The files of a run in the order the engine asks for them: the listing
// file, the package files in use, the flow link file; each with its type
// and unit in the name file.
struct Mt3dmsRunFile {
  std::string type;
  int unit;
  std::string file;
};
std::vector<Mt3dmsRunFile> Mt3dms_Run_Files(const MenuState& menu);

// "mtmsfile", the answers of the engine versions that ask for their files:
// the run's files and "N".
std::string Mt3dms_Response_Text(const MenuState& menu);

// The name file of the engine versions that read one (named on their
// command line): the same files, one "TYPE unit file" line each.
inline constexpr const char* kMt3dmsNameFile = "mtmsfile.nam";
std::string Mt3dms_Name_File_Text(const MenuState& menu);
WriteResult Write_MT3DMS_Name_File(const TransportInput& in);

// "mt3dms.bat": the lock file, the engine with the name file on its command
// line and the response file on its input, the closing message. model_file: the model file's name; program: the engine
// (empty when it is missing).
std::string Mt3dms_Batch_Text(const std::string& model_file, const std::string& program,
                              const std::filesystem::path& model_folder);

// ------------------------------------------------------------ the run

// The rows of an MT3DMS run in the driver's order: basic transport always,
// then advection, dispersion, reaction, GCG solver and sink and source
// mixing when they are in use.
std::vector<TransportFileRow> Mt3dms_Run_Rows(const MenuState& menu);

// The MT3DMS run: "mt3dms.bat" feeds "mtmsfile" to the engine, whose
// listing is "OUTPUT.MTM".
const TransportEngine& Mt3dms_Engine();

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
WriteResult Generate_MT3DMS_Files(const TransportInput& in, const TransportRunTable& table, AsciiFileFlags& flags,
                                  const std::filesystem::path& program);

}  // namespace aq

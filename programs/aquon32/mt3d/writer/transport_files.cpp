/*
 * Turns a transport engine's description into the files of one run: a batch file, the answers fed
 * to the engine and its ticked package files. The rows an engine gives for the model's menu state
 * drive loading the dialog's table, writing the packages and listing the data codes, so row i of
 * that list and row i + 1 of the table must describe the same file. A row's flag moves from the
 * load, where it decides the tick, to the driver, which sets it after a successful write. Below
 * the driver stand the helpers and the two package writers that pass read and write failures back
 * to it.
 */
#include "aquon32/mt3d/writer/transport_files.h"

#include <algorithm>
#include <cctype>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/run_files.h"
#include "platform/batch_names.h"

namespace aq {

namespace {

std::string lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char may hold for non-ASCII letters in a path.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A whole-number setting held as a single: its rounded value as an integer
// field, which the engines read with an integer format.
int whole(float value) { return static_cast<int>(round_half_even(value)); }

}  // namespace

bool Sink_Source_Condition(const MenuState& m, MenuCell time_variant_cell) {
  for (MenuCell c : {cells::Well, cells::Drain, cells::GeneralHead, cells::River, cells::Stream, cells::Recharge,
                     cells::Evapotranspiration})
    if (Is_On(m, c)) return true;
  // The fixed-head concentration entries are enabled whenever IBOUND is.
  return Is_On(m, cells::Ibound) || Is_On(m, time_variant_cell);
}

std::string Transport_Batch_Text(const TransportEngine& engine, const std::string& model_file,
                                 const std::string& program, const std::filesystem::path& model_folder) {
  const std::string& e = engine.name;
  const std::string lines[] = {
      "@ECHO.",
      "@ECHO ------------ AQUON Message -------------",
      "@ECHO MT3D run is complete. See the following file for full run details",
      // The folder as it is: a file system that tells cases apart would not
      // find the listing under an upper-cased path.
      "@ECHO " + (model_folder / engine.listing).string(),
      "@ECHO.",
      "@ECHO In case of difficulties:",
      "@ECHO 1. Check the version, path and file name of the " + e + " program.",
      "@ECHO 2. Regenerate all input files and run " + e + " again.",
      "@ECHO 3. Make sure that the packages used in your model are also supported by your",
      "@ECHO    " + e + " and modflow program. To find out which packages are included in",
      "@ECHO    " + e + " or Modflow, consult your program documentations.",
      "@ECHO --------- End of AQUON Message ---------",
      "@PAUSE"};
  // flagfile exists from the COPY until the DEL, so it spans the engine's run. An argument goes
  // between program and redirection: program "p", argument "a.nam" and response "r" give the form
  // p a.nam<r, and without an argument p<r.
  std::string text = "@COPY " + platform::batch_name(model_file) + " flagfile>NUL\r\n" +
                     (program.empty() ? std::string()
                                      : platform::batch_name(program) +
                                            (engine.argument.empty() ? std::string() : " " + engine.argument)) +
                     "<" + engine.response +
                     "\r\n@DEL flagfile>NUL\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void Load_Transport_Run_Table(TransportRunTable& table, const AsciiFileFlags& flags,
                              const std::vector<TransportFileRow>& rows, const std::filesystem::path& model_folder) {
  table = TransportRunTable{};
  for (const TransportFileRow& r : rows) {
    if (table.InputFileCount >= TransportRunTable::kRows) break;
    // The increment comes before the indexing, so the first file lands in row 1, and the check
    // above keeps the last index at kRows.
    InputFileRow& row = table.InputFileTable[static_cast<std::size_t>(++table.InputFileCount)];
    // The complement turns a current file's flag of -1 into 0 (not ticked) and a cleared flag of 0
    // into -1 (ticked).
    row.Generate = static_cast<std::int16_t>(~(flags.*r.flag));
    row.Description = r.description;
    // This path is for the table; the driver does not read it back, since each writer builds its
    // own path.
    row.DestinationFile = lower((model_folder / r.file).string());
  }
}

WriteResult Generate_Transport_Files(const TransportEngine& engine, const TransportInput& in,
                                     const TransportRunTable& table, AsciiFileFlags& flags,
                                     const std::filesystem::path& program) {
  const std::filesystem::path folder = in.flow.folder;
  std::filesystem::path model_file = in.flow.data.model_base;
  // Appending keeps dots in the model's name: "site.v2" becomes "site.v2.aq5", where replacing the
  // extension would lose ".v2".
  model_file += ".aq5";
  std::error_code ec;
  const std::string program_text = std::filesystem::is_regular_file(program, ec) ? program.string() : std::string();
  // Names a batch line cannot carry are refused before anything is written
  // or copied into the model folder.
  const std::string batch = (folder / engine.batch).string();
  using platform::BatchPlace;
  // The place tells the check which kind of batch line carries the name: the model file and the
  // program stand in commands, the listing path in an ECHO line.
  for (const auto& [name, place] : {std::pair{model_file.filename().string(), BatchPlace::Command},
                                    std::pair{program_text, BatchPlace::Command},
                                    std::pair{(folder / engine.listing).string(), BatchPlace::Echo}})
    if (std::string problem = platform::batch_name_problem(name, place, batch); !problem.empty()) return {false, problem};
  // The engine's message files go beside the model, where it runs.
  Copy_EER_Files(program, folder);
  if (WriteResult r = Write_Text_File(folder / engine.batch, Transport_Batch_Text(engine, model_file.filename().string(),
                                                                                  program_text, folder));
      !r.ok)
    return r;
  const MenuState& menu = in.flow.model.Record.MenuState;
  if (WriteResult r = Write_Text_File(folder / engine.response, engine.response_text(menu)); !r.ok) return r;
  // The writers show their progress in the engine's run dialog.
  TransportInput run = in;
  // The copy's references still point to the caller's model and tables; the dialog number is
  // changed in the copy alone.
  run.RunMode = engine.RunMode;
  if (engine.also)
    if (WriteResult r = engine.also(run); !r.ok) return r;
  // The rows are built anew from the menu state, so the table must have been loaded from the same
  // state. A package switched on in between would shift the later rows against their ticks.
  const std::vector<TransportFileRow> rows = engine.rows(menu);
  for (std::size_t i = 0; i < rows.size() && i + 1 < table.InputFileTable.size(); ++i) {
    if (table.InputFileTable[i + 1].Generate == 0) continue;
    WriteResult r = rows[i].writer(run);
    if (!r.ok) return r;
    // A failed writer has returned before this point. Rows written earlier in the run keep their
    // -1, so the next load leaves them unticked.
    flags.*rows[i].flag = -1;
  }
  return {};
}

// ------------------------------------------------------------ package helpers

TransportArrays::TransportArrays(const TransportInput& in, EngineFile& file, WriterState& state)
    : in_(in), file_(file), state_(state),
      values_(static_cast<std::size_t>(in.flow.NCOL()) * static_cast<std::size_t>(in.flow.NROW())) {}

// values_ holds one layer and is reused by each call. The label must be in the state before the
// control record is printed.
void TransportArrays::data(const std::string& label, int code, int layer, int IPRN) {
  state_.ArrayLabel = label;
  FileResult r = Read_Layer_Data(in_.flow.data, code, 1, layer, values_, 0.0f, Report::Quiet);
  // A failed read does not stop the layer from being printed; the kept message makes
  // Finish_Transport_File report failure, and the driver then leaves the flag alone.
  if (!r.ok && failure_.empty()) failure_ = r.message;
  Print_Array_Control_Record(file_, state_, 100, IPRN, in_.flow.NCOL(), "G14.0");
  int fc = 0, fr = 0;
  Print_Layer_Free(file_, state_, in_.flow.NCOL(), in_.flow.NROW(), {values_, in_.flow.NCOL()}, false, fc, fr);
  file_.spill();
}

void TransportArrays::zero(const std::string& label) {
  state_.ArrayLabel = label;
  // With LOCAT 0 the engine takes the constant for the whole layer, so no values follow. The
  // spacing matters because the record is read by fixed columns.
  file_.text() += "         0         0                             0 " + label + kLineEnd;
}

WriteResult Finish_Transport_File(EngineFile& file, const std::string& failure) {
  // Closing comes first so that the file is closed even when a read failed.
  if (!file.close()) return {false, file.error()};
  if (!failure.empty()) return {false, failure};
  return {};
}

// Goes through all rows in use, ticked or not, so data behind a file that is already current is
// listed too.
std::vector<int> Transport_Run_Data_Codes(const TransportEngine& engine, const TransportInput& in) {
  std::vector<int> codes;
  for (const TransportFileRow& row : engine.rows(in.flow.model.Record.MenuState))
    if (row.codes) {
      // The result is held in a variable because both iterators must come from the same vector.
      const std::vector<int> read = row.codes(in);
      codes.insert(codes.end(), read.begin(), read.end());
    }
  Sort_Codes(codes);
  return codes;
}

namespace {

constexpr int kLongitudinalDispersivity = 53;

}  // namespace

// Must name each code that Write_Dispersion_Package reads, or the check before a run would miss
// that data set.
std::vector<int> Dispersion_Data_Codes(const TransportInput&) { return {kLongitudinalDispersivity}; }

WriteResult Write_Dispersion_Package(const TransportInput& in, const std::string& file_name,
                                     const std::string& c1_label) {
  WriterState state = Begin_Writer("Generating the Dispersion Package File", in.RunMode,
                                   in.flow.model.OutputControl.IECHO);
  const int nlay = in.flow.NLAY();
  // A copy, because the input is const and the layer file's values replace the table's for this
  // writing. Reading it before the output is opened means an unreadable layer file leaves an
  // earlier package file untouched.
  DispersionTable table = in.dispersion;
  const std::filesystem::path dps = Dispersion_File_Path(in.flow.data.model_base);
  if (std::filesystem::exists(dps)) {
    if (std::string problem = Read_Dispersion_File(table, nlay, dps); !problem.empty()) return {false, problem};
  }
  EngineFile file(in.flow.folder / file_name);
  if (!file.is_open()) return {false, file.error()};
  TransportArrays arrays(in, file, state);
  for (int k = 1; k <= nlay; ++k) arrays.data(c1_label + signed_integer_text(k), kLongitudinalDispersivity, k, 1);
  Print_Labelled_Vector(file, state, "C2. TRPT=(horizontal transverse dispersivity) / (Longitudinal dispersivity)",
                        100, nlay, table.TRPT);
  Print_Labelled_Vector(file, state, "C3. TRPV=(vertical transverse dispersivity) / (Longitudinal dispersivity)",
                        100, nlay, table.TRPV);
  Print_Labelled_Vector(file, state, "C4. effective molecular diffusion coefficient [L^2/T]", 100, nlay,
                        table.DMCOEF);
  return Finish_Transport_File(file, arrays.failure());
}

WriteResult Write_Advection_Package(const TransportInput& in, const AdvectionSettings& a,
                                   const std::string& file_name, bool mt3dms) {
  WriterState state = Begin_Writer("Generating the Advection Package File", in.RunMode);
  EngineFile file(in.flow.folder / file_name);
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  I10(out, a.MIXELM);
  F10(out, a.PERCEL);
  // MXPART is held as a single; the engines read it as an integer.
  I10(out, whole(a.MXPART), !mt3dms);
  // Just one of the two calls ends the first record: MXPART for MT3D, NADVFD for MT3DMS.
  if (mt3dms) I10(out, a.NADVFD, true);
  // MIXELM decides which records follow the first: 1 gives the ITRACK and DCEPS records, 2 the
  // ITRACK and INTERP records, 3 these three and DCHMOC, and a value outside 1 to 3 none. The
  // order is fixed, as the records carry no names.
  if (a.MIXELM >= 1 && a.MIXELM <= 3) {
    I10(out, a.ITRACK);
    F10(out, a.WD, true);
  }
  if (a.MIXELM == 1 || a.MIXELM == 3) {
    F10(out, a.DCEPS);
    for (int v : {a.NPLANE, a.NPL, a.NPH, a.NPMIN}) I10(out, v);
    I10(out, a.NPMAX, mt3dms);
    if (!mt3dms) F10(out, a.SRMULT, true);
  }
  if (a.MIXELM == 2 || a.MIXELM == 3) {
    I10(out, a.INTERP);
    I10(out, a.NLSINK);
    I10(out, a.NPSINK, true);
  }
  if (a.MIXELM == 3) F10(out, a.DCHMOC, true);
  return Finish_Transport_File(file);
}

}  // namespace aq

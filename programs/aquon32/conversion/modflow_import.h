#pragma once
// The import of a MODFLOW-96 model given by its name file: the name file's
// package table, the import's own model (settings, time table, layer options,
// grid, stream and reservoir tables, written only into the target folder),
// the package readers that fill it, and the driver that runs them and writes
// the conversion protocol "protocol.cvt".
//
// The import never touches the model the program has open: a failed import
// leaves it exactly as it was.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "aquon32/conversion/modflow_arrays.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/reservoir_file.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/transport_side_files.h"

namespace aq {

// The packages of a name file that the import reads, in the order of the
// package table.
enum class ImportPackage { BAS, BCF, WEL, DRN, RIV, EVT, GHB, RCH, SIP, DE4, SOR, PCG, HFB, RES, STR, IBS, CHD };
inline constexpr int kImportPackages = 17;
// The name-file keyword of each package.
const char* Package_Keyword(ImportPackage p);

// What a name file lists. Entry text: the package file's name as written
// (lower case) when it exists, empty when the name file does not list the
// package, or the message shown for a missing file.
struct PackageFileTable {
  std::array<std::string, kImportPackages> entries;
  std::array<std::filesystem::path, kImportPackages> files;  // the file each existing entry stands for
  std::array<int, kImportPackages> units{};
  std::map<int, std::filesystem::path> data_units;  // DATA files by unit number
  std::filesystem::path folder;                     // the name file's folder
  // Entries that no reader takes (other packages, unknown file types), each
  // as keyword, unit and file name; the listing, output control and data
  // files are not among them.
  std::vector<std::string> not_read;
  // The output control entry in the same form, empty when there is none, and
  // the file it names.
  std::string output_control;
  std::filesystem::path output_control_file;
  // Entries that give a unit number an earlier entry has already taken, one
  // sentence each: MODFLOW reads both from one file and misreads them.
  std::vector<std::string> unit_clashes;
  // Entries whose unit number MODFLOW-96 stops at or reads nothing with,
  // one sentence each naming the name file's line: the import fails.
  std::vector<std::string> refused_units;

  const std::string& entry(ImportPackage p) const { return entries[static_cast<std::size_t>(p)]; }
};

inline constexpr const char* kSpecifyFileName = "Please specify the file name";
inline constexpr const char* kCouldNotFind = "Could not find the file: ";

// The name-file entries a conversion leaves out, as keyword, unit and file
// name: the entries no reader takes.
std::vector<std::string> Unconverted_Entries(const PackageFileTable& table);

// What the protocol says after the output control entry's status.
inline constexpr const char* kOutputControlLeft =
    ": the model uses its default output control; set it in Models > MODFLOW > Output Control";

// Reads the name file into table; -1 when every listed package file exists,
// 0 otherwise (a missing name file leaves the table as it was and gives -1,
// as the file picker offers existing files only).
std::int16_t Read_Modflow_Name_File(const std::filesystem::path& nameFilePath, PackageFileTable& table);

// ------------------------------------------------------------ the import's model

class ModflowImport {
 public:
  ModflowImport(const PackageFileTable& table, const std::filesystem::path& targetFolder, const std::string& base);
  ~ModflowImport();

  const PackageFileTable& table;
  std::filesystem::path folder;      // target folder
  std::filesystem::path model_base;  // folder / base

  ModelSettings model;
  LayerOptions layers;
  TimeTable times;
  GridGeometry grid;
  StreamTable streams;
  bool FreeFormat = false;
  bool XSection = false;  // the BAS option XSECTION: one row, layers as rows

  int NCOL() const { return model.Record.NCOL; }
  int NROW() const { return model.Record.NROW; }
  int NLAY() const { return model.Record.NLAY; }
  int NPER() const { return model.Record.NPER; }
  std::size_t cells() const {
    return static_cast<std::size_t>(std::max(NCOL(), 0)) * static_cast<std::size_t>(std::max(NROW(), 0));
  }
  FileContext data() const;
  std::filesystem::path ini_path() const;

  // Opens the package's file; an ImportError when the table holds no file.
  PackageFile open(ImportPackage p) const;
  // Where the arrays of package p may come from.
  ArraySources sources(ImportPackage p);
  // Reads an NROW x NCOL array (or rows x columns) of package file.
  std::vector<float> array(PackageFile& file, ImportPackage p, std::string_view what,
                           NumberKind kind = NumberKind::Real);
  std::vector<float> vector(PackageFile& file, ImportPackage p, int count, std::string_view what);
  // The line's items in the model's format.
  ItemLine items(PackageFile& file, std::string_view what) const { return ItemLine(file, what, FreeFormat); }

  // Writes one layer of a code for a stress period and marks the code as
  // defined (editor mode 2). The first write of a code in this import starts
  // its file anew, so data of an earlier model of the same name never mix in.
  void write(int code, int period, int layer, const std::vector<float>& values);
  // Marks a code's data set (or with editor mode 0 the mesh) as defined.
  void mark(int code, int editorMode = 2);
  void set_menu(int i, int j, std::int16_t value) { model.Record.MenuState(i, j) = value; }
  void write_layer_options();

  // Names something of the package being read that the model cannot hold;
  // the package then counts as not fully imported.
  void omit(std::string what) { omitted.push_back(std::move(what)); }
  std::vector<std::string> omitted;

 private:
  std::set<int> written_;
  std::map<int, std::unique_ptr<PackageFile>> units_;
};

// Whether the import read every package without failure, and why not.
struct ImportResult {
  std::int16_t ok = -1;
  // One line per failed package: its title and the reason.
  std::vector<std::string> problems;
  // What the new model does not hold of the MODFLOW model (packages and
  // entries not imported, data of a package left out), one line each.
  std::vector<std::string> omissions;
  std::filesystem::path model_path;  // the new model file
};

// How far a package came into the new model.
enum class PackageOutcome { Ok, Error, Partial, NotImported };

// The protocol line of a package: title, blanks to the next print zone
// (columns 15, 29, 43, ...) after the title, then "--- OK", "--- ERROR",
// "--- NOT FULLY IMPORTED" or "--- NOT IMPORTED".
std::string Protocol_Line(const std::string& title, PackageOutcome outcome);
std::string Protocol_Line(const std::string& title, bool ok);

// The files a conversion adds to its folder, so that a failed one takes
// them away again and leaves no model behind that would open as if whole.
class AddedFiles {
 public:
  // Notes what the folder holds now.
  explicit AddedFiles(const std::filesystem::path& folder);
  // Removes every file added since, but keep.
  void remove(const std::filesystem::path& keep = {}) const;

 private:
  std::filesystem::path folder_;
  std::set<std::filesystem::path> before_;
};

// Progress of the import: steps done of 21.
using ImportProgress = std::function<void(int done, int total)>;

// Imports the model of the name file into targetFolder (which exists) as a
// model named after the name file: runs every package reader, writes
// "protocol.cvt", the data type files, side files and the model file there.
// A failed import leaves only the protocol: the files it made are removed,
// so no model is left that would open as if whole.
ImportResult Import_Modflow_Model(const std::filesystem::path& nameFilePath, const PackageFileTable& table,
                                  const std::filesystem::path& targetFolder, const ImportProgress& progress = {});

// Per-layer flags 1..nlay (entry 0 unused): fields of 2 columns, 40 a line,
// in fixed format; nlay words that may run over several lines in free
// format, as MODFLOW reads them by list.
std::vector<int> Read_Layer_Flags(PackageFile& file, int nlay, bool freeFormat, std::string_view what);

// Refuses an option code outside 1..last, which MODFLOW stops at; file is
// positioned after the line that gave it.
void Check_Option(const PackageFile& file, const std::string& what, int option, int last);

// ------------------------------------------------------------ package readers
// Each reads its package into the import; an ImportError says why it failed.

void Import_BAS(ModflowImport& im);
void Import_BCF(ModflowImport& im);
void Import_WEL(ModflowImport& im);
void Import_DRN(ModflowImport& im);
void Import_RIV(ModflowImport& im);
void Import_GHB(ModflowImport& im);
void Import_CHD(ModflowImport& im);
void Import_HFB(ModflowImport& im);
void Import_RCH(ModflowImport& im);
void Import_EVT(ModflowImport& im);
void Import_SIP(ModflowImport& im);
void Import_SOR(ModflowImport& im);
void Import_PCG(ModflowImport& im);
void Import_DE4(ModflowImport& im);
void Import_RES(ModflowImport& im);
void Import_IBS(ModflowImport& im);
void Import_STR(ModflowImport& im);
// The output control, when the model's own can save at the same time steps
// what the source prints or saves (heads, drawdowns) and the budget terms it
// saves: true with the settings stored, false (nothing changed) otherwise,
// and false when the file is missing or in the words form. What MODFLOW
// refuses in a file of the numeric form is an ImportError.
bool Import_OC(ModflowImport& im);

}  // namespace aq

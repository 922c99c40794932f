/*
 * Turns a MODFLOW-96 name file into a model of this program in a target folder.
 * Read_Modflow_Name_File sorts the lines into a table of packages, DATA units and leftovers.
 * Import_Modflow_Model builds a ModflowImport over that table and hands it to the package readers
 * in a fixed order, BAS first because the others are skipped when it fails. Failures and omissions
 * are gathered as text while the remaining packages are still read. The model file comes last and
 * only when no step has failed; otherwise the files added on the way are removed, except the
 * protocol.
 */
#include "aquon32/conversion/modflow_import.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/engine_fields.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/number_forms.h"
#include "platform/text_case.h"

namespace aq {

namespace fs = std::filesystem;

namespace {

// The order must match ImportPackage: the enum value indexes this table and the arrays of
// PackageFileTable, and the name-file reader takes a keyword's position here as that same index.
// BAS is 0, WEL is 2.
constexpr const char* kKeywords[kImportPackages] = {"BAS", "BCF", "WEL", "DRN", "RIV", "EVT", "GHB", "RCH", "SIP",
                                                    "DE4", "SOR", "PCG", "HFB", "RES", "STR", "IBS", "CHD"};


std::size_t index_of(ImportPackage p) { return static_cast<std::size_t>(p); }

// Name-file entries of the run itself rather than of the model.
bool Is_Side_Entry(const std::string& keyword) {
  return keyword == "LIST" || keyword == "OC" || keyword == "DATA" || keyword == "DATA(BINARY)";
}

// Why MODFLOW-96 cannot take the unit number of a name-file line, empty when
// it can. It reads the second word of the line's 80 columns as an integer of
// 20 columns and opens the file on that unit; a package given unit 0 is
// left out of its run (the basic package stops it).
std::string Unit_Refusal(const PackageFile& file, const std::string& line, bool imported) {
  const std::vector<std::string> words = Modflow_Words(std::string_view(line).substr(0, 79));
  // A line without a second word gives no number to judge and passes here; the caller then takes
  // its unit as 0.
  if (words.size() < 2) return {};
  const std::string entry = "the unit number of the " + Upper_Word(words[0]) + " entry";
  const std::string& word = words[1];
  // A word of more than 20 characters does not fit the field and is refused like one that is no
  // integer.
  const auto unit = word.size() > 20 ? std::nullopt : Fortran_Integer_Field(word);
  if (!unit) return Number_Refusal(file.where(), entry, word, NumberKind::Integer);
  // A negative unit is refused for every entry, a zero only where the import reads the file: WEL 0
  // is refused, LIST 0 passes.
  if (*unit < 0)
    return file.where() + ": " + entry + " is " + std::to_string(*unit) +
           "; MODFLOW-96 opens files on units 0 and above.";
  if (*unit == 0 && imported)
    return file.where() + ": " + entry +
           " is 0, with which MODFLOW-96 does not read the file; a package needs a unit number of 1 or more.";
  return {};
}

}  // namespace

const char* Package_Keyword(ImportPackage p) { return kKeywords[index_of(p)]; }

// Each line is checked for its unit, then filed as a DATA unit, a package, the output control or a
// leftover. Refused units and clashes are only noted in the table; the return value depends on the
// package files and on whether the name file could be read to its end.
std::int16_t Read_Modflow_Name_File(const fs::path& nameFilePath, PackageFileTable& table) {
  std::int16_t allFound = -1;
  std::error_code ec;
  if (!fs::is_regular_file(nameFilePath, ec)) return allFound;
  table = PackageFileTable{};
  table.folder = nameFilePath.parent_path();
  std::map<std::int64_t, std::string> unit_users;  // unit -> the first entry giving it
  try {
    PackageFile file(nameFilePath);
    std::string line;
    TokenList tokens;
    while (file.next_line(line)) {
      std::int16_t count = 0;
      // Tokens count from 1: the keyword, then the unit number, then the file name.
      Split_Tokens(line, " ", count, tokens);
      if (count == 0) continue;
      const std::string keyword = Upper_Word(tokens[1]);
      // MODFLOW decodes every line but blank ones and comments marked in
      // column 1.
      bool refused = false;
      if (line.front() != '#') {
        // OC has no row in the package table, but the import reads it, so a unit of 0 is refused
        // for it as well.
        const bool imported =
            keyword == "OC" || std::find(std::begin(kKeywords), std::end(kKeywords), keyword) != std::end(kKeywords);
        if (std::string refusal = Unit_Refusal(file, line, imported); !refusal.empty()) {
          table.refused_units.push_back(std::move(refusal));
          refused = true;
        }
      }
      // Missing words give unit 0 and an empty name. The folded name is what the table shows; the
      // file is looked up by the word as written.
      const int unit = count >= 2 ? static_cast<int>(leading_integer(tokens[2])) : 0;
      const std::string name = count >= 3 ? platform::fold_case(tokens[3]) : std::string();
      // A refused entry claims no unit, so a later entry with the same number is not reported
      // against it.
      if (count >= 2 && tokens[1].front() != '#' && !refused) {
        std::string entry = keyword;
        for (int i = 2; i <= std::min<int>(count, 3); ++i) entry += " " + tokens[static_cast<std::size_t>(i)];
        // try_emplace keeps the first holder of a unit: if three entries give unit 11, the second
        // and the third are each reported as clashing with the first.
        const auto [first, fresh] = unit_users.try_emplace(leading_integer(tokens[2]), entry);
        if (!fresh)
          table.unit_clashes.push_back("The name file gives unit " + std::to_string(first->first) + " to both " +
                                       first->second + " and " + entry +
                                       ": MODFLOW-96 reads both from one file and misreads them.");
      }
      if (keyword == "DATA" && !name.empty()) {
        // Whether the file exists is not checked here, so a missing DATA file does not turn the
        // result to 0. A later DATA line with the same unit replaces this one.
        table.data_units[unit] = Find_Input_File(table.folder, tokens[3]);
        continue;
      }
      const auto* found = std::find(std::begin(kKeywords), std::end(kKeywords), keyword);
      if (found == std::end(kKeywords)) {
        std::string entry = keyword;
        for (int i = 2; i <= std::min<int>(count, 3); ++i) entry += " " + tokens[static_cast<std::size_t>(i)];
        // The listing and data files hold nothing of the model itself; the
        // output control and every other entry are parts the import leaves
        // out.
        if (keyword == "OC") {
          table.output_control = entry;
          if (count >= 3) table.output_control_file = Find_Input_File(table.folder, tokens[3]);
        } else if (!Is_Side_Entry(keyword) && tokens[1].front() != '#')
          table.not_read.push_back(entry);
        continue;
      }
      const auto k = static_cast<std::size_t>(found - std::begin(kKeywords));
      table.units[k] = unit;
      // The last line for a package counts. Its path is cleared first, so that a message in
      // entries does not stand beside the file of an earlier line.
      table.files[k].clear();
      if (name.empty()) {
        table.entries[k] = kSpecifyFileName;
        allFound = 0;
        continue;
      }
      const fs::path path = Find_Input_File(table.folder, tokens[3]);
      // A path is stored only for a file that exists; open() tells a usable package from a message
      // by this alone.
      if (fs::is_regular_file(path, ec)) {
        table.entries[k] = name;
        table.files[k] = path;
      } else {
        table.entries[k] = kCouldNotFind + name;
        allFound = 0;
      }
    }
  } catch (const ImportError&) {
    // A name file that fails part way is not an exception to the caller: the entries filed before
    // the failure stay in the table and the result is 0.
    allFound = 0;
  }
  // A listed package whose name is a message is missing.
  for (std::size_t k = 0; k < table.entries.size(); ++k)
    if (!table.entries[k].empty() && table.files[k].empty()) allFound = 0;
  return allFound;
}

std::vector<std::string> Unconverted_Entries(const PackageFileTable& table) { return table.not_read; }

// ------------------------------------------------------------ the import's model

ModflowImport::ModflowImport(const PackageFileTable& t, const fs::path& targetFolder, const std::string& base)
    : table(t), folder(targetFolder), model_base(targetFolder / base), model(Model_File_Defaults()) {
  // The table member is a reference, so the caller's table must outlive the import.
  Reset_Layer_Options(layers);
  Reset_Time_Table(times);
}

ModflowImport::~ModflowImport() = default;

FileContext ModflowImport::data() const { return File_Context(model_base, model.Record); }

fs::path ModflowImport::ini_path() const { return With_Suffix(model_base, ".aq5"); }

// An empty path has two causes: without entry text the package is not listed; otherwise the entry
// is itself the message, such as the one for a file not found, and is thrown as it stands.
PackageFile ModflowImport::open(ImportPackage p) const {
  const fs::path& path = table.files[index_of(p)];
  if (path.empty()) {
    const std::string& entry = table.entries[index_of(p)];
    throw ImportError(entry.empty() ? std::string("The name file lists no ") + Package_Keyword(p) + " file." : entry);
  }
  return PackageFile(path);
}

// The returned object calls back into this import and must not outlive it.
ArraySources ModflowImport::sources(ImportPackage p) {
  ArraySources s;
  s.folder = table.folder;
  s.own_unit = table.units[index_of(p)];
  // Each DATA file is opened once and kept in units_, so a second array on the same unit reads on
  // where the first one stopped instead of starting at the top again. A unit not listed as DATA
  // gives null.
  s.unit_file = [this](int unit) -> PackageFile* {
    auto open = units_.find(unit);
    if (open != units_.end()) return open->second.get();
    auto listed = table.data_units.find(unit);
    if (listed == table.data_units.end()) return nullptr;
    auto& slot = units_[unit];
    slot = std::make_unique<PackageFile>(listed->second);
    return slot.get();
  };
  return s;
}

// The shape comes from the model's record, so the grid must be known before a package array is
// read.
std::vector<float> ModflowImport::array(PackageFile& file, ImportPackage p, std::string_view what, NumberKind kind) {
  return Read_Array_Record(file, NROW(), NCOL(), sources(p), what, kind);
}

std::vector<float> ModflowImport::vector(PackageFile& file, ImportPackage p, int count, std::string_view what) {
  return Read_Array_Record(file, 1, count, sources(p), what);
}

void ModflowImport::write(int code, int period, int layer, const std::vector<float>& values) {
  const FileContext ctx = data();
  // insert succeeds only for the first write of a code, and only then is the old file removed;
  // doing so on later writes would lose the layers already stored.
  if (written_.insert(code).second) {
    std::error_code ec;
    fs::remove(Data_Type_File_Path(model_base, code), ec);
  }
  FileResult r = Write_Layer_Data(ctx, code, period, layer, values, Report::Quiet);
  if (!r.ok) throw ImportError(r.message);
  // Reached only after a successful write; a failed one marks nothing.
  mark(code);
}

void ModflowImport::mark(int code, int editorMode) {
  Mark_Data_Cells(DataSetEdit{editorMode, code, 0, 1}, model.Record.MenuState, model.Flags);
}

void ModflowImport::write_layer_options() {
  if (std::string problem = Write_Layer_Options(layers, NLAY(), With_Suffix(model_base, ".l")); !problem.empty())
    throw ImportError(problem);
}

// ------------------------------------------------------------ driver

AddedFiles::AddedFiles(const fs::path& folder) : folder_(folder) {
  std::error_code ec;
  // Only the names directly in the folder are noted; subfolders are not entered.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    before_.insert(it->path().filename());
}

void AddedFiles::remove(const fs::path& keep) const {
  std::error_code ec;
  // Names are collected before the first removal, because it is unspecified whether an open
  // directory iterator sees files deleted meanwhile. keep is compared as a path, so it has to be
  // built from the same folder path as the constructor was given.
  std::vector<fs::path> added;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
    if (!before_.count(it->path().filename()) && it->path() != keep) added.push_back(it->path());
  for (const fs::path& p : added) fs::remove(p, ec);
}

std::string Protocol_Line(const std::string& title, PackageOutcome outcome) {
  const char* status = "--- OK";
  if (outcome == PackageOutcome::Error) status = "--- ERROR";
  if (outcome == PackageOutcome::Partial) status = "--- NOT FULLY IMPORTED";
  if (outcome == PackageOutcome::NotImported) status = "--- NOT IMPORTED";
  // The 11 characters of "BCF Package" put the status at column 15, the 16 of "Recharge Package"
  // at column 29.
  const std::string items[] = {title, status};
  return print_zones(items);
}

std::string Protocol_Line(const std::string& title, bool ok) {
  return Protocol_Line(title, ok ? PackageOutcome::Ok : PackageOutcome::Error);
}

namespace {

// The line below a package that could not be read for want of the grid.
constexpr const char* kNotImportedWithoutBasic = "    not imported because the BASIC Package failed";

struct ReaderRow {
  const char* title;
  ImportPackage package;
  void (*read)(ModflowImport&);
};

// The readers in the order they run: BAS and BCF first (the grid, the time
// table and the format of every later file), the rest in the protocol's order.
constexpr ReaderRow kReaders[] = {
    {"BASIC Package", ImportPackage::BAS, Import_BAS},
    {"BCF Package", ImportPackage::BCF, Import_BCF},
    {"Well Package", ImportPackage::WEL, Import_WEL},
    {"Drain Package", ImportPackage::DRN, Import_DRN},
    {"River Package", ImportPackage::RIV, Import_RIV},
    {"Evapotranspiration Package", ImportPackage::EVT, Import_EVT},
    {"General-Head Boundary Package", ImportPackage::GHB, Import_GHB},
    {"Recharge Package", ImportPackage::RCH, Import_RCH},
    {"SIP Package", ImportPackage::SIP, Import_SIP},
    {"SOOR Package", ImportPackage::SOR, Import_SOR},
    {"PCG2 Package", ImportPackage::PCG, Import_PCG},
    {"Direct Solution Package", ImportPackage::DE4, Import_DE4},
    {"Reservoir Package", ImportPackage::RES, Import_RES},
    {"Horizontal-Flow-Barrier Package", ImportPackage::HFB, Import_HFB},
    {"Interbed Storage Package", ImportPackage::IBS, Import_IBS},
    {"Time-Variant Specified-Head Package", ImportPackage::CHD, Import_CHD},
    {"Streamflow Routing Package", ImportPackage::STR, Import_STR},
};

constexpr int kProgressTotal = 21;

}  // namespace

// result.ok starts at -1 and is only ever turned to 0, so one failure anywhere decides the import,
// whatever the later packages do.
ImportResult Import_Modflow_Model(const fs::path& nameFilePath, const PackageFileTable& table,
                                  const fs::path& targetFolder, const ImportProgress& progress) {
  ImportResult result;
  int done = 0;
  auto step = [&] {
    ++done;
    if (progress) progress(done, kProgressTotal);
  };
  if (progress) progress(0, kProgressTotal);

  // A name file Site.NAM gives the base name site, and with it the model file site.aq5.
  const std::string base = platform::fold_case(nameFilePath.stem().string());
  ModflowImport im(table, targetFolder, base);
  result.model_path = im.ini_path();

  std::string protocol;
  const fs::path protocol_path = targetFolder / "protocol.cvt";
  {
    // Opening the protocol at the start shows an unwritable folder before a model file is made.
    std::ofstream probe(protocol_path, std::ios::binary | std::ios::trunc);
    if (!probe) {
      result.ok = 0;
      result.problems.push_back(protocol_path.string() + " cannot be written.");
      return result;
    }
  }

  // Taken before the readers run, so it separates what the folder held from what they write.
  const AddedFiles added(targetFolder);

  // An earlier model of the same name in the folder gives its settings.
  Read_Model_File(im.model, im.ini_path(), false);
  step();
  step();

  if (!table.refused_units.empty()) {
    // MODFLOW stops at the name file or leaves a package out: no model of
    // it is made, though every package is still read for the protocol.
    protocol += Protocol_Line("Name File", PackageOutcome::Error) + kLineEnd;
    for (const std::string& refusal : table.refused_units) {
      protocol += "    " + refusal + kLineEnd;
      result.problems.push_back("Name File: " + refusal);
    }
    result.ok = 0;
  }
  // A clash is only noted in the protocol; it does not fail the import.
  for (const std::string& clash : table.unit_clashes) protocol += clash + kLineEnd;

  // status belongs to the last package that was listed or is required. A row that is neither
  // leaves it alone, and nothing below uses it for such a row.
  bool status = false;
  bool basic_failed = false;
  for (const ReaderRow& row : kReaders) {
    const bool frame = row.package == ImportPackage::BAS || row.package == ImportPackage::BCF;
    const bool listed = !table.entry(row.package).empty();
    // Readers append to this list through omit(), so it has to be empty before each of them.
    im.omitted.clear();
    if (basic_failed && (listed || frame)) {
      // Without the grid and the stress periods nothing else can be read.
      step();
      protocol += Protocol_Line(row.title, PackageOutcome::NotImported) + kLineEnd;
      protocol += std::string(kNotImportedWithoutBasic) + kLineEnd;
      continue;
    }
    if (listed) {
      status = true;
      try {
        row.read(im);
      } catch (const std::exception& e) {
        // Any standard exception fails this package alone; the loop goes on, so the protocol
        // covers the rest.
        status = false;
        result.problems.push_back(std::string(row.title) + ": " + e.what());
      }
    } else if (frame) {
      // Without its basic and flow packages there is no model to speak of.
      status = false;
      result.problems.push_back(std::string(row.title) + ": the name file lists no " +
                                Package_Keyword(row.package) + " file.");
    }
    step();
    if (listed || frame) {
      // Failure outranks omission. A reader that names two omissions without throwing gives
      // Partial with two indented lines and leaves result.ok as it was.
      const PackageOutcome outcome =
          !status ? PackageOutcome::Error : im.omitted.empty() ? PackageOutcome::Ok : PackageOutcome::Partial;
      protocol += Protocol_Line(row.title, outcome);
      protocol += kLineEnd;
      // What the model could not hold, named below the package's line.
      for (const std::string& what : im.omitted) {
        protocol += "    " + what + kLineEnd;
        result.omissions.push_back(std::string(row.title) + ": " + what);
      }
      if (!status) result.ok = 0;
    }
    // Only BAS stops the readers after it. When BCF fails they still run and get their own lines,
    // though the import has failed.
    if (row.package == ImportPackage::BAS && !status) basic_failed = true;
  }
  if (!table.output_control.empty()) {
    if (basic_failed) {
      // Its periods and steps are those of the BASIC Package.
      protocol += Protocol_Line("Output Control", PackageOutcome::NotImported) + kLineEnd;
      protocol += std::string(kNotImportedWithoutBasic) + kLineEnd;
    } else {
      // Three outcomes: empty after an exception, which is reported on the spot; true when the
      // settings were stored; false when the entry is left out.
      std::optional<bool> imported;
      try {
        imported = Import_OC(im);
      } catch (const std::exception& e) {
        // MODFLOW stops at it: the model could not be run as it stands.
        protocol += Protocol_Line("Output Control", PackageOutcome::Error) + kLineEnd;
        result.problems.push_back(std::string("Output Control: ") + e.what());
        result.ok = 0;
      }
      // The comparisons with true and false are needed because an empty optional equals neither; a
      // bare test would only ask whether a value is there.
      if (imported == true) {
        protocol += Protocol_Line("Output Control", PackageOutcome::Ok) + kLineEnd;
      } else if (imported == false) {
        // Leaving the output control out counts as an omission and does not fail the import.
        const std::string title = "Name file entry " + table.output_control;
        protocol += Protocol_Line(title, PackageOutcome::NotImported) + kOutputControlLeft + kLineEnd;
        result.omissions.push_back(title + " was not imported" + kOutputControlLeft + ".");
      }
    }
  }
  for (const std::string& entry : Unconverted_Entries(table)) {
    const std::string title = "Name file entry " + entry;
    protocol += Protocol_Line(title, PackageOutcome::NotImported);
    protocol += kLineEnd;
    result.omissions.push_back(title + " was not imported.");
  }

  // Done after the last reader, since mark() works on the same flags.
  Clear_Input_File_Flags({true, true, true, true}, im.model.Flags);
  // Comes before the model file is written, so a problem found here still keeps that file from
  // being made.
  for (const std::string& problem : Normalize_Period_Maps(im.data(), Report::Quiet)) {
    result.ok = 0;
    result.problems.push_back(problem);
  }
  // If this write itself fails, ok turns 0 in time for the clean-up below.
  if (result.ok != 0 && !Write_Model_File(im.model, im.ini_path())) {
    result.ok = 0;
    result.problems.push_back(im.ini_path().string() + " cannot be written.");
  }
  // Only the protocol says what happened.
  if (result.ok == 0) added.remove(protocol_path);
  step();

  std::ofstream out(protocol_path, std::ios::binary | std::ios::trunc);
  out << protocol;
  // Closing before the test lets a failure to flush the last text show in the stream's state.
  out.close();
  if (!out) {
    result.ok = 0;
    result.problems.push_back(protocol_path.string() + " cannot be written.");
  }
  return result;
}

}  // namespace aq

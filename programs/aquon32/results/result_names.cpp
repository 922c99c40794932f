/*
 * Chooses which file on disk holds a result when its name may occur in several letter cases, and
 * explains that choice to the user. Find_Result_File collects the spellings in the folder and
 * ranks them by time of writing, and Result_File_Note lists those passed over. The species
 * functions first turn a model species into a file number through the run's species list, then
 * find that file in the same way. The folder is read anew on each call, so answers can change
 * while an engine is writing.
 */
#include "aquon32/results/result_names.h"

#include <algorithm>
#include <string>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/mt3d/run_species.h"
#include "aquon32/results/moc3d_results.h"
#include "platform/files.h"
#include "platform/text_case.h"

namespace aq {

namespace {

namespace fs = std::filesystem;

struct Spelling {
  fs::path path;
  fs::file_time_type written;
};

// The files of folder called name in any letter case.
std::vector<Spelling> spellings(const fs::path& folder, std::string_view name) {
  std::vector<Spelling> found;
  std::error_code ec;
  // An empty folder means the current directory. An error in opening or advancing the listing ends
  // the loop, and the spellings found so far are still returned.
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // A separate error code for each entry, so that one unreadable file is left out without ending
    // the loop.
    std::error_code own;
    if (!platform::equal_ignoring_case(it->path().filename().string(), name) || !it->is_regular_file(own)) continue;
    const fs::file_time_type written = fs::last_write_time(it->path(), own);
    // Joined to the folder as given, so an empty folder yields a bare file name without the "."
    // used for the listing.
    if (!own) found.push_back({folder / it->path().filename(), written});
  }
  return found;
}

}  // namespace

namespace {

// A modification time later than now was not a time of writing (a clock
// that ran ahead set it): it says nothing of which file came last.
bool dated_ahead(const Spelling& s, fs::file_time_type now) { return s.written > now; }

// "a", "a and b", "a, b and c".
std::string listed(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return list;
}

}  // namespace

// The time now is taken once, so that all comparisons judge the dates against the same moment.
// With files written at 10:00 and 12:00 and a clock at 11:00, the 10:00 file is chosen, because
// the other is dated ahead.
fs::path Find_Result_File(const fs::path& folder, std::string_view name) {
  const std::vector<Spelling> all = spellings(folder, name);
  if (all.empty()) return platform::find_ignoring_case(folder, std::string(name));
  const fs::file_time_type now = fs::file_time_type::clock::now();
  // Files dated ahead come after every other and are not told apart by
  // their dates.
  const auto later = [&](const Spelling& a, const Spelling& b) {
    const bool a_ahead = dated_ahead(a, now), b_ahead = dated_ahead(b, now);
    if (a_ahead != b_ahead) return b_ahead;
    if (!a_ahead && a.written != b.written) return a.written > b.written;
    const bool a_exact = a.path.filename().string() == name, b_exact = b.path.filename().string() == name;
    if (a_exact != b_exact) return a_exact;
    return a.path.filename() < b.path.filename();
  };
  // The comparison puts the preferred file first, so the minimum is the file written last. Its
  // final step, by name, keeps the choice independent of the order in which the directory lists
  // the files.
  return std::min_element(all.begin(), all.end(), later)->path;
}

std::string Result_File_Note(const fs::path& read) {
  const fs::file_time_type now = fs::file_time_type::clock::now();
  std::vector<std::string> others, ahead;
  bool read_ahead = false;
  for (const Spelling& s : spellings(read.parent_path(), read.filename().string())) {
    std::error_code ec;
    // Two names of one file (a link) are no other file.
    if (fs::equivalent(s.path, read, ec)) {
      read_ahead = read_ahead || dated_ahead(s, now);
      continue;
    }
    others.push_back(s.path.filename().string());
    if (dated_ahead(s, now)) ahead.push_back(s.path.filename().string());
  }
  if (others.empty()) return {};
  const bool one = others.size() == 1;
  // The note says "written last" only if the file read has a usable date. If that file is itself
  // dated ahead, Find_Result_File had no better dated spelling to take, and the closing sentence
  // says so instead.
  const char* which = read_ahead       ? ""
                      : ahead.empty() ? ", the file of this name written last"
                                      : ", the file of this name written last of those not dated later than now";
  std::string note = "The results were read from " + read.string() + which + ". The folder also holds " +
                     listed(others) + ", the same name in another letter case: " +
                     (one ? "that file was" : "those files were") + " not read.";
  if (read_ahead)
    note += " All these files are dated later than now, so their dates do not tell which was written last.";
  else if (!ahead.empty())
    note += " " + listed(ahead) +
            (ahead.size() == 1 ? " is dated later than now, so its date does not tell when it was written."
                               : " are dated later than now, so their dates do not tell when they were written.");
  return note;
}

namespace {

fs::path file_numbered(const fs::path& folder, int file) { return Find_Result_File(folder, Get_Ucn_File_Name(file)); }

}  // namespace

fs::path Species_Result_File(const fs::path& folder, int species) {
  const RunSpecies run = Read_Run_Species(folder);
  const int file = run.file_of(species);
  // File number 0 stands for a species without a file in this run. Otherwise the path is returned
  // without a test that the file exists.
  return file == 0 ? fs::path() : file_numbered(folder, file);
}

std::vector<int> Species_With_Results(const fs::path& folder) {
  const RunSpecies run = Read_Run_Species(folder);
  std::vector<int> found;
  for (int n = 1; n <= SpeciesTable::kSpecies; ++n)
    if (const int file = run.file_of(n); file != 0 && File_Exists(file_numbered(folder, file))) found.push_back(n);
  return found;
}

std::string Species_Files_Problem(const fs::path& folder) {
  bool missing = false;
  if (Read_Run_Species(folder, &missing).named) return {};
  bool results = false;
  // Without named species there is no order to follow, so n is a plain file number here. One file
  // found is enough to make the problem worth reporting.
  for (int n = 1; n <= SpeciesTable::kSpecies && !results; ++n) results = File_Exists(file_numbered(folder, n));
  if (!results) return {};
  return "The concentration files of MT3DMS in " + folder.string() +
         " were not read. MT3DMS numbers them by the order of the species in its basic transport file " +
         kMt3dmsBtnFile + ", " +
         (missing ? "which is missing from the folder" : "which does not name the model's species") +
         ", so which species each file holds is not known. Run MT3DMS again to read its results.";
}

std::string Species_Entry(const SpeciesTable& table, int species) {
  const std::string number = std::to_string(species);
  // Keeps the table index in range: a species outside 1 to kSpecies is shown by its number alone,
  // as is one with a blank name.
  if (species < 1 || species > SpeciesTable::kSpecies) return number;
  const std::string_view name = Trim_Blanks(table.Species[std::size_t(species)].name);
  return name.empty() ? number : number + " " + std::string(name);
}

}  // namespace aq

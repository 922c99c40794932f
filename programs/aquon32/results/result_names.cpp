#include "aquon32/results/result_names.h"

#include <algorithm>
#include <string>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/transport_side_files.h"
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
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code own;
    if (!platform::equal_ignoring_case(it->path().filename().string(), name) || !it->is_regular_file(own)) continue;
    const fs::file_time_type written = fs::last_write_time(it->path(), own);
    if (!own) found.push_back({folder / it->path().filename(), written});
  }
  return found;
}

}  // namespace

fs::path Find_Result_File(const fs::path& folder, std::string_view name) {
  const std::vector<Spelling> all = spellings(folder, name);
  if (all.empty()) return platform::find_ignoring_case(folder, std::string(name));
  const auto later = [&](const Spelling& a, const Spelling& b) {
    if (a.written != b.written) return a.written > b.written;
    const bool a_exact = a.path.filename().string() == name, b_exact = b.path.filename().string() == name;
    if (a_exact != b_exact) return a_exact;
    return a.path.filename() < b.path.filename();
  };
  return std::min_element(all.begin(), all.end(), later)->path;
}

std::string Result_File_Note(const fs::path& read) {
  std::vector<std::string> others;
  for (const Spelling& s : spellings(read.parent_path(), read.filename().string())) {
    std::error_code ec;
    // Two names of one file (a link) are no other file.
    if (!fs::equivalent(s.path, read, ec)) others.push_back(s.path.filename().string());
  }
  if (others.empty()) return {};
  std::sort(others.begin(), others.end());
  std::string list;
  for (std::size_t i = 0; i < others.size(); ++i)
    list += (i == 0 ? "" : i + 1 == others.size() ? " and " : ", ") + others[i];
  return "The results were read from " + read.string() + ", the file of this name written last. The folder also holds " +
         list + ", the same name in another letter case: " + (others.size() == 1 ? "that file was" : "those files were") +
         " not read.";
}

std::filesystem::path Species_Result_File(const std::filesystem::path& folder, int species) {
  return Find_Result_File(folder, Get_Ucn_File_Name(species));
}

std::vector<int> Species_With_Results(const std::filesystem::path& folder) {
  std::vector<int> found;
  for (int n = 1; n <= SpeciesTable::kSpecies; ++n)
    if (File_Exists(Species_Result_File(folder, n))) found.push_back(n);
  return found;
}

}  // namespace aq

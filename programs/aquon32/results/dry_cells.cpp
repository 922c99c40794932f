#include "aquon32/results/dry_cells.h"

#include <fstream>
#include <string>
#include <system_error>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/results/result_names.h"

namespace fs = std::filesystem;

namespace aq {

namespace {

// The note of the results' dry value, beside them in the model folder.
constexpr const char* kResultsHdryFile = "results_hdry.dat";

std::optional<float> hdry_of_line(const std::string& line) {
  // ISS, IBCFCB and HDRY lead the record; the writer keeps its fields of
  // ten characters apart by a blank, so list input reads both forms.
  ListInput items(line);
  for (int i = 1; i <= 3; ++i)
    if (!items.next_number() || !spells_number(items.last_item())) return std::nullopt;
  const std::optional<double> v = leading_number(items.last_item());
  return v ? to_single(*v) : std::nullopt;
}

std::optional<float> first_line_hdry(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return hdry_of_line(line);
}

// When the flow results in the folder were last written; none without any.
std::optional<fs::file_time_type> results_time(const fs::path& folder) {
  std::optional<fs::file_time_type> newest;
  for (const char* name : {"heads.dat", "ddown.dat", "interbed.dat"}) {
    std::error_code ec;
    const fs::path p = Find_Result_File(folder, name);
    if (!fs::is_regular_file(p, ec)) continue;
    const fs::file_time_type t = fs::last_write_time(p, ec);
    if (!ec && (!newest || t > *newest)) newest = t;
  }
  return newest;
}

}  // namespace

std::optional<float> Flow_File_HDRY(const fs::path& folder) { return first_line_hdry(folder / "bcf.dat"); }

float Written_HDRY(float hdry) {
  std::string record = "0 0";
  Print_Real_Field(record, 10, hdry, 0);
  return hdry_of_line(record).value_or(hdry);
}

bool Flow_File_HDRY_Differs(const fs::path& folder, float hdry) {
  const std::optional<float> given = Flow_File_HDRY(folder);
  return given && *given != Written_HDRY(hdry);
}

float Run_HDRY(const fs::path& folder, float model_hdry) {
  const float flow = Flow_File_HDRY(folder).value_or(model_hdry);
  const std::optional<fs::file_time_type> results = results_time(folder);
  std::error_code ec;
  const fs::file_time_type flow_files = fs::last_write_time(folder / "bcf.dat", ec);
  if (!results || ec || *results >= flow_files) return flow;
  return first_line_hdry(folder / kResultsHdryFile).value_or(flow);
}

std::string Keep_Results_HDRY(const fs::path& folder, float hdry) {
  const fs::path note = folder / kResultsHdryFile;
  const float kept = Run_HDRY(folder, hdry);
  if (!results_time(folder) || kept == Written_HDRY(hdry)) {
    std::error_code ec;
    fs::remove(note, ec);
    return ec ? Write_Failed_Message(note, ec.message()) : std::string();
  }
  // The note is read as a first record of the flow file's form.
  return Replace_File(note, "0 0 " + signed_text(kept) + "\r\n");
}

}  // namespace aq

#pragma once
// A MODFLOW model made of small hand-written package files in one temporary
// folder, imported into another.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/side_files.h"
#include "aquon32/core/time_table.h"
#include "aquon32/flow_writer/flow_input.h"
#include "programs/aquon32/core/temp_dir.h"

namespace aq_test {

inline std::string File_Text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ImportFolders {
 public:
  void put(const std::string& name, const std::string& text) {
    std::ofstream(source.path() / name, std::ios::binary) << text;
  }
  std::filesystem::path name_file() const { return source.path() / "model.nam"; }

  // Reads the name file and imports; the imported model's settings follow.
  aq::ImportResult run(const aq::ImportProgress& progress = {}) {
    aq::Read_Modflow_Name_File(name_file(), table);
    result = aq::Import_Modflow_Model(name_file(), table, target.path(), progress);
    settings = aq::Model_File_Defaults();
    aq::Read_Model_File(settings, target.path() / "model.aq5", false);
    return result;
  }

  // Imports, and fails the test for every package that could not be read.
  aq::ImportResult run_clean() {
    run();
    for (const auto& p : result.problems) ADD_FAILURE() << p;
    return result;
  }

  // One layer of a code as the import stored it (NROW x NCOL, row by row).
  std::vector<float> layer(int code, int period, int layer) const {
    std::vector<float> v(static_cast<std::size_t>(settings.Record.NCOL) * static_cast<std::size_t>(settings.Record.NROW));
    const auto ctx = aq::File_Context(target.path() / "model", settings.Record);
    EXPECT_TRUE(aq::Read_Layer_Data(ctx, code, period, layer, v, -7.0f, aq::Report::Quiet).ok);
    return v;
  }
  float cell(int code, int period, int layer, int column, int row) const {
    return this->layer(code, period, layer)[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(settings.Record.NCOL) +
                                           static_cast<std::size_t>(column - 1)];
  }

  std::vector<std::string> protocol() const {
    std::vector<std::string> lines;
    std::istringstream in(File_Text(target.path() / "protocol.cvt"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  TempDir source, target;
  aq::PackageFileTable table;
  aq::ImportResult result;
  aq::ModelSettings settings;
};

// An imported model as a run reads it from its folder.
struct ImportedModel {
  explicit ImportedModel(const std::filesystem::path& folder, const std::string& name = "model")
      : folder(folder), base(folder / name) {
    EXPECT_TRUE(aq::Read_Model_File(model, base.string() + ".aq5", false).ok);
    EXPECT_EQ(aq::Read_Layer_Options(layers, base.string() + ".l"), "");
    EXPECT_EQ(aq::Read_Time_File(times, base.string() + ".TRN"), "");
    model.Record.NPER = times.NPER;
    EXPECT_TRUE(aq::Read_Grid_File(base, model, grid, aq::Report::Quiet).ok);
  }
  aq::FlowInput input(bool free) const {
    return {model, layers, times, grid, iunit, aq::File_Context(base, model.Record), folder, base.string() + ".aq5",
            free};
  }

  std::filesystem::path folder, base;
  aq::ModelSettings model = aq::Model_File_Defaults();
  aq::LayerOptions layers;
  aq::TimeTable times;
  aq::GridGeometry grid;
  aq::IunitSlots iunit;
};

}  // namespace aq_test

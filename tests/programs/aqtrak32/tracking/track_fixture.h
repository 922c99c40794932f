#pragma once
// A model of the main program in a temporary folder, built with the main
// program's own writers (model file keys, grid file, data type files) and
// result files from the tests' result-file writer, for the pathline
// program's readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "aqtrak32/tracking/track_model.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/grid_geometry.h"
#include "platform/profile.h"
#include "programs/aquon32/core/model_folder.h"
#include "support/result_files/result_file_writer.h"

namespace aqtrak::test {

class TrackFixture : public ::testing::Test {
 protected:
  void SetUp() override { Track_Reset(); }

  static void Track_Reset() { Track = TrackModel{}; }

  std::filesystem::path dir() const { return folder_.dir(); }
  std::filesystem::path model_path() const { return folder_.base().string() + ".aq5"; }

  void key(const std::string& section, const std::string& k, const std::string& value) {
    platform::Profile_Write_String(section, k, value, model_path());
  }

  // Model file with [DIMENSION], grid file with the widths, and every
  // MenuState cell the test names set to 2.
  void make_model(const std::vector<float>& delr, const std::vector<float>& delc, int nlay) {
    ncol_ = int(delr.size());
    nrow_ = int(delc.size());
    nlay_ = nlay;
    key("DIMENSION", "NX", std::to_string(ncol_));
    key("DIMENSION", "NY", std::to_string(nrow_));
    key("DIMENSION", "NZ", std::to_string(nlay_));
    aq::GridGeometry grid;
    aq::Dimension_Grid(grid, ncol_, nrow_);
    for (int j = 1; j <= ncol_; ++j) grid.DELR[j] = delr[j - 1];
    for (int i = 1; i <= nrow_; ++i) grid.DELC[i] = delc[i - 1];
    aq::Write_Grid_File_Data(folder_.base().string() + ".xy", grid, nlay_);
  }

  // Writes one layer of a data type file (values row by row); one value
  // fills the whole layer.
  void data_layer(int code, int period, int layer, std::vector<float> values) {
    const aq::FileContext ctx = folder_.context(ncol_, nrow_, nlay_);
    if (values.size() == 1) values.assign(std::size_t(ncol_) * nrow_, values[0]);
    ASSERT_TRUE(aq::Write_Layer_Data(ctx, code, period, layer, values, aq::Report::Quiet).ok);
  }
  void data_all_layers(int code, float value) {
    for (int k = 1; k <= nlay_; ++k) data_layer(code, 1, k, {value});
  }

  // A head file in a layout: one record per layer for each (kstp, kper)
  // given, values from value(column, row, layer, kstp, kper).
  using CellValueFn = aqtest::CellValue;
  std::filesystem::path heads(const std::string& name, int layout, const std::vector<std::pair<int, int>>& steps,
                              const CellValueFn& value, const std::string& text = "            HEAD") {
    const auto path = dir() / name;
    aqtest::Write_Head_File(path, layout, {ncol_, nrow_, nlay_}, steps, value, text);
    return path;
  }

  // A budget file with the given terms for each step.
  std::filesystem::path budget(const std::string& name, int layout, const std::vector<std::pair<int, int>>& steps,
                               const std::vector<std::string>& labels, const CellValueFn& value, int nlay_written = 0) {
    const auto path = dir() / name;
    aqtest::Write_Budget_File(
        path, layout, {ncol_, nrow_, nlay_}, steps, labels,
        [&](std::string_view, int j, int i, int k, int kstp, int kper) { return value(j, i, k, kstp, kper); },
        nlay_written);
    return path;
  }

  void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  aq::test::ModelFolder folder_;
  aq::test::ShownMessages shown_;
  int ncol_ = 0, nrow_ = 0, nlay_ = 0;
};

}  // namespace aqtrak::test

#pragma once
// A small flow model in a temporary folder, made with the system's own
// writers, for the package writer tests.
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/model_file.h"
#include "aquon32/flow_writer/flow_input.h"
#include "programs/aquon32/core/temp_dir.h"

namespace aq::test {

class FlowModel {
 public:
  FlowModel(int ncol, int nrow, int nlay) : model(Model_File_Defaults()) {
    model.Record.NCOL = static_cast<std::int16_t>(ncol);
    model.Record.NROW = static_cast<std::int16_t>(nrow);
    model.Record.NLAY = static_cast<std::int16_t>(nlay);
    model.Record.NPER = 1;
    model.Record.DESCRIPTION = Fixed_Description("Test model");
    Reset_Layer_Options(layers);
    Reset_Time_Table(times);
    Dimension_Grid(grid, ncol, nrow);
    for (int j = 1; j <= ncol; ++j) grid.DELR[static_cast<std::size_t>(j)] = 100;
    for (int i = 1; i <= nrow; ++i) grid.DELC[static_cast<std::size_t>(i)] = 50;
  }

  FlowInput input(bool freeFormat = false) {
    FileContext ctx;
    ctx.model_base = dir.path() / "model";
    ctx.NCOL = model.Record.NCOL;
    ctx.NROW = model.Record.NROW;
    ctx.NLAY = model.Record.NLAY;
    return FlowInput{model, layers, times, grid, iunit, ctx, dir.path(), dir.path() / "model.aq5", freeFormat};
  }

  // Sets every cell of one layer of stress period 1 of a code.
  void fill(int code, int layer, float value) {
    std::vector<float> v(static_cast<std::size_t>(model.Record.NCOL) * static_cast<std::size_t>(model.Record.NROW), value);
    FileContext ctx = input().data;
    Create_Data_File(ctx, code, 0.0f, Report::Quiet);
    ASSERT_TRUE(Write_Layer_Data(ctx, code, 1, layer, v, Report::Quiet).ok);
  }

  // Sets one layer of stress period 1 of a code to the values, row by row;
  // a single value fills the layer.
  void layer(int code, int layer, std::vector<float> values) {
    if (values.size() == 1) values.assign(cells(), values[0]);
    FileContext ctx = input().data;
    Create_Data_File(ctx, code, 0.0f, Report::Quiet);
    ASSERT_TRUE(Write_Layer_Data(ctx, code, 1, layer, values, Report::Quiet).ok);
  }

  // Sets every cell of one layer of a stress period of a code; the period
  // gets data of its own.
  void fill_period(int code, int period, int layer, float value) {
    std::vector<float> v(cells(), value);
    ASSERT_TRUE(Write_Layer_Data(input().data, code, period, layer, v, Report::Quiet).ok);
  }

  // Sets one cell (column, row) of a layer of a stress period of a code,
  // keeping the others.
  void set_cell(int code, int period, int layer, int column, int row, float value) {
    std::vector<float> v(cells(), 0.0f);
    FileContext ctx = input().data;
    ASSERT_TRUE(Read_Layer_Data(ctx, code, period, layer, v, 0.0f, Report::Quiet).ok);
    v[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(model.Record.NCOL) +
      static_cast<std::size_t>(column - 1)] = value;
    ASSERT_TRUE(Write_Layer_Data(ctx, code, period, layer, v, Report::Quiet).ok);
  }

  // Writes entry p of the period map and, when record is 0 or more, of the
  // record table of a code's data type file.
  void map_period(int code, int p, int m, int record = -1) {
    BinaryFile f;
    ASSERT_TRUE(f.open_update(Data_Type_File_Path(dir.path() / "model", code), false));
    std::uint8_t b[2];
    put_i16(b, static_cast<std::int16_t>(m));
    ASSERT_TRUE(f.write_at(2 * (p - 1), b, 2));
    if (record >= 0) {
      put_i16(b, static_cast<std::int16_t>(record));
      ASSERT_TRUE(f.write_at(2000 + 2 * (p - 1), b, 2));
    }
  }

  // Active stress periods 1..n, each of one time step of length 10.
  void periods(int n) {
    times.PERIOD_ACTIVE.fill(0);
    for (int p = 1; p <= n; ++p) {
      times.PERIOD_ACTIVE[static_cast<std::size_t>(p)] = -1;
      times.PERLEN[static_cast<std::size_t>(p)] = 10;
      times.NSTP[static_cast<std::size_t>(p)] = 1;
    }
    times.NPER = static_cast<std::int16_t>(n);
    model.Record.NPER = static_cast<std::int16_t>(n);
  }

  std::size_t cells() const {
    return static_cast<std::size_t>(model.Record.NCOL) * static_cast<std::size_t>(model.Record.NROW);
  }

  // The engine input files of the model folder ("*.dat" in any letter
  // case), by name.
  std::map<std::string, std::string> input_files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      std::string ext = e.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ext == ".dat") files[e.path().filename().string()] = file(e.path().filename().string());
    }
    return files;
  }

  std::string file(const std::string& name) const {
    std::ifstream in(dir.path() / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> lines(const std::string& name) const {
    std::vector<std::string> out;
    std::string text = file(name);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return out;
  }

  aq_test::TempDir dir;
  ModelSettings model;
  LayerOptions layers;
  TimeTable times;
  GridGeometry grid;
  IunitSlots iunit;
};

// After one data file was taken away and the files written again: they
// changed exactly when the file is in the list of what the writers read.
inline void Expect_Changed_As_Listed(bool listed, const std::map<std::string, std::string>& now,
                                     const std::map<std::string, std::string>& before) {
  std::vector<std::string> changed;
  for (const auto& [name, text] : now)
    if (!before.count(name) || before.at(name) != text) changed.push_back(name);
  for (const auto& [name, text] : before)
    if (!now.count(name)) changed.push_back(name);
  if (listed)
    EXPECT_FALSE(changed.empty()) << "the list names a file no writer reads";
  else
    EXPECT_EQ(changed, std::vector<std::string>{}) << "a writer reads a file the list leaves out";
}

}  // namespace aq::test

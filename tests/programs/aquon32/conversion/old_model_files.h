#pragma once
// The files of a model of the earlier release, written in the older layouts
// into a temporary folder, for the conversion's tests and for the roads of a
// converted model to its runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "aquon32/conversion/old_model.h"
#include "aquon32/core/binary_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/zones.h"
#include "programs/aquon32/core/temp_dir.h"

namespace aq_test {

// Writes the files of an older-release model "old.mdl" in the older layouts:
// the settings file, the record index, data set files and the time file.
class OldModel {
 public:
  OldModel(int ncol, int nrow, int nlay) : ncol_(ncol), nrow_(nrow), nlay_(nlay) {
    text(".mdl", "");
    text(".ini", "[DIMENSION]\r\nNX=" + std::to_string(ncol) + "\r\nNY=" + std::to_string(nrow) + "\r\nNZ=" +
                     std::to_string(nlay) + "\r\n");
    index_.assign(100000, 0);
    // Grid widths: DELR(j) = 10 j, DELC(i) = 5.
    std::vector<float> x(static_cast<std::size_t>(ncol * nrow * nlay), 0.0f), y(static_cast<std::size_t>(nrow * nlay), 5.0f);
    for (int j = 0; j < ncol; ++j) x[static_cast<std::size_t>(j)] = 10.0f * (j + 1);
    data_set(1, {{1, x}});
    data_set(2, {{1, y}});
    record(1, 1, 1);
    record(2, 1, 1);
  }
  void text(const std::string& ext, const std::string& body) const {
    std::ofstream(dir.path() / ("old" + ext), std::ios::binary) << body;
  }
  // A data set file: the header lists the record numbers of the blocks.
  void data_set(int code, const std::vector<std::pair<int, std::vector<float>>>& blocks) const {
    std::vector<std::uint8_t> b(4000, 0);
    for (std::size_t m = 0; m < blocks.size(); ++m) aq::put_f32(&b[4 * m], static_cast<float>(blocks[m].first));
    for (const auto& block : blocks)
      for (float v : block.second) {
        b.resize(b.size() + 4);
        aq::put_f32(&b[b.size() - 4], v);
      }
    std::ofstream(dir.path() / ("old" + aq::DataTypeExt(code)), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Entry (code - 1) * 1000 + period of the record index.
  void record(int code, int period, int r) {
    index_[static_cast<std::size_t>((code - 1) * 1000 + period - 1)] = static_cast<std::int16_t>(r);
    std::vector<std::uint8_t> b(2 * index_.size());
    for (std::size_t i = 0; i < index_.size(); ++i) aq::put_i16(&b[2 * i], index_[i]);
    std::ofstream(dir.path() / "old.RCD", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Three active periods; data set 8 holds 11 in period 1 (used again in
  // period 2) and 33 in period 3: its header lists records 1 and 3.
  void three_periods_of_data_set_8() {
    text(".TRN", "3 4\r\n-1 10 1 1 0 50000\r\n-1 20 2 1.5 0 50000\r\n-1 30 1 1 0 50000\r\n");
    data_set(8, {{1, layer(11)}, {3, layer(33)}});
    record(8, 1, 1);
    record(8, 2, 1);
    record(8, 3, 3);
  }
  std::vector<float> layer(float v) const { return std::vector<float>(static_cast<std::size_t>(ncol_ * nrow_ * nlay_), v); }

  aq::OldModelResult convert() { return aq::Convert_Old_Model(dir.path() / "old.mdl", target.path(), "old.mdl"); }
  aq::FileContext ctx() const {
    aq::FileContext c;
    c.model_base = target.path() / "old";
    c.NCOL = ncol_;
    c.NROW = nrow_;
    c.NLAY = nlay_;
    return c;
  }

  aq_test::TempDir dir, target;

 private:
  int ncol_, nrow_, nlay_;
  std::vector<std::int16_t> index_;
};

// One zone of value 7 over column 1 (centres x = 5, 20, 45; y = -2.5, -7.5)
// in the zone file of a data set of a 3 x 2 x 1 older model, period 1.
inline void save_column_one_zone(const OldModel& old, int code) {
  aq::FileContext zones_ctx;
  zones_ctx.model_base = old.dir.path() / "old";
  zones_ctx.NCOL = 3;
  zones_ctx.NROW = 2;
  zones_ctx.NLAY = 1;
  aq::ZoneTable zones;
  zones.ZoneCount = 1;
  aq::ZoneRecord& z = zones.Zones[1];
  z.NodeCount = 4;
  z.Value = 7;
  const float xs[] = {0, 10, 10, 0}, ys[] = {0, 0, -10, -10};
  for (int n = 1; n <= 4; ++n) {
    z.X[static_cast<std::size_t>(n)] = xs[n - 1];
    z.Y[static_cast<std::size_t>(n)] = ys[n - 1];
  }
  aq::Close_Zone(z);
  ASSERT_TRUE(aq::Save_Zones(zones_ctx, zones, 1, 1, code, aq::Report::Quiet).ok);
}

}  // namespace aq_test

#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/conversion/submodel.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/side_files.h"
#include "aquon32/moc3d/moc3d_settings.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"
#include "support/result_files/result_file_writer.h"

namespace {

using aq::test::FlowModel;

// A 10 x 10 model of two layers with DELR(j) = j and DELC(i) = 10, every
// cell active but (1,5,2), heads 100 and a well on the ring of the window
// 3..7 x 2..4 and one inside it; heads.dat holds, for period p, step s and
// layer l, the value 1000 p + 100 s + 10 l + column / 100.
class Submodel : public ::testing::Test {
 protected:
  void build(int periods) {
    f.periods(periods);
    for (int p = 1; p <= periods; ++p) f.times.NSTP[static_cast<std::size_t>(p)] = 2;
    for (int j = 1; j <= 10; ++j) f.grid.DELR[static_cast<std::size_t>(j)] = static_cast<float>(j);
    for (int i = 1; i <= 10; ++i) f.grid.DELC[static_cast<std::size_t>(i)] = 10;
    f.model.GRIDPOSITION.LEFT = 1000;
    f.model.GRIDPOSITION.TOP = 5000;
    f.fill(5, 1, 1);
    f.fill(5, 2, 1);
    f.set_cell(5, 1, 2, 5, 2, 0);     // ring cell inactive in layer 2
    f.set_cell(5, 1, 1, 4, 3, -1);    // interior fixed head
    f.fill(10, 1, 100);
    f.fill(10, 2, 100);
    f.set_cell(11, 1, 1, 3, 3, -50);  // on the ring (first column of the window)
    f.set_cell(11, 1, 1, 4, 3, -60);  // inside
    f.set_cell(13, 1, 1, 3, 2, 7);    // drain elevation on the ring stays
    ASSERT_TRUE(aq::Write_Model_File(f.model, f.dir.path() / "model.aq5"));
    ASSERT_EQ(aq::Write_Grid_File_Data(f.dir.path() / "model.xy", f.grid, 2), "");
    ASSERT_EQ(aq::Write_Time_File(f.times, f.dir.path() / "model.TRN"), "");
    std::ofstream out(f.dir.path() / "heads.dat", std::ios::binary);
    aqtest::ResultFileWriter heads(out, 0);
    for (int p = 1; p <= periods; ++p)
      for (int s = 1; s <= 2; ++s)
        for (int l = 1; l <= 2; ++l) {
          std::vector<float> v(100);
          for (int i = 0; i < 100; ++i) v[static_cast<std::size_t>(i)] = 1000.0f * p + 100.0f * s + 10.0f * l + float(i % 10 + 1) / 100;
          heads.layer_record(s, p, 1, 1, "            HEAD", 10, 10, l, v);
        }
  }

  aq::SubmodelResult extract() {
    return aq::Extract_Submodel(f.dir.path() / "model.aq5", target.path(), "model.aq5", {3, 7, 2, 4});
  }
  aq::FileContext cut_ctx() const {
    aq::FileContext ctx;
    ctx.model_base = target.path() / "model";
    ctx.NCOL = 5;
    ctx.NROW = 3;
    ctx.NLAY = 2;
    return ctx;
  }
  float at(int code, int period, int layer, int col, int row) const {
    return aq::Read_Cell_Value(cut_ctx(), code, period, col, row, layer, -7, aq::Report::Quiet).value;
  }

  FlowModel f{10, 10, 2};
  aq_test::TempDir target;
};

TEST_F(Submodel, WindowGridAndOriginAreCutFromTheSource) {
  ASSERT_NO_FATAL_FAILURE(build(1));
  const auto r = extract();
  ASSERT_EQ(r.ok, -1) << r.problem;
  aq::ModelSettings m = aq::Model_File_Defaults();
  ASSERT_TRUE(aq::Read_Model_File(m, r.model_path, false).ok);
  EXPECT_EQ(m.Record.NCOL, 5);
  EXPECT_EQ(m.Record.NROW, 3);
  EXPECT_EQ(m.GRIDPOSITION.LEFT, 1003);  // + DELR(1) + DELR(2)
  EXPECT_EQ(m.GRIDPOSITION.TOP, 4990);   // - DELC(1)
  aq::GridGeometry g;
  ASSERT_TRUE(aq::Read_Grid_File(target.path() / "model", m, g, aq::Report::Quiet).ok);
  EXPECT_EQ(g.DELR, (std::vector<float>{0, 3, 4, 5, 6, 7}));
  // Wells on the ring go; inside they stay; only a package's first data set
  // is cleared.
  EXPECT_EQ(at(11, 1, 1, 1, 2), 0);
  EXPECT_EQ(at(11, 1, 1, 2, 2), -60);
  EXPECT_EQ(at(13, 1, 1, 1, 1), 7);
  // The MOC3D subgrid is the whole new grid.
  aq::Moc3dSettingsRecord moc;
  ASSERT_EQ(aq::Load_Moc3d_Settings(moc, aq::Moc3d_Settings_Path(target.path() / "model"), 1, 1, 2), "");
  EXPECT_EQ(moc.Subgrid.LastColumn, 5);
  EXPECT_EQ(moc.Subgrid.LastRow, 3);
}

TEST_F(Submodel, OnePeriodRingBecomesFixedHeadsWithComputedStartingHeads) {
  ASSERT_NO_FATAL_FAILURE(build(1));
  ASSERT_EQ(extract().ok, -1);
  EXPECT_EQ(at(5, 1, 1, 1, 1), -1);
  EXPECT_EQ(at(5, 1, 1, 5, 3), -1);
  EXPECT_EQ(at(5, 1, 1, 3, 2), 1);   // interior stays active
  EXPECT_EQ(at(5, 1, 1, 2, 2), -1);  // interior fixed head kept
  EXPECT_EQ(at(5, 1, 2, 3, 1), 0);   // inactive ring cell stays inactive
  // Starting heads of the whole window: period 1, last step (2), source column.
  EXPECT_FLOAT_EQ(at(10, 1, 2, 1, 1), 1000 + 200 + 20 + 0.03f);
  EXPECT_FLOAT_EQ(at(10, 1, 1, 3, 2), 1000 + 200 + 10 + 0.05f);
}

TEST_F(Submodel, SeveralPeriodsGiveTimeVariantHeadsChainedPeriodToPeriod) {
  ASSERT_NO_FATAL_FAILURE(build(3));
  ASSERT_EQ(extract().ok, -1);
  EXPECT_EQ(at(5, 1, 1, 1, 1), 1);  // IBOUND unchanged
  EXPECT_EQ(at(76, 2, 1, 3, 1), 1);
  EXPECT_EQ(at(76, 2, 2, 3, 1), 0);  // inactive in layer 2
  EXPECT_EQ(at(76, 2, 1, 3, 2), 0);  // interior
  EXPECT_EQ(at(77, 1, 1, 1, 1), 100);  // start of period 1: the starting heads
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(at(78, k, 1, 1, 1), 1000.0f * k + 200 + 10 + 0.03f);
    if (k > 1) {
      EXPECT_EQ(at(77, k, 1, 1, 1), at(78, k - 1, 1, 1, 1));
    }
  }
}

TEST_F(Submodel, MissingHeadFileAsksOnceAndReportsOnce) {
  ASSERT_NO_FATAL_FAILURE(build(3));
  std::filesystem::remove(f.dir.path() / "heads.dat");
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  ui.queue_answer(platform::Answer::No);
  EXPECT_EQ(extract().ok, 0);
  EXPECT_TRUE(std::filesystem::is_empty(target.path()));
  // Yes: the heads read as 0, and the missing file is reported once, not
  // once per layer and period.
  ui.clear_log();
  ui.queue_answer(platform::Answer::Yes);
  EXPECT_EQ(extract().ok, -1);
  const auto shown = ui.logged(platform::UiRecord::Kind::Message);
  platform::set_ui(nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, aq::kNoHeadFileQuestion);
  EXPECT_EQ(at(78, 2, 1, 1, 1), 0);
}

TEST(SubmodelWindow, ColumnsMustSpanTwoRowsMayBeOne) {
  EXPECT_TRUE(aq::Submodel_Window_OK({3, 7, 2, 4}, 10, 10));
  EXPECT_TRUE(aq::Submodel_Window_OK({3, 7, 4, 4}, 10, 10));
  EXPECT_FALSE(aq::Submodel_Window_OK({3, 3, 2, 4}, 10, 10));
  EXPECT_FALSE(aq::Submodel_Window_OK({3, 7, 4, 2}, 10, 10));
  EXPECT_FALSE(aq::Submodel_Window_OK({0, 7, 2, 4}, 10, 10));
  EXPECT_FALSE(aq::Submodel_Window_OK({3, 11, 2, 4}, 10, 10));
  EXPECT_EQ(aq::Submodel_Window_Message(10, 12),
            "Valid range for starting and ending columns is 1 to 10\r\nValid range for starting and ending rows is 1 to 12\r\n");
}

}  // namespace

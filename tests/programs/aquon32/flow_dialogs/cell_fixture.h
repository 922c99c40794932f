#pragma once
// A data editor session for the cell dialogs: a 4 x 3 grid of 10 x 10 cells
// at the origin (y up, row 1 on top), two value sets, and rectangular zones
// (the hit tests look at the zones' boxes, which is exact for rectangles).
#include <memory>

#include "aquon32/flow_dialogs/cell_dialogs.h"
#include "aquon32/core/side_files.h"
#include "programs/aquon32/flow_dialogs/dialog_fixture.h"

namespace aq_test {

class CellFixture : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    aq::CellValues = aq::CellDialogValues{};
    aq::Editor = aq::EditSession{};
    aq::Dimension_Grid(grid, 4, 3);
    for (auto& w : grid.DELR) w = 10;
    for (auto& w : grid.DELC) w = 10;
    aq::GridPositionSettings position;
    position.TOP = 30;
    aq::Compute_Grid_Coordinates(grid, position);
    ctx.NCOL = 4;
    ctx.NROW = 3;
    ctx.LayerValues = &values;
    ctx.LayerIbound = &ibound;
    ctx.LayerIcbund = &icbund;
    ctx.Zones = &zones;
    ctx.Grid = &grid;
    ctx.EditList = {10, 299};
  }

  // Adds a closed rectangular zone in real-world coordinates; returns its
  // number.
  int add_zone(float x1, float y1, float x2, float y2) {
    auto& z = zones.Zones[static_cast<std::size_t>(++zones.ZoneCount)];
    set_rectangle(z, x1, y1, x2, y2);
    return zones.ZoneCount;
  }
  static void set_rectangle(aq::ZoneRecord& z, float x1, float y1, float x2, float y2) {
    z.NodeCount = 4;
    const float xs[] = {x1, x2, x2, x1}, ys[] = {y1, y1, y2, y2};
    for (int n = 1; n <= 4; ++n) {
      z.X[static_cast<std::size_t>(n)] = xs[n - 1];
      z.Y[static_cast<std::size_t>(n)] = ys[n - 1];
    }
    aq::Close_Zone(z);
  }

  aq::GridGeometry grid;
  aq::DenseLayerCells values{2, 4, 3};
  aq::DenseLayerCells ibound{1, 4, 3};
  aq::DenseLayerCells icbund{1, 4, 3};
  aq::ZoneTable zones;
  aq::CellDialogContext ctx;
};

}  // namespace aq_test

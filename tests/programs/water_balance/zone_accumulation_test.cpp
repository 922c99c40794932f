/*
 * Checks how the zone budget passes sort signed cell flows into per-zone inflow and outflow tables
 * and the zone-to-zone matrix. Each case builds a grid of two or four cells, runs an operation
 * once per zone over one shared set of tables, then reads single entries back. The flow values are
 * exactly representable as floats, so the tests compare with exact equality.
 */
#include "water_balance/zone_accumulation.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace aqubud;

// Runs the passes for zones 0..NZONE over one record.
template <class Op>
std::unique_ptr<BudgetTables> passes(Op op, const std::vector<int32_t>& IA, const std::vector<float>& B,
                                     const CellGrid& g, int nzone) {
  // All passes add to the same fresh tables, so a face counted by two passes would show up as 5.0
  // instead of 2.5.
  auto t = std::make_unique<BudgetTables>();
  t->NZONE = nzone;
  for (int IZ = 0; IZ <= nzone; ++IZ) op(IA, B, *t, IZ, g);
  return t;
}

// Two cells that share one face, along columns, rows or layers.
struct Axis {
  const char* name;
  CellGrid grid;
  void (*op)(std::span<const int32_t>, std::span<const float>, BudgetTables&, int, const CellGrid&);
  int slot_of_first;   // slot in which the lower-index cell sees the face
  int slot_of_second;  // slot in which the higher-index cell sees it
  int layer_of_second;
};

// The grid gives columns, rows, layers. Sideways faces use one slot for both cells, while a
// vertical face is slot 16 seen from above and 15 seen from below.
const Axis kAxes[] = {
    {"right", {2, 1, 1}, right, 3, 3, 1},
    {"front", {1, 2, 1}, front, 4, 4, 1},
    {"lower2", {1, 1, 2}, lower2, 16, 15, 2},
};

TEST(FaceExchange, FlowBetweenTwoZonesIsCountedOnBothSidesAndOnceInTheMatrix) {
  for (const Axis& a : kAxes) {
    for (float q : {2.5f, -2.5f}) {
      // The face flow is stored with the lower-index cell, so the second value stays 0. Positive q
      // runs from the first cell to the second; with -2.5 the roles swap, but the tables still
      // hold +2.5.
      const auto t = passes(a.op, {1, 2}, {q, 0.0f}, a.grid, 2);
      const float gained = 2.5f;
      if (q > 0) {
        EXPECT_EQ(t->zone_out(1, a.slot_of_first, 1), gained) << a.name;
        EXPECT_EQ(t->zone_in(a.layer_of_second, a.slot_of_second, 2), gained) << a.name;
        EXPECT_EQ(t->flow(1, 2), gained) << a.name;
        EXPECT_EQ(t->flow(2, 1), 0.0f) << a.name;
      } else {
        EXPECT_EQ(t->zone_in(1, a.slot_of_first, 1), gained) << a.name;
        EXPECT_EQ(t->zone_out(a.layer_of_second, a.slot_of_second, 2), gained) << a.name;
        EXPECT_EQ(t->flow(2, 1), gained) << a.name;
        EXPECT_EQ(t->flow(1, 2), 0.0f) << a.name;
      }
    }
  }
}

TEST(FaceExchange, FaceAgainstZoneZeroCountsForTheZoneButNotInTheMatrix) {
  for (const Axis& a : kAxes) {
    const auto t = passes(a.op, {1, 0}, {2.5f, 0.0f}, a.grid, 1);
    EXPECT_EQ(t->zone_out(1, a.slot_of_first, 1), 2.5f) << a.name;
    for (float f : t->FLOWMAT) EXPECT_EQ(f, 0.0f);
    // Here the zoned cell is the second one, and the negative flow leaves it for zone 0, so the
    // outflow lands in the second cell's slot and layer.
    const auto reverse = passes(a.op, {0, 1}, {-2.5f, 0.0f}, a.grid, 1);
    EXPECT_EQ(reverse->zone_out(a.layer_of_second, a.slot_of_second, 1), 2.5f) << a.name;
  }
}

TEST(FaceExchange, FacesInsideOneZoneCountOnlyAsVerticalExchangeOfEachLayer) {
  for (const Axis& a : kAxes) {
    const auto t = passes(a.op, {1, 1}, {2.5f, 0.0f}, a.grid, 1);
    for (float f : t->ZONEIN) EXPECT_EQ(f, 0.0f) << a.name;
    for (float f : t->ZONEOUT) EXPECT_EQ(f, 0.0f) << a.name;
  }
  // Unlike the three operations in the table, lower1 records a face even when both its cells are
  // in the same zone.
  const auto t = passes(lower1, {1, 1}, {2.5f, 0.0f}, CellGrid{1, 1, 2}, 1);
  EXPECT_EQ(t->zone_out(1, 6, 1), 2.5f);  // leaves layer 1 downward
  EXPECT_EQ(t->zone_in(2, 5, 1), 2.5f);   // enters layer 2 from above
  EXPECT_EQ(t->zone_in(1, 5, 1) + t->zone_out(1, 5, 1), 0.0f);
  EXPECT_EQ(t->zone_in(2, 6, 1) + t->zone_out(2, 6, 1), 0.0f);
}

TEST(FaceExchange, OneLayerModelHasNoVerticalExchange) {
  const std::vector<int32_t> IA = {1, 2, 1, 2};
  // The flows are all nonzero, so zeros in the vertical slots come from the single layer and not
  // from empty data.
  const std::vector<float> B = {1.0f, -2.0f, 3.0f, 4.0f};
  const CellGrid g{2, 2, 1};
  auto t = std::make_unique<BudgetTables>();
  t->NZONE = 2;
  for (int IZ = 0; IZ <= 2; ++IZ) {
    lower1(IA, B, *t, IZ, g);
    lower2(IA, B, *t, IZ, g);
  }
  for (int z = 1; z <= 2; ++z)
    for (int s : {5, 6, 15, 16}) EXPECT_EQ(t->zone_in(1, s, z) + t->zone_out(1, s, z), 0.0f);
}

TEST(CellTerms, ZonePassesFillZonesAndThePassForZoneZeroFillsTheWholeModel) {
  const std::vector<int32_t> IA = {1, 0, 2, 1};
  const std::vector<float> B = {3.0f, -1.5f, 0.0f, -2.0f};
  // The lambda fixes the budget term at 7, since passes has no parameter for it.
  const auto t = passes([](auto& ia, auto& b, auto& tab, int iz, auto& g) { balan(ia, b, tab, 7, iz, g); }, IA, B,
                        CellGrid{2, 2, 1}, 2);
  EXPECT_EQ(t->zone_in(1, 7, 1), 3.0f);
  EXPECT_EQ(t->zone_out(1, 7, 1), 2.0f);
  EXPECT_EQ(t->zone_in(1, 7, 2), 0.0f);  // a value of exactly 0 changes nothing
  EXPECT_EQ(t->zone_out(1, 7, 2), 0.0f);
  EXPECT_EQ(t->TOTIN[6], 3.0f);
  // The totals count from 0, so term 7 is at index 6. The cell in zone 0 counts here too: 1.5 +
  // 2.0 = 3.5, against 2.0 for zone 1 alone.
  EXPECT_EQ(t->TOTOUT[6], 3.5f);
}

}  // namespace

#include "water_balance/zone_accumulation.h"

namespace aqubud {

namespace {

// Adds v to the in-sum when it is positive, else -v to the out-sum.
void split(float v, float& in, float& out) {
  if (v > 0.0f)
    in += v;
  else
    out += -v;
}

// One direction of faces (columns, rows or layers): for each cell of zone IZ
// the face towards the neighbour of lower index (value stored at that
// neighbour) and the one towards the neighbour of higher index (value stored
// at the cell). other_zones_only skips faces to cells of the same zone and
// fills the exchange matrix; slot_low and slot_high take the two faces.
struct FaceRule {
  int slot_low;
  int slot_high;
  bool other_zones_only;
};

void faces(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& t, int IZ,
           const CellGrid& g, int axis, const FaceRule& rule) {
  if (IZ < 1) return;
  const size_t stride = axis == 0 ? 1 : axis == 1 ? static_cast<size_t>(g.NCOL)
                                                  : static_cast<size_t>(g.NCOL) * static_cast<size_t>(g.NROW);
  const int extent = axis == 0 ? g.NCOL : axis == 1 ? g.NROW : g.NLAY;
  size_t c = 0;
  for (int k = 1; k <= g.NLAY; ++k)
    for (int i = 1; i <= g.NROW; ++i)
      for (int j = 1; j <= g.NCOL; ++j, ++c) {
        if (IA[c] != IZ) continue;
        const int position = axis == 0 ? j : axis == 1 ? i : k;
        if (position > 1) {
          const int32_t ZN = IA[c - stride];
          if (!rule.other_zones_only || ZN != IZ) {
            const float q = B[c - stride];  // positive: into the cell
            const bool matrix = rule.other_zones_only && IZ < ZN;
            if (q > 0.0f) {
              t.zone_in(k, rule.slot_low, IZ) += q;
              if (matrix) t.flow(ZN, IZ) += q;
            } else {
              t.zone_out(k, rule.slot_low, IZ) += -q;
              if (matrix) t.flow(IZ, ZN) += -q;
            }
          }
        }
        if (position < extent) {
          const int32_t ZN = IA[c + stride];
          if (!rule.other_zones_only || ZN != IZ) {
            const float q = B[c];  // positive: out of the cell
            const bool matrix = rule.other_zones_only && IZ < ZN;
            if (q > 0.0f) {
              t.zone_out(k, rule.slot_high, IZ) += q;
              if (matrix) t.flow(IZ, ZN) += q;
            } else {
              t.zone_in(k, rule.slot_high, IZ) += -q;
              if (matrix) t.flow(ZN, IZ) += -q;
            }
          }
        }
      }
}

}  // namespace

void balan(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& t, int T, int IZ,
           const CellGrid& g) {
  const size_t cells = static_cast<size_t>(g.NCOL) * static_cast<size_t>(g.NROW) * static_cast<size_t>(g.NLAY);
  if (IZ >= 1) {
    size_t c = 0;
    for (int k = 1; k <= g.NLAY; ++k) {
      float& in = t.zone_in(k, T, IZ);
      float& out = t.zone_out(k, T, IZ);
      const size_t layer_end = c + static_cast<size_t>(g.NCOL) * static_cast<size_t>(g.NROW);
      for (; c < layer_end; ++c)
        if (IA[c] == IZ) split(B[c], in, out);
    }
  } else if (IZ == 0) {
    for (size_t c = 0; c < cells; ++c) split(B[c], t.TOTIN[static_cast<size_t>(T - 1)], t.TOTOUT[static_cast<size_t>(T - 1)]);
  }
}

void right(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& t, int IZ, const CellGrid& g) {
  faces(IA, B, t, IZ, g, 0, {SLOT_RIGHT, SLOT_RIGHT, true});
}

void front(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& t, int IZ, const CellGrid& g) {
  faces(IA, B, t, IZ, g, 1, {SLOT_FRONT, SLOT_FRONT, true});
}

void lower1(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& t, int IZ, const CellGrid& g) {
  faces(IA, B, t, IZ, g, 2, {SLOT_LOWER, SLOT_LOWER + 1, false});
}

void lower2(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& t, int IZ, const CellGrid& g) {
  faces(IA, B, t, IZ, g, 2, {SLOT_LOWER_ZONES, SLOT_LOWER_ZONES + 1, true});
}

}  // namespace aqubud

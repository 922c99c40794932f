/*
 * Solves a small steady groundwater flow problem from a model's input files and writes the
 * resulting heads and face flows beside the model file. Cell data are read into arrays, then
 * conductances and heads are worked out in turn, because the top layer's conductances depend on
 * its heads. The budget file is derived from the same conductances and heads, so the solution must
 * be finished before anything is written.
 */
#include "support/demo_run/demo_run.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/side_files.h"
#include "support/result_files/result_file_writer.h"

namespace aqtest {

namespace {

// Cell arrays indexed (column, row, layer) from 1.
struct Field {
  int nc, nr, nl;
  std::vector<float> v;
  Field(int c, int r, int l, float value = 0)
      : nc(c), nr(r), nl(l), v(std::size_t(c) * std::size_t(r) * std::size_t(l), value) {}
  // The column varies fastest, then row, then layer: with 3 columns and 2 rows, (2, 1, 2) is
  // element (1 * 2 + 0) * 3 + 1 = 7. Indices are not checked, so callers must stay within 1..n.
  float& operator()(int j, int i, int k) { return v[(std::size_t(k - 1) * nr + std::size_t(i - 1)) * nc + std::size_t(j - 1)]; }
  float operator()(int j, int i, int k) const {
    return v[(std::size_t(k - 1) * nr + std::size_t(i - 1)) * nc + std::size_t(j - 1)];
  }
};

}  // namespace

// Returns an empty string on success, otherwise the reason the run stopped before solving.
std::string Write_Demo_Run(const std::filesystem::path& model_file) {
  aq::ModelSettings s;
  if (!aq::Read_Model_File(s, model_file, false).ok) return "The model file cannot be read.";
  const std::filesystem::path base = model_file.parent_path() / model_file.stem();
  aq::GridGeometry grid;
  if (const aq::FileResult r = aq::Read_Grid_File(base, s, grid, aq::Report::Quiet); !r.ok) return r.message;
  const int nc = s.Record.NCOL, nr = s.Record.NROW, nl = s.Record.NLAY;
  if (nc < 1 || nr < 1 || nl < 1 || grid.columns() != nc || grid.rows() != nr) return "The grid does not fit.";
  const aq::FileContext ctx = aq::File_Context(base, s.Record);
  const auto read = [&](int code, float default_value) {
    Field f(nc, nr, nl);
    std::vector<float> layer(std::size_t(nc) * std::size_t(nr));
    for (int k = 1; k <= nl; ++k) {
      aq::Read_Layer_Data(ctx, code, 1, k, layer, default_value, aq::Report::Quiet);
      for (int i = 1; i <= nr; ++i)
        for (int j = 1; j <= nc; ++j) f(j, i, k) = layer[std::size_t(i - 1) * nc + std::size_t(j - 1)];
    }
    return f;
  };
  // The second argument is the default passed on for each layer.
  const Field ibound = read(5, 1), top = read(3, 1), bot = read(4, 0), hk = read(8, 1), vk = read(9, 1);
  const Field wells = read(11, 0), river_c = read(14, 0), stage = read(15, 0), river_bottom = read(16, 0);
  // Holds the starting heads first and is then overwritten in place by the solution.
  Field head = read(10, 0);
  // Widths are looked up with the 1-based index itself, without the shift that Field makes.
  const auto delr = [&](int j) { return grid.DELR[std::size_t(j)]; };
  const auto delc = [&](int i) { return grid.DELC[std::size_t(i)]; };
  // The range tests come before the ibound lookup, so asking about a neighbour beyond the edge is
  // allowed. Negative ibound counts as active: such cells exchange water although their head stays
  // fixed.
  const auto active = [&](int j, int i, int k) {
    return j >= 1 && j <= nc && i >= 1 && i <= nr && k >= 1 && k <= nl && ibound(j, i, k) != 0;
  };
  // Thickness of the saturated part: the upper layer is open to the water
  // table, the others are full.
  const auto thickness = [&](int j, int i, int k) {
    const float upper = k == 1 ? std::min(top(j, i, k), head(j, i, k)) : top(j, i, k);
    // The floor keeps a dry cell slightly conductive; two zero thicknesses would make harmonic
    // divide 0 by 0. With top 10 and bottom 0, a head of 7 gives 7 and a head of -1 gives 0.01.
    return std::max(upper - bot(j, i, k), 0.01f);
  };
  // Joins two half cells in series. For transmissivities 10 and 30, widths 100 and across 50: 2 *
  // 50 * 300 / (1000 + 3000) = 7.5.
  const auto harmonic = [](float t1, float w1, float t2, float w2, float across) {
    return 2 * across * t1 * t2 / (t1 * w2 + t2 * w1);
  };
  // Each face is stored once, with the cell of lower index; faces at the edge or next to an
  // inactive cell keep the initial 0.
  Field cr(nc, nr, nl), cc(nc, nr, nl), cv(nc, nr, nl);
  const auto conductances = [&] {
    for (int k = 1; k <= nl; ++k)
      for (int i = 1; i <= nr; ++i)
        for (int j = 1; j <= nc; ++j) {
          if (!active(j, i, k)) continue;
          const float t = hk(j, i, k) * thickness(j, i, k);
          if (active(j + 1, i, k))
            cr(j, i, k) = harmonic(t, delr(j), hk(j + 1, i, k) * thickness(j + 1, i, k), delr(j + 1), delc(i));
          if (active(j, i + 1, k))
            cc(j, i, k) = harmonic(t, delc(i), hk(j, i + 1, k) * thickness(j, i + 1, k), delc(i + 1), delr(j));
          if (active(j, i, k + 1)) {
            // Uses the full cell thickness, not the saturated part, so vertical conductances stay
            // the same from round to round.
            const float half1 = (top(j, i, k) - bot(j, i, k)) / 2, half2 = (top(j, i, k + 1) - bot(j, i, k + 1)) / 2;
            cv(j, i, k) = delr(j) * delc(i) / (half1 / vk(j, i, k) + half2 / vk(j, i, k + 1));
          }
        }
  };
  // Gauss-Seidel with over-relaxation; the conductances of the open layer
  // follow the heads between rounds.
  for (int round = 0; round < 4; ++round) {
    conductances();
    for (int sweep = 0; sweep < 5000; ++sweep) {
      float change = 0;
      for (int k = 1; k <= nl; ++k)
        for (int i = 1; i <= nr; ++i)
          for (int j = 1; j <= nc; ++j) {
            // Inactive cells and fixed heads are not updated, but fixed heads still act on their
            // neighbours.
            if (ibound(j, i, k) <= 0) continue;
            double sum = 0, weight = 0;
            const auto neighbour = [&](bool there, float c, int jj, int ii, int kk) {
              if (!there || c == 0) return;
              sum += double(c) * head(jj, ii, kk);
              weight += c;
            };
            // Arguments are evaluated before the call, so the check inside neighbour comes too
            // late to protect this lookup; the test on j avoids reading column 0.
            neighbour(active(j - 1, i, k), j > 1 ? cr(j - 1, i, k) : 0, j - 1, i, k);
            neighbour(active(j + 1, i, k), cr(j, i, k), j + 1, i, k);
            neighbour(active(j, i - 1, k), i > 1 ? cc(j, i - 1, k) : 0, j, i - 1, k);
            neighbour(active(j, i + 1, k), cc(j, i, k), j, i + 1, k);
            neighbour(active(j, i, k - 1), k > 1 ? cv(j, i, k - 1) : 0, j, i, k - 1);
            neighbour(active(j, i, k + 1), cv(j, i, k), j, i, k + 1);
            sum += wells(j, i, k);
            const float c = river_c(j, i, k);
            if (c > 0) {
              // Above the river bottom the leakage depends on the head, so the conductance also
              // joins the weight. Otherwise it is a constant inflow: with conductance 2, stage 10
              // and bottom 8, the sum grows by 4 and the weight by nothing.
              if (head(j, i, k) > river_bottom(j, i, k)) {
                sum += double(c) * stage(j, i, k);
                weight += c;
              } else {
                sum += double(c) * (stage(j, i, k) - river_bottom(j, i, k));
              }
            }
            // A cell with no connection and no head-dependent river term keeps its head, which
            // also avoids dividing by zero.
            if (weight == 0) continue;
            const float h = float(sum / weight);
            // Steps 1.6 times the way to the balanced head: from 10 towards 12 it lands on 13.2.
            const float next = head(j, i, k) + 1.6f * (h - head(j, i, k));
            change = std::max(change, std::abs(next - head(j, i, k)));
            head(j, i, k) = next;
          }
      // Ends the round once the largest change in a whole sweep is tiny; otherwise the sweep limit
      // ends it.
      if (change < 1e-6f) break;
    }
  }
  const float hnoflo = s.OPTIONS.HNOFLO;
  const GridSize size{nc, nr, nl};
  const std::filesystem::path folder = model_file.parent_path();
  Write_Head_File(folder / "heads.dat", 1, size, {{1, 1}},
                  [&](int j, int i, int k, int, int) { return active(j, i, k) ? head(j, i, k) : hnoflo; });
  // Flows out of each cell towards the next column, row and layer.
  Write_Budget_File(folder / "budget.dat", 1, size, {{1, 1}}, {"FLOW RIGHT FACE", "FLOW FRONT FACE", "FLOW LOWER FACE"},
                    [&](std::string_view label, int j, int i, int k, int, int) -> float {
                      // Positive means flow towards the higher index: conductance 5 with heads 10
                      // and 9 gives 5. The conductances are those the last round solved with, not
                      // recomputed from the final heads, so the flows match the solved balance.
                      const auto across = [&](const Field& c, int jj, int ii, int kk) {
                        return active(j, i, k) && active(jj, ii, kk) ? c(j, i, k) * (head(j, i, k) - head(jj, ii, kk)) : 0.0f;
                      };
                      if (label == "FLOW RIGHT FACE") return j < nc ? across(cr, j + 1, i, k) : 0.0f;
                      if (label == "FLOW FRONT FACE") return i < nr ? across(cc, j, i + 1, k) : 0.0f;
                      return k < nl ? across(cv, j, i, k + 1) : 0.0f;
                    });
  return {};
}

}  // namespace aqtest

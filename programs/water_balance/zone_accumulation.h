#pragma once
// The sums of the water budget engine: flow into and out of each zone in
// each layer per term slot, the whole model's per-cell terms, and the
// exchange between zones. All sums are 32-bit floats, added one value at a
// time in cell order (layer, row, column), so the order of the loops is part
// of the result.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace aqubud {

inline constexpr int MAX_LAYERS = 80;
inline constexpr int TERM_SLOTS = 18;
inline constexpr int MAX_ZONES = 50;

// Term slots (see budget_engine.h for the labels that fill them).
inline constexpr int SLOT_RIGHT = 3;
inline constexpr int SLOT_FRONT = 4;
inline constexpr int SLOT_LOWER = 5;        // 5 upper faces, 6 lower faces, any zone
inline constexpr int SLOT_LOWER_ZONES = 15;  // 15 upper faces, 16 lower faces, other zones

struct BudgetTables {
  std::vector<float> ZONEIN = std::vector<float>(MAX_LAYERS * TERM_SLOTS * MAX_ZONES, 0.0f);
  std::vector<float> ZONEOUT = std::vector<float>(MAX_LAYERS * TERM_SLOTS * MAX_ZONES, 0.0f);
  std::array<float, TERM_SLOTS> TOTIN{};
  std::array<float, TERM_SLOTS> TOTOUT{};
  std::vector<float> FLOWMAT = std::vector<float>(MAX_ZONES * MAX_ZONES, 0.0f);
  int32_t NZONE = 0;

  // 1-based: layer k, slot t, zone z.
  float& zone_in(int k, int t, int z) { return ZONEIN[index(k, t, z)]; }
  float& zone_out(int k, int t, int z) { return ZONEOUT[index(k, t, z)]; }
  float zone_in(int k, int t, int z) const { return ZONEIN[index(k, t, z)]; }
  float zone_out(int k, int t, int z) const { return ZONEOUT[index(k, t, z)]; }
  // Flow from zone i to zone j.
  float& flow(int i, int j) { return FLOWMAT[static_cast<size_t>((i - 1) + MAX_ZONES * (j - 1))]; }
  float flow(int i, int j) const { return FLOWMAT[static_cast<size_t>((i - 1) + MAX_ZONES * (j - 1))]; }

 private:
  static size_t index(int k, int t, int z) {
    return static_cast<size_t>((k - 1) + MAX_LAYERS * ((t - 1) + TERM_SLOTS * (z - 1)));
  }
};

// The zone of every cell (IA) and the values of one budget record (B), both
// with the column index fastest, then row, then layer.
struct CellGrid {
  int NCOL = 0, NROW = 0, NLAY = 0;
};

// A term given per cell. In the pass for zone 0 it fills the whole-model sums
// from every cell; in the pass for zone IZ >= 1 the zone's sums per layer.
void balan(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& tables, int T, int IZ,
           const CellGrid& grid);
// Flows through the right, front and lower cell faces (positive towards the
// neighbour of higher index). right and front count exchange with other
// zones in slots 3 and 4; lower1 counts every upper and lower face of the
// zone's cells in slots 5 and 6; lower2 counts the faces towards other zones
// in slots 15 and 16. right, front and lower2 also fill the exchange matrix
// in the pass of the smaller zone number. Nothing happens in the pass for
// zone 0.
void right(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& tables, int IZ,
           const CellGrid& grid);
void front(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& tables, int IZ,
           const CellGrid& grid);
void lower1(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& tables, int IZ,
            const CellGrid& grid);
void lower2(std::span<const int32_t> IA, std::span<const float> B, BudgetTables& tables, int IZ,
            const CellGrid& grid);

}  // namespace aqubud

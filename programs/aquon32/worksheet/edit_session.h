#pragma once
// What the worksheet reads and changes of the data editor's session: the
// working mode, the edited data, the current cell, layer and period, the
// values of the current layer and the cell-copy memory. One instance for the
// main window; the data editor fills it when it starts a session.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "aquon32/core/data_type_file.h"

namespace aq {

// LayerValues(set, row, column): the value sets of the edited data for the
// current layer; set, row and column from 1. A set is NROW x NCOL values,
// row by row, as Read_Layer_Data fills them.
struct LayerValueSets {
  int sets = 0, NCOL = 0, NROW = 0;
  std::vector<float> values;

  void resize(int set_count, int ncol, int nrow) {
    sets = set_count;
    NCOL = ncol;
    NROW = nrow;
    values.assign(std::size_t(set_count) * std::size_t(ncol) * std::size_t(nrow), 0.0f);
  }
  bool holds(int set, int row, int column) const {
    return set >= 1 && set <= sets && row >= 1 && row <= NROW && column >= 1 && column <= NCOL;
  }
  float& operator()(int set, int row, int column) { return values[index(set, row, column)]; }
  float operator()(int set, int row, int column) const { return values[index(set, row, column)]; }
  std::span<float> set_values(int set) {
    return std::span<float>(values).subspan(std::size_t(set - 1) * std::size_t(NCOL) * std::size_t(NROW),
                                            std::size_t(NCOL) * std::size_t(NROW));
  }
  std::size_t index(int set, int row, int column) const {
    return (std::size_t(set - 1) * std::size_t(NROW) + std::size_t(row - 1)) * std::size_t(NCOL) +
           std::size_t(column - 1);
  }
};

struct EditSession {
  static constexpr int kMaxSets = 20;

  // -1 model menus, 0 grid designer, 1 cell-by-cell input, 2 zonal input.
  std::int16_t EditorMode = -1;
  std::vector<int> EditList;     // the edited data type codes; EditList(1) is the first
  std::int16_t EditSetCount = 0;  // value sets of the edited data
  std::int16_t CellDialogKind = 0;
  std::string EditShortName;
  std::int16_t EditTransient = 0;  // -1: the edited data varies by stress period
  std::int16_t ZonesAllowed = 0;   // -1: the edited data takes zones
  std::int16_t CurrentPeriod = 1, CurrentLayer = 1, CurrentColumn = 1, CurrentRow = 1;
  LayerValueSets LayerValues;
  // LayerIbound and LayerIcbund of the current layer, with their border.
  BoundaryLayers Boundaries;
  // CellCopyValues(1..20); element 0 unused.
  std::array<float, kMaxSets + 1> CellCopyValues{};
  float CellCopyWidth = 0, CellCopyHeight = 0;
  std::int16_t DigitizerOn = 0;       // -1 while the mouse digitizes points
  std::int16_t PointUnderCursor = 0;  // digitized point remembered for a move, 0 none

  int first_code() const { return EditList.empty() ? 0 : EditList.front(); }
  float ibound(int row, int column) const {
    return Boundaries.LayerIbound.empty() ? 1.0f : Boundaries.ibound(row, column);
  }
  float icbund(int row, int column) const {
    return Boundaries.LayerIcbund.empty() ? 1.0f : Boundaries.icbund(row, column);
  }
};

}  // namespace aq

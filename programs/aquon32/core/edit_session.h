#pragma once
// The data editor's state, shared by the main window, the menu commands that
// start an edit, the cell dialogs, the worksheet tools and the core routines
// that mark a data set defined or show the current cell's values.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace aq {

// The values of the current layer: one value set per code of the edit list,
// indexed (set 1..sets, row 0..NROW, column 0..NCOL); row 0 and column 0 are
// not used.
struct LayerValueSets {
  int sets = 0, nrow = 0, ncol = 0;
  std::vector<float> values;

  void dimension(int setCount, int rows, int columns) {
    sets = setCount;
    nrow = rows;
    ncol = columns;
    values.assign(std::size_t(setCount) * std::size_t(rows + 1) * std::size_t(columns + 1), 0.0f);
  }
  float& operator()(int set, int row, int column) { return values[index(set, row, column)]; }
  float operator()(int set, int row, int column) const { return values[index(set, row, column)]; }
  std::size_t index(int set, int row, int column) const {
    return (std::size_t(set - 1) * std::size_t(nrow + 1) + std::size_t(row)) * std::size_t(ncol + 1) +
           std::size_t(column);
  }
};

// The values of EditorMode.
enum : std::int16_t { kModelMenus = -1, kGridDesigner = 0, kCellByCell = 1, kZonalInput = 2 };

struct EditSession {
  // -1 model menus, 0 grid designer, 1 cell-by-cell input, 2 zonal input.
  std::int16_t EditorMode = -1;
  std::int16_t CurrentDataType = 0;  // EditList(1); 0 in the grid designer
  // The codes of the session; entries EditListFirst..EditListLast are used,
  // entry k of that range being value set k.
  std::array<std::int16_t, 21> EditList{};
  std::int16_t EditListFirst = 0, EditListLast = 0;
  std::int16_t EditSetCount = 0;
  std::int16_t CellDialogKind = 1;  // 1..16: which cell dialog edits a cell
  std::string EditTitle, EditPrompt, EditHint, EditShortName;
  std::int16_t EditTransient = 0;  // the data vary by stress period
  std::int16_t ZonesAllowed = 0;
  std::array<float, 21> CellCopyValues{};  // entry k for value set k; 0 unused
  std::int16_t FirstEdit = 0;
  // The default value of the session's data (Edit_data_for's): cells of a
  // period or file without data read as it.
  float EditDefaultValue = 0;
  std::int16_t CurrentPeriod = 1, CurrentLayer = 1, CurrentColumn = 1, CurrentRow = 1;
  LayerValueSets LayerValues;
  std::int16_t CurrentSpecies = 1;  // MT3DMS species of per-species data
  // Outcome of the period table: 1 edit, 2 copy used, 3 cancelled, 4 leave.
  std::int16_t TransientChoice = 0;
  std::int16_t LeaveCancelled = 0;
  std::int16_t ReturnToWaterBudget = 0;
};

// The main program's edit session (one per program).
extern EditSession Editor;

}  // namespace aq

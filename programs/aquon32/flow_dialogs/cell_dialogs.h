#pragma once
// The cell dialog family (`CellValueDialog`): how a cell dialog is filled,
// how its boxes are read, checked and stored into the current cell or the
// selected zone, and how ">>" (`Transfer_Zone_Value`) writes a box into the
// cells of the zone. `Specify_One_Real` (one value) and `Specify_Two_values`
// (a value and its calibration parameter number) in full.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/zones.h"
#include "aquon32/flow_dialogs/dialog_common.h"

namespace aq {

inline constexpr int kMaxValueSets = 20;

// The values the cell dialogs leave behind, value sets 1..20 (element 0
// unused): `EnteredValues`, those accepted by the last OK in cell-by-cell
// input (the Reset Matrix command fills a layer with them). The cell-copy
// values are the edit session's (EditSession::CellCopyValues).
struct CellDialogValues {
  std::array<float, kMaxValueSets + 1> EnteredValues{};
};

// The values of the program (one per program).
extern CellDialogValues CellValues;

// The cell values of the current layer and stress period, by value set
// (from 1), column and row: the data editor's `LayerValues`, or one of its
// drawing copies (a single value set).
class LayerCells {
 public:
  virtual ~LayerCells() = default;
  virtual float get(int set, int column, int row) const = 0;
  virtual void set(int set, int column, int row, float value) = 0;
};

// A plain layer held in memory: sets × columns × rows, column by column.
class DenseLayerCells : public LayerCells {
 public:
  DenseLayerCells(int sets, int ncol, int nrow)
      : sets_(sets), ncol_(ncol), nrow_(nrow),
        values_(static_cast<std::size_t>(sets) * ncol * nrow, 0.0f) {}
  float get(int set, int column, int row) const override { return values_[index(set, column, row)]; }
  void set(int set, int column, int row, float value) override { values_[index(set, column, row)] = value; }

 private:
  std::size_t index(int set, int column, int row) const {
    return (static_cast<std::size_t>(set - 1) * ncol_ + (column - 1)) * nrow_ + (row - 1);
  }
  int sets_, ncol_, nrow_;
  std::vector<float> values_;
};

// What a cell dialog reads and writes of the data editor's session.
struct CellDialogContext {
  int EditorMode = 1;  // 1 cell-by-cell input, anything else zonal input
  std::vector<int> EditList;  // data type code of value set k at index k - 1
  std::string EditPrompt;
  int CurrentColumn = 1, CurrentRow = 1;
  int NCOL = 0, NROW = 0;
  LayerCells* LayerValues = nullptr;
  LayerCells* LayerIbound = nullptr;   // drawing copy of IBOUND (code 5), value set 1
  LayerCells* LayerIcbund = nullptr;   // drawing copy of ICBUND (code 40), value set 1
  ZoneTable* Zones = nullptr;
  const GridGeometry* Grid = nullptr;
  // The values the editor writes into each newly entered cell.
  std::array<float, kMaxValueSets + 1>* CellCopyValues = &Editor.CellCopyValues;
  // Shows the calibration parameter list of the running edit session
  // (its working copy) modally; empty where no session list can be shown.
  std::function<void()> ShowParameterList;

  bool cell_by_cell() const { return EditorMode == 1; }
  int code(int set) const {
    return set >= 1 && set <= static_cast<int>(EditList.size()) ? EditList[static_cast<std::size_t>(set - 1)] : 0;
  }
  ZoneRecord& selected_zone() const { return Zones->Zones[static_cast<std::size_t>(Zones->SelectedZone)]; }
};

// The data editor's layer as LayerCells: value sets of the session's
// LayerValues, or one of the IBOUND / ICBUND drawing copies (with their
// border of inactive cells).
class SessionLayerCells : public LayerCells {
 public:
  explicit SessionLayerCells(LayerValueSets& values) : values_(&values) {}
  float get(int set, int column, int row) const override { return (*values_)(set, row, column); }
  void set(int set, int column, int row, float value) override { (*values_)(set, row, column) = value; }

 private:
  LayerValueSets* values_;
};

class BoundaryLayerCells : public LayerCells {
 public:
  BoundaryLayerCells(BoundaryLayers& layers, bool icbund) : layers_(&layers), icbund_(icbund) {}
  float get(int, int column, int row) const override { return cells()[layers_->index(row, column)]; }
  void set(int, int column, int row, float value) override { cells()[layers_->index(row, column)] = value; }

 private:
  std::vector<float>& cells() const { return icbund_ ? layers_->LayerIcbund : layers_->LayerIbound; }
  BoundaryLayers* layers_;
  bool icbund_;
};

// A cell dialog's view of the program's edit session: the session's mode,
// codes, prompt, current cell, layer values and cell-copy values, the
// drawing copies (when loaded), the zones of the worksheet and the grid.
class SessionCellDialog {
 public:
  SessionCellDialog(EditSession& editor, BoundaryLayers* boundaries, ZoneTable& zones, const GridGeometry& grid);
  SessionCellDialog(const SessionCellDialog&) = delete;
  SessionCellDialog& operator=(const SessionCellDialog&) = delete;
  const CellDialogContext& context() const { return ctx_; }

 private:
  SessionLayerCells values_;
  std::optional<BoundaryLayerCells> ibound_, icbund_;
  CellDialogContext ctx_;
};

// Codes whose value must not be below 0: effective porosity, specific
// storage, the hydraulic conductivities, vertical leakance,
// transmissivity, storage coefficient and specific yield.
bool Is_Nonnegative_Code(int code);

// Load: the texts of boxes 0..count-1 (the current cell's value sets, or
// the selected zone's Params) and the title "Cell Value" / "Zone Value" of
// the one- and two-value dialogs.
std::vector<std::string> Cell_Dialog_Texts(const CellDialogContext& ctx, int count);
std::string Cell_Dialog_Title(const CellDialogContext& ctx);

// Common store of OK: value set k := values[k - 1] at the current cell with
// CellCopyValues and EnteredValues (cell-by-cell input), or Params (k) of the
// selected zone (zonal input).
void Store_Cell_Values(const CellDialogContext& ctx, const std::vector<float>& values);

// Reads every box in order; the first one that fails is refused (beep and
// focus, no message).
Check Read_Cell_Boxes(const std::vector<std::string>& texts, std::vector<float>& values);

// "Parameter Number must >= 0." unless the box reads as a number whose
// whole value fits 16 bits and is not negative; the number is stored as read.
Check Check_Parameter_Number(int field, const std::string& text, const std::string& title);

// `Specify_One_Real` OK: reads, checks the sign for the codes above and
// stores (the IBOUND and ICBUND drawing copies with the value set). Sets
// DialogCancelled to 0 on success.
Check Specify_One_Real_OK(const CellDialogContext& ctx, const std::string& text);

// `Specify_Two_values` OK: the value with the sign check, then the
// parameter number (rounded, 0..32767) stored as read.
Check Specify_Two_Values_OK(const CellDialogContext& ctx, const std::array<std::string, 2>& texts);

// `Transfer_Zone_Value`: box `set - 1`'s text into value set `set` of every
// cell whose real-world centre lies in the selected zone (and, with two or
// more zones, in no zone before it). progress gets the percentage after each
// column. Refused (nothing written) when the box cannot be read. With
// drawing_copies, codes 5 and 40 keep LayerIbound and LayerIcbund in step.
Check Transfer_Zone_Value(const CellDialogContext& ctx, int set, const std::string& text,
                          bool drawing_copies, const std::function<void(int percent)>& progress = {});

}  // namespace aq

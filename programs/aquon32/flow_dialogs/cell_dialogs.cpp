/*
 * Fills cell and zone dialogs from the edit session and writes accepted box texts back.
 * SessionCellDialog builds a CellDialogContext over the session's data; the load, OK and transfer
 * functions work through it, with cell_by_cell() choosing between the current cell and the
 * selected zone's Params. Box i, counted from 0, belongs to value set i + 1. An OK in zonal input
 * leaves the layer's cells as they are; they change when Transfer_Zone_Value runs.
 */
#include "aquon32/flow_dialogs/cell_dialogs.h"

#include "aquon32/core/program_identity.h"
#include "aquon32/worksheet/zone_digitizing.h"

namespace aq {

CellDialogValues CellValues;

namespace {

constexpr int kIboundCode = 5;
constexpr int kIcbundCode = 40;

Refusal Cell_Refusal(int field, const char* text) {
  return Refuse(field, text, kProgramTitle, platform::Icon::Exclamation);
}

// The drawing copy that follows value set 1 of the code, if any.
LayerCells* Drawing_Copy(const CellDialogContext& ctx) {
  // code(1) is 0 for an empty EditList, which also ends in null. The context's pointers are null
  // when a copy is not loaded, so callers test the result before writing.
  switch (ctx.code(1)) {
    case kIboundCode: return ctx.LayerIbound;
    case kIcbundCode: return ctx.LayerIcbund;
    default: return nullptr;
  }
}

}  // namespace

SessionCellDialog::SessionCellDialog(EditSession& editor, BoundaryLayers* boundaries, ZoneTable& zones,
                                     const GridGeometry& grid)
    : values_(editor.LayerValues) {
  if (boundaries && !boundaries->LayerIbound.empty()) ibound_.emplace(*boundaries, false);
  if (boundaries && !boundaries->LayerIcbund.empty()) icbund_.emplace(*boundaries, true);
  // Mode, codes, prompt and current cell are copied here, so later changes in the session do not
  // reach this context.
  ctx_.EditorMode = editor.EditorMode;
  // A first index below 1 gives an empty list. Codes are renumbered from 1: with EditListFirst = 3
  // and EditListLast = 4, code(1) is EditList[3] and code(2) is EditList[4].
  for (int k = editor.EditListFirst; k >= 1 && k <= editor.EditListLast && k <= kMaxValueSets; ++k)
    ctx_.EditList.push_back(editor.EditList[static_cast<std::size_t>(k)]);
  ctx_.EditPrompt = editor.EditPrompt;
  ctx_.CurrentColumn = editor.CurrentColumn;
  ctx_.CurrentRow = editor.CurrentRow;
  ctx_.NCOL = grid.columns();
  ctx_.NROW = grid.rows();
  // The context points into this object's own members, so a copied object would refer to the old
  // one's; the context must not be used after this object is gone.
  ctx_.LayerValues = &values_;
  ctx_.LayerIbound = ibound_ ? &*ibound_ : nullptr;
  ctx_.LayerIcbund = icbund_ ? &*icbund_ : nullptr;
  ctx_.Zones = &zones;
  ctx_.Grid = &grid;
  ctx_.CellCopyValues = &editor.CellCopyValues;
}

Check Check_Parameter_Number(int field, const std::string& text, const std::string& title) {
  const auto parameter = Read_Real(text);
  const auto rounded = Read_Whole(text);
  // The rounded value only decides acceptance; Specify_Two_Values_OK stores the Read_Real result,
  // so 2.4 stays 2.4.
  if (parameter && rounded && *rounded >= 0) return std::nullopt;
  return Refuse(field, "Parameter Number must >= 0.", title, platform::Icon::Exclamation);
}

bool Is_Nonnegative_Code(int code) {
  return (code >= 6 && code <= 9) || code == 51 || (code >= 60 && code <= 62);
}

std::vector<std::string> Cell_Dialog_Texts(const CellDialogContext& ctx, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    const float v = ctx.cell_by_cell() ? ctx.LayerValues->get(i + 1, ctx.CurrentColumn, ctx.CurrentRow)
                                       : ctx.selected_zone().Params[static_cast<std::size_t>(i + 1)];
    texts.push_back(Box_Text(v));
  }
  return texts;
}

std::string Cell_Dialog_Title(const CellDialogContext& ctx) {
  return ctx.cell_by_cell() ? "Cell Value" : "Zone Value";
}

void Store_Cell_Values(const CellDialogContext& ctx, const std::vector<float>& values) {
  for (int k = 1; k <= static_cast<int>(values.size()); ++k) {
    const float v = values[static_cast<std::size_t>(k - 1)];
    if (ctx.cell_by_cell()) {
      // The cell-copy value is read back from the layer, so it holds what the cell took, while
      // EnteredValues keeps the number passed in.
      ctx.LayerValues->set(k, ctx.CurrentColumn, ctx.CurrentRow, v);
      (*ctx.CellCopyValues)[static_cast<std::size_t>(k)] = ctx.LayerValues->get(k, ctx.CurrentColumn, ctx.CurrentRow);
      CellValues.EnteredValues[static_cast<std::size_t>(k)] = v;
    } else {
      ctx.selected_zone().Params[static_cast<std::size_t>(k)] = v;
    }
  }
}

// After a refusal, values holds the boxes before the failing one, so use it only when nothing is
// refused.
Check Read_Cell_Boxes(const std::vector<std::string>& texts, std::vector<float>& values) {
  values.clear();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto v = Read_Real(texts[i]);
    if (!v) return Refuse_Quietly(static_cast<int>(i));
    values.push_back(*v);
  }
  return std::nullopt;
}

Check Specify_One_Real_OK(const CellDialogContext& ctx, const std::string& text) {
  const auto v = Read_Real(text);
  if (!v) return Refuse_Quietly(0);
  if (Is_Nonnegative_Code(ctx.code(1)) && *v < 0) return Cell_Refusal(0, "Please enter a positive value.");
  CellValues.EnteredValues[1] = *v;
  if (ctx.cell_by_cell()) {
    ctx.LayerValues->set(1, ctx.CurrentColumn, ctx.CurrentRow, *v);
    (*ctx.CellCopyValues)[1] = *v;
    if (LayerCells* copy = Drawing_Copy(ctx)) copy->set(1, ctx.CurrentColumn, ctx.CurrentRow, *v);
  } else {
    ctx.selected_zone().Params[1] = *v;
    (*ctx.CellCopyValues)[1] = *v;
  }
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

Check Specify_Two_Values_OK(const CellDialogContext& ctx, const std::array<std::string, 2>& texts) {
  const auto value = Read_Real(texts[0]);
  if (!value) return Refuse_Quietly(0);
  if (Is_Nonnegative_Code(ctx.code(1)) && *value < 0) return Cell_Refusal(0, "Please enter a positive value.");
  if (auto refused = Check_Parameter_Number(1, texts[1], kProgramTitle)) return refused;
  // The dereference relies on Check_Parameter_Number having read the same text. Both boxes are
  // checked before this store, so a refusal of either changes nothing.
  Store_Cell_Values(ctx, {*value, *Read_Real(texts[1])});
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

Check Transfer_Zone_Value(const CellDialogContext& ctx, int set, const std::string& text,
                          bool drawing_copies, const std::function<void(int)>& progress) {
  const auto v = Read_Real(text);
  if (!v) return Refuse_Quietly(set - 1);
  const ZoneTable& table = *ctx.Zones;
  const int selected = table.SelectedZone;
  LayerCells* copy = drawing_copies && set == 1 ? Drawing_Copy(ctx) : nullptr;
  for (int c = 1; c <= ctx.NCOL; ++c) {
    for (int r = 1; r <= ctx.NROW; ++r) {
      const float x = ctx.Grid->X_WORLD(c, r);
      const float y = ctx.Grid->Y_WORLD(c, r);
      if (!Is_Point_In_Zone(table, x, y, selected)) continue;
      // Where zones overlap, the first one found owns the cell: with zone 2 selected, a cell also
      // inside zone 1 is skipped. A single zone needs no such search.
      if (table.ZoneCount >= 2) {
        const auto first = Find_Zone_At(table, x, y);
        if (!first || *first != selected) continue;
      }
      ctx.LayerValues->set(set, c, r, *v);
      if (copy) copy->set(1, c, r, *v);
    }
    // Whole percent, rounded down: column 3 of 8 reports 37, and the last column 100.
    if (progress) progress(static_cast<int>(100LL * c / ctx.NCOL));
  }
  return std::nullopt;
}

}  // namespace aq

#pragma once
// Grid refinement: columns, rows and layers of a model are split into equal
// sub-cells and the whole model is carried over to the refined grid (grid
// file, model file, layer options, every data type file with its zone file,
// the dispersion, reaction, species, borehole and MOC3D settings files).
// Afterwards the model is an ordinary model with the larger dimensions.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/file_set_replacement.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/ui.h"

namespace aq {

// Largest step count of one column, row or layer.
inline constexpr int kMaxRefinementStep = 10;

// What a refinement does: the old and new dimensions and, per old column
// (row, layer), its step count and the last new one inside it, and per new
// column (row, layer) the old one that holds it. Kept after the refinement.
struct RefinementPlan {
  std::int16_t OldNCOL = 0, OldNROW = 0, OldNLAY = 0;
  std::int16_t NCOL = 0, NROW = 0, NLAY = 0;
  // Index 1..Old (element 0 unused): the step counts used.
  std::vector<std::int16_t> ColumnSteps, RowSteps, LayerSteps;
  // Index 0..Old: entry k is the number of the last new column (row, layer)
  // inside old column (row, layer) k; entry 0 is 0.
  std::vector<float> CumColumnSteps, CumRowSteps, CumLayerSteps;
  // Index 1..new (element 0 unused).
  std::vector<std::int16_t> ParentColumn, ParentRow, ParentLayer;

  // Position (from 1) of a new column (row, layer) inside its old one.
  int sub_column(int i) const { return i - int(CumColumnSteps[std::size_t(ParentColumn[std::size_t(i)] - 1)]); }
  int sub_row(int j) const { return j - int(CumRowSteps[std::size_t(ParentRow[std::size_t(j)] - 1)]); }
  int sub_layer(int k) const { return k - int(CumLayerSteps[std::size_t(ParentLayer[std::size_t(k)] - 1)]); }
  // The top new layer of old layer l.
  int first_sub_layer(int l) const { return int(CumLayerSteps[std::size_t(l - 1)]) + 1; }
};

// The last refinement of the program.
extern RefinementPlan Refinement;

// The plan for the step counts over a grid of the old dimensions; a step
// count outside 1..10, or missing, counts as its nearest limit (missing: 1).
RefinementPlan Plan_Refinement(const RefinementStepCounts& steps, int old_ncol, int old_nrow, int old_nlay);

// The refusal of a refined grid that a model cannot hold, empty when it fits.
std::optional<platform::Message> Refinement_Limit_Refusal(int ncol, int nrow, int nlay);

// The question before a refinement to more than 80000 cells, empty below.
std::optional<platform::Message> Refinement_Memory_Question(int ncol, int nrow, int nlay);

// The codes Refine_Data_Type passes over: zone files, scratch codes and
// codes without a data file.
bool Refinement_Skips_Code(int code);

// New layer k of a code on the refined grid (NROW x NCOL, row by row) from
// the layer of its parent on the old grid. partner is, for the top
// elevations (code 3), the old bottoms of the parent layer and, for the
// bottoms (code 4), the old tops; without it the elevations are copied.
void Refine_Layer_Values(int code, const RefinementPlan& plan, int k, std::span<const float> parent,
                         const float* partner, std::span<float> out);

// Carries the data type file of a code and its zone file to the refined
// grid. ctx describes the model on the new grid. Both are written anew
// beside their names as files of the set, which puts them in place with the
// rest of the model; until then every old file stays as it was and is what
// is read (the old bottoms for the tops, the old tops for the bottoms).
// Failures say which file could not be carried over.
FileResult Refine_Data_Type(const FileContext& ctx, const RefinementPlan& plan, int code, FileSetReplacement& files);

// The main window's display while the data are carried over: the progress
// bar over codes 3..1300 and the status fields.
class RefinementDisplay {
 public:
  virtual ~RefinementDisplay() = default;
  // Hide the status fields, show the caption and a bar of maximum steps.
  virtual void begin(int maximum, const std::string& caption) { (void)maximum, (void)caption; }
  virtual void progress(int value) { (void)value; }
  // Hide the bar; the status fields shown again when show_status_fields.
  virtual void end(bool show_status_fields) { (void)show_status_fields; }
};

// The main window's display, installed once (nullptr: none).
void Set_Refinement_Display(RefinementDisplay* display);

enum class RefinementOutcome { Refused, Declined, Done, Failed };

// Refines the open model (CurrentModel, Model, Grid, Layers) by the step
// counts of RefinementSteps and carries every file over; flag non-zero shows
// the status fields again at the end. Every file is written anew beside its
// name and all are put in place only when all are whole, the model file
// last: a failure leaves the model as it was and says which file could not
// be carried over, and the end of the program at any moment leaves a model
// that its next opening makes the old or the new one, whole. RefinementSteps
// is all 1 afterwards, whatever happened.
RefinementOutcome Refine_Grid(std::int16_t& flag);

}  // namespace aq

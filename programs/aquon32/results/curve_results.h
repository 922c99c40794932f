#pragma once
// The simulated values at the observation boreholes behind the time-series
// graphs: for one quantity, the value at every active borehole at every
// time the quantity's result file holds, interpolated between the four
// surrounding cell centres, in a table sorted by borehole and time that the
// graph, the value tables and the scatter diagram read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/time_table.h"
#include "aquon32/moc3d/moc3d_settings.h"

namespace aq {

// CurveQuantity codes.
enum : std::int16_t {
  kCurveHead = 1, kCurveDrawdown = 2, kCurveMt3dConc = 3, kCurveCompaction = 4, kCurvePreconsolidation = 5,
  kCurveSubsidence = 6, kCurveMoc3dConc = 7, kCurveMt3dmsConc = 8
};
bool Is_Concentration_Quantity(std::int16_t quantity);

struct CalculatedPoint {
  std::string name = std::string(BoreholeRecord::kNameLength, ' ');
  std::int16_t BoreholeNumber = 0;
  float Time = 0;
  float Value = 0;
};

// The graph's state while the program runs.
struct CurveState {
  std::int16_t CurveQuantity = kCurveHead;
  std::vector<CalculatedPoint> CalculatedPoints;  // 1..MaxObservations, element 0 unused
  std::int16_t CalculatedPointCount = 0;
  std::int32_t TotalTimeSteps = 0;
  std::vector<float> ResultTimeList;  // the concentration walks' times, 1..count
  // The axes of the line plot; they persist from one graph to the next.
  float TimeMin = 0, TimeMax = 0, ValueMin = 0, ValueMax = 0;
  std::int16_t XTicks = 10, YTicks = 10;

  explicit CurveState(int maxObservations = 10000) : CalculatedPoints(std::size_t(maxObservations) + 1) {}
  int MaxObservations() const { return int(CalculatedPoints.size()) - 1; }
};

extern CurveState Curves;

// What the walk reads of the open model.
struct CurveModel {
  std::filesystem::path folder;
  int NCOL = 0, NROW = 0, NLAY = 0;
  const GridGeometry* grid = nullptr;
  GridPositionSettings position;
  OptionsSettings options;  // HNOFLO, HDRY, CINACT
  const TimeTable* times = nullptr;
  const BoreholeTable* boreholes = nullptr;
  const Moc3dSettingsRecord* moc3d = nullptr;  // MOC3D concentrations only
  int species = 1;                             // MT3DMS concentrations only
};

// The main window's progress bar and status text while the walk runs.
struct CurveProgress {
  std::function<void(int percent)> meter;
  std::function<void(const std::string& text)> status;  // empty: hidden
};

// The quantity's result file in the model folder.
std::filesystem::path Curve_Result_File(std::int16_t quantity, const CurveModel& model);

// True when v is a value of the quantity (not CINACT for concentrations,
// neither HNOFLO nor HDRY for the others).
bool Is_Curve_Value(std::int16_t quantity, float v, const OptionsSettings& options);

// The cells around a point in grid coordinates: the centre interval (left
// column, top row; 0..NCOL and 0..NROW) and the containing cell (0 outside).
struct InterpolationCells {
  std::int16_t left = 0, top = 0, column = 0, row = 0;
};
InterpolationCells Find_Interpolation_Cells(const GridGeometry& grid, float x, float y);

// A real-world point (X, Y) in grid coordinates with its cells, found once
// for every layer and time it is interpolated at.
struct GridPoint {
  float x = 0, y = 0;
  InterpolationCells cells;
  bool inside() const { return cells.column != 0 && cells.row != 0; }
};
GridPoint Locate_Grid_Point(const GridGeometry& grid, const GridPositionSettings& position, float X, float Y);

// The value the border ring holds for the quantity: CINACT for
// concentrations, HDRY for the others.
float Interpolation_Border(std::int16_t quantity, const OptionsSettings& options);

// One layer with its border ring: (NCOL + 2) x (NROW + 2) values, column 0
// and NCOL + 1, row 0 and NROW + 1 the ring.
struct InterpolationGrid {
  int NCOL = 0, NROW = 0;
  std::vector<float> values;
  void make(int ncol, int nrow, float border);
  float& at(int column, int row) { return values[std::size_t(row) * std::size_t(NCOL + 2) + std::size_t(column)]; }
  float at(int column, int row) const { return values[std::size_t(row) * std::size_t(NCOL + 2) + std::size_t(column)]; }
  // A layer as the readers give it (row 1 first) into the inner cells.
  void take(const std::vector<float>& layer);
};

// The value at (x, y) weighted over the four corners whose values count.
float Interpolate_Value(std::int16_t quantity, const InterpolationGrid& values, const GridGeometry& grid,
                        const OptionsSettings& options, float x, float y, const InterpolationCells& cells);

// Fills the table for the quantity (every slot blanked first) and sorts it
// by borehole and time. When the table overflows, the warning is shown and
// the walk ends with what it has.
void Read_Curve_Results(std::int16_t quantity, const CurveModel& model, CurveState& state,
                        const CurveProgress& progress = {});

// The warning of a full table.
std::string Point_Limit_Message(int maxObservations);

}  // namespace aq

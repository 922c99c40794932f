#pragma once
// The pathline program's model: the whole grid held in memory (cell status,
// elevations, porosity, heads, drawdowns, flows and velocities), the time
// discretisation, the flow time step that is loaded, and the settings it
// keeps in the main program's model file. One instance per program
// (`Track`); the routines take it as an argument so they run alone in tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/display/print_layout.h"
#include "platform/zeroed_allocator.h"

namespace aqtrak {

// A cell array indexed (column, row, layer) from 0 up to the extents given
// to resize (inclusive). Layers are stored one after the other and a layer
// row by row, so a layer of a file or result record is one contiguous block.
template <class T>
struct CellArray {
  int max_column = -1, max_row = -1, max_layer = -1;
  std::vector<T, platform::ZeroedAllocator<T>> values;

  // Every cell T{}: fresh memory of the system comes zeroed and is not
  // written again (see ZeroedAllocator).
  void resize(int columns, int rows, int layers) {
    max_column = columns;
    max_row = rows;
    max_layer = layers;
    values = {};  // the old memory goes first
    values = decltype(values)(std::size_t(columns + 1) * std::size_t(rows + 1) * std::size_t(layers + 1));
  }
  std::size_t index(int column, int row, int layer) const {
    return (std::size_t(layer) * std::size_t(max_row + 1) + std::size_t(row)) * std::size_t(max_column + 1) +
           std::size_t(column);
  }
  T& operator()(int column, int row, int layer) { return values[index(column, row, layer)]; }
  const T& operator()(int column, int row, int layer) const { return values[index(column, row, layer)]; }
  bool empty() const { return values.empty(); }
  void fill(const T& value) { std::fill(values.begin(), values.end(), value); }
};

// One map slot of [DXF_MAPS].
struct MapSlotSettings {
  std::string FILE;
  float SHIFT_X = 0, SHIFT_Y = 0, FACTOR = 1;
  std::int16_t DISPLAY = 0;
  std::int32_t COLOR = 0;
};

// Colours are red + 256 * green + 65536 * blue.
struct TrackColors {
  std::int32_t MESH = 12632256, INACTIVE_CELL = 8421504, FIXEDHEAD_CELL = 8388608,
               FIXEDCONC_CELL = 4227327, GHB_CELL = 16448, DISCHARGE_WELL = 255,
               RECHARGE_WELL = 16711680, DRAIN = 8454143, RIVER = 16776960,
               Horizontal_Flow_Barriers = 0, Bores = 0, Contours = 255, Reservoir = 8404992,
               DIGI_POINTS = 0, CHD = 7404992;
  float MinContour = 8388608, MaxContour = 0;
};

struct TrackAppearance {
  std::int16_t MESH = -1, INACTIVE_CELL = -1, FIXEDHEAD_CELL = -1, FIXEDCONC_CELL = -1, GHB_CELL = -1,
               DISCHARGE_WELL = -1, RECHARGE_WELL = -1, DRAIN = -1, RIVER = -1,
               Horizontal_Flow_Barriers = -1, ZONES = 0, BORES = -1, CONTOURS = 0, IGNORE_INACTIVE = -1,
               RESERVOIR = -1, DIGI_POINTS = -1, Time_variant_specified_head = -1;
};

struct CrossSectionSettings {
  std::int16_t VISIBLE = -1, SHOW_GRID = -1, WATER_TABLE = -1;
  float EXAGGERATION = 1;
};

// The printed picture's size and margins in millimetres: the main program's
// print layout record; the model file keys name its fields Width, Height,
// Left, Top, Use_full_page and Center_on_page.
using ImageSettings = aq::PrintSettings;

// What the pathline program keeps in the model file besides [TIME].
struct TrackSettings {
  std::int16_t TrackingMode = 1;  // "AQTRAK SIMULATION_MODE": 1 flowlines, 2 transient pathlines
  float HNOFLO = -999.99f, HDRY = -1e30f;
  aq::GridPositionSettings GRIDPOSITION;
  float SIN_ANGLE = 0, COS_ANGLE = 1;
  TrackColors COLOR;
  TrackAppearance GRID_APPEARANCE;
  std::int16_t CONTOURS_Visible = 0;  // the contour drawing's own copy of GRID_APPEARANCE.CONTOURS
  std::int16_t IncludeLowerXsection = 1, IncludeRightXsection = 1;
  std::int16_t ProjectionColumn = 1, ProjectionRow = 1;
  CrossSectionSettings CROSS_SECTIONS;
  std::array<MapSlotSettings, 9> MapSlot{};  // slots 1..8
  // [CONTOURS]: exponential labels with two decimals, turned uphill, of the heads.
  aq::ContourLabelSettings CONTOUR_LABELS{
      .LabelStyle = 1, .DataSource = 0, .Decimal = 2, .LabelPrefix = {}, .LabelSuffix = {}, .LabelUphill = -1};
  std::int16_t VectorsVisible = 0, VectorSize = 25;
  std::int32_t VectorColor = 0;
  ImageSettings IMAGE;
  std::int32_t NewParticleColor = 255;  // [COLOR] "Particles"
};

// The stress periods kept (the active ones) and the tracking time settings
// of [TIME].
struct TimeDiscretization {
  std::int16_t NPER = 1;
  // Indexed 0..N; entries 1..NPER are the kept periods.
  std::vector<float> PERLEN{0, 1}, TSMULT{0, 1};
  std::vector<std::int16_t> NSTP{0, 1};
  std::int16_t ITMUNI = 0;
  std::int16_t TrackingTimeUnit = 1;  // 0 undefined, 1 s, 2 min, 3 h, 4 d, 5 years
  double StepLength = 31557600;
  std::int32_t MaxSteps = 100;
  double MarkInterval = 1;
  std::int32_t MarkSizePlan = 10, MarkSizeSections = 3;
  std::int16_t MarkOnPlan = 0, MarkOnSections = 0;
};

// Which face takes the recharge (0 top, 1 bottom, 2 top when positive and
// bottom otherwise, 3 none) and the evapotranspiration (0 top, 1 none).
struct FluxAssignment {
  std::int16_t RechargeAssignment = 2;
  std::int16_t EtAssignment = 0;
};

// The files named by a MODFLOW name file (import).
struct ImportFiles {
  std::filesystem::path MAIN, RCH, WEL, RIV, STR, DRN, GHB, CHD, EVT;
};

struct TrackModel {
  aq::ModelRecord Record;  // NCOL, NROW, NLAY, NPER and MenuState
  TrackSettings Settings;
  TimeDiscretization Time;
  std::int16_t KPER = 1, KSTP = 1;

  // The grid: widths indexed 1..N, edges 0..N, centres 0..N+1.
  std::vector<float> DELR, DELC, X_EDGE, Y_EDGE, X_CENTER, Y_CENTER;
  std::vector<std::int16_t> LAYCON;  // layers 0..NLAY
  CellArray<float> FLOW_RIGHT_FACE, FLOW_FRONT_FACE, FLOW_LOWER_FACE, VX, VY, VZ, RECHARGE_FLOW, ET_FLOW;
  CellArray<std::int16_t> IBOUND, IBOUND_SAVED;  // columns and rows 0..N+1 (a border of 0)
  CellArray<float> POROSITY, HEAD, DDOWN, TOP, BOT;
  // -1 a cell with an internal sink; 1 a cell into which a package only
  // gives water (an internal source); 0 any other cell.
  CellArray<std::int16_t> SINK_FLAG;

  std::filesystem::path OpenModelPath;  // empty: no model is open
  std::string OpenModelTitle;
  std::filesystem::path ModelSettingsPath;
  std::filesystem::path HeadFilePath, DrawdownFilePath, BudgetFilePath;
  bool HeadsLoaded = false, DrawdownsLoaded = false, FlowsLoaded = false, FlowsReady = false;
  bool ImportedModel = false, ImportHasRCH = false, ImportHasEVT = false;
  ImportFiles Imported;
  std::int16_t PlanLayer = 1;
  // Tracking settings that the model file does not keep.
  bool StopAtSinks = true;
  bool StopAtTimeLimit = false;
  FluxAssignment Flux;
  float MaxVelocity = -1e30f;  // largest cell-centre speed
  // Pathlines in the colour of the layer a particle is in (layers 0..NLAY).
  bool UseLayerColors = false;
  std::vector<std::int32_t> LayerColors;
  // The 20 bytes after each layer's colour in the layer colour file, kept
  // as read (layers 0..NLAY).
  std::vector<std::array<std::uint8_t, 20>> LayerColorTails;
  float HeadMin = 1e30f, HeadMax = -1e30f, DdownMin = 1e30f, DdownMax = -1e30f;
  // The contour-level table of the open model: records 0..ContourCount.
  aq::ContourLevels ContourLevelTable;
  // Whether File > Save Drawdowns As is offered (the last drawdown load read
  // every layer).
  bool SaveDrawdownsEnabled = false;

  int NCOL() const { return Record.NCOL; }
  int ContourCount() const { return static_cast<int>(ContourLevelTable.size()) - 1; }
  int NROW() const { return Record.NROW; }
  int NLAY() const { return Record.NLAY; }
  // OpenModelPath without its last four characters (".aq5").
  std::filesystem::path model_base() const;
};

// The program's model.
extern TrackModel Track;

// OpenModelPath without its last four characters: the base of every
// companion file.
std::filesystem::path Model_Base(const std::filesystem::path& model_path);

// An export named as a file the open model is read from (its model file and
// the files beside it, the engine results and imported files it reads) is
// refused with a message titled title: true when refused.
bool Refuse_Model_File(const TrackModel& model, const std::filesystem::path& path, const std::string& title);

// Creates every model array anew, zero-filled, for the grid size of the
// record (grid, borders and the layer table as TrackModel describes).
void Allocate_Cell_Arrays(TrackModel& model);

// Whether the cell arrays are sized for the record's grid.
bool Arrays_Fit_Grid(const TrackModel& model);

// Grid edges and centres from DELR and DELC (edge 0 is 0; the centre past
// the last column or row is the last edge).
void Compute_Grid_Edges(TrackModel& model);

// The tracking state that a new model starts with: one stress period of
// length 1, time step (1, 1), the time settings of a year in seconds, and
// every setting of TrackSettings at its default but the grid position and
// the print layout. The arrays are kept.
void Reset_Model_Settings(TrackModel& model);

}  // namespace aqtrak

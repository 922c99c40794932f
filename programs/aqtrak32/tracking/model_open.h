#pragma once
// Opening a model of the main program in the pathline program: the model
// file's settings, the grid file, the data type files of cell status,
// elevations and porosity, then the time discretisation, sink cells, layer
// types and the results of the current time step. Also the two readers of
// the main program's data type files that the pathline program uses.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "aqtrak32/tracking/track_model.h"
#include "aquon32/core/data_type_file.h"

namespace aqtrak {

// The codes whose files hold one layer per record.
bool Has_Single_Layer(int code);

// The data type file routines' view of the model.
aq::FileContext Track_File_Context(const TrackModel& model);

// One layer of one stress period of a code into values (NROW x NCOL, row 1
// first, columns fastest). A missing file gives default_value everywhere
// and false (the file is not created); a period without a record gives the
// default and true. Code 85 is always read for stress period 1. A damaged
// file gives default_value everywhere and, with problem, its message there.
bool Load_Data_Type_Layer(const TrackModel& model, int code, int period, int layer, std::span<float> values,
                          float default_value, std::string* problem = nullptr);

struct CellValue {
  float value = 0;
  bool found = false;  // the file exists
};
CellValue Get_Cell_Value(const TrackModel& model, int code, int period, int column, int row, int layer,
                         float default_value);

// Smallest and largest value of layer PlanLayer over the cells whose IBOUND
// is not 0; 1e30 and -1e30 when there is none.
void Find_Layer_Min_Max(const TrackModel& model, const CellArray<float>& values, float& minimum, float& maximum);

// What the open asks of the main window. Every member may be empty.
struct OpenView {
  std::function<void(int step)> progress;  // 0..12
  std::function<void(const std::string& caption)> caption;
  // Same model opened again: particles back to their start positions.
  std::function<void()> reset_particles;
  // Another model: the program's working state back to its defaults.
  std::function<void()> set_defaults;
};

// Opens the model file at path (steps after the file was chosen). False,
// after its message, when the file does not exist or the model's grid
// cannot be used; the model is then closed (OpenModelPath empty).
bool Open_Pathline_Model(TrackModel& model, const std::filesystem::path& path, const OpenView& view = {});

// The size of the grid from [DIMENSION] and the grid file: empty when the
// counts can size the arrays, otherwise the message.
std::string Grid_Size_Problem(int ncol, int nrow, int nlay);

}  // namespace aqtrak

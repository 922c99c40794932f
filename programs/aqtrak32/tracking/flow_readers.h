#pragma once
// The pathline program's readers of the flow results: one layer of heads or
// drawdowns, one cell-by-cell flow term of all layers, and the four loads
// that fill the model's arrays for the current time step (KSTP, KPER).
// Every reader returns its failure; with show_messages it also shows it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "aqtrak32/tracking/track_model.h"

namespace aq {
class ResultFile;
}

namespace aqtrak {

// The record layout of a result file: 0 plain, 1 with 4-byte markers,
// 2 segmented, -1 unsupported.
std::int16_t Detect_Head_Layout(const std::filesystem::path& path);
std::int16_t Detect_Drawdown_Layout(const std::filesystem::path& path);
std::int16_t Detect_Budget_Layout(const std::filesystem::path& path);

// kind 1 head, 2 drawdown. layer: NCOL x NROW values, row 1 first.
bool Read_Result_Layer(int kstp, int kper, int layer, const std::filesystem::path& path, int ncol, int nrow,
                       std::span<float> values, bool show_messages, int kind);

// The first term of the time step whose TEXT contains label, into values
// (sized 1..NCOL x 1..NROW x 1..NLAY and cleared first). With open_file,
// the budget file is opened and indexed there once for all the terms read
// through it; the messages and answers are those of a fresh opening.
bool Read_Cell_Flow_Term(int kstp, int kper, const std::string& label, const std::filesystem::path& path,
                         int ncol, int nrow, int nlay, CellArray<float>& values, bool show_messages,
                         aq::ResultFile* open_file = nullptr);
// The same term handed over layer by layer, for a caller that needs no
// array of all layers: take(k, values) for k = 1..NLAY, the layer's NCOL x
// NROW values row by row. The messages and the answer are those of
// Read_Cell_Flow_Term; a false answer may come after some layers were
// handed over.
bool Read_Cell_Flow_Term_Layers(int kstp, int kper, const std::string& label, const std::filesystem::path& path,
                                int ncol, int nrow, int nlay, bool show_messages,
                                const std::function<void(int k, std::span<const float> values)>& take,
                                aq::ResultFile* open_file = nullptr);

// HEAD of every layer; a valid head switches an inactive cell active, an
// HNOFLO, HDRY or above-1e25 head switches the cell inactive.
void Load_Heads(TrackModel& model, bool show_messages);
// DDOWN of every layer; SaveDrawdownsEnabled follows whether all were read.
void Load_Drawdowns(TrackModel& model, bool show_messages);
// LAYCON from <model>.layer_type, else from the layer options file <model>.l.
void Load_Layer_Types(TrackModel& model);
// The flow terms of the current time step, once until FlowsLoaded is
// cleared. False when a face term could not be read.
bool Load_Cell_Flows(TrackModel& model, bool show_messages);

}  // namespace aqtrak

#pragma once
// The arrays of the array package files (recharge, ET, density, reservoir,
// interbed storage): each one an array control record whose LOCAT is the
// package's own unit, then the values of one layer.
#include <string>
#include <vector>

#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/writer_helpers.h"

namespace aq {

class PackageArrays {
 public:
  PackageArrays(const FlowInput& in, EngineFile& file, WriterState& state, int LOCAT)
      : ncol_(in.NCOL()), nrow_(in.NROW()), file_(file), state_(state), LOCAT_(LOCAT), data_(in.data),
        markers_(in.markers),
        values_(static_cast<std::size_t>(in.NCOL()) * static_cast<std::size_t>(in.NROW())) {}

  // Layer k of a code in stress period p, read and kept as the current values.
  void read(DataTypeReader& code, int p, int k) {
    FileResult r = code.read_layer(p, k, values_, 0.0f);
    if (!r.ok && failure_.empty()) failure_ = r.message;
  }
  // The current values as 14-column reals ("G14.0") or 3-column integers ("I3").
  void real(const std::string& label) {
    state_.ArrayLabel = label;
    Print_Array_Control_Record(file_, state_, LOCAT_, 1, ncol_, "G14.0");
    int fc = 0, fr = 0;
    Print_Layer_Free(file_, state_, ncol_, nrow_, {values_, ncol_}, false, fc, fr);
  }
  void integer(const std::string& label) {
    state_.ArrayLabel = label;
    Print_Array_Control_Record(file_, state_, LOCAT_, 1, ncol_, "I3");
    int fc = 0, fr = 0;
    Print_Layer_Fixed(file_, state_, 3, ncol_, nrow_, {values_, ncol_}, fc, fr);
  }
  void real(const std::string& label, DataTypeReader& code, int p, int k) {
    read(code, p, k);
    real(label);
  }
  // A real array that carries parameter numbers (the companion code
  // `parameters`, same period and layer): in a template its cells that name
  // an active parameter get the parameter's marker.
  void marked(const std::string& label, DataTypeReader& code, int p, int k, int parameters) {
    read(code, p, k);
    if (!markers_) {
      real(label);
      return;
    }
    numbers_.resize(values_.size());
    FileResult r = Read_Layer_Data(data_, parameters, p, k, numbers_, 0.0f, Report::Quiet);
    if (!r.ok && failure_.empty()) failure_ = r.message;
    state_.ArrayLabel = label;
    Print_Array_Control_Record(file_, state_, LOCAT_, 1, ncol_, "G14.0");
    int fc = 0, fr = 0;
    Print_Layer_Free(file_, state_, ncol_, nrow_, {values_, ncol_}, true, fc, fr, {numbers_, ncol_}, markers_);
  }
  void integer(const std::string& label, DataTypeReader& code, int p, int k) {
    read(code, p, k);
    integer(label);
  }
  const std::vector<float>& values() const { return values_; }

  // Closes the file: the first failure of writing or reading, or success.
  WriteResult finish() {
    if (!file_.close()) return {false, file_.error()};
    if (!failure_.empty()) return {false, failure_};
    return {};
  }

 private:
  int ncol_, nrow_;
  EngineFile& file_;
  WriterState& state_;
  int LOCAT_;
  FileContext data_;
  TemplateParameters* markers_;
  std::vector<float> values_, numbers_;
  std::string failure_;
};

}  // namespace aq

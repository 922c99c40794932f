#pragma once
// What the flow package writers read of the open model. The writers take it
// as an argument so that they run on any model, the open one included.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/time_table.h"

namespace aq {

struct TemplateParameters;

struct FlowInput {
  const ModelSettings& model;
  const LayerOptions& layers;
  const TimeTable& times;
  const GridGeometry& grid;
  const IunitSlots& iunit;
  FileContext data;                 // the model's data type files
  std::filesystem::path folder;     // the model folder, where the files go
  std::filesystem::path ini_path;   // the model file (the SOR writer stores its keys)
  bool FreeFormat = false;
  // Set while a parameter-estimation run writes its templates: each package
  // writer then writes its template instead of its file, with the markers of
  // the active parameters of the run (PEST under RunMode 2, UCODE under 6).
  TemplateParameters* markers = nullptr;

  int NCOL() const { return model.Record.NCOL; }
  int NROW() const { return model.Record.NROW; }
  int NLAY() const { return model.Record.NLAY; }
};

// The open model as the writers see it.
FlowInput Open_Model_Flow_Input(const std::filesystem::path& modelPath, bool freeFormat);

// The outcome of writing one engine input file; message tells the user why
// a file could not be written.
struct WriteResult {
  bool ok = true;
  std::string message;
  // Findings that did not stop the file (data left out of it), one line each.
  std::vector<std::string> notes;
  // The writer has shown message to the user itself.
  bool shown = false;

  WriteResult() = default;
  WriteResult(bool ok_, std::string message_, std::vector<std::string> notes_ = {})
      : ok(ok_), message(std::move(message_)), notes(std::move(notes_)) {}
};

}  // namespace aq

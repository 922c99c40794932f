#include <algorithm>
#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/package_writers.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/results/dry_cells.h"

namespace aq {

namespace {

// The two MODPATH main files differ in their header, their unit and in how
// MODPATH 3.x reads layer types (see Layer_Type_Written).
enum class Version { V1, V3 };

int type_of(std::int16_t laycon) { return laycon > 3 ? laycon - 4 : laycon; }

// The layer type as the file holds it. MODPATH 1.x gets the stored value
// (4..7 included). MODPATH 3.x knows types 0 to 3 only and reads the
// confining bed from its own flag line, so it gets the type without the bed.
int layer_type_written(Version v, std::int16_t laycon) {
  return v == Version::V3 ? type_of(laycon) : laycon;
}

// Whether layer k's top elevation is in the file. MODPATH 3.x reads the top
// of exactly those layers whose type is not 1 (unconfined); MODPATH 1.x
// files leave out only the top of an unconfined first layer.
bool top_written(Version v, const LayerOptions& layers, int k) {
  const int t = type_of(layers.LAYCON[static_cast<std::size_t>(k)]);
  if (v == Version::V3) return t != 1;
  return !(k == 1 && t == 1);
}

// What a main file reads: the bottom, IBOUND and porosity of every layer
// and the top of those layers whose top it holds.
std::vector<int> data_codes(Version v, const FlowInput& in) {
  std::vector<int> codes{4, 5, 6};
  for (int k = 1; k <= in.NLAY(); ++k)
    if (top_written(v, in.layers, k)) return {3, 4, 5, 6};
  return codes;
}

void layer_lines(std::string& out, int nlay, auto&& value) {
  for (int k = 1; k <= nlay; ++k) {
    Print_Field(out, 2, value(k), 0);
    if (k == 40 && nlay > 40) out += kLineEnd;
  }
  out += kLineEnd;
}

WriteResult write_main(const FlowInput& in, int RunMode, Version v) {
  WriterState state;
  state.RunMode = RunMode;
  state.IECHO = in.model.OutputControl.IECHO;
  // Both files show their caption on the MODFLOW run dialog.
  if (WriterProgress* p = Run_Progress(kRunModflow)) {
    p->set_caption(v == Version::V1 ? "Generating the Main Data File for MODPATH (V. 1.x)"
                                    : "Generating the Main Data File for MODPATH (V. 3.x)");
    p->set_meter(0);
  }
  const int ncol = in.NCOL(), nrow = in.NROW(), nlay = in.NLAY();
  const int LOCAT = v == Version::V1 ? 100 : 300;
  const bool xsection = v == Version::V3 && nrow == 1;
  const MenuState& menu = in.model.Record.MenuState;
  int ncbl = 0;
  for (int k = 1; k <= nlay; ++k)
    if (in.layers.LAYCON[static_cast<std::size_t>(k)] > 3) ++ncbl;

  state.ProgressTotal = 0;
  for (int k = 1; k <= nlay; ++k) {
    if (top_written(v, in.layers, k)) ++state.ProgressTotal;
    state.ProgressTotal += xsection ? 2 : 3;  // bottom, (IBOUND), porosity
    if (ncbl > 0 && in.layers.LAYCON[static_cast<std::size_t>(k)] > 3) ++state.ProgressTotal;
  }

  EngineFile file(in.folder / Modpath_Main_Name(v == Version::V1 ? ModpathVersion::V1 : ModpathVersion::V3));
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();

  Print_Field(out, 10, ncol, 0);
  Print_Field(out, 10, nrow, 0);
  Print_Field(out, 10, nlay, 0);
  Print_Field(out, 10, ncbl, 0);
  Print_Field(out, 10, 0, v == Version::V1 ? 1 : 0);
  if (v == Version::V1) {
    auto unit = [&](MenuCell cell, std::int16_t slot) { return Is_On(menu, cell) ? slot + 10 : 0; };
    const IunitSlots& s = in.iunit;
    Print_Field(out, 5, unit(cells::Recharge, s.IUNIT_OF_RCH), 0);
    Print_Field(out, 5, unit(cells::Well, s.IUNIT_OF_WEL), 0);
    Print_Field(out, 5, unit(cells::Evapotranspiration, s.IUNIT_OF_EVT), 0);
    Print_Field(out, 5, unit(cells::River, s.IUNIT_OF_RIV), 0);
    Print_Field(out, 5, unit(cells::Drain, s.IUNIT_OF_DRN), 0);
    Print_Field(out, 5, unit(cells::GeneralHead, s.IUNIT_OF_GHB), 0);
    out += "   50   52";
    out += kLineEnd;
  } else {
    Print_Field(out, 10, Is_On(menu, cells::SteadyState) ? 0 : static_cast<int>(in.times.NPER), 0);
    Print_Field(out, 10, 0, 0);
    // Dry cells hold the HDRY of the bcf.dat that MODFLOW reads before it
    // writes the heads MODPATH reads.
    const float hdry = Flow_File_HDRY(in.folder).value_or(in.model.OPTIONS.HDRY);
    out += " " + signed_text(in.model.OPTIONS.HNOFLO) + " " + signed_text(hdry) + "  0";
    out += kLineEnd;
    out += xsection ? "XSECTION" : "";
    out += kLineEnd;
  }
  layer_lines(out, nlay, [&](int k) { return layer_type_written(v, in.layers.LAYCON[static_cast<std::size_t>(k)]); });
  if (ncbl > 0) layer_lines(out, nlay, [&](int k) { return in.layers.LAYCON[static_cast<std::size_t>(k)] > 3 ? 1 : 0; });

  auto vector = [&](const std::string& label, int count, std::span<const float> values) {
    Print_Labelled_Vector(file, state, label, LOCAT, count, values);
  };
  vector("5A.DATA: DELR(NCOL)", ncol, in.grid.DELR);
  vector("5.DATA: DELC(NROW)", nrow, in.grid.DELC);

  std::vector<float> layer(static_cast<std::size_t>(ncol) * static_cast<std::size_t>(nrow));
  std::string failure;
  auto read = [&](int code, int k, float fallback) {
    FileResult r = Read_Layer_Data(in.data, code, 1, k, layer, fallback, Report::Quiet);
    if (!r.ok && failure.empty()) failure = r.message;
  };
  auto array = [&](const std::string& label, int iprn) {
    state.ArrayLabel = label;
    Print_Array_Control_Record(file, state, LOCAT, iprn, ncol, "G14.0");
    int fc = 0, fr = 0;
    Print_Layer_Free(file, state, ncol, nrow, {layer, ncol}, false, fc, fr);
  };
  for (int k = 1; k <= nlay; ++k) {
    const std::string kk = " " + std::to_string(k);
    if (top_written(v, in.layers, k)) {
      read(3, k, 0);
      array("Elevation of the top of the layer:" + kk, 1);
    }
    read(4, k, 0);
    array("Elevation of the bottom of the layer" + kk, 1);
  }
  if (xsection) {
    state.ArrayLabel = "IBOUND Array for the XSECTION";
    Print_Array_Control_Record(file, state, LOCAT, 3, ncol, "I3");
    std::vector<float> row(static_cast<std::size_t>(ncol) + 1);  // indexed from 1
    for (int k = 1; k <= nlay; ++k) {
      read(5, k, 0);
      std::copy(layer.begin(), layer.end(), row.begin() + 1);
      int first = 0;
      Print_Vector(out, 3, ncol, row, first);
    }
  } else {
    for (int k = 1; k <= nlay; ++k) {
      read(5, k, 0);
      state.ArrayLabel = "IBOUND Array for Layer " + std::to_string(k);
      Print_Array_Control_Record(file, state, LOCAT, 3, ncol, "I3");
      int fc = 0, fr = 0;
      Print_Layer_Fixed(file, state, 3, ncol, nrow, {layer, ncol}, fc, fr);
    }
  }
  for (int k = 1; k <= nlay; ++k) {
    const std::string kk = " " + std::to_string(k);
    read(6, k, 0);
    array("Porosity of layer" + kk, 1);
    if (ncbl > 0 && in.layers.LAYCON[static_cast<std::size_t>(k)] > 3) {
      // The confining bed beneath a layer takes the porosity of the layer.
      read(6, k, 0.2f);
      array("porosity for quasi-confining layer" + kk, 1);
    }
  }
  if (v == Version::V3 && Is_On(menu, cells::Transient)) {
    out += " 0 ";
    out += kLineEnd;
    float last_steps = 0;
    for (int p = 1; p <= TimeTable::kPeriods; ++p) {
      const auto i = static_cast<std::size_t>(p);
      if (in.times.PERIOD_ACTIVE[i] == 0) continue;
      out += signed_text(in.times.PERLEN[i]) + " " + signed_text(in.times.NSTP[i]) + " " +
             signed_text(in.times.TSMULT[i]);
      out += kLineEnd;
      last_steps = in.times.NSTP[i];
    }
    out += " 1  1  " + signed_text(static_cast<float>(in.times.NPER)) + " " + signed_text(last_steps);
    out += kLineEnd;
  }
  if (!file.close()) return {false, file.error()};
  if (!failure.empty()) return {false, failure};
  return {};
}

}  // namespace

WriteResult Write_Modpath_Main_File(const FlowInput& in, int RunMode) {
  return write_main(in, RunMode, Version::V1);
}

WriteResult Write_Modpath_Main30_File(const FlowInput& in, int RunMode) {
  return write_main(in, RunMode, Version::V3);
}

std::vector<int> Modpath_Main_Data_Codes(const FlowInput& in) { return data_codes(Version::V1, in); }
std::vector<int> Modpath_Main30_Data_Codes(const FlowInput& in) { return data_codes(Version::V3, in); }

}  // namespace aq

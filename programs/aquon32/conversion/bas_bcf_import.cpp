// The basic and block-centred flow packages: the frame of the imported model.
#include <numeric>
#include <utility>

#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_files.h"

namespace aq {

namespace {

std::string layer_text(int k) { return " of layer " + std::to_string(k); }

void set_cell(ModflowImport& im, MenuCell cell, std::int16_t value) { im.set_menu(cell.i, cell.j, value); }

// The interblock transmissivity of a tens digit of a layer-type code.
std::string Averaging_Name(int method) {
  switch (method) {
    case 10: return "the arithmetic mean of the interblock transmissivity";
    case 20: return "the logarithmic mean of the interblock transmissivity";
    case 30: return "the arithmetic mean of the saturated thickness times the logarithmic mean of the hydraulic "
                    "conductivity";
    default: return "the interblock transmissivity code " + std::to_string(method) + ", which MODFLOW does not know";
  }
}

}  // namespace

std::vector<int> Read_Layer_Flags(PackageFile& file, int nlay, bool freeFormat, std::string_view what) {
  std::vector<int> flags(static_cast<std::size_t>(nlay) + 1, 0);
  if (freeFormat) {
    std::vector<float> values(static_cast<std::size_t>(nlay));
    file.read_free(values, 0, what, NumberKind::Integer);
    for (int k = 1; k <= nlay; ++k) flags[static_cast<std::size_t>(k)] = Whole16(values[static_cast<std::size_t>(k - 1)], what);
    return flags;
  }
  for (int first = 1; first <= nlay; first += 40) {
    const ItemLine line(file, what, false);
    for (int k = first; k <= std::min(nlay, first + 39); ++k) {
      const int c = 2 * (k - first) + 1;
      flags[static_cast<std::size_t>(k)] = Whole16(static_cast<double>(line.int_columns(c, c + 1)), what);
    }
  }
  return flags;
}

void Import_BAS(ModflowImport& im) {
  im.FreeFormat = false;
  PackageFile f = im.open(ImportPackage::BAS);
  if (std::string problem = Read_Time_File(im.times, With_Suffix(im.model_base, ".TRN")); !problem.empty())
    throw ImportError(problem);

  const std::string heading1 = f.line("its heading");
  const std::string heading2 = f.line("its heading");
  im.model.Record.DESCRIPTION = Fixed_Description(heading1 + heading2);

  // The dimensions are read word by word in either format once the options
  // line has told which: a fixed-format file holds them in its first 50
  // columns, and MODFLOW reads no further.
  const char* const dims_what = "NLAY, NROW, NCOL, NPER and ITMUNI";
  const std::string dims_text = f.line(dims_what);
  const std::string dims_at = f.where();

  // The options may stand anywhere on their line, as MODFLOW looks for them.
  bool& xsection = im.XSection;
  xsection = false;
  {
    TokenList words;
    std::int16_t count = 0;
    Split_Tokens(f.line("the options"), ", ", count, words);
    for (int i = 1; i <= count; ++i) {
      const std::string option = Upper_Word(words[static_cast<std::size_t>(i)]);
      if (option == "FREE") im.FreeFormat = true;
      if (option == "XSECTION") xsection = true;
      if (option == "CHTOCH")
        im.omit("The option CHTOCH (flow between adjacent constant-head cells in the budget) is not kept.");
    }
  }

  const ItemLine dims(im.FreeFormat ? dims_text : dims_text.substr(0, std::min<std::size_t>(dims_text.size(), 50)),
                      true, dims_at, dims_what, FreeItems::Words);
  const int nlay = dims.int16(1), nrow = dims.int16(2), ncol = dims.int16(3), nper = dims.int16(4);
  im.times.ITMUNI = dims.int16(5);
  if (nlay < 1 || nlay > kMaxLayers)
    throw ImportError("The model has " + std::to_string(nlay) + " layers; a model holds 1 to 80 layers.");
  for (const auto& [count, what] : {std::pair{ncol, "columns"}, std::pair{nrow, "rows"}})
    if (count < 1)
      throw ImportError("The model has " + std::to_string(count) + " " + what + "; the number of " + what +
                        " must be positive.");
  if (nrow > 2000 || ncol > 2000 || long(nrow) * ncol > kMaxLayerCells)
    throw ImportError("The grid of " + std::to_string(ncol) + " columns and " + std::to_string(nrow) +
                      " rows is larger than a model can hold (2000 columns, 2000 rows, 250000 cells a layer).");
  if (nper < 1 || nper > TimeTable::kPeriods)
    throw ImportError("The model has " + std::to_string(nper) + " stress periods; a model holds 1 to 1000.");
  im.model.Record.NLAY = static_cast<std::int16_t>(nlay);
  im.model.Record.NROW = static_cast<std::int16_t>(nrow);
  im.model.Record.NCOL = static_cast<std::int16_t>(ncol);

  const auto layer_path = With_Suffix(im.model_base, ".l");
  if (std::string problem = Read_Layer_Options(im.layers, layer_path); !problem.empty()) throw ImportError(problem);
  im.write_layer_options();

  if (xsection && nrow != 1)
    throw ImportError("The XSECTION option needs a grid of one row; the model has " + std::to_string(nrow) + " rows.");
  {
    const ItemLine flags = im.items(f, "IAPART and ISTRT");
    flags.int32(1);
    flags.int32(2);
  }

  // A cross section gives each array as one block with a row per layer.
  auto layers = [&](int code, const std::string& what, NumberKind kind) {
    if (xsection) {
      const std::vector<float> section = Read_Array_Record(f, nlay, ncol, im.sources(ImportPackage::BAS), what, kind);
      for (int k = 1; k <= nlay; ++k)
        im.write(code, 1, k, std::vector<float>(section.begin() + (k - 1) * ncol, section.begin() + k * ncol));
    } else {
      for (int k = 1; k <= nlay; ++k) im.write(code, 1, k, im.array(f, ImportPackage::BAS, what + layer_text(k), kind));
    }
  };
  layers(5, "the IBOUND array", NumberKind::Integer);
  im.model.OPTIONS.HNOFLO = im.items(f, "HNOFLO").real(1);
  layers(10, "the starting heads", NumberKind::Real);

  double total = 0;
  for (int j = 1; j <= TimeTable::kPeriods; ++j) {
    const auto jj = static_cast<std::size_t>(j);
    if (j > nper) {
      // Periods beyond MODFLOW's NPER are not part of the imported model.
      im.times.PERIOD_ACTIVE[jj] = 0;
      im.times.PERIOD_INDEX[jj] = 0;
      continue;
    }
    const ItemLine period = im.items(f, "the length of stress period " + std::to_string(j));
    const float perlen = period.real(1);
    const std::int32_t nstp = period.int32(2);
    const float tsmult = period.real(3);
    // MODFLOW stops at a period it cannot divide into time steps, testing
    // in this order.
    const std::string of_period = " of stress period " + std::to_string(j) + " is ";
    if (nstp <= 0)
      throw ImportError(f.where() + ": The number of time steps NSTP" + of_period + std::to_string(nstp) +
                        "; MODFLOW-96 needs at least one time step.");
    if (perlen <= 0)
      throw ImportError(f.where() + ": The length PERLEN" + of_period + number_text(perlen) +
                        "; MODFLOW-96 needs a length greater than 0.");
    if (tsmult <= 0)
      throw ImportError(f.where() + ": The time-step multiplier TSMULT" + of_period + number_text(tsmult) +
                        "; MODFLOW-96 needs a multiplier greater than 0.");
    im.times.PERLEN[jj] = perlen;
    im.times.NSTP[jj] = static_cast<float>(nstp);
    im.times.TSMULT[jj] = tsmult;
    im.times.PERIOD_ACTIVE[jj] = -1;
    im.times.PERIOD_INDEX[jj] = static_cast<std::int16_t>(j);
    total += im.times.PERLEN[jj];
  }
  im.times.NPER = static_cast<std::int16_t>(nper);
  im.times.TOTAL_TIME = total;
  im.model.Record.NPER = static_cast<std::int16_t>(nper);
  if (std::string problem = Write_Time_File(im.times, With_Suffix(im.model_base, ".TRN")); !problem.empty())
    throw ImportError(problem);
}

void Import_BCF(ModflowImport& im) {
  PackageFile f = im.open(ImportPackage::BCF);
  const int nlay = im.NLAY(), nrow = im.NROW(), ncol = im.NCOL();
  if (nlay < 1) throw ImportError("The basic package gave no grid.");

  const ItemLine first = im.items(f, "ISS, IBCFCB, HDRY and the wetting values");
  const int ISS = first.int16(1);
  first.int32(2);  // IBCFCB: not kept, but MODFLOW reads it
  im.model.OPTIONS.HDRY = first.real(3);
  const int IWDFLG = first.int16(4);
  im.model.WETDRY.WETTING_FACTOR = first.real(5);
  im.model.WETDRY.INTERVAL = first.int16(6);
  im.model.WETDRY.EQUATION = first.int16(7);
  const bool transient = ISS == 0;
  im.model.OPTIONS.SIMULATION_MODE = transient ? 2 : 1;
  set_cell(im, cells::SteadyState, transient ? 1 : 2);
  set_cell(im, cells::Transient, transient ? 2 : 1);
  set_cell(im, cells::LayerType, 2);

  // MODFLOW's layer-type code is two digits: the units digit is the layer
  // type, the tens digit the averaging method of the interblock
  // transmissivity (0 harmonic, 1 arithmetic, 2 logarithmic mean, 3
  // arithmetic mean of saturated thickness times logarithmic mean of
  // hydraulic conductivity). MODFLOW reads 30 and 32 as 20 and 22: with a
  // constant transmissivity the last method is the logarithmic mean. The
  // model keeps the layer type alone and its writer gives MODFLOW the
  // harmonic mean, so every other method is named as not imported.
  const std::vector<int> laycon = Read_Layer_Flags(f, nlay, im.FreeFormat, "the layer types");
  for (int k = 1; k <= nlay; ++k) {
    const int code = laycon[static_cast<std::size_t>(k)];
    // MODFLOW stops at a code it does not know and at an unconfined layer
    // below the first.
    const int known = code == 30 || code == 32 ? code - 10 : code;
    const int tens = known / 10;
    if (tens < 0 || tens > 3 || known - 10 * tens < 0 || known - 10 * tens > 3)
      throw ImportError(f.name() + ": layer " + std::to_string(k) + " has the layer-type code " +
                        std::to_string(code) + ", which MODFLOW-96 does not know.");
    if (code % 10 == 1 && k > 1)
      throw ImportError(f.name() + ": layer " + std::to_string(k) +
                        " has layer type 1 (unconfined), which MODFLOW-96 allows only in the top layer.");
    const int t = code >= 0 ? code % 10 : code;
    im.layers.LAYCON[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(t);
    const int method = code >= 0 ? (code == 30 || code == 32 ? 20 : code - t) : 0;
    if (method != 0)
      im.omit("Layer " + std::to_string(k) + ": layer-type code " + std::to_string(code) + " asks for " +
              Averaging_Name(method) + "; the model keeps layer type " + std::to_string(t) +
              ", which uses the harmonic mean.");
  }

  const std::vector<float> trpy = im.vector(f, ImportPackage::BCF, nlay, "the anisotropy factors");
  for (int k = 1; k <= nlay; ++k) im.layers.TRPY[static_cast<std::size_t>(k)] = trpy[static_cast<std::size_t>(k - 1)];

  Dimension_Grid(im.grid, ncol, nrow);
  const std::vector<float> delr = im.vector(f, ImportPackage::BCF, ncol, "the column widths");
  const std::vector<float> delc = im.vector(f, ImportPackage::BCF, nrow, "the row widths");
  std::copy(delr.begin(), delr.end(), im.grid.DELR.begin() + 1);
  std::copy(delc.begin(), delc.end(), im.grid.DELC.begin() + 1);
  const float SX = std::accumulate(delr.begin(), delr.end(), 0.0f);
  const float SY = std::accumulate(delc.begin(), delc.end(), 0.0f);
  if (FileResult r = Write_Grid_File(im.model_base, im.model, im.grid, Report::Quiet); !r.ok)
    throw ImportError(r.message);
  // As a new mesh: the worksheet is the grid's own rectangle, not twice its
  // size with the grid in one corner of the real-world view.
  Place_Grid_At_Origin(im.model, SX, SY);
  im.mark(0, 0);

  for (int k = 1; k <= nlay; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    const int t = im.layers.LAYCON[kk];
    auto read = [&](int code, const std::string& what) {
      im.write(code, 1, k, im.array(f, ImportPackage::BCF, what + layer_text(k)));
    };
    if (transient) {
      if (t == 1) {
        read(62, "the specific yield");
      } else {
        read(61, "the storage coefficient");
        im.layers.StorageMode[kk] = 0;
      }
    }
    if (t == 0 || t == 2) {
      read(60, "the transmissivity");
      im.layers.TransmissivityMode[kk] = 0;
    }
    if (t == 1 || t == 3) {
      read(8, "the hydraulic conductivity");
      read(4, "the bottom elevation");
    }
    if (k < nlay) {
      read(51, "the vertical leakance");
      im.layers.LeakanceMode[kk] = 0;
    }
    if ((t == 2 || t == 3) && transient) read(62, "the specific yield");
    if (t == 2 || t == 3) read(3, "the top elevation");
    if ((t == 1 || t == 3) && IWDFLG != 0) read(52, "the wetting threshold");
  }
  // Only IWDFLG 1 switches wetting on; the thresholds stay either way.
  set_cell(im, cells::Wetting, IWDFLG == 1 ? 2 : 0);
  im.write_layer_options();
}

}  // namespace aq

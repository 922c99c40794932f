// The basic and block-centred flow packages: the frame of the imported model.
#include <numeric>

#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/side_files.h"

namespace aq {

namespace {

std::string layer_text(int k) { return " of layer " + std::to_string(k); }

void set_cell(ModflowImport& im, MenuCell cell, std::int16_t value) { im.set_menu(cell.i, cell.j, value); }

}  // namespace

std::vector<int> Read_Layer_Flags(PackageFile& file, int nlay, bool freeFormat, std::string_view what) {
  std::vector<int> flags(static_cast<std::size_t>(nlay) + 1, 0);
  if (freeFormat) {
    std::vector<float> values(static_cast<std::size_t>(nlay));
    file.read_free(values, 0, what);
    for (int k = 1; k <= nlay; ++k) flags[static_cast<std::size_t>(k)] = Whole16(values[static_cast<std::size_t>(k - 1)], what);
    return flags;
  }
  for (int first = 1; first <= nlay; first += 40) {
    const ItemLine line(file.line(what), false);
    for (int k = first; k <= std::min(nlay, first + 39); ++k) {
      const int c = 2 * (k - first) + 1;
      flags[static_cast<std::size_t>(k)] = Whole16(line.columns(c, c + 1), what);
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

  // The dimensions are read word by word in either format.
  const ItemLine dims(f.line("NLAY, NROW, NCOL, NPER and ITMUNI"), true);
  const int nlay = dims.int16(1), nrow = dims.int16(2), ncol = dims.int16(3), nper = dims.int16(4);
  im.times.ITMUNI = dims.int16(5);
  if (nlay < 1 || nlay > kMaxLayers)
    throw ImportError("The model has " + std::to_string(nlay) + " layers; a model holds 1 to 80 layers.");
  if (nrow < 1 || ncol < 1 || nrow > 2000 || ncol > 2000 || long(nrow) * ncol > kMaxLayerCells)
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

  // FREE may stand anywhere among the options, as MODFLOW looks for it.
  {
    TokenList words;
    std::int16_t count = 0;
    Split_Tokens(f.line("the options"), ", ", count, words);
    for (int i = 1; i <= count; ++i)
      if (Upper_Word(words[static_cast<std::size_t>(i)]) == "FREE") im.FreeFormat = true;
  }
  f.line("IAPART and ISTRT");

  for (int k = 1; k <= nlay; ++k) im.write(5, 1, k, im.array(f, ImportPackage::BAS, "the IBOUND array" + layer_text(k)));
  im.model.OPTIONS.HNOFLO = im.items(f, "HNOFLO").real(1);
  for (int k = 1; k <= nlay; ++k)
    im.write(10, 1, k, im.array(f, ImportPackage::BAS, "the starting heads" + layer_text(k)));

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
    im.times.PERLEN[jj] = period.real(1);
    im.times.NSTP[jj] = static_cast<float>(period.int32(2));
    im.times.TSMULT[jj] = period.real(3);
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

  // The tens digit of a layer type chooses MODFLOW's interblock
  // transmissivity; the units digit is the type (30 and 32 stand for 20 and
  // 22, the same types).
  const std::vector<int> laycon = Read_Layer_Flags(f, nlay, im.FreeFormat, "the layer types");
  for (int k = 1; k <= nlay; ++k) {
    const int t = laycon[static_cast<std::size_t>(k)];
    im.layers.LAYCON[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(t >= 0 ? t % 10 : t);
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
  im.model.GRIDPOSITION.LEFT = 0;
  im.model.GRIDPOSITION.TOP = SY;
  im.model.GRIDPOSITION.ANGLE = 0;
  im.model.Record.SHEET_X1 = 0;
  im.model.Record.SHEET_Y1 = 0;
  im.model.Record.SHEET_X2 = 2 * SX;
  im.model.Record.SHEET_Y2 = 2 * SY;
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

// The cell-list packages: wells, drains, rivers, general-head boundaries,
// time-variant specified heads and horizontal-flow barriers.
#include <algorithm>
#include <cctype>
#include <map>

#include "aquon32/conversion/modflow_import.h"
#include "platform/message_words.h"

namespace aq {

namespace {

// One array that a list package spreads its records over: the record item
// it takes (0: a flag of 1 in every listed cell) and the code it is stored as.
struct Spread {
  int item;
  int code;
};

struct ListPackage {
  ImportPackage package;
  const char* what;              // "well", "drain", ...
  int items;                     // record items after layer, row and column
  std::vector<Spread> arrays;    // written in this order for each layer
  int conc_item = 0;             // the concentration item, 0 none
  int conc_code = 0;
  // MODFLOW adds up the records of one cell; the model's cell holds one.
  bool additive = true;
  // MODFLOW reads the file in fixed columns whatever the options say.
  bool fixed = false;
};

struct Record {
  int layer = 0, row = 0, column = 0;
  float values[8] = {};  // values[item]
  float conc = 0;
};

void import_list(ModflowImport& im, const ListPackage& pkg) {
  PackageFile f = im.open(pkg.package);
  const int nlay = im.NLAY(), nrow = im.NROW(), ncol = im.NCOL(), nper = im.NPER();
  const std::size_t cells = im.cells();
  const bool free = im.FreeFormat && !pkg.fixed;
  // MODFLOW reads the first line and the records word by word, the item
  // counts as a list.
  auto items = [&](const std::string& what, FreeItems how = FreeItems::List) { return ItemLine(f, what, free, how); };
  const ItemLine first = items("its first line", FreeItems::Words);
  const std::int32_t MX = first.int32(1);
  if (!pkg.fixed) first.int32(2);  // the budget unit: not kept, but MODFLOW reads it
  std::vector<Record> records;
  std::vector<std::vector<float>> arrays(pkg.arrays.size(), std::vector<float>(cells));
  std::vector<float> conc(cells);
  bool fixed_conc_seen = false;

  for (int p = 1; p <= nper; ++p) {
    const std::string period = "stress period " + std::to_string(p);
    const std::int32_t ITMP = items("the data of " + period).int32(1);
    if (ITMP < 0) continue;  // the period reuses the data of the one before
    if (ITMP > MX)
      throw ImportError(platform::count_text(ITMP, std::string(pkg.what) + " cell") + (ITMP == 1 ? " is" : " are") +
                        " listed in " + period + "; the first line allows " +
                        std::to_string(MX) + ".");
    records.assign(static_cast<std::size_t>(ITMP), Record{});
    bool conc_present = false;
    for (Record& r : records) {
      const ItemLine line = items("the " + std::string(pkg.what) + " cells of " + period, FreeItems::Words);
      r.layer = line.int16(1);
      r.row = line.int16(2);
      r.column = line.int16(3);
      if (r.row < 1 || r.row > nrow || r.column < 1 || r.column > ncol)
        throw ImportError("The " + std::string(pkg.what) + " cell in row " + std::to_string(r.row) + ", column " +
                          std::to_string(r.column) + " of " + period + " lies outside the grid.");
      for (int i = 4; i <= 3 + pkg.items; ++i) r.values[i] = line.real(i);
      if (pkg.conc_item != 0) {
        // MODFLOW reads no concentration: anything there passes.
        r.conc = line.loose_real(pkg.conc_item);
        if (free)
          conc_present = line.count() >= pkg.conc_item;  // the period's last line decides
        else if (r.conc > 0)
          fixed_conc_seen = true;
      }
    }
    if (!free) conc_present = fixed_conc_seen;

    // The model's cell keeps the last record of a cell; what MODFLOW would
    // have added to it, and records outside the model's layers, are named.
    auto name = [&](std::size_t n) {
      const Record& r = records[n];
      std::string what = pkg.what;
      what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
      return what + " record " + std::to_string(n + 1) + " of " + period + " (layer " + std::to_string(r.layer) +
             ", row " + std::to_string(r.row) + ", column " + std::to_string(r.column) + ")";
    };
    std::map<std::pair<int, std::size_t>, std::size_t> last;
    for (std::size_t n = 0; n < records.size(); ++n) {
      const Record& r = records[n];
      if (r.layer < 1 || r.layer > nlay) {
        im.omit(name(n) + " lies outside the model's layers and was not imported.");
        continue;
      }
      const auto cell = std::pair{r.layer, static_cast<std::size_t>(r.row - 1) * static_cast<std::size_t>(ncol) +
                                               static_cast<std::size_t>(r.column - 1)};
      if (auto [at, first] = last.emplace(cell, n); !first) {
        if (pkg.additive)
          im.omit(name(at->second) + " shares its cell with record " + std::to_string(n + 1) +
                  " and was not imported.");
        at->second = n;
      }
    }

    for (int L = 1; L <= nlay; ++L) {
      for (auto& a : arrays) std::fill(a.begin(), a.end(), 0.0f);
      std::fill(conc.begin(), conc.end(), 0.0f);
      for (const Record& r : records) {
        if (r.layer != L) continue;
        const std::size_t i =
            static_cast<std::size_t>(r.row - 1) * static_cast<std::size_t>(ncol) + static_cast<std::size_t>(r.column - 1);
        for (std::size_t a = 0; a < arrays.size(); ++a) {
          const int item = pkg.arrays[a].item;
          arrays[a][i] = item == 0 ? 1.0f : r.values[item];
        }
        conc[i] = r.conc;
      }
      for (std::size_t a = 0; a < arrays.size(); ++a) im.write(pkg.arrays[a].code, p, L, arrays[a]);
      if (pkg.conc_item != 0 && conc_present) im.write(pkg.conc_code, p, L, conc);
    }
  }
}

}  // namespace

void Import_WEL(ModflowImport& im) { import_list(im, {ImportPackage::WEL, "well", 1, {{4, 11}}, 5, 43}); }

void Import_DRN(ModflowImport& im) { import_list(im, {ImportPackage::DRN, "drain", 2, {{5, 12}, {4, 13}}}); }

void Import_RIV(ModflowImport& im) {
  import_list(im, {ImportPackage::RIV, "river", 3, {{5, 14}, {4, 15}, {6, 16}}, 7, 45});
}

void Import_GHB(ModflowImport& im) {
  import_list(im, {ImportPackage::GHB, "general-head boundary", 2, {{5, 21}, {4, 22}}, 6, 47});
}

void Import_CHD(ModflowImport& im) {
  // A later record of a cell sets its heads in MODFLOW too.
  ListPackage chd{ImportPackage::CHD, "time-variant specified-head", 2, {{0, 76}, {4, 77}, {5, 78}}};
  chd.additive = false;
  chd.fixed = true;
  import_list(im, chd);
}

void Import_HFB(ModflowImport& im) {
  PackageFile f = im.open(ImportPackage::HFB);
  const int nlay = im.NLAY(), nrow = im.NROW(), ncol = im.NCOL();
  const std::size_t cells = im.cells();
  // MODFLOW reads this file in fixed columns whatever the options say.
  auto items = [&](const std::string& what) { return ItemLine(f, what, false); };
  const std::int32_t total = items("its first line").int32(1);
  std::vector<float> characteristic(cells), direction(cells);
  std::vector<char> taken(cells);
  auto index = [&](int row, int col) {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ncol) + static_cast<std::size_t>(col - 1);
  };
  for (int L = 1; L <= nlay; ++L) {
    const std::string layer = "layer " + std::to_string(L);
    const std::int32_t n = items("the barrier count of " + layer).int32(1);
    if (n > total)
      throw ImportError(platform::count_text(n, "barrier") + (n == 1 ? " is" : " are") + " listed in " + layer +
                        "; the first line allows " +
                        std::to_string(total) + ".");
    std::fill(characteristic.begin(), characteristic.end(), 0.0f);
    std::fill(direction.begin(), direction.end(), 0.0f);
    std::fill(taken.begin(), taken.end(), 0);
    for (std::int32_t b = 0; b < n; ++b) {
      const ItemLine line = items("the barriers of " + layer);
      const int r1 = line.int16(1), c1 = line.int16(2), r2 = line.int16(3), c2 = line.int16(4);
      const float factor = line.real(5);
      for (auto [r, c] : {std::pair{r1, c1}, std::pair{r2, c2}})
        if (r < 1 || r > nrow || c < 1 || c > ncol)
          throw ImportError("A barrier of " + layer + " names row " + std::to_string(r) + ", column " +
                            std::to_string(c) + ", outside the grid.");
      // A cell holds one barrier: the first cell of the pair takes it, else
      // the second; when both hold one already the barrier is dropped.
      int row = r1, col = c1, nr = r2, nc = c2;
      if (taken[index(r1, c1)]) {
        if (taken[index(r2, c2)]) {
          im.omit("The barrier between row " + std::to_string(r1) + ", column " + std::to_string(c1) + " and row " +
                  std::to_string(r2) + ", column " + std::to_string(c2) + " of " + layer +
                  " was not imported: both cells hold a barrier already.");
          continue;
        }
        row = r2, col = c2, nr = r1, nc = c1;
      }
      const std::size_t i = index(row, col);
      taken[i] = 1;
      characteristic[i] = factor;
      float d = 0;
      if (nr != row)
        d = nr < row ? 3.0f : 4.0f;
      else if (nc != col)
        d = nc < col ? 1.0f : 2.0f;
      direction[i] = d;
    }
    im.write(70, 1, L, direction);
    im.write(71, 1, L, characteristic);
  }
}

}  // namespace aq

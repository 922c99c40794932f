// The streamflow-routing package: reaches spread over the stream data sets,
// tributaries and diversions into the stream table.
#include <algorithm>
#include <map>

#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/number_forms.h"

namespace aq {

namespace {

struct Reach {
  int layer = 0, row = 0, column = 0;
  float segment = 0, reach = 0, flow = 0, stage = 0, cond = 0, bottom = 0, top = 0, width = 0, slope = 0, rough = 0;
};

}  // namespace

void Import_STR(ModflowImport& im) {
  PackageFile f = im.open(ImportPackage::STR);
  const int nlay = im.NLAY(), nrow = im.NROW(), ncol = im.NCOL(), nper = im.NPER();
  const std::size_t cells = im.cells();
  const ItemLine first = im.items(f, "its first line");
  const std::int32_t MXSTRM = first.int32(1);
  const int NSS = first.int16(2), NTRIB = first.int16(3), NDIV = first.int16(4), ICALC = first.int16(5);
  // The model keeps no CONST: its stream file gives MODFLOW 1, which
  // computes the stages from the channel data only in cubic metres per
  // second.
  const float CONST = first.real(6);
  if (ICALC > 0 && CONST != 1.0f)
    im.omit("The stage constant CONST of " + plain_form(CONST) +
            " is not kept; the model gives MODFLOW a CONST of 1, which computes other stages from the channel data.");
  constexpr int kSegments = StreamTable::kSegments;
  // Tributaries and diversions are kept for 25 segments of 20 tributaries.
  if ((NTRIB > 0 || NDIV > 0) && NSS > kSegments)
    throw ImportError("The file has " + std::to_string(NSS) +
                      " segments with tributaries or diversions; the stream table holds 25.");
  if (NTRIB > StreamTable::kTributaries)
    throw ImportError("The file has " + std::to_string(NTRIB) + " tributaries a segment; the stream table holds 20.");
  im.streams.Settings[1] = static_cast<float>(NDIV);
  im.streams.Settings[2] = static_cast<float>(ICALC);
  im.streams.Settings[3] = static_cast<float>(NTRIB);

  std::vector<Reach> reaches;
  std::vector<char> kept;  // per reach of the period: whether the model holds it
  std::vector<std::vector<float>> slots(7, std::vector<float>(cells));
  auto index = [&](const Reach& r) {
    return static_cast<std::size_t>(r.row - 1) * static_cast<std::size_t>(ncol) + static_cast<std::size_t>(r.column - 1);
  };
  // A cell of the model holds one reach: the first reach of a cell is kept,
  // every later one in that cell, and every reach outside the model's
  // layers, is named as not imported.
  auto keep_reaches = [&](const std::string& period) {
    kept.assign(reaches.size(), 0);
    std::map<std::pair<int, std::size_t>, const Reach*> holder;
    for (std::size_t n = 0; n < reaches.size(); ++n) {
      const Reach& r = reaches[n];
      const std::string name = "Reach " + plain_form(r.reach) + " of segment " + plain_form(r.segment) + " (layer " +
                               std::to_string(r.layer) + ", row " + std::to_string(r.row) + ", column " +
                               std::to_string(r.column) + ")" + period;
      if (r.layer < 1 || r.layer > nlay) {
        im.omit(name + " lies outside the model's layers and was not imported.");
        continue;
      }
      auto [at, first] = holder.emplace(std::pair{r.layer, index(r)}, &r);
      if (!first) {
        im.omit(name + " shares its cell with reach " + plain_form(at->second->reach) + " of segment " +
                plain_form(at->second->segment) + " and was not imported.");
        continue;
      }
      kept[n] = 1;
    }
  };
  // Writes, for every layer, the values of the reaches of that layer.
  auto spread = [&](int p, std::initializer_list<std::pair<int, float Reach::*>> arrays) {
    for (int L = 1; L <= nlay; ++L) {
      for (auto& s : slots) std::fill(s.begin(), s.end(), 0.0f);
      for (std::size_t n = 0; n < reaches.size(); ++n) {
        const Reach& r = reaches[n];
        if (r.layer != L || !kept[n]) continue;
        std::size_t s = 0;
        for (const auto& [code, field] : arrays) slots[s++][index(r)] = r.*field;
      }
      std::size_t s = 0;
      for (const auto& [code, field] : arrays) im.write(code, p, L, slots[s++]);
    }
  };

  for (int p = 1; p <= nper; ++p) {
    const std::string period = " of stress period " + std::to_string(p);
    const std::int32_t ITMP = im.items(f, "ITMP" + period).int32(1);
    if (ITMP < 0) continue;
    if (ITMP > MXSTRM)
      throw ImportError(std::to_string(ITMP) + " reaches are listed" + period + "; the first line allows " +
                        std::to_string(MXSTRM) + ".");
    reaches.assign(static_cast<std::size_t>(ITMP), Reach{});
    for (Reach& r : reaches) {
      const ItemLine line(f.line("the reaches" + period), im.FreeFormat);
      const auto item = [&](int k, int from, int to) { return im.FreeFormat ? line.number(k) : line.columns(from, to); };
      const std::string what = "a reach" + period;
      r.layer = Whole16(item(1, 1, 5), what);
      r.row = Whole16(item(2, 6, 10), what);
      r.column = Whole16(item(3, 11, 15), what);
      r.segment = Whole16(item(4, 16, 20), what);
      r.reach = Whole16(item(5, 21, 25), what);
      r.flow = static_cast<float>(item(6, 26, 40));
      r.stage = static_cast<float>(item(7, 41, 50));
      r.cond = static_cast<float>(item(8, 51, 60));
      r.bottom = static_cast<float>(item(9, 61, 70));
      r.top = static_cast<float>(item(10, 71, 80));
      if (r.row < 1 || r.row > nrow || r.column < 1 || r.column > ncol)
        throw ImportError("The reach in row " + std::to_string(r.row) + ", column " + std::to_string(r.column) + period +
                          " lies outside the grid.");
    }
    keep_reaches(" in stress period " + std::to_string(p));
    spread(p, {{25, &Reach::segment}, {26, &Reach::reach}, {27, &Reach::flow}, {28, &Reach::stage}, {29, &Reach::cond},
               {30, &Reach::top}, {31, &Reach::bottom}});
    if (ICALC > 0) {
      for (Reach& r : reaches) {
        const ItemLine line = im.items(f, "the channel data" + period);
        r.width = line.real(1);
        r.slope = line.real(2);
        r.rough = line.real(3);
      }
      spread(p, {{32, &Reach::width}, {33, &Reach::slope}, {34, &Reach::rough}});
    }
    if (NTRIB > 0) {
      for (int s = 1; s <= NSS; ++s) {
        std::vector<float> tributaries(static_cast<std::size_t>(NTRIB));
        if (im.FreeFormat) {
          f.read_free(tributaries, 0, "the tributaries" + period);
        } else {
          FortranFormat fields;
          fields.edits.push_back({0, 10, 5, 0, 0, false});
          Read_Fixed_Values(f, fields, tributaries, 0, "the tributaries" + period);
        }
        for (int i = 1; i <= NTRIB; ++i)
          im.streams.Tributaries[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] =
              tributaries[static_cast<std::size_t>(i - 1)];
      }
    }
    if (NDIV > 0)
      for (int s = 1; s <= NSS; ++s)
        im.streams.Diversion[static_cast<std::size_t>(s)] = im.items(f, "the diversions" + period).real(1);
  }
  const auto table_path = With_Suffix(im.model_base, ".STH");
  std::error_code ec;
  std::filesystem::remove(table_path, ec);  // an earlier model's periods must not stay
  if (std::string problem = Write_Stream_Table(im.streams, 1, table_path); !problem.empty())
    throw ImportError(problem);
}

}  // namespace aq

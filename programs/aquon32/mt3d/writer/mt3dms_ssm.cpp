// The sink and source mixing package file of MT3DMS, "mtmsssm1.dat". The
// cells that get a point-source record are found once per period and
// package, and the same list gives NSS and the records, so the count always
// equals the records MT3DMS reads.
#include <algorithm>
#include <cmath>
#include <limits>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/mt3d/writer/mt3dms_writers.h"

namespace aq {

namespace {

using R = SpeciesRecord;

// One point-source package of the file.
struct PointPackage {
  bool written;   // its menu items are set
  bool counted;   // its flow package is on: its cells count for MXSS
                  // (MT3DMS takes every cell of the flow link file into its
                  // point sinks and sources, whatever its records)
  int ITYPE;
  int code;       // the package data (0: none, mass loading)
  bool ibound;    // the package data is IBOUND of period 1
  int base;       // concentration codes base + k
  std::int16_t R::*flag;
  bool any_value; // rivers, streams, GHB: a cell is a source where its value is not 0
};

std::vector<PointPackage> point_packages(const MenuState& m) {
  const bool rivers = Is_On(m, cells::River), streams = Is_On(m, cells::Stream);
  const bool fixed = Is_On(m, cells::Ibound), wells = Is_On(m, cells::Well), ghb = Is_On(m, cells::GeneralHead);
  const bool tvsc = Is_On(m, {15, 11}), drains = Is_On(m, cells::Drain);
  // Drains only count: they take water out and get no record.
  return {
      {fixed && Is_On(m, {15, 10}), fixed, 1, 5, true, 630, &R::FixedHeadConc, false},
      {wells && Is_On(m, {15, 3}), wells, 2, 11, false, 800, &R::WellConc, false},
      {rivers && Is_On(m, {15, 5}), rivers, 4, 14, false, 830, &R::RiverConc, true},
      {streams && Is_On(m, {15, 6}), streams, 4, 25, false, 860, &R::StreamConc, true},
      {ghb && Is_On(m, {15, 8}), ghb, 5, 21, false, 660, &R::GeneralHeadConc, true},
      {Is_On(m, {15, 4}), false, 15, 0, false, 1060, &R::MassLoading, false},
      {tvsc, tvsc, -1, 5, true, 1030, &R::SpecifiedConc, false},
      {false, drains, 3, 12, false, 0, nullptr, true},
  };
}

// Recharge and evapotranspiration: per component an array a period when the
// flow package is on, the item is set and the species has data of it.
struct ArealSource {
  MenuCell package, item;
  int base;
  std::int16_t R::*has;
};
const ArealSource kRechargeConc{cells::Recharge, {15, 9}, 230, &R::RechargeConc};
const ArealSource kEtConc{cells::Evapotranspiration, {15, 7}, 260, &R::EvapotranspirationConc};

// The records of one package in one period, layer by layer, column by
// column, row by row; with the species values each record writes.
struct Record {
  int layer, row, column;
  std::vector<float> values;  // per component; NaN for a species without data
};

class SourceFinder {
 public:
  SourceFinder(const TransportInput& in, const std::vector<int>& components)
      : in_(in), components_(components), ncol_(in.flow.NCOL()), nrow_(in.flow.NROW()),
        cells_(static_cast<std::size_t>(ncol_) * static_cast<std::size_t>(nrow_)), data_(cells_), flag_(cells_) {}

  std::vector<Record> records(const PointPackage& pk, int p) {
    std::vector<Record> out;
    if (!pk.written) return out;
    const bool tvsc = pk.ITYPE == -1;
    const float missing = tvsc ? -1.0f : 0.0f;
    std::vector<const SpeciesRecord*> species;
    for (int k : components_) species.push_back(&in_.species.Species[static_cast<std::size_t>(k)]);
    // With one component a record carries its concentration alone, so a
    // species without data of the package gives no record at all.
    const bool single = components_.size() == 1;
    std::vector<std::vector<float>> conc(components_.size());
    for (int layer = 1; layer <= in_.flow.NLAY(); ++layer) {
      if (pk.code > 0) read(pk.code, pk.ibound ? 1 : p, layer, data_, 0.0f);
      if (tvsc) read(54, p, layer, flag_, 0.0f);
      for (std::size_t s = 0; s < components_.size(); ++s) {
        conc[s].clear();
        if (species[s]->*pk.flag == 0) continue;
        conc[s].assign(cells_, missing);
        read(pk.base + components_[s], p, layer, conc[s], missing);
      }
      for (int c = 1; c <= ncol_; ++c)
        for (int r = 1; r <= nrow_; ++r) {
          const std::size_t i = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncol_) +
                                static_cast<std::size_t>(c - 1);
          if (!source(pk, i)) continue;
          bool take = false;
          if (tvsc) take = !single || !conc[0].empty();
          else
            for (const auto& v : conc) take = take || (!v.empty() && v[i] > 0);
          if (!take) continue;
          Record rec{layer, r, c, {}};
          for (std::size_t s = 0; s < conc.size(); ++s)
            rec.values.push_back(conc[s].empty() ? std::numeric_limits<float>::quiet_NaN() : conc[s][i]);
          out.push_back(std::move(rec));
        }
    }
    return out;
  }

  // Cells that move water in or out through the package (for MXSS): every
  // cell of a list package, pumping wells too, whatever its concentration.
  int sink_source_cells(const PointPackage& pk, int p) {
    if (!pk.counted) return 0;
    int n = 0;
    for (int layer = 1; layer <= in_.flow.NLAY(); ++layer) {
      read(pk.code, pk.ibound ? 1 : p, layer, data_, 0.0f);
      if (pk.ITYPE == -1) read(54, p, layer, flag_, 0.0f);
      for (std::size_t i = 0; i < cells_; ++i) n += pk.ibound ? source(pk, i) : data_[i] != 0;
    }
    return n;
  }

  const std::string& failure() const { return failure_; }

 private:
  bool source(const PointPackage& pk, std::size_t i) const {
    switch (pk.ITYPE) {
      case 1: return data_[i] < 0;
      case -1: return data_[i] != 0 && flag_[i] != 0;
      case 15: return true;
      default: return pk.any_value ? data_[i] != 0 : data_[i] > 0;
    }
  }
  void read(int code, int period, int layer, std::vector<float>& values, float def) {
    FileResult r = Read_Layer_Data(in_.flow.data, code, period, layer, values, def, Report::Quiet);
    if (!r.ok && failure_.empty()) failure_ = r.message;
  }

  const TransportInput& in_;
  const std::vector<int>& components_;
  int ncol_, nrow_;
  std::size_t cells_;
  std::vector<float> data_, flag_;
  std::string failure_;
};


const char* flag(bool on) { return on ? " T" : " F"; }

}  // namespace

WriteResult Write_MT3DMS_SSM(const TransportInput& in) {
  const FlowInput& f = in.flow;
  const MenuState& m = f.model.Record.MenuState;
  WriterState state = Begin_Writer("Generating the Sink and Source Mixing Package File", in.RunMode,
                                   f.model.OutputControl.IECHO);
  const std::vector<int> components = Mt3dms_Components(in.species);
  const bool single = components.size() == 1;
  const std::vector<PointPackage> packages = point_packages(m);
  const int nper = f.times.NPER;
  SourceFinder finder(in, components);

  // The counting pass: the records of every period, and the cells that MXSS
  // must hold room for: the cells of the flow link file, and the records
  // that stand for none of them (mass loading).
  std::vector<std::vector<std::vector<Record>>> records(static_cast<std::size_t>(nper) + 1);
  int mxss = 0;
  for (int p = 1; p <= nper; ++p) {
    int total = 0, nss = 0;
    auto& period = records[static_cast<std::size_t>(p)];
    for (const PointPackage& pk : packages) {
      period.push_back(finder.records(pk, p));
      nss += static_cast<int>(period.back().size());
      total += pk.ITYPE == 15 ? static_cast<int>(period.back().size()) : finder.sink_source_cells(pk, p);
    }
    mxss = std::max({mxss, total, nss});
  }

  EngineFile file(f.folder / "mtmsssm1.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  const bool frch = Is_On(m, kRechargeConc.package), fevt = Is_On(m, kEtConc.package);
  out += std::string(flag(Is_On(m, cells::Well))) + flag(Is_On(m, cells::Drain)) + flag(frch) + flag(fevt) +
         flag(Is_On(m, cells::River) || Is_On(m, cells::Stream)) + flag(Is_On(m, cells::GeneralHead)) + kLineEnd;
  I10(out, mxss + 2000, true);

  const std::size_t cells = static_cast<std::size_t>(f.NCOL()) * static_cast<std::size_t>(f.NROW());
  std::vector<float> values(cells);
  std::string failure;
  // Recharge and evapotranspiration: one array per component; a species
  // with data but none of its own in this period takes the last period
  // written from its own data.
  auto areal = [&](bool used, const ArealSource& source, const std::string& label_text, int p, int& remembered) {
    if (!used) return;
    const bool marked = Is_On(m, source.item);
    const int base = source.base;
    std::int16_t R::*has = source.has;
    I10(out, marked ? 1 : 0, true);
    for (int k : components) {
      const SpeciesRecord& r = in.species.Species[static_cast<std::size_t>(k)];
      int period = 0;
      if (marked && r.*has != 0) {
        if (Get_Period_Data_State(f.data, base + k, p) > 0) remembered = period = p;
        else period = remembered;
      }
      if (period == 0) {
        I10(out, 0);
        I10(out, 0, true);
        continue;
      }
      FileResult res = Read_Layer_Data(f.data, base + k, period, 1, values, 0.0f, Report::Quiet);
      if (!res.ok && failure.empty()) failure = res.message;
      state.ArrayLabel = label_text + std::to_string(p) + "; Species #" + std::to_string(k);
      Print_Array_Control_Record(file, state, 100, 1, f.NCOL(), "G14.0");
      int fc = 0, fr = 0;
      Print_Layer_Free(file, state, f.NCOL(), f.NROW(), {values, f.NCOL()}, false, fc, fr);
    }
  };
  int last_recharge = 0, last_et = 0;
  for (int p = 1; p <= nper; ++p) {
    areal(frch, kRechargeConc, "D4. Concentration of recharge flux, Period ", p, last_recharge);
    areal(fevt, kEtConc, "D6. Concentration associated with the Evapotranpiration flux, Period ", p, last_et);
    const auto& period = records[static_cast<std::size_t>(p)];
    int nss = 0;
    for (const auto& block : period) nss += static_cast<int>(block.size());
    I10(out, nss, true);
    for (std::size_t b = 0; b < period.size(); ++b) {
      const PointPackage& pk = packages[b];
      for (const Record& rec : period[b]) {
        I10(out, rec.layer);
        I10(out, rec.row);
        I10(out, rec.column);
        if (single) {
          Print_Real_Field(out, 10, rec.values[0], 0);
          I10(out, pk.ITYPE, true);
          continue;
        }
        Print_Real_Field(out, 10, 0.0f, 0);
        I10(out, pk.ITYPE);
        // A species without data of the package: 0, or -1 (no specified
        // concentration) for the time-variant cells.
        for (float v : rec.values) out += std::isnan(v) ? (pk.ITYPE == -1 ? "-1 " : "0 ") : signed_text(v) + " ";
        out += kLineEnd;
      }
      file.spill();
    }
  }
  const std::string& read_failure = failure.empty() ? finder.failure() : failure;
  if (!file.close()) return {false, file.error()};
  if (!read_failure.empty()) return {false, read_failure};
  return {};
}

std::vector<int> MT3DMS_SSM_Data_Codes(const TransportInput& in) {
  const MenuState& m = in.flow.model.Record.MenuState;
  const std::vector<int> components = Mt3dms_Components(in.species);
  auto species = [&](int k) -> const SpeciesRecord& { return in.species.Species[static_cast<std::size_t>(k)]; };
  std::vector<int> codes;
  for (const PointPackage& pk : point_packages(m)) {
    if ((pk.written || pk.counted) && pk.code > 0) codes.push_back(pk.code);
    if ((pk.written || pk.counted) && pk.ITYPE == -1) codes.push_back(54);
    if (!pk.written) continue;
    for (int k : components)
      if (species(k).*pk.flag != 0) codes.push_back(pk.base + k);
  }
  for (const ArealSource& a : {kRechargeConc, kEtConc})
    if (Is_On(m, a.package) && Is_On(m, a.item))
      for (int k : components)
        if (species(k).*a.has != 0) codes.push_back(a.base + k);
  return codes;
}

}  // namespace aq

// The sink and source mixing package file of MT3D, "mtssm1.dat". The cells
// of each period are found once: the same pass gives the candidate cells that
// MXSS must hold room for and the point-source records, so the count of a
// period always equals the records that follow it.
#include <algorithm>
#include <tuple>

#include "aquon32/core/number_forms.h"
#include "aquon32/mt3d/writer/mt3d_writers.h"

namespace aq {

namespace {

// One kind of point source.
struct PointSource {
  bool written;  // its records are written (its concentration item is set)
  bool counted;  // its cells count for MXSS (its flow package is on)
  int code;      // the cell test's data type
  bool ibound;   // the cell test reads IBOUND of stress period 1
  int conc;      // the concentration data type
  int ITYPE;
};

// The blocks of records in the file's order; a block's sources share each
// layer (rivers and streams: per layer the river cells, then the stream
// cells).
std::vector<std::vector<PointSource>> point_blocks(const MenuState& m) {
  const bool fixed = Is_On(m, cells::Ibound);  // the Fixed Head Cells item is enabled
  const bool wells = Is_On(m, cells::Well), rivers = Is_On(m, cells::River), streams = Is_On(m, cells::Stream);
  const bool ghb = Is_On(m, cells::GeneralHead), tvsc = Is_On(m, {13, 11}), drains = Is_On(m, cells::Drain);
  // The engine takes every cell of the flow link file into its point sinks
  // and sources: drains count for MXSS too, though they get no record.
  return {
      {{fixed && Is_On(m, {13, 10}), fixed, 5, true, 50, 1}},
      {{wells && Is_On(m, {13, 3}), wells, 11, false, 43, 2}},
      {{rivers && Is_On(m, {13, 5}), rivers, 14, false, 45, 4},
       {streams && Is_On(m, {13, 9}), streams, 25, false, 49, 4}},
      {{ghb && Is_On(m, {13, 7}), ghb, 21, false, 47, 5}},
      {{tvsc, tvsc, 5, true, 55, -1}},
      {{false, drains, 12, false, 0, 3}},
  };
}

// Recharge and evapotranspiration concentrations: an array a period when
// the flow package is on and the concentration item is set.
struct ArealSource {
  MenuCell package, item;
  int code;
};
constexpr ArealSource kRechargeConc{cells::Recharge, {13, 8}, 48};
constexpr ArealSource kEtConc{cells::Evapotranspiration, {13, 6}, 46};

struct Record {
  int layer, row, column;
  float conc;
  int ITYPE;
};

struct Period {
  int candidates = 0;
  std::vector<Record> records;
  int blocks_written = 0;  // blocks whose records are written (progress)
};

class SourceCells {
 public:
  explicit SourceCells(const TransportInput& in)
      : in_(in), ncol_(in.flow.NCOL()), nrow_(in.flow.NROW()),
        cells_(static_cast<std::size_t>(ncol_) * static_cast<std::size_t>(nrow_)), test_(cells_), conc_(cells_),
        flag_(cells_) {}

  Period period(const std::vector<std::vector<PointSource>>& blocks, int p) {
    Period out;
    for (const auto& block : blocks) {
      bool any_written = false;
      for (const PointSource& s : block) any_written = any_written || s.written;
      out.blocks_written += any_written;
      for (int layer = 1; layer <= in_.flow.NLAY(); ++layer)
        for (const PointSource& s : block) cells(s, p, layer, out);
    }
    return out;
  }

  const std::string& failure() const { return failure_; }

 private:
  // The cells of one source in one layer: candidates counted, records in
  // column-major order (by column, within a column by row).
  void cells(const PointSource& s, int p, int layer, Period& out) {
    if (!s.counted && !s.written) return;
    const bool tvsc = s.ITYPE == -1;
    read(s.code, s.ibound ? 1 : p, layer, test_);
    if (tvsc) read(54, p, layer, flag_);
    if (s.written) read(s.conc, p, layer, conc_);
    for (int c = 1; c <= ncol_; ++c)
      for (int r = 1; r <= nrow_; ++r) {
        const std::size_t i =
            static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncol_) + static_cast<std::size_t>(c - 1);
        const bool candidate = s.ITYPE == 1 ? test_[i] < 0 : test_[i] != 0 && (!tvsc || flag_[i] != 0);
        if (!candidate) continue;
        if (s.counted) ++out.candidates;
        // Time-variant cells carry whatever concentration they are given;
        // the others only one above 0.
        if (s.written && (tvsc || conc_[i] > 0)) out.records.push_back({layer, r, c, conc_[i], s.ITYPE});
      }
  }
  void read(int code, int period, int layer, std::vector<float>& values) {
    FileResult r = Read_Layer_Data(in_.flow.data, code, period, layer, values, 0.0f, Report::Quiet);
    if (!r.ok && failure_.empty()) failure_ = r.message;
  }

  const TransportInput& in_;
  int ncol_, nrow_;
  std::size_t cells_;
  std::vector<float> test_, conc_, flag_;
  std::string failure_;
};

const char* flag(bool on) { return on ? " T" : " F"; }

}  // namespace

WriteResult Write_MT3D_SSM(const TransportInput& in) {
  const FlowInput& f = in.flow;
  const MenuState& m = f.model.Record.MenuState;
  WriterState state = Begin_Writer("Generating the Sink and Source Mixing Package File", in.RunMode,
                                   f.model.OutputControl.IECHO);
  const int nper = f.times.NPER, nlay = f.NLAY();
  const bool frch = Is_On(m, kRechargeConc.package), fevt = Is_On(m, kEtConc.package);
  const MenuCell recharge_item = kRechargeConc.item, et_item = kEtConc.item;

  // The counting pass: every period's candidates and records.
  const auto blocks = point_blocks(m);
  SourceCells finder(in);
  std::vector<Period> periods(static_cast<std::size_t>(nper) + 1);
  int most = 0;
  state.ProgressDone = 0;
  state.ProgressTotal = 0;
  for (int p = 1; p <= nper; ++p) {
    Period& period = periods[static_cast<std::size_t>(p)] = finder.period(blocks, p);
    most = std::max({most, period.candidates, static_cast<int>(period.records.size())});
    for (auto [used, item, code] :
         {std::tuple{frch, recharge_item, kRechargeConc.code}, std::tuple{fevt, et_item, kEtConc.code}})
      if (used && (!Is_On(m, item) || Get_Period_Data_State(f.data, code, p) > 0)) state.ProgressTotal += 1;
    if (!period.records.empty()) state.ProgressTotal += static_cast<float>(nlay * period.blocks_written);
  }

  EngineFile file(f.folder / "mtssm1.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  out += std::string(flag(Is_On(m, cells::Well))) + flag(Is_On(m, cells::Drain)) + flag(frch) + flag(fevt) +
         flag(Is_On(m, cells::River) || Is_On(m, cells::Stream)) + flag(Is_On(m, cells::GeneralHead)) + kLineEnd;
  I10(out, most + 2000, true);

  const std::size_t cells = static_cast<std::size_t>(f.NCOL()) * static_cast<std::size_t>(f.NROW());
  std::vector<float> values(cells);
  std::string failure;
  // Recharge and evapotranspiration: with the concentration item set, the
  // period's own array (use flag: the period) or none (-1: the engine keeps
  // the last one); without it, the use flag 0 and an array of zeros.
  auto areal = [&](bool used, MenuCell item, int code, const char* label, int p) {
    if (!used) return;
    int use = 0;
    std::fill(values.begin(), values.end(), 0.0f);
    if (Is_On(m, item)) {
      use = Get_Period_Data_State(f.data, code, p) > 0 ? p : -1;
      if (use > 0) {
        FileResult r = Read_Layer_Data(f.data, code, p, 1, values, 0.0f, Report::Quiet);
        if (!r.ok && failure.empty()) failure = r.message;
      }
    }
    I10(out, use, true);
    if (use < 0) return;
    state.ArrayLabel = label;
    Print_Array_Control_Record(file, state, 100, 1, f.NCOL(), "G14.0");
    int fc = 0, fr = 0;
    Print_Layer_Free(file, state, f.NCOL(), f.NROW(), {values, f.NCOL()}, false, fc, fr);
  };
  for (int p = 1; p <= nper; ++p) {
    areal(frch, recharge_item, kRechargeConc.code, "D4. Concentration of recharge flux", p);
    areal(fevt, et_item, kEtConc.code, "D6. Concentration associated with the Evapotranpiration flux", p);
    const Period& period = periods[static_cast<std::size_t>(p)];
    I10(out, static_cast<int>(period.records.size()), true);
    for (const Record& r : period.records) {
      I10(out, r.layer);
      I10(out, r.row);
      I10(out, r.column);
      F10(out, r.conc);
      I10(out, r.ITYPE, true);
    }
    if (!period.records.empty())
      for (int step = 0; step < nlay * period.blocks_written; ++step) state.step();
    file.spill();
  }
  state.ArrayLabel.clear();
  const std::string& read_failure = failure.empty() ? finder.failure() : failure;
  return Finish_Transport_File(file, read_failure);
}

std::vector<int> MT3D_SSM_Data_Codes(const TransportInput& in) {
  const MenuState& m = in.flow.model.Record.MenuState;
  std::vector<int> codes;
  for (const auto& block : point_blocks(m))
    for (const PointSource& s : block) {
      if (!s.counted && !s.written) continue;
      codes.push_back(s.code);
      if (s.ITYPE == -1) codes.push_back(54);
      if (s.written) codes.push_back(s.conc);
    }
  for (const ArealSource& a : {kRechargeConc, kEtConc})
    if (Is_On(m, a.package) && Is_On(m, a.item)) codes.push_back(a.code);
  return codes;
}

}  // namespace aq

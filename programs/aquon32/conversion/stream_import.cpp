// The streamflow-routing package: reaches spread over the stream data sets,
// tributaries and diversions into the stream table.
#include <algorithm>
#include <map>
#include <set>

#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/number_forms.h"
#include "platform/message_words.h"

namespace aq {

namespace {

struct Reach {
  int layer = 0, row = 0, column = 0;
  float segment = 0, reach = 0, flow = 0, stage = 0, cond = 0, bottom = 0, top = 0, width = 0, slope = 0, rough = 0;
};

// The reaches that one stress period lists, and which of them the model holds.
struct PeriodReaches {
  int period = 0;
  std::vector<Reach> reaches;
  std::vector<char> kept;
};

int whole(float v) { return static_cast<int>(v); }

// "2, 3, 4, 7" written as "2 to 4, 7": a long segment renumbered in one line.
std::string number_runs(const std::vector<int>& numbers) {
  std::string out;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(numbers[i]);
    if (j > i) out += (j == i + 1 ? ", " : " to ") + std::to_string(numbers[j]);
    i = j + 1;
  }
  return out;
}

// MODFLOW routes a segment's water from reach to reach in the order of the
// reach numbers, and the model's stream file must number the reaches of each
// segment 1, 2, 3 ... without a gap. Where reaches were left out, the kept
// ones close up; the first of them takes the segment's inflow, which
// MODFLOW reads from the first reach only.
void close_reach_gaps(ModflowImport& im, PeriodReaches& pr) {
  std::map<int, std::vector<std::size_t>> by_segment;  // all reaches, kept or not
  for (std::size_t n = 0; n < pr.reaches.size(); ++n) by_segment[whole(pr.reaches[n].segment)].push_back(n);
  for (auto& [segment, members] : by_segment) {
    if (segment < 1) continue;
    std::stable_sort(members.begin(), members.end(),
                     [&](std::size_t a, std::size_t b) { return pr.reaches[a].reach < pr.reaches[b].reach; });
    std::vector<std::size_t> kept;
    for (std::size_t n : members)
      if (pr.kept[n]) kept.push_back(n);
    if (kept.empty()) continue;
    std::vector<int> from, to;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      Reach& r = pr.reaches[kept[i]];
      if (whole(r.reach) == static_cast<int>(i) + 1) continue;
      from.push_back(whole(r.reach));
      to.push_back(static_cast<int>(i) + 1);
      r.reach = static_cast<float>(i + 1);
    }
    if (from.empty()) continue;
    std::string line = (from.size() == 1 ? "Reach " : "Reaches ") + number_runs(from) + " of segment " +
                       std::to_string(segment) + " in stress period " + std::to_string(pr.period) + " " +
                       (from.size() == 1 ? "is" : "are") + " numbered " + number_runs(to) + " in the model";
    const Reach& source_first = pr.reaches[members.front()];
    Reach& first = pr.reaches[kept.front()];
    if (kept.front() != members.front()) {
      first.flow = source_first.flow;
      line += "; its first reach takes the segment's inflow of " + plain_form(first.flow);
    }
    im.omit(line + ".");
  }
}

// A segment left without a reach is dropped and the later segments close up:
// the model writes as many segments as the highest number in use, and
// MODFLOW finds tributaries and diversions by segment number. The
// tributaries of a dropped segment that MODFLOW ran flow on into the segment
// it fed; a segment that took its water from a dropped one by diversion gets
// its inflow as given.
void close_segment_gaps(ModflowImport& im, std::vector<PeriodReaches>& periods, int NSS, int NTRIB, int NDIV) {
  int highest = NSS;
  std::set<int> listed, kept;
  // The segment's first reach in the first period that lists it.
  std::map<int, std::pair<int, const Reach*>> source_first;
  for (const PeriodReaches& pr : periods)
    for (std::size_t n = 0; n < pr.reaches.size(); ++n) {
      const Reach& r = pr.reaches[n];
      const int s = whole(r.segment);
      if (s < 1) continue;
      highest = std::max(highest, s);
      listed.insert(s);
      if (pr.kept[n]) kept.insert(s);
      auto [at, added] = source_first.emplace(s, std::pair{pr.period, &r});
      if (!added && at->second.first == pr.period && r.reach < at->second.second->reach) at->second.second = &r;
    }
  std::vector<int> number(static_cast<std::size_t>(highest) + 1, 0);  // the model's number of a segment, 0 dropped
  int count = 0;
  for (int s = 1; s <= highest; ++s)
    if (kept.count(s)) number[static_cast<std::size_t>(s)] = ++count;
  if (count == highest) return;

  const int rows = std::min({NSS, highest, StreamTable::kSegments});
  std::vector<std::vector<int>> tributaries(static_cast<std::size_t>(highest) + 1);
  std::vector<int> upstream(static_cast<std::size_t>(highest) + 1, 0);
  for (int s = 1; s <= rows; ++s) {
    const auto su = static_cast<std::size_t>(s);
    for (int i = 1; i <= NTRIB; ++i)
      if (const int t = whole(im.streams.Tributaries[su][static_cast<std::size_t>(i)]); t > 0)
        tributaries[su].push_back(t);
    if (NDIV > 0) upstream[su] = whole(im.streams.Diversion[su]);
  }

  for (int d = 1; d <= highest; ++d) {
    const auto du = static_cast<std::size_t>(d);
    if (number[du] != 0) continue;
    std::string line = "Segment " + std::to_string(d) + " has no reach in the model and was dropped";
    // A segment the file never gave a reach passed no water in MODFLOW
    // either: its tributaries stay where they ended.
    const bool carried = listed.count(d) != 0;
    std::vector<int> fed;
    for (int s = 1; s <= highest; ++s) {
      auto& row = tributaries[static_cast<std::size_t>(s)];
      const auto at = std::find(row.begin(), row.end(), d);
      if (at == row.end()) continue;
      fed.push_back(s);
      const auto place = row.erase(at);
      if (carried) row.insert(place, tributaries[du].begin(), tributaries[du].end());
    }
    if (carried && !tributaries[du].empty() && !fed.empty())
      line += "; its tributaries " + number_runs(tributaries[du]) + " flow into segment" +
              (fed.size() == 1 ? " " : "s ") + number_runs(fed);
    if (carried && source_first[d].second->flow > 0)
      line += "; its inflow of " + plain_form(source_first[d].second->flow) + " is lost";
    im.omit(line + ".");
    for (int k = 1; k <= highest; ++k)
      if (upstream[static_cast<std::size_t>(k)] == d) {
        upstream[static_cast<std::size_t>(k)] = 0;
        im.omit("Segment " + std::to_string(k) + " took its water from the dropped segment " + std::to_string(d) +
                " and now gets its inflow as given, without a diversion.");
      }
  }

  auto renumbered = [&](int s) { return s >= 1 && s <= highest ? number[static_cast<std::size_t>(s)] : s; };
  if (NTRIB > 0 || NDIV > 0) {
    StreamTable& t = im.streams;
    for (auto& row : t.Tributaries) row.fill(0.0f);
    t.Diversion.fill(0.0f);
    std::size_t widest = static_cast<std::size_t>(NTRIB);
    for (int s = 1; s <= rows; ++s) {
      const int to = number[static_cast<std::size_t>(s)];
      if (to == 0) continue;
      const auto& row = tributaries[static_cast<std::size_t>(s)];
      widest = std::max(widest, row.size());
      if (row.size() > static_cast<std::size_t>(StreamTable::kTributaries))
        throw ImportError("Segment " + std::to_string(s) + " would have " + std::to_string(row.size()) +
                          " tributaries; the stream table holds 20.");
      for (std::size_t i = 0; i < row.size(); ++i)
        t.Tributaries[static_cast<std::size_t>(to)][i + 1] = static_cast<float>(renumbered(row[i]));
      t.Diversion[static_cast<std::size_t>(to)] = static_cast<float>(renumbered(upstream[static_cast<std::size_t>(s)]));
    }
    t.Settings[3] = static_cast<float>(widest);
  }
  for (PeriodReaches& pr : periods)
    for (std::size_t n = 0; n < pr.reaches.size(); ++n)
      if (pr.kept[n] && whole(pr.reaches[n].segment) >= 1)
        pr.reaches[n].segment = static_cast<float>(renumbered(whole(pr.reaches[n].segment)));

  std::vector<int> from, to;
  for (int s = 1; s <= highest; ++s)
    if (const int n = number[static_cast<std::size_t>(s)]; n != 0 && n != s) {
      from.push_back(s);
      to.push_back(n);
    }
  if (!from.empty())
    im.omit((from.size() == 1 ? "Segment " : "Segments ") + number_runs(from) + (from.size() == 1 ? " is" : " are") +
            " numbered " + number_runs(to) + " in the model.");
}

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
  first.int32(7);  // the budget units: not kept, but MODFLOW reads them
  first.int32(8);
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

  auto index = [&](const Reach& r) {
    return static_cast<std::size_t>(r.row - 1) * static_cast<std::size_t>(ncol) + static_cast<std::size_t>(r.column - 1);
  };
  // The model writes no reach of an inactive cell, where MODFLOW lets the
  // water pass without leakage: leaving such a reach out changes nothing.
  std::vector<std::vector<float>> ibound(static_cast<std::size_t>(std::max(nlay, 0)) + 1, std::vector<float>(cells));
  for (int L = 1; L <= nlay; ++L)
    Read_Layer_Data(im.data(), 5, 1, L, ibound[static_cast<std::size_t>(L)], 1.0f, Report::Quiet);
  // A cell of the model holds one reach: the first reach of a cell is kept,
  // every later one in that cell, and every reach outside the model's
  // layers or in an inactive cell, is named as not imported.
  auto keep_reaches = [&](PeriodReaches& pr) {
    const std::string period = " in stress period " + std::to_string(pr.period);
    pr.kept.assign(pr.reaches.size(), 0);
    std::map<std::pair<int, std::size_t>, const Reach*> holder;
    for (std::size_t n = 0; n < pr.reaches.size(); ++n) {
      const Reach& r = pr.reaches[n];
      const std::string name = "Reach " + plain_form(r.reach) + " of segment " + plain_form(r.segment) + " (layer " +
                               std::to_string(r.layer) + ", row " + std::to_string(r.row) + ", column " +
                               std::to_string(r.column) + ")" + period;
      if (r.layer < 1 || r.layer > nlay) {
        im.omit(name + " lies outside the model's layers and was not imported.");
        continue;
      }
      if (ibound[static_cast<std::size_t>(r.layer)][index(r)] == 0) {
        im.omit(name + " lies in an inactive cell and was not imported.");
        continue;
      }
      auto [at, first] = holder.emplace(std::pair{r.layer, index(r)}, &r);
      if (!first) {
        im.omit(name + " shares its cell with reach " + plain_form(at->second->reach) + " of segment " +
                plain_form(at->second->segment) + " and was not imported.");
        continue;
      }
      pr.kept[n] = 1;
    }
  };

  // Every period is read before anything is written: whether a segment
  // keeps a reach is known only after the last period.
  std::vector<PeriodReaches> periods;
  for (int p = 1; p <= nper; ++p) {
    const std::string period = " of stress period " + std::to_string(p);
    const ItemLine flags = im.items(f, "ITMP" + period);
    const std::int32_t ITMP = flags.int32(1);
    flags.int32(2);  // IRDFLG and IPTFLG
    flags.int32(3);
    if (ITMP < 0) continue;
    if (ITMP > MXSTRM)
      throw ImportError(platform::count_text(ITMP, "reach", "reaches") + (ITMP == 1 ? " is" : " are") + " listed" +
                        period + "; the first line allows " +
                        std::to_string(MXSTRM) + ".");
    PeriodReaches& pr = periods.emplace_back();
    pr.period = p;
    pr.reaches.assign(static_cast<std::size_t>(ITMP), Reach{});
    for (Reach& r : pr.reaches) {
      const ItemLine line(f, "the reaches" + period, im.FreeFormat);
      const auto whole = [&](int k, int from, int to) {
        return im.FreeFormat ? line.int16(k) : Whole16(static_cast<double>(line.int_columns(from, to)), "a reach" + period);
      };
      const auto real = [&](int k, int from, int to) { return im.FreeFormat ? line.real(k) : line.real_columns(from, to); };
      r.layer = whole(1, 1, 5);
      r.row = whole(2, 6, 10);
      r.column = whole(3, 11, 15);
      r.segment = whole(4, 16, 20);
      r.reach = whole(5, 21, 25);
      r.flow = real(6, 26, 40);
      r.stage = real(7, 41, 50);
      r.cond = real(8, 51, 60);
      r.bottom = real(9, 61, 70);
      r.top = real(10, 71, 80);
      if (r.row < 1 || r.row > nrow || r.column < 1 || r.column > ncol)
        throw ImportError("The reach in row " + std::to_string(r.row) + ", column " + std::to_string(r.column) + period +
                          " lies outside the grid.");
    }
    if (ICALC > 0) {
      for (Reach& r : pr.reaches) {
        const ItemLine line = im.items(f, "the channel data" + period);
        r.width = line.real(1);
        r.slope = line.real(2);
        r.rough = line.real(3);
      }
    }
    if (NTRIB > 0) {
      for (int s = 1; s <= NSS; ++s) {
        std::vector<float> tributaries(static_cast<std::size_t>(NTRIB));
        if (im.FreeFormat) {
          f.read_free(tributaries, 0, "the tributaries" + period, NumberKind::Integer);
        } else {
          FortranFormat fields;
          fields.edits.push_back({0, 10, 5, 0, 0, false});
          Read_Fixed_Values(f, fields, tributaries, 0, "the tributaries" + period, NumberKind::Integer);
        }
        for (int i = 1; i <= NTRIB; ++i)
          im.streams.Tributaries[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] =
              tributaries[static_cast<std::size_t>(i - 1)];
      }
    }
    if (NDIV > 0)
      for (int s = 1; s <= NSS; ++s)
        im.streams.Diversion[static_cast<std::size_t>(s)] =
            static_cast<float>(im.items(f, "the diversions" + period).int32(1));
  }

  for (PeriodReaches& pr : periods) keep_reaches(pr);
  for (PeriodReaches& pr : periods) close_reach_gaps(im, pr);
  close_segment_gaps(im, periods, NSS, NTRIB, NDIV);

  // Writes, for every layer, the values of the reaches of that layer.
  std::vector<std::vector<float>> slots(7, std::vector<float>(cells));
  auto spread = [&](const PeriodReaches& pr, std::initializer_list<std::pair<int, float Reach::*>> arrays) {
    for (int L = 1; L <= nlay; ++L) {
      for (auto& s : slots) std::fill(s.begin(), s.end(), 0.0f);
      for (std::size_t n = 0; n < pr.reaches.size(); ++n) {
        const Reach& r = pr.reaches[n];
        if (r.layer != L || !pr.kept[n]) continue;
        std::size_t s = 0;
        for (const auto& [code, field] : arrays) slots[s++][index(r)] = r.*field;
      }
      std::size_t s = 0;
      for (const auto& [code, field] : arrays) im.write(code, pr.period, L, slots[s++]);
    }
  };
  for (const PeriodReaches& pr : periods) {
    spread(pr, {{25, &Reach::segment}, {26, &Reach::reach}, {27, &Reach::flow}, {28, &Reach::stage},
                {29, &Reach::cond}, {30, &Reach::top}, {31, &Reach::bottom}});
    if (ICALC > 0) spread(pr, {{32, &Reach::width}, {33, &Reach::slope}, {34, &Reach::rough}});
  }
  const auto table_path = With_Suffix(im.model_base, ".STH");
  std::error_code ec;
  std::filesystem::remove(table_path, ec);  // an earlier model's periods must not stay
  if (std::string problem = Write_Stream_Table(im.streams, 1, table_path); !problem.empty())
    throw ImportError(problem);
}

}  // namespace aq

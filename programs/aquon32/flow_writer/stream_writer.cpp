// The streamflow-routing package file "str1.dat", with the check of the
// reach numbers appended to "CHECK.LIS".
#include <algorithm>
#include <cmath>
#include <fstream>

#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_writer/package_writers.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/ui.h"

namespace aq {

namespace {

constexpr int kMaxReach = 4000;
constexpr int kMaxSegment = 99999;
constexpr int kTableSegments = StreamTable::kSegments;
constexpr int kMaxTributaries = StreamTable::kTributaries;

// Whole-number value of a stored float.
int whole(float v) {
  const double r = round_half_even(v);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483647.0) return -2147483647;
  return static_cast<int>(r);
}

// One reach of a segment as the file lists it.
struct Reach {
  int layer = 0, row = 0, column = 0;  // 0: no cell has this reach number
  float flow = 0, stage = 0, cond = 0, sbot = 0, stop = 0;
  float width = 0, slope = 0, rough = 0;
  float parameter = 0;  // the conductance's parameter number (templates)
};

// The stream cells of one layer that go into the file: segment, reach and
// index of the cell in the layer.
struct LayerCell {
  std::size_t index;
  int segment, reach;
};

// The data type files of the stream package, each opened once.
struct StreamFiles {
  DataTypeReader segment, reach, flow, stage, cond, stop, sbot, width, slope, rough, ibound, parameter;
  explicit StreamFiles(const FileContext& ctx)
      : segment(ctx, 25), reach(ctx, 26), flow(ctx, 27), stage(ctx, 28), cond(ctx, 29), stop(ctx, 30),
        sbot(ctx, 31), width(ctx, 32), slope(ctx, 33), rough(ctx, 34), ibound(ctx, 5), parameter(ctx, 298) {}
};

// The stream table the file takes its tributaries, diversions and settings
// from: that of the editor's stress period.
std::string read_table(const FlowInput& in, int tablePeriod, StreamTable& table) {
  std::filesystem::path table_path = in.ini_path;
  table_path.replace_extension(".STH");
  return Read_Stream_Table(table, std::clamp(tablePeriod, 1, kMaxPeriods), table_path);
}

// The reaches carry channel data (width, slope, roughness) when the table's
// ICALC is set; only then are they read, and MODFLOW reads them.
bool channel_data(const StreamTable& table) { return table.Settings[2] != 0; }

class StreamWriter {
 public:
  StreamWriter(const FlowInput& in, int RunMode) : in_(in), files_(in.data) {
    cells_ = static_cast<std::size_t>(in.NCOL()) * static_cast<std::size_t>(in.NROW());
    seg_.resize(cells_);
    reach_.resize(cells_);
    bound_.resize(cells_);
    scratch_.resize(cells_);
    state_.RunMode = RunMode;
  }

  WriteResult write(int tablePeriod, FlowRunState& run, AsciiFileFlags& flags);

 private:
  void keep(const FileResult& r) {
    if (!r.ok && failure_.empty()) failure_ = r.message;
  }
  // Reads segment, reach and IBOUND of layer k of period p and lists the
  // cells that go into the file. With report, the stream cells that cannot
  // go into it are named in the notes.
  void layer_cells(int p, int k, bool report, std::vector<LayerCell>& cells);
  std::string place(int p, int k, std::size_t index) const;
  void check_line(const std::string& line) {
    check_ += line;
    check_ += kLineEnd;
  }
  bool append_check_report();

  const FlowInput& in_;
  StreamFiles files_;
  std::size_t cells_ = 0;
  std::vector<float> seg_, reach_, bound_, scratch_;
  WriterState state_;
  std::string failure_;
  std::string check_;
  std::vector<std::string> notes_;
};

std::string StreamWriter::place(int p, int k, std::size_t index) const {
  const auto ncol = static_cast<std::size_t>(in_.NCOL());
  return "(" + std::to_string(index % ncol + 1) + "," + std::to_string(index / ncol + 1) + "," +
         std::to_string(k) + ") of stress period " + std::to_string(p);
}

void StreamWriter::layer_cells(int p, int k, bool report, std::vector<LayerCell>& cells) {
  cells.clear();
  keep(files_.segment.read_layer(p, k, seg_, 0.0f));
  keep(files_.reach.read_layer(p, k, reach_, 0.0f));
  keep(files_.ibound.read_layer(1, k, bound_, 0.0f));
  for (std::size_t i = 0; i < cells_; ++i) {
    if (seg_[i] == 0 || bound_[i] == 0) continue;
    const int s = whole(seg_[i]);
    const int r = whole(reach_[i]);
    // A cell without a segment of its own or without a reach number has no
    // line in the file; counting it would make the period's count wrong.
    if (s < 1 || r == 0) {
      if (report)
        notes_.push_back("The stream cell " + place(p, k, i) + " has segment " + number_text(seg_[i]) +
                         " and reach " + number_text(reach_[i]) + "; it was left out of str1.dat.");
      continue;
    }
    cells.push_back({i, s, r});
  }
}

bool StreamWriter::append_check_report() {
  std::ofstream check(in_.folder / "CHECK.LIS", std::ios::binary | std::ios::app);
  check << check_;
  check.close();
  return static_cast<bool>(check);
}

WriteResult StreamWriter::write(int tablePeriod, FlowRunState& run, AsciiFileFlags& flags) {
  // The template of a parameter-estimation run: markers on the conductance,
  // and a check report of its own in CHECK.LIS.
  const bool tpl = in_.markers != nullptr;
  const std::string caption = "Generating the Stream Flow Package File";
  state_.begin(tpl ? Template_Caption(caption) : caption);
  if (std::string problem =
          First_File_Problem({&files_.segment, &files_.reach, &files_.flow, &files_.stage, &files_.cond,
                              &files_.stop, &files_.sbot, &files_.width, &files_.slope, &files_.rough, &files_.ibound});
      !problem.empty())
    return {false, problem};
  const int nlay = in_.NLAY(), nper = in_.times.NPER;

  StreamTable table;
  if (std::string problem = read_table(in_, tablePeriod, table); !problem.empty()) return {false, problem};
  const int NDIV = table.Settings[1] != 0 ? 1 : 0;
  const int ICALC = channel_data(table) ? 1 : 0;
  const int NTRIB = std::max(0, whole(table.Settings[3]));
  if (NTRIB > kMaxTributaries)
    return {false, "The stream table has " + std::to_string(NTRIB) +
                       " tributary columns; at most 20 can be written. str1.dat was not written."};

  // One pass over the periods with data of their own: the largest segment
  // number (NSS) and each period's count of cells that go into the file.
  std::vector<LayerCell> cells;
  PeriodCellCounts counts = New_Period_Cell_Counts();
  std::int32_t MXACTS = 0;
  int NSS = 0;
  for (int p = 1; p <= nper; ++p) {
    if (Get_Period_Data_State(files_.segment, p) <= 0) continue;
    std::int32_t n = 0;
    for (int k = 1; k <= nlay; ++k) {
      layer_cells(p, k, true, cells);
      n += static_cast<std::int32_t>(cells.size());
      for (std::size_t i = 0; i < cells_; ++i) NSS = std::max(NSS, whole(seg_[i]));
    }
    counts[static_cast<std::size_t>(p)] = n;
    MXACTS = std::max(MXACTS, n);
  }
  // The file holds segment numbers in five columns.
  if (NSS > kMaxSegment)
    return {false, "Stream segment " + std::to_string(NSS) + " is beyond 99999, the largest segment number of "
                   "the stream package. str1.dat was not written."};
  if (NSS > kTableSegments && (NTRIB > 0 || NDIV > 0))
    return {false, "Stream segment " + std::to_string(NSS) +
                       " is beyond the 25 segments that tributaries and diversions can be given for. "
                       "str1.dat was not written."};

  std::int32_t ITMP = 0;
  std::int16_t supplier = 0;
  state_.ProgressDone = 0;
  state_.ProgressTotal = 0;
  for (int p = 1; p <= nper; ++p) {
    Get_Period_Entry_Count(files_.segment, p, counts, ITMP, supplier);
    if (ITMP > 0) state_.ProgressTotal += static_cast<float>(nlay);
  }

  check_line("");
  check_line(tpl ? "STREAM FLOW PACKAGE" : ">>>Segment and reach numbers of the streamflow routing package");
  for (const std::string& note : notes_) check_line("  " + note);

  EngineFile file(in_.folder / (tpl ? "strtpl.dat" : "str1.dat"));
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  if (tpl) Begin_Template(out, state_.RunMode);
  for (int v : {static_cast<int>(MXACTS), NSS, NTRIB, NDIV, ICALC}) Print_Field(out, 10, v, 0);
  Print_Real_Field(out, 10, 1.0f, 0);
  Print_Field(out, 10, 50, 0);
  Print_Field(out, 10, 50, 1);

  // The reaches of every segment of a period, indexed by reach number.
  std::vector<std::vector<Reach>> segments;
  std::vector<int> reach_count;
  bool numbering_error = false;
  for (int p = 1; p <= nper && !numbering_error; ++p) {
    if (!tpl) check_line(" >>Period: " + printed_integer(p));
    Get_Period_Entry_Count(files_.segment, p, counts, ITMP, supplier);
    for (int v : {static_cast<int>(ITMP), 1, -1}) Print_Field(out, 10, v, 0);
    out += kLineEnd;
    if (ITMP <= 0) {
      if (!tpl) check_line("   Skipped");
      continue;
    }
    segments.assign(static_cast<std::size_t>(NSS) + 1, {});
    reach_count.assign(static_cast<std::size_t>(NSS) + 1, 0);
    std::vector<std::pair<int, int>> out_of_range;  // segment, reach
    for (int k = 1; k <= nlay; ++k) {
      layer_cells(p, k, false, cells);
      struct Value {
        DataTypeReader* file;
        float Reach::*field;
      };
      const Value values[] = {{&files_.flow, &Reach::flow},   {&files_.stage, &Reach::stage},
                              {&files_.cond, &Reach::cond},   {&files_.sbot, &Reach::sbot},
                              {&files_.stop, &Reach::stop},   {&files_.width, &Reach::width},
                              {&files_.slope, &Reach::slope}, {&files_.rough, &Reach::rough},
                              {&files_.parameter, &Reach::parameter}};
      const std::size_t ncol = static_cast<std::size_t>(in_.NCOL());
      // The later cell of two with one reach number takes its place, so an
      // index stays empty and is reported missing.
      std::vector<bool> listed(cells.size(), false);
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const LayerCell& cell = cells[c];
        auto& list = segments[static_cast<std::size_t>(cell.segment)];
        ++reach_count[static_cast<std::size_t>(cell.segment)];
        if (cell.reach < 1 || cell.reach > kMaxReach) {
          out_of_range.push_back({cell.segment, cell.reach});
          continue;
        }
        const auto r = static_cast<std::size_t>(cell.reach);
        if (list.size() <= r) list.resize(r + 1);
        list[r] = Reach{};
        list[r].layer = k;
        list[r].row = static_cast<int>(cell.index / ncol) + 1;
        list[r].column = static_cast<int>(cell.index % ncol) + 1;
        listed[c] = true;
      }
      for (const Value& v : values) {
        if (cells.empty()) break;
        if (ICALC == 0 && (v.field == &Reach::width || v.field == &Reach::slope || v.field == &Reach::rough))
          continue;
        if (!tpl && v.field == &Reach::parameter) continue;
        keep(v.file->read_layer(p, k, scratch_, 0.0f));
        for (std::size_t c = 0; c < cells.size(); ++c)
          if (listed[c])
            segments[static_cast<std::size_t>(cells[c].segment)][static_cast<std::size_t>(cells[c].reach)].*v.field =
                scratch_[cells[c].index];
      }
      state_.step();
    }
    // Segment by segment: a gap stops the file after the segment's check.
    for (int J = 1; J <= NSS; ++J) {
      const auto& list = segments[static_cast<std::size_t>(J)];
      const int count = reach_count[static_cast<std::size_t>(J)];
      bool missing = false;
      for (const auto& [s, r] : out_of_range) {
        if (s != J) continue;
        check_line("  Reach " + integer_text(r) + " of segment " + integer_text(J) +
                   " is outside 1 to 4000");
        missing = true;
      }
      for (int i = 1; i <= count; ++i) {
        const bool seen = static_cast<std::size_t>(i) < list.size() && list[static_cast<std::size_t>(i)].layer != 0;
        if (!seen) {
          if (tpl)
            check_line("Reach " + signed_integer_text(i) + " of segment " + signed_integer_text(J) + " is missing");
          else
            check_line("  Reach " + integer_text(i) + " of segment " + integer_text(J) + " is missing");
          missing = true;
        }
      }
      if (missing) {
        numbering_error = true;
        break;
      }
      if (!tpl) check_line("   --- OK ---");
      for (int i = 1; i <= count; ++i) {
        const Reach& r = list[static_cast<std::size_t>(i)];
        for (int v : {r.layer, r.row, r.column, J, i}) Print_Field(out, 5, v, 0);
        Print_Real_Field(out, 15, r.flow, 0);
        Print_Real_Field(out, 10, r.stage, 0);
        // A UCODE marker of a stream reach always takes the 10 character field.
        const std::string marker = tpl ? Parameter_Marker(r.parameter, state_.RunMode, 10, *in_.markers) : "";
        if (marker.empty())
          Print_Real_Field(out, 10, r.cond, 0);
        else
          out += marker;
        Print_Real_Field(out, 10, r.sbot, 0);
        Print_Real_Field(out, 10, r.stop, 1);
      }
      file.spill();
    }
    if (numbering_error) break;
    if (ICALC > 0) {
      for (int J = 1; J <= NSS; ++J) {
        const auto& list = segments[static_cast<std::size_t>(J)];
        for (int i = 1; i <= reach_count[static_cast<std::size_t>(J)]; ++i) {
          const Reach& r = list[static_cast<std::size_t>(i)];
          Print_Real_Field(out, 10, r.width, 0);
          Print_Real_Field(out, 10, r.slope, 0);
          Print_Real_Field(out, 10, r.rough, 1);
        }
      }
    }
    // MODFLOW reads the tributaries ten to a line.
    if (NTRIB > 0) {
      for (int s = 1; s <= NSS; ++s) {
        for (int i = 1; i <= NTRIB; ++i) {
          Print_Field(out, 5, whole(table.Tributaries[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)]), 0);
          if (i % 10 == 0 && i < NTRIB) out += kLineEnd;
        }
        out += kLineEnd;
      }
    }
    if (NDIV > 0)
      for (int s = 1; s <= NSS; ++s) Print_Field(out, 10, whole(table.Diversion[static_cast<std::size_t>(s)]), 1);
    file.spill();
  }

  const bool closed = file.close();
  const bool reported = append_check_report();
  if (numbering_error) {
    // No engine runs on a stream file with gaps: the run in progress is
    // not started.
    (!tpl ? run.StartModflow : state_.RunMode == 6 ? run.StartUCODE : run.StartPEST) = 0;
    flags.STR1 = 0;
    const std::string report = (in_.folder / "CHECK.LIS").string();
    const std::string message =
        tpl ? "Serious error(s) was(were) detected in the Stream Flow Package. The error message is saved in the file " +
                  report
            : "Errors were detected in the Stream Flow Package. The error message is saved in the file " + report;
    platform::ui().beep();
    platform::ui().message_box(
        {message, tpl ? std::string("Error") : Main_Window_Caption(""), platform::Icon::Exclamation});
    WriteResult r{false, message, notes_};
    r.shown = true;
    return r;
  }
  if (!closed) return {false, file.error(), notes_};
  if (!reported) return {false, "CHECK.LIS in " + in_.folder.string() + " cannot be written.", notes_};
  if (!failure_.empty()) return {false, failure_, notes_};
  return {true, {}, notes_};
}

}  // namespace

WriteResult Write_STR_File(const FlowInput& in, int RunMode, int tablePeriod, FlowRunState& run,
                           AsciiFileFlags& flags) {
  StreamWriter writer(in, RunMode);
  return writer.write(tablePeriod, run, flags);
}

std::vector<int> STR_Data_Codes(const FlowInput& in, int tablePeriod) {
  std::vector<int> codes{25, 26, 27, 28, 29, 30, 31, 5};
  // A table that cannot be read stops the writer before any reach is read.
  StreamTable table;
  if (read_table(in, tablePeriod, table).empty() && channel_data(table)) codes.insert(codes.end(), {32, 33, 34});
  return codes;
}

}  // namespace aq

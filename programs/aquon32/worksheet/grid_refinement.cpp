/*
 * Divides the columns, rows and layers of the open model by whole steps and carries its files over
 * to the finer grid. Refine_Grid turns the steps into a plan that gives each new line its old
 * parent, and then works on copies of the records. The side files, the data types with their zones
 * and finally the model file are staged beside their names in one FileSetReplacement. The
 * program's records take the refined values only after the commit, so an earlier problem leaves
 * them and the old files as they were.
 */
#include "aquon32/worksheet/grid_refinement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <system_error>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/file_set_replacement.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/side_files.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/core/zones.h"
#include "aquon32/moc3d/moc3d_settings.h"
#include "aquon32/mt3d/dispersion_file.h"
#include "platform/profile.h"

namespace aq {

// The plan of the latest refinement that passed the limits and the memory question; it stays set
// even when that refinement then failed.
RefinementPlan Refinement;

namespace {

// Refine_Grid tries the codes of this range one by one, and Refinement_Skips_Code drops those with
// nothing to carry.
constexpr int kFirstRefinedCode = 3;
constexpr int kLastRefinedCode = 1300;

// Not owned: whoever sets it must keep it alive or set null again. Null means no progress is
// shown.
RefinementDisplay* Display = nullptr;

FileResult failure(std::string message) { return FileResult{false, std::move(message)}; }

bool file_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// A missing entry counts as 1, and a step of 0 or less is raised to 1, so no old line can vanish
// from the new grid.
std::int16_t step_of(const std::vector<std::int16_t>& steps, int index) {
  if (index < 0 || std::size_t(index) >= steps.size()) return 1;
  return std::int16_t(std::clamp<int>(steps[std::size_t(index)], 1, kMaxRefinementStep));
}

// Steps, cumulative steps and parents of one direction.
void plan_direction(const std::vector<std::int16_t>& requested, int old_count, std::vector<std::int16_t>& steps,
                    std::vector<float>& cumulative, std::vector<std::int16_t>& parent, std::int16_t& new_count) {
  // The lists count from 1; element 0 is filler.
  steps.assign(std::size_t(old_count) + 1, 0);
  cumulative.assign(std::size_t(old_count) + 1, 0.0f);
  int total = 0;
  for (int k = 1; k <= old_count; ++k) {
    steps[std::size_t(k)] = step_of(requested, k);
    total += steps[std::size_t(k)];
    cumulative[std::size_t(k)] = float(total);
  }
  new_count = std::int16_t(total);
  // The parent of new line i is the first old line whose running total reaches i. Steps 1, 3, 2
  // give totals 1, 4, 6 and the parents 1, 2, 2, 2, 3, 3. The totals grow with each line, so j
  // only moves forward and stops at the last line at the latest.
  parent.assign(std::size_t(total) + 1, 0);
  int j = 1;
  for (int i = 1; i <= total; ++i) {
    while (cumulative[std::size_t(j)] < float(i)) ++j;
    parent[std::size_t(i)] = std::int16_t(j);
  }
}

platform::Message refusal(std::string text) {
  platform::Message m;
  m.text = std::move(text);
  m.title = kProgramTitle;
  m.icon = platform::Icon::Critical;
  return m;
}

// Reads the first n bytes of a file; fewer when it is shorter, empty on failure.
std::vector<std::uint8_t> leading_bytes(const std::filesystem::path& path, std::size_t n, std::string& error) {
  BinaryFile f;
  if (!f.open_read(path)) {
    error = f.error();
    return {};
  }
  std::vector<std::uint8_t> bytes(n);
  const std::int64_t got = f.read_at(0, bytes.data(), n);
  if (got < 0) {
    error = f.error();
    return {};
  }
  // A short file is no error here: the result shrinks to the bytes read, and the caller has to
  // check its size.
  bytes.resize(std::size_t(got));
  return bytes;
}

std::string not_carried(const std::filesystem::path& path, const std::string& reason) {
  return "Could not carry " + path.string() + " over to the new grid:\n" + reason;
}

// A writer's message about the file it wrote beside its name, about the
// file the user knows: the name the new file takes.
std::string named_as(std::string message, const std::filesystem::path& staged, const std::filesystem::path& path) {
  // The search goes on behind each replacement, so a target name that contains the staged one is
  // not replaced again without end. An empty staged name would match at every position and is left
  // out.
  const std::string from = staged.string(), to = path.string();
  for (std::size_t at = message.find(from); !from.empty() && at != std::string::npos; at = message.find(from, at + to.size()))
    message.replace(at, from.size(), to);
  return message;
}

// The zone file of a code in the current layout, written anew on the new
// layer count beside the old one, which stays as it is until every file of
// the refinement is whole. The headerless oldest layout does not depend on
// the layer count and stays as it is.
FileResult refine_zone_file(const FileContext& ctx, const FileContext& old_ctx, const RefinementPlan& plan,
                            int code, int layers, FileSetReplacement& files) {
  const std::filesystem::path zone = Zone_File_Path(ctx.model_base, code);
  // Without a zone file there is nothing to carry, which counts as success.
  if (zone.empty() || !file_exists(zone)) return {};
  std::string error;
  std::vector<std::uint8_t> header = leading_bytes(zone, kZoneHeaderBytes, error);
  if (!error.empty()) return failure(not_carried(zone, error));
  // The first 18 bytes tell the layout. Both layouts with a header are carried, and the new file
  // takes the current mark in either case.
  const bool current = header.size() >= 18 && std::memcmp(header.data(), kZoneFileMagic, 18) == 0;
  const bool older = header.size() >= 18 && std::memcmp(header.data(), kOlderZoneFileMagic, 18) == 0;
  if (!current && !older) return {};
  // The period table is read from this header below, so a file that holds the mark but not the
  // whole table cannot be carried.
  if (header.size() < std::size_t(kZoneHeaderBytes))
    return failure(not_carried(zone, "the file is too short to hold its period table"));

  std::string problem;
  const std::filesystem::path staged = files.stage(zone, problem);
  if (staged.empty()) return failure(problem);
  // The new file starts as the old period table; every block is written
  // again on the new layer count.
  std::memcpy(header.data(), kZoneFileMagic, 18);
  if (std::string m = Replace_File(staged, std::string(header.begin(), header.end())); !m.empty())
    return failure(named_as(m, staged, zone));

  // Reading uses the old dimensions, since the zone file under its own name still has the old
  // layer count. Zones are switched on here so that they are carried whatever the context says.
  FileContext from = old_ctx;
  from.ZonesAllowed = true;
  auto table = std::make_unique<ZoneTable>();
  for (int p = 1; p <= kMaxPeriods; ++p) {
    // The table holds two bytes for each period from byte 18 on: period 1 at 18, period 3 at 22.
    // An entry outside 1 to kMaxPeriods gives the period nothing to carry.
    const int block = get_i16(&header[std::size_t(18 + 2 * (p - 1))]);
    if (block < 1 || block > kMaxPeriods) continue;
    for (int k = 1; k <= layers; ++k) {
      // Each new layer gets its parent's zones unchanged. Two old layers with steps 1 and 2 fill
      // the new layers 1, 2 and 3 from the old layers 1, 2 and 2.
      const int parent = layers == 1 ? 1 : plan.ParentLayer[std::size_t(k)];
      ZoneLoadResult loaded = Load_Zones(from, *table, p, parent, code, true, Report::Quiet);
      if (!loaded.ok) return failure(not_carried(zone, loaded.message));
      // A parent without zones in this period leaves nothing to save for the new layer.
      if (!loaded.found) continue;
      if (FileResult saved = Save_Zones_At(staged, ctx.NLAY, *table, p, k); !saved.ok)
        return failure(not_carried(zone, saved.message));
    }
  }
  return {};
}

// Writes every period that has a record of its own in the data type file as
// the refined layers of a new file beside it. The old files are read while
// the new ones are written: the elevations' partners are the old ones.
FileResult carry_periods(const FileContext& new_ctx, const FileContext& old_ctx, const RefinementPlan& plan,
                         int code, int layers, FileSetReplacement& files) {
  const bool single = Is_Single_Layer_Type(code);
  const std::filesystem::path data = Data_Type_File_Path(new_ctx.model_base, code);
  DataTypeReader source(old_ctx, code);
  if (!source.problem().empty()) return failure(not_carried(data, source.problem()));

  // Dividing a layer's height takes both of its faces, so code 3 reads code 4 beside it and the
  // other way round. For other codes, or without the partner's file, the pointer stays null.
  std::unique_ptr<DataTypeReader> partner;
  const int partner_code = code == 3 ? 4 : code == 4 ? 3 : 0;
  if (partner_code != 0 && file_exists(Data_Type_File_Path(new_ctx.model_base, partner_code)))
    partner = std::make_unique<DataTypeReader>(old_ctx, partner_code);
  if (partner && !partner->problem().empty()) return failure(not_carried(data, partner->problem()));

  std::string problem;
  // The new values go to a staged file, so the old tops can still be read when the bottoms are
  // refined after them.
  const std::filesystem::path staged = files.stage(data, problem);
  if (staged.empty()) return failure(problem);
  DataFileRewrite rewrite(new_ctx, code, staged);
  if (!rewrite.problem().empty()) return failure(rewrite.problem());
  const std::size_t old_cells = std::size_t(plan.OldNCOL) * std::size_t(plan.OldNROW);
  std::vector<float> parent(old_cells), partner_values(partner ? old_cells : 0),
      out(std::size_t(new_ctx.NCOL) * std::size_t(new_ctx.NROW));
  // Every period of its own is carried, also one that shows an earlier
  // period's data; the period tables stay as they are.
  for (int p = 1; p <= kMaxPeriods; ++p) {
    // A period without a record of its own is left out, so the new file has none for it either.
    if (source.own_record(p) == 0) continue;
    for (int k = 1; k <= layers; ++k) {
      const int parent_layer = single ? 1 : plan.ParentLayer[std::size_t(k)];
      FileResult r = source.read_own_layer(p, parent_layer, parent, 0.0f);
      if (!r.ok) return failure(not_carried(data, r.message));
      if (partner) {
        // The partner is read from period 1 whichever period is being carried.
        r = partner->read_layer(1, parent_layer, partner_values, 0.0f);
        if (!r.ok) return failure(not_carried(data, r.message));
      }
      Refine_Layer_Values(code, plan, k, parent, partner ? partner_values.data() : nullptr, out);
      r = rewrite.write_layer(p, k, out);
      if (!r.ok) return r;
    }
  }
  // The last step of the rewrite; its result decides whether this type counts as carried.
  return rewrite.finish();
}

}  // namespace

// Calculates only: the limits are checked afterwards by Refinement_Limit_Refusal, and steps
// missing from a list count as 1.
RefinementPlan Plan_Refinement(const RefinementStepCounts& steps, int old_ncol, int old_nrow, int old_nlay) {
  RefinementPlan plan;
  plan.OldNCOL = std::int16_t(old_ncol);
  plan.OldNROW = std::int16_t(old_nrow);
  plan.OldNLAY = std::int16_t(old_nlay);
  plan_direction(steps.Columns, old_ncol, plan.ColumnSteps, plan.CumColumnSteps, plan.ParentColumn, plan.NCOL);
  plan_direction(steps.Rows, old_nrow, plan.RowSteps, plan.CumRowSteps, plan.ParentRow, plan.NROW);
  plan_direction(steps.Layers, old_nlay, plan.LayerSteps, plan.CumLayerSteps, plan.ParentLayer, plan.NLAY);
  return plan;
}

std::optional<platform::Message> Refinement_Limit_Refusal(int ncol, int nrow, int nlay) {
  // Only the first limit exceeded is reported. A grid of 2500 columns and 200 rows has 500000
  // cells and is refused for its cells; with 10 rows it has 25000 and is refused for its columns.
  if (float(ncol) * float(nrow) > float(kMaxLayerCells))
    return refusal("The total number of cells will exceed 250000. The grid refinement cannot be processed.");
  if (nlay > kMaxLayers)
    return refusal("The total number of layers of the refined grid exceeds 80. The grid refinement cannot be processed.");
  // A model file with more columns or rows is refused when it is opened.
  if (ncol > kMaxGridLines)
    return refusal("The total number of columns of the refined grid exceeds 2000. The grid refinement cannot be processed.");
  if (nrow > kMaxGridLines)
    return refusal("The total number of rows of the refined grid exceeds 2000. The grid refinement cannot be processed.");
  return std::nullopt;
}

std::optional<platform::Message> Refinement_Memory_Question(int ncol, int nrow, int nlay) {
  return Memory_Question("After the grid refinement, your model will have ", ncol, nrow, nlay);
}

bool Refinement_Skips_Code(int code) {
  if (code == 42 || code == 44) return true;
  // The range from 98 ends at 200, while each of the others spans 100 codes: 301 to 400 is
  // skipped, 401 is not skipped here.
  for (int start : {98, 301, 501, 701, 901, 1101}) {
    const int end = start == 98 ? 200 : start + 99;
    if (code >= start && code <= end) return true;
  }
  // What remains must be an array code with a file extension, since the data file is found by it.
  return !Is_Array_Code(code) || DataTypeExt(code).empty();
}

// Fills one new layer from the old layer above which it was planned; the caller must pass the
// values of exactly that parent layer, row after row. Cells take the parent cell's value unless
// the code is one of those treated below.
void Refine_Layer_Values(int code, const RefinementPlan& plan, int k, std::span<const float> parent,
                         const float* partner, std::span<float> out) {
  const int ncol = plan.NCOL, nrow = plan.NROW, old_ncol = plan.OldNCOL;
  const int parent_layer = Is_Single_Layer_Type(code) ? 1 : plan.ParentLayer[std::size_t(k)];
  const float s = float(plan.LayerSteps[std::size_t(parent_layer)]);
  // The place of layer k among the sub-layers of its parent, counted from 1 at the top.
  const float q = float(Is_Single_Layer_Type(code) ? 1 : plan.sub_layer(k));
  const bool rate = code == 11 || code == 12 || code == 14 || code == 21 || code == 29 ||
                    (code >= 1061 && code <= 1090);
  for (int j = 1; j <= nrow; ++j) {
    const int pr = plan.ParentRow[std::size_t(j)];
    const float r = float(plan.RowSteps[std::size_t(pr)]);
    // Rows count from 1 and lie one after another: with 10 old columns, old row 3 begins at
    // element 20.
    const std::size_t old_row = std::size_t(pr - 1) * std::size_t(old_ncol);
    float* row_out = &out[std::size_t(j - 1) * std::size_t(ncol)];
    for (int i = 1; i <= ncol; ++i) {
      const int pc = plan.ParentColumn[std::size_t(i)];
      const std::size_t at = old_row + std::size_t(pc - 1);
      const float v = parent[at];
      float result = v;
      // Tops are spaced evenly between the old top and bottom: top 10, bottom 4 and three
      // sub-layers give 10, 8 and 6.
      if (code == 3) {
        // Without the bottoms the tops are carried as they are.
        if (partner) result = v - (v - partner[at]) / s * (q - 1.0f);
      } else if (code == 4) {
        // Here v is the bottom and the partner the top. The same layer gives bottoms 8, 6 and 4,
        // so each one meets the next sub-layer's top and the last keeps the old bottom.
        if (partner) result = v + (s - q) * (partner[at] - v) / s;
      } else if (rate) {
        // The value is shared out so that the parts add up to it again: 12 in a cell split into 2
        // columns, 3 rows and 2 layers leaves 1 in each of the 12 new cells.
        result = v / float(plan.ColumnSteps[std::size_t(pc)]) / r / s;
      } else if (code == 60 || code == 61) {
        // Divided among the sub-layers alone; splitting columns or rows does not change it.
        result = v / s;
      } else if (code == 20 || code == 24 || code == 89) {
        // These cells hold a layer number, which must follow the new numbering: when the first old
        // layer is split in two, 2 becomes 3. Numbers are rounded first, and those outside the old
        // layers stay as rounded.
        const double l = round_half_even(double(v));
        result = float(l);
        if (l >= 1 && l <= plan.OldNLAY) result = float(plan.first_sub_layer(int(l)));
      } else if (code == 70) {
        // The values 1 to 4 name a side of the parent cell and stay only in the new cells along
        // that side. A 2 in a cell split into three columns remains in the third and becomes 0 in
        // the other two; any value besides 1 to 4 becomes 0 throughout.
        const bool first_column = plan.sub_column(i) == 1;
        const bool last_column = plan.sub_column(i) == plan.ColumnSteps[std::size_t(pc)];
        const bool first_row = plan.sub_row(j) == 1;
        const bool last_row = plan.sub_row(j) == plan.RowSteps[std::size_t(pr)];
        const bool kept = (v == 1.0f && first_column) || (v == 2.0f && last_column) || (v == 3.0f && first_row) ||
                          (v == 4.0f && last_row);
        result = kept ? v : 0.0f;
      }
      row_out[i - 1] = result;
    }
  }
}

// The context must already carry the new dimensions; the old ones are taken from the plan. Nothing
// takes its final name here, as the caller commits all types together.
FileResult Refine_Data_Type(const FileContext& ctx, const RefinementPlan& plan, int code, FileSetReplacement& files) {
  if (Refinement_Skips_Code(code)) return {};
  const bool single = Is_Single_Layer_Type(code);
  const int layers = single ? 1 : ctx.NLAY;
  // Two contexts, because the old files are read by the old dimensions while the new ones are
  // written by the new.
  FileContext old_ctx = ctx;
  old_ctx.NCOL = plan.OldNCOL;
  old_ctx.NROW = plan.OldNROW;
  old_ctx.NLAY = plan.OldNLAY;
  old_ctx.RefineSingleLayer = false;
  FileContext new_ctx = ctx;
  new_ctx.RefineSingleLayer = false;

  if (!file_exists(Data_Type_File_Path(ctx.model_base, code))) return {};
  if (FileResult carried = carry_periods(new_ctx, old_ctx, plan, code, layers, files); !carried.ok) return carried;
  return refine_zone_file(new_ctx, old_ctx, plan, code, layers, files);
}

void Set_Refinement_Display(RefinementDisplay* display) { Display = display; }

namespace {

// The layer values of the parent layers: element k of the new layers from
// element ParentLayer(k) of the old ones.
template <typename Array>
void remap_layers(Array& values, const RefinementPlan& plan, int first_index) {
  // The copy is needed because parents would be overwritten before their turn: with steps 2 and 1,
  // new layer 2 takes old layer 1 before new layer 3 asks for old layer 2.
  const Array old = values;
  for (int k = 1; k <= plan.NLAY; ++k)
    values[std::size_t(k - 1 + first_index)] = old[std::size_t(plan.ParentLayer[std::size_t(k)] - 1 + first_index)];
}

void reset_steps(RefinementStepCounts& steps, int ncol, int nrow, int nlay) {
  steps.Columns.assign(std::size_t(ncol) + 1, 1);
  steps.Rows.assign(std::size_t(nrow) + 1, 1);
  steps.Layers.assign(std::size_t(nlay) + 1, 1);
}

void refine_layer_options(LayerOptions& layers, const RefinementPlan& plan) {
  // The old options are copied first for the same reason as in remap_layers: new layers are
  // written over old ones still to be read.
  const LayerOptions old = layers;
  for (int k = 1; k <= plan.NLAY; ++k) {
    const int l = plan.ParentLayer[std::size_t(k)];
    layers.LAYCON[k] = old.LAYCON[l];
    layers.TRPY[k] = old.TRPY[l];
    layers.InterbedLayer[k] = old.InterbedLayer[l];
    layers.TransmissivityMode[k] = old.TransmissivityMode[l];
    layers.LeakanceMode[k] = old.LeakanceMode[l];
    layers.StorageMode[k] = old.StorageMode[l];
    layers.DensityLayer[k] = old.DensityLayer[l];
  }
  // Only the top layer may be unconfined: the sub-layers under it take the
  // type of the old second layer, or, in a one-layer model, the type whose
  // transmissivity follows the saturated thickness.
  const std::int16_t below = plan.OldNLAY >= 2 ? old.LAYCON[2] : std::int16_t(3);
  // Starts at 2 so that the topmost layer keeps its type. Types 1 and 0 with the first layer split
  // in three give 1, 0, 0, 0 from top to bottom. Layers under the old first one are not touched.
  for (int k = 2; k <= plan.LayerSteps[1]; ++k)
    if (layers.LAYCON[k] == 1) layers.LAYCON[k] = below;
}

// A side file written anew beside its name by write (given the path to
// write); empty, or the writer's message, which names the file.
template <typename Write>
std::string stage_side_file(FileSetReplacement& files, const std::filesystem::path& path, Write write) {
  // A failure to stage is returned before write is called, so the writer never sees an empty path.
  std::string problem;
  const std::filesystem::path staged = files.stage(path, problem);
  if (staged.empty()) return problem;
  return named_as(write(staged), staged, path);
}

// What a refinement carries over in memory: the records of the program that
// take their refined values only when every file is in place.
struct RefinedRecords {
  ModelSettings model;
  GridGeometry grid;
  LayerOptions layers;
  // Filled only when the model has the file; when empty, the program's own record is left alone at
  // the end.
  std::optional<DispersionTable> dispersion;
  std::optional<ReactionFile> reaction;
  BoreholeTable boreholes;
  std::optional<SpeciesTable> species;
  std::optional<Moc3dSettingsRecord> moc3d;
};

// Reads, remaps and writes beside their names the side files that hold
// layers or cells; the first problem, or empty.
std::string stage_side_files(RefinedRecords& r, const RefinementPlan& plan, const std::filesystem::path& base,
                             FileSetReplacement& files) {
  const std::filesystem::path xy = With_Suffix(base, ".xy");
  if (std::string m = stage_side_file(files, xy, [&](const auto& p) { return Write_Grid_File_Data(p, r.grid, plan.NLAY); });
      !m.empty())
    return m;
  // Must run before the options are written, as the writer is given the new layer count.
  refine_layer_options(r.layers, plan);
  if (std::string m = stage_side_file(files, With_Suffix(base, ".l"),
                                      [&](const auto& p) { return Write_Layer_Options(r.layers, plan.NLAY, p); });
      !m.empty())
    return m;

  const std::filesystem::path dps = Dispersion_File_Path(base);
  if (Read_Whole_Text(dps)) {
    // Starts from a copy of the program's record and is then read from the file by the old layer
    // count, which the file on disk still has. Only after that are the layers remapped and written
    // by the new count.
    DispersionTable& d = r.dispersion.emplace(Dispersion);
    if (std::string m = Read_Dispersion_File(d, plan.OldNLAY, dps); !m.empty()) return m;
    remap_layers(d.TRPT, plan, 1);
    remap_layers(d.TRPV, plan, 1);
    remap_layers(d.DMCOEF, plan, 1);
    if (std::string m = stage_side_file(files, dps, [&](const auto& p) { return Write_Dispersion_File(d, plan.NLAY, p); });
        !m.empty())
      return m;
  }
  const std::filesystem::path che = With_Suffix(base, ".che");
  if (Read_Whole_Text(che)) {
    ReactionFile& c = r.reaction.emplace(Reaction);
    if (std::string m = Read_Reaction_File(c, plan.OldNLAY, che); !m.empty()) return m;
    // Each of these holds one value per layer, counted from 1, and sub-layers take their parent's
    // value undivided.
    for (auto* values : {&c.RHOB, &c.SP1, &c.SP2, &c.RC1, &c.RC2}) remap_layers(*values, plan, 1);
    if (std::string m = stage_side_file(files, che, [&](const auto& p) { return Write_Reaction_File(c, plan.NLAY, p); });
        !m.empty())
      return m;
  }
  const std::filesystem::path pol = With_Suffix(base, ".pol");
  if (std::string m = Read_Borehole_File(r.boreholes, pol, false); !m.empty()) return m;
  // A borehole names its layer by number, so the number is translated instead of an array being
  // remapped: when layer 1 is split in two, layer 2 becomes 3. Numbers outside the old layers stay
  // as they are.
  for (int b = 1; b <= BoreholeTable::kBoreholes; ++b) {
    std::int16_t& layer = r.boreholes.Boreholes[std::size_t(b)].Layer;
    if (layer >= 1 && layer <= plan.OldNLAY) layer = std::int16_t(plan.first_sub_layer(layer));
  }
  if (std::string m = stage_side_file(files, pol, [&](const auto& p) { return Write_Borehole_File(r.boreholes, p); });
      !m.empty())
    return m;

  const std::filesystem::path spe = With_Suffix(base, ".spe");
  if (Read_Whole_Text(spe)) {
    SpeciesTable& t = r.species.emplace(Species);
    if (std::string m = Read_Species_File(t, spe); !m.empty()) return m;
    // These lists hold layer 1 at index 0, hence the first index 0 here where the other tables
    // pass 1.
    for (SpeciesRecord& record : t.Species)
      for (auto& values : record.Reserved) remap_layers(values, plan, 0);
    if (std::string m = stage_side_file(files, spe, [&](const auto& p) { return Write_Species_File(t, p); }); !m.empty())
      return m;
  }
  // Without a settings file MOC3D takes the whole new grid; nothing to carry.
  const std::filesystem::path moc = Moc3d_Settings_Path(base);
  if (Read_Whole_Text(moc)) {
    Moc3dSettingsRecord& m3 = r.moc3d.emplace(Moc3dSettings);
    if (std::string m = Load_Moc3d_Settings(m3, moc, plan.OldNCOL, plan.OldNROW, plan.OldNLAY); !m.empty()) return m;
    // Needs the parents of all three directions, since the settings were loaded by the old
    // columns, rows and layers.
    Remap_Moc3d_Settings(m3, plan.ParentColumn, plan.ParentRow, plan.ParentLayer);
    if (std::string m = stage_side_file(files, moc, [&](const auto& p) { return Save_Moc3d_Settings(m3, p, plan.NLAY); });
        !m.empty())
      return m;
  }
  return {};
}

// The model file last: it holds the new dimensions, and the next opening
// reads the other files by them. Written over a copy of the old file, so
// that every key it holds and the program does not write stays.
std::string stage_model_file(RefinedRecords& r, FileSetReplacement& files) {
  const std::filesystem::path ini = CurrentModel.ModelIniPath;
  std::string problem;
  const std::filesystem::path staged = files.stage(ini, problem);
  if (staged.empty()) return problem;
  if (std::string reason = Copy_Whole_File(ini, staged); !reason.empty()) return Write_Failed_Message(ini, reason);
  if (!Write_Model_File(r.model, staged)) {
    // When no system error was recorded, the message goes out without a reason.
    const int err = platform::last_profile_write_error();
    return Write_Failed_Message(ini, err != 0 ? std::strerror(err) : "");
  }
  return {};
}

// Runs only once the new files count as the model's, so that records and files have the same
// dimensions. It cannot be undone, and the parts moved out of r must not be used afterwards.
void take_refined_records(RefinedRecords& r) {
  Model = std::move(r.model);
  Grid = std::move(r.grid);
  // Refine_Grid gave the copy its new widths; the coordinates have to be calculated from them
  // before the grid is drawn.
  Compute_Grid_Coordinates(Grid, Model.GRIDPOSITION);
  Layers = r.layers;
  if (r.dispersion) Dispersion = *r.dispersion;
  if (r.reaction) Reaction = *r.reaction;
  Boreholes = r.boreholes;
  if (r.species) Species = *r.species;
  if (r.moc3d) Moc3dSettings = *r.moc3d;
}

}  // namespace

// Refused means dimensions that do not match or a limit exceeded, Declined any answer but Yes to
// the memory question. Failed covers both a refinement given up before the commit and one
// committed but not finished; in the second case the records have the new dimensions all the same.
RefinementOutcome Refine_Grid(std::int16_t& flag) {
  ModelSettings& model = Model;
  const std::filesystem::path base = CurrentModel.base();
  const int old_ncol = model.Record.NCOL, old_nrow = model.Record.NROW, old_nlay = model.Record.NLAY;
  platform::Ui& ui = platform::ui();

  RefinementPlan plan = Plan_Refinement(RefinementSteps, old_ncol, old_nrow, old_nlay);
  // The plan has its own copy of the steps, so they can go back to 1 at once. That way they are
  // also reset after a refusal, and a later commit does not start the same refinement again.
  reset_steps(RefinementSteps, old_ncol, old_nrow, old_nlay);
  // The widths are indexed by the model's counts below, so both must agree before anything is
  // divided.
  if (Grid.columns() != old_ncol || Grid.rows() != old_nrow || old_nlay < 1) {
    ui.message_box(refusal("The widths of the grid do not match the model's dimensions. The grid refinement cannot be processed."));
    return RefinementOutcome::Refused;
  }
  if (auto refused = Refinement_Limit_Refusal(plan.NCOL, plan.NROW, plan.NLAY)) {
    ui.message_box(*refused);
    return RefinementOutcome::Refused;
  }
  if (auto question = Refinement_Memory_Question(plan.NCOL, plan.NROW, plan.NLAY)) {
    ui.beep(platform::BeepKind::Simple);
    if (ui.message_box(*question) != platform::Answer::Yes) return RefinementOutcome::Declined;
  }
  Refinement = plan;

  // Model, Layers and Boreholes are copied in, while the grid and the optional tables start empty.
  // Everything up to the commit changes these copies alone.
  auto refined = std::make_unique<RefinedRecords>(RefinedRecords{model, {}, Layers, {}, {}, Boreholes, {}, {}});
  // The new widths; the outer extent of the grid stays.
  GridGeometry& grid = refined->grid;
  Dimension_Grid(grid, plan.NCOL, plan.NROW);
  for (int i = 1; i <= plan.NCOL; ++i) {
    const int pc = plan.ParentColumn[std::size_t(i)];
    // A column 30 wide with step 3 becomes three columns of 10.
    grid.DELR[std::size_t(i)] = Grid.DELR[std::size_t(pc)] / float(plan.ColumnSteps[std::size_t(pc)]);
  }
  for (int j = 1; j <= plan.NROW; ++j) {
    const int pr = plan.ParentRow[std::size_t(j)];
    grid.DELC[std::size_t(j)] = Grid.DELC[std::size_t(pr)] / float(plan.RowSteps[std::size_t(pr)]);
  }
  // File_Context below takes the new dimensions from this record, so they must be set before the
  // data types are carried.
  refined->model.Record.NCOL = plan.NCOL;
  refined->model.Record.NROW = plan.NROW;
  refined->model.Record.NLAY = plan.NLAY;
  Clear_Input_File_Flags(EngineGroups{true, true, true, true}, refined->model.Flags);

  // Every file is written anew beside its name; the model changes only when
  // all of them are whole, and then all at once.
  FileSetReplacement files(base, "grid refinement");
  std::string problem = stage_side_files(*refined, plan, base, files);
  if (Display) Display->begin(kLastRefinedCode, "Preparing data for the new grid; Please Wait...");
  const FileContext ctx = File_Context(base, refined->model.Record);
  // The first problem ends the loop. Progress is reported for skipped codes too, so the display
  // moves evenly through the whole range.
  for (int code = kFirstRefinedCode; problem.empty() && code <= kLastRefinedCode; ++code) {
    if (Display) Display->progress(code);
    if (FileResult r = Refine_Data_Type(ctx, plan, code, files); !r.ok) problem = r.message;
  }
  // Called after a problem as well, so a display that was begun is also ended, and before a
  // message box can appear.
  if (Display) Display->end(flag != 0);
  if (problem.empty()) problem = stage_model_file(*refined, files);
  // Reached only when every file has been staged.
  if (problem.empty()) problem = files.commit();
  // A commit can report a problem although the set already counts as committed. Only a set that
  // was not committed leaves the old model in force; otherwise the records below must follow the
  // new files.
  if (!problem.empty() && !files.committed()) {
    ui.message_box(refusal(problem + "\nThe grid refinement was not carried out; the model is unchanged."));
    return RefinementOutcome::Failed;
  }
  take_refined_records(*refined);
  // The step lists take the size of the new grid, so further work in the designer starts from
  // steps of 1.
  reset_steps(RefinementSteps, plan.NCOL, plan.NROW, plan.NLAY);
  if (problem.empty()) return RefinementOutcome::Done;
  platform::Message m = refusal("The grid refinement could not be finished:\n" + problem +
                                "\nThe new files not yet in place are put in place when the model is opened next.");
  m.icon = platform::Icon::Exclamation;
  ui.message_box(m);
  return RefinementOutcome::Failed;
}

}  // namespace aq

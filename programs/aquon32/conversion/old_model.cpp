/*
 * Converts a model of an earlier release into this release's files under a new base name in a
 * destination folder. Convert_Old_Model notes what the folder holds, lets OldConversion::run do
 * the work and removes the added files if it throws. run() goes from the settings to the record
 * index, the grid and the time table, because the later steps find and shape their data by them.
 * Then come the data sets, the zones, the parameter lists and the reaction values. Marks and flags
 * collected on the way are saved at the end in the species file and a second write of the model
 * file.
 */
#include "aquon32/conversion/old_model.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/side_files.h"
#include "aquon32/core/zones.h"
#include "aquon32/mt3d/species_choice.h"
#include "aquon32/worksheet/zone_digitizing.h"
#include "platform/profile.h"
#include "platform/text_case.h"

namespace aq {

namespace fs = std::filesystem;

namespace {

// run() ends with at(1210), so the total has to follow a change in its step numbers.
constexpr int kProgressTotal = 1210;

// Codes whose species-1 counterpart of the transport data of this release
// receives the same data, and whether only period 1 is taken.
struct Counterpart {
  int code, counterpart;
  bool first_period_only;
};
// data_sets() writes the layers of these codes a second time under the counterpart. Codes 92 to 95
// pass on period 1 only.
constexpr Counterpart kCounterparts[] = {{41, 201, false}, {43, 801, false}, {45, 831, false}, {46, 261, false},
                                         {47, 661, false}, {48, 231, false}, {49, 861, false}, {50, 631, false},
                                         {55, 1031, false}, {92, 401, true}, {93, 431, true}, {94, 461, true},
                                         {95, 601, true}};

// Zone files also kept as the zone files of the species-1 data.
constexpr std::pair<int, int> kSecondZoneCopies[] = {{41, 201}, {45, 831}, {46, 261}, {47, 661},
                                                     {48, 231}, {49, 861}, {50, 631}};

// Zones of a data set that give the parameter numbers of this release.
struct ZoneTarget {
  int zone_code, target;
};
// run() walks this table with a fixed count of 7 and reports steps 196 to 202 for it, so a new row
// needs both changed there.
constexpr ZoneTarget kFirstPeriodZones[] = {{108, 63}, {109, 64}, {107, 65}, {160, 66},
                                            {151, 67}, {161, 68}, {162, 69}};
// Unlike the table above, these are written once for each active stress period.
constexpr ZoneTarget kPeriodZones[] = {{112, 291}, {117, 292}, {121, 293}, {172, 294}, {123, 295},
                                       {185, 296}, {114, 297}, {125, 298}, {111, 299}};

// a × b > limit for counts read from a file, decided without forming a
// product that could overflow; a negative product is never too large.
bool product_exceeds(long a, long b, long limit) {
  // With equal signs the product is positive, and a × b > limit means a > limit / b in whole
  // numbers. For 3 and 4, a limit of 10 gives 10 / 4 = 2 and 3 > 2, so it is exceeded; a limit of
  // 12 gives 3 and is not.
  if (a == 0 || b == 0 || (a < 0) != (b < 0)) return false;
  // Subtracting as unsigned long also gives the most negative long its magnitude, where negating
  // it as a long would overflow.
  const auto magnitude = [](long v) { return v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v); };
  return magnitude(a) > static_cast<unsigned long>(limit) / magnitude(b);
}

// The record index ends before an entry that a data set needs: the data
// set's records cannot be found, so the conversion stops instead of
// converting them as zeros.
class CutRecordIndex : public ImportError {
 public:
  using ImportError::ImportError;
};

// Finds the flag for one kind of data and sets it together with the record's Active, so a species
// with any such data is switched on. None leaves the record untouched.
void set_species_flag(SpeciesRecord& r, SpeciesData data) {
  std::int16_t* flag = nullptr;
  switch (data) {
    case SpeciesData::InitialConcentration: flag = &r.InitialConcentration; break;
    case SpeciesData::ChemicalReaction: flag = &r.ChemicalReaction; break;
    case SpeciesData::EvapotranspirationConc: flag = &r.EvapotranspirationConc; break;
    case SpeciesData::RechargeConc: flag = &r.RechargeConc; break;
    case SpeciesData::FixedHeadConc: flag = &r.FixedHeadConc; break;
    case SpeciesData::GeneralHeadConc: flag = &r.GeneralHeadConc; break;
    case SpeciesData::WellConc: flag = &r.WellConc; break;
    case SpeciesData::RiverConc: flag = &r.RiverConc; break;
    case SpeciesData::StreamConc: flag = &r.StreamConc; break;
    case SpeciesData::SpecifiedConc: flag = &r.SpecifiedConc; break;
    case SpeciesData::MassLoading: flag = &r.MassLoading; break;
    case SpeciesData::None: break;
  }
  if (flag) {
    *flag = -1;
    r.Active = -1;
  }
}

// One conversion, used once. run() fills model_, ctx_, index_, grid_ and times_ in that order, and
// the helpers rely on them, so they must not be called earlier. The progress callback is held by
// reference and has to outlive the object.
class OldConversion {
 public:
  OldConversion(const fs::path& mdl, const fs::path& destination, const std::string& title,
                const ImportProgress& progress)
      : mdl_name_(mdl.filename().string()), progress_(progress) {
    std::string s = mdl.string();
    // The last four characters are dropped as the extension, here and for the title below:
    // site.mdl becomes site. Names of four characters or fewer are kept whole.
    old_base_ = s.size() > 4 ? fs::path(s.substr(0, s.size() - 4)) : mdl;
    const std::string base = platform::fold_case(title);
    new_base_ = destination / (base.size() > 4 ? base.substr(0, base.size() - 4) : base);
  }
  fs::path model_path() const { return With_Suffix(new_base_, ".aq5"); }
  int value() const { return value_; }
  // False when the grid is too large (nothing written).
  bool run();

 private:
  // The step is stored before it is reported, so after an exception value() still tells which step
  // was under way.
  void at(int v) {
    value_ = v;
    if (progress_) progress_(v, kProgressTotal);
  }
  fs::path old_file(const std::string& ext) const {
    return Find_Input_File(old_base_.parent_path(), old_base_.filename().string() + ext);
  }
  bool old_exists(const std::string& ext) const {
    std::error_code ec;
    return fs::is_regular_file(old_file(ext), ec);
  }
  // Copies <old base> + ext to <new base> + newExt when it exists.
  void copy(const std::string& ext, const std::string& newExt) {
    // A file the older model does not have is no error; one that exists but cannot be copied stops
    // the conversion.
    if (!old_exists(ext)) return;
    std::error_code ec;
    fs::copy_file(old_file(ext), With_Suffix(new_base_, newExt), fs::copy_options::overwrite_existing, ec);
    if (ec)
      throw ImportError("The file " + old_file(ext).string() + " cannot be copied to " +
                        With_Suffix(new_base_, newExt).string() + " (" + ec.message() + ").");
  }
  std::vector<float> old_layer(int code, int period, int layer, std::size_t cells);
  const std::vector<float>& header(int code);
  void write(int code, int period, int layer, const std::vector<float>& v) {
    if (FileResult r = Write_Layer_Data(ctx_, code, period, layer, v, Report::Quiet); !r.ok) throw ImportError(r.message);
  }
  // Besides the menu state and flags of the model, this sets the flag of species 1 for the kind of
  // data that Mark_Data_Cells returns.
  void mark(int mode, int code, int list2 = 0) {
    const SpeciesData d = Mark_Data_Cells(DataSetEdit{mode, code, list2, 1}, model_.Record.MenuState, model_.Flags);
    set_species_flag(species_.Species[1], d);
  }
  void read_time_file();
  void data_sets();
  void zone_files();
  void zones_to_cells(int zoneCode, int target, int period);
  void parameter_lists();
  void reaction();

  std::string mdl_name_;
  fs::path old_base_, new_base_;
  const ImportProgress& progress_;
  int value_ = 0;
  ModelSettings model_;
  TimeTable times_;
  GridGeometry grid_;
  SpeciesTable species_;
  FileContext ctx_;
  std::vector<std::int16_t> index_;  // the record index, entries from 1 at [0]
  std::map<int, std::vector<float>> headers_;
  std::set<int> converted_;          // data sets the older model had
};

// The first 4000 bytes of a data set file are 1000 four-byte numbers, kept in h[1] to h[1000] and
// cached by code. The returned reference stays valid while other codes are added, since a std::map
// does not move its elements.
const std::vector<float>& OldConversion::header(int code) {
  auto found = headers_.find(code);
  if (found != headers_.end()) return found->second;
  std::vector<float> h(1001, 0.0f);
  std::ifstream in(old_file(DataTypeExt(code)), std::ios::binary);
  if (!in) throw ImportError("The data set file " + old_file(DataTypeExt(code)).string() + " cannot be read.");
  // A file shorter than the header leaves the rest of this buffer zero, and a zero ends the slot
  // search in old_layer().
  std::uint8_t b[4000] = {};
  in.read(reinterpret_cast<char*>(b), 4000);
  for (int m = 1; m <= 1000; ++m) h[static_cast<std::size_t>(m)] = get_f32(b + 4 * (m - 1));
  return headers_[code] = std::move(h);
}

// Finds a layer in two steps: the record index gives a number for the code and period, and the
// slot m that holds this number in the file's header gives the place of the data. A number without
// a slot yields a layer of zeros; a missing index entry or a file that ends too early throws.
std::vector<float> OldConversion::old_layer(int code, int period, int layer, std::size_t cells) {
  std::vector<float> v(cells, 0.0f);
  const int L = Is_Single_Layer_Type(code) ? 1 : model_.Record.NLAY;
  // Data set 85 is looked up under period 1 whatever period is asked for.
  if (code == 85) period = 1;
  // The index has 1000 entries for each code, one per period: code 3, period 2 is entry 2002, held
  // in index_[2001].
  const std::size_t entry = static_cast<std::size_t>((code - 1) * 1000 + period);
  if (entry - 1 >= index_.size())
    throw CutRecordIndex("The record index " + old_file(".RCD").filename().string() + " ends before the entry of data set " +
                         std::to_string(code) + " (" + DataTypeExt(code) + "), stress period " + std::to_string(period) +
                         ": its data cannot be found.");
  const float r = static_cast<float>(index_[entry - 1]);
  const std::vector<float>& h = header(code);
  // The first zero ends the list of slots. An index value of 0 stops there too and so also gives
  // zeros.
  int m = 1;
  while (m <= 1000 && h[static_cast<std::size_t>(m)] != r && h[static_cast<std::size_t>(m)] != 0) ++m;
  if (m > 1000 || h[static_cast<std::size_t>(m)] == 0) return v;
  std::ifstream in(old_file(DataTypeExt(code)), std::ios::binary);
  // Behind the header each slot holds its layers one after the other. With 100 cells, 3 layers,
  // slot 2 and layer 2 the place is 4000 + 400 × (3 × 1 + 1) = 5600.
  const std::int64_t at = 4000 + 4 * static_cast<std::int64_t>(cells) * (std::int64_t(L) * (m - 1) + layer - 1);
  in.seekg(at);
  std::vector<std::uint8_t> bytes(4 * cells);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in)
    throw ImportError("The data set file " + old_file(DataTypeExt(code)).string() + " ends before layer " +
                      std::to_string(layer) + " of stress period " + std::to_string(period) + ".");
  for (std::size_t i = 0; i < cells; ++i) v[i] = get_f32(bytes.data() + 4 * i);
  return v;
}

// Without a time file the table stays as Reset_Time_Table leaves it.
void OldConversion::read_time_file() {
  Reset_Time_Table(times_);
  if (!old_exists(".TRN")) return;
  const auto text = Read_Whole_Text(old_file(".TRN"));
  if (!text) throw ImportError("The time file " + old_file(".TRN").string() + " cannot be read.");
  ListInput in(*text);
  bool bad = false;
  std::int32_t n = 0;
  in.next_into(n, bad);
  in.next_into(times_.ITMUNI, bad);
  // Rows beyond the size of the table are not read.
  for (int i = 1; i <= std::min(n, TimeTable::kPeriods); ++i) {
    const auto ii = static_cast<std::size_t>(i);
    std::int16_t active = 0;
    if (!in.next_into(active, bad)) break;
    times_.PERIOD_ACTIVE[ii] = active != 0 ? -1 : 0;
    in.next_into(times_.PERLEN[ii], bad);
    in.next_into(times_.NSTP[ii], bad);
    in.next_into(times_.TSMULT[ii], bad);
    in.next_into(times_.DT0[ii], bad);
    in.next_into(times_.MXSTRN[ii], bad);
  }
  std::int16_t k = 0;
  double total = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const auto pp = static_cast<std::size_t>(p);
    // Active periods are numbered without gaps and the others get 0: on, off, on gives 1, 0, 2 and
    // an NPER of 2. Data are stored under this running number, not under the row of the time
    // table.
    times_.PERIOD_INDEX[pp] = times_.PERIOD_ACTIVE[pp] != 0 ? ++k : 0;
    if (times_.PERIOD_ACTIVE[pp] != 0) total += times_.PERLEN[pp];
  }
  times_.NPER = k;
  times_.TOTAL_TIME = total;
}

// Starts at code 3 because 1 and 2 are the grid widths, which run() has already read. For each
// file found, the periods named in its header are copied layer by layer into a new file of this
// release.
void OldConversion::data_sets() {
  const std::size_t cells = static_cast<std::size_t>(model_.Record.NCOL) * static_cast<std::size_t>(model_.Record.NROW);
  for (int code = 3; code <= 97; ++code) {
    at(code + 3);
    if (DataTypeExt(code).empty() || code == 42 || code == 44 || code == 81 || !old_exists(DataTypeExt(code)))
      continue;
    // Noted even if no period turns out to be stored; reaction() then does not fill the code from
    // the reaction file.
    converted_.insert(code);
    Create_Data_File(ctx_, code, 0.0f, Report::Quiet);
    std::set<int> stored;
    for (int m = 1; m <= 1000; ++m) {
      const float v = header(code)[static_cast<std::size_t>(m)];
      // Only whole numbers from 1 to 1000 can be periods; unused slots hold 0 and drop out here.
      if (v > 0 && v <= 1000 && v == std::floor(v)) stored.insert(static_cast<int>(v));
    }
    const Counterpart* twin = nullptr;
    for (const Counterpart& c : kCounterparts)
      if (c.code == code) twin = &c;
    const int layers = Layers_Per_Record(ctx_, code);
    for (int k = 1; k <= times_.NPER; ++k) {
      if (!stored.count(k)) continue;
      for (int l = 1; l <= layers; ++l) {
        const std::vector<float> v = old_layer(code, k, l, cells);
        write(code, k, l, v);
        // If data set 92 is stored for periods 1 and 2, code 401 gets period 1 only, while 261
        // gets both periods of data set 46.
        if (twin && (!twin->first_period_only || k == 1)) {
          write(twin->counterpart, k, l, v);
          mark(1, twin->counterpart);
        }
      }
    }
  }
}

void OldConversion::zone_files() {
  for (int code = 3; code <= 97; ++code) {
    at(code + 98);
    // The zone file of a data set has the extension of its code plus 100, so zones of data set 41
    // are found under code 141.
    const std::string& ext = DataTypeExt(code + 100);
    if (ext.empty() || !old_exists(ext)) continue;
    if (code == 43) {
      // ".MT3" also names an older MT3D settings file, which is no zone file.
      std::ifstream in(old_file(ext), std::ios::binary);
      std::string first;
      std::getline(in, first);
      // In binary mode getline leaves the carriage return of a line end in place, which would
      // spoil the comparison.
      if (!first.empty() && first.back() == '\r') first.pop_back();
      if (Trim_Blanks(first) == "AQ3.00") continue;
    }
    copy(ext, ext);
    for (auto [from, to] : kSecondZoneCopies)
      if (from == code) copy(ext, DataTypeExt(to + 100));
  }
}

// Gives each cell the value of the zone found at its world coordinates and 0 where there is none.
// The zones are loaded under the new base name, so zone_files() must have copied them, and the
// grid coordinates must be computed.
void OldConversion::zones_to_cells(int zoneCode, int target, int period) {
  const int nrow = model_.Record.NROW, ncol = model_.Record.NCOL;
  // Zones are allowed in a copy only, so that the writes through ctx_ keep its own setting.
  FileContext zones_ctx = ctx_;
  zones_ctx.ZonesAllowed = true;
  for (int l = 1; l <= model_.Record.NLAY; ++l) {
    std::vector<float> v(static_cast<std::size_t>(ncol) * static_cast<std::size_t>(nrow), 0.0f);
    ZoneTable zones;
    const ZoneLoadResult loaded = Load_Zones(zones_ctx, zones, period, l, zoneCode, true, Report::Quiet);
    if (loaded.ok && loaded.found) {
      // Cells are stored row by row: with 10 columns, row 2 and column 3 is element 12.
      for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j)
          if (auto z = Find_Zone_At(zones, grid_.X_WORLD(j, i), grid_.Y_WORLD(j, i)))
            v[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(ncol) + static_cast<std::size_t>(j - 1)] =
                zones.Zones[static_cast<std::size_t>(*z)].Value;
    }
    // Written for every layer, as zeros where no zones were loaded, so the period has no gaps in
    // the target.
    write(target, period, l, v);
  }
}

// Derives the UCODE list from the PEST list, parameter by parameter under the same number. The
// load and save calls return an empty text on success, and any other text ends the conversion.
void OldConversion::parameter_lists() {
  at(1203);
  // Without a PEST list the model gets the default lists and goes on.
  copy(".PPL", ".ppl");
  PestParameters pest;
  if (std::string problem = Load_Model_Pest_List(pest, With_Suffix(new_base_, ".ppl")); !problem.empty())
    throw ImportError(problem);
  UcodeParameters ucode;
  if (std::string problem = Load_Model_Ucode_List(ucode, With_Suffix(new_base_, ".upl")); !problem.empty())
    throw ImportError(problem);
  for (int i = 1; i <= PestParameters::kParameters; ++i) {
    const PestParameterRecord& p = pest.Parameters[static_cast<std::size_t>(i)];
    UcodeParameterRecord& u = ucode.Parameters[static_cast<std::size_t>(i)];
    u.Active = p.Active;
    u.description = p.description;
    u.Start = p.PARVAL1;
    u.Minimum = p.PARLBND;
    u.Maximum = p.PARUBND;
    u.Perturbation = 0.01f;
    // Only a PARTRANS of 1 sets the log transform; other values leave what the loaded list has.
    if (p.PARTRANS == 1) u.LogTransform = -1;
  }
  if (std::string problem = Save_Ucode_List(ucode, With_Suffix(new_base_, ".upl")); !problem.empty())
    throw ImportError(problem);
}

void OldConversion::reaction() {
  at(1207);
  MenuState& m = model_.Record.MenuState;
  m(15, 13) = m(13, 15);
  // These two settings stand when there is no reaction file or when the older model has cell data
  // for all the codes below. Otherwise the values of the file replace them.
  species_.SorptionType = model_.MTRCT2.ISOTHERM;
  species_.ReactionSwitch = model_.MTRCT2.REACTION;
  if (!old_exists(".CHE")) return;
  copy(".CHE", ".che");
  ReactionFile r;
  const int nlay = model_.Record.NLAY;
  if (std::string problem = Read_Reaction_File(r, nlay, With_Suffix(new_base_, ".che")); !problem.empty())
    throw ImportError(problem);
  // Per-layer values of the reaction file become cell data where the older
  // model had no cell data of its own.
  const struct {
    int older, target;
    const std::array<float, ReactionFile::kLayers + 1>* values;
  } rows[] = {{91, 91, &r.RHOB}, {92, 401, &r.SP1}, {93, 431, &r.SP2}, {94, 461, &r.RC1}, {95, 601, &r.RC2}};
  const std::size_t cells = static_cast<std::size_t>(model_.Record.NCOL) * static_cast<std::size_t>(model_.Record.NROW);
  for (const auto& row : rows) {
    // data_sets() has already converted this code, and for 92 to 95 has passed its period 1 on to
    // the target. Filling the target with layer values here would overwrite cell data.
    if (converted_.count(row.older)) continue;
    if (row.older == 91 || row.older == 92) mark(1, 91, 401);
    species_.SorptionType = r.SorptionType;
    species_.ReactionSwitch = r.ReactionSwitch;
    Create_Data_File(ctx_, row.target, 0.0f, Report::Quiet);
    // Each cell of a layer gets the layer's single value, for period 1 only.
    for (int l = 1; l <= nlay; ++l) write(row.target, 1, l, std::vector<float>(cells, (*row.values)[static_cast<std::size_t>(l)]));
  }
}

// The order matters: each step uses what the earlier ones have stored in the members or copied to
// the new base name. It returns false only for a grid that is too large; other failures are
// thrown.
bool OldConversion::run() {
  at(0);
  model_ = Model_File_Defaults();
  Reset_Species(species_);
  at(1);
  if (old_exists(".ini")) {
    // The grid is checked as the file states it: the model-file reader would
    // put an impossible size back to its default.
    const fs::path ini = old_file(".ini");
    // A size missing from the file reads as 0 and passes the test. A grid that is too large
    // returns before anything is written, so the caller has nothing to remove.
    const long nx = platform::Profile_Get_Int("DIMENSION", "NX", 0, ini);
    const long ny = platform::Profile_Get_Int("DIMENSION", "NY", 0, ini);
    if (product_exceeds(nx, ny, kMaxLayerCells)) return false;
    Read_Model_File(model_, ini, false);
  }
  ModelRecord& rec = model_.Record;
  at(2);
  // An unwritable destination shows here, before the long conversion. The file is written again at
  // the end with the marks, flags and period count gathered since.
  if (!Write_Model_File(model_, model_path())) throw ImportError(Write_Failed_Message(model_path()));
  at(3);
  ctx_ = File_Context(new_base_, rec);
  // The record index is read once; the grid widths come from data sets 1 and 2.
  {
    const auto bytes = Read_Whole_Text(old_file(".RCD"));
    if (!bytes)
      throw ImportError("The record index " + old_file(".RCD").string() + " cannot be read: " +
                        mdl_name_ + " is not a model of the earlier release, or the files that hold it are not beside it.");
    // Each entry takes two bytes; an odd byte at the end is dropped.
    index_.resize(bytes->size() / 2);
    for (std::size_t i = 0; i < index_.size(); ++i)
      index_[i] = get_i16(reinterpret_cast<const std::uint8_t*>(bytes->data()) + 2 * i);
  }
  Dimension_Grid(grid_, rec.NCOL, rec.NROW);
  // Data set 1 is read as a whole layer, whose first row gives the column widths; data set 2 is
  // read as one value per row. Both are copied in from element 1, as columns and rows count from
  // 1.
  const std::vector<float> delr = old_layer(1, 1, 1, static_cast<std::size_t>(rec.NCOL) * static_cast<std::size_t>(rec.NROW));
  const std::vector<float> delc = old_layer(2, 1, 1, static_cast<std::size_t>(rec.NROW));
  std::copy(delr.begin(), delr.begin() + rec.NCOL, grid_.DELR.begin() + 1);
  std::copy(delc.begin(), delc.end(), grid_.DELC.begin() + 1);
  if (std::string problem = Write_Grid_File_Data(With_Suffix(new_base_, ".xy"), grid_, rec.NLAY); !problem.empty())
    throw ImportError(problem);
  at(4);
  // zones_to_cells() looks cells up by these coordinates, so they are needed before it runs.
  Compute_Grid_Coordinates(grid_, model_.GRIDPOSITION);
  read_time_file();
  // The model counts active periods only, in step with the running numbers its data are stored
  // under.
  rec.NPER = times_.NPER;
  if (std::string problem = Write_Time_File(times_, With_Suffix(new_base_, ".TRN")); !problem.empty())
    throw ImportError(problem);
  at(5);
  copy(".L", ".l");
  at(6);
  data_sets();
  zone_files();
  for (int k = 0; k < 7; ++k) {
    at(196 + k);
    zones_to_cells(kFirstPeriodZones[k].zone_code, kFirstPeriodZones[k].target, 1);
  }
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    at(203 + p);
    const auto pp = static_cast<std::size_t>(p);
    if (times_.PERIOD_ACTIVE[pp] == 0) continue;
    // The running number is passed, not the row: if row 1 is inactive and row 2 active, the values
    // of row 2 go to period 1.
    for (const ZoneTarget& z : kPeriodZones) zones_to_cells(z.zone_code, z.target, times_.PERIOD_INDEX[pp]);
  }
  parameter_lists();
  at(1204);
  copy(".POL", ".pol");
  at(1205);
  copy(".STH", ".STH");
  at(1206);
  copy(".PRS", ".prs");
  // Has to follow data_sets(), which fills the set of converted codes it asks.
  reaction();
  at(1208);
  copy(".DPS", ".dps");
  at(1209);
  MenuState& m = rec.MenuState;
  if (m(13, 12) == 2) {
    m(15, 2) = 2;
    // The assignment below replaces the whole block, so NADVFD is saved first and put back
    // afterwards.
    const std::int16_t nadvfd = model_.MT3DMSADV1.NADVFD;
    model_.MT3DMSADV1 = model_.MT3DADV1;
    model_.MT3DMSADV1.NADVFD = nadvfd;
  }
  copy(".RES", ".RES");
  at(1210);
  Clear_Input_File_Flags({true, true, true, true}, model_.Flags);
  // mark() sets species flags in data_sets() and reaction(), so this file can only be written
  // after both.
  if (std::string problem = Write_Species_File(species_, With_Suffix(new_base_, ".spe")); !problem.empty())
    throw ImportError(problem);
  // Must come before Write_Igetsc, which works on the same file.
  if (!Write_Model_File(model_, model_path())) throw ImportError(Write_Failed_Message(model_path()));
  // Older releases had no initial concentrations of the sorbed or immobile
  // phase: the converted model starts without them, stated in its file.
  if (!Write_Igetsc(0, model_path())) throw ImportError(Write_Failed_Message(model_path()));
  return true;
}

}  // namespace

// Reports failure through the result and does not let standard exceptions out. ok is set only
// after run() has returned true, so a grid that is too large and an exception both leave it unset,
// with the reason in problem.
OldModelResult Convert_Old_Model(const fs::path& mdl, const fs::path& destination, const std::string& title,
                                 const ImportProgress& progress) {
  OldModelResult result;
  OldConversion conversion(mdl, destination, title, progress);
  result.model_path = conversion.model_path();
  const AddedFiles added(destination);
  try {
    if (!conversion.run()) {
      result.problem = kTooManyCells;
      return result;
    }
    result.ok = -1;
  } catch (const std::exception& e) {
    // The number is the last step reported and tells how far the conversion came: while
    // data_sets() runs, for example, step 50 is data set 47.
    result.problem = "Could not convert the model. Error code =" + signed_integer_text(conversion.value()) +
                     "\n\n" + e.what() + "\n\nNo model was made.";
    // Nothing is left that would open as a model.
    added.remove();
  }
  return result;
}

}  // namespace aq

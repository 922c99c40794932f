// The cell-list boundary package files: wells, drains, rivers, general-head
// boundaries, time-variant specified heads and horizontal-flow barriers.
#include <vector>

#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/package_writers.h"

namespace aq {

namespace {

constexpr int kBudgetUnit = 50;

// What distinguishes one periodic list package from another.
struct ListPackage {
  const char* file;
  const char* caption;
  int key;                   // a cell is listed where this value is not 0
  std::vector<int> columns;  // codes written after layer, row, column (R10)
  bool budget_unit;          // line 1 carries the budget unit and the MOC3D options
  int conc_code;             // MOC3D concentration code, 0 none
  bool conc_on;              // the concentration item is checked (and Moc3dMode on)
  bool moc3d;
  // The parameter-estimation template: its file, the companion code of the
  // parameter numbers and the column whose value a marker replaces.
  const char* template_file = nullptr;
  int parameters = 0;
  std::size_t marked_column = 0;
};

// The first read failure of a writer; later ones add nothing for the user.
struct FirstFailure {
  std::string message;
  void keep(const FileResult& r) {
    if (!r.ok && message.empty()) message = r.message;
  }
};

std::size_t layer_cells(const FlowInput& in) {
  return static_cast<std::size_t>(in.NCOL()) * static_cast<std::size_t>(in.NROW());
}

WriteResult write_list_package(const FlowInput& in, int RunMode, const ListPackage& pkg) {
  const bool tpl = in.markers != nullptr && pkg.template_file != nullptr;
  WriterState state = Begin_Writer(tpl ? Template_Caption(pkg.caption) : pkg.caption, RunMode);
  const int ncol = in.NCOL(), nrow = in.NROW(), nlay = in.NLAY(), nper = in.times.NPER;
  const std::size_t cells = layer_cells(in);

  // Every data type file is opened once for the whole file.
  DataTypeReader key(in.data, pkg.key), ibound(in.data, 5);
  std::vector<std::unique_ptr<DataTypeReader>> columns;
  for (int code : pkg.columns) columns.push_back(std::make_unique<DataTypeReader>(in.data, code));
  std::unique_ptr<DataTypeReader> conc;
  if (pkg.conc_on) conc = std::make_unique<DataTypeReader>(in.data, pkg.conc_code);
  std::unique_ptr<DataTypeReader> numbers;
  if (tpl) numbers = std::make_unique<DataTypeReader>(in.data, pkg.parameters);
  // A damaged file would read as no data: the file is not written from it.
  std::string problem = First_File_Problem({&key, &ibound, conc.get(), numbers.get()});
  for (const auto& c : columns)
    if (problem.empty()) problem = First_File_Problem({c.get()});
  if (!problem.empty()) return {false, problem};

  std::vector<float> key_values(cells), bound(cells), conc_values(cells), number_values(tpl ? cells : 0);
  // A UCODE marker in a free-format entry may be wider than the value field.
  const int marker_field = RunMode == 6 && in.FreeFormat ? 15 : 10;
  std::vector<std::vector<float>> column_values(pkg.columns.size(), std::vector<float>(cells));
  FirstFailure failure;

  PeriodCellCounts counts = New_Period_Cell_Counts();
  std::int32_t MX = 0;
  failure.keep(Count_Package_Cells(key, ibound, nper, nlay, MX, counts, key_values, bound));

  std::int32_t ITMP = 0;
  std::int16_t supplier = 0;
  state.ProgressDone = 0;
  state.ProgressTotal = 0;
  for (int p = 1; p <= nper; ++p) {
    Get_Period_Entry_Count(key, p, counts, ITMP, supplier);
    if (ITMP > 0) state.ProgressTotal += static_cast<float>(nlay);
  }

  EngineFile file(in.folder / (tpl ? pkg.template_file : pkg.file));
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  if (tpl) Begin_Template(out, RunMode);
  Print_Field(out, 10, static_cast<int>(MX), 0);
  if (pkg.budget_unit) {
    Print_Field(out, 10, kBudgetUnit, 0);
    if (pkg.moc3d) out += "  CBCALLOCATE";
    if (pkg.conc_on) out += "  AUXILIARY CONC";
  }
  out += kLineEnd;

  for (int p = 1; p <= nper; ++p) {
    Get_Period_Entry_Count(key, p, counts, ITMP, supplier);
    Print_Field(out, 10, static_cast<int>(ITMP), 1);
    if (ITMP <= 0) continue;
    for (int k = 1; k <= nlay; ++k) {
      failure.keep(key.read_layer(p, k, key_values, 0.0f));
      failure.keep(ibound.read_layer(1, k, bound, 0.0f));
      // Layers without a listed cell need none of the other values.
      bool any = false;
      for (std::size_t i = 0; i < cells && !any; ++i) any = key_values[i] != 0 && bound[i] != 0;
      if (!any) {
        state.step();
        continue;
      }
      for (std::size_t c = 0; c < columns.size(); ++c)
        failure.keep(columns[c]->read_layer(p, k, column_values[c], 0.0f));
      if (conc) failure.keep(conc->read_layer(p, k, conc_values, 0.0f));
      if (numbers) failure.keep(numbers->read_layer(p, k, number_values, 0.0f));
      std::size_t i = 0;
      for (int row = 1; row <= nrow; ++row) {
        for (int col = 1; col <= ncol; ++col, ++i) {
          if (key_values[i] == 0 || bound[i] == 0) continue;
          Print_Field(out, 10, k, 0);
          Print_Field(out, 10, row, 0);
          Print_Field(out, 10, col, 0);
          for (std::size_t c = 0; c < column_values.size(); ++c) {
            std::string marker;
            if (tpl && c == pkg.marked_column)
              marker = Parameter_Marker(number_values[i], RunMode, marker_field, *in.markers);
            if (marker.empty())
              Print_Real_Field(out, 10, column_values[c][i], 0);
            else
              out += marker;
          }
          if (conc) Print_Real_Field(out, 12, conc_values[i], 0);
          out += kLineEnd;
        }
        file.spill();
      }
      state.step();
    }
  }
  if (!file.close()) return {false, file.error()};
  if (!failure.message.empty()) return {false, failure.message};
  return {};
}

}  // namespace

namespace {

// The drain file never carries a concentration, even in a MOC3D run.
ListPackage drain_package(const Moc3dListOptions& moc3d) {
  return {"drn.dat", "Generating the Drain Package File", 12, {13, 12}, true, 0, false, moc3d.Moc3dMode,
          "DRNTPL.DAT", 291, 1};
}

ListPackage general_head_package(const Moc3dListOptions& moc3d) {
  return {"ghb.dat", "Generating the General-Head Boundary Package File", 21, {22, 21}, true, 47,
          moc3d.Moc3dMode && moc3d.Conc_ghb, moc3d.Moc3dMode, "ghbtpl.dat", 293, 1};
}

ListPackage river_package(const Moc3dListOptions& moc3d) {
  return {"riv.dat", "Generating the River Package File", 14, {15, 14, 16}, true, 45,
          moc3d.Moc3dMode && moc3d.Conc_river, moc3d.Moc3dMode, "rivtpl.dat", 297, 1};
}

ListPackage well_package(const Moc3dListOptions& moc3d) {
  return {"wel.dat", "Generating the Well Package File", 11, {11}, true, 43, moc3d.Moc3dMode && moc3d.Conc_well,
          moc3d.Moc3dMode, "weltpl.dat", 299, 0};
}

// The flag marks the cell; it is not written itself.
ListPackage time_variant_head_package() {
  return {"chd1.dat", "Generating the Time-Variant Specified-Head Package File", 76, {77, 78}, false, 0, false,
          false};
}

// What write_list_package reads: the key, IBOUND, the columns and the
// concentration (the parameter numbers of a template are no data set).
std::vector<int> data_codes(const ListPackage& pkg) {
  std::vector<int> codes{pkg.key, 5};
  codes.insert(codes.end(), pkg.columns.begin(), pkg.columns.end());
  if (pkg.conc_on) codes.push_back(pkg.conc_code);
  return codes;
}

}  // namespace

WriteResult Write_DRN_File(const FlowInput& in, int RunMode, const Moc3dListOptions& moc3d) {
  return write_list_package(in, RunMode, drain_package(moc3d));
}

WriteResult Write_GHB_File(const FlowInput& in, int RunMode, const Moc3dListOptions& moc3d) {
  return write_list_package(in, RunMode, general_head_package(moc3d));
}

WriteResult Write_RIV_File(const FlowInput& in, int RunMode, const Moc3dListOptions& moc3d) {
  return write_list_package(in, RunMode, river_package(moc3d));
}

WriteResult Write_WEL_File(const FlowInput& in, int RunMode, const Moc3dListOptions& moc3d) {
  return write_list_package(in, RunMode, well_package(moc3d));
}

WriteResult Write_CHD_File(const FlowInput& in, int RunMode) {
  return write_list_package(in, RunMode, time_variant_head_package());
}

std::vector<int> DRN_Data_Codes(const Moc3dListOptions& moc3d) { return data_codes(drain_package(moc3d)); }
std::vector<int> GHB_Data_Codes(const Moc3dListOptions& moc3d) { return data_codes(general_head_package(moc3d)); }
std::vector<int> RIV_Data_Codes(const Moc3dListOptions& moc3d) { return data_codes(river_package(moc3d)); }
std::vector<int> WEL_Data_Codes(const Moc3dListOptions& moc3d) { return data_codes(well_package(moc3d)); }
std::vector<int> CHD_Data_Codes() { return data_codes(time_variant_head_package()); }
// The barriers' direction and hydraulic characteristic.
constexpr int kBarrierDirection = 70, kBarrierCharacteristic = 71;

std::vector<int> HFB_Data_Codes() { return {kBarrierDirection, kBarrierCharacteristic}; }

namespace {

// The neighbour across a barrier of direction d (1 left, 2 right, 3 above,
// 4 below); row and column stay when d names no direction.
void neighbour(int d, int row, int col, int& nrow, int& ncol) {
  nrow = row;
  ncol = col;
  if (d == 1) ncol = col - 1;
  if (d == 2) ncol = col + 1;
  if (d == 3) nrow = row - 1;
  if (d == 4) nrow = row + 1;
}

// The direction of a cell's barrier: the stored value rounded to a whole
// number, 0 when it names none of the four faces.
int barrier_direction(float value) {
  const double d = round_half_even(value);
  return d >= 1 && d <= 4 ? static_cast<int>(d) : 0;
}

}  // namespace

WriteResult Write_HFB_File(const FlowInput& in, int RunMode) {
  WriterState state = Begin_Writer("Generating the Horizontal-Flow-Barriers Package File", RunMode);
  const int ncol = in.NCOL(), nrow = in.NROW(), nlay = in.NLAY();
  const std::size_t cells = layer_cells(in);
  state.ProgressDone = 0;
  state.ProgressTotal = static_cast<float>(nlay);

  DataTypeReader direction(in.data, kBarrierDirection), characteristic(in.data, kBarrierCharacteristic);
  if (std::string problem = First_File_Problem({&direction, &characteristic}); !problem.empty())
    return {false, problem};
  std::vector<float> d(cells), h(cells);
  FirstFailure failure;
  WriteResult result;

  // A barrier whose neighbour lies outside the grid would make MODFLOW
  // index a row or column that does not exist: it is left out and named.
  auto inside = [&](int row, int col) { return row >= 1 && row <= nrow && col >= 1 && col <= ncol; };
  auto barriers_of_layer = [&](int k, bool report) {
    int n = 0;
    for (int col = 1; col <= ncol; ++col) {
      for (int row = 1; row <= nrow; ++row) {
        const int dir = barrier_direction(d[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ncol) +
                                             static_cast<std::size_t>(col - 1)]);
        if (dir == 0) continue;
        int r2 = 0, c2 = 0;
        neighbour(dir, row, col, r2, c2);
        if (inside(r2, c2)) {
          ++n;
        } else if (report) {
          result.notes.push_back("The horizontal-flow barrier of cell (" + std::to_string(col) + "," +
                                 std::to_string(row) + "," + std::to_string(k) +
                                 ") lies on the edge of the grid; it was left out of hfb1.dat.");
        }
      }
    }
    return n;
  };

  int NHFB = 0;
  for (int k = 1; k <= nlay; ++k) {
    failure.keep(direction.read_layer(1, k, d, 0.0f));
    NHFB += barriers_of_layer(k, false);
  }

  EngineFile file(in.folder / "hfb1.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  Print_Field(out, 10, NHFB, 0);
  out += " HORIZONTAL-FLOW BARRIERS IN THE MODEL";
  out += kLineEnd;
  for (int k = 1; k <= nlay; ++k) {
    failure.keep(direction.read_layer(1, k, d, 0.0f));
    failure.keep(characteristic.read_layer(1, k, h, 0.0f));
    Print_Field(out, 10, barriers_of_layer(k, true), 0);
    out += " HORIZONTAL-FLOW BARRIERS IN LAYER ";
    out += std::to_string(k);
    out += kLineEnd;
    for (int col = 1; col <= ncol; ++col) {
      for (int row = 1; row <= nrow; ++row) {
        const std::size_t i =
            static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ncol) + static_cast<std::size_t>(col - 1);
        const int dir = barrier_direction(d[i]);
        if (dir == 0) continue;
        int r2 = 0, c2 = 0;
        neighbour(dir, row, col, r2, c2);
        if (!inside(r2, c2)) continue;
        Print_Field(out, 10, row, 0);
        Print_Field(out, 10, col, 0);
        Print_Field(out, 10, r2, 0);
        Print_Field(out, 10, c2, 0);
        Print_Real_Field(out, 10, h[i], 1);
      }
      file.spill();
    }
    state.step();
  }
  if (!file.close()) return {false, file.error(), result.notes};
  if (!failure.message.empty()) return {false, failure.message, result.notes};
  return result;
}

}  // namespace aq

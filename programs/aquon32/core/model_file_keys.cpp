/*
 * Builds, on first use, the ordered table that ties the keys of the model file to a default text,
 * a read mode, a written flag and a getter that finds the setting inside a ModelSettings. The Add_
 * functions feed one TableBuilder, opening a section and then listing its keys, and the builder
 * derives the type held in memory from the getter itself. Model_File_Keys keeps the finished
 * table, and the section list and the lookup both work from it. The order of the calls is the
 * order of the table, so moving a line here moves a key or section in the file, and renaming one
 * makes existing files lose that value to the default.
 */
#include "aquon32/core/model_file_keys.h"

#include <stdexcept>

#include "platform/text_case.h"

namespace aq {

namespace {

// Makes a getter that returns the address of a setting, so one table entry serves both reading and
// writing, on whichever ModelSettings is passed in. The argument is pasted in as text, which is
// why a nested path such as Record.NCOL works. The member's own type picks the pointer kind held
// in the FieldRef.
#define AQ_FIELD(member) [](ModelSettings& s) -> FieldRef { return &s.member; }

using Getter = std::function<FieldRef(ModelSettings&)>;

// Finds the type of a setting by running its getter and looking at which pointer comes back, so
// the table can't disagree with the declaration in ModelSettings. The getter must not be empty,
// since calling an empty std::function throws std::bad_function_call.
KeyType Type_Of(const Getter& getter) {
  // Only the addresses of its members are taken; no value in it is read or set. Being static, it
  // is constructed once rather than for every key of the table.
  static ModelSettings probe;
  FieldRef ref = getter(probe);
  if (std::holds_alternative<std::int16_t*>(ref)) return KeyType::Int16;
  if (std::holds_alternative<std::int32_t*>(ref)) return KeyType::Int32;
  if (std::holds_alternative<float*>(ref)) return KeyType::Single;
  if (std::holds_alternative<std::string*>(ref)) return KeyType::Text;
  // Reached only when the reference holds none of the four pointer kinds. The exception leaves
  // through the first call of Model_File_Keys, because that is where the table is built.
  throw std::logic_error("model file key without a setting");
}

// Collects the entries in call order. Section must come before the keys that belong to it, and
// Take ends the building.
class TableBuilder {
 public:
  // Holds for every key added until the next call. A section opened without adding a key leaves no
  // trace in the table.
  void Section(const char* name) { section_ = name; }

  // Integer, Number and Text choose how the file text is read, not the type in memory, which Add
  // takes from the setting. With written false the key is still read and found by lookup, but the
  // whole-file writer leaves it out.
  void Integer(std::string key, std::string def, Getter g, bool written = true) {
    Add(std::move(key), ReadMode::Integer, std::move(def), 0, std::move(g), written);
  }
  void Number(std::string key, std::string def, Getter g, bool written = true) {
    Add(std::move(key), ReadMode::Number, std::move(def), 20, std::move(g), written);
  }
  // Differs from Number in its buffer of 120 instead of 20, and in having no written argument:
  // such keys are always written.
  void Number120(std::string key, std::string def, Getter g) {
    Add(std::move(key), ReadMode::Number, std::move(def), 120, std::move(g), true);
  }
  // A missing text key gives an empty string, so there is no default argument to pass.
  void Text(std::string key, Getter g) {
    Add(std::move(key), ReadMode::Text, "", 0, std::move(g), true);
  }
  // A key written as a fixed text, with no setting in memory.
  void Fixed(std::string key, std::string text) {
    // Goes round Add because there is no getter for Type_Of to run. The getter stays empty, so
    // code that walks the table must test it before calling it; the fixed text sits in the place
    // of the default.
    keys_.push_back({section_, std::move(key), KeyType::Int16, ReadMode::Integer,
                     std::move(text), 0, true, nullptr});
  }

  // Moves the entries out and so is called once, after the last key has been added.
  std::vector<ModelFileKey> Take() { return std::move(keys_); }

 private:
  // The common path of all keys that have a setting.
  void Add(std::string key, ReadMode mode, std::string def, std::size_t buffer, Getter g,
           bool written) {
    // Must come before the push_back below, which moves g away; asking for the type afterwards
    // would call an emptied getter.
    KeyType type = Type_Of(g);
    // The section name is copied, not moved, because the following keys of the same section still
    // need it.
    keys_.push_back({section_, std::move(key), type, mode, std::move(def), buffer, written,
                     std::move(g)});
  }

  std::string section_;
  std::vector<ModelFileKey> keys_;
};

void Add_Model_Sections(TableBuilder& t) {
  t.Section("VERSION");
  // Matches the version check of Read_Model_File, which refuses numbers below 5000: a file written
  // here passes, one with 4999 doesn't.
  t.Fixed("NUMBER", "5000");

  t.Section("INFO");
  t.Text("DESCRIPTION", AQ_FIELD(Record.DESCRIPTION));

  t.Section("OPTIONS");
  t.Integer("NO_MODPATH_ANYWAY", "-1", AQ_FIELD(OPTIONS.NO_MODPATH_ANYWAY));
  t.Integer("SIMULATION_MODE", "1", AQ_FIELD(OPTIONS.SIMULATION_MODE));
  t.Integer("RECHARGE", "1", AQ_FIELD(Record.RECHARGE));
  t.Integer("EVAPOTRANSPIRATION", "1", AQ_FIELD(Record.EVAPOTRANSPIRATION));
  t.Integer("BCF_VERSION", "2", AQ_FIELD(Record.BCF_VERSION));
  // Defaults are kept as text in the manner of the file, such as -999.99 or -1E+30, and stand in
  // for the value text when the key is missing.
  t.Number("HNOFLO", "-999.99", AQ_FIELD(OPTIONS.HNOFLO));
  t.Number("HDRY", "-1E+30", AQ_FIELD(OPTIONS.HDRY));
  t.Number("CINACT", "1E+30", AQ_FIELD(OPTIONS.CINACT));
  t.Integer("ALLOW_LOAD_GRID", "-1", AQ_FIELD(OPTIONS.ALLOW_LOAD_GRID));
  // THKMIN and NPRMAS are read with these defaults but skipped by the whole-file writer.
  // Write_Model_Section does write them, as it takes every key of the section.
  t.Number("THKMIN", ".05", AQ_FIELD(OPTIONS.THKMIN), false);
  t.Integer("NPRMAS", "1", AQ_FIELD(OPTIONS.NPRMAS), false);

  t.Section("DIMENSION");
  // The file's names differ from those in memory: NX is the column count NCOL, NY the row count
  // NROW and NZ the layer count NLAY. A file without these keys gives a grid of 30 by 30 cells in
  // 1 layer.
  t.Integer("NX", "30", AQ_FIELD(Record.NCOL));
  t.Integer("NY", "30", AQ_FIELD(Record.NROW));
  t.Integer("NZ", "1", AQ_FIELD(Record.NLAY));
  t.Number("SHEET_X1", "0", AQ_FIELD(Record.SHEET_X1));
  t.Number("SHEET_Y1", "0", AQ_FIELD(Record.SHEET_Y1));
  t.Number("SHEET_X2", "1000", AQ_FIELD(Record.SHEET_X2));
  t.Number("SHEET_Y2", "1000", AQ_FIELD(Record.SHEET_Y2));

  t.Section("GRIDPOSITION");
  t.Number("LEFT", "0", AQ_FIELD(GRIDPOSITION.LEFT));
  t.Number("TOP", "0", AQ_FIELD(GRIDPOSITION.TOP));
  t.Number("RAD", "0", AQ_FIELD(GRIDPOSITION.RAD));
  t.Number("ANGLE", "0", AQ_FIELD(GRIDPOSITION.ANGLE));
  t.Integer("MOVED", "0", AQ_FIELD(GRIDPOSITION.MOVED));  // the reader replaces it by -1
}

void Add_Display_Sections(TableBuilder& t) {
  t.Section("COLOR");
  // The colour defaults run up to 16776960, far past the 32767 an int16 can hold, so a setting
  // with such a default needs an int32 or a float. A float still holds them exactly, as it does
  // every whole number up to 16777216.
  t.Number("MESH", "12632256", AQ_FIELD(COLOR.MESH));
  t.Number("INACTIVE_CELL", "8421504", AQ_FIELD(COLOR.INACTIVE_CELL));
  t.Number("FIXEDHEAD_CELL", "8388608", AQ_FIELD(COLOR.FIXEDHEAD_CELL));
  t.Number("FIXEDCONC_CELL", "4227327", AQ_FIELD(COLOR.FIXEDCONC_CELL));
  t.Number("GHB_CELL", "16448", AQ_FIELD(COLOR.GHB_CELL));
  t.Number("DISCHARGE_WELL", "255", AQ_FIELD(COLOR.DISCHARGE_WELL));
  t.Number("RECHARGE_WELL", "16711680", AQ_FIELD(COLOR.RECHARGE_WELL));
  t.Number("DRAIN", "8454143", AQ_FIELD(COLOR.DRAIN));
  t.Number("RIVER", "16776960", AQ_FIELD(COLOR.RIVER));
  // A key with hyphens or blanks can't be a C++ name, so its member uses underscores instead. The
  // quoted text is what goes into the file, and lookup forgives a difference in case but not a
  // hyphen turned into an underscore.
  t.Number("Horizontal-Flow-Barriers", "0", AQ_FIELD(COLOR.Horizontal_Flow_Barriers));
  t.Number("Bores", "0", AQ_FIELD(COLOR.Bores));
  t.Number("Contours", "255", AQ_FIELD(COLOR.Contours));
  t.Number("Reservoir", "8404992", AQ_FIELD(COLOR.Reservoir));
  t.Number("DIGI_POINTS", "0", AQ_FIELD(COLOR.DIGI_POINTS));
  t.Number("CHD", "7404992", AQ_FIELD(COLOR.CHD));
  t.Number("TVSC", "9685503", AQ_FIELD(COLOR.TVSC));
  t.Number("MinContour", "16711680", AQ_FIELD(COLOR.MinContour));
  t.Number("MaxContour", "16711680", AQ_FIELD(COLOR.MaxContour));
  t.Number("MinFill", "65280", AQ_FIELD(COLOR.MinFill));
  t.Number("MaxFill", "8388608", AQ_FIELD(COLOR.MaxFill));
  t.Number("MinTrace", "16711680", AQ_FIELD(COLOR.MinTrace));
  t.Number("MaxTrace", "8388608", AQ_FIELD(COLOR.MaxTrace));

  t.Section("GRID_APPEARANCE");
  // Many of these keys also stand in [COLOR], where they hold a colour instead of a switch. A key
  // name therefore identifies a setting only together with its section.
  t.Integer("MESH", "-1", AQ_FIELD(GRID_APPEARANCE.MESH));
  t.Integer("INACTIVE_CELL", "-1", AQ_FIELD(GRID_APPEARANCE.INACTIVE_CELL));
  t.Integer("FIXEDHEAD_CELL", "-1", AQ_FIELD(GRID_APPEARANCE.FIXEDHEAD_CELL));
  t.Integer("FIXEDCONC_CELL", "-1", AQ_FIELD(GRID_APPEARANCE.FIXEDCONC_CELL));
  t.Integer("GHB_CELL", "-1", AQ_FIELD(GRID_APPEARANCE.GHB_CELL));
  t.Integer("DISCHARGE_WELL", "-1", AQ_FIELD(GRID_APPEARANCE.DISCHARGE_WELL));
  t.Integer("RECHARGE_WELL", "-1", AQ_FIELD(GRID_APPEARANCE.RECHARGE_WELL));
  t.Integer("DRAIN", "-1", AQ_FIELD(GRID_APPEARANCE.DRAIN));
  t.Integer("RIVER", "-1", AQ_FIELD(GRID_APPEARANCE.RIVER));
  t.Integer("Horizontal-Flow-Barriers", "-1", AQ_FIELD(GRID_APPEARANCE.Horizontal_Flow_Barriers));
  t.Integer("ZONES", "0", AQ_FIELD(GRID_APPEARANCE.ZONES));
  t.Integer("BORES", "-1", AQ_FIELD(GRID_APPEARANCE.BORES));
  t.Integer("CONTOURS", "0", AQ_FIELD(GRID_APPEARANCE.CONTOURS));
  t.Integer("Contour_lines", "-1", AQ_FIELD(GRID_APPEARANCE.Contour_lines));
  t.Integer("DisplayFullExtent", "0", AQ_FIELD(GRID_APPEARANCE.DisplayFullExtent));
  t.Integer("Fill CONTOURS", "0", AQ_FIELD(GRID_APPEARANCE.Fill_CONTOURS));
  t.Integer("IGNORE_INACTIVE", "-1", AQ_FIELD(GRID_APPEARANCE.IGNORE_INACTIVE));
  t.Integer("RESERVOIR", "-1", AQ_FIELD(GRID_APPEARANCE.RESERVOIR));
  t.Integer("DIGI_POINTS", "-1", AQ_FIELD(GRID_APPEARANCE.DIGI_POINTS));
  t.Integer("Time-variant_specified-head", "-1",
            AQ_FIELD(GRID_APPEARANCE.Time_variant_specified_head));
  t.Integer("Time-variant_specified-conc", "-1",
            AQ_FIELD(GRID_APPEARANCE.Time_variant_specified_conc));

  t.Section("CONTOURS");
  t.Integer("LabelStyle", "1", AQ_FIELD(CONTOURS.LabelStyle));
  t.Integer("DataSource", "0", AQ_FIELD(CONTOURS.DataSource));
  t.Integer("Decimal", "2", AQ_FIELD(CONTOURS.Decimal));
  t.Text("LabelPrefix", AQ_FIELD(CONTOURS.LabelPrefix));
  t.Text("LabelSuffix", AQ_FIELD(CONTOURS.LabelSuffix));
  t.Integer("LabelUphill", "-1", AQ_FIELD(CONTOURS.LabelUphill));

  t.Section("DXF_MAPS");
  // The eight map slots are numbered from 1 in the file and from 0 in memory: FILE#3, SHIFT_X3 and
  // COLOR3 all belong to DXF_MAPS[2]. The keys are grouped by slot, so all six of slot 1 come
  // before the first of slot 2.
  for (int n = 1; n <= 8; ++n) {
    const std::string s = std::to_string(n);
    // Captures n by value, and the getters below copy slot in turn. They run long after the loop
    // has ended, when a reference to either would dangle.
    auto slot = [n](ModelSettings& m) -> MapSlot& { return m.DXF_MAPS[n - 1]; };
    t.Text("FILE#" + s, [slot](ModelSettings& m) -> FieldRef { return &slot(m).FILE; });
    t.Number("SHIFT_X" + s, "0", [slot](ModelSettings& m) -> FieldRef { return &slot(m).SHIFT_X; });
    t.Number("SHIFT_Y" + s, "0", [slot](ModelSettings& m) -> FieldRef { return &slot(m).SHIFT_Y; });
    // The one number of a slot whose default is 1 and not 0.
    t.Number("FACTOR" + s, "1", [slot](ModelSettings& m) -> FieldRef { return &slot(m).FACTOR; });
    t.Integer("DISPLAY" + s, "0", [slot](ModelSettings& m) -> FieldRef { return &slot(m).DISPLAY; });
    t.Number("COLOR" + s, "0", [slot](ModelSettings& m) -> FieldRef { return &slot(m).COLOR; });
  }

  t.Section("GeoReference");
  t.Integer("basemap_visible", "0", AQ_FIELD(GeoReference.basemap_visible));
  t.Text("Basemap", AQ_FIELD(GeoReference.Basemap));
  // The eight coordinates of P1 and P2 are the only keys that use the larger buffer.
  t.Number120("P1_PixelX", "", AQ_FIELD(GeoReference.P1.PixelX));
  t.Number120("P1_PixelY", "", AQ_FIELD(GeoReference.P1.PixelY));
  t.Number120("P1_RealX", "", AQ_FIELD(GeoReference.P1.RealX));
  t.Number120("P1_RealY", "", AQ_FIELD(GeoReference.P1.RealY));
  t.Number120("P2_PixelX", "", AQ_FIELD(GeoReference.P2.PixelX));
  t.Number120("P2_PixelY", "", AQ_FIELD(GeoReference.P2.PixelY));
  t.Number120("P2_RealX", "", AQ_FIELD(GeoReference.P2.RealX));
  t.Number120("P2_RealY", "", AQ_FIELD(GeoReference.P2.RealY));
}

void Add_Flow_Package_Sections(TableBuilder& t) {
  t.Section("WETDRY");
  t.Number("WETTING_FACTOR", ".1", AQ_FIELD(WETDRY.WETTING_FACTOR));
  t.Integer("INTERVAL", "1", AQ_FIELD(WETDRY.INTERVAL));
  t.Integer("EQUATION", "0", AQ_FIELD(WETDRY.EQUATION));

  t.Section("DENSITY");
  t.Number("REFERENCE_DENSITY", "1", AQ_FIELD(DENSITY.REFERENCE_DENSITY));
}

// MT3D and MT3DMS advection: the same keys with different defaults; SRMULT
// belongs to MT3D, NADVFD (never written by the whole-file writer) to MT3DMS.
struct AdvectionDefaults {
  // The fields are filled by position at the two calls of Add_Advection_Section. As all six have
  // the same type, a swapped pair would compile and give the wrong defaults without a warning.
  const char* MXPART;
  const char* NPLANE;
  const char* NPH;
  const char* NPMAX;
  const char* NPSINK;
  const char* DCHMOC;
};

// Adds one advection section for the AdvectionSettings member that adv points to. Each of the two
// sections gets 16 keys: 15 shared ones, plus NADVFD with mt3dms true or SRMULT with it false. The
// field of the other program has no key in that section and is therefore not touched by reading
// it.
void Add_Advection_Section(TableBuilder& t, const char* section,
                           AdvectionSettings ModelSettings::*adv, bool mt3dms,
                           const AdvectionDefaults& d) {
  t.Section(section);
  // Joins two member pointers into a getter: adv picks the section's struct inside ModelSettings,
  // member the field inside that struct. The auto parameter lets fields of different types pass
  // through, each giving its own pointer kind. Both pointers are captured by value, so the getter
  // outlives this function.
  auto f = [adv](auto member) {
    return [adv, member](ModelSettings& s) -> FieldRef { return &((s.*adv).*member); };
  };
  t.Number("MIXELM", "3", f(&AdvectionSettings::MIXELM));
  // Sits between MIXELM and PERCEL, which is the place it takes when the whole section is written
  // by Write_Model_Section.
  if (mt3dms) t.Number("NADVFD", "0", f(&AdvectionSettings::NADVFD), false);
  t.Number("PERCEL", ".75", f(&AdvectionSettings::PERCEL));
  t.Number("MXPART", d.MXPART, f(&AdvectionSettings::MXPART));
  t.Number("ITRACK", "3", f(&AdvectionSettings::ITRACK));
  t.Number("WD", ".5", f(&AdvectionSettings::WD));
  t.Number("DCEPS", ".00001", f(&AdvectionSettings::DCEPS));
  t.Number("NPLANE", d.NPLANE, f(&AdvectionSettings::NPLANE));
  t.Number("NPL", "0", f(&AdvectionSettings::NPL));
  t.Number("NPH", d.NPH, f(&AdvectionSettings::NPH));
  t.Number("NPMIN", "0", f(&AdvectionSettings::NPMIN));
  t.Number("NPMAX", d.NPMAX, f(&AdvectionSettings::NPMAX));
  if (!mt3dms) t.Number("SRMULT", "1", f(&AdvectionSettings::SRMULT));
  t.Number("INTERP", "1", f(&AdvectionSettings::INTERP));
  t.Number("NLSINK", "0", f(&AdvectionSettings::NLSINK));
  t.Number("NPSINK", d.NPSINK, f(&AdvectionSettings::NPSINK));
  t.Number("DCHMOC", d.DCHMOC, f(&AdvectionSettings::DCHMOC));
}

void Add_Transport_Sections_Before_Solvers(TableBuilder& t) {
  // By position this gives MXPART 12500, NPLANE 1, NPH 16, NPMAX 30, NPSINK 10 and DCHMOC .01. The
  // call for MT3DMSADV1 below follows the same order.
  Add_Advection_Section(t, "MT3DADV1", &ModelSettings::MT3DADV1, false,
                        {"12500", "1", "16", "30", "10", ".01"});

  t.Section("MTRCT2");
  t.Integer("ISOTHERM", "1", AQ_FIELD(MTRCT2.ISOTHERM));
  t.Integer("REACTION", "0", AQ_FIELD(MTRCT2.REACTION));

  Add_Advection_Section(t, "MT3DMSADV1", &ModelSettings::MT3DMSADV1, true,
                        {"5000", "2", "15", "15", "15", ".0001"});

  t.Section("MT3DMSGCG1");
  // Solver sections share key names but not their defaults or read modes: MXITER is a Number with
  // default 1 here, and an Integer with default 200 in [SIP1], 50 in [PCG2] and 500 in [DE45].
  // Don't carry a line over from one section to another unchanged.
  t.Number("MXITER", "1", AQ_FIELD(MT3DMSGCG1.MXITER));
  t.Number("ITER1", "50", AQ_FIELD(MT3DMSGCG1.ITER1));
  t.Number("ISOLVE", "1", AQ_FIELD(MT3DMSGCG1.ISOLVE));
  t.Number("ACCL", "1.0", AQ_FIELD(MT3DMSGCG1.ACCL));
  t.Number("CCLOSE", ".00001", AQ_FIELD(MT3DMSGCG1.CCLOSE));
  t.Number("IGCGPR", "0", AQ_FIELD(MT3DMSGCG1.IGCGPR));
  t.Integer("NCRS", "0", AQ_FIELD(MT3DMSGCG1.NCRS));
}

void Add_Solver_Sections(TableBuilder& t) {
  t.Section("SIP1");
  t.Integer("MXITER", "200", AQ_FIELD(SIP1.MXITER));
  t.Integer("NPARM", "5", AQ_FIELD(SIP1.NPARM));
  t.Number("ACCL", "1", AQ_FIELD(SIP1.ACCL));
  t.Number("HCLOSE", ".001", AQ_FIELD(SIP1.HCLOSE));
  t.Integer("IPCALC", "1", AQ_FIELD(SIP1.IPCALC));
  t.Number("WSEED", "0", AQ_FIELD(SIP1.WSEED));
  t.Integer("IPRSIP", "1", AQ_FIELD(SIP1.IPRSIP));

  t.Section("SSOR1");
  t.Integer("MXITER", "200", AQ_FIELD(SSOR1.MXITER));
  t.Number("ACCL", "1", AQ_FIELD(SSOR1.ACCL));
  t.Number("HCLOSE", ".001", AQ_FIELD(SSOR1.HCLOSE));
  t.Integer("IPRSOR", "1", AQ_FIELD(SSOR1.IPRSOR));

  t.Section("PCG2");
  t.Integer("MXITER", "50", AQ_FIELD(PCG2.MXITER));
  t.Integer("ITER1", "30", AQ_FIELD(PCG2.ITER1));
  t.Integer("NPCOND", "1", AQ_FIELD(PCG2.NPCOND));
  t.Number("HCLOSE", ".001", AQ_FIELD(PCG2.HCLOSE));
  t.Number("RCLOSE", ".001", AQ_FIELD(PCG2.RCLOSE));
  t.Number("RELAX", "1", AQ_FIELD(PCG2.RELAX));
  t.Number("NBPOL", "1", AQ_FIELD(PCG2.NBPOL));
  t.Integer("IPRPCG", "1", AQ_FIELD(PCG2.IPRPCG));
  t.Integer("MUTPCG", "0", AQ_FIELD(PCG2.MUTPCG));
  t.Integer("IPCGCD", "0", AQ_FIELD(PCG2.IPCGCD));
  t.Number("DAMPING", "1.0", AQ_FIELD(PCG2.DAMPING));

  t.Section("DE45");
  t.Integer("MXITER", "500", AQ_FIELD(DE45.MXITER));
  t.Integer("IPRD4", "1", AQ_FIELD(DE45.IPRD4));
  t.Integer("MUTD4", "0", AQ_FIELD(DE45.MUTD4));
  t.Integer("IFREQ", "3", AQ_FIELD(DE45.IFREQ));
  t.Number("MXUP", "0", AQ_FIELD(DE45.MXUP));
  t.Number("MXLOW", "0", AQ_FIELD(DE45.MXLOW));
  t.Number("MXBW", "0", AQ_FIELD(DE45.MXBW));
  t.Number("HCLOSE", ".001", AQ_FIELD(DE45.HCLOSE));
  t.Number("ACCL", "1", AQ_FIELD(DE45.ACCL));

  t.Section("RES1");
  // This section holds the settings of the package; the key RES1 in [MODFLOW_ASCII_FLAGS] is a
  // separate flag kept in Flags.
  t.Integer("OPTION", "2", AQ_FIELD(RES1.OPTION));
  t.Integer("Make_Table", "-1", AQ_FIELD(RES1.Make_Table));
  t.Integer("NPTS", "10", AQ_FIELD(RES1.NPTS));
}

// Four sections of the file share the single struct Flags in memory. Two keys given the same
// member would overwrite each other on reading, so every flag needs a member name unique across
// all four. Every flag defaults to 0.
void Add_Input_File_Flags(TableBuilder& t) {
  t.Section("MODFLOW_ASCII_FLAGS");
  t.Integer("OC", "0", AQ_FIELD(Flags.OC));
  t.Integer("BAS1", "0", AQ_FIELD(Flags.BAS1));
  t.Integer("BCF", "0", AQ_FIELD(Flags.BCF));
  t.Integer("DRN1", "0", AQ_FIELD(Flags.DRN1));
  t.Integer("GHB1", "0", AQ_FIELD(Flags.GHB1));
  t.Integer("RIV1", "0", AQ_FIELD(Flags.RIV1));
  t.Integer("STR1", "0", AQ_FIELD(Flags.STR1));
  t.Integer("WEL1", "0", AQ_FIELD(Flags.WEL1));
  t.Integer("HFB1", "0", AQ_FIELD(Flags.HFB1));
  t.Integer("IBS1", "0", AQ_FIELD(Flags.IBS1));
  t.Integer("CHD1", "0", AQ_FIELD(Flags.CHD1));
  t.Integer("EVT1", "0", AQ_FIELD(Flags.EVT1));
  t.Integer("RCH1", "0", AQ_FIELD(Flags.RCH1));
  t.Integer("RES1", "0", AQ_FIELD(Flags.RES1));
  t.Integer("SIP1", "0", AQ_FIELD(Flags.SIP1));
  t.Integer("SSOR1", "0", AQ_FIELD(Flags.SSOR1));
  t.Integer("PCG2", "0", AQ_FIELD(Flags.PCG2));
  t.Integer("DE45", "0", AQ_FIELD(Flags.DE45));
  t.Integer("MPATH1", "0", AQ_FIELD(Flags.MPATH1));
  t.Integer("MPATH3", "0", AQ_FIELD(Flags.MPATH3));
  t.Integer("DEN1", "0", AQ_FIELD(Flags.DEN1));

  t.Section("MT3D_ASCII_FLAGS");
  t.Integer("MTBTN1", "0", AQ_FIELD(Flags.MTBTN1));
  t.Integer("MTSSM1", "0", AQ_FIELD(Flags.MTSSM1));
  t.Integer("MTRCT1", "0", AQ_FIELD(Flags.MTRCT1));
  t.Integer("MTADV1", "0", AQ_FIELD(Flags.MTADV1));
  t.Integer("MTDSP1", "0", AQ_FIELD(Flags.MTDSP1));
  t.Integer("MTRCT2", "0", AQ_FIELD(Flags.MTRCT2));

  t.Section("MOC3D_ASCII_FLAGS");
  t.Integer("MOCMAIN", "0", AQ_FIELD(Flags.MOCMAIN));
  t.Integer("MOCCRCH", "0", AQ_FIELD(Flags.MOCCRCH));
  t.Integer("MOCOBS", "0", AQ_FIELD(Flags.MOCOBS));

  t.Section("MT3DMS_ASCII_FLAGS");
  t.Integer("MTMSADV1", "0", AQ_FIELD(Flags.MTMSADV1));
  t.Integer("MTMSBTN1", "0", AQ_FIELD(Flags.MTMSBTN1));
  t.Integer("MTMSDSP1", "0", AQ_FIELD(Flags.MTMSDSP1));
  t.Integer("MTMSGCG1", "0", AQ_FIELD(Flags.MTMSGCG1));
  t.Integer("MTMSRCT1", "0", AQ_FIELD(Flags.MTMSRCT1));
  t.Integer("MTMSRCT2", "0", AQ_FIELD(Flags.MTMSRCT2));
  t.Integer("MTMSSSM1", "0", AQ_FIELD(Flags.MTMSSSM1));
}

void Add_Output_And_Moc3d_Sections(TableBuilder& t) {
  // Section names may contain blanks and mixed case, and they are written as they stand here.
  // [Moc3d Output Control] further down is a section of its own with its own settings.
  t.Section("Output Control");
  t.Integer("ICBCFL", "-1", AQ_FIELD(OutputControl.ICBCFL));
  t.Integer("IHDSV", "-1", AQ_FIELD(OutputControl.IHDSV));
  t.Integer("IDDSV", "-1", AQ_FIELD(OutputControl.IDDSV));
  t.Integer("ISUBSV", "-1", AQ_FIELD(OutputControl.ISUBSV));
  t.Integer("ICOMSV", "-1", AQ_FIELD(OutputControl.ICOMSV));
  t.Integer("IHCSV", "-1", AQ_FIELD(OutputControl.IHCSV));
  t.Integer("IECHO", "0", AQ_FIELD(OutputControl.IECHO));
  t.Integer("IMT3D", "-1", AQ_FIELD(OutputControl.IMT3D));
  t.Integer("IPERIOD", "1", AQ_FIELD(OutputControl.IPERIOD));
  t.Integer("ISTEP", "1", AQ_FIELD(OutputControl.ISTEP));
  t.Integer("IFMTCN", "0", AQ_FIELD(OutputControl.IFMTCN));
  t.Integer("IFMTNP", "0", AQ_FIELD(OutputControl.IFMTNP));
  t.Integer("IFMTRF", "0", AQ_FIELD(OutputControl.IFMTRF));
  t.Integer("IFMTDP", "0", AQ_FIELD(OutputControl.IFMTDP));
  t.Integer("SAVUCN", "-1", AQ_FIELD(OutputControl.SAVUCN));
  t.Integer("SAVCBM", "-1", AQ_FIELD(OutputControl.SAVCBM));

  t.Section("MOC3D Particles");
  t.Integer("nptpnd", "1", AQ_FIELD(MOC3DParticles.nptpnd));
  t.Integer("intrpl", "1", AQ_FIELD(MOC3DParticles.intrpl));
  // Same name as NPMAX in the advection sections apart from case, yet a different setting; the
  // section keeps them apart.
  t.Number("npmax", "10000", AQ_FIELD(MOC3DParticles.npmax));
  t.Number("celdis", ".75", AQ_FIELD(MOC3DParticles.celdis));
  t.Number("fzero", ".02", AQ_FIELD(MOC3DParticles.fzero));

  t.Section("MOC3DCG1");
  t.Number("IDIREC", "1", AQ_FIELD(MOC3DCG1.IDIREC));
  t.Number("FDTMTH", "1", AQ_FIELD(MOC3DCG1.FDTMTH));
  t.Number("NCXIT", "2", AQ_FIELD(MOC3DCG1.NCXIT));
  t.Number("EPSSLV", ".00001", AQ_FIELD(MOC3DCG1.EPSSLV));
  t.Number("MAXIT", "100", AQ_FIELD(MOC3DCG1.MAXIT));

  t.Section("Moc3d Output Control");
  t.Integer("CSASCII", "1", AQ_FIELD(Moc3dOutputControl.CSASCII));
  t.Integer("CSBINARY", "1", AQ_FIELD(Moc3dOutputControl.CSBINARY));
  t.Integer("COPTION", "0", AQ_FIELD(Moc3dOutputControl.COPTION));
  t.Integer("CLISTINDEX", "0", AQ_FIELD(Moc3dOutputControl.CLISTINDEX));
  t.Integer("CN", "0", AQ_FIELD(Moc3dOutputControl.CN));
  t.Integer("VSASCII", "1", AQ_FIELD(Moc3dOutputControl.VSASCII));
  t.Integer("VSBINARY", "0", AQ_FIELD(Moc3dOutputControl.VSBINARY));
  t.Integer("VOPTION", "0", AQ_FIELD(Moc3dOutputControl.VOPTION));
  t.Integer("VLISTINDEX", "0", AQ_FIELD(Moc3dOutputControl.VLISTINDEX));
  t.Integer("VN", "0", AQ_FIELD(Moc3dOutputControl.VN));
  t.Integer("PSASCII", "0", AQ_FIELD(Moc3dOutputControl.PSASCII));
  t.Integer("PSBINARY", "1", AQ_FIELD(Moc3dOutputControl.PSBINARY));
  t.Integer("POPTION", "0", AQ_FIELD(Moc3dOutputControl.POPTION));
  t.Integer("PLISTINDEX", "0", AQ_FIELD(Moc3dOutputControl.PLISTINDEX));
  t.Integer("PN", "0", AQ_FIELD(Moc3dOutputControl.PN));
  t.Integer("DPASCII", "0", AQ_FIELD(Moc3dOutputControl.DPASCII));
  t.Integer("DOPTION", "0", AQ_FIELD(Moc3dOutputControl.DOPTION));
  t.Integer("DLISTINDEX", "0", AQ_FIELD(Moc3dOutputControl.DLISTINDEX));
  t.Integer("DN", "0", AQ_FIELD(Moc3dOutputControl.DN));
}

void Add_Result_View_Sections(TableBuilder& t) {
  t.Section("Animation");
  t.Number("display time", ".3", AQ_FIELD(Animation.display_time));

  t.Section("Water Budget");
  // The default of 1 agrees with the whole-file writer, which turns a 0 in PERIOD or STEP into 1
  // before writing this section.
  t.Integer("PERIOD", "1", AQ_FIELD(WaterBudget.PERIOD));
  t.Integer("STEP", "1", AQ_FIELD(WaterBudget.STEP));

  t.Section("Curve");
  t.Integer("Plot_Calculated", "-1", AQ_FIELD(Curve.Plot_Calculated));
  t.Integer("Plot_Observed", "-1", AQ_FIELD(Curve.Plot_Observed));
  // Key texts are matched letter by letter apart from case, so this spelling has to stay for the
  // values in existing files to be found.
  t.Integer("Plot_H_Gird", "0", AQ_FIELD(Curve.Plot_H_Gird));
  t.Integer("Plot_V_Gird", "0", AQ_FIELD(Curve.Plot_V_Gird));
  t.Integer("AutoAdjustMinMax", "-1", AQ_FIELD(Curve.AutoAdjustMinMax));
  t.Integer("GraphType", "0", AQ_FIELD(Curve.GraphType));
}

// Adds one key for every cell of the square menu table, kSize times kSize in all, with the second
// index running fastest: MENU_1_1, MENU_1_2 and so on. The indexes start at 1 in the key and in
// MenuState(i, j) alike, so nothing is shifted as it is for the map slots. The getter takes the
// address of what MenuState(i, j) returns, which must therefore be a reference into the settings.
void Add_Menu_State(TableBuilder& t) {
  t.Section("MENUSTATE");
  for (int i = 1; i <= MenuState::kSize; ++i)
    for (int j = 1; j <= MenuState::kSize; ++j)
      t.Integer("MENU_" + std::to_string(i) + "_" + std::to_string(j), "0",
                [i, j](ModelSettings& s) -> FieldRef { return &s.Record.MenuState(i, j); });
}

#undef AQ_FIELD

// The calls follow the section order of the file. Add_Menu_State comes last, which makes its final
// cell the last key written, and Model_File_Incomplete takes the last written key as a sign of a
// complete file. A section added after it would change which key that is.
std::vector<ModelFileKey> Build_Table() {
  TableBuilder t;
  Add_Model_Sections(t);
  Add_Display_Sections(t);
  Add_Flow_Package_Sections(t);
  Add_Transport_Sections_Before_Solvers(t);
  Add_Solver_Sections(t);
  Add_Input_File_Flags(t);
  Add_Output_And_Moc3d_Sections(t);
  Add_Result_View_Sections(t);
  Add_Menu_State(t);
  return t.Take();
}

}  // namespace

// The table is built by the first caller, and the language guarantees that this happens once even
// with several threads. It doesn't change afterwards, so references and pointers into it stay
// valid until the program ends.
const std::vector<ModelFileKey>& Model_File_Keys() {
  static const std::vector<ModelFileKey> keys = Build_Table();
  return keys;
}

// Gives each section name once, in file order, also built on first use.
const std::vector<std::string>& Model_File_Sections() {
  static const std::vector<std::string> sections = [] {
    std::vector<std::string> out;
    // Compares only with the name added last, which is enough because the keys of a section stand
    // together. The eleven keys of [OPTIONS] give one entry; a section opened again further down
    // would be listed twice.
    for (const ModelFileKey& k : Model_File_Keys())
      if (out.empty() || out.back() != k.section) out.push_back(k.section);
    return out;
  }();
  return sections;
}

// Finds the entry for a section and key, ignoring case in both, by going through the table from
// the start. "bores" in "color" finds the key Bores of [COLOR], while the same key in
// "grid_appearance" finds BORES. The first match wins, so two keys of one section must differ in
// more than case. The pointer belongs to the table and must not be deleted.
const ModelFileKey* Find_Model_File_Key(std::string_view section, std::string_view key) {
  for (const ModelFileKey& k : Model_File_Keys())
    if (platform::equal_ignoring_case(k.section, section) &&
        platform::equal_ignoring_case(k.key, key))
      return &k;
  // An unknown name is an ordinary result here, not an error; the caller has to test for null
  // before using the entry.
  return nullptr;
}

}  // namespace aq

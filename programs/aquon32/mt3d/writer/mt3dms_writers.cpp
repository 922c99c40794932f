/*
 * Writes the input files of an MT3DMS run, the lists that name them to the engine, and the engine
 * description that the shared transport driver works from. Mt3dms_Packages turns the menu into
 * package switches, from which the run files and the driver's rows are both derived.
 * Mt3dms_Components fixes the order of the species in the file, while the data codes are built
 * from the species number itself. The package writers append their fields and arrays in the order
 * the engine reads them.
 */
#include "aquon32/mt3d/writer/mt3dms_writers.h"

#include <algorithm>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/engine_fields.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/run_files.h"
#include "platform/batch_names.h"

namespace aq {

// Dispersion looks at {13, 13}, the very cell Mt3d_Packages reads, so one menu item switches it
// for both engines.
Mt3dmsPackages Mt3dms_Packages(const MenuState& m) {
  Mt3dmsPackages p;
  p.advection = Is_On(m, {15, 2});
  p.dispersion = Is_On(m, {13, 13});
  p.sink_source = Sink_Source_Condition(m, {15, 11});
  p.reaction = Is_On(m, {15, 13});
  p.gcg = Is_On(m, {15, 14});
  return p;
}

// Gives the numbers of the active species, mobile ones first, each part in rising order: with
// species 1, 2 and 3 active and 2 immobile the result is 1, 3, 2. The position sets the order in
// the file, but the data code is base + k with the species number, so the two must not be mixed
// up. Without active species the list is empty.
std::vector<int> Mt3dms_Components(const SpeciesTable& species) {
  std::vector<int> mobile, immobile;
  for (int k = 1; k <= SpeciesTable::kSpecies; ++k) {
    const SpeciesRecord& r = species.Species[static_cast<std::size_t>(k)];
    if (r.Active == 0) continue;
    (r.Mobile != 0 ? mobile : immobile).push_back(k);
  }
  mobile.insert(mobile.end(), immobile.begin(), immobile.end());
  return mobile;
}

// The count is the length of the mobile part at the front of Mt3dms_Components, so both must keep
// the same test of Active and Mobile.
int Mobile_Component_Count(const SpeciesTable& species) {
  int n = 0;
  for (int k = 1; k <= SpeciesTable::kSpecies; ++k) {
    const SpeciesRecord& r = species.Species[static_cast<std::size_t>(k)];
    n += r.Active != 0 && r.Mobile != 0;
  }
  return n;
}

namespace {

std::string layer_text(int layer) { return signed_integer_text(layer); }
// A whole-number setting held as a single: its rounded value as an integer
// field, which the engine reads with an integer format.
int whole(float value) { return static_cast<int>(round_half_even(value)); }

}  // namespace

WriteResult Write_MT3DMS_ADV(const TransportInput& in) {
  return Write_Advection_Package(in, in.flow.model.MT3DMSADV1, "mtmsadv1.dat", true);
}

WriteResult Write_MT3DMS_GCG(const TransportInput& in) {
  WriterState state = Begin_Writer("Generating the Generalized Conjugate Gradient Solver Package File", in.RunMode);
  const GcgSettings& g = in.flow.model.MT3DMSGCG1;
  EngineFile file(in.flow.folder / "mtmsgcg1.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  I10(out, g.MXITER);
  I10(out, g.ITER1);
  I10(out, g.ISOLVE);
  I10(out, g.NCRS, true);
  F10(out, g.ACCL);
  F10(out, g.CCLOSE);
  I10(out, whole(g.IGCGPR), true);
  return Finish_Transport_File(file);
}

WriteResult Write_MT3DMS_DSP(const TransportInput& in) {
  return Write_Dispersion_Package(in, "mtmsdsp1.dat", "C1. Longitudinal dispersivity of layer");
}

WriteResult Write_MT3DMS_RCT(const TransportInput& in) {
  WriterState state = Begin_Writer("Generating the Chemical Reaction Package File", in.RunMode,
                                   in.flow.model.OutputControl.IECHO);
  // With the item off this returns success before anything is opened, so an existing mtmsrct2.dat
  // stays as it was.
  if (!Is_On(in.flow.model.Record.MenuState, {15, 13})) return {};
  SpeciesTable species;
  // Component order, sorption type and reaction switch all come from this fresh reading of the
  // species file, not from in.species.
  if (std::string problem = Read_Species_File(species, With_Suffix(in.flow.data.model_base, ".spe"));
      !problem.empty())
    return {false, problem};
  const int nlay = in.flow.NLAY();
  const int ISOTHM = species.SorptionType, IREACT = species.ReactionSwitch;
  // Types below 4 write 0 whatever the setting says, which also keeps the initial concentration
  // group from being written for them.
  const int IGETSC = ISOTHM >= 4 ? in.IGETSC : 0;
  EngineFile file(in.flow.folder / "mtmsrct2.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  I10(out, ISOTHM);
  I10(out, IREACT);
  I10(out, 2);
  I10(out, IGETSC, true);
  TransportArrays arrays(in, file, state);
  const std::vector<int> components = Mt3dms_Components(species);
  // Exactly -1 marks a species as having reaction data; another value sends it to the zero
  // records.
  auto has_data = [&](int k) { return species.Species[static_cast<std::size_t>(k)].ChemicalReaction == -1; };
  auto of = [](int k, int layer) { return layer_text(k) + " in layer" + layer_text(layer); };
  // One group: per species, per layer, its data or a zero record.
  auto group = [&](int base, const std::function<std::string(int k, int layer)>& label, bool use_data) {
    // The species is the outer loop: components 1 and 3 with two layers and base 400 give code 401
    // for layers 1 and 2, then code 403 for layers 1 and 2.
    for (int k : components)
      for (int layer = 1; layer <= nlay; ++layer) {
        // A species without data still gets a record, because the engine reads the arrays by
        // position and a skipped one would shift those that follow.
        if (use_data && has_data(k)) arrays.data(label(k, layer), base + k, layer, 0);
        else arrays.zero(label(k, layer));
      }
  };
  std::string last;  // the types without their own label repeat the one before
  // Remembers the text as well as returning it, so the order in which the groups are written
  // decides what a later fallback to last shows.
  auto labelled = [&last](std::string text) { return last = std::move(text); };
  if (ISOTHM > 0) {
    // Type 5 gets E2B alone, type 6 both E2A and E2B, the other types above 0 E2A alone. These
    // arrays are per layer and not per species, hence the bare codes 91 and 96.
    if (ISOTHM != 5)
      for (int layer = 1; layer <= nlay; ++layer)
        arrays.data(labelled("E2A. bulk density [M/L^3] of the porous medium in layer" + layer_text(layer)), 91,
                    layer, 0);
    if (ISOTHM == 5 || ISOTHM == 6)
      for (int layer = 1; layer <= nlay; ++layer)
        arrays.data(labelled("E2B. Porosity of the immobile domain in layer" + layer_text(layer)), 96, layer, 0);
    if (IGETSC > 0) {
      const std::string text = ISOTHM == 5 || ISOTHM == 6
                                   ? "E2C. Initial concentration for the immobile liquid phase of species #"
                                   : "E2A. Initial concentration for the sorbed phase of species #";
      group(1200, [&](int k, int layer) { return labelled(text + of(k, layer)); }, true);
    }
    // Entry 0 is a filler that lets the type be the index. The table ends at 3, so the test of
    // ISOTHM has to come before the lookup.
    const char* e3[] = {"", "E3. For linear sorption, distribution coefficient of species #",
                        "E3. Freundlich sorption equilibrium constant of species #",
                        "E3. Langmuir sorption equilibrium constant of species #"};
    // From type 4 on the label is the last one stored: type 4 with IGETSC 0 and 3 layers repeats
    // the bulk density label of layer 3 on each E3 and E4 array.
    group(400, [&](int k, int layer) { return ISOTHM <= 3 ? labelled(e3[ISOTHM] + of(k, layer)) : last; }, true);
    const char* e4[] = {"", "E4. For linear sorption, this array is not used",
                        "E4. Freundlich exponent (a) of species #",
                        "E4. Langmuir sorption, Max. sorption capacity of the soil matrix for species #"};
    // For linear sorption use_data is false, so each species and layer gets a zero record even if
    // the model holds data under 430 + k.
    group(430,
          [&](int k, int layer) {
            if (ISOTHM == 1) return labelled(e4[1]);
            return ISOTHM <= 3 ? labelled(e4[ISOTHM] + of(k, layer)) : last;
          },
          ISOTHM != 1);
  }
  // The rate constants depend on IREACT alone; both groups are written even when ISOTHM is 0.
  if (IREACT > 0) {
    group(460, [&](int k, int layer) {
      return labelled("E5. First-order rate constant for the dissolved phase of species #" + of(k, layer));
    }, true);
    group(600, [&](int k, int layer) {
      return labelled("E6. First-order rate constant for the sorbed phase of species #" + of(k, layer));
    }, true);
  }
  return Finish_Transport_File(file, arrays.failure());
}

// The response file and the name file are both made from this list, so they name the same files in
// the same order.
std::vector<Mt3dmsRunFile> Mt3dms_Run_Files(const MenuState& menu) {
  const Mt3dmsPackages p = Mt3dms_Packages(menu);
  // The units are those MT3DMS takes for each file type by default.
  std::vector<Mt3dmsRunFile> files{{"LIST", 16, "OUTPUT.MTM"}, {"BTN", 1, "mtmsbtn1.dat"}};
  if (p.advection) files.push_back({"ADV", 2, "mtmsadv1.dat"});
  if (p.dispersion) files.push_back({"DSP", 3, "mtmsdsp1.dat"});
  if (p.sink_source) files.push_back({"SSM", 4, "mtmsssm1.dat"});
  if (p.reaction) files.push_back({"RCT", 8, "mtmsrct2.dat"});
  if (p.gcg) files.push_back({"GCG", 9, "mtmsgcg1.dat"});
  files.push_back({"FTL", 10, "mt3d.flo"});
  return files;
}

std::string Mt3dms_Response_Text(const MenuState& menu) {
  std::string text;
  for (const Mt3dmsRunFile& f : Mt3dms_Run_Files(menu)) text += f.file + "\r\n";
  // The answer to the question whether to print the link file.
  return text + "N\r\n";
}

// A line gives type, unit and file, for example "LIST 16 OUTPUT.MTM".
std::string Mt3dms_Name_File_Text(const MenuState& menu) {
  std::string text;
  for (const Mt3dmsRunFile& f : Mt3dms_Run_Files(menu))
    text += f.type + " " + std::to_string(f.unit) + " " + f.file + "\r\n";
  return text;
}

WriteResult Write_MT3DMS_Name_File(const TransportInput& in) {
  return Write_Text_File(in.flow.folder / kMt3dmsNameFile, Mt3dms_Name_File_Text(in.flow.model.Record.MenuState));
}

std::string Mt3dms_Batch_Text(const std::string& model_file, const std::string& program,
                              const std::filesystem::path& model_folder) {
  return Transport_Batch_Text(Mt3dms_Engine(), model_file, program, model_folder);
}

const TransportEngine& Mt3dms_Engine() {
  static const TransportEngine engine{
      "MT3DMS", "mt3dms.bat", "mtmsfile", "OUTPUT.MTM", kRunMt3dms, Mt3dms_Run_Rows, Mt3dms_Response_Text,
      Write_MT3DMS_Name_File, kMt3dmsNameFile};
  return engine;
}

// ------------------------------------------------------------ the run

TransportRunTable Mt3dmsRun;

// The package conditions are those of Mt3dms_Run_Files. A package added to one list needs its
// entry in the other, or the engine is told of a file that the driver has no row to write.
std::vector<TransportFileRow> Mt3dms_Run_Rows(const MenuState& menu) {
  using F = AsciiFileFlags;
  const Mt3dmsPackages p = Mt3dms_Packages(menu);
  std::vector<TransportFileRow> rows{
      {"Basic Transport Package", "mtmsbtn1.dat", &F::MTMSBTN1, Write_MT3DMS_BTN, MT3DMS_BTN_Data_Codes}};
  if (p.advection) rows.push_back({"Advection Package", "mtmsadv1.dat", &F::MTMSADV1, Write_MT3DMS_ADV});
  if (p.dispersion)
    rows.push_back({"Dispersion Package", "mtmsdsp1.dat", &F::MTMSDSP1, Write_MT3DMS_DSP, Dispersion_Data_Codes});
  if (p.reaction) rows.push_back({"Chemical Reaction Package", "mtmsrct2.dat", &F::MTMSRCT2, Write_MT3DMS_RCT});
  if (p.gcg)
    rows.push_back({"Generalized Conjugate Gradient Solver Package", "mtmsgcg1.dat", &F::MTMSGCG1, Write_MT3DMS_GCG});
  if (p.sink_source)
    rows.push_back(
        {"Sink and Source Mixing Package", "mtmsssm1.dat", &F::MTMSSSM1, Write_MT3DMS_SSM, MT3DMS_SSM_Data_Codes});
  return rows;
}

void Load_Mt3dms_Run_Table(TransportRunTable& table, AsciiFileFlags& flags, const MenuState& menu,
                           const std::filesystem::path& model_folder, bool species_changed) {
  // These files depend on the species, so a change clears their flags. It has to happen before the
  // call below, which loads the table from the flags.
  if (species_changed) flags.MTMSBTN1 = flags.MTMSSSM1 = flags.MTMSRCT1 = flags.MTMSRCT2 = 0;
  Load_Transport_Run_Table(table, flags, Mt3dms_Run_Rows(menu), model_folder);
}

WriteResult Generate_MT3DMS_Files(const TransportInput& in, const TransportRunTable& table, AsciiFileFlags& flags,
                                  const std::filesystem::path& program) {
  return Generate_Transport_Files(Mt3dms_Engine(), in, table, flags, program);
}

}  // namespace aq

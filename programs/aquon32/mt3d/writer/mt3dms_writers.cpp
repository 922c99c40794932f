#include "aquon32/mt3d/writer/mt3dms_writers.h"

#include <algorithm>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/engine_fields.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/run_files.h"
#include "platform/batch_names.h"

namespace aq {

Mt3dmsPackages Mt3dms_Packages(const MenuState& m) {
  Mt3dmsPackages p;
  p.advection = Is_On(m, {15, 2});
  p.dispersion = Is_On(m, {13, 13});
  p.sink_source = Sink_Source_Condition(m, {15, 11});
  p.reaction = Is_On(m, {15, 13});
  p.gcg = Is_On(m, {15, 14});
  return p;
}

bool Sink_Source_Condition(const MenuState& m, MenuCell time_variant_cell) {
  for (MenuCell c : {cells::Well, cells::Drain, cells::GeneralHead, cells::River, cells::Stream, cells::Recharge,
                     cells::Evapotranspiration})
    if (Is_On(m, c)) return true;
  // The fixed-head concentration entries are enabled whenever IBOUND is.
  return Is_On(m, cells::Ibound) || Is_On(m, time_variant_cell);
}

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

int Mobile_Component_Count(const SpeciesTable& species) {
  int n = 0;
  for (int k = 1; k <= SpeciesTable::kSpecies; ++k) {
    const SpeciesRecord& r = species.Species[static_cast<std::size_t>(k)];
    n += r.Active != 0 && r.Mobile != 0;
  }
  return n;
}

namespace {

void field(std::string& out, int value, bool end = false) { Print_Field(out, 10, value, end ? 1 : 0); }
void real(std::string& out, float value, bool end = false) { Print_Real_Field(out, 10, value, end ? 1 : 0); }
// A whole-number setting held as a single: its rounded value as an integer
// field, which the engine reads with an integer format.
int whole(float value) { return static_cast<int>(round_half_even(value)); }

WriteResult finish(EngineFile& file, const std::string& failure = {}) {
  if (!file.close()) return {false, file.error()};
  if (!failure.empty()) return {false, failure};
  return {};
}

}  // namespace

WriteResult Write_MT3DMS_ADV(const Mt3dmsInput& in) {
  WriterState state = Begin_Writer("Generating the Advection Package File", in.RunMode);
  const AdvectionSettings& a = in.flow.model.MT3DMSADV1;
  EngineFile file(in.flow.folder / "mtmsadv1.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  field(out, a.MIXELM);
  real(out, a.PERCEL);
  field(out, whole(a.MXPART));
  field(out, a.NADVFD, true);
  if (a.MIXELM >= 1 && a.MIXELM <= 3) {
    field(out, a.ITRACK);
    real(out, a.WD, true);
  }
  if (a.MIXELM == 1 || a.MIXELM == 3) {
    real(out, a.DCEPS);
    for (int v : {a.NPLANE, a.NPL, a.NPH, a.NPMIN}) field(out, v);
    field(out, a.NPMAX, true);
  }
  if (a.MIXELM == 2 || a.MIXELM == 3) {
    field(out, a.INTERP);
    field(out, a.NLSINK);
    field(out, a.NPSINK, true);
  }
  if (a.MIXELM == 3) real(out, a.DCHMOC, true);
  return finish(file);
}

WriteResult Write_MT3DMS_GCG(const Mt3dmsInput& in) {
  WriterState state = Begin_Writer("Generating the Generalized Conjugate Gradient Solver Package File", in.RunMode);
  const GcgSettings& g = in.flow.model.MT3DMSGCG1;
  EngineFile file(in.flow.folder / "mtmsgcg1.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  field(out, g.MXITER);
  field(out, g.ITER1);
  field(out, g.ISOLVE);
  field(out, g.NCRS, true);
  real(out, g.ACCL);
  real(out, g.CCLOSE);
  field(out, whole(g.IGCGPR), true);
  return finish(file);
}

namespace {

// Arrays of one layer of a data type, stress period 1, as free layers.
class LayerArrays {
 public:
  LayerArrays(const Mt3dmsInput& in, EngineFile& file, WriterState& state)
      : in_(in), file_(file), state_(state),
        values_(static_cast<std::size_t>(in.flow.NCOL()) * static_cast<std::size_t>(in.flow.NROW())) {}

  void data(const std::string& label, int code, int layer, int IPRN) {
    state_.ArrayLabel = label;
    FileResult r = Read_Layer_Data(in_.flow.data, code, 1, layer, values_, 0.0f, Report::Quiet);
    if (!r.ok && failure_.empty()) failure_ = r.message;
    Print_Array_Control_Record(file_, state_, 100, IPRN, in_.flow.NCOL(), "G14.0");
    int fc = 0, fr = 0;
    Print_Layer_Free(file_, state_, in_.flow.NCOL(), in_.flow.NROW(), {values_, in_.flow.NCOL()}, false, fc, fr);
  }
  // A constant record of 0 (LOCAT 0, CNSTNT 0) with its label.
  void zero(const std::string& label) {
    state_.ArrayLabel = label;
    file_.text() += "         0         0                             0 " + label + kLineEnd;
  }
  const std::string& failure() const { return failure_; }

 private:
  const Mt3dmsInput& in_;
  EngineFile& file_;
  WriterState& state_;
  std::vector<float> values_;
  std::string failure_;
};

std::string layer_text(int layer) { return signed_integer_text(layer); }

}  // namespace

WriteResult Write_MT3DMS_DSP(const Mt3dmsInput& in) {
  WriterState state = Begin_Writer("Generating the Dispersion Package File", in.RunMode,
                                   in.flow.model.OutputControl.IECHO);
  const int nlay = in.flow.NLAY();
  DispersionTable table = in.dispersion;
  const std::filesystem::path dps = Dispersion_File_Path(in.flow.data.model_base);
  if (std::filesystem::exists(dps)) {
    if (std::string problem = Read_Dispersion_File(table, nlay, dps); !problem.empty()) return {false, problem};
  }
  EngineFile file(in.flow.folder / "mtmsdsp1.dat");
  if (!file.is_open()) return {false, file.error()};
  LayerArrays arrays(in, file, state);
  for (int k = 1; k <= nlay; ++k) arrays.data("C1. Longitudinal dispersivity of layer" + layer_text(k), 53, k, 1);
  Print_Labelled_Vector(file, state, "C2. TRPT=(horizontal transverse dispersivity) / (Longitudinal dispersivity)",
                        100, nlay, table.TRPT);
  Print_Labelled_Vector(file, state, "C3. TRPV=(vertical transverse dispersivity) / (Longitudinal dispersivity)",
                        100, nlay, table.TRPV);
  Print_Labelled_Vector(file, state, "C4. effective molecular diffusion coefficient [L^2/T]", 100, nlay,
                        table.DMCOEF);
  return finish(file, arrays.failure());
}

WriteResult Write_MT3DMS_RCT(const Mt3dmsInput& in) {
  WriterState state = Begin_Writer("Generating the Chemical Reaction Package File", in.RunMode,
                                   in.flow.model.OutputControl.IECHO);
  if (!Is_On(in.flow.model.Record.MenuState, {15, 13})) return {};
  SpeciesTable species;
  if (std::string problem = Read_Species_File(species, With_Suffix(in.flow.data.model_base, ".spe"));
      !problem.empty())
    return {false, problem};
  const int nlay = in.flow.NLAY();
  const int ISOTHM = species.SorptionType, IREACT = species.ReactionSwitch;
  const int IGETSC = ISOTHM >= 4 ? in.IGETSC : 0;
  EngineFile file(in.flow.folder / "mtmsrct2.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  field(out, ISOTHM);
  field(out, IREACT);
  field(out, 2);
  field(out, IGETSC, true);
  LayerArrays arrays(in, file, state);
  const std::vector<int> components = Mt3dms_Components(species);
  auto has_data = [&](int k) { return species.Species[static_cast<std::size_t>(k)].ChemicalReaction == -1; };
  auto of = [](int k, int layer) { return layer_text(k) + " in layer" + layer_text(layer); };
  // One group: per species, per layer, its data or a zero record.
  auto group = [&](int base, const std::function<std::string(int k, int layer)>& label, bool use_data) {
    for (int k : components)
      for (int layer = 1; layer <= nlay; ++layer) {
        if (use_data && has_data(k)) arrays.data(label(k, layer), base + k, layer, 0);
        else arrays.zero(label(k, layer));
      }
  };
  std::string last;  // the types without their own label repeat the one before
  auto labelled = [&last](std::string text) { return last = std::move(text); };
  if (ISOTHM > 0) {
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
    const char* e3[] = {"", "E3. For linear sorption, distribution coefficient of species #",
                        "E3. Freundlich sorption equilibrium constant of species #",
                        "E3. Langmuir sorption equilibrium constant of species #"};
    group(400, [&](int k, int layer) { return ISOTHM <= 3 ? labelled(e3[ISOTHM] + of(k, layer)) : last; }, true);
    const char* e4[] = {"", "E4. For linear sorption, this array is not used",
                        "E4. Freundlich exponent (a) of species #",
                        "E4. Langmuir sorption, Max. sorption capacity of the soil matrix for species #"};
    group(430,
          [&](int k, int layer) {
            if (ISOTHM == 1) return labelled(e4[1]);
            return ISOTHM <= 3 ? labelled(e4[ISOTHM] + of(k, layer)) : last;
          },
          ISOTHM != 1);
  }
  if (IREACT > 0) {
    group(460, [&](int k, int layer) {
      return labelled("E5. First-order rate constant for the dissolved phase of species #" + of(k, layer));
    }, true);
    group(600, [&](int k, int layer) {
      return labelled("E6. First-order rate constant for the sorbed phase of species #" + of(k, layer));
    }, true);
  }
  return finish(file, arrays.failure());
}

std::string Mt3dms_Response_Text(const MenuState& menu) {
  const Mt3dmsPackages p = Mt3dms_Packages(menu);
  std::string text = "OUTPUT.MTM\r\nmtmsbtn1.dat\r\n";
  if (p.advection) text += "mtmsadv1.dat\r\n";
  if (p.dispersion) text += "mtmsdsp1.dat\r\n";
  if (p.sink_source) text += "mtmsssm1.dat\r\n";
  if (p.reaction) text += "mtmsrct2.dat\r\n";
  if (p.gcg) text += "mtmsgcg1.dat\r\n";
  return text + "mt3d.flo\r\nN\r\n";
}

std::string Mt3dms_Batch_Text(const std::string& model_file, const std::string& program,
                              const std::filesystem::path& model_folder) {
  std::string listing = (model_folder / "output.mtm").string();
  std::transform(listing.begin(), listing.end(), listing.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const char* lines[] = {
      "@ECHO.",
      "@ECHO ------------ AQUON Message -------------",
      "@ECHO MT3D run is complete. See the following file for full run details",
      nullptr,
      "@ECHO.",
      "@ECHO In case of difficulties:",
      "@ECHO 1. Check the version, path and file name of the MT3DMS program.",
      "@ECHO 2. Regenerate all input files and run MT3DMS again.",
      "@ECHO 3. Make sure that the packages used in your model are also supported by your",
      "@ECHO    MT3DMS and modflow program. To find out which packages are included in",
      "@ECHO    MT3DMS or Modflow, consult your program documentations.",
      "@ECHO --------- End of AQUON Message ---------",
      "@PAUSE"};
  std::string text = "@COPY " + platform::batch_name(model_file) + " flagfile>NUL\r\n" +
                     (program.empty() ? std::string() : platform::batch_name(program)) + "<mtmsfile\r\n@DEL flagfile>NUL\r\n";
  for (const char* line : lines) text += (line ? std::string(line) : "@ECHO " + listing) + "\r\n";
  return text;
}

// ------------------------------------------------------------ the run

TransportRunTable Mt3dmsRun;

std::vector<TransportFileRow> Mt3dms_Run_Rows(const MenuState& menu) {
  using F = AsciiFileFlags;
  const Mt3dmsPackages p = Mt3dms_Packages(menu);
  std::vector<TransportFileRow> rows{{"Basic Transport Package", "mtmsbtn1.dat", &F::MTMSBTN1, Write_MT3DMS_BTN}};
  if (p.advection) rows.push_back({"Advection Package", "mtmsadv1.dat", &F::MTMSADV1, Write_MT3DMS_ADV});
  if (p.dispersion) rows.push_back({"Dispersion Package", "mtmsdsp1.dat", &F::MTMSDSP1, Write_MT3DMS_DSP});
  if (p.reaction) rows.push_back({"Chemical Reaction Package", "mtmsrct2.dat", &F::MTMSRCT2, Write_MT3DMS_RCT});
  if (p.gcg)
    rows.push_back({"Generalized Conjugate Gradient Solver Package", "mtmsgcg1.dat", &F::MTMSGCG1, Write_MT3DMS_GCG});
  if (p.sink_source)
    rows.push_back({"Sink and Source Mixing Package", "mtmsssm1.dat", &F::MTMSSSM1, Write_MT3DMS_SSM});
  return rows;
}

void Load_Mt3dms_Run_Table(TransportRunTable& table, AsciiFileFlags& flags, const MenuState& menu,
                           const std::filesystem::path& model_folder, bool species_changed) {
  table = TransportRunTable{};
  if (species_changed) flags.MTMSBTN1 = flags.MTMSSSM1 = flags.MTMSRCT1 = flags.MTMSRCT2 = 0;
  for (const TransportFileRow& r : Mt3dms_Run_Rows(menu)) {
    InputFileRow& row = table.InputFileTable[static_cast<std::size_t>(++table.InputFileCount)];
    row.Generate = static_cast<std::int16_t>(~(flags.*r.flag));
    row.Description = r.description;
    std::string path = (model_folder / r.file).string();
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    row.DestinationFile = path;
  }
}

WriteResult Generate_MT3DMS_Files(const Mt3dmsInput& in, const TransportRunTable& table, AsciiFileFlags& flags,
                                  const std::filesystem::path& program) {
  const std::filesystem::path folder = in.flow.folder;
  std::filesystem::path model_file = in.flow.data.model_base;
  model_file += ".aq5";
  std::error_code ec;
  const std::string engine = std::filesystem::is_regular_file(program, ec) ? program.string() : std::string();
  // Names a batch line cannot carry are refused before anything is written
  // or copied into the model folder.
  const std::string batch = (folder / "mt3dms.bat").string();
  using platform::BatchPlace;
  for (const auto& [name, place] : {std::pair{model_file.filename().string(), BatchPlace::Command},
                                    std::pair{engine, BatchPlace::Command},
                                    std::pair{(folder / "output.mtm").string(), BatchPlace::Echo}})
    if (std::string problem = platform::batch_name_problem(name, place, batch); !problem.empty()) return {false, problem};
  // The engine's message files go beside the model, where it runs.
  Copy_EER_Files(program, folder);
  if (WriteResult r = Write_Text_File(folder / "mt3dms.bat",
                                      Mt3dms_Batch_Text(model_file.filename().string(), engine, folder));
      !r.ok)
    return r;
  if (WriteResult r = Write_Text_File(folder / "mtmsfile", Mt3dms_Response_Text(in.flow.model.Record.MenuState));
      !r.ok)
    return r;
  const std::vector<TransportFileRow> rows = Mt3dms_Run_Rows(in.flow.model.Record.MenuState);
  for (std::size_t i = 0; i < rows.size() && i + 1 < table.InputFileTable.size(); ++i) {
    if (table.InputFileTable[i + 1].Generate == 0) continue;
    WriteResult r = rows[i].writer(in);
    if (!r.ok) return r;
    flags.*rows[i].flag = -1;
  }
  return {};
}

}  // namespace aq

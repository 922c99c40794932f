/*
 * Turns the menu choices and model settings into the input files of an MT3D run and ties their
 * writers together as one engine description. Mt3d_Packages answers which packages are in use, and
 * both the response text and the driver's rows are built from that answer, so the package files
 * named to the engine are those the driver has rows for. The writers defined here either hand over
 * to a shared routine or open an engine file in the flow folder, append fields and arrays, and end
 * in Finish_Transport_File.
 */
#include "aquon32/mt3d/writer/mt3d_writers.h"

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/run_files.h"

namespace aq {

Mt3dPackages Mt3d_Packages(const MenuState& m) {
  Mt3dPackages p;
  p.advection = Is_On(m, {13, 12});
  p.dispersion = Is_On(m, {13, 13});
  p.reaction_layer = Is_On(m, {13, 14});
  p.reaction_cell = Is_On(m, {13, 15});
  p.sink_source = Sink_Source_Condition(m, {13, 11});
  return p;
}

WriteResult Write_MT3D_ADV(const TransportInput& in) {
  return Write_Advection_Package(in, in.flow.model.MT3DADV1, "mtadv1.dat", false);
}

WriteResult Write_MT3D_DSP(const TransportInput& in) {
  return Write_Dispersion_Package(in, "mtdsp1.dat", "C1. Longitudinal dispersivity of layer ");
}

namespace {

std::string layer_text(int layer) { return signed_integer_text(layer); }

// A label of each sorption type 1..3; none for other types.
std::string by_type(int type, const char* linear, const char* freundlich, const char* langmuir) {
  // The empty text becomes the whole label of the vector, or in Write_MT3D_RCT2 the part before
  // the layer number; the values are still written.
  switch (type) {
    case 1: return linear;
    case 2: return freundlich;
    case 3: return langmuir;
    default: return {};
  }
}

}  // namespace

// One value per layer from the reaction file; a model without one gets
// linear sorption, first-order decay and zero parameters.
WriteResult Write_MT3D_RCT(const TransportInput& in) {
  WriterState state = Begin_Writer("Generating the Chemical Reaction Package File", in.RunMode,
                                   in.flow.model.OutputControl.IECHO);
  const int nlay = in.flow.NLAY();
  ReactionFile reaction;
  // The reaction file is read before the engine file is opened, so a read problem returns without
  // touching an mtrct1.dat that already exists.
  if (std::string problem = Read_Reaction_File(reaction, nlay, With_Suffix(in.flow.data.model_base, ".che"));
      !problem.empty())
    return {false, problem};
  EngineFile file(in.flow.folder / "mtrct1.dat");
  if (!file.is_open()) return {false, file.error()};
  const int type = reaction.SorptionType;
  // These two values also decide below which vectors follow, so the first line and the vectors
  // have to change together.
  I10(file.text(), type);
  I10(file.text(), reaction.ReactionSwitch, true);
  auto vector = [&](const std::string& label, const auto& values) {
    Print_Labelled_Vector(file, state, label, 100, nlay, values);
  };
  if (type > 0) {
    vector("E2. bulk density of the porous medium in the aquifer [M/L^3]", reaction.RHOB);
    vector(by_type(type, "E3. For linear sorption, distribution coefficient",
                   "E3. Freundlich sorption equilibrium constant", "E3. Langmuir sorption equilibrium constant"),
           reaction.SP1);
    // For linear sorption the label calls the values unused, yet the vector is still written and
    // keeps its place ahead of E5 for every type above 0.
    vector(by_type(type, "E4. For linear sorption, this array is not used", "E4. Freundlich exponent (a)",
                   "E4. Langmuir sorption, total concentration of sorption sites available"),
           reaction.SP2);
  }
  if (reaction.ReactionSwitch > 0) {
    vector("E5. First-order rate constant for the dissolved phase", reaction.RC1);
    vector("RC2. First-order rate constant for the sorbed phase", reaction.RC2);
  }
  state.ArrayLabel.clear();
  return Finish_Transport_File(file);
}

// One array per layer of the data types 91 to 95 (MT3D96 reads them when
// the third field of the first line is 2).
WriteResult Write_MT3D_RCT2(const TransportInput& in) {
  WriterState state = Begin_Writer("Generating the Chemical Reaction Package File", in.RunMode,
                                   in.flow.model.OutputControl.IECHO);
  // Unlike Write_MT3D_RCT, the settings come from the model record here, not from the reaction
  // file.
  const ReactionSettings& settings = in.flow.model.MTRCT2;
  const int type = settings.ISOTHERM, nlay = in.flow.NLAY();
  EngineFile file(in.flow.folder / "mtrct2.dat");
  if (!file.is_open()) return {false, file.error()};
  I10(file.text(), type);
  // A setting other than 0 is written as 1, and the same test decides further down whether types
  // 94 and 95 follow.
  I10(file.text(), settings.REACTION != 0 ? 1 : 0);
  I10(file.text(), 2, true);
  TransportArrays arrays(in, file, state);
  auto group = [&](int code, const std::string& label, bool numbered) {
    for (int k = 1; k <= nlay; ++k) arrays.data(numbered ? label + layer_text(k) : label, code, k, 0);
  };
  if (type > 0) {
    group(91, "E2. bulk density [M/L^3] of the porous medium in layer", true);
    group(92,
          by_type(type, "E3. For linear sorption, distribution coefficient in layer",
                  "E3. Freundlich sorption equilibrium constant in layer",
                  "E3. Langmuir sorption equilibrium constant in layer"),
          true);
    // The label goes unnumbered just for linear sorption: with type 1 and 3 layers the three
    // arrays share one label, with type 2 their labels end in 1, 2 and 3.
    group(93,
          by_type(type, "E4. For linear sorption, this array is not used", "E4. Freundlich exponent (a) in layer",
                  "E4. Langmuir sorption, Max. sorption capcacity [M/M] in layer"),
          type != 1);
  }
  if (settings.REACTION != 0) {
    group(94, "E5. First-order rate constant for the dissolved phase, layer", true);
    group(95, "E5. First-order rate constant for the sorbed phase, layer", true);
  }
  state.ArrayLabel.clear();
  return Finish_Transport_File(file, arrays.failure());
}

// The engine takes these lines in sequence, so the order is fixed: sink and source mixing stands
// before the reaction files here, although Mt3d_Run_Rows lists it last.
std::string Mt3d_Response_Text(const MenuState& menu) {
  const Mt3dPackages p = Mt3d_Packages(menu);
  std::string text = "OUTPUT.MT3\r\nmtbtn1.dat\r\n";
  if (p.advection) text += "mtadv1.dat\r\n";
  if (p.dispersion) text += "mtdsp1.dat\r\n";
  if (p.sink_source) text += "mtssm1.dat\r\n";
  if (p.reaction_layer) text += "mtrct1.dat\r\n";
  if (p.reaction_cell) text += "mtrct2.dat\r\n";
  return text + "mt3d.flo\r\nN\r\n";
}

WriteResult Write_MT3D_Lastfile(const TransportInput& in) {
  std::string text = "mt3d.ucn\r\nRERUN.UCN\r\n";
  // Each dimension gets a line of its own with a space on either side: 40 columns, 30 rows and 5
  // layers give " 40 ", " 30 " and " 5 ".
  for (int n : {in.flow.NCOL(), in.flow.NROW(), in.flow.NLAY()}) text += " " + std::to_string(n) + " \r\n";
  // Beside the other run files: the folder the program happens to be in
  // need not be the model's.
  return Write_Text_File(in.flow.folder / "LASTFILE", text);
}

// ------------------------------------------------------------ the run

TransportRunTable Mt3dRun;

// The flag in a row is a pointer to member, so a row is not bound to one AsciiFileFlags object and
// can be applied to whichever the driver is given.
std::vector<TransportFileRow> Mt3d_Run_Rows(const MenuState& menu) {
  using F = AsciiFileFlags;
  const Mt3dPackages p = Mt3d_Packages(menu);
  std::vector<TransportFileRow> rows{
      {"Basic Transport Package", "mtbtn1.dat", &F::MTBTN1, Write_MT3D_BTN, MT3D_BTN_Data_Codes}};
  if (p.advection) rows.push_back({"Advection Package", "mtadv1.dat", &F::MTADV1, Write_MT3D_ADV});
  if (p.dispersion)
    rows.push_back({"Dispersion Package", "mtdsp1.dat", &F::MTDSP1, Write_MT3D_DSP, Dispersion_Data_Codes});
  if (p.reaction_layer) rows.push_back({"Chemical Reaction Package", "mtrct1.dat", &F::MTRCT1, Write_MT3D_RCT});
  if (p.reaction_cell) rows.push_back({"Chemical Reaction Package 2", "mtrct2.dat", &F::MTRCT2, Write_MT3D_RCT2});
  if (p.sink_source)
    rows.push_back({"Sink and Source Mixing Package", "mtssm1.dat", &F::MTSSM1, Write_MT3D_SSM, MT3D_SSM_Data_Codes});
  return rows;
}

// The engine is built on the first call and the same object is returned from then on, so callers
// may keep the reference. It holds the functions, not their results: rows and response text are
// worked out from the menu passed at each call.
const TransportEngine& Mt3d_Engine() {
  // MT3D reads the response file on its input: nothing on its command line.
  static const TransportEngine engine{
      "MT3D", "mt3d.bat", "mt3dfile", "OUTPUT.MT3", kRunMt3d, Mt3d_Run_Rows, Mt3d_Response_Text,
      Write_MT3D_Lastfile, std::string{}};
  return engine;
}

void Load_Mt3d_Run_Table(TransportRunTable& table, const AsciiFileFlags& flags, const MenuState& menu,
                         const std::filesystem::path& model_folder) {
  // The rows follow the menu as it is now; a package switched on later enters the table only when
  // it is loaded again.
  Load_Transport_Run_Table(table, flags, Mt3d_Run_Rows(menu), model_folder);
}

WriteResult Generate_MT3D_Files(const TransportInput& in, const TransportRunTable& table, AsciiFileFlags& flags,
                                const std::filesystem::path& program) {
  return Generate_Transport_Files(Mt3d_Engine(), in, table, flags, program);
}

}  // namespace aq

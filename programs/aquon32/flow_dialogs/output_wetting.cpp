/*
 * Moves the output control and wetting settings between the model and the texts of their dialogs.
 * Each OK function checks its boxes first and returns a quiet refusal with the box number before
 * anything is stored. Output_Control_OK then compares the new settings with the old ones to decide
 * which input files must be generated again, so its comparisons have to precede its stores.
 * Wetting_OK stores its settings, rewrites the model file and then writes the wetting file.
 */
#include "aquon32/flow_dialogs/output_wetting.h"

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

std::array<bool, 8> Output_Terms(const OutputControlSettings& s) {
  return {s.IHDSV != 0, s.IDDSV != 0, s.ICBCFL != 0, s.ISUBSV != 0,
          s.ICOMSV != 0, s.IHCSV != 0, s.IECHO != 0,  s.IMT3D != 0};
}

std::array<std::string, 4> Output_Control_Texts(const ModelSettings& m) {
  return {integer_text(m.OutputControl.IPERIOD), integer_text(m.OutputControl.ISTEP),
          number_text(m.OPTIONS.HNOFLO), number_text(m.OPTIONS.HDRY)};
}

Check Output_Control_OK(const std::array<std::string, 4>& texts, const std::array<bool, 8>& terms,
                        ModelSettings& m) {
  std::array<std::int16_t, 2> every{};
  for (int i = 0; i < 2; ++i) {
    const auto n = Read_Whole(texts[static_cast<std::size_t>(i)]);
    if (!n || *n < 0) return Refuse_Quietly(i);
    every[static_cast<std::size_t>(i)] = *n;
  }
  std::array<float, 2> heads{};
  for (int i = 2; i < 4; ++i) {
    const auto v = Read_Real(texts[static_cast<std::size_t>(i)]);
    if (!v) return Refuse_Quietly(i);
    heads[static_cast<std::size_t>(i - 2)] = *v;
  }
  OutputControlSettings& oc = m.OutputControl;
  AsciiFileFlags& f = m.Flags;
  auto flag = [](bool on) -> std::int16_t { return on ? -1 : 0; };
  // Both comparisons need the old settings, which the loop below overwrites. They compare stored
  // values, not truth: an old value of 1 differs from the -1 of a ticked box and counts as a
  // change.
  if (flag(terms[7]) != oc.IMT3D) f.BAS1 = 0;
  if (flag(terms[6]) != oc.IECHO) f.BAS1 = f.BCF = f.IBS1 = f.EVT1 = f.RCH1 = f.MPATH1 = f.MPATH3 = 0;
  // The same order as in Output_Terms; the two must change together, or a tick would land in
  // another setting.
  std::int16_t* const order[] = {&oc.IHDSV, &oc.IDDSV, &oc.ICBCFL, &oc.ISUBSV,
                                 &oc.ICOMSV, &oc.IHCSV, &oc.IECHO, &oc.IMT3D};
  for (std::size_t k = 0; k < 8; ++k) *order[k] = flag(terms[k]);
  // Compared before the new heads are stored further down. A changed HNOFLO clears BAS1, a changed
  // HDRY clears BCF, and either one clears MPATH3.
  if (heads[0] != m.OPTIONS.HNOFLO) f.MPATH3 = f.BAS1 = 0;
  if (heads[1] != m.OPTIONS.HDRY) f.MPATH3 = f.BCF = 0;
  oc.IPERIOD = every[0];
  oc.ISTEP = every[1];
  m.OPTIONS.HNOFLO = heads[0];
  m.OPTIONS.HDRY = heads[1];
  f.OC = 0;
  f.IBS1 = 0;
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

std::array<std::string, 2> Wetting_Texts(const WetDrySettings& s) {
  return {integer_text(s.INTERVAL), number_text(s.WETTING_FACTOR)};
}

int Wetting_Equation(const WetDrySettings& s) { return s.EQUATION != 0 ? 1 : 0; }

std::string Wetting_Label() {
  return "BOT = Bottom of cells\r\nTHRESH = Wetting threshold\r\nhn = heads at the neighboring cells\r\n"
         "  \r\nClick OK to edit wetting threshold.";
}

// The line holds the factor first and the interval second, the reverse of the boxes, and ends with
// the equation. Text that cannot be read counts as 0.
std::string Wetting_File_Line(const std::string& interval, const std::string& factor, int equation) {
  // Both numbers as read, the interval not rounded.
  const double f = box_number(factor).value_or(0);
  const double i = box_number(interval).value_or(0);
  return " " + number_text(f) + " " + " " + number_text(i) + " " + " " + std::to_string(equation) + " \r\n";
}

Check Wetting_OK(const std::array<std::string, 2>& texts, int equation, ModelSettings& m,
                 const std::filesystem::path& model_base) {
  // The limit applies to the rounded number, so 0.7 is accepted as 1 and 0.3 is refused.
  const auto interval = Read_Whole(texts[0]);
  if (!interval || *interval < 1) return Refuse_Quietly(0);
  const auto factor = Read_Real(texts[1]);
  if (!factor || *factor <= 0) return Refuse_Quietly(1);
  Dialogs.DialogCancelled = 0;
  // Any choice other than 1 is stored as 0, and the wetting file gets this stored value.
  m.WETDRY.EQUATION = equation == 1 ? 1 : 0;
  m.WETDRY.INTERVAL = *interval;
  m.WETDRY.WETTING_FACTOR = *factor;
  Write_Model_File(m, CurrentModel.ModelIniPath);
  Replace_File(With_Suffix(model_base, ".WET"), Wetting_File_Line(texts[0], texts[1], m.WETDRY.EQUATION));
  return std::nullopt;
}

}  // namespace aq

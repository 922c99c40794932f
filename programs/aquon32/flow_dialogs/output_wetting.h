#pragma once
// The output control dialog (`Output_Control`) and the wetting capability
// dialog (`Wetdry_Dialog`) with its wetting file <model>.WET.
#include <array>
#include <filesystem>
#include <string>

#include "aquon32/core/model_settings.h"
#include "aquon32/flow_dialogs/dialog_common.h"

namespace aq {

// `Output_terms`(0..7): IHDSV, IDDSV, ICBCFL, ISUBSV, ICOMSV, IHCSV, IECHO,
// IMT3D.
std::array<bool, 8> Output_Terms(const OutputControlSettings& s);
// `valueEdit`(0..3): IPERIOD, ISTEP, HNOFLO, HDRY.
std::array<std::string, 4> Output_Control_Texts(const ModelSettings& model);

// OK: the two frequencies whole numbers of at least 0, the two heads any
// number (refusals only beep); then the input files that depend on what
// changed are marked for regeneration (OC and IBS1 always) and the settings
// stored. DialogCancelled 0 on success.
Check Output_Control_OK(const std::array<std::string, 4>& texts, const std::array<bool, 8>& terms,
                        ModelSettings& model);

// `wet_par`(0..1) and the equation choice (0 or 1) at Load.
std::array<std::string, 2> Wetting_Texts(const WetDrySettings& s);
int Wetting_Equation(const WetDrySettings& s);
// The explanation in `Label`.
std::string Wetting_Label();

// The wetting file's line for the two boxes' texts and the equation.
std::string Wetting_File_Line(const std::string& interval, const std::string& factor, int equation);

// OK: the interval (rounded) at least 1, the factor greater than 0 (refusals
// only beep); then the settings stored, the open model's file rewritten and
// the wetting file <model_base>.WET written (a wetting file that cannot be
// written is passed over: nothing reads it back).
Check Wetting_OK(const std::array<std::string, 2>& texts, int equation, ModelSettings& model,
                 const std::filesystem::path& model_base);

}  // namespace aq

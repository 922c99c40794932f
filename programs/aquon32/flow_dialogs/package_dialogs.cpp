/*
 * Describes the cell dialogs of the flow packages and carries out their OK buttons. The Info
 * functions supply titles and labels; the OK functions take the box texts in the order of those
 * labels, check them, and pass the numbers to Store_Cell_Values for the cell in the context. A
 * check that fails returns a refusal with the box number before any value is stored, and
 * DialogCancelled becomes 0 only on acceptance. Some dialogs also keep a setting beyond the cell,
 * such as a layer option, the reference density or the stream table. The last functions check the
 * entries of the reservoir stage-time tables.
 */
#include "aquon32/flow_dialogs/package_dialogs.h"

#include <algorithm>
#include <cmath>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

namespace {

Refusal Warning(int field, const std::string& text, const std::string& title) {
  return Refuse(field, text, title, platform::Icon::Exclamation);
}

// A whole-number box: read, rounded into 16 bits, and inside [low, high]
// when a range is given.
bool Whole_In_Range(const std::string& text, std::optional<int> low, std::optional<int> high) {
  // The range applies to the rounded number, so "20.3" passes a range of 0 to 20. A missing bound
  // leaves that side open, though the number must still fit into 16 bits.
  const auto v = Read_Real(text);
  const auto w = Read_Whole(text);
  if (!v || !w) return false;
  if (low && *w < *low) return false;
  if (high && *w > *high) return false;
  return true;
}

// Reads boxes first..last-1 with the quiet refusal of the family.
Check Read_Boxes(const std::vector<std::string>& texts, std::size_t first, std::size_t last,
                 std::vector<float>& values) {
  // The index is also the box number of the refusal. The vector must already hold at least last
  // entries; those outside the range keep their content.
  for (std::size_t i = first; i < last; ++i) {
    const auto v = Read_Real(texts[i]);
    if (!v) return Refuse_Quietly(static_cast<int>(i));
    values[i] = *v;
  }
  return std::nullopt;
}

// Gives one number per box, in box order. Unreadable text silently becomes 0, so the callers here
// run their checks first.
std::vector<float> Read_All(const std::vector<std::string>& texts) {
  std::vector<float> values(texts.size(), 0.0f);
  for (std::size_t i = 0; i < texts.size(); ++i) values[i] = Read_Real(texts[i]).value_or(0.0f);
  return values;
}

// The shared end of several OK functions, called once the boxes have passed. It reads the texts
// again; the vectors filled by Read_Boxes in those callers serve the checking only.
Check Accept(const CellDialogContext& ctx, const std::vector<std::string>& texts) {
  Store_Cell_Values(ctx, Read_All(texts));
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

// The values in every box but the last, then the parameter number there.
Check Values_Then_Parameter(const CellDialogContext& ctx, const std::vector<std::string>& texts) {
  // Needs at least one text, since the size less 1 is taken as the end of the value boxes and as
  // the box number of the parameter.
  std::vector<float> values(texts.size());
  if (auto refused = Read_Boxes(texts, 0, texts.size() - 1, values)) return refused;
  if (auto refused = Check_Parameter_Number(static_cast<int>(texts.size() - 1), texts.back(), kProgramTitle))
    return refused;
  return Accept(ctx, texts);
}

std::string Range_Message(const char* lead, int NLAY) { return std::string(lead) + " " + std::to_string(NLAY); }

}  // namespace

// This record and those below are built on the first call and shared by later ones, so the
// returned reference stays valid. The position of a label is the index of its text in the matching
// OK function and the field number in a refusal; moving a label means changing both.
const PackageDialogInfo& CHD_Info() {
  static const PackageDialogInfo info{"Time-Variant Specified Head Package", 33,
                                      {"Flag [-]:", "Start Head [L]:", "End Head [L]:"}};
  return info;
}
const PackageDialogInfo& GHB_Info() {
  static const PackageDialogInfo info{
      "General Head Boundary Package", 26,
      {"GHB Hydraulic Conductance [L^2/T]:", "Head on the Boundary [L]:", "Parameter Number [-]:"},
      293};
  return info;
}
const PackageDialogInfo& Drain_Info() {
  static const PackageDialogInfo info{
      "Drain Package", 25,
      {"Drain Hydraulic Conductance [L^2/T]:", "Elevation of the Drain [L]:", "Parameter Number [-]:"}};
  return info;
}
const PackageDialogInfo& Density_Info() {
  static const PackageDialogInfo info{"Density (DEN1) Package", 23,
                                      {"Cell Density [M/L^3]:", "Reference Density:"}};
  return info;
}
const PackageDialogInfo& RCH_Info() {
  static const PackageDialogInfo info{
      "Recharge Package", 29,
      {"Recharge Flux [L/T]:", "Layer Indicator (IRCH):", "Parameter Number [-]:"},
      295};
  return info;
}
const PackageDialogInfo& EVT_Info() {
  static const PackageDialogInfo info{"Evapotranspiration Package", 30,
                                      {"Maximum ET Rate [L/T]:", "Elevation of the ET Surface [L]:",
                                       "ET Extinction Depth [L]:", "Layer Indicator (IEVT):",
                                       "Parameter Number [-]:"},
                                      292};
  return info;
}
const PackageDialogInfo& River_Info() {
  static const PackageDialogInfo info{
      "River Package", 27,
      {"Hydraulic Conductance of the Riverbed [L^2/T]:", "Head in the River [L]:",
       "Elevation of the Riverbed Bottom [L]:", "Parameter Number [-]:"},
      297};
  return info;
}
const PackageDialogInfo& IBS_Info() {
  static const PackageDialogInfo info{
      "Interbed-Storage Package", 32,
      {"Preconsolidation Head [L]:", "Elastic Storage Factor [-]:", "Inelastic Storage Factor [-]:",
       "Starting Compaction [L]:", "Parameter Number [-]:"},
      294};
  return info;
}
// The second label is empty because its wording depends on the layer type;
// HFB_Characteristic_Label supplies it.
const PackageDialogInfo& HFB_Info() {
  static const PackageDialogInfo info{"Horizontal-Flow Barrier Package", 31,
                                      {"Barrier Direction (1-4):", ""}};
  return info;
}
const PackageDialogInfo& STR_Info() {
  // The escape \xB4 is a single byte, the acute accent in Latin-1. It ends before the s only
  // because s is not a hexadecimal digit; a letter from a to f there would be taken into the
  // escape.
  static const PackageDialogInfo info{
      "Streamflow-Routing Package", 28,
      {"Segment Number:", "Reach Number:", "Inflow to this Segment [L^3/T]:", "Stream Stage [L]:",
       "Streambed Hydraulic Conductance [L^2/T]:", "Elevation of the Streambed Top [L]:",
       "Elevation of the Streambed Bottom [L]:", "Width of the Stream Channel [L]:",
       "Slope of the Stream Channel [-]:", "Manning\xB4s Roughness coeff. n/C:", "Parameter Number [-]:"},
      298};
  return info;
}
const PackageDialogInfo& RES_Info() {
  static const PackageDialogInfo info{
      "Reservoir Package", 84,
      {"Reservoir Number [-]:", "Land-Surface Elevation [L]:",
       "Reservoir bed vertical hydr. Conductivity [L/T]:", "Thickness of the Reservoir bed [L]:",
       "Layer Indicator (IRESL) [-]:", "Parameter Number [-]:"},
      296};
  return info;
}

// True only when the package has an estimation code, the parameter list is shown, and that code is
// in the edit list.
bool Serves_Parameter_Estimation(const PackageDialogInfo& info, const CellDialogContext& ctx) {
  if (info.estimation_code == 0 || !ctx.ShowParameterList) return false;
  return std::find(ctx.EditList.begin(), ctx.EditList.end(), info.estimation_code) != ctx.EditList.end();
}

// All boxes accept any readable number, negative ones and 0 included. The first unreadable one is
// refused quietly.
Check CHD_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts) {
  std::vector<float> values(texts.size());
  if (auto refused = Read_Boxes(texts, 0, texts.size(), values)) return refused;
  return Accept(ctx, texts);
}

Check Drain_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts) { return CHD_OK(ctx, texts); }

Check GHB_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts) {
  return Values_Then_Parameter(ctx, texts);
}

// Only the cell density belongs to the cell. The reference density goes to the caller's variable,
// and both boxes must be readable before either is stored.
Check Density_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts,
                 float& referenceDensity) {
  std::vector<float> values(2);
  if (auto refused = Read_Boxes(texts, 0, 2, values)) return refused;
  Store_Cell_Values(ctx, {values[0]});
  referenceDensity = values[1];
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

Check RCH_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts, int option,
             int NLAY, std::int16_t& RECHARGE) {
  const char* title = "Recharge Package";
  if (!Read_Real(texts[0])) return Warning(0, "Please enter a real number for the rechange flux.", title);
  // Only option 2 ties the indicator to the model's layers. With NLAY 3, a 4 is refused under
  // option 2 but accepted under another option, where any whole number of 16 bits will do.
  const bool by_layer = option == 2;
  if (!Whole_In_Range(texts[1], by_layer ? std::optional<int>(1) : std::nullopt,
                      by_layer ? std::optional<int>(NLAY) : std::nullopt))
    return Warning(1, Range_Message("Valid range for IRCH is 1 to", NLAY), title);
  if (auto refused = Check_Parameter_Number(2, texts[2], kProgramTitle)) return refused;
  Store_Cell_Values(ctx, Read_All(texts));
  // The option is stored only after all three boxes have passed, so a refusal leaves the previous
  // one in force.
  RECHARGE = static_cast<std::int16_t>(option);
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

Check EVT_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts, int option,
             int NLAY, std::int16_t& EVAPOTRANSPIRATION) {
  // The first three boxes need only be readable numbers. The layer indicator follows as box 3 and
  // the parameter number as box 4.
  for (int i = 0; i < 3; ++i)
    if (!Read_Real(texts[static_cast<std::size_t>(i)]))
      return Warning(i, "Please enter a real number.", "Evapotranspiration Package");
  // The same rule as in RCH_OK: the indicator must lie within 1..NLAY only under option 2.
  const bool by_layer = option == 2;
  if (!Whole_In_Range(texts[3], by_layer ? std::optional<int>(1) : std::nullopt,
                      by_layer ? std::optional<int>(NLAY) : std::nullopt))
    return Warning(3, Range_Message("Valid range of IEVT is 1 to", NLAY), kProgramTitle);
  if (auto refused = Check_Parameter_Number(4, texts[4], kProgramTitle)) return refused;
  Store_Cell_Values(ctx, Read_All(texts));
  EVAPOTRANSPIRATION = static_cast<std::int16_t>(option);
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

Check River_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts) {
  return Values_Then_Parameter(ctx, texts);
}

Check IBS_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts) {
  return Values_Then_Parameter(ctx, texts);
}

std::string HFB_Characteristic_Label(int LAYCON) {
  // A confining bed flag (types 4..7) does not change what the layer holds.
  const int type = LAYCON > 3 ? LAYCON - 4 : LAYCON;
  return type == 0 || type == 2 ? "(Transmissivity / Thickness) of the Barrier [L/T]:"
                                : "(Hydraulic conductivity / Thickness) of the Barrier [1/T]:";
}

Check HFB_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts) {
  if (!Whole_In_Range(texts[0], 0, 4)) return Refuse(0, "Valid range is 1 to 4", "Error", platform::Icon::Exclamation);
  const auto characteristic = Read_Real(texts[1]);
  if (!characteristic || *characteristic < 0)
    return Refuse(1, "Please enter a positive value", "Error", platform::Icon::Exclamation);
  // The context is copied so that EditorMode 1 holds for this one store and the caller's context
  // stays as it was.
  CellDialogContext cell = ctx;
  cell.EditorMode = 1;
  // The direction is stored rounded, unlike the characteristic. Whole_In_Range has already read
  // the same text, so the optional holds a value.
  Store_Cell_Values(cell, {static_cast<float>(*Read_Whole(texts[0])), *characteristic});
  Dialogs.DialogCancelled = 0;
  return std::nullopt;
}

// Converts to single precision before testing the sign. The refusal is filled only when the text
// is turned down, and the pointer may be null for a caller that needs just the result.
std::optional<float> Stream_Grid_Value(const std::string& text, Refusal* refusal) {
  const auto v = box_number(text);
  std::optional<float> single = v ? to_single(*v) : std::nullopt;
  if (single && *single >= 0) return single;
  if (refusal) *refusal = Refuse(-1, "Value must be > 0", kProgramTitle, platform::Icon::Critical);
  return std::nullopt;
}

Check STR_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts, bool NDIV,
             bool ICALC, StreamTable& table, int period, const std::filesystem::path& sthPath) {
  // The segment and reach numbers must be whole and not negative. Boxes 2 to 9 take any readable
  // number and box 10 the parameter number, so eleven texts are required.
  for (std::size_t i : {0u, 1u})
    if (!Whole_In_Range(texts[i], 0, std::nullopt)) return Refuse_Quietly(static_cast<int>(i));
  std::vector<float> values(texts.size());
  if (auto refused = Read_Boxes(texts, 2, 10, values)) return refused;
  if (auto refused = Check_Parameter_Number(10, texts[10], kProgramTitle)) return refused;
  // The two settings go into a copy, which is written to the file first. A failed write returns
  // with the caller's table and the cell values as they were; only after a successful write does
  // the copy replace the table.
  StreamTable updated = table;
  updated.Settings[1] = NDIV ? 1.0f : 0.0f;
  updated.Settings[2] = ICALC ? 1.0f : 0.0f;
  if (const std::string error = Write_Stream_Table(updated, period, sthPath); !error.empty())
    return Refuse(10, error, kProgramTitle, platform::Icon::Critical);
  table = updated;
  return Accept(ctx, texts);
}

Check Check_Reservoir_Values(const std::vector<std::string>& texts, int option, int NLAY) {
  if (!Whole_In_Range(texts[0], 0, 20)) return Warning(0, "Valid range is 0 to 20", kProgramTitle);
  if (!Read_Real(texts[1])) return Refuse_Quietly(1);
  for (int i : {2, 3}) {
    const auto v = Read_Real(texts[static_cast<std::size_t>(i)]);
    if (!v || *v < 0) return Warning(i, "Please enter a positive value!", kProgramTitle);
  }
  // The option that ties the indicator to a layer number is 1 here, not 2 as for recharge and
  // evapotranspiration.
  const bool by_layer = option == 1;
  if (!Whole_In_Range(texts[4], by_layer ? std::optional<int>(1) : std::nullopt,
                      by_layer ? std::optional<int>(NLAY) : std::nullopt))
    return Warning(4, Range_Message("Valid range for IRESL is 1 to", NLAY), kProgramTitle);
  return Check_Parameter_Number(5, texts[5], kProgramTitle);
}

Check RES_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts, int option,
             int NLAY, const std::filesystem::path& modelIni) {
  if (auto refused = Check_Reservoir_Values(texts, option, NLAY)) return refused;
  Dialogs.DialogCancelled = 0;
  Store_Cell_Values(ctx, Read_All(texts));
  // Set before Write_Model_Key is called, because that call takes the value from Model. A failed
  // write is only reported: the cell values are already stored, and the function still returns
  // acceptance.
  Model.RES1.OPTION = static_cast<std::int16_t>(option);
  // The option stays set in memory and reaches the file with its next whole
  // write; the user learns that this write failed.
  if (!Write_Model_Key(Model, "RES1", "OPTION", modelIni))
    Show_Refusal(Refuse(-1, Write_Failed_Message(modelIni), kProgramTitle, platform::Icon::Critical));
  return std::nullopt;
}

// ------------------------------------------------------ stage-time tables

std::optional<float> Reservoir_Pair_Value(const std::string& text, bool timeColumn) {
  const auto v = box_number(text);
  const auto single = v ? to_single(*v) : std::nullopt;
  // Only times must not be negative: "-5" gives -5 in the other column but nothing in the time
  // column. Unreadable text gives nothing in either.
  if (!single || (timeColumn && *single < 0)) return std::nullopt;
  return single;
}

Check Check_Reservoir_NPTS(const std::string& text, std::int16_t& NPTS) {
  if (!Whole_In_Range(text, 2, 1000))
    return Refuse(0, "Valid range is 2 to 1000", kProgramTitle, platform::Icon::None);
  // Assigned only after the range check, so a refusal leaves NPTS unchanged. Reading the same text
  // again yields a value, since the check has already read it.
  NPTS = *Read_Whole(text);
  return std::nullopt;
}

}  // namespace aq

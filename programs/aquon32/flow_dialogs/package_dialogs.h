#pragma once
// The cell dialogs of the flow packages: their fields, the checks of OK with
// their messages, and what OK stores besides the cell or zone values (the
// recharge and evapotranspiration options, the reference density, the
// stream options and segment table, the reservoir connection option). Each
// OK runs every check before it stores anything, so a refused OK leaves
// cells, zones, options and side files as they were.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/reservoir_file.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_dialogs/cell_dialogs.h"

namespace aq {

// One member of the family: its caption, help context and field labels.
// estimation_code: the package's data set of parameter numbers, when the
// member offers the calibration parameter list ("List >>") while it edits
// that data set; 0 for members without the button.
struct PackageDialogInfo {
  const char* caption;
  long help_context;
  std::vector<const char*> labels;
  int estimation_code = 0;
};

// True when the dialog of `info` serves a parameter-estimation data set:
// the session edits the package's parameter numbers and the program can
// show the parameter list.
bool Serves_Parameter_Estimation(const PackageDialogInfo& info, const CellDialogContext& ctx);

const PackageDialogInfo& CHD_Info();
const PackageDialogInfo& GHB_Info();
const PackageDialogInfo& Drain_Info();
const PackageDialogInfo& Density_Info();
const PackageDialogInfo& RCH_Info();
const PackageDialogInfo& EVT_Info();
const PackageDialogInfo& River_Info();
const PackageDialogInfo& IBS_Info();
const PackageDialogInfo& HFB_Info();
const PackageDialogInfo& STR_Info();
const PackageDialogInfo& RES_Info();

// OK of `CHD_CBC` and `Drain_CBC`: the three boxes read, nothing else
// checked (the drain's parameter number may be negative).
Check CHD_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts);
Check Drain_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts);
// OK of `GHB_CBC`: conductance and head, then the parameter number.
Check GHB_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts);

// OK of `Density_cbc`: the cell density (value set 1) and the model's
// reference density, which only an accepted OK changes.
Check Density_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts,
                 float& referenceDensity);

// OK of `RCH_CBC` (option 1..3, the selected button + 1) and `EVT_CBC`
// (option 1..2). The layer indicator is checked against NLAY only with
// option 2; the option is stored with the values.
Check RCH_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts, int option,
             int NLAY, std::int16_t& RECHARGE);
Check EVT_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts, int option,
             int NLAY, std::int16_t& EVAPOTRANSPIRATION);

// OK of `River_cbc` (four boxes) and `IBS_CBC` (five): the values, then the
// parameter number in the last box.
Check River_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts);
Check IBS_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts);

// The caption of the barrier dialog's second label for a layer type.
std::string HFB_Characteristic_Label(int LAYCON);
// OK of `HFB_CBC`: always the current cell, whatever the input method. The
// direction is stored rounded (0 none, 1..4 the side): the barrier writer
// pairs the cell with a neighbour by that whole number.
Check HFB_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts);

// The stream dialog's segment grid: a cell's text with each comma read as a
// point; refused ("Value must be > 0") when it cannot be read or is below 0.
std::optional<float> Stream_Grid_Value(const std::string& text, Refusal* refusal = nullptr);
// OK of `STR_CBC`: the eleven boxes, then the options into the table
// (Settings 1 NDIV, 2 ICALC) and the table of period written to the stream
// table file. The cell or zone values are stored only when the file was
// written; a failed write is refused with its message.
Check STR_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts, bool NDIV,
             bool ICALC, StreamTable& table, int period, const std::filesystem::path& sthPath);

// `Check_Reservoir_Values` of `RES_CBC` (option 0..2, the selected button).
Check Check_Reservoir_Values(const std::vector<std::string>& texts, int option, int NLAY);
// OK of `RES_CBC`: the checks, the six values, RES1.OPTION and the key
// OPTION of [RES1] written into the model file at once.
Check RES_OK(const CellDialogContext& ctx, const std::vector<std::string>& texts, int option,
             int NLAY, const std::filesystem::path& modelIni);

// ------------------------------------------------------ stage-time tables

// The tables and their file: aquon32/core/reservoir_file.h.

// A pair grid entry (commas read as points): empty when it cannot be read
// or is a negative time.
std::optional<float> Reservoir_Pair_Value(const std::string& text, bool timeColumn);
// The stage-volume-area table's point count: "Valid range is 2 to 1000".
Check Check_Reservoir_NPTS(const std::string& text, std::int16_t& NPTS);

}  // namespace aq

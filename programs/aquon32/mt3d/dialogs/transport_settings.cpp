/*
 * Holds the logic behind the transport package dialogs: advection, the GCG solver, output control
 * with its list of times, and the dispersion and reaction layer tables. Loaders read the model
 * file or the shared Model, and typed text passes through checks that yield either a number or a
 * refusal. The OK and store functions then write the model file or a side file, and reset run
 * flags and menu cells in Model. Sections and keys are written from Model, so it has to be filled
 * before they are written.
 */
#include "aquon32/mt3d/dialogs/transport_settings.h"

#include <cmath>
#include <fstream>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"
#include "platform/profile.h"

namespace aq {

namespace fs = std::filesystem;

namespace {

using P = AdvectionParameter;

// A key of the model file as the dialogs read it: text of at most 19
// characters, its leading number (0 when it has none or overflows).
double ini_number(const char* section, const char* key, const char* def, const fs::path& ini) {
  return leading_number(platform::Profile_Get_String(section, key, def, 20, ini)).value_or(0.0);
}
// The default text stands in for a missing key only. A number that is present but does not fit 16
// bits, such as 40000, becomes 0 and not the default.
std::int16_t ini_int16(const char* section, const char* key, const char* def, const fs::path& ini) {
  return to_int16(ini_number(section, key, def, ini)).value_or(0);
}
float ini_single(const char* section, const char* key, const char* def, const fs::path& ini) {
  return to_single(ini_number(section, key, def, ini)).value_or(0.0f);
}

// The field is the index of the box at fault; the table cell checks further down pass -1 because
// they know no box.
Refusal error_box(int field, std::string text, const char* title) {
  return Refuse(field, std::move(text), title, platform::Icon::Critical);
}

}  // namespace

// ---------------------------------------------------------------- advection

std::vector<AdvectionRow> Advection_Rows(bool mt3dms, int mixelm) {
  // The rows must stand in the order of the AdvectionParameter values, because the lambda below
  // uses the enum value as the index. A parameter added in the middle of one has to be added at
  // the same place in the other.
  static const AdvectionRow kRows[] = {
      {P::MXPART, "Max. number of total moving particles (MXPART)", false},
      {P::PERCEL, "Courant number (PERCEL)", false},
      {P::WD, "Concentration weighting factor (WD)", false},
      {P::DCEPS, "Negligible relative concentration gradient (DCEPS)", false},
      {P::NPLANE, "Pattern for initial placement of particles (NPLANE)", true},
      {P::NPL, "No. of particles per cell in case of DCCELL<=DCEPS (NPL)", true},
      {P::NPH, "No. of particles per cell in case of DCCELL>DCEPS (NPH)", true},
      {P::NPMIN, "Minimum number of particles allowed per cell (NPMIN)", true},
      {P::NPMAX, "Maximum number of particles allowed per cell (NPMAX)", true},
      {P::SRMULT, "Multiplier for the particle number at source cells (SRMULT)", false},
      {P::NLSINK, "Pattern for placement of particles for sink cells (NLSINK)", true},
      {P::NPSINK, "No. of particles used to approximate sink cells (NPSINK)", true},
      {P::DCHMOC, "Critical relative concentration gradient (DCHMOC)", false},
  };
  auto row = [](P p) { return kRows[static_cast<int>(p)]; };
  std::vector<P> order;
  // Each scheme lists its parameters in display order. A scheme outside 0 to 3, such as -1, leaves
  // the list empty. SRMULT is dropped for MT3DMS afterwards, so scheme 3 gives 13 rows for MT3D
  // and 12 for MT3DMS.
  switch (mixelm) {
    case 0: order = {P::PERCEL}; break;
    case 1: order = {P::MXPART, P::PERCEL, P::WD, P::DCEPS, P::NPLANE, P::NPL, P::NPH, P::NPMIN, P::NPMAX, P::SRMULT}; break;
    case 2: order = {P::PERCEL, P::WD, P::DCEPS, P::NLSINK, P::NPSINK}; break;
    case 3:
      order = {P::MXPART, P::PERCEL, P::WD, P::DCEPS, P::NPLANE, P::NPL, P::NPH, P::NPMIN, P::NPMAX, P::SRMULT,
               P::NLSINK, P::NPSINK, P::DCHMOC};
      break;
    default: break;
  }
  std::vector<AdvectionRow> rows;
  for (P p : order)
    if (!(mt3dms && p == P::SRMULT)) rows.push_back(row(p));
  return rows;
}

namespace {

// Points to the settings member behind a parameter. For a known parameter exactly one of the two
// pointers is set, and which one tells whether the value is a single or a 16-bit integer.
struct AdvectionField {
  float AdvectionSettings::*real = nullptr;
  std::int16_t AdvectionSettings::*whole = nullptr;
};

// The choice of real or whole here must match both the member's type and the integer mark in
// Advection_Rows, which tells how the cell is to be read.
AdvectionField field_of(P p) {
  using A = AdvectionSettings;
  switch (p) {
    case P::MXPART: return {&A::MXPART, nullptr};
    case P::PERCEL: return {&A::PERCEL, nullptr};
    case P::WD: return {&A::WD, nullptr};
    case P::DCEPS: return {&A::DCEPS, nullptr};
    case P::NPLANE: return {nullptr, &A::NPLANE};
    case P::NPL: return {nullptr, &A::NPL};
    case P::NPH: return {nullptr, &A::NPH};
    case P::NPMIN: return {nullptr, &A::NPMIN};
    case P::NPMAX: return {nullptr, &A::NPMAX};
    case P::SRMULT: return {&A::SRMULT, nullptr};
    case P::NLSINK: return {nullptr, &A::NLSINK};
    case P::NPSINK: return {nullptr, &A::NPSINK};
    case P::DCHMOC: return {&A::DCHMOC, nullptr};
  }
  return {};
}

}  // namespace

double Advection_Value(const AdvectionSettings& s, AdvectionParameter p) {
  const AdvectionField f = field_of(p);
  return f.real ? static_cast<double>(s.*f.real) : static_cast<double>(s.*f.whole);
}

// A value that does not fit the member's type leaves the old value in place, without any report to
// the caller.
void Set_Advection_Value(AdvectionSettings& s, AdvectionParameter p, double value) {
  const AdvectionField f = field_of(p);
  if (f.real) s.*f.real = to_single(value).value_or(s.*f.real);
  else s.*f.whole = to_int16(value).value_or(s.*f.whole);
}

// Returns the number after narrowing to the type it will be stored in, so the caller sees the
// stored value: 0.1 comes back as the nearest single, not as the double. Unreadable, negative and
// out-of-range entries all give an empty result.
std::optional<double> Advection_Cell(const std::string& text, bool integer) {
  const auto v = box_number(text);
  if (!v || *v < 0) return std::nullopt;
  if (integer) {
    const auto i = to_int16(*v);
    if (!i) return std::nullopt;
    return *i;
  }
  const auto f = to_single(*v);
  if (!f) return std::nullopt;
  return *f;
}

AdvectionSettings Load_Advection_Settings(bool mt3dms, const fs::path& ini) {
  const char* s = mt3dms ? "MT3DMSADV1" : "MT3DADV1";
  // Starts from the copy in Model so that a member not read below keeps its value: SRMULT for
  // MT3DMS, NADVFD for MT3D. The result is only returned; Model itself is not changed here.
  AdvectionSettings a = mt3dms ? Model.MT3DMSADV1 : Model.MT3DADV1;
  a.MIXELM = ini_int16(s, "MIXELM", "3", ini);
  a.PERCEL = ini_single(s, "PERCEL", ".75", ini);
  a.MXPART = ini_single(s, "MXPART", "5000", ini);
  a.ITRACK = ini_int16(s, "ITRACK", "3", ini);
  a.WD = ini_single(s, "WD", ".5", ini);
  a.DCEPS = ini_single(s, "DCEPS", ".00001", ini);
  a.NPLANE = ini_int16(s, "NPLANE", "2", ini);
  a.NPL = ini_int16(s, "NPL", "0", ini);
  a.NPH = ini_int16(s, "NPH", "15", ini);
  a.NPMIN = ini_int16(s, "NPMIN", "0", ini);
  a.NPMAX = ini_int16(s, "NPMAX", "15", ini);
  a.INTERP = ini_int16(s, "INTERP", "1", ini);
  a.NLSINK = ini_int16(s, "NLSINK", "0", ini);
  a.NPSINK = ini_int16(s, "NPSINK", "15", ini);
  a.DCHMOC = ini_single(s, "DCHMOC", ".0001", ini);
  // Only 0 and 2 come out of this: a stored 1, like any other nonzero number, is read as 2.
  if (mt3dms) a.NADVFD = ini_int16(s, "NADVFD", "0", ini) == 0 ? 0 : 2;
  else a.SRMULT = ini_single(s, "SRMULT", "1", ini);
  return a;
}

// Turns the stored scheme into a list position. Scheme -1 exists for MT3DMS only and sits at
// position 4; with MT3D it falls to 3, as does any other number outside 0 to 3.
int Scheme_Entry(bool mt3dms, int mixelm) {
  if (mixelm == -1 && mt3dms) return 4;
  return mixelm >= 0 && mixelm <= 3 ? mixelm : 3;
}

// Reverses Scheme_Entry for positions 0 to 4: position 4 gives -1 again, the others are the scheme
// number itself.
int Scheme_Of_Entry(int entry) { return entry == 4 ? -1 : entry; }

// Expects the accepted settings to be in Model already, since the section is written from there.
// Returns true only when both the menu refresh and the write succeed.
bool Advection_OK(bool mt3dms, const fs::path& ini) {
  const MenuCell cell = mt3dms ? MenuCell{15, 2} : MenuCell{13, 12};
  std::int16_t& basic = mt3dms ? Model.Flags.MTMSBTN1 : Model.Flags.MTBTN1;
  // Has to be tested before the next statement sets the same cell to 2; afterwards the earlier
  // state of the menu item would be lost. The basic package's flag is cleared only if the item was
  // not on yet.
  if (!Is_On(Model.Record.MenuState, cell)) basic = 0;
  Model.Record.MenuState(cell.i, cell.j) = 2;
  (mt3dms ? Model.Flags.MTMSADV1 : Model.Flags.MTADV1) = 0;
  const bool refreshed = Update_Menu_State();
  // The write stands first in the condition so that it is carried out even when the menu refresh
  // has failed.
  return Write_Model_Section(Model, mt3dms ? "MT3DMSADV1" : "MT3DADV1", ini) && refreshed;
}

// ---------------------------------------------------------------- GCG

namespace {
constexpr const char* kGcgCaption = "Generalized Conjugate Gradient (GCG)";
}

// The order of the five texts is the one Gcg_OK expects back: MXITER, ITER1, ACCL, CCLOSE, IGCGPR.
std::vector<std::string> Gcg_Texts(const GcgSettings& s) {
  return {Box_Text(static_cast<std::int64_t>(s.MXITER)), Box_Text(static_cast<std::int64_t>(s.ITER1)),
          Box_Text(s.ACCL), Box_Text(s.CCLOSE), Box_Text(s.IGCGPR)};
}

GcgSettings Load_Gcg_Settings(const fs::path& ini) {
  const char* s = "MT3DMSGCG1";
  GcgSettings g;
  g.MXITER = to_int32(ini_number(s, "MXITER", "1", ini)).value_or(0);
  g.ITER1 = ini_int16(s, "ITER1", "50", ini);
  g.ISOLVE = ini_int16(s, "ISOLVE", "1", ini);
  g.ACCL = ini_single(s, "ACCL", "1.0", ini);
  g.CCLOSE = ini_single(s, "CCLOSE", "0.00001", ini);
  g.IGCGPR = ini_single(s, "IGCGPR", "0", ini);
  g.NCRS = static_cast<std::int16_t>(platform::Profile_Get_Int(s, "NCRS", 0, ini));
  return g;
}

// Needs five texts in the order of Gcg_Texts. The numbers are collected in v first and copied only
// after all five have passed, so a refusal leaves s unchanged.
Check Gcg_OK(const std::vector<std::string>& texts, int preconditioner, bool full_tensor, GcgSettings& s) {
  std::array<double, 5> v{};
  for (int i = 0; i < 5; ++i) {
    const auto n = box_number(texts[static_cast<std::size_t>(i)]);
    const std::size_t at = static_cast<std::size_t>(i);
    // Boxes 0 and 1 take whole numbers from 1, boxes 2 and 3 singles above 0, and box 4 a whole
    // number from 0, although IGCGPR is stored as a single. Unreadable text gets the same message
    // as a number out of range.
    if (i < 2) {
      const auto whole = n ? to_int16(*n) : std::nullopt;
      if (!whole || *whole < 1) return error_box(i, "Value must be > 0", kGcgCaption);
      v[at] = *whole;
    } else if (i < 4) {
      const auto real = n ? to_single(*n) : std::nullopt;
      if (!real || *real <= 0) return error_box(i, "Value must be > 0", kGcgCaption);
      v[at] = *real;
    } else {
      const auto whole = n ? to_int16(*n) : std::nullopt;
      if (!whole || *whole < 0) return error_box(i, "Value must be >= 0", kGcgCaption);
      v[at] = *whole;
    }
  }
  // The preconditioner arrives as a position counted from 0, while ISOLVE counts from 1: position
  // 0 is stored as 1.
  s.ISOLVE = static_cast<std::int16_t>(preconditioner + 1);
  s.MXITER = static_cast<std::int32_t>(v[0]);
  s.ITER1 = static_cast<std::int16_t>(v[1]);
  s.ACCL = static_cast<float>(v[2]);
  s.CCLOSE = static_cast<float>(v[3]);
  s.IGCGPR = static_cast<float>(v[4]);
  s.NCRS = full_tensor ? 1 : 0;
  return std::nullopt;
}

bool Store_Gcg(const GcgSettings& s, const fs::path& ini) {
  // Must come before the write, which takes the section's values from Model.
  Model.MT3DMSGCG1 = s;
  const bool written = Write_Model_Section(Model, "MT3DMSGCG1", ini);
  Model.Flags.MTMSBTN1 = 0;
  Model.Flags.MTMSGCG1 = 0;
  Model.Record.MenuState(15, 14) = 2;
  // Update_Menu_State stands first so that the menu is refreshed even if the write failed; the
  // failure still reaches the caller through the result.
  return Update_Menu_State() && written;
}

// ---------------------------------------------------------------- output control

namespace {
constexpr const char* kOcCaption = "Output Control (MT3D, MT3DMS)";
}

// Raising the count from 3 to 5 keeps the three times and adds two zeros; lowering it cuts the
// list. With a count of 0 or less the list is left as it is, so NPRS and the list's length can
// then differ.
void Set_Output_Count(OutputTimes& t, std::int16_t nprs) {
  t.NPRS = nprs;
  if (nprs >= 1) t.TIMPRS.resize(static_cast<std::size_t>(nprs), 0.0f);
}

// Sets either the value or the refusal, never both. Fields 0 to 2 have their own ranges, with the
// limits included; any other number is handled as field 3.
OcField Check_Oc_Field(int field, const std::string& text) {
  OcField r;
  const auto n = box_number(text);
  switch (field) {
    case 0:
      if (const auto v = n ? to_int16(*n) : std::nullopt) r.value = *v;
      else r.refusal = error_box(0, "Valid range is -32768 to 32767", kOcCaption);
      break;
    case 1:
      if (const auto v = n ? to_single(*n) : std::nullopt) r.value = *v;
      else r.refusal = error_box(1, "Valid range is -3.4E38 to +3.4E38", kOcCaption);
      break;
    case 2:
      if (const auto v = n ? to_single(*n) : std::nullopt; v && *v >= 0 && *v <= 1) r.value = *v;
      else r.refusal = error_box(2, "Valid range is 0 to 1", kOcCaption);
      break;
    default:
      if (const auto v = n ? to_int16(*n) : std::nullopt; v && *v >= 1) r.value = *v;
      else r.refusal = error_box(3, "Valid range is 1 to 32767", kOcCaption);
      break;
  }
  return r;
}

// Only zero, negative and unreadable times are turned away here; the total time is not known to
// this function, so a later time passes.
std::optional<float> Output_Time_Cell(const std::string& text) {
  const auto n = box_number(text);
  const auto v = n ? to_single(*n) : std::nullopt;
  if (!v || *v <= 0) return std::nullopt;
  return v;
}

std::string Output_Time_Refusal(double total_time) {
  return "Valid range is 1 to" + signed_text(static_cast<float>(total_time));
}

// Proposes the whole simulation in ten intervals: a total of 365 gives 0, 365 and 36.5.
std::array<std::string, 3> Time_Range_Texts(double total_time) {
  return {signed_text(0.0f), signed_text(static_cast<float>(total_time)),
          signed_text(static_cast<float>(total_time / 10))};
}

Check Time_Range_OK(const std::array<std::string, 3>& texts, TimeRange& range) {
  std::array<double, 3> v{};
  for (int i = 0; i < 3; ++i) {
    const auto n = box_number(texts[static_cast<std::size_t>(i)]);
    // Text that cannot be read, or does not fit a single, is refused without a message, unlike the
    // range errors below.
    if (!n || !to_single(*n)) return Refuse_Quietly(i);
    v[static_cast<std::size_t>(i)] = *n;
  }
  const char* title = "Output Time";
  if (v[1] < v[0]) return error_box(0, "Minimum > Maximum", title);
  // Has to precede the count test, which divides by the interval.
  if (v[2] <= 0) return error_box(2, "Value must be > 0", title);
  // Limits the count before Fill_Output_Times narrows it to 16 bits. From 0 to 365 in steps of
  // 0.01 the left side is 36500.5, so the range is refused.
  if ((v[1] - v[0]) / v[2] + 0.5 > 30000) return error_box(0, "The settings will result in NPRS>30000!", title);
  range = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
  return std::nullopt;
}

// Expects a range that Time_Range_OK accepted. From 0 to 9 in steps of 4, 2.25 + 0.5 is rounded
// down to 2 and one is added for the first time, giving 3; the rest of 1 adds a fourth. The times
// are 0, 4, 8 and, with a total time of 9, 9 in place of 12.
OutputTimes Fill_Output_Times(const TimeRange& r, double total_time) {
  // The count from the single values with the intermediate results kept in
  // double, as the times were always counted: an interval that is a little
  // short as a single (0.7) leaves a remainder, and one more time follows.
  const float span = r.maximum - r.minimum;
  int n = static_cast<int>(std::floor(static_cast<double>(span) / r.interval + 0.5)) + 1;
  const double rest = static_cast<double>(span) - static_cast<double>(n - 1) * r.interval;
  // The remainder is compared as a single. For a span of 7 and an interval of 0.7 it is about
  // 1.2E-7, which is still above 0, so 11 times become 12.
  if (static_cast<float>(rest) > 0) ++n;
  OutputTimes t;
  t.NPRS = static_cast<std::int16_t>(n);
  t.TIMPRS.assign(static_cast<std::size_t>(n), 0.0f);
  const float total = static_cast<float>(total_time);
  t.TIMPRS[0] = r.minimum;
  for (std::size_t k = 1; k < t.TIMPRS.size(); ++k) {
    const float next = t.TIMPRS[k - 1] + r.interval;
    // The cap is the total time, not the maximum of the range.
    t.TIMPRS[k] = next > total ? total : next;
  }
  return t;
}

OcChoices Load_Oc_Choices(const fs::path& ini) {
  OcChoices c;
  c.CINACT = ini_single("OPTIONS", "CINACT", "1E+30", ini);
  c.THKMIN = ini_single("OPTIONS", "THKMIN", "0.05", ini);
  c.NPRMAS = static_cast<std::int16_t>(platform::Profile_Get_Int("OPTIONS", "NPRMAS", 1, ini));
  const OutputControlSettings& o = Model.OutputControl;
  // Output_Control_OK writes the six switches back by position, so the order here and in its flags
  // array must stay the same. These come from Model, while the three numbers above are read from
  // the model file.
  c.terms = {o.IFMTCN != 0, o.IFMTNP != 0, o.IFMTRF != 0, o.IFMTDP != 0, o.SAVUCN != 0, o.SAVCBM != 0};
  return c;
}

std::string Output_Control_OK(const OcChoices& c, const OutputTimes& times, const fs::path& model_base,
                              const fs::path& ini) {
  // The times file goes first: if it cannot be written, the function returns before Model, the
  // model file or the menu has changed. An empty result means the choices were stored.
  if (std::string problem = Write_Output_Times(times, Output_Times_Path(model_base)); !problem.empty())
    return problem + " The output control was not stored.";
  OutputControlSettings& o = Model.OutputControl;
  std::int16_t* flags[] = {&o.IFMTCN, &o.IFMTNP, &o.IFMTRF, &o.IFMTDP, &o.SAVUCN, &o.SAVCBM};
  for (std::size_t i = 0; i < 6; ++i) *flags[i] = c.terms[i] ? 1 : 0;
  Model.OPTIONS.CINACT = c.CINACT;
  Model.OPTIONS.THKMIN = c.THKMIN;
  Model.OPTIONS.NPRMAS = c.NPRMAS;
  // The keys are written from Model, so this has to follow the assignments above.
  for (const char* key : {"CINACT", "THKMIN", "NPRMAS"}) Write_Model_Key(Model, "OPTIONS", key, ini);
  for (const char* key : {"IFMTCN", "IFMTNP", "IFMTRF", "IFMTDP", "SAVUCN", "SAVCBM"})
    Write_Model_Key(Model, "Output Control", key, ini);
  Dialogs.DialogCancelled = 0;
  Model.Record.MenuState(15, 15) = 2;
  Update_Menu_State();
  return {};
}

// ---------------------------------------------------------------- layer tables

Check Dispersion_Cell(const std::string& text, float& value) {
  // A refused entry leaves value as it was, so the caller can keep the old number in the table.
  // Zero is accepted.
  const auto n = box_number(text);
  const auto v = n ? to_single(*n) : std::nullopt;
  if (!v || *v < 0) return error_box(-1, "Value must be >= 0", "Dispersion Package (MT3D/MT3DMS)");
  value = *v;
  return std::nullopt;
}

std::string Dispersion_OK(const DispersionTable& table, int nlay, const fs::path& model_base) {
  // On failure the message is returned with DialogCancelled and both run flags untouched.
  if (std::string problem = Write_Dispersion_File(table, nlay, Dispersion_File_Path(model_base)); !problem.empty())
    return problem;
  Dialogs.DialogCancelled = 0;
  // One dispersion data set serves both models: both files are written again.
  Model.Flags.MTDSP1 = 0;
  Model.Flags.MTMSDSP1 = 0;
  return {};
}

// The locked indexes follow the table columns: 1 is RHOB, 2 and 3 the sorption constants, 4 and 5
// the rates RC1 and RC2. A linear isotherm without reaction, for instance, locks 3, 4 and 5.
ReactionTableSetup Reaction_Table_Setup(int sorption, bool reaction) {
  const std::string r = "RHOB is the bulk density of the porous medium in the aquifer [M/L^3]";
  const std::string nl = "\r\n";
  ReactionTableSetup s;
  switch (sorption) {
    case 0:
      s.locked[1] = s.locked[2] = s.locked[3] = true;
      s.sp1 = "SP1";
      s.sp2 = "SP2";
      s.label1 = "RHOB, SP1 and SP2 are not used.";
      break;
    case 1:
      s.locked[3] = true;
      s.sp1 = "Kd";
      s.sp2 = "SP2";
      s.label1 = r + nl + "Kd is the distribution coefficient [L^3/M]" + nl + "SP2 is not used.";
      break;
    case 2:
      s.sp1 = "Kf";
      s.sp2 = "A";
      s.label1 = r + nl + "Kf is the Freundlich sorption equilibrium constant." + nl + "A is the Freundlich exponent.";
      break;
    // Type 3 lands here, and so does any number outside 0 to 3.
    default:
      s.sp1 = "KL";
      s.sp2 = "SC";
      s.label1 = r + nl + "KL is the Langmuir sorption equilibrium constant [L^3/M]" + nl +
                 "SC is the max. sorption capcacity of the soil matrix [M/M]";
      break;
  }
  // The rate columns depend on the reaction switch alone, whatever the sorption type.
  s.locked[4] = s.locked[5] = !reaction;
  s.label2 = reaction ? "RC1 is the first-order rate constant for the dissolved phase [1/T]" + nl +
                            "RC2 is the first-order rate constant for the sorbed phase [1/T]"
                      : std::string("RC1 and RC2 are not used.");
  return s;
}

Check Reaction_Cell(const std::string& text, float& value) {
  // The sign is not tested, so negative numbers pass; only text that gives no single is refused,
  // and value then keeps its old number.
  const auto n = box_number(text);
  const auto v = n ? to_single(*n) : std::nullopt;
  if (!v)
    return error_box(-1, "The value cannot be read as a number: it lies beyond the range of the table.",
                     "Chemical Reaction Package (MTRCT1)");
  value = *v;
  return std::nullopt;
}

std::string Reaction_Table_OK(const ReactionFile& reaction, int nlay, const fs::path& model_base) {
  if (std::string problem = Write_Reaction_File(reaction, nlay, With_Suffix(model_base, ".che")); !problem.empty())
    return problem;
  Dialogs.DialogCancelled = 0;
  MenuState& m = Model.Record.MenuState;
  // Both cells must be read before the two assignments below overwrite them. The basic package's
  // flag is cleared only when neither cell stood at 2, so storing the table again leaves that flag
  // alone, while MTRCT1 is cleared each time.
  if (m(13, 14) != 2 && m(13, 15) != 2) Model.Flags.MTBTN1 = 0;
  m(13, 14) = 2;
  m(13, 15) = 1;
  Model.Flags.MTRCT1 = 0;
  Update_Menu_State();
  return {};
}

}  // namespace aq

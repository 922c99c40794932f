/*
 * Loads, displays, checks and stores the settings typed into the MOC3D dialogs: transport subgrid,
 * dispersion and reaction, particles, conjugate-gradient solver and output control. The text
 * functions turn stored settings into box texts, and the checks parse such texts in the same box
 * order, so a refusal's index names the box at fault. A check changes its output arguments only
 * after every box has passed. The store functions do no checking of their own, so they have to
 * follow an accepted check. They work on the globals Model, Moc3dSettings and CurrentModel, write
 * to disk, and check the dialog's menu item.
 */
#include "aquon32/moc3d/dialogs/moc3d_dialogs.h"

#include <algorithm>
#include <cmath>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_file_keys.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"
#include "platform/profile.h"

namespace aq {

namespace fs = std::filesystem;

// Shared by the particle dialog and Store_Particles, which takes the positions from here and not
// from an argument; edited positions must be in this table before that call.
Moc3dParticlePositions ParticlePositions;

namespace {

Refusal error_box(int field, std::string text) {
  return Refuse(field, std::move(text), kProgramTitle, platform::Icon::Critical);
}
Refusal warning_box(int field, std::string text) {
  return Refuse(field, std::move(text), kProgramTitle, platform::Icon::Exclamation);
}

// A box read as typed: the leading number, a comma ending it.
std::optional<double> box_value(const std::string& text) { return leading_number(text); }

// Empty both for text without a leading number and for a number that to_int16 does not accept, so
// callers test for one condition only.
std::optional<std::int16_t> box_whole(const std::string& text) {
  const auto v = box_value(text);
  return v ? to_int16(*v) : std::nullopt;
}

// The menu item checked, "mocmain.dat" marked, the menus refreshed (which
// writes the model file).
bool mark_main_package(MenuCell cell) {
  // Both flags are set before Update_Menu_State, because that call writes the model file; set
  // after it, they would miss that write.
  Model.Record.MenuState(cell.i, cell.j) = 2;
  Model.Flags.MOCMAIN = 0;
  return Update_Menu_State();
}

// Every key of a section read again from the model file into the model.
void read_section(const char* section, const fs::path& ini) {
  // Only keys of the named section are read, so settings of other sections that are held in the
  // model stay as they are.
  for (const ModelFileKey& k : Model_File_Keys())
    if (k.section == section) Read_Model_Key(k, Model, ini);
}

}  // namespace

// Takes the file path and the grid size from the globals, so the model must be open and its record
// filled before this is called.
std::string Load_Open_Moc3d_Settings() {
  const ModelRecord& m = Model.Record;
  return Load_Moc3d_Settings(Moc3dSettings, Moc3d_Settings_Path(CurrentModel.base()), m.NCOL, m.NROW, m.NLAY);
}

std::string Save_Open_Moc3d_Settings() {
  return Save_Moc3d_Settings(Moc3dSettings, Moc3d_Settings_Path(CurrentModel.base()), Model.Record.NLAY);
}

std::optional<float> Nonnegative_Cell(const std::string& text) {
  const auto v = box_number(text);
  const auto f = v ? to_single(*v) : std::nullopt;
  // The sign is tested on the single, the value that is handed back. Zero passes.
  if (!f || *f < 0) return std::nullopt;
  return f;
}

// Field -1 stands for no numbered box, since the text comes from a table cell.
Refusal Nonnegative_Cell_Refusal() { return error_box(-1, "Value must be >= 0"); }

// ---------------------------------------------------------------- subgrid

std::array<std::string, 6> Subgrid_Texts(const Moc3dSubgrid& g) {
  // First before last, in the order layer, row, column. Subgrid_OK depends on this order for its
  // limits and for pairing entries 2d and 2d + 1.
  std::array<std::string, 6> t;
  const std::int16_t v[6] = {g.FirstLayer, g.LastLayer, g.FirstRow, g.LastRow, g.FirstColumn, g.LastColumn};
  for (std::size_t i = 0; i < 6; ++i) t[i] = signed_integer_text(v[i]);
  return t;
}

Check Subgrid_OK(const std::array<std::string, 6>& texts, int ncol, int nrow, int nlay, Moc3dSubgrid& g) {
  const int maximum[6] = {nlay, nlay, nrow, nrow, ncol, ncol};
  std::array<std::int16_t, 6> v{};
  // Each box is tested alone first, so the comparison of pairs below sees only numbers inside the
  // grid. With 3 layers, "4" in the second box is refused with index 1.
  for (std::size_t i = 0; i < 6; ++i) {
    const auto n = box_whole(texts[i]);
    if (!n || *n < 1 || *n > maximum[i])
      return error_box(int(i), "Valid range is 1 to" + signed_integer_text(maximum[i]));
    v[i] = *n;
  }
  static const char* const kDirections[3] = {"layer", "row", "column"};
  // Direction d has its first value at 2d and its last at 2d + 1. Rows 5 to 3 compare v[2] with
  // v[3] and are refused at box 2. Equal values pass, giving a subgrid one cell thick.
  for (std::size_t d = 0; d < 3; ++d)
    if (v[2 * d] > v[2 * d + 1])
      return error_box(int(2 * d), std::string("The first ") + kDirections[d] +
                                       " for transport must not be greater than the last " + kDirections[d] + ".");
  // Filled by position, so the member order of Moc3dSubgrid has to match the order of the boxes.
  g = Moc3dSubgrid{v[0], v[1], v[2], v[3], v[4], v[5]};
  return std::nullopt;
}

// The subgrid goes to two places: key by key into the MOC3D section of the model file, and as part
// of Moc3dSettings into the settings save whose result is returned.
std::string Store_Subgrid(const Moc3dSubgrid& g) {
  Moc3dSettings.Subgrid = g;
  const fs::path& ini = CurrentModel.ModelIniPath;
  const std::pair<const char*, std::int16_t> keys[] = {{"FirstLayer", g.FirstLayer},   {"LastLayer", g.LastLayer},
                                                       {"FirstColumn", g.FirstColumn}, {"LastColumn", g.LastColumn},
                                                       {"FirstRow", g.FirstRow},       {"LastRow", g.LastRow}};
  for (const auto& [key, value] : keys) platform::Profile_Write_String("MOC3D", key, integer_text(value), ini);
  Model.Record.MenuState(8, 1) = 2;
  // Only the moc3d group is switched on here before the input files are invalidated.
  EngineGroups moc3d;
  moc3d.moc3d = true;
  Invalidate_Input_Files(moc3d);
  Update_Menu_State();
  return Save_Open_Moc3d_Settings();
}

// ---------------------------------------------------------------- dispersion and reaction

std::array<std::string, 2> Dispersion_Texts(const Moc3dSettingsRecord& s) {
  return {signed_text(s.DecayRate), signed_text(s.DiffusionCoefficient)};
}

// Both values are collected in v first, so a bad second box does not leave s with a new decay rate
// and an old diffusion coefficient.
Check Dispersion_Reaction_OK(const std::array<std::string, 2>& texts, Moc3dSettingsRecord& s) {
  std::array<float, 2> v{};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto n = box_value(texts[i]);
    const auto f = n ? to_single(*n) : std::nullopt;
    if (!f || *f < 0) return error_box(int(i), "Value must be >= 0");
    v[i] = *f;
  }
  s.DecayRate = v[0];
  s.DiffusionCoefficient = v[1];
  return std::nullopt;
}

// Saves the global Moc3dSettings, so the dialog's values must already be there. The cell names the
// menu item to check, which lets different dialogs share this function.
std::string Store_Moc3d_Settings_Dialog(MenuCell cell) {
  const std::string failed = Save_Open_Moc3d_Settings();
  mark_main_package(cell);
  return failed;
}

// ---------------------------------------------------------------- particles

int Moc3d_Grid_Dimensions(int ncol, int nrow, int nlay) {
  // Counts the directions with more than one cell. A grid of 50 x 40 x 1 gives 2 and one of 50 x 1
  // x 1 gives 1; a single cell counts 0 and falls to 2.
  const int more = (ncol > 1) + (nrow > 1) + (nlay > 1);
  return more == 1 ? 1 : more == 3 ? 3 : 2;
}

// A negative nptpnd asks for that many custom positions: -5 gives 5, and anything below -kCount
// gives kCount. Zero and positive values have no custom positions.
int Custom_Particle_Count(int nptpnd) {
  return nptpnd < 0 ? std::min(-nptpnd, Moc3dParticlePositions::kCount) : 0;
}

fs::path Particle_File_Path(const fs::path& model_base) { return With_Suffix(model_base, ".mpp"); }

// False means only that the text could not be read. The table is updated in place, so what the
// file does not supply keeps its earlier value.
bool Read_Particle_File(const fs::path& path, int count, Moc3dParticlePositions& table) {
  const std::optional<std::string> text = Read_Whole_Text(path);
  if (!text) return false;
  // Keeps the index i of the loop below within the table's kCount entries.
  count = std::clamp(count, 0, Moc3dParticlePositions::kCount);
  // The numbers one after another, whatever the lines; an item that is no
  // number, or one beyond a single's range, leaves its entry as it was.
  std::size_t pos = 0;
  // The outer optional is empty at the end of the text; the inner one is empty for an item without
  // a usable number. The loop stops on the first and skips one entry on the second.
  auto next = [&]() -> std::optional<std::optional<float>> {
    // A run of separators counts as one, so "0.1,,0.2" holds two items and the double comma does
    // not hold a place for a missing value.
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t'; };
    while (pos < text->size() && separator((*text)[pos])) ++pos;
    if (pos >= text->size()) return std::nullopt;
    const std::size_t start = pos;
    while (pos < text->size() && !separator((*text)[pos])) ++pos;
    const std::string_view item(text->data() + start, pos - start);
    if (!box_has_number(item)) return std::optional<float>{};
    const auto v = leading_number(item);
    return v ? to_single(*v) : std::optional<float>{};
  };
  for (int i = 1; i <= count; ++i)
    for (auto* column : {&table.PNEWL, &table.PNEWR, &table.PNEWC}) {
      // Items fill layer, row and column of particle 1, then of particle 2. For "0.1 0.2 x 0.3",
      // the x leaves PNEWC[1] alone and 0.3 goes to PNEWL[2].
      const auto item = next();
      // A file with too few numbers still counts as read.
      if (!item) return true;
      if (*item) (*column)[std::size_t(i)] = **item;
    }
  return true;
}

// Writes one line per particle in the layer, row, column order that Read_Particle_File expects. A
// count of 0 gives an empty text.
std::string Particle_File_Text(const Moc3dParticlePositions& table, int count) {
  std::string t;
  count = std::clamp(count, 0, Moc3dParticlePositions::kCount);
  for (std::size_t i = 1; i <= std::size_t(count); ++i)
    t += signed_text(table.PNEWL[i]) + " " + signed_text(table.PNEWR[i]) + " " + signed_text(table.PNEWC[i]) + "\r\n";
  return t;
}

// Refreshes the section in the model itself and then returns a copy, so edits to the result reach
// the model only through Store_Particles.
Moc3dParticleSettings Load_Particle_Settings(const fs::path& ini) {
  read_section("MOC3D Particles", ini);
  return Model.MOC3DParticles;
}

std::array<std::string, 4> Particle_Texts(const Moc3dParticleSettings& s) {
  return {signed_integer_text(s.npmax), signed_text(s.celdis), signed_text(s.fzero), signed_integer_text(s.nptpnd)};
}

// The dimensions are those of Moc3d_Grid_Dimensions. Custom counts pass for any grid, while
// positive ones depend on it: 8 passes in three dimensions and is refused in two. Zero never
// passes, and value is set only on acceptance.
Check Nptpnd_Check(const std::string& text, int dimensions, std::int16_t& value) {
  const auto v = box_whole(text);
  const bool custom = v && *v >= -Moc3dParticlePositions::kCount && *v <= -1;
  bool valid = custom;
  const char* message = nullptr;
  switch (dimensions) {
    case 1:
      valid = valid || (v && *v >= 1 && *v <= 4);
      message = "Valid range is -200 to -1 or 1 to 4";
      break;
    case 3:
      valid = valid || (v && (*v == 1 || *v == 8 || *v == 27));
      message = "Valid values are -200 to -1, 1, 8 or 27";
      break;
    default:
      valid = valid || (v && (*v == 1 || *v == 4 || *v == 9 || *v == 16));
      message = "Valid values are -200 to -1, 1, 4, 9 or 16";
      break;
  }
  if (!valid) return warning_box(3, message);
  value = *v;
  return std::nullopt;
}

std::optional<float> Position_Cell(const std::string& text) {
  const auto v = box_number(text);
  // The limits are tested before narrowing. As 0.5 is exact in a single, the conversion cannot
  // carry an accepted value past them.
  if (!v || *v < -0.5 || *v > 0.5) return std::nullopt;
  return static_cast<float>(*v);
}

Refusal Position_Cell_Refusal() { return error_box(-1, "Valid range is -0.5 to +0.5"); }

Check Particles_OK(const std::array<std::string, 4>& texts, int interpolation_entry, int dimensions,
                   Moc3dParticleSettings& s) {
  const auto npmax = box_value(texts[0]);
  const auto npmax_whole = npmax ? to_int32(*npmax) : std::nullopt;
  if (!npmax_whole || *npmax_whole < 0) return warning_box(0, "Valid range is 0 to 2,147,483,647");
  const auto celdis = box_value(texts[1]);
  const auto celdis_single = celdis ? to_single(*celdis) : std::nullopt;
  // Written as a negated comparison so that a NaN is refused along with zero and negative values.
  if (!celdis_single || !(*celdis_single > 0)) return warning_box(1, "Value must be > 0");
  const auto fzero = box_value(texts[2]);
  const auto fzero_single = fzero ? to_single(*fzero) : std::nullopt;
  if (!fzero_single || *fzero_single < 0 || *fzero_single > 1) return warning_box(2, "Value must be >= 0 and <= 1 ");
  // The grid decides what MOC3D accepts here; a value typed and confirmed
  // with OK at once gets the same check as one that left its box.
  std::int16_t nptpnd = 0;
  if (Check refused = Nptpnd_Check(texts[3], dimensions, nptpnd)) return refused;
  s.npmax = *npmax_whole;
  s.celdis = *celdis_single;
  s.fzero = *fzero_single;
  s.nptpnd = nptpnd;
  // List entry 1 stores 2; any other entry, including -1 for no selection, stores 1.
  s.intrpl = static_cast<std::int16_t>(interpolation_entry == 1 ? 2 : 1);
  return std::nullopt;
}

std::string Store_Particles(const Moc3dParticleSettings& s, const fs::path& model_base, const fs::path& ini) {
  // Must come before the section is written, because Write_Model_Section takes its values from the
  // model.
  Model.MOC3DParticles = s;
  Write_Model_Section(Model, "MOC3D Particles", ini);
  std::string failed;
  // Only a negative nptpnd uses custom positions. Otherwise an existing position file is left
  // untouched and failed stays empty.
  if (s.nptpnd < 0)
    failed = Replace_File(Particle_File_Path(model_base),
                          Particle_File_Text(ParticlePositions, Custom_Particle_Count(s.nptpnd)));
  mark_main_package({9, 1});
  return failed;
}

// ---------------------------------------------------------------- conjugate-gradient solver

Moc3dSolverSettings Load_Cg_Settings(const fs::path& ini) {
  read_section("MOC3DCG1", ini);
  return Model.MOC3DCG1;
}

std::array<std::string, 4> Cg_Texts(const Moc3dSolverSettings& s) {
  return {signed_text(s.FDTMTH), signed_integer_text(s.NCXIT), signed_text(s.EPSSLV), signed_integer_text(s.MAXIT)};
}

// Turns the stored direction 1..6 into list entry 0..5, with any other value showing the first
// entry. Cg_OK reverses this, so entry 2 is stored as 3.
int Direction_Entry(int idirec) { return idirec >= 1 && idirec <= 6 ? idirec - 1 : 0; }

Check Cg_OK(const std::array<std::string, 4>& texts, int direction_entry, Moc3dSolverSettings& s) {
  const auto fdtmth = box_value(texts[0]);
  const auto fdtmth_single = fdtmth ? to_single(*fdtmth) : std::nullopt;
  if (!fdtmth_single || *fdtmth_single < 0 || *fdtmth_single > 1)
    return error_box(0, "Value must be >= 0.0 and <= 1.0");
  const auto ncxit = box_whole(texts[1]);
  if (!ncxit || *ncxit < 1) return error_box(1, "Value must be > 0");
  const auto epsslv = box_value(texts[2]);
  const auto epsslv_single = epsslv ? to_single(*epsslv) : std::nullopt;
  if (!epsslv_single || !(*epsslv_single > 0)) return error_box(2, "Value must be > 0.0 and should not <= 1E-7");
  const auto maxit = box_whole(texts[3]);
  if (!maxit || *maxit < 1) return error_box(3, "Value must be > 0");
  // The clamp turns a missing selection of -1 into direction 1.
  s.IDIREC = static_cast<std::int16_t>(std::clamp(direction_entry, 0, 5) + 1);
  s.FDTMTH = *fdtmth_single;
  s.NCXIT = *ncxit;
  s.EPSSLV = *epsslv_single;
  s.MAXIT = *maxit;
  return std::nullopt;
}

bool Store_Cg(const Moc3dSolverSettings& s, const fs::path& ini) {
  Model.MOC3DCG1 = s;
  const bool written = Write_Model_Section(Model, "MOC3DCG1", ini);
  // The marking stands first in the condition so that it also runs when the section could not be
  // written.
  return mark_main_package({9, 4}) && written;
}

// ---------------------------------------------------------------- output control

std::array<std::string, 4> Moc3d_Oc_N_Texts(const Moc3dOutputControlSettings& oc) {
  return {signed_integer_text(oc.CN), signed_integer_text(oc.VN), signed_integer_text(oc.PN),
          signed_integer_text(oc.DN)};
}

Check Moc3d_Oc_OK(const std::array<std::string, 4>& n_texts, const std::string& cinact_text,
                  Moc3dOutputControlSettings& oc, float& cinact) {
  std::array<std::int16_t, 4> n{};
  for (std::size_t i = 0; i < 4; ++i) {
    // Any 16-bit value is accepted here, negative numbers and zero included.
    const auto v = box_whole(n_texts[i]);
    if (!v) return error_box(int(i), "Valid range is -32768 to 32767");
    n[i] = *v;
  }
  const auto c = box_value(cinact_text);
  const auto c_single = c ? to_single(*c) : std::nullopt;
  // Index 4 is the CINACT box, which follows the four N boxes; it is refused without a message
  // text.
  if (!c_single) return Refuse_Quietly(4);
  oc.CN = n[0];
  oc.VN = n[1];
  oc.PN = n[2];
  oc.DN = n[3];
  cinact = *c_single;
  return std::nullopt;
}

bool Store_Moc3d_Oc(const Moc3dOutputControlSettings& oc, float cinact, const fs::path& ini) {
  Model.Moc3dOutputControl = oc;
  Model.OPTIONS.CINACT = cinact;
  bool written = Write_Model_Section(Model, "Moc3d Output Control", ini);
  // CINACT belongs to the OPTIONS section, so it needs a write of its own. The call stands before
  // the && so that it is made even if the first write failed.
  written = Write_Model_Key(Model, "OPTIONS", "CINACT", ini) && written;
  return mark_main_package({8, 4}) && written;
}

}  // namespace aq

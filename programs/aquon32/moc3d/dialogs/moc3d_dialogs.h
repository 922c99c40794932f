#pragma once
// The MOC3D dialogs' logic: the transport subgrid, dispersion and reaction,
// the fixed-head zone concentrations, the particle parameters with their
// custom positions, the conjugate-gradient solver and the output control.
// Each check reads the boxes' texts as typed (a comma ends the number) and
// names the box that takes the focus; the table cells read a comma as a
// point. Each store writes what the dialog owns and marks "mocmain.dat" (and
// the other MOC3D files where the subgrid changed) for writing.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/moc3d/moc3d_settings.h"

namespace aq {

// The settings file of the open model into the program's settings, for its
// NCOL, NROW, NLAY; a message when a value of the file does not fit.
std::string Load_Open_Moc3d_Settings();
// The program's settings into the open model's settings file; empty or the
// message of a failed write.
std::string Save_Open_Moc3d_Settings();

// A table cell that takes a value of 0 or more ("," read as "."): the value,
// or empty after a refusal ("Value must be >= 0").
std::optional<float> Nonnegative_Cell(const std::string& text);
Refusal Nonnegative_Cell_Refusal();

// ---------------------------------------------------------------- subgrid

// The six boxes: first and last layer, row, column.
std::array<std::string, 6> Subgrid_Texts(const Moc3dSubgrid& g);
// Each bound from 1 to NLAY, NROW or NCOL ("Valid range is 1 to" and the
// maximum); a first bound above its last is refused too, since MOC3D cannot
// take an empty subgrid.
Check Subgrid_OK(const std::array<std::string, 6>& texts, int ncol, int nrow, int nlay, Moc3dSubgrid& g);
// OK: the subgrid into the settings, [MOC3D] of the model file, the menu
// item checked, every MOC3D file marked, the settings file saved. Empty or
// the message of a failed save.
std::string Store_Subgrid(const Moc3dSubgrid& g);

// ---------------------------------------------------------------- dispersion and reaction

// The decay rate and diffusion coefficient boxes.
std::array<std::string, 2> Dispersion_Texts(const Moc3dSettingsRecord& s);
// Both 0 or more ("Value must be >= 0"); into s.
Check Dispersion_Reaction_OK(const std::array<std::string, 2>& texts, Moc3dSettingsRecord& s);
// OK (and the fixed-head dialog's OK): the settings file saved, the menu item
// of cell checked, "mocmain.dat" marked. Empty or the message of a failed
// save.
std::string Store_Moc3d_Settings_Dialog(MenuCell cell);

// ---------------------------------------------------------------- particles

// The custom initial positions of particles within a cell (1..200), kept
// for as long as the program runs.
struct Moc3dParticlePositions {
  static constexpr int kCount = 200;
  std::array<float, kCount + 1> PNEWL{}, PNEWR{}, PNEWC{};  // element 0 unused
};
extern Moc3dParticlePositions ParticlePositions;

// 1, 2 or 3: the directions in which the grid has more than one cell (a
// grid of one cell counts as 2).
int Moc3d_Grid_Dimensions(int ncol, int nrow, int nlay);

// The number of custom positions an NPTPND asks for: |NPTPND| when it is
// negative, never more than the table holds; 0 otherwise.
int Custom_Particle_Count(int nptpnd);

// The particle file <model>.mpp.
std::filesystem::path Particle_File_Path(const std::filesystem::path& model_base);
// Reads count entries (three numbers each, separated by blanks, commas or
// line ends) into the table; entries the file lacks keep their values.
// False when the file is missing.
bool Read_Particle_File(const std::filesystem::path& path, int count, Moc3dParticlePositions& table);
// Entries 1..count, one line each.
std::string Particle_File_Text(const Moc3dParticlePositions& table, int count);

// The five keys of [MOC3D Particles] read from the model file.
Moc3dParticleSettings Load_Particle_Settings(const std::filesystem::path& ini);
// NPMAX, CELDIS, FZERO, NPTPND.
std::array<std::string, 4> Particle_Texts(const Moc3dParticleSettings& s);
// The NPTPND box as it loses the focus: the value the grid allows, or the
// refusal with the values it does allow.
Check Nptpnd_Check(const std::string& text, int dimensions, std::int16_t& value);
// A position cell ("," read as "."): from -0.5 to 0.5.
std::optional<float> Position_Cell(const std::string& text);
Refusal Position_Cell_Refusal();
// OK's checks in their order, NPTPND included, then the values into s
// (INTRPL from the list entry, 0 for "Linear").
Check Particles_OK(const std::array<std::string, 4>& texts, int interpolation_entry, int dimensions,
                   Moc3dParticleSettings& s);
// OK: the settings into the model and [MOC3D Particles], the particle file
// for a negative NPTPND, the menu item checked, "mocmain.dat" marked. Empty
// or the message of a file that could not be written.
std::string Store_Particles(const Moc3dParticleSettings& s, const std::filesystem::path& model_base,
                            const std::filesystem::path& ini);

// ---------------------------------------------------------------- conjugate-gradient solver

Moc3dSolverSettings Load_Cg_Settings(const std::filesystem::path& ini);
// FDTMTH, NCXIT, EPSSLV, MAXIT.
std::array<std::string, 4> Cg_Texts(const Moc3dSolverSettings& s);
// The list entry of IDIREC (the first for a value outside 1..6).
int Direction_Entry(int idirec);
Check Cg_OK(const std::array<std::string, 4>& texts, int direction_entry, Moc3dSolverSettings& s);
// OK: the settings into the model and [MOC3DCG1], "mocmain.dat" marked, the
// solver switched on.
bool Store_Cg(const Moc3dSolverSettings& s, const std::filesystem::path& ini);

// ---------------------------------------------------------------- output control

// The N boxes of the four tabs: CN, VN, PN, DN.
std::array<std::string, 4> Moc3d_Oc_N_Texts(const Moc3dOutputControlSettings& oc);
// The checks: each N box (field i is tab i) within 16 bits, then the CNOFLO
// box (field 4) readable, refused with a beep only. The N values into oc,
// the CNOFLO value into cinact.
Check Moc3d_Oc_OK(const std::array<std::string, 4>& n_texts, const std::string& cinact_text,
                  Moc3dOutputControlSettings& oc, float& cinact);
// OK: the settings into the model, [Moc3d Output Control] and [OPTIONS]
// CINACT, the menu item checked, "mocmain.dat" marked.
bool Store_Moc3d_Oc(const Moc3dOutputControlSettings& oc, float cinact, const std::filesystem::path& ini);

}  // namespace aq

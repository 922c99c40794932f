#pragma once
// The dispersion layer file <model>.DPS of the MT3D and MT3DMS dispersion
// package: per layer the ratios TRPT and TRPV of the transverse to the
// longitudinal dispersivity and the molecular diffusion coefficient DMCOEF.
// Plain text, no header, one line per layer: the three values in the signed
// number text, one blank between them, CR LF at the end.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace aq {

struct DispersionTable {
  static constexpr int kLayers = 80;
  // Per layer 1..80 (element 0 unused).
  std::array<float, kLayers + 1> TRPT{}, TRPV{}, DMCOEF{};
};

// The table of the open model (one per program).
extern DispersionTable Dispersion;

// The file of a model: its base + ".DPS" (found in any letter case).
std::filesystem::path Dispersion_File_Path(const std::filesystem::path& model_base);

// Layers 1..nlay: TRPT 0.1, TRPV 0.1, DMCOEF 0.
void Reset_Dispersion(DispersionTable& table, int nlay);

// The lines of layers 1..nlay.
std::string Dispersion_File_Text(const DispersionTable& table, int nlay);

// Reads one line per layer for layers 1..nlay over what the table holds: the
// values of a line are separated by blanks or commas; a layer without a line,
// or a value missing from its line, keeps what it had. Empty, or a message
// naming the file at path when a value lies beyond the single range (that
// value is not taken).
std::string Parse_Dispersion_File(std::string_view text, int nlay, const std::filesystem::path& path,
                                  DispersionTable& table);

// The defaults for layers 1..nlay, then the file when it exists. Empty or a
// message.
std::string Read_Dispersion_File(DispersionTable& table, int nlay, const std::filesystem::path& path);

// Creates or replaces the file with the lines of layers 1..nlay. Empty or a
// message.
std::string Write_Dispersion_File(const DispersionTable& table, int nlay, const std::filesystem::path& path);

}  // namespace aq

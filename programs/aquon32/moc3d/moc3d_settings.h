#pragma once
// The MOC3D settings that the model file does not hold, in memory and in the
// settings file <model>.moc: whether dispersion is simulated, the decay rate
// and diffusion coefficient, the transport subgrid, the source concentration
// of the 200 fixed-head zones and five values per layer.
//
// The file is text with CR LF line ends: line 1 the dispersion switch, 2 the
// decay rate, 3 the diffusion coefficient, 4 the subgrid as first and last
// layer, column, row; lines 5-24 the zone concentrations, ten a line; then
// the groups of five layer values, ten layers a line, the last line without
// a line end when NLAY is no multiple of 10. Numbers are the signed number
// text; a reader takes the items one after another whatever the lines.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace aq {

struct Moc3dSubgrid {
  std::int16_t FirstLayer = 1, LastLayer = 1, FirstRow = 1, LastRow = 1, FirstColumn = 1, LastColumn = 1;
  friend bool operator==(const Moc3dSubgrid&, const Moc3dSubgrid&) = default;
};

struct Moc3dSettingsRecord {
  static constexpr int kZones = 200;
  static constexpr int kLayers = 80;
  std::int16_t SimulateDispersion = 0;  // -1 simulated
  float DecayRate = 0, DiffusionCoefficient = 0;
  Moc3dSubgrid Subgrid;
  std::array<float, kZones + 1> FixedHeadZoneConc{};  // 1..200, element 0 unused
  // Per layer 1..80, element 0 unused.
  std::array<float, kLayers + 1> LongDispersivity{}, HorizTransDispersivity{}, VertTransDispersivity{},
      LayerRetardation{}, OutsideConcentration{};
  friend bool operator==(const Moc3dSettingsRecord&, const Moc3dSettingsRecord&) = default;
};

// The settings of the open model (one per program).
extern Moc3dSettingsRecord Moc3dSettings;

// The file of a model: its base + ".moc" (found in any letter case).
std::filesystem::path Moc3d_Settings_Path(const std::filesystem::path& model_base);

// The values without a settings file: nothing simulated, the whole grid as
// subgrid, every zone and layer value 0 but the retardation 1 (layers
// 1..nlay).
void Reset_Moc3d_Settings(Moc3dSettingsRecord& s, int ncol, int nrow, int nlay);

std::string Moc3d_Settings_Text(const Moc3dSettingsRecord& s, int nlay);

// Reads the items in file order into s, for layers 1..nlay; what the text
// does not hold keeps its value. An item that is no number reads as 0.
// Empty, or a message naming the file at path when a value does not fit its
// field (that value is not taken).
std::string Parse_Moc3d_Settings(std::string_view text, int nlay, const std::filesystem::path& path,
                                 Moc3dSettingsRecord& s);

// The settings file at path into s, or the defaults when it does not exist.
// Empty or a message.
std::string Load_Moc3d_Settings(Moc3dSettingsRecord& s, const std::filesystem::path& path, int ncol, int nrow,
                                int nlay);

// Creates or replaces the settings file at path with layers 1..nlay. Empty or
// the message of a failed write.
std::string Save_Moc3d_Settings(const Moc3dSettingsRecord& s, const std::filesystem::path& path, int nlay);

// Renumbers the subgrid and the layer values for a refined grid: the maps
// give, for every new column (row, layer) from 1 (element 0 unused), the old
// one it was cut from. A first bound becomes the first new index cut from it,
// a last bound the last one; a bound that no new index maps to stays. Every
// new layer takes the values of its old layer.
void Remap_Moc3d_Settings(Moc3dSettingsRecord& s, std::span<const std::int16_t> ColumnMap,
                          std::span<const std::int16_t> RowMap, std::span<const std::int16_t> LayerMap);

}  // namespace aq

#pragma once
// The layer options of the model (<model>.l): per layer the layer type, the
// anisotropy factor and how transmissivity, vertical leakance and storage
// coefficient are obtained, and whether the layer takes part in interbed
// storage and the density package.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace aq {

struct LayerOptions {
  static constexpr int kLayers = 80;
  // Indexed by layer 1..80; element 0 unused.
  std::array<std::int16_t, kLayers + 1> LAYCON{};
  std::array<float, kLayers + 1> TRPY{};
  // -1: the input writer calculates the layer's value; otherwise the user
  // specifies it.
  std::array<std::int16_t, kLayers + 1> TransmissivityMode{}, LeakanceMode{}, StorageMode{};
  std::array<std::int16_t, kLayers + 1> InterbedLayer{}, DensityLayer{};
  // Layers whose LAYCON is above 3 (a confining bed below them).
  std::int16_t ConfiningBedCount = 0;

  LayerOptions();
};

// The layer options of the open model (one per program).
extern LayerOptions Layers;

// Every layer confined, anisotropy 1, the three values calculated, no
// interbed or density layers.
void Reset_Layer_Options(LayerOptions& options);

// The file's text for layers 1..nlay.
std::string Layer_Options_Text(const LayerOptions& options, int nlay);

// Reads the text by list input: the defaults first, then what the file
// holds (at most 80 layers are stored); values missing at the end keep the
// defaults. Empty on success, otherwise a message about the file at path.
std::string Parse_Layer_Options(std::string_view text, const std::filesystem::path& path,
                                LayerOptions& options);

// Reads <model>.l; a missing file gives the defaults. Empty or a message.
std::string Read_Layer_Options(LayerOptions& options, const std::filesystem::path& path);
// Writes <model>.l for layers 1..nlay, replacing it. Empty or a message.
std::string Write_Layer_Options(const LayerOptions& options, int nlay,
                                const std::filesystem::path& path);

}  // namespace aq

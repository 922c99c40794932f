/*
 * Holds the layer options of the open model and converts them to and from the text of their file.
 * Layer_Options_Text and Parse_Layer_Options must agree on the order: the layer count, all LAYCON
 * values, all TRPY values, then one row of seven values for each layer. Reading starts from the
 * defaults, so whatever the text fails to supply still has a usable value.
 */
#include "aquon32/core/layer_options.h"

#include <algorithm>
#include <type_traits>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

LayerOptions Layers;

LayerOptions::LayerOptions() { Reset_Layer_Options(*this); }

void Reset_Layer_Options(LayerOptions& o) {
  o.LAYCON.fill(0);
  o.TRPY.fill(1.0f);
  o.TransmissivityMode.fill(-1);
  o.LeakanceMode.fill(-1);
  o.StorageMode.fill(-1);
  o.InterbedLayer.fill(0);
  o.DensityLayer.fill(0);
  o.ConfiningBedCount = 0;
}

std::string Layer_Options_Text(const LayerOptions& o, int nlay) {
  // The clamp keeps the loops inside the arrays, and the count written is the clamped one, so it
  // matches the rows that follow.
  nlay = std::clamp(nlay, 0, LayerOptions::kLayers);
  std::string s = printed_integer(nlay) + kLineEnd;
  for (int k = 1; k <= nlay; ++k) s += printed_integer(o.LAYCON[k]) + kLineEnd;
  for (int k = 1; k <= nlay; ++k) s += signed_text(o.TRPY[k]) + kLineEnd;
  const std::string reserved = signed_text(0.0f);
  for (int k = 1; k <= nlay; ++k) {
    // Parse_Layer_Options reads these five in the same order and then passes over the two reserved
    // zeros.
    for (int v : {o.InterbedLayer[k], o.TransmissivityMode[k], o.LeakanceMode[k],
                  o.StorageMode[k], o.DensityLayer[k]})
      s += signed_integer_text(v) + " ";
    s += reserved + " " + reserved + kLineEnd;
  }
  return s;
}

std::string Parse_Layer_Options(std::string_view text, const std::filesystem::path& path,
                                LayerOptions& o) {
  // The defaults go in before the first return, so a file without a usable count leaves no options
  // of an earlier model.
  Reset_Layer_Options(o);
  ListInput in(text);
  bool bad = false;
  std::int16_t count = 0;
  if (!in.next_into(count, bad) || count < 0 || bad)
    return "The layer options file " + path.string() +
           " does not begin with a number of layers; every layer keeps its default options.";
  // Values of layers beyond 80 are read past and not stored.
  const int n = std::min<int>(count, LayerOptions::kLayers);
  std::int16_t skip16 = 0;
  float skip = 0;
  // Gives the layer's element, or a throwaway variable for a layer beyond n. With a count of 100,
  // all 100 LAYCON values must be consumed, or TRPY would start reading at the value of layer 81.
  auto at = [&](auto& array, int k) -> auto& {
    using T = std::remove_reference_t<decltype(array[0])>;
    if constexpr (std::is_same_v<T, float>) return k <= n ? array[k] : skip;
    else return k <= n ? array[k] : skip16;
  };
  bool more = true;
  for (int k = 1; more && k <= count; ++k) {
    more = in.next_into(at(o.LAYCON, k), bad);
    // The test of k also keeps the index within the array.
    if (more && k <= n && o.LAYCON[k] > 3) ++o.ConfiningBedCount;
  }
  for (int k = 1; more && k <= count; ++k) more = in.next_into(at(o.TRPY, k), bad);
  for (int k = 1; more && k <= count; ++k) {
    more = in.next_into(at(o.InterbedLayer, k), bad) &&
           in.next_into(at(o.TransmissivityMode, k), bad) &&
           in.next_into(at(o.LeakanceMode, k), bad) && in.next_into(at(o.StorageMode, k), bad) &&
           in.next_into(at(o.DensityLayer, k), bad) && in.next_into(skip, bad) &&
           in.next_into(skip, bad);
  }
  // A value that does not fit sets bad and reading goes on; running out of items clears more and
  // ends every loop.
  if (bad || !more)
    return "The layer options file " + path.string() +
           " is damaged: the options that could not be read keep their defaults.";
  if (count > LayerOptions::kLayers)
    return "The layer options file " + path.string() + " holds " + std::to_string(count) +
           " layers; a model has at most 80, and the options of the first 80 are used.";
  return {};
}

std::string Read_Layer_Options(LayerOptions& o, const std::filesystem::path& path) {
  return Read_Or_Reset(path, [&] { Reset_Layer_Options(o); },
                       [&](std::string_view text) { return Parse_Layer_Options(text, path, o); });
}

std::string Write_Layer_Options(const LayerOptions& o, int nlay, const std::filesystem::path& path) {
  return Replace_File(path, Layer_Options_Text(o, nlay));
}

}  // namespace aq

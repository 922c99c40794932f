#include "aquon32/core/layer_options.h"

#include <algorithm>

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
  nlay = std::clamp(nlay, 0, LayerOptions::kLayers);
  std::string s = printed_integer(nlay) + kLineEnd;
  for (int k = 1; k <= nlay; ++k) s += printed_integer(o.LAYCON[k]) + kLineEnd;
  for (int k = 1; k <= nlay; ++k) s += signed_text(o.TRPY[k]) + kLineEnd;
  const std::string reserved = signed_text(0.0f);
  for (int k = 1; k <= nlay; ++k) {
    for (int v : {o.InterbedLayer[k], o.TransmissivityMode[k], o.LeakanceMode[k],
                  o.StorageMode[k], o.DensityLayer[k]})
      s += signed_integer_text(v) + " ";
    s += reserved + " " + reserved + kLineEnd;
  }
  return s;
}

namespace {

// One 16-bit value; false when the file has no more values.
bool read_int16(ListInput& in, std::int16_t& target, bool& bad) {
  const auto v = in.next_number();
  if (!v) return false;
  if (const auto n = to_int16(*v)) target = *n;
  else bad = true;
  return true;
}

}  // namespace

std::string Parse_Layer_Options(std::string_view text, const std::filesystem::path& path,
                                LayerOptions& o) {
  Reset_Layer_Options(o);
  ListInput in(text);
  bool bad = false;
  std::int16_t count = 0;
  if (!read_int16(in, count, bad) || count < 0 || bad)
    return "The layer options file " + path.string() +
           " does not begin with a number of layers; every layer keeps its default options.";
  const int n = std::min<int>(count, LayerOptions::kLayers);
  // Values of layers beyond 80 are read past and not stored.
  auto slot = [&](auto& array, int k) -> std::int16_t* {
    static std::int16_t discard;
    return k <= n ? &array[k] : &discard;
  };
  bool more = true;
  for (int k = 1; more && k <= count; ++k) {
    more = read_int16(in, *slot(o.LAYCON, k), bad);
    if (more && k <= n && o.LAYCON[k] > 3) ++o.ConfiningBedCount;
  }
  for (int k = 1; more && k <= count; ++k) {
    const auto v = in.next_number();
    more = v.has_value();
    if (!more) break;
    const auto f = to_single(*v);
    if (!f) bad = true;
    else if (k <= n) o.TRPY[k] = *f;
  }
  for (int k = 1; more && k <= count; ++k) {
    more = read_int16(in, *slot(o.InterbedLayer, k), bad) &&
           read_int16(in, *slot(o.TransmissivityMode, k), bad) &&
           read_int16(in, *slot(o.LeakanceMode, k), bad) &&
           read_int16(in, *slot(o.StorageMode, k), bad) &&
           read_int16(in, *slot(o.DensityLayer, k), bad);
    for (int r = 0; more && r < 2; ++r) more = in.next_number().has_value();
  }
  if (bad)
    return "The layer options file " + path.string() +
           " holds values that are not possible; those layers keep their default options.";
  return {};
}

std::string Read_Layer_Options(LayerOptions& o, const std::filesystem::path& path) {
  const auto text = Read_Whole_Text(path);
  if (!text) {
    Reset_Layer_Options(o);
    return {};
  }
  return Parse_Layer_Options(*text, path, o);
}

std::string Write_Layer_Options(const LayerOptions& o, int nlay, const std::filesystem::path& path) {
  return Replace_File(path, Layer_Options_Text(o, nlay));
}

}  // namespace aq

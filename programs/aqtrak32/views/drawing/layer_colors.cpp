/*
 * Keeps one colour per layer in a small binary file beside the open model. Load_Layer_Colors sizes
 * both layer tables for the current grid, then fills them from the file, or builds a ramp and
 * passes it to Save_Layer_Colors. Reading and writing share one fixed layout, put together byte by
 * byte with the low byte first, so it does not depend on the machine's byte order. The tables
 * count layers from 1, and entry 0 is a placeholder.
 */
#include "aqtrak32/views/drawing/layer_colors.h"

#include <cmath>
#include <fstream>

#include "platform/files.h"

namespace aqtrak {

namespace {
constexpr std::size_t kRecord = 24;

void put16(std::ostream& out, std::int16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF)};
  out.write(reinterpret_cast<const char*>(b), 2);
}
}  // namespace

std::filesystem::path Layer_Color_Path(const TrackModel& model) {
  return Model_Base(model.OpenModelPath).native() + ".lyp";
}

void Load_Layer_Colors(TrackModel& m) {
  const int nlay = m.NLAY();
  m.LayerColors.assign(std::size_t(nlay + 1), 0);
  m.LayerColorTails.assign(std::size_t(nlay + 1), {});
  // Without an open model (a failed import) there is no colour file: a
  // base of nothing would name ".lyp" in the current folder.
  const bool model_open = !m.OpenModelPath.empty();
  std::ifstream in;
  if (model_open) in.open(Layer_Color_Path(m), std::ios::binary);
  if (in) {
    // A file shorter than the table (the model gained layers) leaves the
    // layers past its end at zero.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto byte = [&](std::size_t at) { return at < bytes.size() ? bytes[at] : 0u; };
    m.UseLayerColors = std::int16_t(byte(0) | (byte(1) << 8)) != 0;
    for (int k = 1; k <= nlay; ++k) {
      // The header takes 2 + 5 * 2 = 12 bytes, so layer 1 starts at 12 and layer 3 at 12 + 24 * 2
      // = 60.
      const std::size_t at = 12 + kRecord * std::size_t(k - 1);
      m.LayerColors[std::size_t(k)] = std::int32_t(byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16) |
                                                   (std::uint32_t(byte(at + 3)) << 24));
      for (std::size_t b = 0; b < 20; ++b) m.LayerColorTails[std::size_t(k)][b] = std::uint8_t(byte(at + 4 + b));
    }
    return;
  }
  m.UseLayerColors = false;
  // With 4 layers the step is 63.75 rounded to 64, which gives 64, 128, 192 and, capped, 255.
  const int step = int(std::nearbyint(255.0 / nlay));
  for (int k = 1; k <= nlay; ++k) m.LayerColors[std::size_t(k)] = 65536 * std::min(255, k * step);
  if (model_open) Save_Layer_Colors(m);
}

bool Save_Layer_Colors(const TrackModel& m) {
  if (m.OpenModelPath.empty()) return false;
  std::ofstream out(Layer_Color_Path(m), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  put16(out, m.UseLayerColors ? 1 : 0);
  for (int w = 0; w < 5; ++w) put16(out, 0);
  for (int k = 1; k <= m.NLAY(); ++k) {
    // A layer past the end of the tables is written as zeros, so the file still gets NLAY records.
    const std::uint32_t c = k < int(m.LayerColors.size()) ? std::uint32_t(m.LayerColors[std::size_t(k)]) : 0;
    const unsigned char b[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
    std::array<std::uint8_t, 20> tail{};
    if (k < int(m.LayerColorTails.size())) tail = m.LayerColorTails[std::size_t(k)];
    out.write(reinterpret_cast<const char*>(tail.data()), 20);
  }
  // Flushing here lets a late write error show in the result.
  return bool(out.flush());
}

}  // namespace aqtrak

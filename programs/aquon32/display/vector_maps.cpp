#include "aquon32/display/vector_maps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "aquon32/core/number_forms.h"

namespace aq {

void MapPlacement::place(float x, float y, float& X, float& Y) const {
  X = x * FACTOR + SHIFT_X;
  Y = y * FACTOR + SHIFT_Y;
  if (!local) return;
  const float dx = X - left, dy = Y - top;
  X = dx * cos_angle + dy * sin_angle;
  Y = dx * sin_angle - dy * cos_angle;
}

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kTwoPi = 2.0f * 3.14159265358979323846f;

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

enum class Entity { None, Point, Line, Circle, Text, Arc, Polyline, Vertex, Solid, LwPolyline };

Entity entity_of(const std::string& name) {
  static const std::pair<const char*, Entity> names[] = {
      {"POINT", Entity::Point}, {"LINE", Entity::Line},         {"CIRCLE", Entity::Circle},
      {"TEXT", Entity::Text},   {"ARC", Entity::Arc},           {"POLYLINE", Entity::Polyline},
      {"VERTEX", Entity::Vertex}, {"SOLID", Entity::Solid},     {"LWPOLYLINE", Entity::LwPolyline}};
  for (const auto& [n, e] : names)
    if (name == n) return e;
  return Entity::None;
}

// A group code: a whole number, nothing else on its line.
std::optional<int> group_code(const std::string& text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  int v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -v : v;
}

// The bytes of the file that getline took for line: its text and the line
// break, which the last line of a file may lack.
std::int64_t line_bytes(const std::istream& in, const std::string& line) {
  return static_cast<std::int64_t>(line.size()) + (in.eof() ? 0 : 1);
}

// The share of the file read, 0..100 (100 when its size is not known).
int percent_of(std::int64_t consumed, std::int64_t total) {
  if (total <= 0) return 100;
  return static_cast<int>(round_half_even(static_cast<double>(std::min(consumed, total)) * 100.0 / static_cast<double>(total)));
}

// Reads lines and tells how much of the file they took.
class LineReader {
 public:
  LineReader(std::istream& in, std::int64_t total) : in_(in), total_(total) {}
  bool next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    consumed_ += line_bytes(in_, line);
    ++lines_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  int percent() const { return percent_of(consumed_, total_); }
  // The line (from 1) taken last.
  std::int64_t line_number() const { return lines_; }

 private:
  std::istream& in_;
  std::int64_t total_;
  std::int64_t consumed_ = 0;
  std::int64_t lines_ = 0;
};

// The values of one entity by group code, and which were read.
struct Groups {
  std::array<double, 100> value{};
  std::array<bool, 100> seen{};
  std::string text;
  // A light-weight polyline's vertices in their order (each 10 starts one).
  std::vector<std::pair<double, double>> vertices;
  bool has(std::initializer_list<int> codes) const {
    for (int c : codes)
      if (!seen[std::size_t(c)]) return false;
    return true;
  }
  float f(int code) const { return static_cast<float>(value[std::size_t(code)]); }
};

bool uses(Entity e, int code) {
  if (code == 62) return true;
  switch (e) {
    case Entity::Point:
    case Entity::Vertex: return code == 10 || code == 20;
    case Entity::Line: return code == 10 || code == 20 || code == 11 || code == 21;
    case Entity::Circle: return code == 10 || code == 20 || code == 40;
    case Entity::Arc: return code == 10 || code == 20 || code == 40 || code == 50 || code == 51;
    case Entity::Text: return code == 1 || code == 10 || code == 20 || code == 40 || code == 41 || code == 50 || code == 51;
    case Entity::Solid: return (code >= 10 && code <= 13) || (code >= 20 && code <= 23);
    case Entity::LwPolyline: return code == 10 || code == 20 || code == 70;
    default: return false;
  }
}

// A name that may stand after group code 0: letters, digits and
// underscores with a letter among them (a number is a group code that
// follows a value of 0).
bool entity_name(const std::string& name) {
  bool letter = false;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') letter = true;
    else if (!(c >= '0' && c <= '9') && c != '_') return false;
  }
  return letter;
}

// Entity names of the ENTITIES section that draw nothing themselves but
// belong to a drawn polyline.
bool polyline_part(const std::string& name) { return name == "VERTEX" || name == "SEQEND"; }

}  // namespace

DxfReadResult Read_DXF_Map(std::istream& in, std::int64_t total_bytes, const MapPlacement& place, std::int32_t slot_colour,
                  const DxfPalette& palette, MapSink& sink, const MapProgress& progress,
                  const DxfReadOptions& options) {
  DxfReadResult result;
  LineReader reader(in, total_bytes);
  std::int32_t colour = slot_colour;
  bool polyline_open = false;
  std::set<std::string> not_drawn;
  // Where the reader stands, for telling which entity types are not drawn:
  // after a group code 0, at the 2 and the name that follow SECTION, in the
  // ENTITIES section. The entities of the BLOCKS section are block
  // definitions, drawn only where an INSERT places them (which this reader
  // does not), never at their definition coordinates.
  bool after_zero = false, at_section_code = false, at_section_name = false, in_entities = false,
       in_blocks = false;
  std::string line, last;
  while (!(options.stop_at_eof && upper(trimmed(last)) == "EOF")) {
    if (!reader.next(line)) break;
    last = line;
    if (progress && progress(reader.percent())) break;
    const std::string name = trimmed(line);
    if (name != "VERTEX") polyline_open = false;
    const Entity entity = entity_of(name);
    if (at_section_name) {
      in_entities = name == "ENTITIES";
      in_blocks = name == "BLOCKS";
    }
    if (name == "ENDSEC") in_entities = in_blocks = false;
    if (entity == Entity::None && after_zero && in_entities && entity_name(name) && !polyline_part(name))
      not_drawn.insert(name);
    at_section_name = at_section_code && name == "2";
    at_section_code = after_zero && name == "SECTION";
    after_zero = name == "0";
    if (entity == Entity::None) continue;

    // The entity's groups, up to group code 0 or the end of the file.
    Groups g;
    std::string code_line, value_line;
    while (reader.next(code_line)) {
      last = code_line;
      const std::optional<int> code_number = group_code(trimmed(code_line));
      if (code_number == 0) {
        after_zero = true;
        break;
      }
      if (!reader.next(value_line)) break;
      last = value_line;
      if (!code_number || *code_number < 0 || *code_number > 99) {
        // A group code that cannot be read: its value is passed over.
        polyline_open = false;
        continue;
      }
      const int code = *code_number;
      if (!uses(entity, code)) continue;
      if (code == 1) {
        g.text = value_line;
        g.seen[1] = true;
        continue;
      }
      const std::string value_text = trimmed(value_line);
      const auto v = value_text.empty() ? std::nullopt : leading_number(value_text);
      // Every value drawn is a single (or a small whole number): one beyond
      // its range would draw, and export, an infinity.
      const bool refused = v && !to_single(*v);
      if (refused && result.refused_line == 0) {
        result.refused_line = reader.line_number();
        result.refused_number = value_text;
      }
      if (!v || refused) {
        polyline_open = false;
        continue;
      }
      g.value[std::size_t(code)] = *v;
      g.seen[std::size_t(code)] = true;
      if (entity == Entity::LwPolyline && code == 10) g.vertices.emplace_back(*v, 0.0);
      if (entity == Entity::LwPolyline && code == 20 && !g.vertices.empty()) g.vertices.back().second = *v;
    }
    if (in_blocks) continue;
    if (g.seen[62]) {
      const int n = static_cast<int>(round_half_even(g.value[62]));
      if (const auto c = DXF_Screen_Color(palette, n)) colour = *c == 0xFFFFFF ? slot_colour : *c;
    }
    float X, Y, X2, Y2;
    switch (entity) {
      case Entity::Point:
        if (!g.has({10, 20})) break;
        place.place(g.f(10), g.f(20), X, Y);
        sink.point(X, Y, colour);
        break;
      case Entity::Line:
        if (!g.has({10, 20, 11, 21})) break;
        place.place(g.f(10), g.f(20), X, Y);
        place.place(g.f(11), g.f(21), X2, Y2);
        sink.line(X, Y, X2, Y2, colour);
        break;
      case Entity::Circle:
        if (!g.has({10, 20, 40})) break;
        place.place(g.f(10), g.f(20), X, Y);
        sink.circle(X, Y, g.f(40) * place.FACTOR, colour);
        break;
      case Entity::Arc: {
        if (!g.has({10, 20, 40, 50, 51})) break;
        place.place(g.f(10), g.f(20), X, Y);
        float start = g.f(50) * kDegToRad, end = g.f(51) * kDegToRad;
        if (place.local) {
          for (float* a : {&start, &end}) {
            while (*a < 0) *a += kTwoPi;
            while (*a > kTwoPi) *a -= kTwoPi;
          }
        }
        sink.arc(X, Y, g.f(40) * place.FACTOR, start, end, colour);
        break;
      }
      case Entity::Text: {
        if (!g.has({1, 10, 20, 40})) break;
        const float width = g.seen[41] ? g.f(41) : 1.0f;
        const float angle = g.seen[50] ? g.f(50) : 0.0f;
        const float oblique = g.seen[51] ? g.f(51) : 0.0f;
        X = g.f(10) * place.FACTOR + place.SHIFT_X;
        Y = g.f(20) * place.FACTOR + place.SHIFT_Y;
        sink.text(g.text, X, Y, g.f(40) * place.FACTOR * width, angle, oblique, place.local, slot_colour);
        break;
      }
      case Entity::Vertex:
        if (!g.has({10, 20})) break;
        place.place(g.f(10), g.f(20), X, Y);
        if (polyline_open) {
          sink.vertex(X, Y, colour);
        } else {
          polyline_open = true;
          sink.point(X, Y, colour);
        }
        break;
      case Entity::LwPolyline: {
        // Drawn as a polyline of its vertices (straight segments), back to
        // the first one when flag 1 closes it.
        if (g.vertices.empty()) break;
        const bool closed = g.seen[70] && (static_cast<long long>(g.value[70]) & 1) != 0;
        place.place(static_cast<float>(g.vertices[0].first), static_cast<float>(g.vertices[0].second), X, Y);
        sink.point(X, Y, colour);
        const float first_x = X, first_y = Y;
        for (std::size_t k = 1; k < g.vertices.size(); ++k) {
          place.place(static_cast<float>(g.vertices[k].first), static_cast<float>(g.vertices[k].second), X, Y);
          sink.vertex(X, Y, colour);
        }
        if (closed && g.vertices.size() > 2) sink.vertex(first_x, first_y, colour);
        break;
      }
      case Entity::Solid: {
        if (!g.has({10, 11, 12, 13, 20, 21, 22, 23})) break;
        // DXF keeps the corners in the order 1-2-4-3 along the outline.
        const int order[4] = {0, 1, 3, 2};
        float xs[4], ys[4];
        for (int i = 0; i < 4; ++i)
          place.place(g.f(10 + order[i]), g.f(20 + order[i]), xs[i], ys[i]);
        sink.quadrilateral(xs, ys, colour);
        break;
      }
      default: break;
    }
  }
  result.not_drawn.assign(not_drawn.begin(), not_drawn.end());
  return result;
}

std::optional<platform::Message> Undrawn_Entities_Notice(std::set<std::string>& told,
                                                         const std::filesystem::path& file,
                                                         const std::vector<std::string>& types,
                                                         const std::string& title) {
  if (types.empty() || !told.insert(file.string()).second) return std::nullopt;
  std::string list;
  for (const std::string& t : types) list += (list.empty() ? "" : ", ") + t;
  platform::Message m;
  m.text = "The map " + file.string() + " holds entities of types that are not drawn: " + list + ".";
  m.title = title;
  m.icon = platform::Icon::Information;
  m.buttons = platform::Buttons::Ok;
  return m;
}

std::optional<platform::Message> Dxf_Map_Notice(std::set<std::string>& told, const std::filesystem::path& file,
                                                const DxfReadResult& read, const std::string& title) {
  std::optional<platform::Message> m = Undrawn_Entities_Notice(told, file, read.not_drawn, title);
  if (read.refused_line == 0) return m;
  const std::string refusal = "The value " + read.refused_number + " at line " + std::to_string(read.refused_line) +
                              " lies beyond the single-precision range; its entity is not drawn.";
  if (m) {
    m->text += " " + refusal;
  } else {
    if (!told.insert(file.string()).second) return std::nullopt;
    m = platform::Message{"The map " + file.string() + " was not drawn whole. " + refusal, title};
    m->buttons = platform::Buttons::Ok;
  }
  m->icon = platform::Icon::Exclamation;
  return m;
}

LineMapReadResult Read_Line_Map(std::istream& in, std::int64_t total_bytes, const MapPlacement& place,
                                std::int32_t colour, MapSink& sink, const MapProgress& progress,
                                const LineMapReadOptions& options) {
  LineMapReadResult result;
  std::int64_t consumed = 0;
  std::int64_t line = 1, item_line = 1;  // the line being read, and that of the last item
  std::string item;
  // The next item of the file; false at its end.
  auto next_item = [&]() -> bool {
    item.clear();
    int c;
    while ((c = in.get()) != EOF) {
      ++consumed;
      if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        if (c == '\n') ++line;
        if (!item.empty()) break;
        continue;
      }
      if (item.empty()) item_line = line;
      item += static_cast<char>(c);
    }
    return !item.empty();
  };
  auto next_number = [&]() -> std::optional<double> {
    if (!next_item()) return std::nullopt;
    return leading_number(item).value_or(0.0);
  };
  // A coordinate; empty at the end of the file, or (with the result set)
  // for a number that a single cannot hold or that is not finite, which
  // the leading-number rule would read as a finite point.
  auto next_coordinate = [&]() -> std::optional<float> {
    if (!next_item()) return std::nullopt;
    const bool not_finite = spells_non_finite(item);
    const std::optional<double> v = not_finite ? std::nullopt : leading_number(item);
    const std::optional<float> f = v ? to_single(*v) : std::nullopt;
    if (!f) {
      result.refused_line = item_line;
      result.refused_number = item;
      result.refused_not_finite = not_finite;
    }
    return f;
  };
  // The first field of the next whole line; empty at the end of the file.
  auto count_line = [&]() -> std::optional<double> {
    std::string text;
    if (!std::getline(in, text)) return std::nullopt;
    consumed += line_bytes(in, text);
    ++line;
    const auto first = text.find_first_not_of(" ,\t\r");
    if (first == std::string::npos) return 0.0;
    const auto end = text.find_first_of(" ,\t\r", first);
    return leading_number(text.substr(first, end - first)).value_or(0.0);
  };
  while (true) {
    const auto count = options.count_line ? count_line() : next_number();
    if (!count) break;
    const double k = round_half_even(*count);
    bool cut = false;
    float px = 0, py = 0;
    for (double i = 0; i < k; ++i) {
      const auto x = next_coordinate();
      const auto y = x ? next_coordinate() : std::nullopt;
      if (!y) {
        cut = true;
        break;
      }
      float X, Y;
      place.place(*x, *y, X, Y);
      if (k == 1) sink.point(X, Y, colour);
      else if (i > 0) sink.line(px, py, X, Y, colour);
      px = X;
      py = Y;
    }
    if (cut || (progress && progress(percent_of(consumed, total_bytes)))) break;
  }
  return result;
}

std::optional<platform::Message> Refused_Line_Map_Notice(std::set<std::string>& told, const std::filesystem::path& file,
                                                         const LineMapReadResult& read, const std::string& title) {
  if (read.refused_line == 0 || !told.insert(file.string()).second) return std::nullopt;
  platform::Message m;
  m.text = "The line map " + file.string() + " was drawn only up to line " + std::to_string(read.refused_line) +
           ": the coordinate " + read.refused_number + " there " +
           (read.refused_not_finite ? "is not a finite number." : "lies beyond the single-precision range.");
  m.title = title;
  m.icon = platform::Icon::Exclamation;
  m.buttons = platform::Buttons::Ok;
  return m;
}

}  // namespace aq

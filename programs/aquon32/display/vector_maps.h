#pragma once
// Vector base maps: DXF drawings and line maps in real-world coordinates,
// read entity by entity and handed to a drawing sink, placed by a slot's
// factor and shift and, in the local view, turned into grid coordinates.
// Shared by both graphical programs, which draw the maps each through their
// own primitives (screen only: maps never reach a plot file).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/worksheet/dxf_palette.h"
#include "platform/ui.h"

namespace aq {

// What the readers draw with. Points are in the view's coordinates (grid
// coordinates in the local view); texts start from their real-world point.
class MapSink {
 public:
  virtual ~MapSink() = default;
  virtual void point(float x, float y, std::int32_t colour) = 0;
  virtual void line(float x1, float y1, float x2, float y2, std::int32_t colour) = 0;
  // A line from the last point or vertex to (x, y).
  virtual void vertex(float x, float y, std::int32_t colour) = 0;
  virtual void circle(float x, float y, float radius, std::int32_t colour) = 0;
  // Angles in radians, counter-clockwise from the x axis.
  virtual void arc(float x, float y, float radius, float start, float end, std::int32_t colour) = 0;
  // A text written at `angle` degrees with an oblique slant; to_local: the
  // strokes are turned into grid coordinates.
  virtual void text(std::string_view text, float x, float y, float height, float angle, float oblique,
                    bool to_local, std::int32_t colour) = 0;
  virtual void quadrilateral(const float x[4], const float y[4], std::int32_t colour) = 0;
};

// Where a slot's map lands: X = x FACTOR + SHIFT_X, Y = y FACTOR + SHIFT_Y,
// then, in the local view, turned into grid coordinates.
struct MapPlacement {
  float FACTOR = 1, SHIFT_X = 0, SHIFT_Y = 0;
  bool local = false;
  float left = 0, top = 0, cos_angle = 1, sin_angle = 0;  // the grid's position

  void place(float x, float y, float& X, float& Y) const;
};

// Reports the share of the file read (0..100); true stops reading (Esc).
using MapProgress = std::function<bool(int percent)>;

struct DxfReadOptions {
  // A top-level line "EOF" (any case, blanks around it) ends the file; the
  // pathline program reads on to the end.
  bool stop_at_eof = true;
};

struct DxfReadResult {
  // The entity types of the ENTITIES section that were passed over, in
  // alphabetical order.
  std::vector<std::string> not_drawn;
  // The first group value beyond single precision, passed over as one that
  // cannot be read: its line (from 1) and its text; line 0 when there was
  // none.
  std::int64_t refused_line = 0;
  std::string refused_number;
};

// Reads a DXF drawing: POINT, LINE, CIRCLE, ARC, TEXT, POLYLINE, VERTEX,
// LWPOLYLINE and SOLID wherever their names stand alone on a line, other
// entities passed over. A LWPOLYLINE is drawn as a POLYLINE of its vertices,
// closed when its flag 70 has bit 1 (bulges are drawn straight). Group 62
// sets the colour from the palette for the entity and the ones after it
// (white means the slot's colour); texts are drawn in the slot's colour.
// total_bytes: the file's length for the progress.
DxfReadResult Read_DXF_Map(std::istream& in, std::int64_t total_bytes, const MapPlacement& place, std::int32_t slot_colour,
                  const DxfPalette& palette, MapSink& sink, const MapProgress& progress = {},
                  const DxfReadOptions& options = {});

// The note that a map holds entity types that are not drawn: once for each
// file (told: the files named so far), none when all its entities are drawn.
std::optional<platform::Message> Undrawn_Entities_Notice(std::set<std::string>& told,
                                                         const std::filesystem::path& file,
                                                         const std::vector<std::string>& types,
                                                         const std::string& title);
// The same note for a DXF map's reading, which also names a group value
// beyond single precision that left its entity undrawn; once for each file.
std::optional<platform::Message> Dxf_Map_Notice(std::set<std::string>& told, const std::filesystem::path& file,
                                                const DxfReadResult& read, const std::string& title);

struct LineMapReadOptions {
  // The count is the first field of a whole line, the rest of that line
  // passed over (the pathline program); otherwise it is the next number.
  bool count_line = false;
};

struct LineMapReadResult {
  // The first coordinate beyond single precision or spelled as a number
  // that is not finite ("nan", "-inf"), where the reading stopped: its line
  // (from 1) and its text; line 0 when there was none.
  std::int64_t refused_line = 0;
  std::string refused_number;
  bool refused_not_finite = false;
};

// Reads a line map: records of a count k and k points x, y (numbers ended
// by commas, blanks or line breaks); k = 1 a point, k >= 2 an open line,
// k <= 0 nothing. A record cut short by the end of the file ends there; a
// coordinate beyond single precision or not finite ends the file before its
// point.
LineMapReadResult Read_Line_Map(std::istream& in, std::int64_t total_bytes, const MapPlacement& place,
                                std::int32_t colour, MapSink& sink, const MapProgress& progress = {},
                                const LineMapReadOptions& options = {});

// The message that a line map was refused at a coordinate beyond single
// precision: once for each file (told: the files named so far), none when
// the whole map was read.
std::optional<platform::Message> Refused_Line_Map_Notice(std::set<std::string>& told, const std::filesystem::path& file,
                                                         const LineMapReadResult& read, const std::string& title);

}  // namespace aq

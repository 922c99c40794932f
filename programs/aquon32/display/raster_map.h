#pragma once
// The georeferenced raster base map: its world extent from the two reference
// points, the part of it that a view shows, and the turned copy that lines it
// up with a rotated grid in the Local view. Works on images only (no window),
// so the drawing, the dialogs and the tests share it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QImage>
#include <QSize>

#include "aquon32/core/model_settings.h"
#include "aquon32/display/environment_options.h"
#include "aquon32/worksheet/grid_frame.h"
#include "aquon32/worksheet/worksheet_view.h"

namespace aq {

// Georeference_Raster_Map's results: the lower-left corner L and upper-right
// corner U, pixels per world unit and the world rectangle of the whole
// picture. Only a valid georeference has a scale and an extent.
struct Georeference {
  GeoReferencePoint L, U;
  float sx = 0, sy = 0;
  float MapXMin = 0, MapXMax = 0, MapYMin = 0, MapYMax = 0;
  bool valid = false;
  MapExtent extent() const { return {MapXMin, MapXMax, MapYMin, MapYMax}; }
};

// The two points taken as opposite corners of a north-up picture, whichever
// of them is P1. Points that share a real x or y, or a pixel column or row,
// give no valid georeference (never a scale of 0).
Georeference Georeference_Raster_Map(const GeoReferencePoint& P1, const GeoReferencePoint& P2, int width,
                                     int height);

// The real-world box of what the view draws: the visible window in the
// RealWorld view, the local window turned with the grid in the Local view.
MapExtent Drawn_World_Area(const WorksheetView& view, const GridFrame& frame);

// The picture's size from its file header; empty when it cannot be read.
QSize Raster_Picture_Size(const std::filesystem::path& path);
// The picture in 32-bit RGB; null when it cannot be read.
QImage Load_Raster_Picture(const std::filesystem::path& path);

// The file dialog filter of the raster base map: first every picture type
// that Load_Raster_Picture reads, then bitmaps, JPEG files and all files.
std::string Raster_Map_Filter();

// The world extent of the model's raster base map when its file exists, it is
// switched on and its points georeference it: what the worksheet extent is
// checked against.
std::optional<MapExtent> Shown_Base_Map_Extent(const GeoReferenceSettings& geo);

// The progress of the turning: begin with the number of steps, one call per
// step, end.
struct RotationProgress {
  std::function<void(int steps)> begin;
  std::function<void(int step)> step;
  std::function<void()> end;
};

// Turns source into destination by angle radians (counter-clockwise on the
// screen for a positive angle), nearest pixel by inverse mapping about the two
// centres. Destination pixels whose source lies outside the source keep their
// colour. False (after one message) when either picture is unusable.
bool Rotate_Raster_Map(const QImage& source, QImage& destination, float angle,
                       const RotationProgress& progress = {});

// The rotated grid's part of the map, turned so that the grid's edges run
// horizontally and vertically and stretched to out_width x out_height: the
// copy that later redraws of the same view only clip. Null when a step fails.
struct GridPlacement {
  GridFrame frame;  // edges, LEFT, TOP and the angle's cosine and sine
  float rad = 0;    // GRIDPOSITION.RAD
};
QImage Prepare_Raster_Rotation(const QImage& map, const Georeference& g, const GridPlacement& grid, int out_width,
                               int out_height, const RotationProgress& progress = {});

// What a redraw knows: the settings, the view and the grid.
struct RasterScene {
  const GeoReferenceSettings& geo;
  const WorksheetView& view;  // DrawWindow set for the RealWorld view
  GridPlacement grid;
  float angle = 0;  // GRIDPOSITION.ANGLE in degrees
};

// The worksheet's background picture for the view: the visible part of the
// map stretched to the view's pixel size, or a null image when no map is
// shown (missing file, switched off, invalid georeference, a map that lies
// wholly outside the drawn area, a turning that failed). In the Local view of a
// rotated grid the turned copy is made when `ready` is false and kept in
// `turned` (ready then true) for the redraws that follow.
QImage Draw_Raster_Map(const RasterScene& scene, bool& ready, QImage& turned, const RotationProgress& progress = {});

}  // namespace aq

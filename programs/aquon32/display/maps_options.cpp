/*
 * Holds the checks behind the Maps Options dialog and the reading and writing of its model-file
 * sections. The checks only build a refusal or a question and leave showing it to the caller; an
 * empty result means that nothing stands in the way. Writing covers both map sections, while
 * rereading restores the raster settings alone.
 */
#include "aquon32/display/maps_options.h"

#include <algorithm>

#include "aquon32/core/model_file.h"
#include "aquon32/core/model_file_keys.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"

namespace aq {

MapsDialogState MapsDialog;

namespace {

constexpr const char* kGeoReference = "GeoReference";

Refusal critical(std::string text) {
  Refusal r;
  r.beep = false;
  platform::Message m;
  m.text = std::move(text);
  m.title = kProgramTitle;
  m.icon = platform::Icon::Critical;
  r.message = m;
  return r;
}

}  // namespace

// The name and the ending are joined as they are, so an ending has to bring its own leading space.
Refusal Missing_Map_File(const std::string& file, int row, std::string_view ending) {
  return Refuse(row, "The file " + file + std::string(ending), "Error", platform::Icon::Exclamation);
}

Check Georeference_Points_Check(double x1, double y1, double x2, double y2, const GeoReferencePoint& P1,
                                const GeoReferencePoint& P2) {
  if (x2 == x1 || y2 == y1)
    return critical(
        "The coordinates of the geo-referencing points are incorrect. P1 and P2 must not lie on a vertical or "
        "horizontal line.");
  // A new picture starts with both points at its corner pixel: nothing was
  // picked yet, which the line test below would misname.
  if (P1.PixelX == 0 && P1.PixelY == 0 && P2.PixelX == 0 && P2.PixelY == 0)
    return critical(
        "The geo-referencing points are not picked on the picture yet. Press Set beside P1 and click its location "
        "on the picture, then do the same for P2.");
  // One shared pixel row or column is enough to refuse: P1 at (120, 80) and P2 at (120, 300) share
  // PixelX 120, so they span no width.
  if (P1.PixelY == P2.PixelY || P1.PixelX == P2.PixelX)
    return critical(
        "The locations of the geo-referencing points are incorrect. P1 and P2 must not lie on a vertical or "
        "horizontal line.");
  return std::nullopt;
}

std::optional<platform::Message> Sheet_Beyond_Map_Question(const ModelRecord& r, const MapExtent& e) {
  // The sheet's corners may be stored in either order, so they are sorted first: SHEET_Y1 = 500
  // and SHEET_Y2 = 0 give 0 to 500. The message below quotes them as stored.
  const MapExtent sheet{std::min(r.SHEET_X1, r.SHEET_X2), std::max(r.SHEET_X1, r.SHEET_X2),
                        std::min(r.SHEET_Y1, r.SHEET_Y2), std::max(r.SHEET_Y1, r.SHEET_Y2)};
  if (Map_Meets_Area(e, sheet)) return std::nullopt;
  platform::Message m;
  m.text = "Warning: The extent of the worksheet (" + number_text(r.SHEET_X1) + "," + number_text(r.SHEET_Y1) +
           ")-(" + number_text(r.SHEET_X2) + "," + number_text(r.SHEET_Y2) +
           ") lies outside the geo-referenced base map. The base map cannot be displayed. Continue anyway?";
  m.title = kProgramTitle;
  m.icon = platform::Icon::Exclamation;
  m.buttons = platform::Buttons::YesNo;
  return m;
}

std::string Map_Extent_Text(const MapExtent& e) {
  return "(" + number_text(e.xmin) + "," + number_text(e.ymin) + ")-(" + number_text(e.xmax) + "," +
         number_text(e.ymax) + ")";
}

bool Write_Map_Sections(const ModelSettings& settings, const std::filesystem::path& ini) {
  // When the first section fails the second is not tried; when only the second fails, the first
  // has already been written.
  return Write_Model_Section(settings, "DXF_MAPS", ini) && Write_Model_Section(settings, kGeoReference, ini);
}

void Reread_GeoReference(ModelSettings& settings, const std::filesystem::path& ini) {
  // Going through the key table keeps this in step with the keys of the section; settings of other
  // sections keep their unsaved values.
  for (const ModelFileKey& key : Model_File_Keys())
    if (key.section == kGeoReference) Read_Model_Key(key, settings, ini);
}

}  // namespace aq

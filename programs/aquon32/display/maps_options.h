#pragma once
// The Maps Options dialog's checks and its model-file sections: the eight
// vector map slots in [DXF_MAPS] and the raster base map in [GeoReference].
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "aquon32/core/model_settings.h"
#include "aquon32/display/environment_options.h"
#include "aquon32/flow_dialogs/dialog_common.h"

namespace aq {

struct MapsDialogState {
  // -1 from the dialog's opening until its OK completes; the Maps command
  // redraws only after OK.
  std::int16_t MapsCancelled = 0;
  std::string BasemapAtLoad;  // Basemap when the dialog opened
  // 1 or 2 while the next click in the picture sets P1 or P2; 0 otherwise.
  std::int16_t PickingPoint = 0;
};
extern MapsDialogState MapsDialog;

// A ticked slot whose file does not exist; `ending` follows the name (the
// pathline program keeps its own wording).
Refusal Missing_Map_File(const std::string& file, int row, std::string_view ending = " does not exist!");

// The entered real coordinates and the picked pixels of P1 and P2 must span
// a rectangle: no two on one vertical or horizontal line.
Check Georeference_Points_Check(double x1, double y1, double x2, double y2, const GeoReferencePoint& P1,
                                const GeoReferencePoint& P2);

// The question when the worksheet reaches beyond the georeferenced picture;
// none when the picture covers it.
std::optional<platform::Message> Sheet_Beyond_Map_Question(const ModelRecord& record, const MapExtent& extent);

// "(xmin,ymin)-(xmax,ymax)" in the short number form.
std::string Map_Extent_Text(const MapExtent& extent);

// OK's writes: [DXF_MAPS], then [GeoReference]. False when the file could not
// be written.
bool Write_Map_Sections(const ModelSettings& settings, const std::filesystem::path& ini);

// The raster settings as the model file holds them: what closing the dialog
// without OK puts back.
void Reread_GeoReference(ModelSettings& settings, const std::filesystem::path& ini);

}  // namespace aq

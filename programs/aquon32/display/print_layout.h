#pragma once
// The printed worksheet's size and place on the sheet, in millimetres, kept
// for the whole program run.
#include <cstdint>

#include <QRectF>

namespace aq {

inline constexpr double kTwipsPerMillimetre = 56.7;

struct PrintSettings {
  float PrintImageWidth = 0, PrintImageHeight = 0;  // 0 until the dialog first opens
  float PrintLeftMargin = 0, PrintTopMargin = 0;    // from the sheet's edges
  std::int16_t PrintUseFullPage = 0, PrintCenterOnPage = 0;
};
extern PrintSettings PrintLayout;

// The sheet in twips and its printable area in millimetres, the printable
// area taken to lie centred on the sheet.
struct PageGeometry {
  double page_width = 0, page_height = 0;          // twips
  double printable_width = 0, printable_height = 0;  // millimetres
};

// The image fills the printable area at the worksheet's aspect (width /
// height); the margins are those of the printable area.
void Use_Full_Page(PrintSettings& p, const PageGeometry& g, double aspect);
// Margins that centre the image; never negative.
void Center_On_Page(PrintSettings& p, const PageGeometry& g);
// Where the image is printed, in millimetres from the printable area's
// top-left corner: its width and height rounded to whole millimetres.
QRectF Printed_Image(const PrintSettings& p, const PageGeometry& g);

}  // namespace aq

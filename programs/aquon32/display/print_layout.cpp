/*
 * Fits the worksheet image to a page and converts its place for the printer. One function sizes
 * the image to the printable area, one centres whatever size is already set, and the last turns
 * margins from the sheet's edges into printable-area coordinates.
 */
#include "aquon32/display/print_layout.h"

#include "aquon32/core/number_forms.h"

namespace aq {

PrintSettings PrintLayout;

void Use_Full_Page(PrintSettings& p, const PageGeometry& g, double aspect) {
  const double a = g.printable_width / g.printable_height;
  // An area wider than the worksheet is limited by its height. 200 x 280 mm with aspect 1 takes
  // the other branch and gives 200 x 200.
  if (a > aspect) {
    p.PrintImageHeight = static_cast<float>(g.printable_height);
    p.PrintImageWidth = static_cast<float>(p.PrintImageHeight * aspect);
  } else {
    p.PrintImageWidth = static_cast<float>(g.printable_width);
    p.PrintImageHeight = static_cast<float>(p.PrintImageWidth / aspect);
  }
  p.PrintLeftMargin = static_cast<float>((g.page_width / kTwipsPerMillimetre - g.printable_width) / 2);
  p.PrintTopMargin = static_cast<float>((g.page_height / kTwipsPerMillimetre - g.printable_height) / 2);
}

void Center_On_Page(PrintSettings& p, const PageGeometry& g) {
  p.PrintTopMargin = static_cast<float>((g.page_height / kTwipsPerMillimetre - p.PrintImageHeight) / 2);
  p.PrintLeftMargin = static_cast<float>((g.page_width / kTwipsPerMillimetre - p.PrintImageWidth) / 2);
  if (p.PrintTopMargin < 0) p.PrintTopMargin = 0;
  if (p.PrintLeftMargin < 0) p.PrintLeftMargin = 0;
}

QRectF Printed_Image(const PrintSettings& p, const PageGeometry& g) {
  // A margin smaller than the unprintable border gives a negative offset.
  const double left = p.PrintLeftMargin - (g.page_width / kTwipsPerMillimetre - g.printable_width) / 2;
  const double top = p.PrintTopMargin - (g.page_height / kTwipsPerMillimetre - g.printable_height) / 2;
  return QRectF(left, top, round_half_even(p.PrintImageWidth), round_half_even(p.PrintImageHeight));
}

}  // namespace aq

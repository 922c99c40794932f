#pragma once
// The pathline program's "Print Plot" dialog: the main program's print
// dialog with a choice of four view pictures, the layout kept in the model
// file's [ImageSettings], and the picture choice shared with Save Plot As.
#include <array>
#include <cstdint>
#include <vector>

#include <QImage>

#include "aquon32/display/forms/plot_forms.h"

class QPrinter;

namespace aqtrak {

struct PlotExport;
struct TrackModel;

namespace forms {

// The entries of the picture list, in the order of the captures.
inline constexpr std::array<const char*, 4> kPictureChoices = {
    "Only Plan View", "Plan View & Right Cross-Section", "Plan View & Lower Cross-Section", "All"};

// The picture that matches the sections Save Plot As includes.
int Picture_Choice(std::int16_t include_lower, std::int16_t include_right);

class PrintPlot final : public aq::forms::PrintPlot {
 public:
  // captures: the pictures by choice; with the sections hidden only the plan
  // view is offered.
  PrintPlot(std::vector<QImage> captures, bool sections_visible, TrackModel& model, PlotExport& plot,
            QPrinter& printer, QWidget* parent = nullptr);

 protected:
  void printed() override;
  void closed() override;

 private:
  void write_settings();

  TrackModel& model_;
  PlotExport& plot_;
};

}  // namespace forms
}  // namespace aqtrak

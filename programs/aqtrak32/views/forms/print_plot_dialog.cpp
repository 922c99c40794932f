/*
 * Fits the shared print dialog to the pathline program. The constructor passes the base class a
 * setup made by setup_of, and the hooks printed() and closed() bring results back into the model
 * file. The picture index ties it together: Picture_Choice makes it from the two section flags,
 * and closed() turns it back into them.
 */
#include "aqtrak32/views/forms/print_plot_dialog.h"

#include <utility>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/tracking/track_model.h"
#include "platform/ui.h"

namespace aqtrak::forms {

namespace {

aq::forms::PrintPlotSetup setup_of(std::vector<QImage> captures, bool sections_visible, TrackModel& model,
                                   const PlotExport& plot) {
  aq::forms::PrintPlotSetup s;
  s.pictures = std::move(captures);
  for (const char* entry : kPictureChoices) s.choices.push_back(QString::fromLatin1(entry));
  // Hidden sections fix the choice at 0, the plan view alone.
  s.choice = sections_visible ? Picture_Choice(plot.IncludeLowerXsection, plot.IncludeRightXsection) : 0;
  s.choice_enabled = sections_visible;
  // The dialog works with a pointer into the model, so the model must outlive it.
  s.layout = &model.Settings.IMAGE;
  s.help_button = false;
  s.printed = "picture";
  s.title = "AQTRAK";
  // The path is copied because replace_extension changes the object it is called on. A model
  // "site.dat" proposes "site.pdf".
  if (!model.OpenModelPath.empty()) s.pdf_file = std::filesystem::path(model.OpenModelPath).replace_extension(".pdf");
  s.refuse_pdf = [&model](const std::filesystem::path& file) { return Refuse_Model_File(model, file, "Print to PDF File"); };
  return s;
}

}  // namespace

int Picture_Choice(std::int16_t include_lower, std::int16_t include_right) {
  // Both flags must be tested first, or the single tests would catch that case and 3 would never
  // be returned.
  if (include_lower != 0 && include_right != 0) return 3;
  if (include_lower != 0) return 2;
  if (include_right != 0) return 1;
  return 0;
}

PrintPlot::PrintPlot(std::vector<QImage> captures, bool sections_visible, TrackModel& model, PlotExport& plot,
                     QPrinter& printer, QWidget* parent)
    : aq::forms::PrintPlot(setup_of(std::move(captures), sections_visible, model, plot), printer, parent),
      model_(model),
      plot_(plot) {}

void PrintPlot::printed() { write_settings(); }

void PrintPlot::closed() {
  // Index 1 sets only the right flag, 2 only the lower and 3 both. The settings take the flags
  // before write_settings, which saves them.
  const int choice = PictureChoice();
  plot_.IncludeRightXsection = std::int16_t(choice == 1 || choice == 3 ? 1 : 0);
  plot_.IncludeLowerXsection = std::int16_t(choice == 2 || choice == 3 ? 1 : 0);
  model_.Settings.IncludeRightXsection = plot_.IncludeRightXsection;
  model_.Settings.IncludeLowerXsection = plot_.IncludeLowerXsection;
  write_settings();
}

void PrintPlot::write_settings() {
  if (!Write_Model_Settings(model_))
    platform::ui().message_box({"The print settings could not be written into the model file " +
                                    model_.ModelSettingsPath.string(),
                                "AQTRAK", platform::Icon::Exclamation});
}

}  // namespace aqtrak::forms

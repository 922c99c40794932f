/*
 * Turns the status bar into a progress display while a long operation runs: begin hides fields 0
 * to 3 in favour of the caption in field 4, progress moves the bar, and end puts back the maximum
 * that begin saved.
 */
#include "aquon32/worksheet/forms/refinement_display.h"

#include <memory>

#include <QLabel>
#include <QProgressBar>

#include "aquon32/worksheet/forms/main_window.h"
#include "platform/cp1252.h"

namespace aq {

void MainRefinementDisplay::begin(int maximum, const std::string& caption) {
  QProgressBar* meter = w_.meter();
  old_maximum_ = meter->maximum();
  meter->setValue(0);
  meter->setVisible(true);
  meter->setRange(0, maximum);
  for (int i = 0; i < 4; ++i) w_.status_edit(i)->setVisible(false);
  w_.status_edit(4)->setText(platform::from_cp1252(caption));
  w_.status_edit(4)->setVisible(true);
  // Painted at once, without waiting for the event loop.
  w_.status_edit(4)->repaint();
}

void MainRefinementDisplay::progress(int value) { w_.meter()->setValue(value); }

void MainRefinementDisplay::end(bool show_status_fields) {
  QProgressBar* meter = w_.meter();
  meter->setVisible(false);
  meter->setRange(0, old_maximum_);
  for (int i = 0; i < 4; ++i) w_.status_edit(i)->setVisible(show_status_fields);
  w_.status_edit(4)->setVisible(false);
}

void Connect_Refinement_Display(aquon& window) {
  // Static, because only a raw pointer is handed over and the object must outlive this call.
  static std::unique_ptr<MainRefinementDisplay> display;
  display = std::make_unique<MainRefinementDisplay>(window);
  Set_Refinement_Display(display.get());
}

}  // namespace aq

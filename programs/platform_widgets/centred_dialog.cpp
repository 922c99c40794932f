/*
 * A flag limits the centring to the first show, so later shows leave the position alone.
 */
#include "platform_widgets/centred_dialog.h"

#include "platform_widgets/center_window.h"

namespace platform {

void CentredDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (centred_) return;
  centred_ = true;
  Center_Window(this);
}

}  // namespace platform

#pragma once
// The main window's status bar while a grid refinement carries the model's
// data to the new grid: the progress bar over the data type codes and the
// caption in place of the status fields.
#include <string>

#include "aquon32/worksheet/grid_refinement.h"

namespace aq {

class aquon;

class MainRefinementDisplay final : public RefinementDisplay {
 public:
  explicit MainRefinementDisplay(aquon& window) : w_(window) {}
  void begin(int maximum, const std::string& caption) override;
  void progress(int value) override;
  void end(bool show_status_fields) override;

 private:
  aquon& w_;
  int old_maximum_ = 100;
};

// Installs the display of the window for every refinement; the window
// outlives it.
void Connect_Refinement_Display(aquon& window);

}  // namespace aq

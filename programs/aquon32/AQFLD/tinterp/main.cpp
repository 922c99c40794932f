// tinterp: interpolates scattered data onto a grid by Delaunay triangulation
// and smooth (C1) surface fitting. Answers on standard input.
#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/tinterp/tinterp_run.h"
#include "platform/program_start.h"

#include <iostream>

int main() {
  platform::Init_Program();
  return engine::run_engine("tinterp", engine::AnswerSet::paths_only, std::cin, std::cout, std::cerr,
                            tinterp::compute_grid);
}

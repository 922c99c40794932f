// surfint: bivariate (quintic) interpolation of scattered points onto a
// grid; answers on standard input (see engine_common/engine_driver.h).
#include <iostream>

#include "aquon32/AQFLD/surfint/bivariate.h"
#include "platform/program_start.h"

int main() {
  platform::Init_Program();
  return engine::run_engine("surfint", engine::AnswerSet::sector_search, std::cin, std::cout, std::cerr,
                            surfint::compute_surfint);
}

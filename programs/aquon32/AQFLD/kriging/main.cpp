// kriging: ordinary kriging of scattered points onto a grid; answers on
// standard input (see engine_common/engine_driver.h).
#include <iostream>

#include "aquon32/AQFLD/kriging/kriging.h"
#include "platform/program_start.h"

int main() {
  platform::Init_Program();
  return engine::run_engine("kriging", engine::AnswerSet::kriging, std::cin, std::cout, std::cerr,
                            kriging::compute_kriging);
}

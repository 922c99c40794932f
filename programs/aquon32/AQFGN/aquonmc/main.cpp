// aquonmc: realizations of a log-normal random field, parameters on
// standard input.
#include <iostream>

#include "aquon32/AQFGN/aquonmc/random_field.h"
#include "platform/program_start.h"

int main() {
  platform::Init_Program();
  return aquonmc::run_aquonmc(std::cin, std::cout, std::cerr);
}

// aqubud: subregional water budgets of one time step of a flow run. The
// answers come on standard input (normally the answer file "WBLFILE").
#include <iostream>

#include "water_balance/budget_engine.h"
#include "platform/program_start.h"

int main() {
  platform::Init_Program();
  return aqubud::run_aqubud(std::cin, std::cout);
}

// aqubud: subregional water budgets of one time step of a flow run. The
// answers come on standard input (normally the answer file "WBLFILE").
#include <iostream>

#include "water_balance/budget_engine.h"

int main() { return aqubud::run_aqubud(std::cin, std::cout); }

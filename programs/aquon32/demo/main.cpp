// make_demo_model FOLDER: writes the example model DEMO.aq5 into FOLDER.
#include <iostream>

#include "aquon32/demo/demo_model.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  platform::Init_Program();
  if (argc != 2) {
    std::cerr << "usage: make_demo_model FOLDER\n";
    return 2;
  }
  const std::string problem = aq::Write_Demo_Model(argv[1]);
  if (!problem.empty()) {
    std::cerr << problem << "\n";
    return 1;
  }
  return 0;
}

// The borehole utility of the PEST and UCODE model runs: "modbore.dat" on
// standard input, run in the model folder; writes "MODELOUT.DAT". Exit code
// 100 or more when the model output is missing or an input file is wrong.
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

#include "borehole_values/borehole_values.h"
#include "platform/files.h"
#include "platform/program_start.h"

int main() {
  platform::Init_Program();
  const std::string answers{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  return aqbore::Run_Borehole_Values(answers, std::filesystem::current_path(), std::cout, std::cerr,
                                     platform::standard_input_file());
}

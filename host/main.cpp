// corvala-widget: stands in for the phone's widget host.
#include <iostream>
#include <string>
#include <vector>

#include "host/Command.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return Host::runProgram(arguments, std::cout, std::cerr);
}

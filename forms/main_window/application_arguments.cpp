// The command line split between Velmor's own arguments and the program name Qt is given.
#include "forms/main_window/application_arguments.h"

#include "platform/program_info.h"

namespace {
char kNoName[] = "velmor";
}

ApplicationArguments::ApplicationArguments(int argc, char** argv)
    : velmor_(platform::CommandLineArguments(argc, argv)) {
  qtArgv_[0] = argc > 0 && argv[0] != nullptr ? argv[0] : kNoName;
}

// Splits the command line between Velmor and Qt: Velmor takes its arguments as given, Qt none.
#pragma once

#include <string>
#include <vector>

// Velmor's arguments are read before Qt sees the command line, and Qt is given
// only the program's name: Qt's own options (-style, -reverse, -geometry, ...)
// would otherwise be taken out of argv, so that a file named like one went
// unopened, and would act on the windows.
class ApplicationArguments {
 public:
  ApplicationArguments(int argc, char** argv);
  ApplicationArguments(const ApplicationArguments&) = delete;
  ApplicationArguments& operator=(const ApplicationArguments&) = delete;

  // The arguments after the program's name, as the user gave them.
  const std::vector<std::string>& Velmor() const { return velmor_; }
  // What QApplication is constructed with; both must outlive it.
  int& QtArgc() { return qtArgc_; }
  char** QtArgv() { return qtArgv_; }

 private:
  std::vector<std::string> velmor_;
  int qtArgc_ = 1;
  char* qtArgv_[2] = {nullptr, nullptr};
};

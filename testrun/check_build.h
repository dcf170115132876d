// What a check on the tests adds to the direct build: optimisation, as judges build.
#pragma once

#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "testrun/test_folder.h"

namespace testrun {

// The options a check's build adds when `TestSettings::optimize` is on.
inline constexpr std::string_view kCheckOptimizeOptions[] = {"-O2"};

// The direct build's compile command (gcc/g++ ... SOURCE -o OUTPUT) with the
// check's options right after the compiler, in both the command line and the
// argument vector. F5 and F6 keep their own commands: this is for the check's
// build alone (best into a program file of its own).
platform::Command WithCheckOptions(platform::Command compile, const TestSettings& settings);

// For the result line: "сборка с -O2" or "сборка без оптимизации".
std::string CheckBuildNote(const TestSettings& settings);

}  // namespace testrun

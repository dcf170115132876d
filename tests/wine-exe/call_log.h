// The call log the stand-ins append to: one line per call, naming the program, its folder of work and its arguments.
#pragma once

#include <string>
#include <vector>

namespace standin {

std::string Utf8(const std::wstring& wide);
std::wstring Wide(const std::string& utf8);

// The full path of the running program.
std::wstring ModulePath();
// The arguments after the program's name, as CommandLineToArgvW splits the command line.
std::vector<std::wstring> Arguments();
std::wstring CurrentDirectory();

// Appends "<program path> cwd=[<dir>] args=[a] [b]..." and CR LF to the log named by
// VELMOR_STANDIN_LOG. Returns false (after a message on stderr) when it cannot.
bool RecordCall();

}  // namespace standin

// Helpers of the Windows-only tests: environment, helper programs, and the stand-in tools' log.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace winetest {

// Sets an environment variable of this process, which its children inherit; the old value
// comes back when the object goes.
class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

std::optional<std::string> GetEnv(const std::string& name);

// A program built beside this test program (the stand-in tool, the probe).
std::string HelperPath(const std::string& fileName);

// Copies a file (UTF-8 names); throws std::runtime_error on failure.
void CopyFileTo(const std::string& from, const std::string& to);
void MakeFolder(const std::string& path);

// A drive whose root folder the tests may write into: the one named by VELMOR_TEST_DRIVE
// ("V:"; scripts/test-windows.sh maps it to a temporary folder of its own), when it is there.
std::optional<std::string> ScratchDrive();

// Starts a command line as it stands and waits for it; gives its exit code.
unsigned long RunAndWait(const std::string& commandLine);

// The path with repeated delimiters collapsed and "/" made "\" (GetFullPathName), so that
// C:\MinGW\\bin\gcc.exe and C:\MinGW\bin\gcc.exe compare equal.
std::string FullPath(const std::string& path);

// One call of a stand-in, as it recorded it.
struct ToolCall {
  std::string tool;  // its own name without ".exe": gcc, g++, strip, upx or the program's stem
  std::string path;  // its own full path
  std::string dir;   // the current directory it ran in
  std::vector<std::string> args;
  bool operator==(const ToolCall&) const = default;
};
void PrintTo(const ToolCall& call, std::ostream* out);

// The log that the stand-ins append to; points VELMOR_STAND_IN_LOG at it.
class ToolLog {
 public:
  explicit ToolLog(std::string path);

  // "start gcc", "end gcc 0", ... in the order they happened.
  std::vector<std::string> Events() const;
  // The calls, with each tool's path made full (FullPath).
  std::vector<ToolCall> Calls() const;
  // Started and not yet ended.
  bool Running(const std::string& tool) const;
  void Clear() const;

  // A held tool keeps running after it has recorded its start, until released.
  void Hold(const std::string& tool) const;
  void Release(const std::string& tool) const;
  bool Held(const std::string& tool) const;

 private:
  std::vector<std::vector<std::string>> Records() const;
  std::string path_;
  ScopedEnv env_;
};

}  // namespace winetest

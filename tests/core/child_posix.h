// Runs a piece of a test in a forked child: as an unprivileged user, or with a file-size limit.
#pragma once

#include <filesystem>
#include <functional>

namespace coretest {

struct ChildOptions {
  // Drops root rights (to the "nobody" ids) so permission checks apply as to a pupil.
  bool unprivileged = false;
  // RLIMIT_FSIZE in bytes; negative = no limit. Simulates a disk that fills up.
  long long fileSizeLimit = -1;
};

// Child exit codes: what the body returned, or one of these when it threw.
inline constexpr int kThrewFileError = 100;
inline constexpr int kThrewOther = 101;

// Runs `body` in a child process and returns its exit code (128 + signal when killed).
int RunInChild(const std::function<int()>& body, const ChildOptions& options);

// Hands a folder and everything in it to the user an unprivileged child runs as
// (does nothing unless the tests run as root).
void GiveToUnprivileged(const std::filesystem::path& root);

}  // namespace coretest

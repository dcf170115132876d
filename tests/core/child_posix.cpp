// Forked children for the tests that need a non-root user or a full disk.
#include "tests/core/child_posix.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/errors.h"

namespace coretest {
namespace {

// Runs test bodies in a forked child, so that a file-size limit or dropped root rights end with
// the child and never touch the test process. Only the exit status comes back, so exceptions are
// turned into codes before the child leaves. Files the child must use have to be handed over
// beforehand, while the parent still has root rights.
constexpr uid_t kNobody = 65534;

}  // namespace

int RunInChild(const std::function<int()>& body, const ChildOptions& options) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int code = 0;
    try {
      if (options.fileSizeLimit >= 0) {
        // Past the limit write() fails with EFBIG instead of the process being killed.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                           static_cast<rlim_t>(options.fileSizeLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(120);
      }
      if (options.unprivileged && ::geteuid() == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
          ::_exit(121);
        }
      }
      code = body();
    } catch (const platform::FileError&) {
      code = kThrewFileError;
    } catch (...) {
      code = kThrewOther;
    }
    ::_exit(code);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  // A child killed by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

void GiveToUnprivileged(const std::filesystem::path& root) {
  if (::geteuid() != 0) return;
  const auto give = [](const std::filesystem::path& p) {
    // lchown changes a symbolic link itself, so a link leading out of the folder does not give
    // away its target.
    if (::lchown(p.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
  };
  give(root);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) give(entry.path());
}

}  // namespace coretest

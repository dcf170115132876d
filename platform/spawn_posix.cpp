// posix_spawn's attributes and argument vector, as every Linux process layer sets them up.
#include "platform/spawn_posix.h"

#include <csignal>

namespace platform {

SpawnAttributes::SpawnAttributes(SpawnGroup group) {
  ::posix_spawnattr_init(&attributes_);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes_, &none);
  ::posix_spawnattr_setsigdefault(&attributes_, &all);
  // posix_spawn ignores the mask, signal set and group stored in the attributes unless the
  // matching flag is set.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // Group 0 makes the child's own pid its group id, which is what lets a kill of -pid reach the
  // whole group.
  if (group == SpawnGroup::OwnGroup) {
    ::posix_spawnattr_setpgroup(&attributes_, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
#ifdef POSIX_SPAWN_SETSID
  if (group == SpawnGroup::OwnSession) flags |= POSIX_SPAWN_SETSID;
#endif
  ::posix_spawnattr_setflags(&attributes_, flags);
}

SpawnAttributes::~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }

// The pointers borrow from argv, which must outlive the result and stay unmodified until the spawn
// call returns.
std::vector<char*> SpawnArguments(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

}  // namespace platform

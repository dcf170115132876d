// posix_spawn's attributes and argument vector, as every Linux process layer sets them up.
#pragma once

#include <spawn.h>

#include <string>
#include <vector>

namespace platform {

// Where the child stands: in the editor's process group, in a group of its own
// (ended as one by a stop), or in a session of its own (no terminal shared with the editor).
enum class SpawnGroup { Inherit, OwnGroup, OwnSession };

// Spawn attributes that give the child an empty signal mask and every signal's
// default action, so that what the editor blocks or handles is not passed on.
class SpawnAttributes {
 public:
  explicit SpawnAttributes(SpawnGroup group);
  ~SpawnAttributes();
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  const posix_spawnattr_t* Get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The argument vector posix_spawn takes: pointers into `argv`, then nullptr.
std::vector<char*> SpawnArguments(const std::vector<std::string>& argv);

}  // namespace platform

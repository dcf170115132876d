// Recovery copies on POSIX: a copy too large to read now is skipped, never cleaned up as garbage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/recovery.h"
#include "platform/files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(RecoveryStorePosix, CopyTooLargeToReadNowIsNeverRemoved) {
  testsupport::TempDir dir;
  const fs::path folder = dir.path() / "recovery";
  fs::create_directories(folder);
  const fs::path big = folder / "1-00000001.recovery";
  testsupport::WriteBytes(big, "VELMOR-RECOVERY 2\ntime 1\nkind 4\n.cpp\nfile 0\n\nbase -\ntext ");
  fs::resize_file(big, platform::kMaxReadBytes + 1);  // sparse: costs no disk
  fs::last_write_time(big, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  recovery::Store store(folder.string());
  EXPECT_TRUE(store.TakeOrphans(now).empty());
  EXPECT_TRUE(fs::exists(big));
  EXPECT_FALSE(fs::exists(folder / "1-00000001.lock"));
}

}  // namespace

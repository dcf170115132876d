// A POSIX build takes the Linux values as its own.
#include <gtest/gtest.h>

#include "platform/os_values.h"

namespace {

TEST(OsValues, NativeIsLinuxOnPosix) {
  EXPECT_EQ(&platform::NativeValues(), &platform::LinuxValues());
}

}  // namespace

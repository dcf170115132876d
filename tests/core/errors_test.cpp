// The texts of the file errors.
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

// Compares the finished messages for failed opening and creating with their exact texts. The path
// and the system's reason appear unchanged, and an empty path still leaves its pair of quotes in
// the message.
TEST(ErrorMessages, NameTheFileInQuotesAndTheReason) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {platform::OpenFileMessage("C:\\a b\\x.cpp", "Access is denied."),
       "Не удалось открыть файл «C:\\a b\\x.cpp»: Access is denied."},
      {platform::CreateFileMessage("/tmp/Привет.cpp", "Permission denied"),
       "Не удалось создать файл «/tmp/Привет.cpp»: Permission denied"},
      {platform::CreateFileMessage("", "No such file or directory"),
       "Не удалось создать файл «»: No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace

#include "testrun/console_input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/errors.h"
#include "platform/os_values.h"
#include "tests/support/test_support.h"

namespace testrun {
namespace {

namespace fs = std::filesystem;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The file holds what a check on the tests gives the program: CP866 with the console's line ends.
TEST(ConsoleInputFile, HoldsTheBytesACheckGivesTheProgram) {
  TempDir temp("velmor ввод");
  const std::string nl = platform::NativeValues().scriptLineEnd;
  struct Case {
    const char* what;
    std::string in;        // the .in file
    std::string expected;  // the input file
  };
  const Case cases[] = {
      {"cp866 crlf", "\x8F\xE0\xA8\xA2\xA5\xE2 1\r\n2\r\n",
       "\x8F\xE0\xA8\xA2\xA5\xE2 1" + nl + "2" + nl},
      {"utf-8 lf", "Привет 1\n2", "\x8F\xE0\xA8\xA2\xA5\xE2 1" + nl + "2"},
      {"empty", "", ""},
      // A byte that no UTF-8 text has: CP866 as it stands.
      {"cp866 pseudographics", "\xB0\xDB\n", "\xB0\xDB" + nl},
  };
  ConsoleInputFile file;
  std::optional<std::string> earlier;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = temp.file(std::string("тест ") + c.what + ".in");
    WriteBytes(fs::u8path(in), c.in);
    const std::string name = file.Write({7, in, {}});
    EXPECT_TRUE(BytesEqual(c.expected, ReadBytes(fs::u8path(name))));
    EXPECT_EQ(fs::u8path(name).filename(), fs::path("07.in"));
    EXPECT_FALSE(fs::u8path(name).parent_path().string().starts_with(temp.path().string()));
    // The one written before is gone with its folder.
    if (earlier) {
      EXPECT_NE(*earlier, name);
      EXPECT_FALSE(fs::exists(fs::u8path(*earlier).parent_path()));
    }
    earlier = name;
  }
}

TEST(ConsoleInputFile, GoesWithTheObjectAndAMissingTestFileIsAnError) {
  TempDir temp("velmor-input");
  const std::string in = temp.file("01.in");
  WriteBytes(fs::u8path(in), "5\n");
  std::string name;
  {
    ConsoleInputFile file;
    name = file.Write({1, in, {}});
    EXPECT_TRUE(fs::exists(fs::u8path(name)));
    // A missing .in file writes nothing and keeps the file written before.
    EXPECT_THROW(file.Write({2, temp.file("02.in"), {}}), platform::FileError);
    EXPECT_TRUE(fs::exists(fs::u8path(name)));
  }
  EXPECT_FALSE(fs::exists(fs::u8path(name).parent_path()));
}

}  // namespace
}  // namespace testrun

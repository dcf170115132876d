/*
 * Gives each test a folder of its own, moves bytes in and out of files, and compares byte strings
 * with a message fit for a failed assertion. Files are opened in binary mode, so line ends pass
 * unchanged in both directions. A file that cannot be opened reads as an empty string.
 */
#include "tests/support/test_support.h"

#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

namespace testsupport {

TempDir::TempDir(std::string_view tag) {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / (std::string(tag) + "-" + std::to_string(rd()));
    // False means the name is already taken, so another random number is tried; other failures
    // throw from here.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make read-only folders made by a test removable again.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A folder is visited before the increment that descends into it, so it gets its permissions
    // in time to be listed. The increment also resets ec, so one failed change does not end the
    // walk.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  // The walk yields only what lies below path_, so the folder itself is handled here.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const {
  // Going through u8string makes the path read the bytes as UTF-8 rather than in the platform's
  // narrow encoding.
  const auto p = path_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
  const auto u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

std::string Hex(char byte) {
  std::ostringstream out;
  // Without the step through unsigned char, a signed char such as 0xe9 would print as 0xffffffe9.
  out << "0x" << std::hex << std::setw(2) << std::setfill('0')
      << static_cast<unsigned>(static_cast<unsigned char>(byte));
  return out.str();
}

}  // namespace

::testing::AssertionResult BytesEqual(std::string_view expected, std::string_view actual) {
  const std::size_t n = std::min(expected.size(), actual.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (expected[i] != actual[i]) {
      return ::testing::AssertionFailure()
             << "first difference at offset " << i << ": expected byte " << Hex(expected[i])
             << ", got " << Hex(actual[i]) << " (expected " << expected.size() << " bytes, got "
             << actual.size() << ")";
    }
  }
  // Here the common part is equal, so the shorter length is the offset: "ab" against "abc" gives
  // 2.
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure() << "first difference at offset " << n << ": expected "
                                         << expected.size() << " bytes, got " << actual.size();
  }
  return ::testing::AssertionSuccess();
}

std::filesystem::path DataDir() { return std::filesystem::path(VELMOR_TEST_DATA_DIR); }

}  // namespace testsupport

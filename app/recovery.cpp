// Recovery copies: the file form, the own copy of a running editor, and the orphans of ended ones.
#include "app/recovery.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>

#include "platform/file_lock.h"
#include "platform/files.h"

namespace recovery {
namespace {

constexpr std::string_view kMagic = "VELMOR-RECOVERY 1\n";

void AppendField(std::string& out, std::string_view tag, std::string_view value) {
  out += tag;
  out += ' ';
  out += std::to_string(value.size());
  out += '\n';
  out += value;
  out += '\n';
}

// Reads "tag <number>\n" at `pos`; the number ends with the line.
std::optional<std::uint64_t> ReadNumber(std::string_view bytes, std::size_t& pos,
                                        std::string_view tag) {
  if (bytes.substr(pos, tag.size()) != tag) return std::nullopt;
  pos += tag.size();
  if (pos >= bytes.size() || bytes[pos] != ' ') return std::nullopt;
  ++pos;
  const std::size_t end = bytes.find('\n', pos);
  if (end == std::string_view::npos || end == pos || end - pos > 19) return std::nullopt;
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(bytes.data() + pos, bytes.data() + end, value);
  if (ec != std::errc() || ptr != bytes.data() + end) return std::nullopt;
  pos = end + 1;
  return value;
}

std::optional<std::string> ReadField(std::string_view bytes, std::size_t& pos,
                                     std::string_view tag) {
  const std::optional<std::uint64_t> size = ReadNumber(bytes, pos, tag);
  if (!size || *size > bytes.size() - pos || bytes.size() - pos - *size < 1) return std::nullopt;
  std::string value(bytes.substr(pos, static_cast<std::size_t>(*size)));
  pos += static_cast<std::size_t>(*size);
  if (bytes[pos] != '\n') return std::nullopt;
  ++pos;
  return value;
}

std::string OwnName() {
  std::random_device rd;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
  return std::to_string(platform::CurrentProcessId()) + "-" + suffix;
}

std::string LockPathOf(const std::string& copyPath) {
  return copyPath.substr(0, copyPath.size() - kCopySuffix.size()) + std::string(kLockSuffix);
}

}  // namespace

std::string Serialize(const Copy& copy) {
  std::string out;
  out.reserve(copy.text.size() + copy.fileName.size() + 80);
  out += kMagic;
  out += "time " + std::to_string(copy.savedAt) + "\n";
  AppendField(out, "file", copy.fileName);
  AppendField(out, "text", copy.text);
  return out;
}

std::optional<Copy> Parse(std::string_view bytes) {
  if (!bytes.starts_with(kMagic)) return std::nullopt;
  std::size_t pos = kMagic.size();
  const std::optional<std::uint64_t> time = ReadNumber(bytes, pos, "time");
  if (!time || *time > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  std::optional<std::string> file = ReadField(bytes, pos, "file");
  if (!file) return std::nullopt;
  std::optional<std::string> text = ReadField(bytes, pos, "text");
  if (!text || pos != bytes.size()) return std::nullopt;
  return Copy{std::move(*file), static_cast<std::int64_t>(*time), std::move(*text)};
}

Store::Store(std::string folder) : folder_(std::move(folder)) {
  ownPath_ = folder_ + "/" + OwnName() + std::string(kCopySuffix);
}

Store::~Store() {
  held_.clear();
  if (written_ || !ownLock_) return;
  ownLock_.reset();  // released first: Windows deletes no file still open
  try {
    platform::RemoveFile(LockPathOf(ownPath_));
  } catch (...) {
  }
}

void Store::Write(const Copy& copy) {
  if (!ownLock_) {
    platform::CreateFolders(folder_);
    ownLock_ = platform::TryLockFile(LockPathOf(ownPath_));
  }
  platform::WriteWholeFile(ownPath_, Serialize(copy));
  written_ = true;
}

void Store::RemoveOwn() {
  if (!written_) return;
  try {
    platform::RemoveFile(ownPath_);
    written_ = false;
  } catch (...) {
    // A copy that stays is offered once more at the next start: harmless.
  }
}

std::vector<Orphan> Store::TakeOrphans() {
  std::vector<Orphan> orphans;
  for (const std::string& name : platform::FilesIn(folder_)) {
    const std::string path = folder_ + "/" + name;
    if (path == ownPath_ || !name.ends_with(kCopySuffix)) continue;
    std::unique_ptr<platform::FileLock> lock = platform::TryLockFile(LockPathOf(path));
    if (!lock) continue;  // its editor still runs
    platform::RemoveStaleTemporaries(path);
    std::optional<Copy> copy;
    try {
      copy = Parse(platform::ReadWholeFile(path));
    } catch (...) {
      continue;  // unreadable: left alone
    }
    if (!copy) continue;  // not ours to judge or delete
    bool worth = true;
    if (!copy->fileName.empty()) {
      const platform::FileProbe probe = platform::ProbeFile(copy->fileName);
      worth = probe.kind == platform::FileProbe::Kind::Missing || probe.modified <= copy->savedAt;
    }
    if (!worth) {
      try {
        platform::RemoveFile(path);
        platform::RemoveFile(LockPathOf(path));
      } catch (...) {
      }
      continue;
    }
    held_.emplace_back(path, std::move(lock));
    orphans.push_back(Orphan{path, std::move(*copy)});
  }
  // Oldest first: the order in which the work was done.
  std::stable_sort(orphans.begin(), orphans.end(), [](const Orphan& a, const Orphan& b) {
    return a.copy.savedAt < b.copy.savedAt;
  });
  return orphans;
}

void Store::Discard(const Orphan& orphan) {
  try {
    platform::RemoveFile(orphan.path);
  } catch (...) {
  }
  Release(orphan);
  try {
    platform::RemoveFile(LockPathOf(orphan.path));
  } catch (...) {
  }
}

void Store::Release(const Orphan& orphan) {
  std::erase_if(held_, [&](const auto& entry) { return entry.first == orphan.path; });
}

}  // namespace recovery

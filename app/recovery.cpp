// Recovery copies: the file form, the own copy of a running editor, and the orphans of ended ones.
#include "app/recovery.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"

namespace recovery {
namespace {

constexpr std::string_view kMagicPrefix = "VELMOR-RECOVERY ";
constexpr std::string_view kMagic1 = "VELMOR-RECOVERY 1\n";
constexpr std::string_view kMagic2 = "VELMOR-RECOVERY 2\n";
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];
  return w;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t w) {
  h ^= w;
  h *= 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 32);
}

void AppendField(std::string& out, std::string_view tag, std::string_view value) {
  out += tag;
  out += ' ';
  out += std::to_string(value.size());
  out += '\n';
  out += value;
  out += '\n';
}

// The line at `pos` up to its '\n', which must be there; `pos` moves past it.
std::optional<std::string_view> ReadLine(std::string_view bytes, std::size_t& pos) {
  const std::size_t end = bytes.find('\n', pos);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = bytes.substr(pos, end - pos);
  pos = end + 1;
  return line;
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  if (text.empty() || text.size() > 20 || text.front() == '+') return std::nullopt;
  Number value{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads "tag <number>\n" at `pos`.
std::optional<std::uint64_t> ReadNumber(std::string_view bytes, std::size_t& pos,
                                        std::string_view tag) {
  const std::optional<std::string_view> line = ReadLine(bytes, pos);
  if (!line || !line->starts_with(tag) || line->size() < tag.size() + 2 ||
      (*line)[tag.size()] != ' ') {
    return std::nullopt;
  }
  const std::string_view number = line->substr(tag.size() + 1);
  if (number.size() > 19) return std::nullopt;
  return ParseNumber<std::uint64_t>(number);
}

// Reads "tag <size>\n<size bytes>\n" at `pos`.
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

// "base -" (unknown), "base 0" (no file) or "base 1 <size> <modified> <fingerprint in hex>".
std::string BaseLine(const std::optional<DiskState>& base) {
  if (!base) return "base -\n";
  if (!base->exists) return "base 0\n";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(base->fingerprint));
  return "base 1 " + std::to_string(base->size) + " " + std::to_string(base->modified) + " " + hex +
         "\n";
}

// nullopt inside: a well-formed "unknown"; the outer nullopt: a damaged line.
std::optional<std::optional<DiskState>> ReadBase(std::string_view bytes, std::size_t& pos) {
  const std::optional<std::string_view> line = ReadLine(bytes, pos);
  if (!line) return std::nullopt;
  if (*line == "base -") return std::optional<DiskState>();
  if (*line == "base 0") return std::optional<DiskState>(DiskState{});
  if (!line->starts_with("base 1 ")) return std::nullopt;
  std::string_view rest = line->substr(7);
  std::string_view parts[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t blank = rest.find(' ');
    parts[i] = i < 2 ? rest.substr(0, blank) : rest;
    if (i < 2) {
      if (blank == std::string_view::npos) return std::nullopt;
      rest = rest.substr(blank + 1);
    }
  }
  const auto size = ParseNumber<std::uint64_t>(parts[0]);
  const auto modified = ParseNumber<std::int64_t>(parts[1]);
  const auto fingerprint =
      parts[2].size() == 16 ? ParseNumber<std::uint64_t>(parts[2], 16) : std::nullopt;
  if (!size || !modified || !fingerprint) return std::nullopt;
  return std::optional<DiskState>(DiskState{true, *size, *modified, *fingerprint});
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

std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The first bytes of a file, enough to tell a copy from anything else without
// reading a large foreign file whole.
std::string Head(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  char buffer[32];
  in.read(buffer, sizeof buffer);
  return std::string(buffer, static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
}

void RemoveQuietly(const std::string& path) {
  try {
    platform::RemoveFile(path);
  } catch (...) {
  }
}

// The copy a temporary file of an interrupted write belongs to: ".<copy name>.<8 hex>.tmp".
std::string TemporaryOwner(std::string_view name) {
  if (name.size() < 1 + kCopySuffix.size() + 13 || name.front() != '.' || !name.ends_with(".tmp"))
    return {};
  const std::string_view owner = name.substr(1, name.size() - 1 - 13);
  const std::string_view hex = name.substr(name.size() - 12, 8);
  if (name[name.size() - 13] != '.' ||
      hex.find_first_not_of("0123456789abcdef") != std::string_view::npos ||
      !owner.ends_with(kCopySuffix)) {
    return {};
  }
  return std::string(owner);
}

}  // namespace

void Fingerprint::Add(std::string_view bytes) {
  length_ += bytes.size();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  while (tailSize_ > 0 && n > 0) {
    tail_[tailSize_++] = *p++;
    --n;
    if (tailSize_ == 8) {
      state_ = Mix(state_, Load64(tail_));
      tailSize_ = 0;
    }
  }
  for (; n >= 8; n -= 8, p += 8) state_ = Mix(state_, Load64(p));
  for (; n > 0; --n) tail_[tailSize_++] = *p++;
}

std::uint64_t Fingerprint::Value() const {
  std::uint64_t h = state_;
  if (tailSize_ > 0) {
    unsigned char last[8] = {};
    std::copy(tail_, tail_ + tailSize_, last);
    h = Mix(h, Load64(last));
  }
  h = Mix(h, length_);
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

std::uint64_t FingerprintOf(std::string_view bytes) {
  Fingerprint f;
  f.Add(bytes);
  return f.Value();
}

DiskState DiskStateOf(const std::string& name, std::uint64_t fingerprint) {
  const platform::FileProbe probe = platform::ProbeFile(name);
  if (probe.kind != platform::FileProbe::Kind::Regular) return {};
  return {true, probe.size, probe.modified, fingerprint};
}

std::string Serialize(const Copy& copy) {
  std::string out;
  out.reserve(copy.text.size() + copy.fileName.size() + 160);
  out += kMagic2;
  out += "time " + std::to_string(copy.savedAt) + "\n";
  AppendField(out, "kind", copy.kind);
  AppendField(out, "file", copy.fileName);
  out += BaseLine(copy.base);
  AppendField(out, "text", copy.text);
  return out;
}

std::optional<Copy> Parse(std::string_view bytes) {
  const bool first = bytes.starts_with(kMagic1);
  if (!first && !bytes.starts_with(kMagic2)) return std::nullopt;
  std::size_t pos = kMagic1.size();
  Copy copy;
  copy.firstForm = first;
  const std::optional<std::uint64_t> time = ReadNumber(bytes, pos, "time");
  if (!time || *time > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  copy.savedAt = static_cast<std::int64_t>(*time);
  if (!first) {
    std::optional<std::string> kind = ReadField(bytes, pos, "kind");
    if (!kind) return std::nullopt;
    copy.kind = std::move(*kind);
  }
  std::optional<std::string> file = ReadField(bytes, pos, "file");
  if (!file) return std::nullopt;
  copy.fileName = std::move(*file);
  if (!first) {
    const std::optional<std::optional<DiskState>> base = ReadBase(bytes, pos);
    if (!base) return std::nullopt;
    copy.base = *base;
  }
  std::optional<std::string> text = ReadField(bytes, pos, "text");
  if (!text || pos != bytes.size()) return std::nullopt;
  copy.text = std::move(*text);
  return copy;
}

FileChange ChangeSince(const Copy& copy) {
  if (copy.fileName.empty()) return FileChange::None;
  const platform::FileProbe probe = platform::ProbeFile(copy.fileName);
  using Kind = platform::FileProbe::Kind;
  if (probe.kind == Kind::Missing) {
    return copy.base && copy.base->exists ? FileChange::Gone : FileChange::None;
  }
  if (probe.kind != Kind::Regular) return FileChange::Changed;
  if (!copy.base) {
    // A copy of the first form knows only when it was written: a file written later is
    // someone else's. A later copy without a base never had its text from this file.
    if (!copy.firstForm) return FileChange::Changed;
    return probe.modified > copy.savedAt ? FileChange::Changed : FileChange::None;
  }
  const DiskState& base = *copy.base;
  if (!base.exists || probe.size != base.size || probe.modified != base.modified)
    return FileChange::Changed;
  // Same size and time: only the bytes tell a rewrite within the clock's step.
  try {
    if (FingerprintOf(platform::ReadWholeFile(copy.fileName)) == base.fingerprint)
      return FileChange::None;
  } catch (...) {
    // Unreadable now: nothing vouches that it is as it was.
  }
  return FileChange::Changed;
}

std::string KindOf(const Copy& copy) {
  for (const std::string& kind :
       {copy.kind, platform::Extension(copy.fileName, platform::NativeValues().pathStyle)}) {
    if (kind == ".c" || kind == ".cpp" || kind == ".h") return kind;
  }
  return ".cpp";
}

std::string FirstLine(std::string_view text, std::size_t maxBytes) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      line = line.substr(first);
      if (line.size() > maxBytes) {
        std::size_t cut = maxBytes;
        // Back to the start of a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        return std::string(line.substr(0, cut)) + "…";
      }
      return std::string(line);
    }
    pos = end + 1;
  }
  return {};
}

Store::Store(std::string folder) : folder_(std::move(folder)) {
  ownPath_ = folder_ + "/" + OwnName() + std::string(kCopySuffix);
}

Store::~Store() {
  held_.clear();
  if (written_ || !ownLock_) return;
  ownLock_.reset();  // released first: Windows deletes no file still open
  RemoveQuietly(LockPathOf(ownPath_));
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

std::vector<Orphan> Store::TakeOrphans(std::int64_t now) {
  const std::vector<std::string> names = platform::FilesIn(folder_);
  const std::unordered_set<std::string_view> present(names.begin(), names.end());
  const std::string ownName = ownPath_.substr(folder_.size() + 1);
  const std::string ownLockName = LockPathOf(ownName);
  std::unordered_set<std::string> copies;  // names of whole copies, taken or still owned
  std::unordered_set<std::string> taken;
  std::vector<std::string> locks, temporaries, foreign;
  std::vector<Orphan> orphans;

  for (const std::string& name : names) {
    if (name == ownName || name == ownLockName) continue;
    const std::string path = folder_ + "/" + name;
    if (name.ends_with(kLockSuffix)) {
      locks.push_back(name);
      continue;
    }
    if (!TemporaryOwner(name).empty()) {
      temporaries.push_back(name);
      continue;
    }
    if (!name.ends_with(kCopySuffix)) {
      foreign.push_back(name);
      continue;
    }
    // A copy is told by its first bytes; anything else is never read whole.
    const std::string head = Head(path);
    if (!head.starts_with(kMagic1) && !head.starts_with(kMagic2)) {
      // A copy of a later version is not this editor's to judge or delete.
      if (!head.starts_with(kMagicPrefix)) foreign.push_back(name);
      continue;
    }
    std::optional<Copy> copy;
    try {
      copy = Parse(platform::ReadWholeFile(path));
    } catch (...) {
      continue;  // a copy that cannot be read now (too large, no access) may be read later
    }
    if (!copy) {
      foreign.push_back(name);
      continue;
    }
    copies.insert(name);
    // Only a whole copy gets a lock: a file that is none never gains one.
    std::unique_ptr<platform::FileLock> lock = platform::TryLockFile(LockPathOf(path));
    if (!lock) continue;  // its editor still runs
    taken.insert(name);
    held_.emplace_back(path, std::move(lock));
    Orphan orphan{path, std::move(*copy)};
    orphan.change = ChangeSince(orphan.copy);
    orphans.push_back(std::move(orphan));
  }

  // Interrupted writes of ended editors: the copy is taken, or its editor never got as far as a
  // lock (a running editor takes it before its first write).
  for (const std::string& name : temporaries) {
    const std::string owner = TemporaryOwner(name);
    if (taken.contains(owner) || !present.contains(LockPathOf(owner))) {
      RemoveQuietly(folder_ + "/" + name);
    } else {
      foreign.push_back(name);
    }
  }
  // A lock without a whole copy whose editor has ended (an editor holds its lock as long as
  // it runs) is a leftover.
  for (const std::string& name : locks) {
    const std::string copyName =
        name.substr(0, name.size() - kLockSuffix.size()) + std::string(kCopySuffix);
    if (copies.contains(copyName)) continue;
    const std::string path = folder_ + "/" + name;
    std::unique_ptr<platform::FileLock> lock = platform::TryLockFile(path);
    if (!lock) continue;
    lock.reset();  // released first: Windows deletes no file still open
    RemoveQuietly(path);
  }
  // Anything else is left alone for a while: perhaps someone put it there on purpose.
  for (const std::string& name : foreign) {
    const std::string path = folder_ + "/" + name;
    const platform::FileProbe probe = platform::ProbeFile(path);
    if (probe.kind == platform::FileProbe::Kind::Regular &&
        probe.modified < now - kForeignFileDays * kSecondsPerDay) {
      RemoveQuietly(path);
    }
  }

  // Oldest first: the order in which the work was done.
  std::stable_sort(orphans.begin(), orphans.end(), [](const Orphan& a, const Orphan& b) {
    return a.copy.savedAt < b.copy.savedAt;
  });
  return orphans;
}

void Store::Discard(const Orphan& orphan) {
  RemoveQuietly(orphan.path);
  Release(orphan);
  RemoveQuietly(LockPathOf(orphan.path));
}

void Store::Release(const Orphan& orphan) {
  std::erase_if(held_, [&](const auto& entry) { return entry.first == orphan.path; });
}

}  // namespace recovery

// Recovery copies: their file form, the own copy, what became of a copy's file, and which copies
// of ended editors are offered and what is cleaned up in their folder.
#include "app/recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Whole seconds since 1970, the unit in which the tests give savedAt and file times.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Sets a file's modification time to `seconds` since 1970.
void SetModified(const fs::path& file, std::int64_t seconds) {
  // The file clock may count from another epoch than 1970, so the time is set as a distance from
  // that clock's own now: for seconds = Now() - 100 it is 100 s back, give or take the fraction of
  // the current second.
  fs::last_write_time(file,
                      fs::file_time_type::clock::now() + std::chrono::seconds(seconds - Now()));
}

// An omitted base means that the file's state at reading is unknown, which differs from
// DiskState{}, where there was no file. An empty kind leaves KindOf to go by the file name.
recovery::Copy CopyOf(std::string file, std::int64_t time, std::string text, std::string kind = "",
                      std::optional<recovery::DiskState> base = {}) {
  recovery::Copy copy;
  copy.fileName = std::move(file);
  copy.savedAt = time;
  copy.text = std::move(text);
  copy.kind = std::move(kind);
  copy.base = base;
  return copy;
}

TEST(RecoveryCopy, SerializeParseRoundTripsAndRefusesDamagedFiles) {
  // The negative number and the leading zero digit of the last value must both survive the trip
  // through text.
  const recovery::DiskState someFile{true, 1234, -5, 0x0123456789ABCDEFull};
  // The third copy has a line break in its name and a text with a zero byte and lines that look
  // like header lines, so parsing must go by the stored lengths. The explicit 29 keeps the string
  // from ending at the zero byte.
  const recovery::Copy copies[] = {
      CopyOf("/home/u/мои программы/a.cpp", 1765795320, "int main() {\r\n}\r\n", ".cpp", someFile),
      CopyOf("", 0, ""),
      CopyOf("odd\nname", 42, std::string("nul\0and\nfile 3\ntext 9\nbase 0\n", 29), ".h",
             recovery::DiskState{}),
  };
  for (const auto& copy : copies) {
    const std::string bytes = recovery::Serialize(copy);
    const std::optional<recovery::Copy> back = recovery::Parse(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->fileName, copy.fileName);
    EXPECT_EQ(back->savedAt, copy.savedAt);
    EXPECT_EQ(back->text, copy.text);
    EXPECT_EQ(back->kind, copy.kind);
    // Comparing the optionals keeps the second copy's unknown base apart from the third one's "no
    // file" state.
    EXPECT_EQ(back->base, copy.base);
    EXPECT_FALSE(back->firstForm);
    // Every cut-short copy (a write that never finished) is refused.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      EXPECT_FALSE(recovery::Parse(std::string_view(bytes).substr(0, n))) << n;
    }
    // The text's length is stored ahead of it, so a surplus byte makes the copy invalid instead of
    // being taken as text.
    EXPECT_FALSE(recovery::Parse(bytes + "x"));
  }
  // In order: no bytes, another version number, a negative time, a length beyond 64 bits, a name
  // longer than its length of 1, a base flag other than 0 or 1, a fingerprint with too few digits,
  // a number with a plus sign, and a second form without its base line.
  for (const char* bad :
       {"", "VELMOR-RECOVERY 3\n", "VELMOR-RECOVERY 1\ntime -1\nfile 0\n\ntext 0\n\n",
        "VELMOR-RECOVERY 1\ntime 1\nfile 99999999999999999999\n",
        "VELMOR-RECOVERY 1\ntime 1\nfile 1\nab\ntext 0\n\n",
        "VELMOR-RECOVERY 2\ntime 1\nkind 0\n\nfile 0\n\nbase 2\ntext 0\n\n",
        "VELMOR-RECOVERY 2\ntime 1\nkind 0\n\nfile 0\n\nbase 1 5 6 12345\ntext 0\n\n",
        "VELMOR-RECOVERY 2\ntime 1\nkind 0\n\nfile 0\n\nbase 1 +5 6 0123456789abcdef\ntext 0\n\n",
        "VELMOR-RECOVERY 2\ntime 1\nkind 0\n\nfile 0\n\ntext 0\n\n"}) {
    EXPECT_FALSE(recovery::Parse(bad)) << bad;
  }
}

TEST(RecoveryCopy, CopiesOfTheFirstFormAreStillRead) {
  const std::optional<recovery::Copy> old =
      recovery::Parse("VELMOR-RECOVERY 1\ntime 1765795320\nfile 5\na.cpp\ntext 6\nint a;\n");
  ASSERT_TRUE(old);
  // The first form has neither a base nor a kind line: the base stays unknown, and the kind has to
  // come from the name's extension.
  EXPECT_TRUE(old->firstForm);
  EXPECT_EQ(old->fileName, "a.cpp");
  EXPECT_EQ(old->text, "int a;");
  EXPECT_FALSE(old->base);
  EXPECT_EQ(recovery::KindOf(*old), ".cpp");
}

TEST(RecoveryCopy, FingerprintIsTheSameWhateverThePiecesAndTellsBytesApart) {
  std::string bytes;
  // 37 is odd, so the 100 bytes all differ modulo 256. They start with a zero byte and include
  // values above 127, such as 4 * 37 = 148.
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 37);
  const std::uint64_t whole = recovery::FingerprintOf(bytes);
  // Cuts at a and b give three pieces of many lengths, empty ones included: a = 0 leaves the first
  // empty, b = a the middle one, and a = 0 with b = 100 puts all bytes in the middle piece.
  for (std::size_t a = 0; a <= bytes.size(); a += 7) {
    for (std::size_t b = a; b <= bytes.size(); b += 5) {
      recovery::Fingerprint pieces;
      pieces.Add(std::string_view(bytes).substr(0, a));
      pieces.Add(std::string_view(bytes).substr(a, b - a));
      pieces.Add(std::string_view(bytes).substr(b));
      ASSERT_EQ(pieces.Value(), whole) << a << " " << b;
    }
  }
  // One byte changed anywhere, a byte more or less, or zeros at the end: another value.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string other = bytes;
    other[i] ^= 1;
    EXPECT_NE(recovery::FingerprintOf(other), whole) << i;
  }
  // The byte dropped in the next check is itself zero, so zeros have to count at either end, and
  // an empty input must differ from a single zero byte.
  EXPECT_NE(recovery::FingerprintOf(bytes + '\0'), whole);
  EXPECT_NE(recovery::FingerprintOf(bytes.substr(1)), whole);
  EXPECT_NE(recovery::FingerprintOf(""), recovery::FingerprintOf(std::string(1, '\0')));
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(RecoveryCopy, FirstLineAndKind) {
  // Blank lines and leading spaces are skipped, and a lone CR ends a line too. The limit is 80
  // bytes, not characters: "a" and 40 two-byte letters make 81 bytes, byte 80 falls inside the
  // last letter, and the cut moves back to 79 bytes, that is "a" and 39 letters.
  struct Case {
    std::string text;
    std::string first;
  } const cases[] = {
      {"", ""},
      {"\r\n  \t\r\n#include <stdio.h>\r\nint x;", "#include <stdio.h>"},
      {"\n\n   int main() {}", "int main() {}"},
      {"a\rb", "a"},
      {std::string(100, 'x'), std::string(80, 'x') + "…"},
      // Cut at a character's start, never inside it.
      {"a" + Repeat("я", 40), "a" + Repeat("я", 39) + "…"},
  };
  for (const Case& c : cases) EXPECT_EQ(recovery::FirstLine(c.text), c.first) << c.text;

  // In the last case neither "bad" nor .hpp is an accepted kind, so both steps fall through to
  // .cpp.
  struct KindCase {
    recovery::Copy copy;
    const char* kind;
  } const kinds[] = {
      {CopyOf("a.cpp", 0, "", ".c"), ".c"},  // the button checked when written wins
      {CopyOf("a.h", 0, ""), ".h"},          // else the name's
      {CopyOf("", 0, ""), ".cpp"},           // else C++
      {CopyOf("a.hpp", 0, "", "bad"), ".cpp"},
  };
  for (const KindCase& c : kinds) EXPECT_EQ(recovery::KindOf(c.copy), c.kind) << c.copy.fileName;
}

// What became of a copy's file, for each way a file changes after its text was read.
TEST(RecoveryCopy, ChangeSinceTellsEveryKindOfChange) {
  TempDir dir;
  const fs::path file = dir.path() / "prog.cpp";
  const std::string name = file.string();
  const std::string original = "int main() {}\r\n";
  using recovery::FileChange;
  // Each `after` gets its own copy of the record and may alter the file on disk, the record, or
  // both. ChangeSince then judges the pair, so a case can also describe a record that never
  // matched the disk.
  struct Case {
    const char* what;
    // Changes the file after its base was taken; returns the copy to judge.
    std::function<recovery::Copy(recovery::Copy)> after;
    FileChange expected;
  } const cases[] = {
      {"as it was", [](recovery::Copy c) { return c; }, FileChange::None},
      {"never named",
       [](recovery::Copy c) {
         // Without a name there is no file to compare, so the base that is still set must not
         // matter.
         c.fileName.clear();
         return c;
       },
       FileChange::None},
      {"rewritten, same size, same second (a clock's step)",
       [&](recovery::Copy c) {
         // Both texts are 15 bytes long and the old time is put back, so only the fingerprint can
         // tell them apart.
         WriteBytes(file, "int mine() {}\r\n");
         SetModified(file, c.base->modified);
         return c;
       },
       FileChange::Changed},
      {"another size",
       [&](recovery::Copy c) {
         WriteBytes(file, original + "x");
         // Writing moves the file's time, so it is put back afterwards; the time then gives no
         // hint of the change.
         SetModified(file, c.base->modified);
         return c;
       },
       FileChange::Changed},
      {"time in the future, same bytes",
       [&](recovery::Copy c) {
         // The bytes still match the base here; a different time alone is enough for Changed.
         SetModified(file, Now() + 86400);
         return c;
       },
       FileChange::Changed},
      {"time in the past, copy written later (the old rule deleted it)",
       [&](recovery::Copy c) {
         WriteBytes(file, "int other;\r\n");
         // The file is now an hour older than the copy, so a mere comparison of its time with
         // savedAt would miss the change.
         SetModified(file, c.savedAt - 3600);
         return c;
       },
       FileChange::Changed},
      {"deleted",
       [&](recovery::Copy c) {
         fs::remove(file);
         return c;
       },
       FileChange::Gone},
      {"a folder now",
       [&](recovery::Copy c) {
         fs::remove(file);
         // Something still exists under the name, so the answer is Changed and not Gone.
         fs::create_directory(file);
         return c;
       },
       FileChange::Changed},
      {"no file when read, one now",
       [&](recovery::Copy c) {
         // The base now says there was no file, while the one written by the loop below is there:
         // somebody must have created it.
         c.base = recovery::DiskState{};
         return c;
       },
       FileChange::Changed},
      {"no file when read, none now",
       [&](recovery::Copy c) {
         fs::remove(file);
         c.base = recovery::DiskState{};
         return c;
       },
       FileChange::None},
      {"base unknown, file there",
       [&](recovery::Copy c) {
         // With nothing to compare against, an existing file counts as changed, so the user is not
         // told that it is as it was.
         c.base.reset();
         return c;
       },
       FileChange::Changed},
      {"first form, file older than the copy",
       [&](recovery::Copy c) {
         c.base.reset();
         c.firstForm = true;
         // Without a base the first form is judged by time alone. The file is from now - 100 and
         // the copy now from now + 10, so the file is older.
         c.savedAt = c.savedAt + 60;
         return c;
       },
       FileChange::None},
      {"first form, file newer than the copy",
       [&](recovery::Copy c) {
         c.base.reset();
         c.firstForm = true;
         // Here savedAt becomes now - 110, 10 s before the file's time of now - 100, so the file
         // counts as written after the copy.
         c.savedAt = c.savedAt - 60;
         return c;
       },
       FileChange::Changed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have left a folder or nothing at all under this name; remove_all copes
    // with both, and WriteBytes needs the place free.
    fs::remove_all(file);
    WriteBytes(file, original);
    SetModified(file, Now() - 100);
    // The base has to be taken after the time is set and before `after` runs, or even the
    // untouched file would differ from it.
    const recovery::Copy copy =
        CopyOf(name, Now() - 50, "int main() { typed; }", ".cpp",
               recovery::DiskStateOf(name, recovery::FingerprintOf(original)));
    ASSERT_TRUE(copy.base->exists);
    EXPECT_EQ(recovery::ChangeSince(c.after(copy)), c.expected);
  }
}

// Sorted, because a directory is listed in no particular order and the result is compared with a
// sorted list.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Left in directory order, since the callers look only at the number of names. Temporary files are
// not counted, as their extension is .tmp even with .recovery inside the name.
std::vector<std::string> CopyNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".recovery") names.push_back(e.path().filename().string());
  }
  return names;
}

TEST(RecoveryStore, OwnCopyIsWrittenReplacedAndRemoved) {
  TempDir dir;
  const std::string folder = dir.file("data/recovery");  // created on the first write
  {
    recovery::Store store(folder);
    EXPECT_FALSE(fs::exists(folder)) << "nothing is written before there is something to keep";
    store.Write(CopyOf("a.cpp", 10, "one"));
    store.Write(CopyOf("a.cpp", 11, "two"));
    // The second write replaces the first in the same file, so one copy remains and it holds the
    // later text.
    ASSERT_EQ(CopyNames(folder).size(), 1u);
    EXPECT_EQ(recovery::Parse(testsupport::ReadBytes(store.OwnPath()))->text, "two");
    store.RemoveOwn();
    EXPECT_TRUE(CopyNames(folder).empty());
  }
  // This has to wait until the Store is out of scope, because its lock may last as long as the
  // Store does, even after RemoveOwn.
  EXPECT_TRUE(fs::is_empty(folder)) << "no lock file stays behind a clean end";
}

// The four Stores of the inner scope stand for killed editors, `running` for a live one, and the
// later ones for editors starting in turn. What TakeOrphans returns stays claimed by that Store
// until Discard or Release, and this keeps two editors from offering the same copy.
TEST(RecoveryStore, OffersEveryCopyOfEndedEditorsAndDeletesNone) {
  TempDir dir;
  const std::string folder = dir.file("recovery");
  const std::string saved = dir.file("saved.cpp");    // saved by someone after the copy was made
  const std::string edited = dir.file("edited.cpp");  // as it was
  const std::string gone = dir.file("gone.cpp");      // deleted
  WriteBytes(saved, "x");
  WriteBytes(edited, "x");
  WriteBytes(gone, "x");
  const auto baseOf = [](const std::string& name) {
    return recovery::DiskStateOf(name, recovery::FingerprintOf("x"));
  };
  const std::int64_t now = Now();
  {
    // Editors that ended without cleaning up (killed): their locks are gone with them.
    recovery::Store a(folder), b(folder), c(folder), d(folder);
    // Without RemoveOwn the copies outlive their Stores. Their times run from now - 100 to now -
    // 70, which fixes the order expected below.
    a.Write(CopyOf(saved, now - 100, "older than its file", ".cpp", baseOf(saved)));
    b.Write(CopyOf(edited, now - 90, "newer", ".cpp", baseOf(edited)));
    c.Write(CopyOf(gone, now - 80, "orphan", ".cpp", baseOf(gone)));
    d.Write(CopyOf("", now - 70, "never named", ".c"));
  }
  WriteBytes(saved, "y");
  SetModified(saved, now + 3600);  // and its time in the future
  fs::remove(gone);
  recovery::Store running(folder);
  // This copy names the same file as b's, but its Store is alive, so it must not be offered. It is
  // the fifth copy counted below.
  running.Write(CopyOf(edited, now, "still typing"));

  recovery::Store starting(folder);
  std::vector<recovery::Orphan> orphans = starting.TakeOrphans(now);
  std::vector<std::string> texts;
  std::vector<recovery::FileChange> changes;
  for (const auto& o : orphans) {
    texts.push_back(o.copy.text);
    changes.push_back(o.change);
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{"older than its file", "newer", "orphan", "never named"}))
      << "oldest first";
  using recovery::FileChange;
  EXPECT_EQ(changes, (std::vector<FileChange>{FileChange::Changed, FileChange::None,
                                              FileChange::Gone, FileChange::None}));
  EXPECT_EQ(CopyNames(folder).size(), 5u) << "no copy is deleted without the user's word";

  // A second editor starting meanwhile does not offer what the first is offering.
  recovery::Store another(folder);
  EXPECT_TRUE(another.TakeOrphans(now).empty());

  // Discard deletes the copy's file, which takes the count from 5 to 4. Release gives up the claim
  // and leaves the file, so `next` can take the other three, while the running editor's copy stays
  // out again.
  starting.Discard(orphans[0]);  // restored or deleted
  for (std::size_t i = 1; i < orphans.size(); ++i) starting.Release(orphans[i]);  // later
  EXPECT_EQ(CopyNames(folder).size(), 4u);
  recovery::Store next(folder);
  EXPECT_EQ(next.TakeOrphans(now).size(), 3u)
      << "what was left for later is offered at the next start";
}

// The folder holds what is no copy: it is never locked, left alone for a week, then removed;
// leftovers of ended editors go at once; nothing of a running editor is touched.
TEST(RecoveryStore, ForeignFilesStayAWeekAndLeftoversGo) {
  TempDir dir;
  const fs::path folder = dir.path() / "recovery";
  const std::int64_t now = Now();
  // The same `now` sets the files' ages and goes to TakeOrphans, so an entry at weekAgo - 1 lies
  // just one second past the limit.
  const std::int64_t weekAgo = now - recovery::kForeignFileDays * 24 * 3600;
  fs::create_directories(folder);
  struct File {
    const char* name;
    const char* bytes;
    std::int64_t modified;
    bool stays;
  } const files[] = {
      {"garbage.recovery", "\x89PNG garbage", now - 60, true},
      {"old-garbage.recovery", "garbage", weekAgo - 60, false},
      {"cut-short.recovery", "VELMOR-RECOVERY 2\ntime 1\nkind 4\n.cpp\nfile 9", now, true},
      {"old-cut-short.recovery", "VELMOR-RECOVERY 1\ntime 1\n", weekAgo - 1, false},
      // A copy of a later version is not this editor's to judge, however old.
      {"later.recovery", "VELMOR-RECOVERY 9\nwhatever", weekAgo - 3600, true},
      {"notes.txt", "someone's notes", now - 3600, true},
      {"old-notes.txt", "someone's notes", weekAgo - 3600, false},
      // Locks whose copies are gone or were never copies: their editors ended.
      {"gone.lock", "", now, false},
      {"garbage.lock", "", now, false},
      // An interrupted write of an editor that ended before it took a lock.
      {".1-0000abcd.recovery.0123abcd.tmp", "VELMOR", now, false},
      {"empty.recovery", "", now, true},
  };
  for (const File& f : files) {
    // Writing comes first, since it would set the modification time to the present again.
    WriteBytes(folder / f.name, f.bytes);
    SetModified(folder / f.name, f.modified);
  }
  // A running editor: its copy, its lock, and its write under way.
  recovery::Store running(folder.string());
  running.Write(CopyOf("", now, "typing"));
  const std::string runningName = fs::path(running.OwnPath()).filename().string();
  // 9 is the length of ".recovery"; a lock shares the rest of its name with the copy it guards.
  const std::string runningLock =
      runningName.substr(0, runningName.size() - 9) + std::string(recovery::kLockSuffix);
  // A temporary name is a dot, the copy's name, eight hex digits and .tmp. This one carries a live
  // editor's copy name, so it must stay, unlike the one in the table, whose editor is gone.
  const std::string runningTemporary = "." + runningName + ".89abcdef.tmp";
  WriteBytes(folder / runningTemporary, "half");
  SetModified(folder / runningTemporary, weekAgo + 60);
  // A copy whose editor is held up between taking its lock and writing its copy.
  const fs::path heldLock = folder / "2-00000002.lock";
  // On disk this looks just like gone.lock; only the lock being held marks its editor as alive.
  // `held` must therefore live until the folder has been checked.
  std::unique_ptr<platform::FileLock> held = platform::TryLockFile(heldLock.string());
  ASSERT_TRUE(held);

  recovery::Store starting(folder.string());
  EXPECT_TRUE(starting.TakeOrphans(now).empty());
  std::vector<std::string> expected = {runningName, runningLock, runningTemporary,
                                       "2-00000002.lock"};
  for (const File& f : files) {
    if (f.stays) expected.push_back(f.name);
  }
  std::sort(expected.begin(), expected.end());
  // The full listing is compared, so a file that TakeOrphans itself left behind would show up as
  // well. `starting` has written no copy and adds no name of its own.
  EXPECT_EQ(Names(folder), expected) << "no lock for what is no copy, no leftover lock stays";
}

TEST(RecoveryStore, InterruptedWritesOfATakenCopyGo) {
  TempDir dir;
  const fs::path folder = dir.path() / "recovery";
  std::string temporary;
  {
    recovery::Store killed(folder.string());
    killed.Write(CopyOf("", 1, "text"));
    // Named after the killed editor's own copy, so that taking this copy also covers its
    // unfinished write.
    temporary = "." + fs::path(killed.OwnPath()).filename().string() + ".0badf00d.tmp";
  }
  WriteBytes(folder / temporary, "half a copy");
  recovery::Store starting(folder.string());
  // The finished copy is still offered; only the half-written file beside it goes.
  ASSERT_EQ(starting.TakeOrphans(Now()).size(), 1u);
  EXPECT_FALSE(fs::exists(folder / temporary));
}

}  // namespace

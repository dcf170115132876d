// Pairing a task's inputs with their answers by name, folder by folder, and copying the pairs.
#include "testrun/import_plan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"
#include "testrun/fs_error_text.h"
#include "testrun/natural_order.h"
#include "testrun/path_text.h"
#include "testrun/temp_folder.h"

namespace testrun {
namespace fs = std::filesystem;
namespace {

// Deeper than any task archive's tests ("task/tests/subtask/…"), shallow enough
// that a loop of folders cannot hold the import up.
constexpr int kMaxDepth = 8;

constexpr const char* kNoTestFile = "не файл теста";

enum class Role { None, Input, Answer };

// A file's place in a folder: the test it belongs to (by folded key), its role,
// and how strongly it claims that place (lower wins).
struct Claim {
  Role role = Role::None;
  std::string key;   // case-folded stem; "" for input.txt / output.txt
  std::string stem;  // as written, for the test's name
  int rank = 0;
};

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Judges a file by its name alone. "01.ANS" becomes an answer with key "01" and rank 1, so it
// meets "01.in", whose key is the same. Role None means that the name fits no known pattern.
Claim ClaimOf(const std::string& name) {
  const std::string folded = FoldCase(name);
  if (folded == "input.txt") return {Role::Input, "", "", 0};
  if (folded == "output.txt") return {Role::Answer, "", "", 0};
  if (folded == "answer.txt") return {Role::Answer, "", "", 1};
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    // A bare number such as "07" is an input with key "07". Rank 1 lets "07.in" go first when both
    // exist.
    if (AllDigits(name)) return {Role::Input, folded, name, 1};
    return {};
  }
  // A name like ".in" would give an empty stem, and so the key reserved for input.txt and
  // output.txt.
  if (dot == 0) return {};
  const std::string stem = name.substr(0, dot);
  // The dot's offset was found in name, so this relies on FoldCase keeping byte positions up to
  // the dot.
  const std::string stemKey = folded.substr(0, dot);
  const std::string ext = folded.substr(dot + 1);
  if (ext == "in") return {Role::Input, stemKey, stem, 0};
  // With 1.out, 1.ans and 1.a in one folder, ranks 0, 1 and 2 make 1.out the answer; the other two
  // are listed as skipped.
  if (ext == "out") return {Role::Answer, stemKey, stem, 0};
  if (ext == "ans") return {Role::Answer, stemKey, stem, 1};
  if (ext == "a") return {Role::Answer, stemKey, stem, 2};
  // I.7 / O.7, input.7 / output.7: the number is the test's name.
  if (AllDigits(ext)) {
    // "input.7" yields key "7" and rank 2, behind "7.in" (0) and a bare "7" (1).
    const std::string number = name.substr(dot + 1);
    if (stemKey == "i" || stemKey == "input") return {Role::Input, FoldCase(number), number, 2};
    if (stemKey == "o" || stemKey == "output") return {Role::Answer, FoldCase(number), number, 3};
  }
  return {};
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

struct Found {
  std::string name;    // file name as written
  std::string full;    // full name
  std::string source;  // relative name
  std::uint64_t size = 0;
  Claim claim;
};

// The pointers refer to elements of the files vector given to Pair, which must not change while
// places are in use.
struct Place {
  std::vector<const Found*> inputs, answers;
};

// The name breaks ties, so the winner does not depend on the order in which the system lists a
// folder: of "1.IN" and "1.in", the first wins because 'I' sorts before 'i'.
bool BetterClaim(const Found* a, const Found* b) {
  if (a->claim.rank != b->claim.rank) return a->claim.rank < b->claim.rank;
  return a->name < b->name;
}

// Whether the file opens for reading (rights, locks); what it holds is not read.
bool Opens(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return in.is_open();
}

class Planner {
 public:
  Planner(ImportPlan& plan, std::size_t maxEntries) : plan_(plan), maxEntries_(maxEntries) {}

  // Sorts one folder's entries into files and subfolders, pairs the files, then descends. An input
  // is thus never matched with an answer from another folder.
  void Folder(const fs::path& dir, const std::string& relative, int depth) {
    // Once the limit is hit, the callers' remaining folders return here, so the note about it is
    // written a single time.
    if (capped_) return;
    std::vector<Found> files;
    std::vector<std::pair<fs::path, std::string>> folders;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      // seen_ runs across the whole walk, not per folder. With a limit of 3 the fourth entry stops
      // it, and files of this folder gathered before that are still paired.
      if (++seen_ > maxEntries_) {
        capped_ = true;
        Skip(relative.empty() ? "." : relative,
             "просмотрено " + std::to_string(maxEntries_) +
                 " файлов и папок, остальное не просмотрено: выберите папку самой задачи");
        break;
      }
      const std::string name = Utf8Of(it->path().filename());
      const std::string source = Joined(relative, name);
      std::error_code kindError;
      // symlink_status does not follow links, so a link to a folder is reported as a link instead
      // of being walked into.
      const fs::file_status status = it->symlink_status(kindError);
      if (fs::is_symlink(status)) {
        Skip(source, "символическая ссылка");
      } else if (fs::is_directory(status)) {
        if (depth < kMaxDepth) {
          folders.emplace_back(it->path(), source);
        } else {
          Skip(source, "папка слишком глубоко");
        }
      } else if (!fs::is_regular_file(status)) {
        Skip(source, "не обычный файл (канал или устройство)");
      } else {
        Found f{name, Utf8Of(it->path()), source, it->file_size(kindError), ClaimOf(name)};
        if (f.claim.role == Role::None) {
          Skip(source, kNoTestFile);
        } else {
          files.push_back(std::move(f));
        }
      }
    }
    if (ec && depth == 0) {
      Skip(relative.empty() ? "." : relative, "папку не удалось прочитать: " + FsErrorText(ec));
    }
    Pair(files, relative, dir);
    // Runs after the loop's iterator is gone, so no directory stays open per level of recursion.
    for (const auto& [path, source] : folders) Folder(path, source, depth + 1);
  }

 private:
  void Skip(std::string source, std::string reason) {
    plan_.skipped.push_back({std::move(source), std::move(reason)});
  }

  // Why a file cannot be taken, or empty.
  static std::string Problem(const Found& f) {
    // The size is tested first, so an oversized file is not even opened. Shifting by 20 turns
    // bytes into megabytes of 1048576 bytes.
    if (f.size > platform::kMaxReadBytes) {
      return "слишком большой файл: больше " + std::to_string(platform::kMaxReadBytes >> 20) +
             " МБ";
    }
    if (!Opens(PathOf(f.full))) return "файл не удалось прочитать";
    return {};
  }

  // Groups the files by key and takes the best input and best answer of each group. Surplus
  // claims, lone halves and pairs with an unusable file go to the skipped list with a reason.
  void Pair(const std::vector<Found>& files, const std::string& relative, const fs::path& dir) {
    std::map<std::string, Place> places;
    for (const Found& f : files) {
      Place& place = places[f.claim.key];
      (f.claim.role == Role::Input ? place.inputs : place.answers).push_back(&f);
    }
    for (auto& [key, place] : places) {
      std::sort(place.inputs.begin(), place.inputs.end(), BetterClaim);
      std::sort(place.answers.begin(), place.answers.end(), BetterClaim);
      for (std::size_t i = 1; i < place.inputs.size(); ++i) {
        Skip(place.inputs[i]->source,
             "вход этого теста уже взят из «" + place.inputs[0]->name + "»");
      }
      for (std::size_t i = 1; i < place.answers.size(); ++i) {
        Skip(place.answers[i]->source,
             "ответ этого теста уже взят из «" + place.answers[0]->name + "»");
      }
      if (place.inputs.empty()) {
        // answers has an element here: a place is created only when a file is added to it, and
        // inputs is empty.
        Skip(place.answers[0]->source, "нет входного файла");
        continue;
      }
      const Found& input = *place.inputs[0];
      if (place.answers.empty()) {
        Skip(input.source, "нет файла ответа");
        continue;
      }
      const Found& answer = *place.answers[0];
      bool taken = true;
      // Both halves are checked without stopping at the first problem, so each bad file gets its
      // own reason.
      for (const Found* f : {&input, &answer}) {
        if (const std::string why = Problem(*f); !why.empty()) {
          Skip(f->source, why);
          taken = false;
        }
      }
      if (!taken) {
        for (const Found* f : {&input, &answer}) {
          // The sound half is listed too; otherwise it would vanish from the report without a
          // word.
          if (Problem(*f).empty()) Skip(f->source, "пара к нему не взята");
        }
        continue;
      }
      // "sub/01.in" is named "sub/01", while "sub/3/input.txt" has an empty key and takes its
      // folder's name, "sub/3". In the root that name is empty, so the chosen folder's own name is
      // used.
      std::string name = key.empty() ? relative : Joined(relative, input.claim.stem);
      if (name.empty()) name = Utf8Of(dir.filename());
      plan_.tests.push_back({std::move(name), input.full, answer.full, input.source, answer.source,
                             input.size + answer.size});
    }
  }

  ImportPlan& plan_;
  std::size_t maxEntries_;
  std::size_t seen_ = 0;  // files and folders looked at
  bool capped_ = false;
};

void SortPlan(ImportPlan& plan) {
  std::sort(plan.tests.begin(), plan.tests.end(),
            [](const PlannedTest& a, const PlannedTest& b) { return NaturalLess(a.name, b.name); });
  std::sort(
      plan.skipped.begin(), plan.skipped.end(),
      [](const SkippedEntry& a, const SkippedEntry& b) { return NaturalLess(a.source, b.source); });
}

}  // namespace

// Builds the plan without copying anything; files are opened only to see whether they can be read.
ImportPlan PlanImport(const std::string& dir, std::size_t maxEntries) {
  ImportPlan plan;
  Planner(plan, maxEntries).Folder(PathOf(dir), "", 0);
  SortPlan(plan);
  return plan;
}

// When progress returns false, ImportCancelled is thrown out through AddCopies. An empty progress
// is allowed and never cancels.
std::size_t ApplyImport(const ImportPlan& plan, TestFolder& into, ImportMode mode,
                        const ImportProgress& progress) {
  std::vector<std::pair<std::string, std::string>> files;
  files.reserve(plan.tests.size());
  // A folder imported with the source's own tests folder inside it: those are
  // the tests there already, not new ones.
  const fs::path own = PathOf(into.Dir());
  for (const PlannedTest& test : plan.tests) {
    // A comparison of path text only. With own "/t/tests", "/t/tests/1.in" gives "1.in" and is
    // left out, while "/t/a/1.in" gives "../a/1.in" and is kept. An empty result means the paths
    // have no common base, so the test is kept as well.
    const fs::path relative = PathOf(test.input).lexically_relative(own);
    if (!relative.empty() && *relative.begin() != "..") continue;
    files.emplace_back(test.input, test.expected);
  }
  return into.AddCopies(files, mode == ImportMode::Replace, [&](std::size_t done) {
    if (progress && !progress(done, files.size())) throw ImportCancelled();
  });
}

struct ArchiveImport::Scratch {
  explicit Scratch(const std::string& parent) : folder(parent) {}
  ScratchFolder folder;
};

// The plan holds names of files inside the scratch folder, not their contents, so the tests must
// be copied while that folder exists. If unpacking throws, scratch_ is already built and is
// destroyed with the other members.
ArchiveImport::ArchiveImport(const std::string& zipFile, const ZipOptions& options)
    : scratch_(std::make_unique<Scratch>(options.scratchParent)) {
  ZipOptions unpack = options;
  std::vector<SkippedEntry> left;
  // Collects the unpacker's skipped entries for the plan and still passes them to the caller's own
  // callback.
  unpack.onSkipped = [&](const std::string& name, const std::string& reason) {
    left.push_back({name, reason});
    if (options.onSkipped) options.onSkipped(name, reason);
  };
  UnpackZip(zipFile, scratch_->folder.Path(), unpack);
  plan_ = PlanImport(scratch_->folder.Path());
  // The unpacked root is the archive itself: its name means nothing to the user.
  for (PlannedTest& test : plan_.tests) {
    // Pair gives this name to an input.txt and output.txt lying at the top of the archive.
    if (test.name == Utf8Of(PathOf(scratch_->folder.Path()).filename())) test.name = "input";
  }
  plan_.skipped.insert(plan_.skipped.end(), left.begin(), left.end());
  // Renaming and appending broke the order that PlanImport had set, so both lists are sorted
  // again.
  SortPlan(plan_);
}

// Defined here because unique_ptr needs the complete Scratch type to delete it.
ArchiveImport::~ArchiveImport() = default;

}  // namespace testrun

// Fuzz target: reading recovery copies, which may be cut short by a power cut or damaged.
#include "app/recovery.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = AsText(data, size);
  if (const std::optional<recovery::Copy> copy = recovery::Parse(bytes)) {
    // What reads as a copy is written back as the same copy.
    const std::optional<recovery::Copy> again = recovery::Parse(recovery::Serialize(*copy));
    FUZZ_CHECK(again && again->fileName == copy->fileName && again->text == copy->text &&
               again->savedAt == copy->savedAt && again->kind == copy->kind &&
               again->base == copy->base);
  }
  // Any text and name make a copy that reads back.
  const std::size_t cut = size / 3;
  recovery::Copy made;
  made.fileName = std::string(bytes.substr(0, cut));
  made.savedAt = static_cast<std::int64_t>(size);
  made.text = std::string(bytes.substr(cut));
  made.kind = std::string(bytes.substr(0, cut / 2));
  const std::optional<recovery::Copy> back = recovery::Parse(recovery::Serialize(made));
  FUZZ_CHECK(back && back->fileName == made.fileName && back->text == made.text &&
             back->savedAt == made.savedAt);
  return 0;
}

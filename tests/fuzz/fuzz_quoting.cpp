// Fuzz target: names quoted for command lines and scripts read back as one word by /bin/sh
// and by the Windows argument rules (with cmd's reading of a .bat line in front).
#include "buildtools/cp866.h"
#include "buildtools/quoting.h"
#include "platform/errors.h"
#include "platform/shell_words.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/word_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name = AsText(data, size);
  using buildtools::QuoteTarget;
  // No file name holds a NUL byte; a trailing line break is lost to printf's command
  // substitution (documented in quoting.h).
  const bool shellCarries = name.find('\0') == std::string_view::npos;
  if (shellCarries) {
    const std::optional<std::string> word = fuzzmodel::ShellWord(platform::ShellWord(name));
    FUZZ_CHECK(name.empty() ? word == std::nullopt || *word == name : word && *word == name);
    for (const auto target : {QuoteTarget::CommandLine, QuoteTarget::Script}) {
      const std::string quoted = buildtools::QuoteWord(name, platform::LinuxValues(), target);
      if (name.empty()) continue;
      if (target == QuoteTarget::Script && name.back() == '\n') continue;
      const std::optional<std::string> back = fuzzmodel::ShellWord(quoted);
      FUZZ_CHECK(back && *back == name);
    }
  }
  for (const auto target : {QuoteTarget::CommandLine, QuoteTarget::Script}) {
    std::string quoted;
    try {
      quoted = buildtools::QuoteWord(name, platform::WindowsValues(), target);
    } catch (const platform::ProcessError&) {
      // Only names no Windows file name can be (a quote or a control character), or
      // in a script, which is written in CP866, a name with a character CP866 lacks.
      bool impossible = false;
      for (const char c : name) impossible |= c == '"' || static_cast<unsigned char>(c) < 0x20;
      const bool cp866Lacks =
          target == QuoteTarget::Script && DecodeCp866(EncodeCp866(name)) != name;
      FUZZ_CHECK(impossible || cp866Lacks);
      continue;
    }
    if (name.empty()) continue;
    const std::optional<std::string> back =
        fuzzmodel::WindowsArgument(quoted, target == QuoteTarget::Script);
    FUZZ_CHECK(back && *back == name);
  }
  // A name that looks like an option is given as a path.
  for (const auto* os : {&platform::WindowsValues(), &platform::LinuxValues()}) {
    const std::string arg = buildtools::FileArgument(name, *os);
    FUZZ_CHECK(arg.empty() || arg.front() != '-');
    FUZZ_CHECK(arg.size() >= name.size() && arg.substr(arg.size() - name.size()) == name);
  }
  return 0;
}

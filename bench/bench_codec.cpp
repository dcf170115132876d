// Throughput of the CP866 / Windows-1251 conversions on ASCII source code and on Cyrillic text,
// and of what loading and saving add: telling UTF-8 from CP866, and the test for lost characters.
#include <benchmark/benchmark.h>

#include <string>

#include "buildtools/cp866.h"
#include "buildtools/cp866_check.h"
#include "buildtools/source_encoding.h"

namespace {

// Times one conversion per iteration over about 4 MB of text, repeated from a short piece. The
// CP866 inputs are encoded from the UTF-8 ones, so both forms carry the same text. The benchmark
// functions only pair a converter with an input; the shared template does the timing. Throughput
// counts input bytes, so Cyrillic figures for UTF-8 and CP866 rest on different sizes.
constexpr std::size_t kSize = 4 << 20;  // a source file of some 100,000 lines

std::string Repeat(const std::string& piece) {
  std::string text;
  // The loop overshoots kSize by less than one piece, so this reserve avoids any reallocation. An
  // empty piece would never end the loop.
  text.reserve(kSize + piece.size());
  while (text.size() < kSize) text += piece;
  return text;
}

const std::string& AsciiUtf8() {
  static const std::string text = Repeat(
      "    for (int i = 0; i < n; ++i) { sum += a[i] * b[i]; }  // dot product\r\n"
      "#include <stdio.h>\r\nint main(void) { printf(\"%d\\n\", 42); return 0; }\r\n");
  return text;
}

const std::string& CyrillicUtf8() {
  static const std::string text = Repeat(
      "Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n"
      "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.\r\n");
  return text;
}

const std::string& AsciiCp866() {
  static const std::string bytes = EncodeCp866(AsciiUtf8());
  return bytes;
}

const std::string& CyrillicCp866() {
  // Roughly half the UTF-8 size: a Cyrillic letter shrinks from two bytes to one.
  static const std::string bytes = EncodeCp866(CyrillicUtf8());
  return bytes;
}

// Convert must have exactly this signature, which is why detection and the loss test are wrapped
// below to return a string.
template <std::string (*Convert)(std::string_view), const std::string& (*Input)()>
void Run(benchmark::State& state) {
  // The first call builds the static text here, before the timed loop.
  const std::string& input = Input();
  for (auto _ : state) {
    std::string out = Convert(input);
    // Letting the pointer escape and then clobbering memory keeps the compiler from dropping a
    // result nobody reads.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.size()));
}

void BM_DecodeCp866_Ascii(benchmark::State& s) { Run<DecodeCp866, AsciiCp866>(s); }
void BM_DecodeCp866_Cyrillic(benchmark::State& s) { Run<DecodeCp866, CyrillicCp866>(s); }
void BM_EncodeCp866_Ascii(benchmark::State& s) { Run<EncodeCp866, AsciiUtf8>(s); }
void BM_EncodeCp866_Cyrillic(benchmark::State& s) { Run<EncodeCp866, CyrillicUtf8>(s); }
// The input is CP866 bytes, so the letters come out different, but the high bytes still pass
// through the Windows-1251 decoding being timed.
void BM_DecodeCp1251_Cyrillic(benchmark::State& s) { Run<DecodeCp1251, CyrillicCp866>(s); }

// Loading: detection, then the decoding it chose.
std::string LoadSource(std::string_view bytes) { return DecodeSourceFile(bytes).text; }
// Saving: the test that decides whether the question is needed.
std::string CheckForLoss(std::string_view utf8) { return FitsCp866(utf8) ? "" : "lost"; }

void BM_LoadSource_AsciiCp866(benchmark::State& s) { Run<LoadSource, AsciiCp866>(s); }
void BM_LoadSource_CyrillicCp866(benchmark::State& s) { Run<LoadSource, CyrillicCp866>(s); }
void BM_LoadSource_CyrillicUtf8(benchmark::State& s) { Run<LoadSource, CyrillicUtf8>(s); }
void BM_FitsCp866_Cyrillic(benchmark::State& s) { Run<CheckForLoss, CyrillicUtf8>(s); }

BENCHMARK(BM_LoadSource_AsciiCp866);
BENCHMARK(BM_LoadSource_CyrillicCp866);
BENCHMARK(BM_LoadSource_CyrillicUtf8);
BENCHMARK(BM_FitsCp866_Cyrillic);
BENCHMARK(BM_DecodeCp866_Ascii);
BENCHMARK(BM_DecodeCp866_Cyrillic);
BENCHMARK(BM_EncodeCp866_Ascii);
BENCHMARK(BM_EncodeCp866_Cyrillic);
BENCHMARK(BM_DecodeCp1251_Cyrillic);

}  // namespace

BENCHMARK_MAIN();

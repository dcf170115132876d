// "Выровнять код" on a badly indented 10,000-line program in the editor: the formatting plus
// the edit of the changed lines as one undo step.
#include <benchmark/benchmark.h>

#include "bench/format_sample.h"
#include "editor/editor_component.h"
#include "editor/text_rewrite.h"
#include "formatter/code_formatter.h"

namespace {

void BM_FormatInEditor(benchmark::State& state) {
  static auto* editor = new EditorComponent();
  const std::string text = BadlyIndented(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    editor->LoadText(text);
    state.ResumeTiming();
    const std::string document(DocumentBytes(*editor));
    formatter::FormatRequest request;
    request.text = document;
    const formatter::FormatResult result = formatter::FormatCode(request);
    RewriteText(*editor, result.text, result.caret);
  }
}
BENCHMARK(BM_FormatInEditor)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Fuzz target: any text in the editor, coloured by its C++ lexer and exported as HTML. The page
// must be valid UTF-8 and well-formed: spans never nested and never across a line, only the
// three entities, no control characters, a line of the page for each line of the text, and
// every printable ASCII character of the text in the page, in order.
#include <QApplication>
#include <QString>
#include <algorithm>
#include <memory>
#include <string>

#include "editor/editor_component.h"
#include "editor/html_exporter.h"
#include "editor/sci_call.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

EditorComponent& Editor() {
  static int argc = 1;
  static char name[] = "fuzz_html_export";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  static auto* editor = new EditorComponent();
  return *editor;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool Printable(char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); }

// Checks the <pre> block's markup; returns its text with tags taken out and entities read.
std::string CheckBody(std::string_view body) {
  std::string shown;
  bool open = false;
  for (std::size_t i = 0; i < body.size();) {
    const std::string_view rest = body.substr(i);
    const auto c = static_cast<unsigned char>(body[i]);
    if (rest.starts_with("</span>")) {
      FUZZ_CHECK(open);
      open = false;
      i += 7;
    } else if (rest.starts_with("<span style=\"color: #")) {
      FUZZ_CHECK(!open);
      open = true;
      i += 21;
      for (int k = 0; k < 6; ++k, ++i) FUZZ_CHECK(i < body.size() && IsHex(body[i]));
      if (body.substr(i).starts_with("; font-weight: bold")) i += 19;
      FUZZ_CHECK(body.substr(i).starts_with("\">"));
      i += 2;
    } else if (c == '&') {
      const char* entity = rest.starts_with("&amp;")  ? "&"
                           : rest.starts_with("&lt;") ? "<"
                           : rest.starts_with("&gt;") ? ">"
                                                      : nullptr;
      FUZZ_CHECK(entity != nullptr);
      shown += entity;
      i += entity[0] == '&' ? 5 : 4;
    } else {
      FUZZ_CHECK(c != '<' && c != '>');
      FUZZ_CHECK(c >= 0x20 || c == '\n' || c == '\t');
      FUZZ_CHECK(c != 0x7F);
      FUZZ_CHECK(!(c == '\n' && open));
      shown += static_cast<char>(c);
      ++i;
    }
  }
  FUZZ_CHECK(!open);
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EditorComponent& editor = Editor();
  const std::string_view input = AsText(data, size);
  if (size > 0 && (data[0] & 1)) {
    // Raw bytes, lone CRs and all, as a paste could leave them.
    editor.LoadText("");
    SciText(editor, Sb::SCI_APPENDTEXT, static_cast<long>(size), input.data());
  } else {
    editor.LoadText(std::string(input));
  }
  const QString title = QString::fromUtf8(input.substr(0, 40));
  const QByteArray page = RenderHtmlDocument(editor, title);
  FUZZ_CHECK(QString::fromUtf8(page).toUtf8() == page);  // valid UTF-8 throughout

  const std::string_view text(page.constData(), static_cast<std::size_t>(page.size()));
  const std::string_view preStart = "font-size: medium\">\n";
  const std::string_view preEnd = "</pre>\n</body>\n</html>\n";
  const std::size_t from = text.find(preStart);
  FUZZ_CHECK(text.starts_with("<!DOCTYPE HTML PUBLIC"));
  FUZZ_CHECK(from != std::string_view::npos && text.ends_with(preEnd));
  const std::size_t bodyStart = from + preStart.size();
  FUZZ_CHECK(bodyStart <= text.size() - preEnd.size());
  const std::string shown =
      CheckBody(text.substr(bodyStart, text.size() - preEnd.size() - bodyStart));

  const long length = Sci(editor, Sb::SCI_GETLENGTH);
  const long lines =
      length == 0 ? static_cast<long>(editor.LineCount()) : Sci(editor, Sb::SCI_GETLINECOUNT);
  FUZZ_CHECK(static_cast<long>(std::count(shown.begin(), shown.end(), '\n')) == lines);

  const char* document =
      static_cast<const char*>(editor.SendScintillaPtrResult(Sb::SCI_GETCHARACTERPOINTER));
  std::string printable, printableShown;
  for (long i = 0; i < length; ++i) {
    if (Printable(document[i])) printable += document[i];
  }
  for (const char c : shown) {
    if (Printable(c)) printableShown += c;
  }
  FUZZ_CHECK(printable == printableShown);
  return 0;
}

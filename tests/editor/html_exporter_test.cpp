// The HTML export: a valid document with the editor's own colours, entities and UTF-8 text.
#include "editor/html_exporter.h"

#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <regex>

#include "editor_fixture.h"
#include "tests/support/test_support.h"

namespace editortest {
namespace {

// Renders the editor's text as an HTML document and checks the result from several sides: against
// a stored sample, by reading the shown text back out of the markup, by the colour and weight of
// single tokens, and with the tidy program where it is installed. Helpers take the expected
// colours from the editor itself, so the checks follow its current colours. Each test loads its
// text before rendering, except the one for an empty editor.
const char kSample[] =
    "#include <iostream>\n"
    "/* Привет, мир */\n"
    "int main() {\n"
    "  if (a < 3 && b > 2) return 0; // a & b\n"
    "  char c = 'x';\n"
    "  std::cout << \"<ок>\" << 42;\n"
    "}\n";

std::string Render(EditorComponent& editor) {
  const QByteArray html = RenderHtmlDocument(editor, QStringLiteral("File_export_html"));
  return std::string(html.constData(), static_cast<std::size_t>(html.size()));
}

// Scintilla keeps a colour with red in the lowest byte, so the bytes are written from low to high:
// 0x0000FF gives "#FF0000". The buffer's 8 characters hold "#", six digits and the closing zero.
std::string HexOfStyle(const EditorComponent& editor, long pos) {
  const long style = Sci(editor, Sb::SCI_GETSTYLEAT, pos);
  const long bgr = Sci(editor, Sb::SCI_STYLEGETFORE, style);
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02lX%02lX%02lX", bgr & 0xFF, (bgr >> 8) & 0xFF,
                (bgr >> 16) & 0xFF);
  return hex;
}

// The text between the tags of the body, without the tags: what a browser shows.
std::string ShownText(const std::string& html) {
  // Skips the three characters that end the opening tag, its line break included, since that break
  // is not part of the shown text.
  const std::size_t start = html.find("\">\n", html.find("<pre ")) + 3;
  const std::string code = html.substr(start, html.find("</pre>") - start);
  // Tags go before the entities are decoded; in the other order the "<ок>" in the sample's string
  // would look like a tag and vanish.
  std::string text = std::regex_replace(code, std::regex("<[^>]*>"), "");
  // The ampersand comes last: decoded first, "&amp;lt;" would turn into "&lt;" and then wrongly
  // into "<".
  for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
      text.replace(at, std::strlen(entity), c);
  }
  return text;
}

TEST_F(EditorTest, ExportMatchesTheSampleDocument) {
  editor->LoadText(kSample);
  std::string expected =
      testsupport::ReadBytes(testsupport::DataDir() / "editor" / "export_sample.html");
  // Comments are in the editor's comment colour (the system's grey text while readable),
  // written #808080 in the sample.
  const QColor grey = editor->Colours().comment;
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", grey.red(), grey.green(), grey.blue());
  for (std::size_t at; (at = expected.find("#808080")) != std::string::npos;) {
    expected.replace(at, 7, hex);
  }
  EXPECT_TRUE(testsupport::BytesEqual(expected, Render(*editor)));
}

TEST_F(EditorTest, ExportShowsTheTextWithEntitiesAndTheEditorsColours) {
  editor->LoadText(kSample);
  const std::string html = Render(*editor);
  EXPECT_EQ(ShownText(html), kSample);
  EXPECT_NE(html.find("(a &lt; <span"), std::string::npos);
  EXPECT_NE(html.find("&amp;&amp; b &gt; <span"), std::string::npos);
  EXPECT_EQ(html.find("a < 3"), std::string::npos);
  EXPECT_NE(html.find("<title>File_export_html</title>"), std::string::npos);
  EXPECT_NE(html.find("charset=UTF-8"), std::string::npos);
  EXPECT_EQ(html.find("background"), std::string::npos);

  const std::string raw = Raw();
  // Tokens are spelled as in the HTML, with entities, and decoded below to find their place in the
  // document.
  const struct {
    const char* token;
    bool bold;
  } tokens[] = {
      {"/* Привет, мир */", false},
      {"// a &amp; b", false},
      {"int", false},
      {"42", false},
      {"'x'", false},
      {"\"&lt;ок&gt;\"", false},
      {"#include &lt;iostream&gt;", true},
  };
  for (const auto& t : tokens) {
    SCOPED_TRACE(t.token);
    std::string plain = t.token;
    for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
      for (std::size_t at; (at = plain.find(entity)) != std::string::npos;)
        plain.replace(at, std::strlen(entity), c);
    }
    const long pos = static_cast<long>(raw.find(plain));
    ASSERT_GE(pos, 0);
    // The style at the token's first byte gives the colour. The span must hold exactly the token,
    // so a token split over two spans fails.
    const std::string span = std::string("<span style=\"color: ") + HexOfStyle(*editor, pos) +
                             (t.bold ? "; font-weight: bold" : "") + "\">" + t.token + "</span>";
    EXPECT_NE(html.find(span), std::string::npos) << span;
  }
}

TEST_F(EditorTest, ExportOfAnEmptyEditorHasAnEmptyCodeBlock) {
  const std::string html = Render(*editor);
  EXPECT_NE(html.find("monospace; font-size: medium\">\n</pre>"), std::string::npos);
  // Searching backwards from position 0 can match only there, so the document has to begin with
  // the doctype.
  EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"", 0), 0u);
}

TEST_F(EditorTest, ExportReplacesBytesThatAreNotText) {
  // The explicit length covers all 8 bytes. The invalid 0x8F and the control character 0x01 become
  // one replacement character each, while C2 98, a control character in two bytes, becomes two.
  // The line break comes out as a plain LF.
  editor->LoadText(std::string("a\x8f\x01z\xc2\x98\r\n", 8));
  const std::string html = Render(*editor);
  EXPECT_NE(html.find("a\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\n"), std::string::npos);
}

TEST_F(EditorTest, ExportedDocumentsPassTidy) {
  const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
  if (tidy.isEmpty()) GTEST_SKIP() << "tidy is not installed";
  testsupport::TempDir dir("velmor-export");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"sample", kSample},
      {"empty", ""},
      {"unclosed_comment_and_string", "/* open\n\"text\nint x = 0x1F;\n"},
      {"not_utf8", std::string("\x8f\xa0\x01\x7f\r\n", 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor->LoadText(c.text);
    const std::string file = dir.file(std::string(c.name) + ".html");
    testsupport::WriteBytes(file, Render(*editor));
    QProcess process;
    // In this mode tidy prints only its complaints, so a valid document gives no output at all.
    process.start(tidy, {QStringLiteral("-errors"), QStringLiteral("-q"), QString::fromUtf8(file)});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray output = process.readAllStandardError() + process.readAllStandardOutput();
    // Tidy exits with 1 for warnings and 2 for errors, so 0 rules out both.
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
  }
}

}  // namespace
}  // namespace editortest

// The editor's coloured text as a complete HTML 4.01 Transitional document in UTF-8.
#include "editor/html_exporter.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_component.h"
#include "editor/sci_call.h"

namespace {

// Text is taken in pieces of whole lines of about this many bytes.
constexpr long kChunkBytes = 1 << 20;
constexpr long kBlack = 0x000000;
const char kReplacement[] = "\xEF\xBF\xBD";

struct Look {
  long colour = kBlack;  // 0xRRGGBB
  bool bold = false;
  bool operator==(const Look&) const = default;
};

std::string HexColour(long rgb) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%06lX", rgb & 0xFFFFFF);
  return buffer;
}

std::string HexColour(const QColor& colour) {
  return HexColour((static_cast<long>(colour.red()) << 16) | (colour.green() << 8) | colour.blue());
}

// Scintilla colours are 0xBBGGRR.
long RgbFromScintilla(long bgr) {
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// QScintilla stores the weight of a font given as a QFont negated (Qt's own scale,
// which for Qt 6 is the CSS one), so SCI_STYLEGETBOLD does not see it.
bool StyleIsBold(const EditorComponent& editor, int style) {
  const long weight = Sci(editor, Sb::SCI_STYLEGETWEIGHT, style);
  return (weight < 0 ? -weight : weight) >= Sb::SC_WEIGHT_SEMIBOLD;
}

// For every style, which look it has (0 is plain black), and the tag that opens each look.
struct LookTable {
  std::array<int, 256> lookOfStyle{};
  std::vector<std::string> openTag{std::string()};
};

LookTable MakeLookTable(const EditorComponent& editor) {
  LookTable table;
  std::vector<Look> looks{Look{}};
  for (int style = 0; style < 256; ++style) {
    const Look look{RgbFromScintilla(Sci(editor, Sb::SCI_STYLEGETFORE, style)),
                    StyleIsBold(editor, style)};
    std::size_t id = 0;
    while (id < looks.size() && !(looks[id] == look)) ++id;
    if (id == looks.size()) {
      looks.push_back(look);
      std::string tag = "<span style=\"color: " + HexColour(look.colour);
      if (look.bold) tag += "; font-weight: bold";
      tag += "\">";
      table.openTag.push_back(std::move(tag));
    }
    table.lookOfStyle[static_cast<std::size_t>(style)] = static_cast<int>(id);
  }
  return table;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
}

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned int min = 0;
  unsigned int code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  // C1 control characters are not allowed in HTML.
  if (code >= 0x80 && code <= 0x9F) return 0;
  return length;
}

class Writer {
 public:
  Writer(QByteArray& out, const LookTable& table) : out_(out), table_(table) {}

  // Writes text[i] (and the rest of its character) in style `style`; returns the bytes used.
  std::size_t Put(std::string_view text, std::size_t i, unsigned char style) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      // Every line is complete in itself: no span goes past its end.
      SwitchTo(0);
      out_.append('\n');
      return (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    }
    SwitchTo(table_.lookOfStyle[style]);
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
        out_.append(kReplacement);
      } else if (c == '&') {
        out_.append("&amp;");
      } else if (c == '<') {
        out_.append("&lt;");
      } else if (c == '>') {
        out_.append("&gt;");
      } else {
        out_.append(c);
      }
      return 1;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out_.append(kReplacement);
      return 1;
    }
    out_.append(text.data() + i, static_cast<qsizetype>(length));
    return length;
  }

  void Finish() { SwitchTo(0); }

 private:
  void SwitchTo(int look) {
    if (look == current_) return;
    if (current_ != 0) out_.append("</span>");
    current_ = look;
    const std::string& tag = table_.openTag[static_cast<std::size_t>(look)];
    out_.append(tag.data(), static_cast<qsizetype>(tag.size()));
  }

  QByteArray& out_;
  const LookTable& table_;
  int current_ = 0;
};

}  // namespace

QByteArray RenderHtmlDocument(EditorComponent& editor, const QString& title) {
  const long length = Sci(editor, Sb::SCI_GETLENGTH);
  Sci(editor, Sb::SCI_COLOURISE, 0, -1);
  const LookTable table = MakeLookTable(editor);

  std::string head =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
      "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
      "<html>\n<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
      "<title>";
  AppendEscaped(head, title.toUtf8().toStdString());
  head += "</title>\n</head>\n<body text=\"#000000\" bgcolor=\"";
  head += HexColour(QApplication::palette().color(QPalette::Active, QPalette::Base));
  // <font> is not allowed inside <pre>, so the face and size are given as style. The
  // line break after the start tag is dropped by every reader, and it keeps the
  // block of an empty text from being empty markup.
  head += "\">\n<pre style=\"font-family: 'Courier New', monospace; font-size: medium\">\n";

  QByteArray out;
  out.reserve(static_cast<qsizetype>(head.size()) + 4 * static_cast<qsizetype>(length) + 64);
  out.append(head.data(), static_cast<qsizetype>(head.size()));
  Writer writer(out, table);
  std::vector<char> styled;
  std::string text;
  std::vector<unsigned char> styles;
  for (long start = 0; start < length;) {
    long end =
        Sci(editor, Sb::SCI_POSITIONFROMLINE,
            Sci(editor, Sb::SCI_LINEFROMPOSITION, std::min(length, start + kChunkBytes)) + 1);
    if (end <= start || end > length) end = length;
    const auto count = static_cast<std::size_t>(end - start);
    // Pairs of (byte, style), then two zero bytes.
    styled.resize(2 * count + 2);
    editor.SendScintilla(Sb::SCI_GETSTYLEDTEXT, start, end, styled.data());
    text.resize(count);
    styles.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      text[k] = styled[2 * k];
      styles[k] = static_cast<unsigned char>(styled[2 * k + 1]);
    }
    for (std::size_t k = 0; k < count;) k += writer.Put(text, k, styles[k]);
    start = end;
  }
  writer.Finish();
  // The document does not hold the last line's break; every line ends with one here.
  if (editor.LineCount() > 0) out.append('\n');
  out.append("</pre>\n</body>\n</html>\n");
  return out;
}

// The editor's coloured text as a complete HTML 4.01 Transitional document in UTF-8.
#include "editor/html_exporter.h"

#include <QApplication>
#include <QPalette>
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

std::array<Look, 256> StyleLooks(const EditorComponent& editor) {
  std::array<Look, 256> looks;
  for (int style = 0; style < 256; ++style) {
    looks[static_cast<std::size_t>(style)] = {
        RgbFromScintilla(Sci(editor, Sb::SCI_STYLEGETFORE, style)), StyleIsBold(editor, style)};
  }
  return looks;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c);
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
  Writer(std::string& out, const std::array<Look, 256>& looks) : out_(out), looks_(looks) {}

  // Writes text[i] (and the rest of its character) in style `style`; returns the bytes used.
  std::size_t Put(std::string_view text, std::size_t i, unsigned char style) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      // Every line is complete in itself: no span goes past its end.
      SwitchTo(Look{});
      out_.push_back('\n');
      return (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    }
    SwitchTo(looks_[style]);
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
        out_ += kReplacement;
      } else if (c == '&') {
        out_ += "&amp;";
      } else if (c == '<') {
        out_ += "&lt;";
      } else if (c == '>') {
        out_ += "&gt;";
      } else {
        out_.push_back(c);
      }
      return 1;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out_ += kReplacement;
      return 1;
    }
    out_.append(text.substr(i, length));
    return length;
  }

  void Finish() { SwitchTo(Look{}); }

 private:
  void SwitchTo(const Look& look) {
    if (look == current_) return;
    if (!(current_ == Look{})) out_ += "</span>";
    current_ = look;
    if (look == Look{}) return;
    out_ += "<span style=\"color: ";
    out_ += HexColour(look.colour);
    if (look.bold) out_ += "; font-weight: bold";
    out_ += "\">";
  }

  std::string& out_;
  const std::array<Look, 256>& looks_;
  Look current_;
};

}  // namespace

QByteArray RenderHtmlDocument(EditorComponent& editor, const QString& title) {
  const long length = Sci(editor, Sb::SCI_GETLENGTH);
  Sci(editor, Sb::SCI_COLOURISE, 0, -1);
  const std::array<Look, 256> looks = StyleLooks(editor);

  std::string out;
  out.reserve(static_cast<std::size_t>(length) + static_cast<std::size_t>(length) / 2 + 1024);
  out +=
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
      "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
      "<html>\n<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
      "<title>";
  AppendEscaped(out, title.toUtf8().toStdString());
  out += "</title>\n</head>\n<body text=\"#000000\" bgcolor=\"";
  out += HexColour(QApplication::palette().color(QPalette::Active, QPalette::Base));
  // <font> is not allowed inside <pre>, so the face and size are given as style. The
  // line break after the start tag is dropped by every reader, and it keeps the
  // block of an empty text from being empty markup.
  out += "\">\n<pre style=\"font-family: 'Courier New', monospace; font-size: medium\">\n";

  Writer writer(out, looks);
  std::vector<char> styled;
  for (long start = 0; start < length;) {
    long end = Sci(editor, Sb::SCI_POSITIONFROMLINE,
                   Sci(editor, Sb::SCI_LINEFROMPOSITION, std::min(length, start + kChunkBytes)) + 1);
    if (end <= start || end > length) end = length;
    // Pairs of (byte, style), then two zero bytes.
    styled.assign(static_cast<std::size_t>(2 * (end - start) + 2), '\0');
    editor.SendScintilla(Sb::SCI_GETSTYLEDTEXT, start, end, styled.data());
    std::string text(static_cast<std::size_t>(end - start), '\0');
    std::vector<unsigned char> styles(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
      text[k] = styled[2 * k];
      styles[k] = static_cast<unsigned char>(styled[2 * k + 1]);
    }
    for (std::size_t k = 0; k < text.size();) k += writer.Put(text, k, styles[k]);
    start = end;
  }
  writer.Finish();
  out += "</pre>\n</body>\n</html>\n";
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

// The editor's font and the colours of the C/C++ lexer.
#include "editor/lexer_styles.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QStringList>

namespace {

// QsciLexerCPP offsets the styles of inactive preprocessor branches by this.
constexpr int kInactiveOffset = 64;
// The inclusive upper bound of the paper loop in SetLexerColours, which runs it once from 0 and
// once from kInactiveOffset.
constexpr int kLastCppStyle = QsciLexerCPP::EscapeSequence;

}  // namespace

QString EditorFontFamily() {
  const QStringList installed = QFontDatabase::families();
  for (const char* wanted : {"Courier New", "Consolas", "Liberation Mono", "DejaVu Sans Mono"}) {
    const QString name = QString::fromLatin1(wanted);
    // The match ignores case, but the name returned is the one spelled in the list, not the
    // installed spelling.
    if (installed.contains(name, Qt::CaseInsensitive)) return name;
  }
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QFont EditorFont() {
  QFont font(EditorFontFamily());
  font.setFixedPitch(true);
  // The hint steers Qt to another typewriter face should the family itself not be matched.
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(kEditorFontPoints);
  font.setBold(false);
  font.setItalic(false);
  return font;
}

QsciLexerCPP* MakeCppLexer(QObject* parent, const QFont& font) {
  auto* lexer = new QsciLexerCPP(parent);
  lexer->setDefaultFont(font);
  // Style -1 stands for all styles, so this call has to come before the bold font below; after it,
  // preprocessor lines would lose their bold.
  lexer->setFont(font, -1);
  lexer->setAutoIndentStyle(QsciScintilla::AiMaintain);
  lexer->setFoldComments(true);
  // With compact folding off, blank lines that follow a block stay visible when the block is
  // folded.
  lexer->setFoldCompact(false);
  QFont bold = font;
  bold.setBold(true);
  for (int base : {0, kInactiveOffset}) {
    lexer->setFont(bold, base + QsciLexerCPP::PreProcessor);
    // By default the lexer fills an unclosed string's line to the right edge in that style's
    // paper; this turns it off for active and inactive code.
    lexer->setEolFill(false, base + QsciLexerCPP::UnclosedString);
  }
  return lexer;
}

void SetLexerColours(QsciLexerCPP& lexer, const LexerColours& colours) {
  lexer.setDefaultColor(colours.text);
  lexer.setDefaultPaper(colours.paper);
  // The text colour goes to all styles first, and the loops below then overwrite the kinds that
  // have a colour of their own. In the opposite order everything would end up in the text colour.
  lexer.setColor(colours.text, -1);
  // No token backgrounds: the lexer's defaults give some kinds a tinted paper.
  lexer.setPaper(colours.paper, -1);
  // Each style is set twice, as itself and as its inactive twin: Number is style 4, so its twin is
  // 68.
  for (int base : {0, kInactiveOffset}) {
    for (int style : {QsciLexerCPP::Comment, QsciLexerCPP::CommentLine, QsciLexerCPP::CommentDoc,
                      QsciLexerCPP::CommentLineDoc, QsciLexerCPP::CommentDocKeyword,
                      QsciLexerCPP::CommentDocKeywordError, QsciLexerCPP::PreProcessorComment,
                      QsciLexerCPP::PreProcessorCommentLineDoc, QsciLexerCPP::TaskMarker}) {
      lexer.setColor(colours.comment, base + style);
    }
    lexer.setColor(colours.preprocessor, base + QsciLexerCPP::PreProcessor);
    lexer.setColor(colours.keyword, base + QsciLexerCPP::Keyword);
    lexer.setColor(colours.keyword, base + QsciLexerCPP::KeywordSet2);
    lexer.setColor(colours.number, base + QsciLexerCPP::Number);
    for (int style : {QsciLexerCPP::DoubleQuotedString, QsciLexerCPP::SingleQuotedString,
                      QsciLexerCPP::UnclosedString, QsciLexerCPP::VerbatimString,
                      QsciLexerCPP::RawString, QsciLexerCPP::TripleQuotedVerbatimString,
                      QsciLexerCPP::HashQuotedString, QsciLexerCPP::EscapeSequence}) {
      lexer.setColor(colours.string, base + style);
    }
    for (int style = 0; style <= kLastCppStyle; ++style) lexer.setPaper(colours.paper, base + style);
  }
}

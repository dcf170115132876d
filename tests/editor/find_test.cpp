// Finding and replacing in the editor's text: matching rules, positions, wrap-around, one-step
// replace-all.
#include <algorithm>

#include "editor/editor_ids.h"
#include "editor/find_in_editor.h"
#include "editor/find_text.h"
#include "editor/go_to_line.h"
#include "editor/range_edits.h"
#include "editor/utf16_text.h"
#include "editor_fixture.h"

namespace editortest {
namespace {

// Tests searching from its separate parts up to a shown editor: the matcher, the map between bytes
// and UTF-16 units, the joining of edits, the line-number clamp, and then finding, highlighting
// and replacing in a document. Matches are spans in UTF-16 units while the editor counts bytes, so
// many texts mix Cyrillic, emoji or invalid bytes to make the two counts differ. The editor tests
// load text, place the caret, run a search step and then read back the selection, the bytes, the
// markers and the effect of undo.
FindOptions Opt(const char* pattern, bool matchCase = false, bool wholeWord = false,
                bool regex = false) {
  return {QString::fromUtf8(pattern), matchCase, wholeWord, regex};
}

std::vector<QString> AllMatches(const TextFinder& finder, const QString& text) {
  std::vector<QString> found;
  // The spans index the same text that was searched, and the true returned by the callback lets
  // the walk go on to the next match.
  finder.ForEach(text, 0, [&](const TextSpan& span) {
    found.push_back(text.mid(span.start, span.length));
    return true;
  });
  return found;
}

// Underscores, digits and Cyrillic letters all count as parts of a word. So a whole-word "i" skips
// "x_i" and "i2", and no word boundary lies between "ё" and "л". In an expression "^" matches at
// each line start, which is why "^ё\w+" finds the "Ёлка" that opens the second line but not the
// "ёлка" after it.
TEST(TextFinderTest, MatchesFollowCaseWordAndExpressionOptions) {
  const QString text = QString::fromUtf8(
      "Привет, ПРИВЕТ и привет!\nЁлка ёлка ЁЛКА\nint i; int in; print(i);\nx_i i2 i\n");
  const struct {
    const char* name;
    FindOptions options;
    std::vector<const char*> expected;
  } cases[] = {
      {"cyrillic_folds", Opt("привет"), {"Привет", "ПРИВЕТ", "привет"}},
      {"cyrillic_upper_finds_lower", Opt("ПРИВЕТ"), {"Привет", "ПРИВЕТ", "привет"}},
      {"cyrillic_match_case", Opt("привет", true), {"привет"}},
      {"yo_folds", Opt("ёлка"), {"Ёлка", "ёлка", "ЁЛКА"}},
      {"capital_yo_folds", Opt("Ё"), {"Ё", "ё", "Ё"}},
      {"yo_match_case", Opt("Ё", true), {"Ё", "Ё"}},
      {"whole_word", Opt("i", false, true), {"i", "i", "i"}},
      {"part_of_words", Opt("in"), {"in", "in", "in", "in"}},
      {"whole_word_cyrillic", Opt("ёлк", false, true), {}},
      {"regex_groups", Opt("int (\\w+);", false, false, true), {"int i;", "int in;"}},
      {"regex_cyrillic_folds", Opt("^ё\\w+", false, false, true), {"Ёлка"}},
      {"regex_word_boundary_knows_cyrillic", Opt("\\bлка", false, false, true), {}},
      {"regex_whole_word", Opt("i\\d?", false, true, true), {"i", "i", "i2", "i"}},
      {"symbols_are_not_special", Opt("(i)"), {"(i)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TextFinder finder(c.options);
    ASSERT_TRUE(finder.CanSearch());
    std::vector<QString> expected;
    for (const char* e : c.expected) expected.push_back(QString::fromUtf8(e));
    EXPECT_EQ(AllMatches(finder, text), expected);
  }
}

// An empty pattern cannot search, yet it is no error and leaves the message empty. A malformed
// expression gives a message, and both search directions then return nothing.
TEST(TextFinderTest, EmptyAndInvalidPatternsFindNothingAndSayWhy) {
  const QString text = QStringLiteral("abc");
  EXPECT_FALSE(TextFinder(Opt("")).CanSearch());
  EXPECT_TRUE(TextFinder(Opt("")).Error().isEmpty());
  for (const char* bad : {"(", "a[", "*x", "a{2,1}"}) {
    SCOPED_TRACE(bad);
    const TextFinder finder(Opt(bad, false, false, true));
    EXPECT_FALSE(finder.CanSearch());
    EXPECT_TRUE(finder.Error().startsWith(QStringLiteral("Ошибка в регулярном выражении")));
    EXPECT_FALSE(finder.Next(text, 0));
    EXPECT_FALSE(finder.Previous(text, 3));
  }
  // As plain text the same characters are found.
  EXPECT_EQ(TextFinder(Opt("(")).Next(QStringLiteral("f(x)"), 0), (TextSpan{1, 1}));
}

// Next takes the first match that starts at or after the point. Previous takes the last one that
// starts before it, even if it ends beyond: from 4 it gives the match at 3 to 5, but from 3 it
// gives the one at 0. Neither wraps, so Next from 7 finds nothing, as the last match starts at 6.
TEST(TextFinderTest, NextAndPreviousAroundAPoint) {
  const QString text = QStringLiteral("ab ab ab");
  for (bool regex : {false, true}) {
    SCOPED_TRACE(regex);
    const TextFinder finder(Opt("ab", false, false, regex));
    EXPECT_EQ(finder.Next(text, 0), (TextSpan{0, 2}));
    EXPECT_EQ(finder.Next(text, 1), (TextSpan{3, 2}));
    EXPECT_FALSE(finder.Next(text, 7));
    EXPECT_EQ(finder.Previous(text, 3), (TextSpan{0, 2}));
    EXPECT_EQ(finder.Previous(text, 4), (TextSpan{3, 2}));
    EXPECT_FALSE(finder.Previous(text, 0));
  }
}

TEST(TextFinderTest, ReplacementExpandsGroupsOnlyForExpressions) {
  const QString text = QStringLiteral("swap(a, b)");
  const TextFinder regex(Opt("(\\w+), (\\w+)", false, false, true));
  const TextSpan span = *regex.Next(text, 0);
  EXPECT_EQ(regex.Replacement(text, span, QStringLiteral("\\2, \\1")), QStringLiteral("b, a"));
  // The escapes resolve one by one: \0 is the whole match, \t a tab, and a doubled backslash a
  // single one. The unknown \q keeps its backslash, and \9 names a group that does not exist and
  // becomes nothing.
  EXPECT_EQ(regex.Replacement(text, span, QStringLiteral("[\\0]\\t\\\\\\q\\9")),
            QStringLiteral("[a, b]\t\\\\q"));
  // Without an expression the replacement is literal, so "\2" is inserted as it stands.
  const TextFinder plain(Opt("a, b"));
  EXPECT_EQ(plain.Replacement(text, *plain.Next(text, 0), QStringLiteral("\\2")),
            QStringLiteral("\\2"));
}

TEST(Utf16TextTest, PositionsMapBothWaysOverEveryKindOfByte) {
  // ASCII, Cyrillic (2 bytes), a box-drawing sign (3), an emoji (4, two units), invalid bytes.
  const std::string bytes = std::string("a\xD0\x96\xE2\x95\xA8") + "\xF0\x9F\x98\x80" + "\xFF\xD0z";
  Utf16Text text;
  text.Assign(bytes);
  // Each pair is a byte offset and the UTF-16 index of the same boundary. The emoji takes four
  // bytes but two units, leading from 6 and 3 to 10 and 5. The two invalid bytes take one unit
  // each, so they can still be mapped back to their own places.
  const std::vector<std::pair<std::size_t, qsizetype>> boundaries = {
      {0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}, {12, 7}, {13, 8}};
  ASSERT_EQ(text.Text().size(), 8);
  EXPECT_EQ(text.Text().mid(1, 1), QString::fromUtf8("Ж"));
  EXPECT_EQ(text.Text().mid(3, 2), QString::fromUtf8("\xF0\x9F\x98\x80"));
  for (const auto& [byte, unit] : boundaries) {
    EXPECT_EQ(text.ToUtf16(byte), unit) << byte;
    EXPECT_EQ(text.ToByte(unit), byte) << unit;
  }
  // A long text crosses many marks.
  std::string longText;
  for (int i = 0; i < 3000; ++i) longText += "ж1\xE2\x95\xA8";
  text.Assign(longText);
  // Each repeat is 6 bytes and 3 units. Unit 8998 lies just behind the "ж" of the last repeat, so
  // its byte is 17994 + 2 = 17996.
  EXPECT_EQ(text.ToByte(3 * 2999 + 1), 6u * 2999 + 2);
  // Byte 9003 is 3 bytes into repeat 1500, behind "ж" and "1", which makes unit 4500 + 2 = 4502.
  EXPECT_EQ(text.ToUtf16(6u * 1500 + 3), 3 * 1500 + 2);
}

// The cursor form goes on from the last answer, and plain runs convert without a scan: both must
// give ToByte's answers, forwards, after a jump back, and across runs of every kind.
TEST(Utf16TextTest, ConversionsGoingOnFromACursorAgreeWithFreshOnes) {
  std::string bytes;
  // 17 bytes repeated 400 times: byte and unit counts agree up to 6800 and part after it.
  for (int i = 0; i < 400; ++i) bytes += "plain ascii only ";  // whole runs of one byte per unit
  // Each repeat is 8 bytes but 5 units: one for "ж", two for the emoji, one for the invalid byte
  // and one for "q".
  for (int i = 0; i < 300; ++i) bytes += "ж\xF0\x9F\x98\x80\xFFq";
  for (int i = 0; i < 400; ++i) bytes += "tail ";
  Utf16Text text;
  text.Assign(bytes);
  std::vector<qsizetype> positions;
  // Steps of 7 over groups of 5 units land in turn on every place in a group, the middle of the
  // surrogate pair included.
  for (qsizetype at = 0; at <= text.Text().size(); at += 7) positions.push_back(at);
  positions.push_back(3);  // back to the start
  // A position beyond the end must also get the same answer from both forms.
  positions.push_back(text.Text().size() + 5);
  // One cursor serves all the positions, so each conversion starts from the state the one before
  // it left.
  Utf16Text::Cursor cursor;
  for (const qsizetype at : positions) {
    // Not inside a surrogate pair: a position there moves to the pair's end, which both do.
    EXPECT_EQ(text.ToByte(at, cursor), text.ToByte(at)) << at;
    const std::size_t byte = text.ToByte(at);
    EXPECT_EQ(text.ToByte(text.ToUtf16(byte)), byte) << at;
  }
  EXPECT_EQ(text.ToByte(6800), 6800u);  // inside the plain run
  EXPECT_EQ(text.ToUtf16(6800), 6800);
}

// Many edits joined into few pieces change the document exactly as the edits one by one would,
// and only the lines with an edit count as changed.
TEST(RangeEditsTest, JoinedPiecesAndChangedLines) {
  const std::string document = "a1\nkeep\nb22\nc3\nkeep\nd4";
  RangeEdits edits;
  edits.Add(1, 2, "X");      // a1 -> aX
  edits.Add(9, 11, "Y\nZ");  // b22 -> bY, Z (a line more)
  // This edit begins exactly where the one before it ends, at 11, so the joining also meets edits
  // with no gap between them.
  edits.Add(11, 14, "");     // "\nc3" removed: a line less
  edits.Add(21, 21, "!");    // d4 -> d!4
  std::string expected = document;
  // Applied from the last edit to the first, because a change of length would shift the offsets of
  // everything behind it.
  for (auto edit = edits.Edits().rbegin(); edit != edits.Edits().rend(); ++edit) {
    expected.replace(static_cast<std::size_t>(edit->start),
                     static_cast<std::size_t>(edit->end - edit->start), edits.With(*edit));
  }
  ASSERT_EQ(expected, "aX\nkeep\nbY\nZ\nkeep\nd!4");
  // There are four edits. With a limit of 1 a single piece must reach from the first to the last
  // and carry the unchanged text between them; with 4 or 100 there is room for each edit on its
  // own.
  for (const std::size_t maxPieces : {1u, 2u, 3u, 4u, 100u}) {
    const std::vector<EditPiece> pieces = JoinEdits(document, edits, maxPieces);
    EXPECT_LE(pieces.size(), maxPieces);
    std::string result = document;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
      result.replace(static_cast<std::size_t>(piece->start),
                     static_cast<std::size_t>(piece->end - piece->start), piece->bytes);
    }
    EXPECT_EQ(result, expected) << maxPieces;
  }
  const std::vector<std::pair<long, long>> lines = {{0, 0}, {2, 3}, {5, 5}};
  EXPECT_EQ(ChangedLines(document, edits), lines);
}

// The result stays within 1 and the last line, and is 1 even if the last line is 0. The request
// 1LL << 40 does not fit an int, so it has to be limited before it is narrowed.
TEST(GoToLineTest, OutOfRangeNumbersGoToTheEnds) {
  const struct {
    long long requested;
    int last, expected;
  } cases[] = {{5, 10, 5}, {0, 10, 1}, {-3, 10, 1}, {11, 10, 10}, {1LL << 40, 10, 10}, {1, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(TargetLine(c.requested, c.last), c.expected);
  // A selection of 0 leaves out the part in brackets.
  EXPECT_EQ(CaretPositionText(12, 5, 0), QStringLiteral("Стр 12, Стлб 5"));
  EXPECT_EQ(CaretPositionText(1, 1, 7), QStringLiteral("Стр 1, Стлб 1 (выделено: 7)"));
}

class EditorSearchTest : public EditorTest {
 protected:
  QString Selected() const { return editor->selectedText(); }
  // A byte position, not an index in UTF-16 units.
  long SelStart() const { return Call(Sb::SCI_GETSELECTIONSTART); }
};

TEST_F(EditorSearchTest, StepsWrapAtBothEndsAndCountTheSelectedMatch) {
  editor->LoadText("Счёт\nсчёт\nx\nСЧЁТ\n");
  EditorSearch search(*editor);
  const TextFinder finder(Opt("СЧЁТ"));
  PutCaret(2, 0);
  ASSERT_TRUE(search.Find(finder, EditorSearch::Step::Next));
  EXPECT_EQ(Selected(), QString::fromUtf8("СЧЁТ"));
  EXPECT_EQ(search.CountMatches(finder).current, 3);
  EXPECT_EQ(search.CountMatches(finder).total, 3);
  ASSERT_TRUE(search.Find(finder, EditorSearch::Step::Next));  // wraps to the first line
  EXPECT_EQ(SelStart(), 0);
  EXPECT_EQ(search.CountMatches(finder).current, 1);
  ASSERT_TRUE(search.Find(finder, EditorSearch::Step::Previous));  // and back to the last
  EXPECT_EQ(CaretScintillaLine(), 3);
  ASSERT_TRUE(search.Find(finder, EditorSearch::Step::Here));  // stays while it matches
  EXPECT_EQ(CaretScintillaLine(), 3);
  EXPECT_FALSE(search.Find(TextFinder(Opt("нет такого")), EditorSearch::Step::Next));
  EXPECT_EQ(CaretScintillaLine(), 3) << "nothing found leaves the selection";
}

TEST_F(EditorSearchTest, ExpressionsWorkPastBytesThatAreNotUtf8) {
  editor->LoadText("a\xFF\xD0 ж\nbb ЖЖ\n");
  EditorSearch search(*editor);
  PutCaret(0, 0);
  ASSERT_TRUE(search.Find(TextFinder(Opt("ж+", false, false, true)), EditorSearch::Step::Next));
  // The two invalid bytes count as one byte each: "a", the two of them and a blank put "ж" at byte
  // 4.
  EXPECT_EQ(SelStart(), 4);
  ASSERT_TRUE(search.Find(TextFinder(Opt("ж+", false, false, true)), EditorSearch::Step::Next));
  EXPECT_EQ(Selected(), QString::fromUtf8("ЖЖ"));
  // The first line takes 7 bytes with its break, and "bb " three more, hence 10.
  EXPECT_EQ(SelStart(), 10);
}

TEST_F(EditorSearchTest, HighlightMarksEveryMatchAndClears) {
  editor->LoadText("ab ab\nab\n");
  EditorSearch search(*editor);
  search.Highlight(TextFinder(Opt("ab")));
  const int indicator = editor_ids::kFindMatchIndicator;
  // The matches start at bytes 0, 3 and 6; byte 2 is the blank between two of them and must stay
  // unmarked.
  for (long at : {0L, 3L, 6L}) EXPECT_EQ(Call(Sb::SCI_INDICATORVALUEAT, indicator, at), 1) << at;
  EXPECT_EQ(Call(Sb::SCI_INDICATORVALUEAT, indicator, 2), 0);
  search.ClearHighlight();
  EXPECT_EQ(Call(Sb::SCI_INDICATORVALUEAT, indicator, 6), 0);
}

TEST_F(EditorSearchTest, ReplaceAllIsOneUndoStepAndKeepsOtherLines) {
  const struct {
    const char* name;
    FindOptions options;
    const char* with;
    std::string after;
    qsizetype count;
  } cases[] = {
      {"plain_cyrillic", Opt("ПРИВЕТ"), "пока", "пока мир\nx\nпока, пока\n", 3},
      {"groups", Opt("(\\w+) (мир)", false, false, true), "\\2 \\1",
       "мир Привет\nx\nпривет, Привет\n", 1},
      // "^" never matches after the final line break: no new line appears.
      {"line_starts", Opt("^", false, false, true), "// ",
       "// Привет мир\n// x\n// привет, Привет\n", 3},
      {"nothing", Opt("нет"), "да", "Привет мир\nx\nпривет, Привет\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor->LoadText("Привет мир\nx\nпривет, Привет\n");
    PutCaret(1, 1);
    EditorSearch search(*editor);
    EXPECT_EQ(search.ReplaceAll(TextFinder(c.options), QString::fromUtf8(c.with)), c.count);
    EXPECT_EQ(Raw(), c.after);
    EXPECT_EQ(CaretScintillaLine(), 1);
    // With nothing replaced there is no step to undo, so the checks below would not apply.
    if (c.count == 0) continue;
    EXPECT_TRUE(editor->isModified());
    editor->undo();
    EXPECT_EQ(Raw(), "Привет мир\nx\nпривет, Привет\n") << "one undo takes it all back";
    // Undo leads back to the state just after loading, which counts as unmodified.
    EXPECT_FALSE(editor->isModified());
  }
}

TEST_F(EditorSearchTest, ReplaceAllOverManyLinesKeepsTheLinesBetweenTheMatches) {
  std::string before, after;
  for (int i = 0; i < 1500; ++i) {
    // Every third line from 0 to 1497 holds a match, 500 in all. The numbered lines between them
    // differ from each other, so a kept line that got lost or moved would show.
    before += i % 3 == 0 ? "a счёт b\n" : "keep " + std::to_string(i) + "\n";
    after += i % 3 == 0 ? "a итог b\n" : "keep " + std::to_string(i) + "\n";
  }
  editor->LoadText(before);
  EditorSearch search(*editor);
  EXPECT_EQ(search.ReplaceAll(TextFinder(Opt("СЧЁТ")), QStringLiteral("итог")), 500);
  EXPECT_EQ(Raw(), after);
  // The 500 edits are carried out as fewer, larger ones; still only their lines are marked.
  for (long line = 0; line < 1500; ++line) {
    EXPECT_EQ(HasMarker(line, editor_ids::kModifiedMarker), line % 3 == 0) << line;
  }
  editor->undo();
  EXPECT_EQ(Raw(), before);
}

TEST_F(EditorSearchTest, LongReplaceAllReportsProgressAndACancelTakesBackOnlyItsOwnWork) {
  std::string lines, after;
  for (int i = 0; i < 150000; ++i) {
    lines += "ab\n";
    after += "xyz\n";
  }
  const struct {
    const char* what;
    int matches;
    int cancelAt;  // the progress call that cancels, from 1; 0 = none
  } cases[] = {
      {"few matches: no progress", 1000, 0},
      {"to the end", 150000, 0},
      {"cancelled while finding", 150000, 1},
      {"cancelled while replacing", 150000, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A line "ab" with its break is 3 bytes, so this cuts off exactly as many lines as the case
    // wants matches; the replaced lines further down take 4 bytes each.
    const std::string before = lines.substr(0, static_cast<std::size_t>(c.matches) * 3);
    editor->LoadText(before);
    PutCaret(0, 0);
    // The first line becomes "zzab", which still matches because whole words are not asked for, so
    // the number of matches stays the same.
    editor->insert(QStringLiteral("zz"));  // the pupil's edit before: never undone by a cancel
    EditorSearch search(*editor);
    std::vector<int> shown;
    const std::optional<qsizetype> replaced =
        search.ReplaceAll(TextFinder(Opt("ab")), QStringLiteral("xyz"), [&](int percent) {
          shown.push_back(percent);
          // Returning false cancels. The count is at least 1 here, so a cancelAt of 0 never stops
          // the run.
          return static_cast<int>(shown.size()) != c.cancelAt;
        });
    if (c.cancelAt != 0) {
      EXPECT_FALSE(replaced.has_value());
      EXPECT_EQ(static_cast<int>(shown.size()), c.cancelAt);
      EXPECT_EQ(Raw(), "zz" + before);
      // If the cancelled run had left a step of its own in the history, this undo would take that
      // one and "zz" would remain.
      editor->undo();
      EXPECT_EQ(Raw(), before) << "one undo takes the pupil's edit back, nothing more";
      continue;
    }
    EXPECT_EQ(replaced, c.matches);
    EXPECT_EQ(Raw(), "zz" + after.substr(0, static_cast<std::size_t>(c.matches) * 4));
    // The limit itself still counts as few: progress is reported only above it.
    if (c.matches <= EditorSearch::kProgressMatches) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_FALSE(shown.empty());
      // Finding and replacing share one scale, so the percentage must not fall when the second
      // phase begins.
      EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
      EXPECT_LT(shown.front(), 50) << "finding reports first";
      EXPECT_EQ(shown.back(), 100);
    }
    editor->undo();
    EXPECT_EQ(Raw(), "zz" + before) << "one undo takes the replace-all back";
  }
}

TEST_F(EditorSearchTest, ReplaceCurrentReplacesOnlyASelectedMatchThenMovesOn) {
  editor->LoadText("a1 b a2\n");
  EditorSearch search(*editor);
  const TextFinder finder(Opt("a(\\d)", false, false, true));
  PutCaret(0, 0);
  // The return value says whether something was replaced. With no match selected the call only
  // selects the next one, so the first replacement takes a second call.
  EXPECT_FALSE(search.ReplaceCurrent(finder, QStringLiteral("<\\1>")));  // selects "a1" first
  EXPECT_EQ(Selected(), QStringLiteral("a1"));
  EXPECT_TRUE(search.ReplaceCurrent(finder, QStringLiteral("<\\1>")));
  EXPECT_EQ(Raw(), "<1> b a2\n");
  EXPECT_EQ(Selected(), QStringLiteral("a2"));
  EXPECT_TRUE(search.ReplaceCurrent(finder, QStringLiteral("<\\1>")));
  EXPECT_EQ(Raw(), "<1> b <2>\n");
}

}  // namespace
}  // namespace editortest

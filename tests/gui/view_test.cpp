// Zoom and theme of the main window: sizes and colours read back from the widgets after the keys,
// the wheel, the menu and a restart; the contrast of every text colour in both themes.
#include <Qsci/qscilexercpp.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>

#include "editor/editor_component.h"
#include "editor/editor_ids.h"
#include "editor/sci_call.h"
#include "editor/debug_marks.h"
#include "forms/main_window/unit1.h"
#include "forms/debugging/debug_panels.h"
#include "forms/panels/find_bar.h"
#include "forms/panels/message_panel.h"
#include "forms/services/app_theme.h"
#include "forms/services/view_zoom.h"
#include "forms/windows/unit2.h"
#include "forms/windows/window_refs.h"
#include "tests/gui/main_window_fixture.h"

namespace {

// Scintilla packs a colour with red in the lowest byte, the reverse of the usual 0xRRGGBB:
// 0x0000FF comes out here as pure red, not blue. Every colour read through Sci() has to pass
// through this before it is compared with a palette's QColor.
QColor FromBgr(long bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// WCAG 2: relative luminance of sRGB colours and their contrast ratio.
double Linear(int channel) {
  // The channel is 0 to 255. Those up to 10 (10/255 = 0.0392) take the straight part of the curve,
  // from 11 on the power part.
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The three weights add up to 1, so white gives 1 and black 0.
double Luminance(const QColor& c) {
  return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}
// The lighter colour is always the numerator, so the order of the arguments does not matter. Black
// on white gives 1.05 / 0.05 = 21, two equal colours give 1.
double Contrast(const QColor& a, const QColor& b) {
  const double x = Luminance(a), y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The helpers work on form_, the window of the latest Start(), so a test has to start the
// application before calling them. Read() takes the sizes from the live widgets and Expected()
// computes them from the design, so a part that fails to follow the zoom shows up as a difference
// between the two.
class ViewTest : public testsupport::MainWindowTest {
 protected:
  // Shortcuts are delivered only in an active window, so the key steps depend on the wait here. It
  // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  TForm1& StartShown() {
    TForm1& form = Start();
    form.show();
    form.activateWindow();
    form.SynEdit1->setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }

  // The member hides the global function of the same name, hence the :: in the call.
  long Sci(long message, long w = 0) const { return ::Sci(*form_->SynEdit1, message, w); }

  // What the window shows at a zoom: each size read from its widget.
  struct Sizes {
    int editorPoints;      // the editor's size, and every text style's
    int lineNumberPoints;  // the gutter's numbers
    double messagePoints;  // the message rows' font
    double findPoints;     // the find bar's fields
    // Doubles are compared exactly. That works because Expected() rounds to half points, which
    // binary fractions hold without error.
    bool operator==(const Sizes&) const = default;
  };
  // The keyword style speaks for the text styles, and the two checks tie it to the editor's own
  // size and to the default style. A mismatch is recorded in the calling test, which still gets
  // the sizes and goes on.
  Sizes Read() const {
    TForm1& f = *form_;
    const int styleSize = static_cast<int>(Sci(Sb::SCI_STYLEGETSIZE, QsciLexerCPP::Keyword));
    EXPECT_EQ(styleSize, f.SynEdit1->FontSize());
    EXPECT_EQ(Sci(Sb::SCI_STYLEGETSIZE, Sb::STYLE_DEFAULT), styleSize);
    QListView* list = f.MessagePanel1->List();
    return {f.SynEdit1->FontSize(),
            static_cast<int>(Sci(Sb::SCI_STYLEGETSIZE, Sb::STYLE_LINENUMBER)),
            list->font().pointSizeF(), f.FindBar1->FindEdit->font().pointSizeF()};
  }
  // The sizes the window is designed with, scaled to `points` for the editor.
  Sizes Expected(int points) const {
    // 12 points is the designed editor size. For 13 the factor is 1.083: the gutter's 8 becomes
    // 8.67 and rounds to 9, the messages become 13. A find field designed at 9 would become 9.75
    // and round to 10, as fonts other than the gutter's go in half points.
    const double factor = points / 12.0;
    return {points, static_cast<int>(std::lround(8 * factor)), std::round(12 * factor * 2) / 2,
            std::round(findDesigned_ * factor * 2) / 2};
  }

  // The angle is in eighths of a degree, so 120 is one notch of an ordinary wheel and a positive
  // value turns it up. sendEvent delivers before it returns, which lets the event live on the
  // stack.
  void Wheel(QWidget* target, int angle, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    const QPointF at(20, 20);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }

  // The find field's size as designed, which Expected() scales. A test must fill it before the
  // first zoom; left at 0, the expected find size would be 0 at every zoom.
  double findDesigned_ = 0;
};

TEST_F(ViewTest, KeysWheelAndButtonsScaleEditorGutterAndPanelsTogether) {
  TForm1& form = StartShown();
  // Taken while the window is still at 12 points. Read after a zoom, it would already be scaled
  // and Expected() would scale it twice.
  findDesigned_ = form.FindBar1->FindEdit->font().pointSizeF();
  ASSERT_GT(findDesigned_, 0);
  EXPECT_EQ(Read(), Expected(12));
  const long narrowGutter = Sci(Sb::SCI_GETMARGINWIDTHN, editor_ids::kLineNumberMargin);
  QWidget* editorView = form.SynEdit1->viewport();
  QWidget* listView = form.MessagePanel1->List()->viewport();

  // The steps build on each other: each starts from the size the one before left, and `points` is
  // the size after it, not the change. One notch is one point, so 240 over the editor takes 14 to
  // 16, and two half notches of 60 add up to 17. Inserting or reordering a step shifts the sizes
  // expected after it.
  const struct {
    const char* name;
    std::function<void()> act;
    int points;
  } steps[] = {
      {"ctrl_equal", [&] { QTest::keyClick(form.SynEdit1, Qt::Key_Equal, Qt::ControlModifier); },
       13},
      {"ctrl_keypad_plus",
       [&] {
         QTest::keyClick(form.SynEdit1, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
       },
       14},
      {"wheel_up_over_editor", [&] { Wheel(editorView, 240); }, 16},
      {"touchpad_half_notches", [&] { Wheel(editorView, 60), Wheel(editorView, 60); }, 17},
      {"wheel_up_over_messages", [&] { Wheel(listView, 120); }, 18},
      {"f_plus_button", [&] { form.Button2->click(); }, 19},
      {"ctrl_0_to_designed",
       [&] { QTest::keyClick(form.SynEdit1, Qt::Key_0, Qt::ControlModifier); }, 12},
      {"ctrl_minus", [&] { QTest::keyClick(form.SynEdit1, Qt::Key_Minus, Qt::ControlModifier); },
       11},
      {"wheel_down", [&] { Wheel(editorView, -360); }, 8},
      {"wheel_stops_at_4", [&] { Wheel(editorView, -120 * 10); }, ViewZoom::kWheelMinPoints},
      {"f_minus_has_no_bound",
       [&] {
         // The wheel's lower bound does not apply to the button: five clicks from 4 go through 3,
         // 2, 1 and 0 to -1.
         for (int i = 0; i < 5; ++i) form.Button3->click();
       },
       -1},
      {"menu_normal_size", [&] { form.Action(QStringLiteral("MenuItemNormalSize"))->trigger(); },
       12},
      {"zoom_for_a_projector", [&] { Wheel(editorView, 120 * 12); }, 24},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    // Lets whatever the step posted to the event queue take effect before the sizes are read.
    QApplication::processEvents();
    // The editor may report -1, but a font cannot be drawn at that size, so the other parts are
    // expected as for 1 point: gutter 8/12 rounded to 1, messages 1. This is why the fields are
    // compared one by one and not as whole Sizes.
    const Sizes expected = Expected(std::max(step.points, 1));
    const Sizes read = Read();
    EXPECT_EQ(read.editorPoints, step.points);
    EXPECT_EQ(read.lineNumberPoints, expected.lineNumberPoints);
    EXPECT_EQ(read.messagePoints, expected.messagePoints);
    EXPECT_EQ(read.findPoints, expected.findPoints);
    // The message rows are drawn in the list's font, bold ones too.
    form.MessagePanel1->Append(buildtools::LogLine{buildtools::LogLineKind::Result, "x", {}, {}},
                               MessagePanel::Place{});
    // Row 0 is the line just appended, since the panel is cleared at the end of each step.
    const QFont rowFont = form.MessagePanel1->List()
                              ->model()
                              ->data(form.MessagePanel1->List()->model()->index(0, 0), Qt::FontRole)
                              .value<QFont>();
    EXPECT_EQ(rowFont.pointSizeF(), expected.messagePoints);
    form.MessagePanel1->Clear();
    // The debugger's panels beside the editor go with the messages.
    EXPECT_EQ(form.DebugPanels1->Variables()->font().pointSizeF(), expected.messagePoints);
  }
  // The line numbers' margin grew with them; the wheel never scrolled instead of zooming.
  EXPECT_GT(Sci(Sb::SCI_GETMARGINWIDTHN, editor_ids::kLineNumberMargin), narrowGutter);
  // Scintilla's own zoom is an offset added to the style sizes when drawing. It has to stay 0, or
  // the style sizes Read() compares would not be those on the screen.
  EXPECT_EQ(Sci(Sb::SCI_GETZOOM), 0);
  // Ctrl+0 is the size's key: bookmark 0 is still jumped to with the keypad's 0.
  form.SynEdit1->LoadText("a\nb\nc\n");
  form.SynEdit1->setCursorPosition(2, 0);
  QTest::keyClick(form.SynEdit1, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
  form.SynEdit1->setCursorPosition(0, 0);
  QTest::keyClick(form.SynEdit1, Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(form.SynEdit1->CaretLine(), 3u);
  // 24 is the size the last step left: the keypad's key jumped without resetting it to 12.
  EXPECT_EQ(form.SynEdit1->FontSize(), 24);
  // A plain wheel still scrolls: no zoom without Ctrl.
  Wheel(editorView, 120, Qt::NoModifier);
  EXPECT_EQ(form.SynEdit1->FontSize(), 24);
}

TEST_F(ViewTest, TheSizeIsKeptForTheNextStartAndAStrangeKeptSizeIsIgnored) {
  TForm1& first = Start();
  findDesigned_ = first.FindBar1->FindEdit->font().pointSizeF();
  // Two clicks, 12 to 14, the size the second start must come up with.
  first.Button2->click();
  first.Button2->click();
  DestroyApplicationWindows();
  Start();
  EXPECT_EQ(Read(), Expected(14));

  // A size the wheel could not give (a hand-edited or old options file) starts as designed.
  for (int kept : {0, -3, 500}) {
    SCOPED_TRACE(kept);
    // `first` refers to a window destroyed by now, so the current one is reached through form_.
    // The strange size is set in a running window and has to be turned down by the start that
    // follows.
    form_->Zoom->SetPoints(kept);
    DestroyApplicationWindows();
    Start();
    EXPECT_EQ(Read(), Expected(12));
  }
}

TEST_F(ViewTest, DarkThemeReachesEveryPartAndIsKept) {
  TForm1& form = Start();
  QAction* item = form.Action(QStringLiteral("MenuItemDarkTheme"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Тёмная тема"));
  EXPECT_FALSE(item->isChecked());
  // Lightness runs from 0 to 255. The gap between 80 and 180 is deliberate room: a middling grey
  // counts as neither and fails in both themes.
  const auto isDark = [](const QColor& c) { return c.lightness() < 80; };
  const auto isLight = [](const QColor& c) { return c.lightness() > 180; };
  // The colours are read anew at each call, so the same list serves before and after the switch.
  // It holds `form` by reference and must not be called once the windows are destroyed.
  const auto backgrounds = [&] {
    form.FindBar1->ShowFind();
    return std::vector<std::pair<const char*, QColor>>{
        {"editor_paper", FromBgr(Sci(Sb::SCI_STYLEGETBACK, QsciLexerCPP::Keyword))},
        {"paper_past_lines", FromBgr(Sci(Sb::SCI_STYLEGETBACK, Sb::STYLE_DEFAULT))},
        {"line_numbers", FromBgr(Sci(Sb::SCI_STYLEGETBACK, Sb::STYLE_LINENUMBER))},
        {"messages", form.MessagePanel1->List()->palette().color(QPalette::Base)},
        {"find_bar", form.FindBar1->palette().color(QPalette::Window)},
        {"find_field", form.FindBar1->FindEdit->palette().color(QPalette::Base)},
        {"status_bar", form.StatusBar1->palette().color(QPalette::Window)},
        {"toolbar", form.Panel1->palette().color(QPalette::Window)},
        {"menu",
         form.findChild<QMenu*>(QStringLiteral("MenuItem17"))->palette().color(QPalette::Window)},
        {"settings_window", Form2->palette().color(QPalette::Window)},
    };
  };
  for (const auto& [name, colour] : backgrounds()) EXPECT_TRUE(isLight(colour)) << name;

  item->trigger();
  EXPECT_TRUE(IsDarkTheme());
  EXPECT_TRUE(item->isChecked());
  for (const auto& [name, colour] : backgrounds()) {
    EXPECT_TRUE(isDark(colour)) << name << " " << colour.name().toStdString();
  }
  EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
  // The menu has a proxy style of its own, so changing the application's style does not by itself
  // show that the menu changed. The base under the proxy is checked separately.
  auto* menuStyle =
      dynamic_cast<QProxyStyle*>(form.findChild<QMenu*>(QStringLiteral("MenuItem17"))->style());
  ASSERT_NE(menuStyle, nullptr);
  EXPECT_EQ(menuStyle->baseStyle()->name().toLower(), QStringLiteral("fusion"));
  // The caret is drawn light on the dark paper.
  EXPECT_TRUE(isLight(FromBgr(Sci(Sb::SCI_GETCARETFORE))));

  // Kept: the next start is dark, and switching back is kept too.
  DestroyApplicationWindows();
  ResetThemeForTesting();
  TForm1& again = Start();
  EXPECT_TRUE(IsDarkTheme());
  EXPECT_TRUE(again.Action(QStringLiteral("MenuItemDarkTheme"))->isChecked());
  EXPECT_TRUE(isDark(FromBgr(Sci(Sb::SCI_STYLEGETBACK, 0))));
  again.Action(QStringLiteral("MenuItemDarkTheme"))->trigger();
  EXPECT_FALSE(IsDarkTheme());
  EXPECT_TRUE(isLight(FromBgr(Sci(Sb::SCI_STYLEGETBACK, 0))));
  // Switching back keeps an explicit Light, which differs from nullopt, the state where no choice
  // has been kept.
  EXPECT_EQ(KeptTheme(), Theme::Light);
}

TEST_F(ViewTest, TheFirstStartFollowsASystemInDarkColours) {
  // The system's palette: light text on dark windows, and no option kept yet.
  const QPalette light = QApplication::palette();
  // The order matters: the dark palette must be in force before the reset, and the reset done
  // before the start that reads it. The palette belongs to the whole application and outlives this
  // test's windows, so it is put back at the end.
  QApplication::setPalette(DarkPalette());
  ResetThemeForTesting();  // takes the palette now in force as the system's
  TForm1& form = Start();
  EXPECT_TRUE(IsDarkTheme());
  EXPECT_TRUE(form.Action(QStringLiteral("MenuItemDarkTheme"))->isChecked());
  // Following the system is not a choice of the user's, so nothing is written as one.
  EXPECT_EQ(KeptTheme(), std::nullopt);
  // The real system's light palette again for the tests that follow.
  DestroyApplicationWindows();
  ResetThemeForTesting();
  QApplication::setPalette(light);
}

TEST_F(ViewTest, EveryTextColourHasAContrastOfAtLeast45InBothThemes) {
  TForm1& form = Start();
  using buildtools::DiagnosticKind;
  using buildtools::LogLineKind;
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // The menu handler toggles, so it is called only when the theme differs. The ASSERT stops the
    // test if the switch failed, as the pairs would then describe the wrong theme.
    if (IsDarkTheme() != dark) form.MenuItemDarkThemeClick();
    ASSERT_EQ(IsDarkTheme(), dark);
    // One text colour with the background it is drawn on; the name tells a failure apart from the
    // others.
    struct Pair {
      std::string name;
      QColor text, back;
    };
    std::vector<Pair> pairs;
    // The lexer's styles, active and in inactive preprocessor branches, and the editor's own.
    const struct {
      const char* name;
      // A Scintilla style number. The C++ lexer draws inactive preprocessor code in the same
      // styles shifted by 64, so these have colours of their own to measure.
      int style;
    } styles[] = {
        {"default", QsciLexerCPP::Default},
        {"identifier", QsciLexerCPP::Identifier},
        {"operator", QsciLexerCPP::Operator},
        {"comment", QsciLexerCPP::Comment},
        {"line_comment", QsciLexerCPP::CommentLine},
        {"doc_comment", QsciLexerCPP::CommentDoc},
        {"preprocessor", QsciLexerCPP::PreProcessor},
        {"keyword", QsciLexerCPP::Keyword},
        {"keyword2", QsciLexerCPP::KeywordSet2},
        {"number", QsciLexerCPP::Number},
        {"string", QsciLexerCPP::DoubleQuotedString},
        {"character", QsciLexerCPP::SingleQuotedString},
        {"unclosed_string", QsciLexerCPP::UnclosedString},
        {"raw_string", QsciLexerCPP::RawString},
        {"escape", QsciLexerCPP::EscapeSequence},
        {"inactive_keyword", 64 + QsciLexerCPP::Keyword},
        {"inactive_comment", 64 + QsciLexerCPP::Comment},
        {"inactive_string", 64 + QsciLexerCPP::DoubleQuotedString},
        {"style_default", Sb::STYLE_DEFAULT},
        {"bracket_pair", Sb::STYLE_BRACELIGHT},
        {"lone_bracket", Sb::STYLE_BRACEBAD},
        {"line_numbers", Sb::STYLE_LINENUMBER},
        {"folded_text", Sb::STYLE_FOLDDISPLAYTEXT},
    };
    for (const auto& s : styles) {
      pairs.push_back({s.name, FromBgr(Sci(Sb::SCI_STYLEGETFORE, s.style)),
                       FromBgr(Sci(Sb::SCI_STYLEGETBACK, s.style))});
    }
    // Selection and bookmark colours are not styles, so they come from the editor's own colour
    // set.
    const EditorColours& editor = form.SynEdit1->Colours();
    pairs.push_back({"selection", editor.selectionText, editor.selectionPaper});
    pairs.push_back({"bookmark_digit", editor.bookmarkText, editor.bookmarkBack});

    // Every kind of message row on the panel's paper.
    const struct {
      const char* name;
      LogLineKind kind;
      DiagnosticKind diagnostic;
      const char* hint;
    } rows[] = {
        {"command", LogLineKind::Command, DiagnosticKind::None, ""},
        {"failure", LogLineKind::Failure, DiagnosticKind::None, ""},
        {"error", LogLineKind::Output, DiagnosticKind::Error, "hint"},
        {"warning", LogLineKind::Output, DiagnosticKind::Warning, ""},
        {"note", LogLineKind::Output, DiagnosticKind::Note, ""},
        {"output", LogLineKind::Output, DiagnosticKind::None, ""},
        {"result", LogLineKind::Result, DiagnosticKind::None, ""},
    };
    MessagePanel& panel = *form.MessagePanel1;
    panel.Clear();
    for (const auto& r : rows) {
      // The name doubles as the row's text, so a failing pair says which kind of row it was.
      buildtools::LogLine line{r.kind, r.name, {}, r.hint};
      line.diagnostic.kind = r.diagnostic;
      panel.Append(std::move(line), MessagePanel::Place{});
    }
    // A note about another file, folded under its message, then the fold opened.
    buildtools::LogLine note{LogLineKind::Output, "folded note", {}, {}};
    note.diagnostic.kind = DiagnosticKind::Note;
    MessagePanel::Place other;
    other.otherFile = true;
    other.kind = DiagnosticKind::Note;
    panel.Append(std::move(note), other);
    // The row count is asked again on each pass, so rows that an opened fold adds are visited too.
    for (int row = 0; row < panel.RowCount(); ++row) {
      if (panel.IsFold(row)) panel.SetExpanded(row, true);
    }
    QAbstractItemModel* model = panel.List()->model();
    const QColor paper = panel.List()->palette().color(QPalette::Base);
    // Walks the model's rows, not the table above, so whatever rows the panel makes of a line are
    // measured. A row giving no foreground would yield a default brush, which is black and would
    // fail on the dark paper.
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      pairs.push_back({"message: " + model->data(index).toString().toStdString(),
                       model->data(index, Qt::ForegroundRole).value<QBrush>().color(), paper});
    }

    // The find bar's problem line, the status bar, the settings window's headings and the
    // application's palette for every window and dialog.
    form.FindBar1->ShowFind();
    // The text must not occur in the editor: the label's colour is worth measuring only while it
    // tells of a problem, which the check below confirms.
    form.FindBar1->FindEdit->setText(QStringLiteral("nothing like this"));
    EXPECT_EQ(form.FindBar1->ResultText(), QStringLiteral("Не найдено"));
    pairs.push_back({"find_problem", form.FindBar1->Result->palette().color(QPalette::WindowText),
                     form.FindBar1->palette().color(QPalette::Window)});
    pairs.push_back({"status_text", form.StatusText->palette().color(QPalette::WindowText),
                     form.StatusBar1->palette().color(QPalette::Window)});
    for (QLabel* label : Form2->findChildren<QLabel*>()) {
      pairs.push_back({"settings: " + label->text().toStdString(),
                       label->palette().color(QPalette::WindowText),
                       Form2->palette().color(QPalette::Window)});
    }
    const QPalette app = QApplication::palette();
    const struct {
      const char* name;
      QPalette::ColorRole text, back;
    } roles[] = {
        {"window", QPalette::WindowText, QPalette::Window},
        {"field", QPalette::Text, QPalette::Base},
        {"alternate_row", QPalette::Text, QPalette::AlternateBase},
        {"button", QPalette::ButtonText, QPalette::Button},
        {"selection", QPalette::HighlightedText, QPalette::Highlight},
        {"tooltip", QPalette::ToolTipText, QPalette::ToolTipBase},
        {"link", QPalette::Link, QPalette::Base},
    };
    for (const auto& r : roles) {
      // In the light theme the link and selection roles are left out, so five of the seven pairs
      // are measured there and all seven in the dark one.
      if (!dark && (r.text == QPalette::Link || r.text == QPalette::HighlightedText)) continue;
      pairs.push_back({std::string("palette: ") + r.name, app.color(r.text), app.color(r.back)});
    }

    // The debugger's lines in the editor and its panels beside it.
    const debug_marks::Colours debug = debug_marks::ColoursFor(CurrentTheme());
    // These line colours are backgrounds laid under ordinary code, so each is paired with the
    // editor's text colour.
    pairs.push_back({"debug_current_line", editor.text, debug.currentLine});
    pairs.push_back({"debug_crash_line", editor.text, debug.crashLine});
    pairs.push_back({"debug_line_note", debug.noteText, debug.noteBack});
    const QPalette panels = form.DebugPanels1->palette();
    // The changed-value colour is a background under the normal text, while the error colour is
    // itself the text on the normal base.
    const DebugPanelColours panelColours = DefaultDebugPanelColours(panels);
    pairs.push_back({"debug_changed_value", panels.color(QPalette::Text), panelColours.changedBack});
    pairs.push_back({"debug_watch_error", panelColours.error, panels.color(QPalette::Base)});

    // EXPECT lets one run report every pair that is too faint. 4.5 is the WCAG AA minimum for text
    // of normal size.
    for (const Pair& p : pairs) {
      EXPECT_GE(Contrast(p.text, p.back), 4.5)
          << p.name << ": " << p.text.name().toStdString() << " on " << p.back.name().toStdString();
    }
    // Guards against lists that came out empty. The fixed pairs alone make 37 in the light theme
    // and 39 in the dark, so passing 40 needs message rows or settings labels to have been found.
    EXPECT_GT(pairs.size(), 40u);
  }
}

}  // namespace

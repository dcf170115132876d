// The general error report's box: Escape and the title bar's close carry on; only Abort ends the
// program.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include "forms/services/command_runner.h"
#include "forms/services/error_report_box.h"
#include "tests/gui/scripted_ui.h"

namespace {

// Drives the error report box through its keys, its close and its buttons, then checks the wording
// of the report. The first test builds a fresh box for each case, opens it, applies one answer and
// reads the choice back from the closed box. The second calls the text builder directly, then
// reaches it through RunGuarded with a scripted Ui that records the report.
TEST(ErrorReportBox, OnlyAClickOnAbortAnswersAbort) {
  struct Case {
    const char* what;
    void (*answer)(QMessageBox&);
    ErrorReportChoice expected;
  } const cases[] = {
      {"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); },
       ErrorReportChoice::Ok},
      {"title bar close", [](QMessageBox& b) { b.close(); }, ErrorReportChoice::Ok},
      {"Enter", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, ErrorReportChoice::Ok},
      {"click OK", [](QMessageBox& b) { b.button(QMessageBox::Ok)->click(); },
       ErrorReportChoice::Ok},
      {"click Abort", [](QMessageBox& b) { b.button(QMessageBox::Abort)->click(); },
       ErrorReportChoice::Abort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<QMessageBox> box = MakeErrorReportBox(nullptr, QStringLiteral("x."));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Velmor"));
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_EQ(box->button(QMessageBox::Abort)->text(), QStringLiteral("Прервать"));
    box->open();  // shown without a nested event loop
    c.answer(*box);
    EXPECT_FALSE(box->isVisible()) << "the answer ends the box";
    EXPECT_EQ(ErrorReportAnswer(*box), c.expected);
  }
}

// A pupil reads the report in Russian: only the button name «OK» is Latin.
TEST(ErrorReportBox, TextIsRussianThroughout) {
  // The tail has no full stop before its line breaks, so the two checks below show that one is
  // added only when the message lacks it.
  const QString tail = QStringLiteral(
      "\n\nНажмите «OK», чтобы продолжить (данные могут быть повреждены).\n"
      "Нажмите «Прервать», чтобы завершить программу.");
  EXPECT_EQ(ErrorReportText(QStringLiteral("Нет места на диске")),
            QStringLiteral("Нет места на диске.") + tail);
  EXPECT_EQ(ErrorReportText(QStringLiteral("Файл занят.")), QStringLiteral("Файл занят.") + tail);

  testsupport::ScriptedUi ui;
  SetUi(&ui);
  // An int carries no message, so the report has to fall back to the general wording.
  RunGuarded(nullptr, [] { throw 42; });
  // Reset before the ASSERT, which leaves the test on failure: ui is a local and must not stay
  // installed.
  SetUi(nullptr);
  ASSERT_EQ(ui.errorReports.size(), 1u);
  EXPECT_EQ(ui.errorReports[0], QStringLiteral("Неизвестная ошибка.") + tail);
  QString latin = ui.errorReports[0];
  // What is left may hold no ASCII letter; Cyrillic starts at U+0400 and passes.
  latin.remove(QStringLiteral("OK"));
  for (const QChar c : latin)
    EXPECT_FALSE(c.isLetter() && c.unicode() < 0x80) << latin.toStdString();
}

}  // namespace

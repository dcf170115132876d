// The general error report's box: Escape and the title bar's close carry on; only Abort ends the
// program.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include "forms/services/error_report_box.h"

namespace {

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
    EXPECT_EQ(box->button(QMessageBox::Abort)->text(), QStringLiteral("Abort"));
    box->open();  // shown without a nested event loop
    c.answer(*box);
    EXPECT_FALSE(box->isVisible()) << "the answer ends the box";
    EXPECT_EQ(ErrorReportAnswer(*box), c.expected);
  }
}

}  // namespace

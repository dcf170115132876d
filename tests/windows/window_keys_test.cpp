// Keys in the settings, keyword-list, About and Author windows; where the keyword-list window
// opens.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include "forms/windows/unit2.h"
#include "forms/windows/unit4.h"
#include "forms/windows/unit5.h"
#include "forms/windows/unit6.h"
#include "forms/windows/window_placement.h"
#include "tests/support/fake_editor.h"
#include "tests/windows/window_fixture.h"

namespace windowtests {
namespace {

using WindowKeysTest = WindowTest;

// The key goes where a real key press goes: to the focused control, then up to the window.
void Press(QWidget& window, Qt::Key key) {
  QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
  QTest::keyClick(target, key);
  QApplication::processEvents();
}

TEST_F(WindowKeysTest, EscapeAndEnterCloseNoWindow) {
  testsupport::FakeEditor editor;
  TForm2 settings(&mainWindow);
  TForm5 about(&mainWindow);
  TForm6 author(&about, &mainWindow);
  TForm4 keywords(editor, &mainWindow);
  for (QWidget* window : std::initializer_list<QWidget*>{&settings, &about, &author, &keywords}) {
    SCOPED_TRACE(window->objectName().toStdString());
    Activate(*window);
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
      Press(*window, key);
      EXPECT_TRUE(window->isVisible()) << key;
    }
    window->hide();
  }
}

TEST_F(WindowKeysTest, EnterPressesTheFocusedButtonButNothingFromTheEditBox) {
  testsupport::FakeEditor editor;
  TForm4 keywords(editor, &mainWindow);
  Activate(keywords);
  keywords.Edit1->setText(QStringLiteral("while"));
  keywords.Edit1->setFocus();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) Press(keywords, key);
  EXPECT_TRUE(keywords.ListBox1->findItems(QStringLiteral("while"), Qt::MatchExactly).isEmpty());
  // Enter on "Добавить" adds the entry, as a click does; the keypad's Enter too.
  keywords.Button3->setFocus();
  Press(keywords, Qt::Key_Return);
  EXPECT_EQ(keywords.ListBox1->findItems(QStringLiteral("while"), Qt::MatchExactly).size(), 1);
  Press(keywords, Qt::Key_Enter);
  EXPECT_EQ(keywords.ListBox1->findItems(QStringLiteral("while"), Qt::MatchExactly).size(), 2);

  // Enter on "Закрыть" of the settings window closes it; in the directory box it does nothing.
  TForm2 settings(&mainWindow);
  Activate(settings);
  settings.Edit1->setFocus();
  Press(settings, Qt::Key_Return);
  EXPECT_TRUE(settings.isVisible());
  settings.Button1->setFocus();
  Press(settings, Qt::Key_Return);
  EXPECT_FALSE(settings.isVisible());
}

TEST_F(WindowKeysTest, KeywordWindowOpensWhereItWasDesignedNotCentred) {
  testsupport::FakeEditor editor;
  mainWindow.setGeometry(300, 200, 500, 300);
  mainWindow.show();
  TForm4 keywords(editor, &mainWindow);
  const QRect area = keywords.screen()->availableGeometry();
  QRect shown[2];
  QRect frames[2];
  for (int n = 0; n < 2; ++n) {
    QTimer::singleShot(0, &keywords, [&] {
      shown[n] = keywords.geometry();
      frames[n] = keywords.frameGeometry();
      keywords.close();
    });
    keywords.exec();
  }
  const QRect designed(QPoint(400, 150), keywords.size());
  if (area.contains(frames[0].translated(designed.topLeft() - shown[0].topLeft()))) {
    EXPECT_EQ(shown[0], designed);
  } else {  // a small screen: moved into it
    EXPECT_TRUE(area.contains(frames[0]));
  }
  EXPECT_EQ(shown[1], shown[0]);
  const QPoint centred =
      mainWindow.geometry().center() - QPoint(keywords.width() / 2, keywords.height() / 2);
  EXPECT_NE(shown[0].topLeft(), centred);
}

}  // namespace
}  // namespace windowtests

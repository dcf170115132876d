// Every control of the secondary windows has a name a screen reader can speak.
#include <QWidget>

#include "forms/windows/unit2.h"
#include "forms/windows/unit4.h"
#include "forms/windows/unit5.h"
#include "forms/windows/unit6.h"
#include "tests/support/fake_editor.h"
#include "tests/windows/window_fixture.h"

namespace windowtests {
namespace {

using AccessibilityTest = WindowTest;

TEST_F(AccessibilityTest, EveryNamedControlHasAnAccessibleName) {
  testsupport::FakeEditor editor;
  TForm2 settings(&mainWindow);
  TForm5 about(&mainWindow);
  TForm6 author(&about, &mainWindow);
  TForm4 keywords(editor, &mainWindow);
  for (QWidget* window : std::initializer_list<QWidget*>{&settings, &about, &author, &keywords}) {
    SCOPED_TRACE(window->objectName().toStdString());
    EXPECT_FALSE(window->accessibleName().isEmpty());
    int controls = 0;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
      // Qt's own inner parts (viewports, scroll bars, tab bars) carry no designed name.
      if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
      ++controls;
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_GT(controls, 1);
  }
}

}  // namespace
}  // namespace windowtests

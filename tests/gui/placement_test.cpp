// The main window on screens of every size, the editor filling its panel, the status text for
// screen readers.
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

#include "editor/editor_component.h"
#include "editor/sci_call.h"
#include "forms/main_window/unit1.h"
#include "forms/windows/window_placement.h"
#include "tests/gui/main_window_fixture.h"

namespace {

// Left, top, width and height. The window ends at 346 + 1380 = 1726 across and 119 + 550 = 669
// down, which decides the cases below.
const QRect kDesigned(346, 119, 1380, 550);

// Each axis is handled apart: shrink if too large, then move back just far enough. On the 1024 by
// 570 area the width shrinks to 1024, while the height fits and the top moves to 570 - 550 = 20.
// At 1600 wide the left edge moves to 1600 - 1380 = 220. An empty area changes nothing.
TEST(WindowPlacementTest, DesignedPlaceIsKeptWhereItFitsElseMovedAndShrunk) {
  const struct {
    const char* name;
    QRect area;
    QRect expected;
  } cases[] = {
      {"full_hd", QRect(0, 0, 1920, 1040), kDesigned},
      {"exactly_fits", QRect(346, 119, 1380, 550), kDesigned},
      {"school_1366x768", QRect(0, 0, 1366, 728), QRect(0, 119, 1366, 550)},
      {"netbook_1024x600", QRect(0, 0, 1024, 570), QRect(0, 20, 1024, 550)},
      {"tiny_800x480", QRect(0, 0, 800, 480), QRect(0, 0, 800, 480)},
      {"taskbar_on_top", QRect(0, 40, 1600, 860), QRect(220, 119, 1380, 550)},
      {"wide_enough_too_low", QRect(0, 0, 1920, 600), QRect(346, 50, 1380, 550)},
      {"second_screen_right", QRect(1920, 0, 1280, 1024), QRect(1920, 119, 1280, 550)},
      {"no_area", QRect(), kDesigned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitIntoArea(kDesigned, c.area), c.expected);
  }
}

class PlacementTest : public testsupport::MainWindowTest {};

// Run on small and large virtual screens (see CMakeLists.txt), as well as the default one.
TEST_F(PlacementTest, MainWindowFitsTheScreenItOpensOn) {
  TForm1& form = Start();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The outcome depends on the screen of the run, so the test chooses its expectation by the same
  // question: does the designed place fit?
  if (area.contains(kDesigned)) {
    EXPECT_EQ(form.geometry(), kDesigned);
  } else {
    EXPECT_TRUE(area.contains(form.geometry())) << form.geometry().x() << "," << form.geometry().y()
                                                << " " << form.width() << "x" << form.height();
    EXPECT_EQ(form.width(), std::min(kDesigned.width(), area.width()));
    EXPECT_EQ(form.height(), std::min(kDesigned.height(), area.height()));
  }
  // The version label at the toolbar's right edge is on the screen.
  form.show();
  QApplication::processEvents();
  // The frame includes the title bar and borders, whose size is known only once the window is
  // shown.
  const QRect frame = form.frameGeometry();
  if (!area.contains(kDesigned)) {
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  }
  // Converted to screen coordinates, since the label's own position is relative to its parent.
  const QRect label(form.Label1->mapToGlobal(QPoint(0, 0)), form.Label1->size());
  EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(label))
      << label.x() << "," << label.y() << " " << label.width() << "x" << label.height() << " in "
      << form.geometry().x() << "," << form.geometry().y() << " " << form.width() << "x"
      << form.height();
}

TEST_F(PlacementTest, EditorFillsItsPanelAndTheGutterIs61Pixels) {
  TForm1& form = Start();
  form.show();
  QApplication::processEvents();
  const QRect inside = form.Panel2->contentsRect();
  // The editor (with whatever shares its place above the status bar) fills the panel.
  EXPECT_EQ(form.SynEdit1->mapTo(form.Panel2, QPoint(0, 0)), inside.topLeft());
  EXPECT_EQ(form.SynEdit1->width(), inside.width());
  // Climbs from the editor to the direct child of Panel2 that contains it. The editor is always
  // below Panel2 here, so the loop ends there.
  QWidget* block = form.SynEdit1;
  while (block->parentWidget() != form.Panel2) block = block->parentWidget();
  EXPECT_EQ(block->geometry().topLeft(), inside.topLeft());
  EXPECT_EQ(block->width(), inside.width());
  EXPECT_EQ(form.StatusBar1->geometry().bottom(), inside.bottom());
  // bottom() is the last row inside the block, so the status bar must start one row further down,
  // with no gap or overlap.
  EXPECT_EQ(block->geometry().bottom() + 1, form.StatusBar1->geometry().top());
  long gutter = 0;
  // Adds up the margins, because the 61 pixels are the total and not the width of one margin.
  for (long margin = 0; margin < Sci(*form.SynEdit1, Sb::SCI_GETMARGINS); ++margin) {
    gutter += Sci(*form.SynEdit1, Sb::SCI_GETMARGINWIDTHN, margin);
  }
  EXPECT_EQ(gutter, 61);
}

// Asks Qt's accessibility interface, as a screen reader would: the label must be read by its
// current text, the bar by a fixed name.
TEST_F(PlacementTest, ScreenReaderReadsTheStatusBarsText) {
  TForm1& form = Start();
  form.show();
  QApplication::processEvents();
  form.StatusText->setText(QStringLiteral("Компиляция прошла успешно"));
  QAccessibleInterface* text = QAccessible::queryAccessibleInterface(form.StatusText);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("Компиляция прошла успешно"));
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form.StatusBar1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Строка состояния"));
}

}  // namespace

// The toolbar, menu and window icons: every used index has all its rendered sizes, crisp and on a
// transparent background; unused indices give nothing.
#include "resources/icons.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QString>
#include <functional>
#include <set>

#include "resources/icon_sizes.h"
#include "resources/icon_tables.h"

namespace {

struct ImageList {
  const char* name;
  std::function<QIcon(int)> icon;
  int count;
  std::set<int> unused;
};

const ImageList kLists[] = {
    {"ImageList1", ToolbarIcon, 11, {}},
    {"ImageList3", MainMenuIcon, 26, {}},
    {"ImageList2", PopupMenuIcon, 14, {8, 11}},
};

QString PicturePath(const char* name, int size) {
  return QStringLiteral(":/velmor/icons/%1-%2.png").arg(QLatin1String(name)).arg(size);
}

QList<QSize> Squares(const auto& sizes) {
  QList<QSize> result;
  for (int size : sizes) result.append(QSize(size, size));
  return result;
}

// Every picture a table names, rendered at every size: there, of that size, not blank, and with
// a transparent corner (so no picture brings a background of its own).
void CheckRendered(const char* name, const auto& sizes) {
  for (int size : sizes) {
    const QImage image(PicturePath(name, size));
    ASSERT_FALSE(image.isNull()) << name << " at " << size;
    EXPECT_EQ(image.size(), QSize(size, size)) << name;
    // Antialiased edges may touch the corner pixel at small sizes; a background would fill it.
    EXPECT_LT(qAlpha(image.pixel(0, 0)), 32) << name << " at " << size << ": opaque corner";
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    EXPECT_GT(opaque, size * size / 10) << name << " at " << size << ": nearly empty";
  }
}

TEST(Icons, EveryUsedIndexHasAllSizes) {
  for (const ImageList& list : kLists) {
    for (int index = 0; index < list.count; ++index) {
      SCOPED_TRACE(std::string(list.name) + " index " + std::to_string(index));
      const QIcon icon = list.icon(index);
      if (list.unused.count(index) != 0) {
        EXPECT_TRUE(icon.isNull());
      } else {
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), Squares(icon_sizes::kPicture));
      }
    }
  }
}

TEST(Icons, IndicesOutsideTheListGiveNothing) {
  for (const ImageList& list : kLists) {
    for (int index : {-1, list.count, list.count + 100}) {
      EXPECT_TRUE(list.icon(index).isNull()) << list.name << " index " << index;
    }
  }
}

TEST(Icons, EveryNamedPictureIsRendered) {
  std::set<std::string> names;
  for (const char* name : icon_tables::kToolbar) names.insert(name);
  for (const char* name : icon_tables::kMainMenu) names.insert(name);
  for (const char* name : icon_tables::kPopupMenu) {
    if (name != nullptr) names.insert(name);
  }
  for (const std::string& name : names) CheckRendered(name.c_str(), icon_sizes::kPicture);
  CheckRendered(icon_tables::kApp, icon_sizes::kApp);
}

// Qt must pick the picture rendered for the screen's density, not scale a neighbour.
TEST(Icons, EachDensityGetsItsOwnRendering) {
  struct Case {
    QIcon icon;
    const char* name;
    int logical;
    qreal ratio;
    int rendered;
  };
  const Case cases[] = {
      {MainMenuIcon(19), "compile", 20, 1.0, 20},
      {MainMenuIcon(19), "compile", 16, 1.0, 16},
      {MainMenuIcon(19), "compile", 16, 2.0, 32},
      {MainMenuIcon(19), "compile", 20, 1.5, 30},
      {MainMenuIcon(19), "compile", 20, 2.0, 40},
      {MainMenuIcon(19), "compile", 20, 3.0, 60},
      {ToolbarIcon(1), "run", 25, 1.0, 25},
      {ToolbarIcon(1), "run", 25, 1.25, 31},
      {ToolbarIcon(1), "run", 25, 1.5, 38},
      {ToolbarIcon(1), "run", 25, 2.0, 50},
      {ToolbarIcon(1), "run", 25, 3.0, 75},
      {PopupMenuIcon(10), "stop-on-close", 20, 1.0, 20},
      {AppIcon(), "app", 32, 1.0, 32},
      {AppIcon(), "app", 128, 2.0, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.logical) + " x " +
                 std::to_string(c.ratio));
    const QImage drawn = c.icon.pixmap(QSize(c.logical, c.logical), c.ratio).toImage();
    const QImage rendered(PicturePath(c.name, c.rendered));
    ASSERT_EQ(drawn.size(), rendered.size());
    // Compared premultiplied, as Qt keeps pixmaps: a scaled neighbour differs far more.
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "of " << a.width() * a.height() << " pixels; drawn ratio "
                            << drawn.devicePixelRatio();
  }
}

TEST(Icons, AppIconCoversSmallAndLargeViews) {
  const QIcon icon = AppIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(), Squares(icon_sizes::kApp));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
}

}  // namespace

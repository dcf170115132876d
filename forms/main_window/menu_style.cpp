/*
 * Enlarges small icons to 20 pixels and leaves other metrics to the base style.
 */
#include "forms/main_window/menu_style.h"

int MenuIconStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
  if (metric == PM_SmallIconSize) return 20;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

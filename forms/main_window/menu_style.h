// A style for the menus that draws their pictures at 20 x 20, the size they are drawn for.
#pragma once

#include <QProxyStyle>

class MenuIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
};

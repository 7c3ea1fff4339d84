#include "platform/gfx/IFont.h"

#include <QFontMetrics>

#include "platform/gfx/Surface.h"

QFont toQFont(const IFont& font) {
  QFont result(QString::fromUtf8(font.name().c_str()));
  if (font.pointSize() > 0) result.setPointSize(font.pointSize());
  result.setBold(font.isBold());
  return result;
}

int32_t IFont::maxAscender() const { return QFontMetrics(toQFont(*this)).ascent(); }

int32_t IFont::maxDescender() const { return QFontMetrics(toQFont(*this)).descent(); }

int32_t IFont::avgCharWidth() const { return QFontMetrics(toQFont(*this)).averageCharWidth(); }

int32_t IFont::textWidth(const IString& text) const {
  return QFontMetrics(toQFont(*this)).horizontalAdvance(QString::fromUtf8(text.c_str()));
}

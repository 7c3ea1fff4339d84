#include "platform/gfx/IFont.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include "platform/gfx/Surface.h"
#include "platform/ui/GuiThread.h"

QFont toQFont(const IFont& font) {
  QFont result(QString::fromUtf8(font.name().c_str()));
  if (font.pointSize() > 0) result.setPointSize(font.pointSize());
  result.setBold(font.isBold());
  // Measured as drawn: outline faces never fall back to bitmaps.
  if (font.isOutline()) result.setStyleStrategy(QFont::ForceOutline);
  return result;
}

int32_t IFont::maxAscender() const { return QFontMetrics(toQFont(*this)).ascent(); }

int32_t IFont::maxDescender() const { return QFontMetrics(toQFont(*this)).descent(); }

int32_t IFont::maxCharHeight() const { return QFontMetrics(toQFont(*this)).height(); }

int32_t IFont::avgCharWidth() const { return QFontMetrics(toQFont(*this)).averageCharWidth(); }

int32_t IFont::textWidth(const IString& text) const {
  return QFontMetrics(toQFont(*this)).horizontalAdvance(QString::fromUtf8(text.c_str()));
}

std::vector<IString> IFont::families() {
  return callOnGuiThread([] {
    std::vector<IString> names;
    for (const QString& family : QFontDatabase::families()) names.emplace_back(family.toStdString());
    return names;
  });
}

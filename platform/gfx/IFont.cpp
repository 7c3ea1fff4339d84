#include "platform/gfx/IFont.h"

#include <algorithm>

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

std::vector<int32_t> IFont::pointSizes(const IString& face) {
  return callOnGuiThread([&face] {
    std::vector<int32_t> sizes;
    const QString family = QString::fromUtf8(face.c_str());
    // hasFamily does not know the aliases that families lists.
    if (!QFontDatabase::families().contains(family)) return sizes;
    // Any outline style of the face draws at every size; bitmap styles
    // only at their own. A face listed without styles of its own (an alias
    // the system resolves) is drawn from outlines as well.
    QList<int> found;
    bool outline = false;
    for (const QString& style : QFontDatabase::styles(family)) {
      if (QFontDatabase::isSmoothlyScalable(family, style)) outline = true;
      else found += QFontDatabase::pointSizes(family, style);
    }
    if (outline || found.isEmpty()) found = QFontDatabase::standardSizes();
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (int size : found) sizes.push_back(int32_t(size));
    return sizes;
  });
}

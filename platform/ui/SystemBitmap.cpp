/*
 * Turns a system bitmap id into one of the Qt style's title-bar icons, paints it over the button
 * colour on the GUI thread and returns the picture as a new bitmap in 24-bit form.
 */
#include "platform/ui/SystemBitmap.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include "platform/gfx/Surface.h"
#include "platform/system/WinError.h"
#include "platform/ui/GuiThread.h"

namespace {
// The size of the title-bar buttons' pictures.
constexpr int kSide = 16;
}  // namespace

HBITMAP WinGetSysBitmap(HWND, uint32_t id) {
  QStyle::StandardPixmap which;
  switch (id) {
    case SBMP_RESTOREBUTTON: which = QStyle::SP_TitleBarNormalButton; break;
    case SBMP_MAXBUTTON: which = QStyle::SP_TitleBarMaxButton; break;
    case SBMP_CLOSEBUTTON: which = QStyle::SP_TitleBarCloseButton; break;
    case SBMP_MINBUTTON: which = QStyle::SP_TitleBarMinButton; break;
    default:
      WinSetLastError(PMERR_INV_HBITMAP);
      return nullptr;
  }
  QImage image = callOnGuiThread([which] {
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    // RGB32 keeps no transparency, so the see-through parts of an icon show whatever was filled in
    // here first.
    picture.fill(QApplication::palette().button().color());
    QPainter painter(&picture);
    QApplication::style()->standardIcon(which).paint(&painter, QRect(0, 0, kSide, kSide));
    return picture;
  });
  auto* bitmap = new GpiBitmap;
  bitmap->bitCount = 24;
  // Three bytes a pixel, to agree with the bitCount of 24.
  bitmap->surface.image = image.convertToFormat(QImage::Format_BGR888);
  return bitmap;
}

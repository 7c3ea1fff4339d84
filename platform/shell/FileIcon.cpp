// The icon calls of WinShell.h over the desktop's icon theme.
#include <sys/stat.h>

#include <optional>
#include <string>

#include <QApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>

#include "platform/base/IException.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/Surface.h"
#include "platform/shell/WinShell.h"
#include "platform/system/Drives.h"
#include "platform/system/FileStatus.h"
#include "platform/system/WinError.h"
#include "platform/ui/FileIcon.h"
#include "platform/ui/GuiThread.h"

namespace {
// Where the platform names no icon theme (no desktop session, the
// offscreen platform), the freedesktop folders are searched and the first
// of the common themes found there is used.
void ensureIconTheme() {
  static bool done = false;
  if (done) return;
  // Set before the search, so a search that finds no theme is not repeated for every icon. The
  // flag has no lock; the one caller runs on the GUI thread.
  done = true;
  if (!QIcon::themeName().isEmpty()) return;
  QStringList paths = QIcon::themeSearchPaths();
  const QByteArray home = qgetenv("HOME");
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
  // The defaults that the XDG base directory specification gives for an unset or empty variable.
  if (dataDirs.isEmpty()) dataDirs = "/usr/local/share:/usr/share";
  if (!dataHome.isEmpty()) paths << QString::fromLocal8Bit(dataHome) + "/icons";
  else if (!home.isEmpty()) paths << QString::fromLocal8Bit(home) + "/.local/share/icons";
  if (!home.isEmpty()) paths << QString::fromLocal8Bit(home) + "/.icons";
  for (const QByteArray& dir : dataDirs.split(':'))
    if (!dir.isEmpty()) paths << QString::fromLocal8Bit(dir) + "/icons";
  QIcon::setThemeSearchPaths(paths);
  // Themes form the outer loop, so preference goes by theme and not by folder: Adwaita in the last
  // folder still beats breeze in the first. The index.theme file is what makes a folder a theme.
  for (const char* theme : {"Adwaita", "breeze", "oxygen", "Tango", "hicolor"})
    for (const QString& path : paths)
      if (QFileInfo::exists(path + "/" + theme + "/index.theme")) {
        QIcon::setThemeName(theme);
        if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName("hicolor");
        return;
      }
}

// Name looked up in the icon theme; driveStandardIcon gives the style's counterpart for when
// neither the theme nor the resource library has an icon. A new DriveKind needs a case in both, or
// it shows as a hard disk.
const char* driveThemeName(DriveKind kind) {
  switch (kind) {
    case DriveKind::removable: return "drive-removable-media";
    case DriveKind::optical: return "drive-optical";
    case DriveKind::network: return "folder-remote";
    case DriveKind::fixedDisk: break;
  }
  return "drive-harddisk";
}

QStyle::StandardPixmap driveStandardIcon(DriveKind kind) {
  switch (kind) {
    case DriveKind::removable: return QStyle::SP_DriveFDIcon;
    case DriveKind::optical: return QStyle::SP_DriveCDIcon;
    case DriveKind::network: return QStyle::SP_DriveNetIcon;
    case DriveKind::fixedDisk: break;
  }
  return QStyle::SP_DriveHDIcon;
}

// The program's own icon of that id, when its resource library has one.
QIcon resourceIcon(uint32_t id) {
  // A library that raises IException counts as having no icon, so iconOf can go on to its next
  // choice instead of failing.
  try {
    IResourceLibrary& library = userResourceLibrary();
    if (!library.hasResource(ResourceType::icon, id)) return QIcon();
    const ImageResource image = library.loadIcon(id);
    const QImage decoded = QImage::fromData(image.bytes.data(), int(image.bytes.size()));
    // Bytes that do not decode give a null icon as well. QPixmap needs the GUI thread, which both
    // callers of iconIn provide.
    return decoded.isNull() ? QIcon() : QIcon(QPixmap::fromImage(decoded));
  } catch (const IException&) {
    return QIcon();
  }
}

QIcon styleIcon(QStyle::StandardPixmap which) {
  // Only a QApplication has a widget style; under a plain QGuiApplication the cast gives null and
  // there is no style icon.
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  return application ? application->style()->standardIcon(which) : QIcon();
}

// Tries the icon of the exact type first, then that of its family: text-x-csrc, then
// text-x-generic. The result is null when the theme has neither.
QIcon themeIcon(const QMimeType& type) {
  QIcon icon = QIcon::fromTheme(type.iconName());
  return icon.isNull() ? QIcon::fromTheme(type.genericIconName()) : icon;
}

// A folder on another device than its parent (or the root) may be where a
// file system is mounted; only then is the mount table read.
bool mayBeMountPoint(const std::string& path, const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return false;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  struct stat parent;
  // The root has no parent to compare with. For "/mnt" the parent is "/", which substr would give
  // as an empty path; for "/mnt/usb" it is "/mnt". When the parent cannot be examined the answer
  // is yes, which costs only a read of the mount table.
  return path == "/" || ::stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &parent) != 0 ||
         parent.st_dev != info.st_dev;
}

// The drive mounted at `path`, if any.
std::optional<DriveKind> driveKindAt(const std::string& path, const struct stat& info) {
  if (!mayBeMountPoint(path, info)) return std::nullopt;
  // The device test also passes for a link to a folder on another file system, so the exact mount
  // path decides.
  for (const DriveInfo& drive : queryDrives())
    if (drive.mountPoint.str() == path) return drive.kind;
  return std::nullopt;
}

// Goes from the most specific source to the most general. Drives try the theme, the program's own
// resource and then the widget style; other paths try the MIME type, a plain folder or text icon,
// and then the style. The result can still be null.
QIcon iconOf(const QString& path, std::optional<DriveKind> drive, bool isFolder, bool targetExists) {
  if (drive) {
    QIcon icon = QIcon::fromTheme(driveThemeName(*drive));
    if (icon.isNull()) icon = resourceIcon(driveIconId(*drive));
    return icon.isNull() ? styleIcon(driveStandardIcon(*drive)) : icon;
  }
  // A link without a target (or behind too long a chain) is known by its
  // name alone.
  QIcon icon = themeIcon(targetExists ? QMimeDatabase().mimeTypeForFile(path)
                                      : QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension));
  if (icon.isNull()) icon = QIcon::fromTheme(isFolder ? "folder" : "text-x-generic");
  return icon.isNull() ? styleIcon(isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon) : icon;
}

// The icon at `side` pixels square, centred when the theme has it smaller.
QImage drawn(const QIcon& icon, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, which would show wherever the icon does not cover the
  // square.
  image.fill(Qt::transparent);
  const QPixmap pixmap = icon.pixmap(QSize(side, side));
  QPainter painter(&image);
  const QSize size = pixmap.size().scaled(side, side, Qt::KeepAspectRatio).boundedTo(QSize(side, side));
  painter.drawPixmap(QRect(QPoint((side - size.width()) / 2, (side - size.height()) / 2), size), pixmap);
  return image;
}

// Both sizes of the icon drawn once; null for a null icon.
HPOINTER iconIn(const QIcon& icon) {
  if (icon.isNull()) return nullptr;
  auto* made = new FileIcon;
  made->normal = drawn(icon, kIconSize);
  made->mini = drawn(icon, kMiniIconSize);
  return made;
}
}  // namespace

HPOINTER WinLoadFileIcon(const char* path, bool /*privateCopy*/) {
  struct stat info;
  // lstat examines the link itself, so a link whose target is gone still gets an icon; only a path
  // that names nothing is refused.
  if (!path || !*path || ::lstat(path, &info) != 0) {
    WinSetLastError(PMERR_FILE_NOT_FOUND);
    return nullptr;
  }
  struct stat target;
  const bool targetExists = statThroughLinks(path, target);
  const bool isFolder = targetExists && S_ISDIR(target.st_mode);
  // The mount table is read here on the calling thread, before the GUI thread is asked to do
  // anything.
  const std::optional<DriveKind> drive = targetExists ? driveKindAt(path, target) : std::nullopt;
  const QString name = QString::fromLocal8Bit(path);
  HPOINTER icon = callOnGuiThread([&]() -> HPOINTER {
    // Icons are pixmaps, which need the application.
    if (!QGuiApplication::instance()) return nullptr;
    ensureIconTheme();
    return iconIn(iconOf(name, drive, isFolder, targetExists));
  });
  if (!icon) WinSetLastError(PMERR_NO_ICON);
  return icon;
}

// Takes the program's own icon only: an id that is missing or does not decode gives PMERR_NO_ICON,
// with no theme or style icon in its place.
HPOINTER loadResourceIcon(uint32_t id) {
  HPOINTER icon = callOnGuiThread([&]() -> HPOINTER {
    if (!QGuiApplication::instance()) return nullptr;
    return iconIn(resourceIcon(id));
  });
  if (!icon) WinSetLastError(PMERR_NO_ICON);
  return icon;
}

bool WinFreeFileIcon(HPOINTER icon) {
  if (!icon) {
    WinSetLastError(PMERR_INVALID_PARAMETER);
    return false;
  }
  // Takes a handle made by iconIn, once; it must not be drawn afterwards. It holds only images, so
  // no hop to the GUI thread is needed.
  delete icon;
  return true;
}

bool WinDrawPointer(HPS ps, int32_t x, int32_t y, HPOINTER icon, uint32_t flags) {
  if (!ps || !ps->surface) {
    WinSetLastError(PMERR_INV_HPS);
    return false;
  }
  if (!icon) {
    WinSetLastError(PMERR_INVALID_PARAMETER);
    return false;
  }
  const QImage& image = (flags & DP_MINI) ? icon->mini : icon->normal;
  QRect touched;
  {
    // Held through the size test and the painting, so the image cannot be replaced in between by
    // code that takes the same lock. The painter is declared later and therefore ends before the
    // lock is released.
    std::lock_guard<std::mutex> lock(ps->surface->lock);
    QImage& surface = ps->surface->image;
    if (surface.isNull()) return true;
    // y counts upwards from the bottom of the surface and names the icon's lower edge, while
    // QImage counts rows from the top. On a surface 200 high, a 32 pixel icon at y = 10 starts at
    // row 200 - 42 = 158.
    const QRect target(x, surface.height() - (y + image.height()), image.width(), image.height());
    touched = target & surface.rect() & ps->drawable().boundingRect();
    // An icon wholly outside the drawable area counts as success, but nothing is reported as
    // changed.
    if (touched.isEmpty()) return true;
    QPainter painter(&surface);
    ps->clipPainter(painter);
    painter.drawImage(target.topLeft(), image);
  }
  // Called after the lock is released; a non-recursive mutex taken again by the same thread would
  // block it.
  ps->changed(touched);
  return true;
}

/*
 * Builds the window from child controls on one canvas and picks its picture, either the file named
 * in the settings or the built-in bitmap. Both the constructor and setAboutFile go through
 * loadAboutPicture, which falls back to showAboutBitmap whenever a step fails. The bitmap loaded
 * from the file belongs to the window until the next load or the destructor.
 */
#include "app/StartupWindow.h"

#include <algorithm>
#include <string>

#include "app/AppModel.h"
#include "imagestore/Handlers.h"
#include "imagestore/Vore.h"
#include "platform/base/IProfile.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/ui/IDMHandler.h"

namespace {
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr const char* kAboutFileKey = "AboutFile";
}  // namespace

bool StartupWindowCommandHandler::command(ICommandEvent& event) {
  return guardHandler("StartupWindowCommandHandler::command(ICommandEvent&)", true, [&] {
    if (event.commandId() != StartupWindow::kButtonId) return false;
    window_->dismiss(0);
    return true;
  });
}

StartupWindow::StartupWindow(IWindow* owner)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      picture_(kPictureId, &client_, &client_, HBITMAP(nullptr), placedRect(0, 40, kPictureWidth, kPictureHeight)),
      title_(kTitleId, &client_, &client_, placedRect(0, 0, 420, 20)),
      status_(kStatusId, &client_, &client_, placedRect(0, 20, 400, 20)),
      button_(kButtonId, &client_, &client_, placedRect(400, 0, 80, 40),
              IWindow::visible | IPushButton::defaultButton),
      commands_(this) {
  std::string aboutFile;
  if (theAppModel) {
    IProfile settings = theAppModel->openSettings();
    if (settings.containsKeyName(kAboutFileKey)) aboutFile = settings.elementWithKey(kAboutFileKey).str();
  }
  if (!aboutFile.empty()) loadAboutPicture(IString(aboutFile));
  else showAboutBitmap();

  // Sized before centring, which reads the size: a frame 500 wide on a desktop of 1920 goes to 960
  // - 250 = 710.
  sizeTo(frameRectFor(client_.rect()).size());
  const ISize desktop = IWindow::desktopSize();
  moveTo(IPoint(desktop.width() / 2 - size().width() / 2, desktop.height() / 2 - size().height() / 2));
  const IResourceLibrary& texts = userResourceLibrary();
  title_.setText(texts.loadString(kTitleString));
  status_.setText(IString());

  picture_.setItemProvider(&drops_);
  IDMHandler::enableDropOn(&picture_);
  button_.setText(texts.loadString(kButtonId));
  setProgramFont(client_);
  setClient(&client_);
  commands_.handleEventsFor(&client_);
}

StartupWindow::~StartupWindow() {
  // The handler and the drop provider are declared after the controls and so destroyed before
  // them; both are detached while everything still exists.
  commands_.stopHandlingEventsFor(&client_);
  picture_.setItemProvider(nullptr);
  if (aboutPicture_) GpiDeleteBitmap(aboutPicture_);
}

void StartupWindow::setStatus(uint32_t resourceId) { status_.setText(userResourceLibrary().loadString(resourceId)); }

void StartupWindow::setAboutFile(const IString& path) {
  // Without a model the picture is shown but not remembered.
  if (theAppModel) {
    IProfile settings = theAppModel->openSettings();
    settings.addOrReplaceElementWithKey(kAboutFileKey, path);
  }
  loadAboutPicture(path);
}

void StartupWindow::showAboutBitmap() {
  // A file shown earlier may have shrunk and moved the control, so the full area is restored.
  picture_.moveSizeTo(placedRect(0, 40, kPictureWidth, kPictureHeight));
  picture_.setBitmap(kAboutBitmap);
}

void StartupWindow::loadAboutPicture(const IString& path) {
  if (aboutPicture_) {
    GpiDeleteBitmap(aboutPicture_);
    aboutPicture_ = nullptr;
  }
  aboutPicture_ = loadBitmapFile(path.c_str());
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  // The zero checks also protect the divisions below.
  if (!aboutPicture_ || !GpiQueryBitmapInfoHeader(aboutPicture_, &header) || header.cx == 0 || header.cy == 0) {
    showAboutBitmap();
    return;
  }
  // The smaller ratio keeps both sides inside the area. A 960 by 480 file gives min(0.5, 0.67) =
  // 0.5, so 480 by 240, placed at 240 - 240 = 0 and 200 - 120 = 80. Smaller files are enlarged the
  // same way.
  const double scale = std::min(double(kPictureWidth) / double(header.cx), double(kPictureHeight) / double(header.cy));
  const int32_t width = static_cast<int32_t>(double(header.cx) * scale);
  const int32_t height = static_cast<int32_t>(double(header.cy) * scale);
  HBITMAP shown = scaledBitmap(aboutPicture_, ISize(width, height));
  if (!shown) {
    showAboutBitmap();
    return;
  }
  picture_.moveSizeTo(placedRect(kPictureCentreX - width / 2, kPictureCentreY - height / 2, width, height));
  picture_.setBitmap(shown);
  GpiDeleteBitmap(shown);
}

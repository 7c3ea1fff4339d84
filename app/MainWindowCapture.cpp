// Screen capture: the whole screen, or the top-level window the user
// clicks, grabbed while the main window is hidden and made a new picture
// without a file.
#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "picture/Picture.h"
#include "platform/base/IException.h"

namespace {
constexpr const char* kUnit = "MainWindow";
constexpr uint32_t kCaptureScreen = 7188, kArmWindowCapture = 7189, kCaptureWindowAtPointer = 7190;
// Long enough for the windows below the hidden main window, and the one
// brought forward, to have painted themselves.
constexpr uint32_t kRepaintWait = 1000;

// Shows the main window again however the grab ends.
class ShownAgain {
public:
  explicit ShownAgain(MainWindow& window) : window_(window) {}
  ~ShownAgain() { window_.show(); }
  ShownAgain(const ShownAgain&) = delete;
  ShownAgain& operator=(const ShownAgain&) = delete;

private:
  MainWindow& window_;
};
}  // namespace

bool MainWindow::grabScreen(ScreenWindow window, ScreenGrab& grab) { return grabScreenWindow(window, grab); }

void MainWindow::capture(uint32_t request) {
  ScreenGrab grab;
  bool grabbed = false;
  switch (request) {
    case kCaptureScreen: {
      ShownAgain shown(*this);
      hide();
      waitAnsweringPaint(kRepaintWait);
      grabbed = grabScreen(0, grab);
      break;
    }
    case kArmWindowCapture:
      hide();
      // What lay beneath the main window paints itself now.
      waitAnsweringPaint(0);
      captureClicks_.enable();
      captureScreenPointer(clientCanvas_);
      return;
    case kCaptureWindowAtPointer: {
      ShownAgain shown(*this);
      // Over no window the pointer is on the desktop: the whole screen.
      const ScreenWindow window = topLevelWindowAt(IWindow::pointerPosition());
      bringScreenWindowForward(window);
      waitAnsweringPaint(kRepaintWait);
      grabbed = grabScreen(window, grab);
      break;
    }
    default: return;
  }
  if (grabbed) makeCapturedPicture(grab);
}

bool MainWindow::mouseClicked(IMouseClickEvent& event) {
  if (event.window() != &clientCanvas_) return false;
  captureClicks_.disable();
  if (holdsScreenPointer(clientCanvas_)) {
    releaseScreenPointer(clientCanvas_);
    capture(kCaptureWindowAtPointer);
  }
  return true;
}

void MainWindow::makeCapturedPicture(const ScreenGrab& grab) {
  if (!model_) return;
  Picture* picture = nullptr;
  try {
    picture = new Picture(CapturedBitmap{grab.size, grab.rowLength, grab.bits.data()}, model_->toolLock());
    if (!showMadePicture(picture)) delete picture;
  } catch (IException& e) {
    setStatusText(kLoadFailedString);
    if (picture) destroyPicture(picture);
    e.setSeverity(IException::recoverable);
    e.addLocation(ILOCATION(kUnit, "MainWindow::capture(unsigned long)"));
    throw;
  }
}

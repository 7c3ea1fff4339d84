#pragma once
// The start-up and About window: a picture, a title line with the
// program's name and version, a status line and an OK button. At start-up
// it shows without waiting while the plug-ins load and the main window is
// built; the About command shows one modally over the main window. The
// picture is bitmap 4097 unless the user dropped a picture file of his own
// on it, which the setting "AboutFile" keeps.
//
// Threads: main thread. Reads and writes the settings through theAppModel.
#include <cstdint>

#include "app/FileDropProvider.h"
#include "platform/gfx/Gpi.h"
#include "platform/ui/IBitmapControl.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class StartupWindow;

// Button 1 dismisses the window with 0 (a modal run ends, the modeless
// window hides); other commands pass on.
class StartupWindowCommandHandler : public ICommandHandler {
public:
  explicit StartupWindowCommandHandler(StartupWindow* window) : window_(window) {}

protected:
  bool command(ICommandEvent& event) override;

private:
  StartupWindow* window_;
};

class StartupWindow : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4098;
  static constexpr uint32_t kClientId = 0x8008;
  static constexpr uint32_t kPictureId = 4097;
  static constexpr uint32_t kTitleId = 6656;
  static constexpr uint32_t kStatusId = 6657;
  static constexpr uint32_t kButtonId = 1;
  // The picture shown without a file of the user's, and the title line.
  static constexpr uint32_t kAboutBitmap = 4097;
  static constexpr uint32_t kTitleString = 6656;
  // The status texts of the start-up: plug-ins loading, then ready.
  static constexpr uint32_t kLoadingString = 6658, kReadyString = 6657;
  static constexpr int32_t kClientWidth = 480, kClientHeight = 360;
  // Where a picture file is shown: the largest size of its proportions
  // that fits, centred on the picture's area.
  static constexpr int32_t kPictureWidth = 480, kPictureHeight = 320;
  static constexpr int32_t kPictureCentreX = 240, kPictureCentreY = 200;

  // A top-level frame centred on the desktop, owned by `owner` (null at
  // start-up), not shown yet.
  explicit StartupWindow(IWindow* owner = nullptr);
  ~StartupWindow() override;

  // The status line shows string `resourceId`.
  void setStatus(uint32_t resourceId);
  // Keeps `path` as "AboutFile" and shows it.
  void setAboutFile(const IString& path);
  // Shows the picture file at `path` scaled to fit; a file that cannot be
  // read shows bitmap 4097, and nothing is reported.
  void loadAboutPicture(const IString& path);

  IBitmapControl& picture() { return picture_; }
  IStaticText& titleLine() { return title_; }
  IStaticText& statusLine() { return status_; }
  IPushButton& button() { return button_; }

private:
  void showAboutBitmap();

  ICanvas client_;
  IBitmapControl picture_;
  IStaticText title_;
  IStaticText status_;
  IPushButton button_;
  FileDropProvider drops_;
  StartupWindowCommandHandler commands_;
  // The picture file shown, or null.
  HBITMAP aboutPicture_ = nullptr;
};

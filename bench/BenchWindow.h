#pragma once
// The window benchmarks' set-up: the program's application, its model and
// main window on Qt's offscreen platform, and a maximized document window
// of a picture, laid out with an image window of 1920 x 1080 (at zooms
// where the picture fills it). The picture's pixels are the benchmark's.
//
// Threads: made and used on the main thread.
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchResources.h"
#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "picture/Picture.h"
#include "platform/base/ProgramArguments.h"
#include "platform/ui/IApplication.h"

struct BenchWindow {
  static constexpr int32_t kWindowWidth = 1920;
  static constexpr int32_t kWindowHeight = 1080;

  explicit BenchWindow(const ISize& pictureSize) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setProgramFilePathForTesting((benchProgramFolder() + "/velmora").c_str());
    static int argc = 1;
    static char name[] = "velmora-bench";
    static char* argv[] = {name, nullptr};
    IApplication::start(argc, argv);
    setUserResourceLibrary(benchProgramFolder() + "/lang/en_us/VLRes.dll");
    model = std::make_unique<AppModel>();
    window = std::make_unique<MainWindow>(model.get());
    window->sizeTo(ISize(kWindowWidth + 200, kWindowHeight + 200));
    picture = std::make_unique<Picture>(pictureSize, 72, kColorMode8, false);
  }

  // The document window of the picture, once its pixels are in place.
  void openFrame() {
    frame = std::make_unique<ImageFrame>(picture.get(), &window->workArea(), ISize(400, 300), 0);
    frame->maximize();
  }

  // The frame at zoom step `zoom`, scrolled to the picture's top left.
  void showAt(uint8_t zoom) {
    frame->setZoom(zoom, true);
    frame->setScrollFractions(0, 65536);
    // Rulers, scroll bars and the centring margin around the window.
    frame->layout(ISize(kWindowWidth + 32, kWindowHeight + 32));
  }

  BenchSettingsFolder settings;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<Picture> picture;
  std::unique_ptr<ImageFrame> frame;
};

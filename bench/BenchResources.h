#pragma once
// The set-up that the benchmarks share, each part held by an object that
// undoes it when it ends: the build's program folder, its English texts as
// the user resource library, every object pool of the pictures, and an
// application model of plain values.
//
// Threads: made and ended on the main thread, outside the timed loops.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppModel.h"
#include "imagestore/AppModelInterface.h"
#include "picture/Picture.h"
#include "picture/PicturePools.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/base/IString.h"
#include "platform/base/ProgramArguments.h"

// The build's program folder (no closing "/"): the program, its language
// folders with their filters, the file-format plug-ins and the brushes.
inline IString benchProgramFolder() { return IString(VELMORA_BIN_DIR); }

// A fresh settings folder as $XDG_CONFIG_HOME while it lives, so that an
// application model reads no user's settings and writes none.
class BenchSettingsFolder {
public:
  BenchSettingsFolder() {
    char folder[] = "/tmp/velmora-bench-XXXXXX";
    if (::mkdtemp(folder)) path_ = folder;
    if (!path_.empty()) ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
  }
  ~BenchSettingsFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  BenchSettingsFolder(const BenchSettingsFolder&) = delete;
  BenchSettingsFolder& operator=(const BenchSettingsFolder&) = delete;
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// Every pool that pictures, sheets and their tiles draw from.
class BenchPools {
public:
  BenchPools() { createPicturePools(); }
  ~BenchPools() { destroyPicturePools(); }
  BenchPools(const BenchPools&) = delete;
  BenchPools& operator=(const BenchPools&) = delete;
};

// What a picture and its commands need: the build's English texts and the
// pools.
class PictureResources {
public:
  PictureResources() { setUserResourceLibrary(benchProgramFolder() + "/lang/en_us/VLRes.dll"); }

private:
  BenchPools pools_;
};

// The plain model, installed while it lives; its values may be changed at
// any time.
class BenchAppModel : public SimpleAppModel {
public:
  BenchAppModel() { installAppModel(this); }
  ~BenchAppModel() { installAppModel(nullptr); }
  BenchAppModel(const BenchAppModel&) = delete;
  BenchAppModel& operator=(const BenchAppModel&) = delete;
};

// The paint benchmarks' sheet: a 4096 x 4096 8-bit picture of opaque
// pixels in a pattern, its display built, with the application model of
// the built program folder (the brush set, the colours) made before it.
// The model and the picture stay to the end of the process: the model's
// pools hold the other benchmarks' pictures too. Only the settings folder
// goes.
struct BenchPaintSheet {
  static constexpr int32_t kSide = 4096;

  BenchPaintSheet() {
    setProgramFilePathForTesting((benchProgramFolder() + "/velmora").c_str());
    model = new AppModel();
    picture = new Picture(ISize(kSide, kSide), 72, kColorMode8, false);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        picture->currentSheet()->setPixelValue(IPoint(x, y), 0xFF000000u | uint32_t(x & 255) << 8 | uint32_t(y & 255));
    picture->updateDisplay(IRectangle(0, 0, kSide, kSide), nullptr);
  }

  BenchSettingsFolder settings;
  AppModel* model = nullptr;
  Picture* picture = nullptr;
};

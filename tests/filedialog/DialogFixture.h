#pragma once
// Window tests of the file dialog: the offscreen application, the language
// resource library, a program folder with its own settings and short-cut
// folder, the application model and a top-level owner frame.
#include <fstream>
#include <memory>
#include <string>

#include "app/AppModel.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/app/ProgramFolder.h"

// The tool buttons' cells (normal, pressed, under the pointer, disabled) at
// kBackgroundPoint, away from the glyph.
inline const IColor kButtonCells[4] = {IColor(212, 208, 200), IColor(168, 168, 168), IColor(232, 232, 250),
                                       IColor(220, 220, 220)};
inline const IPoint kBackgroundPoint(2, 12);

// A 2 x 1 24-bit bitmap file: blue, then green.
inline void writeSmallBmp(const std::string& path) {
  const unsigned char bytes[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0,
                                 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class DialogTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
    model = std::make_unique<AppModel>();
    owner = std::make_unique<IFrameWindow>("Owner", 1, nullptr);
    owner->moveSizeTo(IRectangle(40, 30, 760, 570));
    owner->show();
  }
  void TearDown() override {
    owner.reset();
    model.reset();
    UiTest::TearDown();
  }

  ProgramFolder folder;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<IFrameWindow> owner;
};

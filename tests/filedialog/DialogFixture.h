#pragma once
// Window tests of the file dialog: the offscreen application, the language
// resource library, a program folder with its own settings and short-cut
// folder, the application model and a top-level owner frame.
#include <memory>

#include "app/AppModel.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/app/ProgramFolder.h"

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

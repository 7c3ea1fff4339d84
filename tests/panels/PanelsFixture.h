#pragma once
// Window tests of the panels: the offscreen application and the language
// resource library, and a top-level owner frame.
#include <memory>

#include "platform/base/IResourceLibrary.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"

class PanelsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
    owner = std::make_unique<IFrameWindow>("Owner", 1, nullptr);
    owner->moveSizeTo(IRectangle(100, 100, 600, 500));
    owner->show();
  }
  void TearDown() override {
    owner.reset();
    UiTest::TearDown();
  }

  std::unique_ptr<IFrameWindow> owner;
};

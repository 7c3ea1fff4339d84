#pragma once
// Pools, the application model and a message-box recorder for the tests
// of the document.
#include <cerrno>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "imagestore/AppModelInterface.h"
#include "imagestore/Channel.h"
#include "imagestore/PathSheet.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/SelectedArea.h"
#include "imagestore/Sheet.h"
#include "picture/Picture.h"
#include "picture/PicturePools.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IMessageBox.h"

class PictureTest : public UiTest {
protected:
  static void SetUpTestSuite() { createPicturePools(); }
  static void TearDownTestSuite() { destroyPicturePools(); }
  void SetUp() override {
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
    installAppModel(&model_);
    UiTest::SetUp();
    setMessageFile(IString(messages_.write("m.msg", "13 The limit is reached.\n").c_str()));
  }
  void TearDown() override {
    setMessageFile("");
    installAppModel(nullptr);
    UiTest::TearDown();
    setMaxUndoNo(kMaxUndoDepth);
  }

  SimpleAppModel model_;
  TempDir messages_;
};

// The 48-byte header of a native document of one sheet, and no sheet after
// it.
inline std::string nativeHeader(uint32_t width, uint32_t height) {
  std::string header(48, '\0');
  header.replace(0, 6, "050000");
  for (int k = 0; k < 4; ++k) {
    header[8 + k] = char(width >> (8 * k));
    header[12 + k] = char(height >> (8 * k));
  }
  header[20] = 1;
  // Zeros past the length of the shortest file of one sheet, so that the
  // header sizes a picture.
  return header + std::string(256, '\0');
}

// A sheet whose writer meets a system that refuses a thread.
class RefusedThreadSheet : public Sheet {
public:
  using Sheet::Sheet;
  void saveEntry(std::ostream&, bool) override { throw std::system_error(EAGAIN, std::generic_category()); }
};

inline PixelColor rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return PixelColor{b, g, r, a}; }

inline std::ostream& operator<<(std::ostream& out, const PixelColor& c) {
  return out << "{r " << c.red << " g " << c.green << " b " << c.blue << " a " << c.alpha << "}";
}

/*
 * Saves and opens whole pictures through file plug-ins and compares the bytes of the file, the
 * pixels read back and the event codes that report the transfer. The suite's set-up puts a plug-in
 * for .vr1 and one for .vr2 into the program-wide table, and from then on the extension of the
 * file name selects between them. saveAs() and opened() run a transfer and hand back its codes,
 * which must be exactly one per transfer. A responder stands ready during each test and counts
 * message boxes; the tests that look at the count expect none.
 */
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "PictureFixture.h"
#include "PlugInFolder.h"
#include "PostedEvents.h"
#include "picture/FilePlugIn.h"

namespace {

// The folder with the plug-in libraries is shared by the whole suite, while the data files and the
// responder are new for each test.
class FileFormatIoTest : public PictureTest {
protected:
  // The raw format of interface version 1 as ".vr1", of version 2 as ".vr2".
  static void SetUpTestSuite() {
    PictureTest::SetUpTestSuite();
    folder_ = new PlugInFolder;
    // The table belongs to the program and not to the suite, so a name that already finds a record
    // gets no second one.
    if (!filePlugInTable().findByFileName("a.vr1"))
      filePlugInTable().add(std::make_unique<FilePlugIn>(IString(folder_->add("raw1", "raw1.so"))));
    if (!filePlugInTable().findByFileName("a.vr2"))
      filePlugInTable().add(std::make_unique<FilePlugIn>(IString(folder_->add("raw2", "raw2.so"))));
  }
  static void TearDownTestSuite() {
    delete folder_;
    PictureTest::TearDownTestSuite();
  }
  void SetUp() override {
    PictureTest::SetUp();
    ::setenv("XDG_CACHE_HOME", files_.path().c_str(), 1);
    // Must exist before the test body starts a transfer, so that a message box would be answered
    // and counted.
    answers_ = std::make_unique<MessageBoxResponder>(IMessageBox::ok);
  }
  void TearDown() override {
    // Released before the base class tears down, in the reverse order of SetUp().
    answers_.reset();
    PictureTest::TearDown();
  }

  static PlugInFolder* folder_;
  TempDir files_;
  std::unique_ptr<MessageBoxResponder> answers_;
};

PlugInFolder* FileFormatIoTest::folder_ = nullptr;

}  // namespace

TEST_F(FileFormatIoTest, APictureRoundTripsThroughBothInterfaceVersions) {
  struct Case {
    const char* extension;
    int32_t channels;
  } const cases[] = {{"vr1", 3}, {"vr2", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    // 3 x 2: a version-1 row is 9 bytes of pixels and 3 of padding. In mask
    // mode, with a mask value at (1, 0): the file takes no tint from it.
    Picture p(ISize(3, 2), 300, kColorMode8, true);
    Sheet* sheet = p.currentSheet();
    // The channels are derived from the position, so a swapped row, column or channel changes the
    // bytes: pixel (1, 1) becomes 11, 21, 41.
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) sheet->setPixel(IPoint(x, y), rgba(10 + x, 20 + y, 30 + 10 * x + y, 255));
    sheet->setPixel(IPoint(2, 1), rgba(200, 100, 0, 0));  // transparent: white over the paper
    p.selection()->setMaskPixel(IPoint(1, 0), 255);
    p.setModified(true);

    const std::string file = files_.file(std::string("picture.") + c.extension);
    EXPECT_EQ(saveAs(p, file), std::vector<uint32_t>{kEventSaved});
    EXPECT_EQ(std::string(p.name()), file);
    EXPECT_TRUE(p.hasFileName());
    EXPECT_FALSE(p.isModified());

    // The expected bytes are in the order blue, green, red, alpha, so pixel (1, 1) gives 41, 21,
    // 11, 255. With three channels append() stops before the alpha. No padding is added: the file
    // holds 18 bytes of pixels for version 1 and 24 for version 2.
    std::string pixels;
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) {
        const bool clear = x == 2 && y == 1;
        const uint8_t bgra[4] = {uint8_t(clear ? 255 : 30 + 10 * x + y), uint8_t(clear ? 255 : 20 + y),
                                 uint8_t(clear ? 255 : 10 + x), uint8_t(clear ? 0 : 255)};
        pixels.append(reinterpret_cast<const char*>(bgra), std::size_t(c.channels));
      }
    EXPECT_EQ(fileBytes(file), rawFile(3, 2, 300, c.channels, pixels));

    std::vector<uint32_t> codes;
    auto q = opened(file, codes);
    EXPECT_EQ(codes, std::vector<uint32_t>{kEventLoaded});
    EXPECT_EQ(q->size(), ISize(3, 2));
    EXPECT_EQ(q->resolution(), 300u);
    EXPECT_TRUE(q->hasFileName());
    PixelColor read;
    q->currentSheet()->getPixel(IPoint(1, 1), read, false);
    EXPECT_EQ(read, rgba(11, 21, 41, 255));
    q->currentSheet()->getPixel(IPoint(2, 1), read, false);
    // Version 1 carries no alpha: every pixel it reads is opaque.
    EXPECT_EQ(read, rgba(255, 255, 255, c.channels == 4 ? 0 : 255));
    PixelColor shown;
    q->getDisplayPixel(IPoint(1, 1), shown);
    EXPECT_EQ(shown.red, 11u) << "the display is rebuilt";
  }
  EXPECT_EQ(answers_->count(), 0u);
}

TEST_F(FileFormatIoTest, AFileWithoutResolutionOpensAt120) {
  // A stored resolution of 0 is replaced by 120; the second case shows that a stated one is kept.
  struct Case {
    int32_t resolution;
    uint32_t opened;
  } const cases[] = {{0, 120}, {300, 300}};
  for (const Case& c : cases) {
    const std::string file = files_.write("r.vr1", rawFile(1, 1, c.resolution, 3, std::string("\1\2\3", 3)));
    std::vector<uint32_t> codes;
    auto q = opened(file, codes);
    EXPECT_EQ(codes, std::vector<uint32_t>{kEventLoaded});
    EXPECT_EQ(q->resolution(), c.opened) << c.resolution;
  }
}

TEST_F(FileFormatIoTest, FailedTransfersPostTheirFailureWithoutAMessage) {
  // The header describes 2 x 2 pixels; the file holds one.
  const std::string cut = files_.write("cut.vr2", rawFile(2, 2, 72, 4, std::string(4, '\7')));
  std::vector<uint32_t> codes;
  auto q = opened(cut, codes);
  EXPECT_EQ(codes, std::vector<uint32_t>{kEventLoadFailed});

  Picture p(ISize(2, 2), 72, kColorMode8, false);
  const std::string oldName = p.name();
  // The first target lies in a folder that does not exist; the second has an extension for which
  // this suite adds no plug-in. Both must end in the same event, with the name and the file-name
  // flag as before.
  for (const std::string& to : {files_.file("missing/x.vr1"), files_.file("x.png")}) {
    SCOPED_TRACE(to);
    EXPECT_EQ(saveAs(p, to), std::vector<uint32_t>{kEventSaveFailed});
    EXPECT_EQ(std::string(p.name()), oldName) << "a failed save keeps the old name";
    EXPECT_FALSE(p.hasFileName());
  }
  EXPECT_FALSE(std::filesystem::exists(files_.file("x.png")));
  EXPECT_EQ(answers_->count(), 0u);
}

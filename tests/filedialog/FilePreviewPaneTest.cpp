// The file dialog's preview: the fit of the bitmap in the pane, a new
// request cancelling the running one, and the hatch of a failed preview.
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ReaderFixture.h"
#include "platform/gfx/BitmapResource.h"

namespace {
const IColor kPaleGrey(204, 204, 204);
const IColor kWhite(255, 255, 255);

// A w x h 24-bit bitmap file of one colour.
void writeBmp(const std::string& path, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
  // Each row is padded to a multiple of 4 bytes: a width of 3 needs 9 bytes and gets (9 + 3) / 4 *
  // 4 = 12.
  const uint32_t stride = (3 * uint32_t(w) + 3) / 4 * 4;
  // The pixels follow a 14-byte file header and a 40-byte info header, hence 54.
  const uint32_t size = 54 + stride * uint32_t(h);
  std::string bytes(size, '\0');
  // Writes the low `count` bytes of a value, lowest byte first as the bitmap format wants,
  // whatever the byte order of the machine.
  auto put = [&](std::size_t at, uint32_t value, int count) {
    for (int n = 0; n < count; ++n) bytes[at + n] = char((value >> (8 * n)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(w), 4);
  put(22, uint32_t(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  // The format stores the bottom row first, which makes no difference here because all pixels have
  // one colour.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const std::size_t at = 54 + y * stride + 3 * x;
      // A 24-bit pixel is stored blue, green, red.
      bytes[at] = char(b);
      bytes[at + 1] = char(g);
      bytes[at + 2] = char(r);
    }
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The preview callback of these tests: a file named "slow..." waits for the
// cancel request and still returns its image; "held..." waits until let go.
std::atomic<bool> slowStarted{false};
// The callback waits for a cancel that the test's own thread requests, so the two run on different
// threads and these flags must be atomic.
std::atomic<bool> slowCancelled{false};
std::atomic<bool> heldGo{false};
std::atomic<int> calls{0};

HBITMAP testPreview(const char* path) {
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, which keeps the whole path as the
  // name.
  const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
  if (name.rfind("slow", 0) == 0) {
    slowStarted = true;
    while (!checkPreviewCancel()) usleep(1000);
    slowCancelled = true;
  }
  if (name.rfind("held", 0) == 0)
    while (!heldGo) usleep(1000);
  // Counted after the waits but before the loading, so a count of 1 does not yet mean that the
  // result has arrived.
  ++calls;
  return name.rfind("bad", 0) == 0 ? loadFilePreview(path) : loadBitmapFile(path);
}

// The size field has to be set before the query, since it tells the call how much of the header to
// fill.
int32_t bitmapWidth(HBITMAP bitmap) {
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  GpiQueryBitmapInfoHeader(bitmap, &header);
  return int32_t(header.cx);
}
}  // namespace

TEST(PreviewTarget, CentresWhatFitsAndShrinksTheRestKeepingItsProportions) {
  using T = FileDialog::PreviewTarget;
  // Targets are left, bottom, right, top. 100 x 50 fits 300 x 300 and starts at (300 - 100) / 2 =
  // 100 and (300 - 50) / 2 = 125. 400 x 100 shrinks to 300 x 75, so it starts at (300 - 75) / 2 =
  // 112.
  struct Case {
    int32_t cx, cy, w, h;
    T target;
  } cases[] = {
      {100, 50, 300, 300, {100, 125, 199, 174}},
      {400, 100, 300, 300, {0, 112, 299, 187}},
      {250, 500, 300, 400, {50, 0, 250, 399}},
      {300, 300, 300, 300, {0, 0, 299, 299}},
      {301, 300, 300, 300, {0, 0, 299, 299}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileDialog::previewTarget(c.cx, c.cy, c.w, c.h), c.target) << c.cx << "x" << c.cy;
}

class PreviewTest : public ReaderTest {
protected:
  void SetUp() override {
    ReaderTest::SetUp();
    // Written before a test opens its dialog, so that the dialog finds the setting when it is
    // built.
    theAppModel->openSettings().addOrReplaceElementWithKey("FileDialogViewType", int32_t(2));
    // These are globals shared by the tests of one process; a heldGo left true would let the next
    // "held" file through at once.
    slowStarted = slowCancelled = heldGo = false;
    calls = 0;
  }
  // Searches the window tree with an explicit stack. If the pane is missing, the failure is
  // recorded and the dialog itself returned, so that the caller still has a valid reference.
  IWindow& pane(FileDialog& dialog) {
    std::vector<IWindow*> open{dialog.client()};
    while (!open.empty()) {
      IWindow* window = open.back();
      open.pop_back();
      if (window->id() == 4981) return *window;
      for (IWindow* child : window->children()) open.push_back(child);
    }
    ADD_FAILURE() << "no preview pane";
    return dialog;
  }
  // Serves the event loop until `done`, for a bounded number of rounds.
  template <class F>
  static bool serveUntilDone(F done) {
    for (int n = 0; n < 5000 && !done(); ++n) {
      processEvents();
      usleep(1000);
    }
    // Asked once more, so that what the last round brought still counts.
    return done();
  }
};

TEST_F(PreviewTest, ASecondRequestCancelsTheFirstAndOnlyItsImageIsKeptAndDrawn) {
  writeBmp(tree.file("slow.bmp"), 3, 3, 255, 0, 0);
  writeBmp(tree.file("held.bmp"), 40, 20, 0, 0, 255);
  auto dialog = openDialog("*.bmp", testPreview);
  dialog->startPreview(IString(tree.file("slow.bmp")));
  // The second request must meet a callback that is already running, otherwise there would be
  // nothing to cancel.
  ASSERT_TRUE(serveUntilDone([] { return slowStarted.load(); }));
  dialog->startPreview(IString(tree.file("held.bmp")));
  // Checked without serving events: startPreview is expected to return only after the running
  // callback has noticed the cancel.
  EXPECT_TRUE(slowCancelled);
  // The cancelled request's image arrives first and is dropped.
  for (int n = 0; n < 20; ++n) processEvents();
  // The held callback is still waiting, so a bitmap here could only be the cancelled one.
  EXPECT_EQ(dialog->previewBitmap(), nullptr);
  heldGo = true;
  ASSERT_TRUE(serveUntilDone([&] { return dialog->previewBitmap() != nullptr; }));
  // The widths differ, 3 against 40, and so tell which image was kept.
  EXPECT_EQ(bitmapWidth(dialog->previewBitmap()), 40);

  IWindow& shown = pane(*dialog);
  processEvents();
  const Screenshot shot = grab(shown);
  const ISize size = shown.size();
  EXPECT_EQ(shot.at(size.width() / 2, size.height() / 2), IColor(0, 0, 255));
  const IColor corner = shot.at(1, 1);
  EXPECT_TRUE(corner == kWhite || corner == kPaleGrey);
  // Exactly 800 blue pixels mean that the image was drawn once and at its own size.
  EXPECT_EQ(shot.count(IColor(0, 0, 255), IRectangle(size)), 40 * 20);
}

TEST_F(PreviewTest, ADamagedDocumentOrAHugeFileShowsTheHatchAlone) {
  tree.write("bad.dav", std::string("VDAV") + std::string(64, '\x7f'));
  const std::string huge = tree.write("huge.bmp", "");
  // One byte more than 1 GiB. Extending the file with truncate writes no data, so the test stays
  // quick.
  ASSERT_EQ(::truncate(huge.c_str(), (int64_t{1} << 30) + 1), 0);
  auto dialog = openDialog("*.bmp;*.dav", testPreview);
  dialog->startPreview(IString(huge));
  dialog->startPreview(IString(tree.file("bad.dav")));
  ASSERT_TRUE(serveUntilDone([] { return calls.load() == 1; }));
  for (int n = 0; n < 20; ++n) processEvents();
  EXPECT_EQ(dialog->previewBitmap(), nullptr);

  IWindow& shown = pane(*dialog);
  const Screenshot shot = grab(shown);
  const IRectangle all(shown.size());
  const int32_t white = shot.count(kWhite, all);
  const int32_t grey = shot.count(kPaleGrey, all);
  EXPECT_GT(white, 0);
  EXPECT_GT(grey, 0);
  // The two hatch colours together account for every pixel, so nothing else was drawn in the pane.
  EXPECT_EQ(white + grey, shown.size().width() * shown.size().height());
}

TEST_F(PreviewTest, TheOpenDialogAnswersTheCancelCheck) {
  EXPECT_EQ(checkPreviewCancel(), 0);
  {
    // The inner block destroys the dialog, so the check is made before, during and after its life.
    auto dialog = openDialog();
    EXPECT_EQ(checkPreviewCancel(), 0);
  }
  EXPECT_EQ(checkPreviewCancel(), 0);
}

/*
 * Runs whole-picture and selection transforms and checks sizes, sheet and selection links, undo
 * records and failures. The usual pattern is to digest the picture, transform it, and then compare
 * digests or hand the first one to expectUndoRedo(). Failures are provoked by a sheet that throws
 * partway through and by sizes outside the allowed range. Either way affine() must leave the
 * digest unchanged and show one message box, but only the throwing sheet leaves the picture marked
 * as modified.
 */
#include <array>
#include <functional>

#include "CommandFixture.h"

namespace {

using TransformCommandsTest = CommandTest;

// A sheet whose resampling fails as an exhausted pool would.
struct FailingSheet : Sheet {
  using Sheet::Sheet;
  [[noreturn]] static void fail() { throwMessage<IOutOfMemory>(8, ILOCATION("FailingSheet", "fail()")); }
  Sheet* affine(const ISize&, double, double, double, double, double) override { fail(); }
  Sheet* move(double, double) override { fail(); }
};

}  // namespace

TEST_F(TransformCommandsTest, AffineSizes) {
  struct Case {
    ISize from;
    double angle, scale;
    ISize to;
  };
  // Fractions are dropped: 101 x 0.5 is 50.5 and gives 50. Turned by 30 degrees, the box around
  // 100 x 50 is 86.6 + 25 = 111.6 wide and 50 + 43.3 = 93.3 high, giving 111 x 93.
  for (const Case& c : {Case{{101, 60}, 0, 0.5, {50, 30}}, Case{{100, 50}, 90, 1, {50, 100}},
                        Case{{100, 50}, 30, 1, {111, 93}}}) {
    SCOPED_TRACE(testing::Message() << c.angle << " degrees, scale " << c.scale);
    auto p = picture(c.from.width(), c.from.height());
    p->addChannel(new Channel(p->size(), 7, "c"));
    const PictureDigest before = digestOf(*p);
    EXPECT_TRUE(p->affine(c.angle, c.scale, c.scale, 0, 0));
    EXPECT_EQ(p->size(), c.to);
    EXPECT_EQ(p->currentSheet()->size(), c.to);
    EXPECT_EQ(p->getChannelAtIndex(0)->size(), c.to);
    EXPECT_EQ(p->displayCache()->width(), uint32_t(c.to.width()));
    EXPECT_EQ(recordedKind(*p, 0), 1);
    EXPECT_TRUE(p->isModified());
    expectUndoRedo(*p, before);
  }
}

TEST_F(TransformCommandsTest, AffineReplacesEverySheetInItsGroups) {
  auto p = picture(20, 10);
  Sheet* top = p->newSheet(nullptr, kRasterSheet, 1);
  p->setLinked(top, true);
  Group* group = p->BasePicture::newGroup();
  // The group is filled with the old sheets, so the transform has to exchange its members for the
  // new sheets as well.
  group->add(p->getSheetAtIndex(0));
  group->add(top);
  select(*p, IRectangle(2, 2, 6, 6));
  ASSERT_TRUE(p->affine(0, 2, 2, 0, 0));
  EXPECT_EQ(p->size(), ISize(40, 20));
  Sheet* newTop = p->getSheetAtIndex(1);
  EXPECT_NE(newTop, top);
  EXPECT_EQ(p->currentSheet(), newTop);
  EXPECT_TRUE(p->isLinked(newTop));
  EXPECT_EQ(group->getMember(0), p->getSheetAtIndex(0));
  EXPECT_EQ(group->getMember(1), newTop);
  EXPECT_EQ(p->selection()->source(), newTop);
  EXPECT_TRUE(p->isSelectionFloating());
  // Scaling by 2 takes the selection (2, 2, 6, 6) to (4, 4, 12, 12), so (8, 8) is inside it and
  // (20, 15) outside.
  EXPECT_EQ(p->getMaskValue(IPoint(8, 8)), 255u);
  EXPECT_EQ(p->getMaskValue(IPoint(20, 15)), 0u);
  EXPECT_EQ(p->selection()->bounds().topRight(), IPoint(12, 12));
}

TEST_F(TransformCommandsTest, AFailedTransformLeavesThePictureAsItWas) {
  for (bool affine : {true, false}) {
    SCOPED_TRACE(affine ? "affine" : "move");
    MessageBoxResponder boxes(IMessageBox::ok);
    auto p = picture(10, 8);
    Sheet* bottom = p->currentSheet();
    // The failing sheet is reached after the first sheet has changed.
    Sheet* failing = new FailingSheet(2, p->size(), kColorMode8);
    if (affine) {
      ASSERT_NE(p->addSheetAsNext(failing, bottom), nullptr);
    } else {
      ASSERT_NE(p->addSheetAsPrevious(failing, bottom), nullptr);
      p->setLinked(failing, true);
      p->setLinked(bottom, true);
    }
    // Cleared so that the check after the failure shows the flag being set by the attempt itself.
    // The digests match although the flag differs, so a digest does not cover it.
    p->setModified(false);
    const PictureDigest before = digestOf(*p);
    const bool done = affine ? p->affine(90, 1, 1, 0, 0) : p->move(1, 0);
    EXPECT_FALSE(done);
    EXPECT_EQ(digestOf(*p), before);
    EXPECT_TRUE(p->isModified());
    EXPECT_EQ(p->undoHistory()->undoCount(), 0);
    EXPECT_EQ(p->pendingSnapshot(), nullptr);
    EXPECT_EQ(boxes.count(), 1u);
  }
}

TEST_F(TransformCommandsTest, MoveShiftsTheCurrentOrEveryLinkedSheet) {
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "linked" : "alone");
    auto p = picture(8, 8);
    Sheet* other = p->newSheet(nullptr, kRasterSheet, 1);
    paintSheet(*other, ramp);
    Sheet* bystander = p->newSheet(nullptr, kRasterSheet, 1);
    paintSheet(*bystander, ramp);
    // Linked in both rounds; what differs is whether the current sheet is linked too. While the
    // current sheet is unlinked, this one must stay where it is.
    p->setLinked(other, true);
    Sheet* current = p->getSheetAtIndex(0);
    // newSheet() makes its sheet the current one, so the bottom sheet has to be selected again.
    p->setCurrentSheet(current);
    if (linked) p->setLinked(current, true);
    select(*p, IRectangle(1, 1, 3, 3));
    const PictureDigest before = digestOf(*p);
    ASSERT_TRUE(p->move(2, 1));
    EXPECT_EQ(pixelOf(*current, 4, 3), ramp(2, 2));
    EXPECT_EQ(pixelOf(*other, 4, 3), linked ? ramp(2, 2) : ramp(4, 3));
    EXPECT_EQ(pixelOf(*bystander, 4, 3), ramp(4, 3));
    EXPECT_EQ(p->selection()->bounds(), IRectangle(3, 2, 5, 4));
    EXPECT_EQ(recordedKind(*p, 0), 1);
    expectUndoRedo(*p, before);
  }
}

TEST_F(TransformCommandsTest, PerspectiveAndDistortionReplaceOnlyTheSelection) {
  auto p = picture(16, 16);
  select(*p, IRectangle(4, 4, 12, 12));
  p->beginTransform(true);
  const PictureDigest before = digestOf(*p);
  SelectedArea* old = p->selection();
  // With unmoved corners the selection object is exchanged, but its content stays the same and no
  // undo step is recorded.
  p->distortSelection();
  EXPECT_NE(p->selection(), old);
  EXPECT_EQ(digestOf(*p), before);  // the corners were not moved
  EXPECT_EQ(p->undoHistory()->undoCount(), 0);

  const std::array<double, 10> identity{2, 2, 0, 0, 0, 0, 0, 0, 1000, 500};
  p->perspective(identity, false, 1);
  EXPECT_TRUE(p->isSelectionFloating());
  EXPECT_EQ(digestOf(*p).sheets, before.sheets);

  // With a path sheet current, perspective() leaves the selection object in place, as the pointer
  // comparison shows.
  Sheet* path = p->newSheet(nullptr, kPathSheet, 1);
  old = p->selection();
  p->perspective(identity, false, 1);
  EXPECT_EQ(p->selection(), old);
  EXPECT_EQ(p->currentSheet(), path);
}

// Every way a picture gets its size refuses sides outside 1 to 32767 with
// message 30 before anything is made or changed.
TEST_F(TransformCommandsTest, PictureSidesStayWithinTheirLimits) {
  // Returns the message number of the refusal, or 0 when construction succeeds. Other exception
  // types are not caught here and fail the test. The 0 is unsigned because both returns must
  // deduce the same type.
  auto made = [](std::function<void()> make) {
    try {
      make();
    } catch (const IAccessError& e) {
      return e.errorId();
    }
    return 0u;
  };
  // This and the next two helpers return closures, so the picture is built only when made() calls
  // them inside its try block.
  auto blank = [](int32_t w, int32_t h) { return [=] { Picture p(ISize(w, h), 72, kColorMode8, false); }; };
  auto captured = [](int32_t w, int32_t h) {
    return [=] {
      std::vector<uint8_t> bits(std::size_t(w) * 3 * std::size_t(h));
      Picture p(CapturedBitmap{ISize(w, h), uint32_t(w) * 3, bits.data()}, false);
    };
  };
  auto scanned = [](int32_t w, int32_t h) {
    return [=] {
      TW_IMAGEINFO info{};
      info.PixelType = 1;
      info.BitsPerPixel = 8;
      info.ImageWidth = w;
      info.ImageLength = h;
      const std::vector<uint8_t> data(std::size_t(w) * std::size_t(h));
      TW_IMAGEMEMXFER transfer{};
      transfer.BytesPerRow = uint32_t(w);
      transfer.BytesWritten = uint32_t(data.size());
      Picture p(info, transfer, TW_PALETTE8{}, data.data(), false);
    };
  };
  struct Case {
    const char* name;
    std::function<void()> make;
    uint32_t message;
  };
  const Case cases[] = {
      {"blank 32767 x 1", blank(32767, 1), 0},     {"blank 32768 x 1", blank(32768, 1), 30},
      {"blank 1 x 32768", blank(1, 32768), 30},    {"blank 0 x 5", blank(0, 5), 30},
      {"captured 32768 x 1", captured(32768, 1), 30}, {"captured 2 x 1", captured(2, 1), 0},
      {"scanned 1 x 32768", scanned(1, 32768), 30},   {"scanned 3 x 2", scanned(3, 2), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(made(c.make), c.message) << c.name;

  struct Scale {
    double angle, scale;
    bool done;
  };
  // From 20000 x 2, a scale of 2 would need 40000 pixels, above 32767, while 1.5 gives 30000 x 3.
  // In the last case 20000 x 0.0001 is 2, but 2 x 0.0001 is cut to 0, below the limit of 1.
  for (const Scale& s : {Scale{0, 2, false}, Scale{0, 1.5, true}, Scale{90, 0.0001, false}}) {
    SCOPED_TRACE(testing::Message() << s.angle << " degrees, scale " << s.scale);
    MessageBoxResponder boxes(IMessageBox::ok);
    auto p = picture(20000, 2);
    p->setModified(false);
    const PictureDigest before = digestOf(*p);
    EXPECT_EQ(p->affine(s.angle, s.scale, s.scale, 0, 0), s.done);
    if (s.done) {
      EXPECT_EQ(p->size(), ISize(30000, 3));
      continue;
    }
    EXPECT_EQ(digestOf(*p), before);
    EXPECT_FALSE(p->isModified());
    EXPECT_EQ(p->undoHistory()->undoCount(), 0);
    EXPECT_EQ(boxes.count(), 1u);
  }
}

// The tone curve: picking points, their handles, the curve drawn and read
// back into a table, and the tone-curve dialog on the offscreen platform.
#include "dialogs/ToneCurve.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialogs/DensityChangeDialog.h"
#include "imagestore/Bitmap.h"
#include "imagestore/LookupTable.h"
#include "picture/PictureJobs.h"
#include "platform/gfx/Gpi.h"

namespace {
std::vector<int> entries(const LookupTable& table) { return std::vector<int>(table.entries(), table.entries() + 256); }

std::vector<int> identity() {
  std::vector<int> v(256);
  for (int i = 0; i < 256; ++i) v[std::size_t(i)] = i;
  return v;
}

LookupTable filled(uint8_t value) {
  LookupTable t;
  for (int i = 0; i < 256; ++i) t[std::size_t(i)] = value;
  return t;
}

class DensityChangeDialogTest : public DialogTest {};
}  // namespace

TEST(ToneCurve, PointsAreHitWithinFourPixels) {
  ToneCurve curve;
  EXPECT_EQ(curve.pointAt(IPoint(96 - 4, 96 + 4)), 3);
  EXPECT_EQ(curve.pointAt(IPoint(96 - 5, 96)), -1);
  EXPECT_EQ(curve.pointAt(IPoint(96, 96 - 5)), -1);
  EXPECT_EQ(curve.pointAt(IPoint(255, 251)), 8);
  EXPECT_EQ(curve.pointAt(IPoint(0, 0)), 0);
  curve.setHeight(3, 300);
  EXPECT_EQ(curve.point(3), IPoint(96, 255)) << "pinned at the top";
  curve.setHeight(3, -20);
  EXPECT_EQ(curve.point(3), IPoint(96, 0)) << "pinned at the bottom";
  curve.reset();
  EXPECT_EQ(curve.point(3), IPoint(96, 96));
  EXPECT_EQ(curve.point(8), IPoint(255, 255));
}

TEST(ToneCurve, HandlesFollowTheWholeQuotientOfTheNeighboursRise) {
  struct Case {
    const char* what;
    int32_t before, after;  // heights of points 2 and 4 around point 3
    IPoint incoming, outgoing;
  } cases[] = {
      {"a rise below 64 is flat", 96, 159, IPoint(88, 96), IPoint(104, 96)},
      {"a rise of 64 is 45 degrees", 64, 128, IPoint(90, 90), IPoint(101, 101)},
      {"a fall of 64 is -45 degrees", 128, 64, IPoint(90, 101), IPoint(101, 90)},
      {"a rise of 128 is about 63.4 degrees", 0, 128, IPoint(92, 88), IPoint(99, 103)},
  };
  for (const Case& c : cases) {
    ToneCurve curve;
    curve.setHeight(2, c.before);
    curve.setHeight(4, c.after);
    const ToneCurve::Handles h = curve.handlesOf(3);
    EXPECT_EQ(h.incoming, c.incoming) << c.what;
    EXPECT_EQ(h.outgoing, c.outgoing) << c.what;
  }
  // Around point 7 the neighbours lie 63 apart; handle heights are held.
  ToneCurve curve;
  curve.setHeight(6, 255);
  curve.setHeight(7, 252);
  curve.setHeight(8, 255);
  EXPECT_EQ(curve.handlesOf(7).outgoing, IPoint(232, 252));
  curve.setHeight(6, 192);
  curve.setHeight(8, 255);
  curve.setHeight(7, 253);
  EXPECT_EQ(curve.handlesOf(7).outgoing, IPoint(229, 255)) << "63 apart: 45 degrees, held at 255";
}

TEST(ToneCurve, TheStraightCurveGivesTheIdentityAndRaisedPointsLiftTheTable) {
  LookupTable table = filled(7);
  ToneCurve curve;
  curve.rasterize(table);
  EXPECT_EQ(entries(table), identity());

  // Raising the middle point lifts its column and its neighbourhood, and
  // the table rises monotonically from 0 to 255.
  curve.setHeight(4, 200);
  curve.rasterize(table);
  EXPECT_EQ(table[128], 200);
  EXPECT_GT(table[112], 112);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[255], 255);

  // The end points move the levels of inputs 0 and 255.
  curve.reset();
  curve.setHeight(0, 40);
  curve.setHeight(8, 210);
  curve.rasterize(table);
  EXPECT_EQ(table[0], 40);
  EXPECT_EQ(table[255], 210);
}

TEST(ToneCurve, EachColumnTakesItsLowestBlackRowOrKeepsItsEntry) {
  MonoBitmap bits(ISize(256, 256), 0xFF);
  auto black = [&](int32_t x, int32_t y) {
    bits.bits()[std::size_t(y) * bits.stride() + std::size_t(x >> 3)] &= uint8_t(~(0x80 >> (x & 7)));
  };
  black(0, 17);
  black(0, 90);
  black(9, 255);
  black(255, 0);
  LookupTable table = filled(33);
  ToneCurve::readColumns(bits, table);
  EXPECT_EQ(table[0], 17);
  EXPECT_EQ(table[9], 255);
  EXPECT_EQ(table[255], 0);
  EXPECT_EQ(table[1], 33) << "a column without black keeps its entry";
  EXPECT_EQ(table[254], 33);
}

TEST(ToneCurve, AFailedReadBackLeavesTheTable) {
  LookupTable table = filled(5);
  ToneCurve curve;
  setGpiFailureForTesting("GpiQueryBitmapBits");
  EXPECT_THROW(curve.rasterize(table), IAccessError);
  setGpiFailureForTesting(nullptr);
  EXPECT_EQ(entries(table), std::vector<int>(256, 5));
}

TEST_F(DensityChangeDialogTest, OpensWithTheStraightCurveAndChannelZero) {
  auto p = picture(8, 8, true);
  DensityChangeDialog dialog(owner_.get(), p.get());
  EXPECT_EQ(dialog.text(), "Tone Curve");
  EXPECT_EQ(dialog.size(), ISize(320, 370));
  EXPECT_EQ(dialog.curveArea().rect(), IRectangle(30, 50, 286, 306));
  EXPECT_EQ(entries(dialog.table()), identity());
  EXPECT_EQ(dialog.channel(), 0);
  ASSERT_EQ(dialog.channelBox().count(), 4u);
  EXPECT_EQ(dialog.channelBox().itemText(0), "Value");
  EXPECT_EQ(dialog.channelBox().itemText(3), "Blue");
  EXPECT_EQ(dialog.channelBox().selection(), 0);
}

TEST_F(DensityChangeDialogTest, DraggingAPointChangesTheTableAndResetKeepsTheChannel) {
  auto p = picture(8, 8);
  DensityChangeDialog dialog(owner_.get(), p.get());
  dialog.channelBox().select(2);
  EXPECT_EQ(dialog.channel(), 2);
  EXPECT_EQ(entries(dialog.table()), identity()) << "a channel changes no entry";

  // Sideways motion never moves a point; dragging above the area pins it.
  drag(dialog.curveArea(), IPoint(128 + 3, 128), IPoint(60, 400));
  EXPECT_EQ(dialog.curve().point(4), IPoint(128, 255));
  EXPECT_FALSE(dialog.curveArea().hasPointerCaptured()) << "released above the area, the drag ended";
  EXPECT_GE(dialog.table()[128], 250);
  Screenshot shot = grab(dialog.curveArea());
  EXPECT_EQ(shot.at(128, 252), IColor(0, 0, 0)) << "the point's square";
  EXPECT_EQ(shot.at(20, 200), IColor(255, 255, 255));

  // A press 5 pixels beside a point starts no drag.
  const std::vector<int> dragged = entries(dialog.table());
  drag(dialog.curveArea(), IPoint(96 - 5, 96), IPoint(96 - 5, 10));
  EXPECT_EQ(entries(dialog.table()), dragged);
  EXPECT_EQ(dialog.curve().point(3), IPoint(96, 96));

  dialog.sendCommand(DensityChangeDialog::kResetId);
  EXPECT_EQ(entries(dialog.table()), identity());
  EXPECT_EQ(dialog.curve().point(4), IPoint(128, 128));
  EXPECT_EQ(dialog.channel(), 2);
}

TEST_F(DensityChangeDialogTest, OkGivesTheDensityJobOfTheTableAndChannel) {
  auto p = picture(8, 8);
  HandlerRecorder recorder;
  LookupTable shown;
  runWhenIdle([&] {
    auto* frame = dynamic_cast<DensityChangeDialog*>(recorder.attachedWindow(DensityChangeDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->channelBox().select(1);
    drag(frame->curveArea(), IPoint(64, 64), IPoint(64, 20));
    shown = frame->table();
    grabToPng(*frame, "tone-curve-dialog");
    frame->sendCommand(DensityChangeDialog::kOkId);
  });
  std::unique_ptr<SheetJob> job = DensityChangeDialog::ask(owner_.get(), p.get());
  ASSERT_NE(job, nullptr);
  EXPECT_NEAR(shown[64], 20, 2);
  Sheet expected(*p->currentSheet());
  expected.changeDensity(shown, 1);
  job.release()->run();
  EXPECT_EQ(pixelWords(*p->currentSheet()), pixelWords(expected));

  runWhenIdle([&] {
    auto* frame = dynamic_cast<DensityChangeDialog*>(recorder.attachedWindow(DensityChangeDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->sendCommand(DensityChangeDialog::kCancelId);
  });
  EXPECT_EQ(DensityChangeDialog::ask(owner_.get(), p.get()), nullptr);
}

TEST_F(DensityChangeDialogTest, AFailedReadBackIsShownAndTheDragGoesOn) {
  auto p = picture(8, 8);
  DensityChangeDialog dialog(owner_.get(), p.get());
  std::vector<std::string> shown;
  static std::vector<std::string>* sink = nullptr;
  sink = &shown;
  HandlerExceptionReporter previous = handlerExceptionReporter();
  setHandlerExceptionReporter([](IException& e) { sink->push_back(e.text(e.textCount() - 1)); });
  setGpiFailureForTesting("GpiQueryBitmapBits");
  drag(dialog.curveArea(), IPoint(160, 160), IPoint(160, 30));
  setGpiFailureForTesting(nullptr);
  setHandlerExceptionReporter(previous);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "MouseHandler<DensityChangeDialog>::mouseMoved(IMouseEvent&)");
  EXPECT_EQ(entries(dialog.table()), identity());
  EXPECT_FALSE(dialog.curveArea().hasPointerCaptured()) << "the release still ended the drag";
}

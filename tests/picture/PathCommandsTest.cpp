/*
 * Runs the path commands of Picture, as direct calls and as jobs, on a small picture with a raster
 * sheet under a path sheet. The usual course is to build the picture with pathPicture(), note its
 * state as text from pathsOf() and as a digest, run a command, check paths, pixels and undo
 * history, then undo and compare with the noted state. Paths and their rendered pixels are checked
 * separately, since a command has to change the geometry and also draw the sheet again. Strokes
 * need an installed BrushMaskSource; where no TestMasks object lives, the square's fill is what
 * shows.
 */
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "imagestore/BrushMaskSource.h"
#include "imagestore/GrayScaleBitmap.h"
#include "imagestore/Vore.h"
#include "picture/PictureJobs.h"

namespace {

// Path coordinates are fixed point with 16 fraction bits, so at(5, 3) is (327680, 196608). Whole
// pixels have to stay below 32768 to fit an int32_t.
constexpr int32_t kUnit = 65536;

IPoint at(int32_t x, int32_t y) { return IPoint(x * kUnit, y * kUnit); }

// A straight path through the anchors (whole pixels), control points a
// third of the way; no anchor selected.
Path* addPath(PathSheet& sheet, const std::vector<IPoint>& anchors, bool closed, int32_t tag) {
  // Points are stored as anchor, control, control, next anchor. An open path of 3 anchors has 7
  // points; a closed one of 4 has 13, because the first anchor is repeated at the end to finish
  // the last segment.
  auto path = std::make_unique<Path>();
  IPointArray& points = path->points();
  for (std::size_t k = 0; k < anchors.size(); ++k) {
    points.push_back(anchors[k]);
    if (k + 1 < anchors.size() || closed) {
      const IPoint& b = anchors[(k + 1) % anchors.size()];
      const IPoint third((b.x() - anchors[k].x()) / 3, (b.y() - anchors[k].y()) / 3);
      points.push_back(anchors[k] + third);
      points.push_back(b - third);
    }
  }
  if (closed) points.push_back(anchors[0]);
  path->closed = closed ? 1 : 0;
  path->recomputeBounds();
  path->deselectAllAnchors();
  // The draw interval doubles as a name tag, which still identifies a path after a copy, a paste
  // or an undo, when its address may differ.
  path->drawInterval = tag;
  // The container takes the path over; the returned pointer does not own it and is valid while the
  // path exists.
  Path* raw = path.release();
  sheet.paths().addPath(raw);
  return raw;
}

// Every path of a sheet in order: tag, closed, selected, anchors, fill.
std::string pathsOf(const Sheet& sheet) {
  // The cast below holds for path sheets alone, so other sheets give a fixed word.
  if (sheet.getType() != kPathSheet) return "raster";
  std::ostringstream out;
  const PathContainer& paths = static_cast<const PathSheet&>(sheet).paths();
  for (uint32_t i = 0; i < paths.count(); ++i) {
    Path& p = *paths.getPathAtIndex(i);
    out << "[" << p.drawInterval << (p.closed ? " closed" : "") << (p.selected ? " sel" : "") << " fill "
        << p.fillOn << " " << p.fillColor.red;
    // Dividing by 4096 keeps sixteenths of a pixel: an anchor at x = 5 prints as 80. Smaller
    // differences do not show in the text.
    for (const IPoint& q : p.points()) out << " " << q.x() / 4096 << "," << q.y() / 4096;
    for (uint32_t k = 0; k < uint32_t(p.anchorCount()) && k < p.recordCapacity(); ++k)
      out << " s" << p.anchorRecord(k).smooth << p.anchorRecord(k).selected;
    out << "]";
  }
  return out.str();
}

// One 5 x 5 mask of full coverage for every brush pair, the indexes asked
// recorded; or, raising, the brush set's error for every pair. Installed
// while it lives.
class TestMasks : public BrushMaskSource {
public:
  // The destructor installs nullptr and does not bring back an earlier source, so two of these
  // must not overlap in time. The mask handed out by getBrush is a member and dies with the
  // object.
  explicit TestMasks(bool raises) : raises_(raises), mask_(ISize(5, 5), 255) { installBrushMaskSource(this); }
  ~TestMasks() { installBrushMaskSource(nullptr); }
  const GrayScaleBitmap* getBrush(BrushType, uint32_t index, int32_t, bool) const override {
    if (raises_) throwMessage<IAccessError>(5, ILOCATION("TestMasks", "getBrush"));
    asked.insert(index);
    return &mask_;
  }
  int32_t maskFraction(uint32_t, int32_t) const override { return 0; }

  mutable std::set<uint32_t> asked;

private:
  bool raises_;
  GrayScaleBitmap mask_;
};

// Every mask value of the picture, rows from y = 0.
std::vector<uint32_t> maskOf(const Picture& p) {
  std::vector<uint32_t> values;
  for (int32_t y = 0; y < p.size().height(); ++y)
    for (int32_t x = 0; x < p.size().width(); ++x) values.push_back(p.getMaskValue(IPoint(x, y)));
  return values;
}

// Fixture for a picture with three known paths. The members a_, b_ and c_ point into the picture
// that pathPicture() built last, so a second call redirects them. After an undo the tests fetch
// paths by index again, because the paths may have been replaced.
class PathCommandsTest : public CommandTest {
protected:
  // 20 x 20: a raster sheet under a path sheet holding an open path A
  // (its last anchor selected), an open path B (its first anchor
  // selected) and a filled closed square C, all selected.
  std::unique_ptr<Picture> pathPicture() {
    auto p = picture(20, 20);
    // The qualified call goes past the version of Picture and leaves the undo history empty; a
    // later test relies on its command being entry 0.
    p->BasePicture::newSheet(nullptr, kPathSheet, 1);
    auto& sheet = pathSheet(*p);
    a_ = addPath(sheet, {at(1, 1), at(5, 3), at(9, 1)}, false, 1);
    a_->selectAnchor(2, true);
    b_ = addPath(sheet, {at(11, 1), at(15, 3), at(19, 1)}, false, 2);
    b_->selectAnchor(0, true);
    c_ = addPath(sheet, {at(4, 8), at(12, 8), at(12, 16), at(4, 16)}, true, 3);
    c_->fillOn = 1;
    c_->fillColor = rgba(200, 0, 0, 255);
    c_->selectAnchor(1, true);
    // The paths were added behind the sheet's back, so the sheet is rendered here once. Clearing
    // the modified flag afterwards lets the tests see whether a command sets it.
    p->updatePathSheet(&sheet, IRectangle(p->size()));
    p->setModified(false);
    return p;
  }
  static PathSheet& pathSheet(Picture& p) { return static_cast<PathSheet&>(*p.currentSheet()); }

public:
  // Public because the case lambdas reach them through a PathCommandsTest reference, which
  // protected access from the derived test classes would not allow.
  Path* a_ = nullptr;
  Path* b_ = nullptr;
  Path* c_ = nullptr;
};

}  // namespace

TEST_F(PathCommandsTest, EveryPathCommandIsOneUndoStepThatRendersAgain) {
  struct Case {
    const char* name;
    std::function<void(PathCommandsTest&, Picture&)> command;
    std::function<void(PathCommandsTest&, Picture&)> check;
  };
  // The paths start as A, B, C at indexes 0 to 2, where 0 is the back. Connecting, merging and
  // joining work on the selected ends, A's last and B's first anchor, so two paths remain.
  // Smoothing the selected anchors is seen at the square's anchor 1, smoothing all of them at
  // anchor 2, which is not selected.
  const Case cases[] = {
      {"connect", [](auto&, Picture& p) { p.connectPaths(); },
       [](auto&, Picture& p) { EXPECT_EQ(pathSheet(p).paths().count(), 2u); }},
      {"merge ends", [](auto&, Picture& p) { p.mergePathEnds(); },
       [](auto&, Picture& p) { EXPECT_EQ(pathSheet(p).paths().count(), 2u); }},
      {"join ends", [](auto&, Picture& p) { p.joinPathEnds(); },
       [](auto&, Picture& p) { EXPECT_EQ(pathSheet(p).paths().count(), 2u); }},
      {"split", [](auto&, Picture& p) { p.splitPaths(); },
       [](auto& t, Picture&) { EXPECT_EQ(t.c_->closed, 0); }},
      {"close", [](auto&, Picture& p) { p.closePaths(); },
       [](auto& t, Picture&) { EXPECT_EQ(t.a_->closed, 1); }},
      {"smooth selected", [](auto&, Picture& p) { p.convertPathPoints(1, 0); },
       [](auto& t, Picture&) { EXPECT_EQ(t.c_->anchorRecord(1).smooth, 1); }},
      {"smooth all", [](auto&, Picture& p) { p.convertPathPoints(1, 1); },
       [](auto& t, Picture&) { EXPECT_EQ(t.c_->anchorRecord(2).smooth, 1); }},
      {"delete point", [](auto& t, Picture& p) { p.deletePathPoint(t.c_, 3); },
       [](auto& t, Picture&) { EXPECT_EQ(t.c_->anchorCount(), 3); }},
      {"insert point",
       [](auto& t, Picture& p) {
         // (8, 8) lies on the square's edge from (4, 8) to (12, 8). The context has to be set
         // first, as insertPathPoint receives the path but no position.
         p.setPathContext(t.c_, -1, at(8, 8));
         p.insertPathPoint(t.c_);
       },
       [](auto& t, Picture&) { EXPECT_EQ(t.c_->anchorCount(), 5); }},
      {"to back", [](auto& t, Picture& p) { p.pathToBack(t.c_); },
       [](auto& t, Picture& p) { EXPECT_EQ(pathSheet(p).paths().getPathAtIndex(0), t.c_); }},
      {"to front", [](auto& t, Picture& p) { p.pathToFront(t.a_); },
       [](auto& t, Picture& p) { EXPECT_EQ(pathSheet(p).paths().getPathAtIndex(2), t.a_); }},
      {"backward", [](auto& t, Picture& p) { p.pathBackward(t.c_); },
       [](auto& t, Picture& p) { EXPECT_EQ(pathSheet(p).paths().getPathAtIndex(1), t.c_); }},
      {"forward", [](auto& t, Picture& p) { p.pathForward(t.a_); },
       [](auto& t, Picture& p) { EXPECT_EQ(pathSheet(p).paths().getPathAtIndex(1), t.a_); }},
  };
  for (const Case& c : cases) {
    auto p = pathPicture();
    const std::string before = pathsOf(*p->currentSheet());
    const PictureDigest pixels = digestOf(*p);
    // The count before the command is also the index of the entry that the command adds.
    const int32_t steps = p->undoHistory()->undoCount();
    c.command(*this, *p);
    c.check(*this, *p);
    EXPECT_NE(pathsOf(*p->currentSheet()), before) << c.name;
    EXPECT_EQ(recordedKind(*p, steps), 3) << c.name;
    EXPECT_TRUE(p->isModified()) << c.name;
    p->undo();
    EXPECT_EQ(pathsOf(*p->currentSheet()), before) << c.name;
    EXPECT_EQ(digestOf(*p), pixels) << c.name;
  }
  // The square's fill is rendered; splitting it open leaves no fill.
  auto p = pathPicture();
  EXPECT_EQ(pixelOf(*p->currentSheet(), 8, 12).red, 200u);
  p->splitPaths();
  EXPECT_EQ(pixelOf(*p->currentSheet(), 8, 12).alpha, 0u);
}

TEST_F(PathCommandsTest, NothingHappensWithoutAPathSheetOrWithAStrangePath) {
  auto p = pathPicture();
  Path stranger;
  const int32_t steps = p->undoHistory()->undoCount();
  p->deletePathPoint(&stranger, 0);
  // The square has four anchors, so 3 is the last valid index.
  p->deletePathPoint(c_, 4);  // beyond its anchors
  p->pathToFront(nullptr);
  p->applyPathProp(&stranger, stranger);
  EXPECT_EQ(p->undoHistory()->undoCount(), steps);

  // From here the current sheet is the raster one. The paths still exist on the sheet above, so c_
  // is a valid pointer that does not belong to the current sheet.
  p->setCurrentSheet(p->getSheetAtIndex(0));
  const PictureDigest before = digestOf(*p);
  const std::vector<std::function<void()>> commands = {
      [&] { p->connectPaths(); },        [&] { p->mergePathEnds(); },       [&] { p->joinPathEnds(); },
      [&] { p->splitPaths(); },          [&] { p->closePaths(); },          [&] { p->convertPathPoints(0, 0); },
      [&] { p->pathToBack(c_); },        [&] { p->insertPathPoint(c_); },  [&] { p->pathToSelection(); },
      [&] { p->applyEndPointProp(c_, 0, AnchorRecord{}); },
  };
  for (const auto& command : commands) command();
  EXPECT_EQ(p->undoHistory()->undoCount(), steps);
  EXPECT_EQ(digestOf(*p), before);
}

TEST_F(PathCommandsTest, PropertyDialogsUndoToTheValuesFromBeforeTheDialog) {
  auto p = pathPicture();
  // The dialog is imitated by a changed copy: the path itself keeps its old values until
  // applyPathProp, and those are what undo has to bring back.
  Path values(*c_);
  values.fillColor = rgba(0, 0, 255, 255);
  values.strokeOn = 0;
  p->applyPathProp(c_, values);
  EXPECT_EQ(c_->fillColor, rgba(0, 0, 255, 255));
  EXPECT_EQ(pixelOf(*p->currentSheet(), 8, 12).blue, 255u);
  p->undo();
  const Path& restored = *pathSheet(*p).paths().getPathAtIndex(2);
  EXPECT_EQ(restored.fillColor, rgba(200, 0, 0, 255));
  EXPECT_EQ(restored.strokeOn, 1);
  EXPECT_EQ(pixelOf(*p->currentSheet(), 8, 12).red, 200u);

  // Fetched again after the undo, since c_ may no longer point to the path in the sheet.
  Path* square = pathSheet(*p).paths().getPathAtIndex(2);
  AnchorRecord record = square->anchorRecord(0);
  record.gradientWidth = 7;
  p->applyEndPointProp(square, 0, record);
  EXPECT_EQ(square->anchorRecord(0).gradientWidth, 7u);
  p->undo();
  EXPECT_EQ(pathSheet(*p).paths().getPathAtIndex(2)->anchorRecord(0).gradientWidth, 50u);
  EXPECT_EQ(p->contextPath(), nullptr) << "undo forgets the context path";
}

TEST_F(PathCommandsTest, PathToSelectionSelectsTheClosedPathsOrNothing) {
  auto p = pathPicture();
  p->pathToSelection();
  ASSERT_TRUE(p->isSelectionFloating());
  // The far edges at 12 and 16 reach into one more column and row. Column 12 is half covered, 127,
  // and the corner (12, 16) a quarter, 255 / 4 cut to 63; hence the bounds end at 13 and 17.
  EXPECT_EQ(p->selection()->bounds(), IRectangle(4, 8, 13, 17));
  EXPECT_EQ(p->getMaskValue(IPoint(8, 12)), 255u);
  EXPECT_EQ(p->getMaskValue(IPoint(12, 12)), 127u);
  EXPECT_EQ(p->getMaskValue(IPoint(12, 16)), 63u);
  EXPECT_EQ(p->getMaskValue(IPoint(2, 2)), 0u) << "open paths give nothing";
  p->undo();
  EXPECT_FALSE(p->isSelectionFloating());

  // With no selected closed path the floating selection is written back
  // and nothing floats.
  auto q = pathPicture();
  select(*q, IRectangle(0, 0, 3, 3));
  // c_ now belongs to q, the picture built last. A and B are open, so no closed path is left to
  // select from.
  c_->selected = 0;
  q->pathToSelection();
  EXPECT_FALSE(q->isSelectionFloating());
  EXPECT_TRUE(q->selection()->bounds().isEmpty());
  EXPECT_EQ(q->getMaskValue(IPoint(1, 1)), 0u);
}

TEST_F(PathCommandsTest, PathSheetToSheetPutsItsPixelsIntoARasterSheetBelow) {
  for (bool replace : {false, true}) {
    auto p = pathPicture();
    p->linkedGroup()->add(p->currentSheet());
    p->currentSheet()->setOpacity(100);
    Sheet* source = p->currentSheet();
    p->pathSheetToSheet(source, replace);
    // The new sheet lands at index 1 either way: with replace it stands in for the path sheet,
    // without it the path sheet moves up to index 2.
    ASSERT_EQ(p->sheetCount(), replace ? 2u : 3u);
    Sheet* made = p->getSheetAtIndex(1);
    EXPECT_EQ(p->currentSheet(), made);
    EXPECT_EQ(made->getType(), kRasterSheet);
    EXPECT_EQ(pixelOf(*made, 8, 12).red, 200u);
    EXPECT_EQ(made->opacity(), 100u);
    // Opacity is carried over to the new sheet, membership in the linked group is not.
    EXPECT_FALSE(p->linkedGroup()->contains(made, true));
    if (!replace) {
      EXPECT_EQ(p->getSheetAtIndex(2), source);
    }
    EXPECT_EQ(recordedKind(*p, 0), 1);
    p->undo();
    EXPECT_EQ(p->sheetCount(), 2u);
    EXPECT_EQ(p->currentSheet()->getType(), kPathSheet);
  }
  // At 256 sheets no further one can be added, so even with replace the path sheet is kept. The
  // undo step is recorded all the same. The responder answers a message box with ok, so the test
  // cannot hang on one.
  MessageBoxResponder boxes(IMessageBox::ok);
  auto p = pathPicture();
  Sheet* source = p->currentSheet();
  while (p->sheetCount() < 256) p->BasePicture::newSheet(p->getSheetAtIndex(0), kRasterSheet, 0);
  p->setCurrentSheet(source);
  const int32_t steps = p->undoHistory()->undoCount();
  p->pathSheetToSheet(source, true);
  EXPECT_EQ(p->sheetCount(), 256u);
  EXPECT_EQ(p->getSheetIndex(source), 255u) << "the path sheet stays";
  EXPECT_EQ(p->undoHistory()->undoCount(), steps + 1);
}

TEST_F(PathCommandsTest, EachPathJobRunsAndIsUndone) {
  const std::vector<std::function<PictureJob*(Picture*)>> jobs = {
      [](Picture* p) { return new ConvertPathPointJob(p, 1, true); },
      [](Picture* p) { return new SplitPathJob(p); },
      [](Picture* p) { return new ClosePathJob(p); },
      [](Picture* p) { return new JoinPathEndsJob(p); },
      [](Picture* p) { return new MergePathEndsJob(p); },
      [](Picture* p) { return new ConnectPathJob(p); },
  };
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    auto p = pathPicture();
    const std::string before = pathsOf(*p->currentSheet());
    PictureJob* job = jobs[k](p.get());
    job->start();
    // The sheet may be read only after the job has finished; until then its paths could still be
    // changing. The test does not delete the job itself.
    p->waitForJobs();
    EXPECT_NE(pathsOf(*p->currentSheet()), before) << k;
    p->undo();
    EXPECT_EQ(pathsOf(*p->currentSheet()), before) << k;
  }
}

TEST_F(PathCommandsTest, CopyCutAndPasteCarrySelectedPathsBetweenPathSheets) {
  auto p = pathPicture();
  // With A and B deselected, the square with tag 3 is the one path that copy and cut take.
  a_->selected = 0;
  b_->selected = 0;
  p->copy();
  ASSERT_NE(theClipboard->pathContainer(), nullptr);
  EXPECT_EQ(theClipboard->pathContainer()->count(), 1u);
  EXPECT_EQ(pathSheet(*p).paths().count(), 3u);
  EXPECT_TRUE(p->isModified()) << "copied paths mark the picture";

  p->BasePicture::newSheet(nullptr, kPathSheet, 1);
  PathSheet& second = pathSheet(*p);
  p->paste();
  ASSERT_EQ(second.paths().count(), 1u);
  EXPECT_EQ(second.paths().getPathAtIndex(0)->drawInterval, 3);
  EXPECT_EQ(pixelOf(second, 8, 12).red, 200u) << "pasted paths are rendered";
  p->paste();
  EXPECT_EQ(second.paths().count(), 2u);
  EXPECT_EQ(second.paths().getPathAtIndex(0)->selected, 0) << "only the pasted paths stay selected";
  p->undo();
  // The sheet is looked up again here, because the reference taken before the undo may not survive
  // it.
  EXPECT_EQ(pathSheet(*p).paths().count(), 1u);

  // Index 1 is the first path sheet, which still holds all three paths with only the square
  // selected, so the cut leaves two.
  p->setCurrentSheet(p->getSheetAtIndex(1));
  const int32_t steps = p->undoHistory()->undoCount();
  p->cut();
  EXPECT_EQ(recordedKind(*p, steps), 1);
  EXPECT_EQ(pathSheet(*p).paths().count(), 2u);
  EXPECT_EQ(pixelOf(*p->currentSheet(), 8, 12).alpha, 0u);
  p->undo();
  EXPECT_EQ(pathSheet(*p).paths().count(), 3u);

  // Cut with no path selected records the step and changes nothing else.
  pathSheet(*p).paths().deselectAll();
  p->setModified(false);
  const PictureDigest unselected = digestOf(*p);
  // Kept to compare addresses: a cut without a selection must not put a new container on the
  // clipboard.
  const PathContainer* clipped = theClipboard->pathContainer();
  const int32_t noneSteps = p->undoHistory()->undoCount();
  p->cut();
  EXPECT_EQ(recordedKind(*p, noneSteps), 1);
  EXPECT_EQ(digestOf(*p), unselected);
  EXPECT_EQ(pathSheet(*p).paths().count(), 3u);
  EXPECT_FALSE(p->isModified());
  EXPECT_EQ(theClipboard->pathContainer(), clipped);

  // A pixel block never goes onto a path sheet, nor paths onto a raster one.
  p->setCurrentSheet(p->getSheetAtIndex(0));
  const int32_t rasterSteps = p->undoHistory()->undoCount();
  p->paste();
  EXPECT_EQ(p->undoHistory()->undoCount(), rasterSteps);
}

TEST_F(PathCommandsTest, AffineMoveAndImportKeepPathSheetsPathSheets) {
  auto p = pathPicture();
  ASSERT_TRUE(p->affine(0.0, 2.0, 2.0, 0.0, 0.0));
  ASSERT_EQ(p->currentSheet()->getType(), kPathSheet);
  Path* square = pathSheet(*p).paths().getPathAtIndex(2);
  // Centred in the 40 x 40 picture, then doubled about its centre.
  EXPECT_EQ(square->anchorAt(0), at(8, 16));
  EXPECT_EQ(pixelOf(*p->currentSheet(), 16, 24).red, 200u) << "rendered at the new size";
  p->undo();
  EXPECT_EQ(p->currentSheet()->getType(), kPathSheet);
  EXPECT_EQ(pathSheet(*p).paths().getPathAtIndex(2)->anchorAt(0), at(4, 8));

  ASSERT_TRUE(p->move(2.0, 1.0));
  EXPECT_EQ(pathSheet(*p).paths().getPathAtIndex(2)->anchorAt(0), at(6, 9));
  EXPECT_EQ(pixelOf(*p->currentSheet(), 10, 13).red, 200u);
  p->undo();
  EXPECT_EQ(pathSheet(*p).paths().getPathAtIndex(2)->anchorAt(0), at(4, 8));

  // A path sheet imported stretched into a picture of twice the size.
  auto target = picture(40, 40);
  const int32_t index = int32_t(p->getSheetIndex(p->currentSheet()));
  // Source and target are both square, so all three layouts come to the same factor of 2 and share
  // one expected result.
  for (uint8_t layout : {Picture::kImportStretched, Picture::kImportFitHeight, Picture::kImportFitWidth}) {
    target->importSheet(*p, 1, &index, layout);
    ASSERT_EQ(target->currentSheet()->getType(), kPathSheet) << int(layout);
    const PathContainer& imported = pathSheet(*target).paths();
    ASSERT_EQ(imported.count(), 3u);
    EXPECT_EQ(imported.getPathAtIndex(2)->anchorAt(0), at(8, 16)) << int(layout);
    EXPECT_EQ(pixelOf(*target->currentSheet(), 16, 24).red, 200u);
    target->undo();
    EXPECT_EQ(target->currentSheet()->getType(), kRasterSheet);
  }
}

TEST_F(PathCommandsTest, InMaskModePathSheetsAreRenderedIntoTheSheetNotTheMask) {
  struct Case {
    const char* name;
    // An ASSERT inside these lambdas ends just the lambda, not the test, so the checks after the
    // call still run.
    std::function<void(Picture&)> change;
  };
  const Case cases[] = {
      {"a path command", [](Picture& p) { p.closePaths(); }},
      {"move", [](Picture& p) { ASSERT_TRUE(p.move(2.0, 1.0)); }},
      {"affine", [](Picture& p) { ASSERT_TRUE(p.affine(90.0, 1.0, 1.0, 0.0, 0.0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto normal = pathPicture();
    select(*normal, IRectangle(0, 0, 3, 3));
    c.change(*normal);
    auto masked = pathPicture();
    select(*masked, IRectangle(0, 0, 3, 3));
    masked->setSelectionMode(true);
    ASSERT_TRUE(masked->maskMode());
    c.change(*masked);
    // Just the sheets are compared, since the two pictures differ in their selection mode. Pixel
    // (8, 12) can serve all cases: after the move, for example, the square spans 6 to 14 by 9 to
    // 17 and still covers it.
    EXPECT_EQ(digestOf(*masked).sheets, digestOf(*normal).sheets);
    EXPECT_EQ(pixelOf(*masked->currentSheet(), 8, 12).red, 200u) << "the square's fill is in the sheet";
    // The mask is the user's selection: as in normal mode, moved only with
    // the picture.
    EXPECT_EQ(maskOf(*masked), maskOf(*normal));
  }
}

TEST_F(PathCommandsTest, AStoredBrushTheSetCannotGiveIsReadAsTheNearestItCan) {
  TestMasks masks(false);
  auto p = pathPicture();
  // Copied before the sheet is emptied below, which deletes the paths that a_, b_ and c_ point to.
  // Removing a path from the container hands its ownership to the caller.
  Path stored(*c_);
  stored.brushIndex = 1000;
  PathContainer saved;
  saved.addPath(new Path(stored));
  std::stringstream bytes;
  saved.save(bytes);
  PathContainer& paths = pathSheet(*p).paths();
  while (paths.count()) delete paths.removePathAtIndex(0);
  paths.load(bytes);
  ASSERT_EQ(paths.count(), 1u);
  EXPECT_EQ(paths.getPathAtIndex(0)->brushIndex, 99);
  // Forgets earlier requests, so the set afterwards holds the indexes asked for by this one
  // command. The loaded square is already closed, yet closePaths still renders it.
  masks.asked.clear();
  p->closePaths();
  EXPECT_EQ(masks.asked, (std::set<uint32_t>{99}));
  EXPECT_EQ(pixelOf(*p->currentSheet(), 8, 12).red, 200u);
}

TEST_F(PathCommandsTest, ARenderThatFailsPutsThePictureBackAndIsShown) {
  struct Case {
    const char* name;
    std::function<void(Picture&)> change;
  };
  const Case cases[] = {
      {"a path command", [](Picture& p) { p.closePaths(); }},
      {"paste", [](Picture& p) { p.paste(); }},
      {"cut", [](Picture& p) { p.cut(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = pathPicture();
    // Without a path left on the sheet, the cut would have nothing to stroke and would never ask
    // the failing brush set.
    a_->selected = 0;  // left to be drawn again after a cut
    p->copy();
    // The copy before marked the picture as modified; cleared here, the flag can show that a
    // failed command leaves it alone.
    p->setModified(false);
    // Drawn while no brush set was installed: only the square's fill.
    const std::string paths = pathsOf(*p->currentSheet());
    const PictureDigest before = digestOf(*p);
    const uint32_t shown = p->displayCache()->pixel(8, 12);
    const int32_t steps = p->undoHistory()->undoCount();
    // Created anew for each case, so its count covers the boxes of this command alone.
    MessageBoxResponder boxes(IMessageBox::ok);
    {
      // The failing source is limited to this block, so the comparisons below run with no brush
      // set installed, as when the picture was drawn.
      TestMasks failing(true);
      c.change(*p);
    }
    EXPECT_EQ(pathsOf(*p->currentSheet()), paths);
    EXPECT_EQ(digestOf(*p), before);
    EXPECT_EQ(p->displayCache()->pixel(8, 12), shown);
    EXPECT_EQ(p->undoHistory()->undoCount(), steps);
    EXPECT_EQ(p->pendingSnapshot(), nullptr);
    EXPECT_FALSE(p->isModified());
    ASSERT_EQ(boxes.count(), 1u);
    // Message 5 is the one TestMasks throws, so the box shows the brush set's own error and not a
    // general one.
    EXPECT_EQ(boxes.seen()[0].text, IString(buildMessageText(5)));
  }
}

// Drag and drop: synthetic drags onto drop targets, the safe reading of
// what they carry, target emphasis, and drags out of a container.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/testing/DragTest.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IContainerControl.h"
#include "platform/ui/IContainerObject.h"
#include "platform/ui/IDMHandler.h"
#include "platform/ui/IDMItemProvider.h"

namespace {
// A file drop target as the program builds one: bitmaps are accepted,
// anything else is never accepted; an inverted frame shows while a drag is
// over the window.
class FileDropProvider;

// The tests never hold an item themselves, so the drops they cause are read from the static
// `dropped`. The list outlives a test: SetUp empties it, and the tests that run several drags
// empty it again in between.
class FileDropItem : public IDMItem {
public:
  explicit FileDropItem(const Handle& dragged) : IDMItem(dragged) {}
  bool targetDrop(IDMTargetDropEvent& event) override;
  static inline std::vector<std::string> dropped;
};

class FileDropProvider : public IDMItemProviderFor<FileDropItem> {
public:
  int asked = 0;
  int left = 0;
  bool throwing = false;
  // True while the frame is on the window. Drawing inverts pixels, so a second "on" without this
  // flag would wipe out the frame.
  bool shown = false;
  IPoint at;

  bool acceptItem(IDMTargetEnterEvent& event) override {
    ++asked;
    at = IWindow::mapPoint(event.position(), nullptr, event.window());
    if (throwing) throw IAccessError("DosQueryPathInfo");
    // Drawn before the type is looked at, so a refused drag shows the frame too and needs a leave
    // to remove it. A throwing provider stops above this line and leaves no frame behind.
    drawEmphasis(event.window(), event, true);
    if (event.targetOperation().item(0)->hasType("Bitmap")) return true;
    // Makes the refusal last for the drag: the first test enters with a text file, moves from (30,
    // 30) to (35, 30) and still finds `asked` at 1.
    event.setDropIndicator(IDM::neverDrop);
    return false;
  }
  bool leaveTarget(IDMTargetLeaveEvent& event) override {
    ++left;
    drawEmphasis(event.window(), event, false);
    return true;
  }
  // The same inverting rectangle draws the frame and takes it away. Turning it on twice is
  // ignored, but turning it off inverts whatever the flag says, so an "off" belongs after an "on".
  void drawEmphasis(IWindow* window, IDMTargetEvent& event, bool on) override {
    if (on && shown) return;
    shown = on;
    HPS ps = event.presSpace();
    ASSERT_NE(ps, nullptr);
    const ISize size = window->size();
    IGraphicContext context(ps);
    context.setMixMode(IGraphicContext::invert).setDrawOperation(IGraphicContext::frame);
    // For a 120 by 90 window this runs from (2, 2) to (117, 87), so the left edge is at x = 2,
    // where the first test compares pixels.
    context.drawRectangle(IRectangle(2, 2, size.width() - 3, size.height() - 3));
    event.releasePresSpace(ps);
  }
};

// An accepted drop brings no leaveTarget call, so the item turns the frame off itself through the
// window's provider. The path is container name plus source name with nothing put between them;
// the container name has to end in its slash.
bool FileDropItem::targetDrop(IDMTargetDropEvent& event) {
  event.window()->itemProvider()->drawEmphasis(event.window(), event, false);
  dropped.push_back(containerName().str() + sourceName().str());
  return true;
}

// At namespace scope because the item class that fills it is local to a test, and a local class
// cannot use the test's automatic variables.
std::vector<IDM::Operation> ended;
int reported = 0;
void countReport(IException&) { ++reported; }

class DragDropTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    FileDropItem::dropped.clear();
    // 62 bytes: the BM signature and 60 zeros. The zeros are built with a count because a string
    // made from a plain literal ends at its first zero byte.
    bitmap = folder.write("photo.bmp", std::string("BM") + std::string(60, '\0'));
    text = folder.write("notes.txt", "plain words\n");
  }
  static std::string url(const std::string& path) { return "file://" + path; }

  TempDir folder;
  std::string bitmap;
  std::string text;
};
}  // namespace

TEST_F(DragDropTest, ATargetAcceptsBitmapsRefusesOthersForTheDragAndItsEmphasisLeavesNoTrace) {
  auto canvas = std::make_unique<ICanvas>(1, nullptr, nullptr, IRectangle(0, 0, 120, 90));
  auto container = std::make_unique<IContainerControl>(2, nullptr, nullptr, IRectangle(0, 0, 120, 90));
  for (IWindow* target : {static_cast<IWindow*>(canvas.get()), static_cast<IWindow*>(container.get())}) {
    FileDropProvider provider;
    target->setItemProvider(&provider);
    target->show();
    IDMHandler::enableDropOn(target);
    const Screenshot before = grab(*target);
    FileDropItem::dropped.clear();

    // A bitmap: enter and moves are accepted with the proposed move, the
    // frame shows once however often the drag enters, the drop gives the path.
    SyntheticDrag accepted(*target, {IString(url(bitmap))});
    DropAnswer answer = accepted.enter(IPoint(30, 30));
    EXPECT_TRUE(answer.accepted);
    EXPECT_NE(answer.operation, IDM::noOperation);
    EXPECT_EQ(provider.at, IPoint(30, 30)) << "positions come on the desktop";
    EXPECT_TRUE(accepted.move(IPoint(40, 40)).accepted);
    EXPECT_TRUE(accepted.enter(IPoint(40, 40)).accepted);
    // Two inversions would give back `before`, so the difference shows that the second enter did
    // not draw again.
    const Screenshot during = grab(*target);
    EXPECT_NE(during, before);
    EXPECT_NE(during.at(2, 40), before.at(2, 40)) << "the frame's left edge is inverted";
    EXPECT_TRUE(accepted.drop(IPoint(40, 40)).accepted);
    EXPECT_EQ(FileDropItem::dropped, std::vector<std::string>{bitmap});
    EXPECT_EQ(grab(*target), before);

    // A text file: never accepted, not asked again while the drag lasts,
    // told of the leave; nothing is dropped.
    SyntheticDrag refused(*target, {IString(url(text))});
    provider.asked = 0;
    EXPECT_FALSE(refused.enter(IPoint(30, 30)).accepted);
    EXPECT_FALSE(refused.move(IPoint(35, 30)).accepted);
    EXPECT_EQ(provider.asked, 1);
    EXPECT_NE(grab(*target), before);
    refused.leave();
    EXPECT_EQ(provider.left, 1);
    EXPECT_FALSE(refused.drop(IPoint(35, 30)).accepted);
    EXPECT_EQ(FileDropItem::dropped.size(), 1u);
    EXPECT_EQ(grab(*target), before);

    // Released where it was refused, without leaving first: the provider
    // hears of it as a leave, and its frame goes.
    SyntheticDrag released(*target, {IString(url(text))});
    EXPECT_FALSE(released.enter(IPoint(30, 30)).accepted);
    EXPECT_FALSE(released.drop(IPoint(30, 30)).accepted);
    EXPECT_EQ(provider.left, 2);
    EXPECT_EQ(FileDropItem::dropped.size(), 1u);
    EXPECT_EQ(grab(*target), before);
    // The provider belongs to this loop pass while the target lives on, so the pointer is taken
    // away before the provider goes.
    target->setItemProvider(nullptr);
  }
}

TEST_F(DragDropTest, OnlyLocalFileUrlsWithoutDotComponentsBecomeItems) {
  auto canvas = std::make_unique<ICanvas>(1, nullptr, nullptr, IRectangle(0, 0, 60, 60));
  // Takes whatever it is asked about, so a refusal in the table comes from reading the URL and not
  // from the target. It picks link to show that the target's choice travels back in the answer.
  struct TakeAll : IDMItemProviderFor<FileDropItem> {
    int asked = 0;
    bool acceptItem(IDMTargetEnterEvent& event) override {
      event.targetOperation().setOperation(IDM::link);
      return ++asked, true;
    }
  } provider;
  canvas->setItemProvider(&provider);
  canvas->show();
  IDMHandler::enableDropOn(canvas.get());
  const std::string dir = folder.path();
  // An empty host and localhost both mean this machine. Empty and "." components fall away, as
  // does a trailing slash. %2E%2E counts as "..", so the components are judged after
  // percent-decoding.
  struct Case {
    std::string url;
    std::string dropped;  // empty: refused without asking the target
  } cases[] = {
      {url(bitmap), bitmap},
      {"file://localhost" + bitmap, bitmap},
      {"file://" + dir + "//./photo.bmp", bitmap},
      {"file://" + dir + "/", dir},
      {"http://example.org/photo.bmp", ""},
      {"file://elsewhere" + bitmap, ""},
      {"file://" + dir + "/../photo.bmp", ""},
      {"file://" + dir + "/%2E%2E/photo.bmp", ""},
      {"file://" + dir + "/a%00b.bmp", ""},
      {"file:///", ""},
  };
  for (const Case& c : cases) {
    FileDropItem::dropped.clear();
    provider.asked = 0;
    SyntheticDrag drag(*canvas, {IString(c.url)});
    const DropAnswer answer = drag.enter(IPoint(10, 10));
    const bool entered = answer.accepted;
    if (entered) {
      EXPECT_EQ(answer.operation, IDM::link) << c.url;
    }
    const bool dropped = drag.drop(IPoint(10, 10)).accepted;
    EXPECT_EQ(entered, !c.dropped.empty()) << c.url;
    EXPECT_EQ(dropped, !c.dropped.empty()) << c.url;
    EXPECT_EQ(provider.asked, c.dropped.empty() ? 0 : 1) << c.url;
    EXPECT_EQ(FileDropItem::dropped, c.dropped.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dropped})
        << c.url;
  }
  // With an unsafe URL beside it, the local file alone is the drag's item.
  FileDropItem::dropped.clear();
  SyntheticDrag mixed(*canvas, {"http://example.org/x.bmp", IString(url(text))});
  mixed.enter(IPoint(10, 10));
  EXPECT_TRUE(mixed.drop(IPoint(10, 10)).accepted);
  EXPECT_EQ(FileDropItem::dropped, std::vector<std::string>{text});
}

TEST_F(DragDropTest, AnExceptionInTheTargetRefusesTheDropAndIsReported) {
  auto canvas = std::make_unique<ICanvas>(1, nullptr, nullptr, IRectangle(0, 0, 60, 60));
  FileDropProvider provider;
  provider.throwing = true;
  canvas->setItemProvider(&provider);
  canvas->show();
  IDMHandler::enableDropOn(canvas.get());
  reported = 0;
  HandlerExceptionReporter previous = handlerExceptionReporter();
  setHandlerExceptionReporter(countReport);
  SyntheticDrag drag(*canvas, {IString(url(bitmap))});
  EXPECT_FALSE(drag.enter(IPoint(10, 10)).accepted);
  EXPECT_FALSE(drag.drop(IPoint(10, 10)).accepted);
  setHandlerExceptionReporter(previous);
  // The enter and the drop together give one report, so the drop does not ask the throwing
  // provider a second time.
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(FileDropItem::dropped.empty());
}

TEST_F(DragDropTest, ADragOutOfAContainerCarriesTheObjectsFileAndHearsHowItEnded) {
  struct File : IContainerObject {
    File(const std::string& path, HPOINTER icon)
        : IContainerObject(path.substr(path.rfind('/') + 1), icon), path(path) {}
    std::string path;
  };
  struct FileDragItem : IDMCnrItem {
    explicit FileDragItem(File* file) : IDMCnrItem(file) {
      setContainerName(IString(file->path.substr(0, file->path.rfind('/') + 1)));
      setSourceName(file->text());
      setSupportedOperations(IDM::copy | IDM::move);
    }
    // Both conditions are needed: after a copy the object stays, and a move the target did not
    // carry out must not lose it.
    void sourceEnd(IDMSourceEndEvent& event) override {
      ended.push_back(event.operation());
      // A move that succeeded takes the object out of its container.
      if (event.operation() == IDM::move && event.isTargetSuccessful()) delete object();
    }
  };
  struct Provider : IDMItemProvider {
    bool provideSourceItems(IDMSourceOperation& operation) override {
      if (!operation.object()) return false;
      operation.addItem(std::make_shared<FileDragItem>(static_cast<File*>(operation.object())));
      return true;
    }
  } provider;

  HPOINTER icon = WinLoadFileIcon(bitmap.c_str(), false);
  auto container = std::make_unique<IContainerControl>(3, nullptr, nullptr, IRectangle(0, 0, 200, 120));
  container->setDeleteObjectsOnClose();
  container->showNameView();
  container->addObject(new File(bitmap, icon));
  container->addObject(new File(text, icon));
  container->setItemProvider(&provider);
  IDMHandler::enableDragFrom(container.get());
  container->show();

  // Move comes last because it removes the bitmap; the earlier cases leave both objects, so the
  // front one is the bitmap in each pass.
  struct Case {
    IDM::Operation answer;
    std::size_t objectsAfter;
  } cases[] = {{IDM::noOperation, 2}, {IDM::copy, 2}, {IDM::move, 1}};
  for (const Case& c : cases) {
    ended.clear();
    DragCatcher catcher(c.answer);
    IContainerObject* first = container->objects().front();
    const IRectangle where = container->textRectangle(first);
    // The press lands in the middle of the object's name; the release is 40 to the right and 30
    // down, since y grows upwards.
    const IPoint from((where.minX() + where.maxX()) / 2, (where.minY() + where.maxY()) / 2);
    drag(*container, from, IPoint(from.x() + 40, from.y() - 30));
    ASSERT_EQ(catcher.count(), 1u) << c.answer;
    EXPECT_EQ(catcher.paths(), std::vector<IString>{IString(bitmap)}) << c.answer;
    EXPECT_EQ(catcher.operations(), uint32_t{IDM::copy | IDM::move}) << c.answer;
    EXPECT_EQ(catcher.imageWidth(), kIconSize);
    EXPECT_EQ(catcher.imageHeight(), kIconSize);
    EXPECT_EQ(ended, std::vector<IDM::Operation>{c.answer}) << c.answer;
    EXPECT_EQ(container->objectCount(), c.objectsAfter) << c.answer;
  }
  // The container deletes its remaining File objects as it closes, and they share this icon, so it
  // goes before the icon is freed.
  container.reset();
  if (icon) WinFreeFileIcon(icon);
}

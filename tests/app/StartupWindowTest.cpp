// The start-up and About window: its parts, the picture file of the
// user's scaled into it or bitmap 4097 in its place, files dropped on its
// picture and on the main window's work area, and the About command.
#include "app/StartupWindow.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/FileDropProvider.h"
#include "app/MainWindow.h"
#include "picture/Picture.h"
#include "platform/base/IProfile.h"
#include "platform/testing/DragTest.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/IHandler.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"
#include "tests/imagestore/BmpBytes.h"

namespace {

class StartupWindowTest : public UiTest {
protected:
  // The members are destroyed only after TearDown, so the open pictures can still be deleted
  // through the model here, before the base class cleans up.
  void TearDown() override {
    deleteOpenPictures(model);
    UiTest::TearDown();
  }
  // Writes a BMP with every pixel 120 and gives back its path. The name is taken as it is, so
  // photo.gif and photo.jpg below hold BMP bytes too.
  std::string bmp(const std::string& name, int32_t width, int32_t height) {
    return dir.write(name, greyBmp(width, height, std::vector<uint8_t>(std::size_t(width * height), 120)).bytes());
  }
  // A StartupWindow reads this setting while it is constructed, so a test has to set it before it
  // makes the window.
  void setAboutFile(const std::string& path) { folder.settings().addOrReplaceElementWithKey("AboutFile", path.c_str()); }
  std::string aboutFile() {
    IProfile settings = folder.settings();
    return settings.containsKeyName("AboutFile") ? settings.elementWithKey("AboutFile").str() : "";
  }
  static IString url(const std::string& path) { return IString("file://" + path); }

  ProgramFolder folder;
  AppModel model;
  TempDir dir;
};

// Bitmap 4097 of the language resource library, at its own size.
constexpr ISize kAboutBitmapSize(128, 96);
// Starts at y 40, after the title and status lines of 20 each, and its height of 320 fills up the
// client's 360.
const IRectangle kPictureArea = placedRect(0, 40, 480, 320);

TEST_F(StartupWindowTest, ItsPartsWhereTheyBelong) {
  StartupWindow window;
  window.show();
  window.setStatus(StartupWindow::kLoadingString);
  processEvents();
  EXPECT_EQ(window.id(), StartupWindow::kFrameId);
  EXPECT_EQ(window.client()->size(), ISize(480, 360));
  EXPECT_EQ(window.picture().rect(), kPictureArea);
  EXPECT_EQ(window.picture().bitmapSize(), kAboutBitmapSize);
  EXPECT_EQ(window.titleLine().rect(), placedRect(0, 0, 420, 20));
  EXPECT_EQ(window.titleLine().text(), "Velmora 0.1");
  EXPECT_EQ(window.statusLine().rect(), placedRect(0, 20, 400, 20));
  EXPECT_EQ(window.statusLine().text(), "Loading plug-ins...");
  EXPECT_EQ(window.button().rect(), placedRect(400, 0, 80, 40));
  EXPECT_EQ(window.button().text(), "OK");
  // Centred on the desktop, each half rounded down.
  const ISize desktop = IWindow::desktopSize();
  // Halving the two sizes apart matters when one is odd: a desktop 1024 wide and a window 485 wide
  // give 512 - 242 = 270, while half the difference, 539 / 2, would give 269.
  EXPECT_EQ(window.position(),
            IPoint(desktop.width() / 2 - window.size().width() / 2, desktop.height() / 2 - window.size().height() / 2));
  grabToPng(window, "startup-window");
  window.setStatus(StartupWindow::kReadyString);
  EXPECT_EQ(window.statusLine().text(), "Ready");
}

TEST_F(StartupWindowTest, APictureFileFitsTheAreaInItsProportions) {
  struct Case {
    int32_t width, height;
    IRectangle shown;
  };
  // The smaller of 480 / width and 320 / height is the scale, and the space left over is split
  // evenly. 960x320 is halved to 480x160 at y 40 + 80 = 120; 100x100 grows 3.2 times to 320x320 at
  // x 80; 30x320 keeps its size at x (480 - 30) / 2 = 225.
  const Case cases[] = {
      {960, 320, placedRect(0, 120, 480, 160)},
      {100, 100, placedRect(80, 40, 320, 320)},
      {30, 320, placedRect(225, 40, 30, 320)},
  };
  for (const Case& c : cases) {
    setAboutFile(bmp("about.bmp", c.width, c.height));
    StartupWindow window;
    EXPECT_EQ(window.picture().rect(), c.shown) << c.width << "x" << c.height;
    EXPECT_EQ(window.picture().bitmapSize(), c.shown.size()) << c.width << "x" << c.height;
  }
}

// The three paths fail in different ways: no file at all, a file whose content does not load, and
// a directory.
TEST_F(StartupWindowTest, AFileThatCannotBeShownLeavesBitmap4097) {
  const std::string pcx = dir.write("picture.pcx", std::string("\x0A\x05\x01\x08", 4) + std::string(200, '\0'));
  for (const std::string& path : {dir.file("missing.bmp"), pcx, dir.path()}) {
    setAboutFile(path);
    StartupWindow window;
    EXPECT_EQ(window.picture().rect(), kPictureArea) << path;
    EXPECT_EQ(window.picture().bitmapSize(), kAboutBitmapSize) << path;
  }
  // After a picture file, an unreadable one brings bitmap 4097 back.
  StartupWindow window;
  window.loadAboutPicture(bmp("small.bmp", 10, 10).c_str());
  // Without this check the two below could pass on a window that had shown bitmap 4097 all along.
  // 10x10 is scaled by 32.
  ASSERT_EQ(window.picture().bitmapSize(), ISize(320, 320));
  window.loadAboutPicture(pcx.c_str());
  EXPECT_EQ(window.picture().rect(), kPictureArea);
  EXPECT_EQ(window.picture().bitmapSize(), kAboutBitmapSize);
}

TEST_F(StartupWindowTest, APictureDroppedOnItIsKeptAndShown) {
  const std::string gif = bmp("photo.gif", 100, 50);
  const std::string jpg = bmp("photo.jpg", 100, 50);
  StartupWindow window;
  window.show();
  processEvents();
  IBitmapControl& picture = window.picture();

  SyntheticDrag refused(picture, {url(jpg)});
  EXPECT_FALSE(refused.enter(IPoint(50, 50)).accepted);
  refused.leave();
  EXPECT_FALSE(dropEmphasisShown);
  EXPECT_EQ(aboutFile(), "");

  SyntheticDrag drag(picture, {url(gif), url(jpg)});
  EXPECT_TRUE(drag.enter(IPoint(50, 50)).accepted);
  EXPECT_TRUE(drag.enter(IPoint(60, 50)).accepted);
  EXPECT_TRUE(dropEmphasisShown);
  drag.leave();
  EXPECT_FALSE(dropEmphasisShown);

  EXPECT_TRUE(drag.enter(IPoint(50, 50)).accepted);
  EXPECT_TRUE(drag.drop(IPoint(50, 50)).accepted);
  EXPECT_FALSE(dropEmphasisShown);
  EXPECT_EQ(aboutFile(), gif);
  EXPECT_EQ(picture.rect(), placedRect(0, 80, 480, 240));
  // The next start-up window shows it too.
  StartupWindow next;
  EXPECT_EQ(next.picture().bitmapSize(), ISize(480, 240));
}

TEST_F(StartupWindowTest, TheWorkAreaTakesFilesOfAKnownKindAndOpensTheFirst) {
  // Known by its name alone: the bytes are no picture.
  const std::string jpg = dir.write("photo.jpg", "not a picture");
  const std::string note = dir.write("note.txt", "text");
  const std::string first = bmp("first.bmp", 8, 8);
  const std::string second = bmp("second.bmp", 8, 8);
  // Both passes use the same model, so the one without plug-ins has to come first. The .jpg is
  // accepted only in the second; the .txt is refused in both.
  for (bool plugIns : {false, true}) {
    SCOPED_TRACE(plugIns ? "with the file-format plug-ins" : "without them");
    if (plugIns) model.loadPlugIns();
    MessageBoxResponder boxes(IMessageBox::ok);
    RecordingMainWindow window(&model);
    window.sizeTo(ISize(900, 700));
    window.show();
    processEvents();
    WorkArea& area = window.workArea();
    const Screenshot clean = grab(area);
    SyntheticDrag text(area, {url(note)});
    EXPECT_FALSE(text.enter(IPoint(100, 100)).accepted);
    text.leave();
    SyntheticDrag drag(area, {url(jpg)});
    EXPECT_EQ(drag.enter(IPoint(100, 100)).accepted, plugIns);
    EXPECT_EQ(drag.enter(IPoint(120, 100)).accepted, plugIns);
    EXPECT_TRUE(dropEmphasisShown);
    EXPECT_NE(grab(area), clean);
    drag.leave();
    EXPECT_FALSE(dropEmphasisShown);
    EXPECT_EQ(grab(area), clean) << "entered twice, drawn once, removed by the leave";
    if (plugIns) {
      SyntheticDrag two(area, {url(first), url(second)});
      EXPECT_TRUE(two.enter(IPoint(100, 100)).accepted);
      EXPECT_TRUE(two.drop(IPoint(100, 100)).accepted);
      EXPECT_FALSE(dropEmphasisShown);
      EXPECT_EQ(model.pictureCount(), 1u);
      if (model.pictureCount() > 0) {
        EXPECT_EQ(std::string(model.pictureAt(0)->name()), first);
      }
    }
    // The responder answers a message box without failing the test, so each one seen is turned
    // into a failure with its text.
    for (const MessageBoxResponder::Seen& box : boxes.seen()) ADD_FAILURE() << "told: " << box.text.str();
    window.jobs.clear();
    deleteOpenPictures(model);
  }
}

// The About window's client canvas, as its command handler is attached.
IWindow* aboutClient = nullptr;
// Both conditions are needed: the id picks out the client canvas, the parent's type makes sure it
// belongs to a StartupWindow. The trace hands over a const window, but the test has to click a
// button through it.
void noteAboutClient(HandlerTraceEvent event, const IHandler*, const IWindow* window) {
  if (event == HandlerTraceEvent::attached && window && window->id() == StartupWindow::kClientId &&
      dynamic_cast<StartupWindow*>(window->parent()))
    aboutClient = const_cast<IWindow*>(window);
}

TEST_F(StartupWindowTest, TheAboutCommandShowsItModallyUntilOK) {
  RecordingMainWindow window(&model);
  window.show();
  processEvents();
  aboutClient = nullptr;
  setHandlerTraceForTesting(&noteAboutClient);
  bool seen = false;
  // Queued before the command because handleCommandEvent returns only once the modal window is
  // closed; the click on OK at the end lets it return.
  runWhenIdle([&] {
    ASSERT_NE(aboutClient, nullptr);
    auto* about = dynamic_cast<StartupWindow*>(aboutClient->parent());
    ASSERT_NE(about, nullptr);
    seen = about->isModal() && about->owner() == &window;
    grabToPng(*about, "about-window");
    about->button().click();
  });
  ICommandEvent command(&window, 7873, false);
  EXPECT_TRUE(window.handleCommandEvent(command));
  setHandlerTraceForTesting(nullptr);
  // seen stays false if the queued check never ran, so this also proves that the window was up
  // before the command returned.
  EXPECT_TRUE(seen);
}

}  // namespace

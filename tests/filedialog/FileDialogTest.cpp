// The file dialog's window: the type box, the layout arithmetic, restoring
// and saving the layout, the short-cut pane and the three views.
#include "filedialog/FileDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "filedialog/PlaceItem.h"
#include "imagestore/Handlers.h"

namespace {
using Lines = std::vector<IString>;

// The folder a dialog is expected to start in when it is given no name. Yields an empty string if
// the system call fails.
std::string currentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

class FileDialogTest : public DialogTest {
protected:
  // The dialog's controls by id.
  template <class W>
  W& control(FileDialog& dialog, uint32_t id) {
    // Searches the tree below the client window with a stack of its own instead of recursion. The
    // frame itself is not visited, so only controls inside the client can be found.
    IWindow* found = nullptr;
    std::vector<IWindow*> open{dialog.client()};
    while (!found && !open.empty()) {
      IWindow* window = open.back();
      open.pop_back();
      if (window->id() == id) found = window;
      for (IWindow* child : window->children()) open.push_back(child);
    }
    // The cast gives null both for an id that was not found and for a control of another class, so
    // one check covers the two, and its message names the id.
    W* typed = dynamic_cast<W*>(found);
    EXPECT_NE(typed, nullptr) << id;
    return *typed;
  }
  // Opens a dialog that the caller owns, and handles the pending events before returning it, so
  // that tests see a window that is laid out. Settings a test wants restored must be stored before
  // this call.
  std::unique_ptr<FileDialog> open(int32_t mode = 0, const IString& initialName = IString(),
                                   const IString& masks = "*.dav;*.bmp") {
    FileDialogInfo info(nullptr);
    info.mode = mode;
    info.initialName = initialName;
    info.masks = masks;
    auto dialog = std::make_unique<FileDialog>(IWindow::desktopWindow(), owner.get(), info);
    processEvents();
    return dialog;
  }
  Lines comboLines(FileDialog& dialog) {
    auto& combo = control<IComboBox>(dialog, 4983);
    Lines lines;
    for (uint32_t n = 0; n < combo.count(); ++n) lines.push_back(combo.itemText(n));
    return lines;
  }
  // Works out the expected places from the client's present size, so it can be used again after
  // each resize. A client of 700 by 500 puts the splitter at (10, 100) to (690, 460).
  void expectClientLayout(FileDialog& dialog) {
    const ISize client = dialog.client()->size();
    EXPECT_EQ(control<IWindow>(dialog, 4977).rect(), IRectangle(10, 100, client.width() - 10, client.height() - 40));
    EXPECT_EQ(control<IWindow>(dialog, 4982).size().width(), client.width() - 130);
    EXPECT_EQ(control<IWindow>(dialog, 4999).position(), IPoint(10, client.height() - 30));
    EXPECT_EQ(control<IWindow>(dialog, 4976).position(), IPoint(244, client.height() - 30));
    // The container and the preview pane are placed relative to this canvas and not to the client,
    // which is why their rectangles start from 0.
    const ISize canvas = control<IWindow>(dialog, 4979).size();
    const IRectangle container = control<IWindow>(dialog, 4980).rect();
    // With the preview the container keeps a fixed width of 200 and the pane takes the rest; in
    // the other views the container fills the canvas.
    if (dialog.viewType() == FileDialog::previewView) {
      EXPECT_EQ(container, IRectangle(0, 0, 200, canvas.height()));
      EXPECT_EQ(control<IWindow>(dialog, 4981).rect(), IRectangle(200, 0, canvas.width(), canvas.height()));
    } else {
      EXPECT_EQ(container, IRectangle(canvas));
    }
  }
  bool pressed(FileDialog& dialog, uint32_t id) { return control<FileButton>(dialog, id).isPressed(); }
};
}  // namespace

// When opening, the complete mask text comes first, followed by the single masks in upper case.
// When saving, only the single masks are listed, and the one that fits the name is selected.
TEST(FileDialogLines, TheTypeBoxListsTheMasks) {
  struct Case {
    const char* masks;
    const char* initialName;
    bool saveAs;
    Lines lines;
    // Counts from 0 into the lines above.
    int32_t selected;
  };
  const Case cases[] = {
      {"*.bmp;*.gif", "", false, {"*.bmp;*.gif", "*.BMP", "*.GIF"}, 0},
      {"*.BMP;*.GIF", "/pics/a.gif", true, {"*.BMP", "*.GIF"}, 1},
      // Without a name the document mask is matched.
      {"*.bmp;*.dav", "", true, {"*.BMP", "*.DAV"}, 1},
      // No match: the first line; the last of several matches wins.
      {"*.bmp;*.gif", "/pics/a.png", true, {"*.BMP", "*.GIF"}, 0},
      {"*.*;*.gif;*.bmp", "/a.gif", true, {"*.*", "*.GIF", "*.BMP"}, 1},
      {"?.gif", "a.gif", true, {"?.GIF"}, 0},
      // An empty token ends the list.
      {"*.bmp;;*.gif", "/a.gif", true, {"*.BMP"}, 0},
      {"*.bmp;", "", false, {"*.bmp;", "*.BMP"}, 0},
      {"", "", false, {""}, 0},
  };
  for (const Case& c : cases) {
    // The document mask is *.dav in each case; it matters only where the initial name is empty.
    const FileDialog::FileTypeLines got = FileDialog::fileTypeLines(c.masks, c.initialName, "*.dav", c.saveAs);
    EXPECT_EQ(got.lines, c.lines) << c.masks << " " << c.initialName;
    EXPECT_EQ(got.selected, c.selected) << c.masks << " " << c.initialName;
  }
}

TEST(FileDialogLayout, AStoredFrameIsFittedIntoTheDesktop) {
  const ISize desktop(1024, 768);
  struct Case {
    IRectangle stored;
    IRectangle expected;
  };
  // The rectangles hold corners, not sizes. (900, 600) to (1200, 900) is 300 by 300, so it keeps
  // its size and moves to 1024 - 300 = 724 and 768 - 300 = 468. A frame 2000 wide and 300 high
  // gives up both measures, although only its width is too large.
  const Case cases[] = {
      {IRectangle(100, 50, 600, 450), IRectangle(100, 50, 600, 450)},
      // Too large in one dimension: the whole desktop, moved to the origin.
      {IRectangle(100, 0, 2100, 1500), IRectangle(0, 0, 1024, 768)},
      {IRectangle(100, 0, 2100, 300), IRectangle(0, 0, 1024, 768)},
      // A far edge beyond the desktop.
      {IRectangle(900, 600, 1200, 900), IRectangle(724, 468, 1024, 768)},
      // A corner below or left of the desktop.
      {IRectangle(-50, 20, 350, 320), IRectangle(0, 20, 400, 320)},
      {IRectangle(30, -200, 430, 100), IRectangle(30, 0, 430, 300)},
  };
  for (const Case& c : cases) {
    const IRectangle got = FileDialog::fitToDesktop(c.stored, desktop);
    EXPECT_EQ(got, c.expected) << c.stored.minX() << "," << c.stored.minY() << " " << c.stored.width() << "x"
                               << c.stored.height();
  }
}

TEST(FileDialogLayout, ControlsFollowTheClientAndTheFileCanvas) {
  // The margins show in the numbers: 700 - 10 = 690 and 500 - 40 = 460 for the splitter, 700 - 130
  // = 570 for the name field and 500 - 30 = 470 for both button bars.
  const FileDialog::ClientLayout small = FileDialog::clientLayout(ISize(700, 500));
  EXPECT_EQ(small.splitter, IRectangle(10, 100, 690, 460));
  EXPECT_EQ(small.fileNameWidth, 570);
  EXPECT_EQ(small.folderButtonBar, IPoint(10, 470));
  EXPECT_EQ(small.viewButtonBar, IPoint(244, 470));
  // A second size tells fixed distances from proportions: the bars stay at x 10 and 244, while the
  // splitter and the name field grow by the full 300 pixels.
  const FileDialog::ClientLayout large = FileDialog::clientLayout(ISize(1000, 720));
  EXPECT_EQ(large.splitter, IRectangle(10, 100, 990, 680));
  EXPECT_EQ(large.fileNameWidth, 870);
  EXPECT_EQ(large.folderButtonBar, IPoint(10, 690));
  EXPECT_EQ(large.viewButtonBar, IPoint(244, 690));

  // Neither of these views has a preview, so the container gets the entire canvas and the pane an
  // empty rectangle.
  for (uint8_t view : {0, 1}) {
    const FileDialog::FileCanvasLayout whole = FileDialog::fileCanvasLayout(view, ISize(540, 380));
    EXPECT_EQ(whole.fileContainer, IRectangle(0, 0, 540, 380));
    EXPECT_TRUE(whole.previewPane.isEmpty());
  }
  const FileDialog::FileCanvasLayout split = FileDialog::fileCanvasLayout(FileDialog::previewView, ISize(540, 380));
  EXPECT_EQ(split.fileContainer, IRectangle(0, 0, 200, 380));
  // The pane begins where the container ends and gets the remaining 540 - 200 = 340 pixels.
  EXPECT_EQ(split.previewPane, IRectangle(200, 0, 540, 380));
}

TEST_F(FileDialogTest, AFirstStartIsCentredInTheFlowedViewWithTheShortcutsListed) {
  // The short-cut folder: links to two folders, and entries the pane skips.
  const std::string places = folder.root() + "/places";
  mkdir(places.c_str(), 0700);
  mkdir((places + "/pics").c_str(), 0700);
  mkdir((places + "/docs").c_str(), 0700);
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // link points to it.
  std::ofstream(places + "/note.txt") << "x";
  const std::string shortcuts = model->shortcutDirectory().str();
  ASSERT_EQ(symlink((places + "/pics").c_str(), (shortcuts + "/a").c_str()), 0);
  ASSERT_EQ(symlink((places + "/docs").c_str(), (shortcuts + "/b").c_str()), 0);
  // The three entries from here on must not be listed: a link to a file, a link whose target does
  // not exist, and a real folder that is no link.
  ASSERT_EQ(symlink((places + "/note.txt").c_str(), (shortcuts + "/c").c_str()), 0);
  ASSERT_EQ(symlink((places + "/gone").c_str(), (shortcuts + "/d").c_str()), 0);
  mkdir((shortcuts + "/e").c_str(), 0700);

  EXPECT_EQ(FileDialog::currentDialog(), nullptr);
  {
    // Lives in a block of its own, so that its destruction can be seen to reset the current dialog
    // below.
    auto dialog = open();
    EXPECT_EQ(FileDialog::currentDialog(), dialog.get());
    EXPECT_TRUE(dialog->isVisible());
    // The default size is that of the client area; the frame around it is larger, so it is only
    // checked for being centred.
    EXPECT_EQ(dialog->client()->size(), ISize(700, 500));
    const IRectangle frame = dialog->rect();
    const IRectangle by = owner->rect();
    // Each width is halved on its own, and the rounding depends on that: 800 / 2 - 701 / 2 is 50,
    // whereas (800 - 701) / 2 would be 49.
    EXPECT_EQ(frame.minX(), by.minX() + by.width() / 2 - frame.width() / 2);
    EXPECT_EQ(frame.minY(), by.minY() + by.height() / 2 - frame.height() / 2);
    EXPECT_EQ(dialog->viewType(), FileDialog::iconView);
    auto& files = control<IContainerControl>(*dialog, 4980);
    // The dialog's icon view is the container's flowed name view; the two sets of view names do
    // not correspond word for word.
    EXPECT_EQ(files.view(), IContainerControl::flowedNameView);
    EXPECT_FALSE(files.isMiniIconView());
    EXPECT_EQ(files.columns().size(), 6u);
    for (uint32_t id : {4996u, 4997u, 4998u, 4995u}) EXPECT_FALSE(pressed(*dialog, id)) << id;
    EXPECT_FALSE(control<IWindow>(*dialog, 4981).isVisible());
    // Nothing has been visited before the first folder, so there is no way back or forward yet.
    EXPECT_FALSE(control<IWindow>(*dialog, 5015).isEnabled());
    EXPECT_FALSE(control<IWindow>(*dialog, 5017).isEnabled());
    EXPECT_EQ(dialog->backgroundBitmap(), nullptr);
    EXPECT_EQ(dialog->titleBackgroundBitmap(), nullptr);

    EXPECT_EQ(dialog->startFolder(), IString(currentDirectory()));
    EXPECT_EQ(dialog->currentFolder(), IString(currentDirectory()));
    EXPECT_EQ(dialog->text(), IString("Open - " + currentDirectory()));
    EXPECT_EQ(comboLines(*dialog), (Lines{"*.dav;*.bmp", "*.DAV", "*.BMP"}));
    EXPECT_EQ(control<IComboBox>(*dialog, 4983).selection(), 0);
    EXPECT_EQ(control<IWindow>(*dialog, 1).text(), IString("OK"));
    EXPECT_EQ(control<IWindow>(*dialog, 2).text(), IString("Cancel"));

    auto& placesPane = control<IContainerControl>(*dialog, 4978);
    EXPECT_EQ(placesPane.view(), IContainerControl::nameView);
    EXPECT_EQ(placesPane.title(), IString("Places"));
    const std::vector<IContainerObject*> entries = placesPane.objects();
    // Stops here on a wrong count, since the loop below reads both entries by index.
    ASSERT_EQ(entries.size(), 2u);
    const std::string targets[] = {places + "/pics", places + "/docs"};
    for (std::size_t n = 0; n < 2; ++n) {
      auto* entry = dynamic_cast<PlaceItem*>(entries[n]);
      ASSERT_NE(entry, nullptr);
      // An entry stands for the link's target. Its text is the last part of that path, so the pane
      // shows "pics" and not the link's own name "a".
      EXPECT_EQ(entry->path(), IString(targets[n]));
      EXPECT_EQ(entry->text(), IString(targets[n].substr(targets[n].rfind('/') + 1)));
      EXPECT_NE(entry->shadowHandle(), 0u);
    }
    EXPECT_EQ(control<IWindow>(*dialog, 4977).rect(), IRectangle(10, 100, 690, 460));
    EXPECT_EQ(files.rect(), IRectangle(control<IWindow>(*dialog, 4979).size()));
  }
  EXPECT_EQ(FileDialog::currentDialog(), nullptr);
}

TEST_F(FileDialogTest, SaveAsOpensInTheFilesFolderWithItsMaskSelected) {
  // The start folder is taken from the initial name, up to its last slash, and not from the
  // current directory as in a dialog opened without a name.
  auto dialog = open(1, IString(folder.root() + "/pics/A.GIF"), "*.BMP;*.GIF");
  EXPECT_EQ(dialog->mode(), 1);
  EXPECT_EQ(dialog->startFolder(), IString(folder.root() + "/pics"));
  EXPECT_EQ(dialog->currentFolder(), dialog->startFolder());
  EXPECT_EQ(dialog->text(), IString("Save As - " + folder.root() + "/pics"));
  EXPECT_EQ(comboLines(*dialog), (Lines{"*.BMP", "*.GIF"}));
  EXPECT_EQ(control<IComboBox>(*dialog, 4983).selection(), 1);
}

TEST_F(FileDialogTest, TheStoredLayoutIsRestoredInsideTheDesktop) {
  const ISize desktop = IWindow::desktopSize();
  const std::string picture = folder.root() + "/back.bmp";
  writeSmallBmp(picture);
  {
    // Kept in a block so that this profile object is gone before the dialog reads the settings.
    IProfile settings = folder.settings();
    settings.addOrReplaceElementWithKey("FileDialogViewType", 2);
    settings.addOrReplaceElementWithKey("FileDialogIconType", 1);
    settings.addOrReplaceElementWithKey("FileDialogPosX", 30);
    // Lies outside the desktop on purpose: the frame has to move to y 0 and keep its height of
    // 450.
    settings.addOrReplaceElementWithKey("FileDialogPosY", -40);
    settings.addOrReplaceElementWithKey("FileDialogWidth", 600);
    settings.addOrReplaceElementWithKey("FileDialogHeight", 450);
    settings.addOrReplaceElementWithKey("BackgroundBmp", IString(picture));
    // This file does not exist. The dialog must open all the same, without a title background.
    settings.addOrReplaceElementWithKey("BackgroundTitleBmp", IString(folder.root() + "/missing.bmp"));
  }
  // The expected frame reaches to 30 + 600 = 630 and is 450 high. On a smaller desktop it would be
  // fitted differently and the comparison below would mean nothing.
  ASSERT_GE(desktop.width(), 630);
  ASSERT_GE(desktop.height(), 450);
  auto dialog = open();
  EXPECT_EQ(dialog->rect(), IRectangle(30, 0, 630, 450));
  EXPECT_EQ(dialog->viewType(), FileDialog::previewView);
  EXPECT_TRUE(pressed(*dialog, 4998));
  EXPECT_FALSE(pressed(*dialog, 4996));
  EXPECT_FALSE(pressed(*dialog, 4997));
  EXPECT_TRUE(pressed(*dialog, 4995));
  auto& files = control<IContainerControl>(*dialog, 4980);
  // The preview view uses the plain name view, a single list that suits the narrow container.
  EXPECT_EQ(files.view(), IContainerControl::nameView);
  EXPECT_TRUE(files.isMiniIconView());
  EXPECT_TRUE(control<IWindow>(*dialog, 4981).isVisible());
  EXPECT_NE(dialog->backgroundBitmap(), nullptr);
  EXPECT_EQ(dialog->titleBackgroundBitmap(), nullptr);
  expectClientLayout(*dialog);

  // Resizing the frame places the controls again.
  dialog->moveSizeTo(IRectangle(40, 30, 560, 430));
  processEvents();
  expectClientLayout(*dialog);

  // A size beyond the desktop takes the whole desktop.
  dialog.reset();
  {
    IProfile settings = folder.settings();
    // No such view exists; the checks below expect this number to end up as the preview view.
    settings.addOrReplaceElementWithKey("FileDialogViewType", 7);
    // Only the width is too large, yet the height of 450 has to give way to the desktop's as well.
    settings.addOrReplaceElementWithKey("FileDialogWidth", 2 * desktop.width());
  }
  // The old dialog was released first. Assigning alone would build the new one while the old one
  // still existed.
  dialog = open();
  // The offscreen platform may show a frame placed at x 0 a little to the
  // right; its size and its y are exact.
  EXPECT_EQ(dialog->size(), desktop);
  EXPECT_EQ(dialog->position().y(), 0);
  EXPECT_EQ(dialog->viewType(), FileDialog::previewView);
  expectClientLayout(*dialog);
  // The missing background's key stays.
  EXPECT_TRUE(folder.settings().containsKeyName("BackgroundTitleBmp"));
}

TEST_F(FileDialogTest, SavingWritesTheViewTheIconsAndTheFrame) {
  {
    IProfile settings = folder.settings();
    settings.addOrReplaceElementWithKey("FileDialogViewType", 1);
  }
  auto dialog = open();
  EXPECT_EQ(dialog->viewType(), FileDialog::detailsView);
  EXPECT_EQ(control<IContainerControl>(*dialog, 4980).view(), IContainerControl::detailsView);
  // Given as corners but stored as position and size: 655 - 15 = 640 and 505 - 25 = 480.
  dialog->moveSizeTo(IRectangle(15, 25, 655, 505));
  // The resize has to be handled before saving, so that the new frame is the one written.
  processEvents();
  dialog->saveLayout();
  IProfile settings = folder.settings();
  EXPECT_EQ(settings.integerWithKey("FileDialogViewType"), 1);
  // Written even though it was never set, with 0 for the normal icons.
  EXPECT_EQ(settings.integerWithKey("FileDialogIconType"), 0);
  EXPECT_EQ(settings.integerWithKey("FileDialogPosX"), 15);
  EXPECT_EQ(settings.integerWithKey("FileDialogPosY"), 25);
  EXPECT_EQ(settings.integerWithKey("FileDialogWidth"), 640);
  EXPECT_EQ(settings.integerWithKey("FileDialogHeight"), 480);

  // The next dialog opens where this one was left.
  dialog.reset();
  // Takes its frame from the values just saved. With no stored frame it would be centred over its
  // owner instead.
  dialog = open();
  EXPECT_EQ(dialog->rect(), IRectangle(15, 25, 655, 505));
}

TEST_F(FileDialogTest, EachViewWithAnEmptyFolder) {
  const char* names[] = {"file-dialog-icon-view", "file-dialog-details-view", "file-dialog-preview-view"};
  for (int32_t view = 0; view < 3; ++view) {
    // Replaces the value of the round before. The dialog is destroyed at the end of each round, so
    // the next one reads the new view.
    folder.settings().addOrReplaceElementWithKey("FileDialogViewType", view);
    auto dialog = open();
    IWindow& files = control<IWindow>(*dialog, 4980);
    grabToPng(*dialog, names[view]);
    const Screenshot shot = grab(files);
    // A point near the right edge, away from where entries would start, so it shows the bare
    // background in each view.
    EXPECT_EQ(shot.at(files.size().width() - 30, 30), IColor(255, 255, 255)) << view;
    EXPECT_EQ(control<IWindow>(*dialog, 4981).isVisible(), view == 2) << view;
  }
}

// The back and forward buttons repaint as the history enables them.
TEST_F(FileDialogTest, TheBackAndForwardButtonsShowTheirState) {
  const std::string one = folder.root() + "/one";
  ASSERT_EQ(::mkdir(one.c_str(), 0755), 0);
  auto dialog = open();
  // The two states are told apart by the background colour of the button's cell: index 0 for
  // normal, 3 for disabled.
  const IColor normal = kButtonCells[0], disabled = kButtonCells[3];
  // Waits for the folder to be read before handling events, as the buttons are to be looked at
  // only once the change of folder is through and they have been repainted. The pair holds the
  // back button first, then the forward button.
  auto cells = [&] {
    dialog->waitForReader();
    processEvents();
    return std::pair{grab(control<IWindow>(*dialog, 5015)).at(kBackgroundPoint.x(), kBackgroundPoint.y()),
                     grab(control<IWindow>(*dialog, 5017)).at(kBackgroundPoint.x(), kBackgroundPoint.y())};
  };
  EXPECT_EQ(cells(), std::pair(disabled, disabled));
  dialog->showFolder(IString(one));
  // Showing another folder leaves the first one behind it, so only the way back opens.
  EXPECT_EQ(cells(), std::pair(normal, disabled));
  dialog->historyBack();
  // Going back does not drop the folder just left: it stays ahead in the history, and the two
  // buttons swap their states.
  EXPECT_EQ(cells(), std::pair(disabled, normal));
  grabToPng(*dialog, "file-dialog-after-back");
  dialog->historyForward();
  EXPECT_EQ(cells(), std::pair(normal, disabled));
}

TEST_F(FileDialogTest, ToolButtonClicksReachTheDialog) {
  auto dialog = open();
  // Declared after the dialog and therefore destroyed before it, so it is detached explicitly once
  // the clicks have been handled.
  CommandRecorder recorder;
  recorder.handleEventsFor(dialog.get());
  click(control<IWindow>(*dialog, 5002), IPoint(5, 5));
  click(control<IWindow>(*dialog, 4997), IPoint(5, 5));
  processEvents();
  recorder.stopHandlingEventsFor(dialog.get());
  // Compares the complete list, so a command that arrives twice, is missing or comes in the wrong
  // order fails the test.
  EXPECT_EQ(recorder.seen, (std::vector<uint32_t>{5002, 4997}));
  // The click must also take effect: the button of the details view now stays pressed.
  EXPECT_TRUE(pressed(*dialog, 4997));
}

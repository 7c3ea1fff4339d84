#pragma once
// Window tests: the offscreen application, pointer and key input, message
// boxes answered on the tests' behalf, and screenshots.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IPoint.h"
#include "platform/base/IString.h"
#include "platform/gfx/IColor.h"
#include "platform/ui/IEvent.h"
#include "platform/ui/IHandler.h"

class IWindow;

// Creates the offscreen application once for the process.
void ensureApplication();

// The fixture of window tests.
class UiTest : public ::testing::Test {
protected:
  void SetUp() override { ensureApplication(); }
  void TearDown() override;
};

// Delivers what is pending in the event loop.
void processEvents();
// Runs `work` on the GUI thread as soon as the event loop (a modal run's
// included) is idle.
void runWhenIdle(std::function<void()> work);

// Pointer and keys, at window points in lower-left coordinates.
void click(IWindow& window, const IPoint& at, IMouseClickEvent::MouseButton button = IMouseClickEvent::button1,
           IKeyState keys = {});
void doubleClick(IWindow& window, const IPoint& at, IKeyState keys = {});
void drag(IWindow& window, const IPoint& from, const IPoint& to, IKeyState keys = {});
// One button (the first by default) pressed or released, for a drag whose
// moves (moveMouse) come one at a time.
void pressMouse(IWindow& window, const IPoint& at, IKeyState keys = {},
                IMouseClickEvent::MouseButton button = IMouseClickEvent::button1);
void releaseMouse(IWindow& window, const IPoint& at, IKeyState keys = {},
                  IMouseClickEvent::MouseButton button = IMouseClickEvent::button1);
void moveMouse(IWindow& window, const IPoint& to);
// The pointer to a desktop point, lower-left coordinates, over no window.
void movePointerTo(const IPoint& desktop);
void pressKey(IWindow& window, IKeyboardEvent::VirtualKey key, IKeyState keys = {});
void typeText(IWindow& window, const char* text);
// Presses the key in the modal window on top (at its focus window), such
// as a message box or the framework's file dialog, which have no window of
// the framework's; nothing without one.
void pressKeyInModalWindow(IKeyboardEvent::VirtualKey key);

// A window's pixels as the screen shows them.
class Screenshot {
public:
  Screenshot() = default;
  Screenshot(int32_t width, int32_t height, std::vector<uint32_t> rows);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // The pixel at window point (x, y), lower-left origin.
  IColor at(int32_t x, int32_t y) const;
  // The pixel at image row `row` from the top, as the PNG holds it.
  IColor atRow(int32_t x, int32_t row) const;
  // Pixels (framework points) with this colour inside the rectangle.
  int32_t count(const IColor& color, const IRectangle& area) const;
  friend bool operator==(const Screenshot&, const Screenshot&) = default;

private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> pixels_;  // rows from the top, 0xRRGGBB
};

Screenshot grab(IWindow& window);
// Writes the window to `name`.png under the build's test output folder and
// returns the file's path.
IString grabToPng(IWindow& window, const char* name);
// Reads a PNG back.
Screenshot readPng(const char* path);

// While it lives, every message box that opens is answered with `answer`
// (an IMessageBox response) and what it showed is recorded.
class MessageBoxResponder {
public:
  struct Seen {
    IString text;
    int icon;     // 0 none, 1 information, 2 warning, 3 critical, 4 question
    bool hasOwner;
    IString title;
    bool ownerShown;  // the owner's window was on the screen
  };
  explicit MessageBoxResponder(int answer);
  ~MessageBoxResponder();
  const std::vector<Seen>& seen() const;
  std::size_t count() const { return seen().size(); }

private:
  struct State;
  std::unique_ptr<State> state_;
};

// While it lives, every framework file dialog (IFileDialog) that opens is
// answered: with `fileName` chosen, or cancelled when it is empty. What each
// dialog showed is recorded.
class FileDialogResponder {
public:
  struct Seen {
    bool saveAs;
    IString nameFilter;   // the first filter, as the dialog shows it
    IString selectedName; // the initial file name, when one was given
  };
  explicit FileDialogResponder(const IString& fileName);
  ~FileDialogResponder();
  const std::vector<Seen>& seen() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// While it lives, every page-setup dialog of the job-properties editor
// (platform/print/PrinterDC.h) that opens is accepted, with landscape
// chosen first when `landscape` is set, or cancelled.
class PageSetupResponder {
public:
  PageSetupResponder(bool accept, bool landscape);
  ~PageSetupResponder();
  // The dialogs answered.
  int count() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// The commands that reach the windows it handles, each taken.
class CommandRecorder : public ICommandHandler {
public:
  std::vector<uint32_t> seen;

protected:
  bool command(ICommandEvent& event) override {
    seen.push_back(event.commandId());
    return true;
  }
};

// The system pointer (SPTR_ARROW and the like, plugins/WinCalls.h) that the
// window shows; 0 for a pointer image.
int32_t systemPointerShown(IWindow& window);

// The window manager keeps the shown top-level `window` above the window
// of `owner`: a tool window or dialog transient for it.
bool staysAbove(IWindow& window, IWindow& owner);

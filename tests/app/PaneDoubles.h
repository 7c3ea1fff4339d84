#pragma once
// Doubles of the main window's panes. Each writes what happens to it into
// one journal, so that a test sees the order of construction, of the
// side window's rows and of destruction across all of them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindowPanes.h"
#include "picture/Picture.h"
#include "platform/base/INotifier.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"

using Journal = std::vector<std::string>;

class PaneDouble : public ICanvas {
public:
  PaneDouble(Journal& journal, std::string name, uint32_t id, IWindow* parent, IWindow* owner)
      : ICanvas(id, parent, owner), journal_(journal), name_(std::move(name)) {
    // The parameter has already been moved from here, so the line is built from the member.
    journal_.push_back("make " + name_);
  }
  // The hook runs first, so what it does or records comes before this pane's own "destroy" line,
  // while the canvas base still exists.
  ~PaneDouble() override {
    if (whenDestroyed) whenDestroyed();
    journal_.push_back("destroy " + name_);
  }
  // Optional: an empty function is skipped by the destructor.
  std::function<void()> whenDestroyed;

private:
  Journal& journal_;
  std::string name_;
};

class SplitDouble : public SplitWindowPane {
public:
  SplitDouble(Journal& journal, uint32_t id, IWindow* parent, IWindow* owner)
      : journal_(journal), canvas_(journal, "split window", id, parent, owner) {}
  IWindow& window() override { return canvas_; }
  // Positions are kept without a journal line, so a test reads the last one from splitPosition.
  void setSplitPosition(int32_t x) override { splitPosition = x; }
  void layoutDocked() override { journal_.push_back("split window docked"); }
  void layoutUndocked() override { journal_.push_back("split window undocked"); }
  bool isSplit() const override { return split; }
  // The earlier state is not looked at: collapsing twice writes two lines, which lets a test
  // notice a needless call.
  void collapse() override {
    split = false;
    journal_.push_back("split window collapsed");
  }
  void expand() override {
    split = true;
    journal_.push_back("split window expanded");
  }
  // Stays -1 until the first setSplitPosition, so a test can tell "not set" from a position of 0.
  int32_t splitPosition = -1;
  bool split = true;

private:
  Journal& journal_;
  PaneDouble canvas_;
};

class SideDouble : public SideWindowPane {
public:
  SideDouble(Journal& journal, uint32_t id, IWindow* parent, IWindow* owner)
      : journal_(journal), canvas_(journal, "side window", id, parent, owner) {}
  IWindow& window() override { return canvas_; }
  void setHeight(int32_t value) override { height = value; }
  // The window passed in is ignored; what counts is the order of the row lines and the flag left
  // behind.
  void setSheetSel(IWindow*, bool shown) override { row("layer list", shown, flags.layerList); }
  void setColorPallete(IWindow*, bool shown) override { row("palette", shown, flags.palette); }
  void setBrushWindow(IWindow*, bool shown) override { row("brush window", shown, flags.brushWindow); }
  PaneFlags paneFlags() const override { return flags; }
  // Replaces all the flags at once and writes no line, so row lines come from the three set
  // functions alone.
  void setPaneFlags(const PaneFlags& value) override { flags = value; }
  void setDocked(bool docked) override { journal_.push_back(docked ? "side window docked" : "side window undocked"); }

  int32_t height = -1;
  PaneFlags flags;

private:
  // Keeps flag and journal in step: setColorPallete(w, false) sets flags.palette to 0 and adds
  // "row palette hidden".
  void row(const char* name, bool shown, int32_t& flag) {
    flag = shown ? 1 : 0;
    journal_.push_back(std::string("row ") + name + (shown ? " shown" : " hidden"));
  }
  Journal& journal_;
  PaneDouble canvas_;
};

// The layer list observes the pictures it is handed, as the real one
// observes the picture it shows.
class SheetSelDouble : public SheetSelPane, public IObserver {
public:
  SheetSelDouble(Journal& journal, IWindow* parent, IWindow* owner, int32_t height)
      : canvas_(journal, "layer list", 0, parent, owner), height(height) {}
  IWindow& window() override { return canvas_; }
  void setPicture(Picture* picture) override {
    // Letting go of the old pictures first leaves at most one observed after this call; a null
    // picture just clears the list.
    clear();
    if (!picture) return;
    handleNotificationsFor(*picture);
    shown.push_back(picture);
  }
  // The latest entry counts, since a test may push further pictures into the list itself.
  Picture* shownPicture() const override { return shown.empty() ? nullptr : shown.back(); }
  void drawSheetRow(Sheet*, bool) override {}
  void clear() override {
    // Dereferences the pointers held, so the pictures must still exist; call this, or
    // setPicture(nullptr), before deleting one.
    for (Picture* picture : shown) stopHandlingNotificationsFor(*picture);
    shown.clear();
  }
  IObserver& dispatchNotificationEvent(const INotificationEvent&) override { return *this; }

  PaneDouble canvas_;
  const int32_t height;
  // Not owned. Whoever adds an entry directly should also start observing that picture, because
  // clear() stops the observation of each one listed.
  std::vector<Picture*> shown;
};

class ToolBarDouble : public ToolBarPane {
public:
  // Differs from the 40 by 300 the window gets in the constructor, so a test can tell whether a
  // size was taken from ownSize() or from the window.
  static constexpr ISize kOwnSize{64, 420};
  ToolBarDouble(Journal& journal, IWindow* parent, IWindow* owner)
      : canvas_(journal, "tool bar", 0, parent, owner) {
    canvas_.sizeTo(ISize(40, 300));
  }
  IWindow& window() override { return canvas_; }
  ISize ownSize() const override { return kOwnSize; }
  void updateForPicture(Picture* picture) override { followed.push_back(picture); }
  void refreshColor() override { ++colorRefreshes; }
  void observe(Picture& picture) override { observed.push_back(&picture); }

  // The pictures it was told to follow (null: none), in order.
  std::vector<Picture*> followed;
  std::vector<Picture*> observed;
  int colorRefreshes = 0;

private:
  PaneDouble canvas_;
};

// A frame whose client is the tool bar it is given.
class ToolBarFrameDouble : public ToolBarFramePane {
public:
  // The frame lies on the desktop and has the main window as its owner, not as its parent.
  ToolBarFrameDouble(Journal& journal, IWindow* mainWindow)
      : journal_(journal), frame_("Tool bar", 0, IWindow::desktopWindow(), mainWindow, IFrameWindow::defaultStyle) {
    journal_.push_back("make tool bar frame");
  }
  // Written before the member frame_ is destroyed, as members go after the destructor's body.
  ~ToolBarFrameDouble() override { journal_.push_back("destroy tool bar frame"); }
  IWindow& window() override { return frame_; }
  void setToolBar(ToolBarPane& toolBar) override {
    IWindow& bar = toolBar.window();
    // Read before the bar changes parent and becomes the client, so that those steps cannot alter
    // the size the frame is fitted to.
    const ISize size = bar.size();
    bar.setOwner(&frame_);
    bar.setParent(&frame_);
    // The frame is sized around the bar: a bar of 40 by 300 asks for the outer size whose inside
    // is 40 by 300.
    frame_.sizeTo(frame_.frameRectFor(IRectangle(size)).size());
    frame_.setClient(&bar);
    journal_.push_back("tool bar frame takes the tool bar");
  }
  // Only the client link is cut. The bar's parent and owner are still this frame, so the caller
  // has to move it elsewhere before the frame goes.
  void releaseToolBar() override {
    frame_.setClient(nullptr);
    journal_.push_back("tool bar frame releases the tool bar");
  }

private:
  Journal& journal_;
  IFrameWindow frame_;
};

// The print preview keeps the picture it is given.
class PrintPreviewDouble : public PrintPreviewPane {
public:
  PrintPreviewDouble(Journal& journal, uint32_t id, IWindow* parent, IWindow* owner)
      : canvas_(journal, "print preview", id, parent, owner) {}
  IWindow& window() override { return canvas_; }
  // No page is computed; the pointer is kept, not owned, until clear() or the next call.
  void calcPageSize(Picture* picture) override { shown_ = picture; }
  Picture* picture() const override { return shown_; }
  void clear() override { shown_ = nullptr; }

private:
  PaneDouble canvas_;
  Picture* shown_ = nullptr;
};

// The settings are dropped, so a test sees just the making and destruction of this bar, through
// its canvas.
class PrintPreviewToolBarDouble : public PrintPreviewToolBarPane {
public:
  PrintPreviewToolBarDouble(Journal& journal, uint32_t id, IWindow* parent, IWindow* owner)
      : canvas_(journal, "print preview tool bar", id, parent, owner) {}
  IWindow& window() override { return canvas_; }
  void setPrintType(PrintType) override {}
  void setZoom(uint32_t) override {}
  void setFormName(const IString&) override {}

private:
  PaneDouble canvas_;
};

class PanesDouble : public MainWindowPanes {
public:
  ISize desktopSize() const override { return desktop; }
  std::unique_ptr<SplitWindowPane> makeSplitWindow(uint32_t id, IWindow* parent, IWindow* owner) override {
    auto pane = std::make_unique<SplitDouble>(journal, id, parent, owner);
    // Taken before the return moves ownership to the caller; the same holds for the other pointers
    // kept below.
    split = pane.get();
    return pane;
  }
  std::unique_ptr<SideWindowPane> makeSideWindow(uint32_t id, IWindow* parent, IWindow* owner) override {
    auto pane = std::make_unique<SideDouble>(journal, id, parent, owner);
    side = pane.get();
    return pane;
  }
  std::unique_ptr<PrintPreviewPane> makePrintPreview(uint32_t id, IWindow* parent, IWindow* owner) override {
    return std::make_unique<PrintPreviewDouble>(journal, id, parent, owner);
  }
  std::unique_ptr<PrintPreviewToolBarPane> makePrintPreviewToolBar(uint32_t id, IWindow* parent,
                                                                   IWindow* owner) override {
    return std::make_unique<PrintPreviewToolBarDouble>(journal, id, parent, owner);
  }
  std::unique_ptr<SheetSelPane> makeSheetSel(IWindow* parent, IWindow* owner, int32_t height) override {
    auto pane = std::make_unique<SheetSelDouble>(journal, parent, owner, height);
    layerList = pane.get();
    return pane;
  }
  std::unique_ptr<IWindow> makeColorPallete(IWindow* parent, IWindow* owner) override {
    return std::make_unique<PaneDouble>(journal, "palette", 0, parent, owner);
  }
  std::unique_ptr<IWindow> makeBrushWindow(IWindow* parent, IWindow* owner, BrushContainer* brushes) override {
    brushSet = brushes;
    auto pane = std::make_unique<PaneDouble>(journal, "brush window", 0, parent, owner);
    // Looks up whenBrushWindowGoes at destruction, not now, so a test can set it after the window
    // is built. It captures this object, which must therefore still exist when the pane goes.
    pane->whenDestroyed = [this] {
      if (whenBrushWindowGoes) whenBrushWindowGoes();
    };
    return pane;
  }

  // With realToolBar the program's tool bar and frame stand in for the
  // doubles.
  std::unique_ptr<ToolBarPane> makeToolBar(IWindow* parent, IWindow* owner) override {
    std::unique_ptr<ToolBarPane> pane = realToolBar ? programPanes().makeToolBar(parent, owner)
                                                    : std::make_unique<ToolBarDouble>(journal, parent, owner);
    // Typed as the interface because either the double or the program's own bar may be behind it;
    // a test that wants the double's records has to cast.
    toolBar = pane.get();
    return pane;
  }
  std::unique_ptr<ToolBarFramePane> makeToolBarFrame(IWindow* mainWindow) override {
    if (!realToolBar) return std::make_unique<ToolBarFrameDouble>(journal, mainWindow);
    // The program's frame is not given the journal, so its making is noted here, ahead of the
    // construction. No "destroy tool bar frame" line follows in this case.
    journal.push_back("make tool bar frame");
    return programPanes().makeToolBarFrame(mainWindow);
  }

  ISize desktop{1280, 1024};
  Journal journal;
  // Read when the tool bar and its frame are made, so set it before the main window is built, and
  // leave it alone between the two so that they match.
  bool realToolBar = false;
  ToolBarPane* toolBar = nullptr;
  SplitDouble* split = nullptr;
  SideDouble* side = nullptr;
  SheetSelDouble* layerList = nullptr;
  BrushContainer* brushSet = nullptr;
  std::function<void()> whenBrushWindowGoes;
};

#pragma once
// A top-level frame: a title, a client window that fills it, and modal runs
// that end with a result. The window manager draws the decorations, so the
// frame's rectangle is its client's.
#include <cstdint>

#include "platform/ui/IWindow.h"

class QWidget;

class IFrameWindow : public IWindow {
public:
  // The frame styles.
  static constexpr Style titleBar{0x00000001};
  static constexpr Style systemMenu{0x00000002};
  static constexpr Style dialogBorder{0x00000004};
  static constexpr Style sizingBorder{0x00000008};
  static constexpr Style minimizeButton{0x00000010};
  static constexpr Style maximizeButton{0x00000020};
  static constexpr Style dialogBackground{0x00000040};
  static constexpr Style defaultStyle{0x0000003B};

  // The title is string `resourceId` of the user resource library, when the
  // library has one.
  IFrameWindow(uint32_t resourceId, IWindow* owner, const Style& style = defaultStyle);
  IFrameWindow(const IString& title, uint32_t id, IWindow* owner, const Style& style = defaultStyle);
  ~IFrameWindow() override;

  IFrameWindow& setClient(IWindow* client);
  IWindow* client() const { return client_; }
  // The frame rectangle for a client rectangle, and back.
  IRectangle frameRectFor(const IRectangle& clientRect) const { return clientRect; }
  IRectangle clientRectFor(const IRectangle& frameRect) const { return frameRect; }

  // Shows the frame modally to its owner (or the application) and returns
  // the result of dismiss. The run dispatches the program's queue, so timer
  // ticks and posted messages arrive while it lasts; it also ends when the
  // application is asked to quit. From another thread the run is on the
  // GUI thread and the caller waits.
  uint32_t showModally();
  bool isModal() const { return run_ != nullptr; }
  // Ends the modal run with `result`, or hides a modeless frame.
  IFrameWindow& dismiss(uint32_t result);
  uint32_t result() const { return result_; }

  // Places the frame centred on `window` (the desktop for null): its
  // position is the window's plus half the difference of the sizes.
  IFrameWindow& centerOn(const IWindow* window);

protected:
  // An unhandled close: a modal frame gets the Cancel command (2) and is
  // dismissed with 2 when that is not handled either; a modeless one hides.
  // Unhandled commands end here.
  bool defaultProcessing(IEvent& event) override;

  // The menu bar runs along the top; the client fills the rest.
  void layoutChildren() override;

private:
  void build(const IString& title, uint32_t id, IWindow* owner, const Style& style);

  struct ModalRun {
    bool ended = false;
    bool destroyed = false;
  };
  friend class IMenuBar;
  IWindow* client_ = nullptr;
  QWidget* menuBar_ = nullptr;
  ModalRun* run_ = nullptr;
  uint32_t result_ = 0;
  bool closing_ = false;
};


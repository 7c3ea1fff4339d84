/*
 * Builds and runs frames of two kinds: top-level windows, which leave activation, minimising and
 * maximising to Qt, and child frames, which draw their own border and title bar and keep those
 * states in members. Mouse input on the title bar or the border sets one shared drag state, and
 * both paths move the frame through proposeRect, where handlers can alter the rectangle.
 * layoutChildren hands out the inner space from the border inwards, and insets adds up the same
 * parts. A modal run lives on the stack of showModally; dismiss and the destructor reach it
 * through run_.
 */
#include "platform/ui/IFrameWindow.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include "platform/base/IResourceLibrary.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IInfoArea.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISystemMenu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowBridge.h"

namespace {
// A missing string and a library that throws IException both end in an empty title, so neither
// stops the construction of a frame.
IString titleFromResource(uint32_t id) {
  try {
    IResourceLibrary& library = userResourceLibrary();
    if (library.hasResource(ResourceType::string, id)) return library.loadString(id);
  } catch (const IException&) {
    // A frame without a title of its own.
  }
  return IString();
}

// The default push button that Enter presses in `window`: shown, enabled,
// and not inside a frame of its own.
QPushButton* defaultPushButton(const IWindow& window) {
  // Depth first in child order, and the first match wins. A nested frame is skipped with
  // everything inside it, so Enter in the outer frame cannot press a button of the inner one.
  for (IWindow* child : window.children()) {
    if (dynamic_cast<IFrameWindow*>(child)) continue;
    if (dynamic_cast<IPushButton*>(child)) {
      auto* button = static_cast<QPushButton*>(child->widget());
      if (button && button->isDefault() && button->isVisible() && button->isEnabled()) return button;
    }
    if (QPushButton* inner = defaultPushButton(*child)) return inner;
  }
  return nullptr;
}

// A press of `virtualKey` without Shift, Ctrl or Alt.
bool isPlainKey(const IEvent& event, IKeyboardEvent::VirtualKey virtualKey) {
  // The kind must be tested before the cast below; other events are not keyboard events.
  if (event.kind() != IEvent::key) return false;
  const auto& key = static_cast<const IKeyboardEvent&>(event);
  return !key.isUpTransition() && !key.isShiftDown() && !key.isCtrlDown() && !key.isAltDown() &&
         key.virtualKey() == virtualKey;
}

// A child frame's sizing border and title bar, in pixels.
constexpr int32_t kBorder = 4;
// Also the width of each title bar button and, in sizingMouse, the length of the corner zones.
// Changing it changes all three.
constexpr int32_t kTitleBar = 20;

const QColor kActiveTitle(0, 0, 128);
const QColor kInactiveTitle(128, 128, 128);
const QColor kBorderFace(192, 192, 192);
const QColor kBorderEdge(64, 64, 64);
const QColor kSeparator(128, 128, 128);

// The frame's own widget: it paints the separators of its extensions and,
// for a child frame, the sizing border.
class FrameWidget : public QWidget {
public:
  FrameWidget(QWidget* parent, bool child) : QWidget(parent, child ? Qt::Widget : Qt::Window), child_(child) {
    // Without tracking, Qt reports pointer moves only while a button is held.
    setMouseTracking(true);
  }
  // In Qt's top-left coordinates; layoutChildren rebuilds the list on each layout.
  std::vector<QRect> separators;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (child_) {
      painter.fillRect(rect(), kBorderFace);
      painter.setPen(kBorderEdge);
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
      // drawRect paints its right and bottom lines one pixel past the rectangle's size, which the
      // extra -1 makes up for. In a frame 200 wide the inner line falls on pixels 3 and 196, the
      // innermost pixels of the border.
      painter.drawRect(rect().adjusted(kBorder - 1, kBorder - 1, -kBorder, -kBorder));
    }
    for (const QRect& line : separators) painter.fillRect(line, kSeparator);
  }

private:
  bool child_;
};

// The title bar of a child frame: system menu button (with the icon) at
// the left, the title, minimise and maximise buttons at the right.
class TitleBarWidget : public QWidget {
public:
  explicit TitleBarWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
  // These fields are written from outside and nothing here repaints when they change; a writer
  // whose change moves or resizes nothing has to call update() itself.
  QString title;
  QImage icon;
  bool active = false;
  bool minimizeButton = true;
  bool maximizeButton = true;
  bool maximized = false;

  QRect systemMenuButton() const { return QRect(0, 0, kTitleBar, height()); }
  // A button the frame lacks yields a null rectangle, which is not valid and contains no point, so
  // painting and hit testing both pass over it.
  QRect maximizeButtonRect() const {
    return maximizeButton ? QRect(width() - kTitleBar, 0, kTitleBar, height()) : QRect();
  }
  QRect minimizeButtonRect() const {
    if (!minimizeButton) return QRect();
    // The minimise button moves into the corner when there is no maximise button. In a bar 200
    // wide it starts at 160 beside a maximise button and at 180 without one.
    int32_t right = maximizeButton ? width() - kTitleBar : width();
    return QRect(right - kTitleBar, 0, kTitleBar, height());
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), active ? kActiveTitle : kInactiveTitle);
    // Returns the face so that the caller can draw its sign inside it, and leaves the pen at
    // kBorderEdge, which the outline of the maximise box below relies on.
    auto button = [&](const QRect& r) {
      QRect face = r.adjusted(1, 1, -1, -1);
      painter.fillRect(face, kBorderFace);
      painter.setPen(kBorderEdge);
      painter.drawRect(face.adjusted(0, 0, -1, -1));
      return face;
    };
    QRect menu = button(systemMenuButton());
    if (!icon.isNull()) {
      painter.drawImage(menu.adjusted(1, 1, -1, -1), icon);
    } else {
      painter.fillRect(QRect(menu.left() + 4, menu.center().y() - 1, menu.width() - 8, 3), kBorderEdge);
    }
    if (QRect r = minimizeButtonRect(); r.isValid()) {
      QRect face = button(r);
      painter.fillRect(QRect(face.center().x() - 1, face.center().y() - 1, 3, 3), kBorderEdge);
    }
    if (QRect r = maximizeButtonRect(); r.isValid()) {
      QRect face = button(r);
      QRect box = face.adjusted(4, 4, -5, -5);
      if (maximized) box = box.adjusted(2, 2, 0, 0);
      painter.drawRect(box);
    }
    int32_t textLeft = kTitleBar + 4;
    // The space kept free at the right: 20 + 20 + 4 = 44 pixels with both buttons, 4 with neither.
    int32_t textRight = (minimizeButton ? kTitleBar : 0) + (maximizeButton ? kTitleBar : 0) + 4;
    painter.setPen(Qt::white);
    painter.drawText(QRect(textLeft, 0, width() - textLeft - textRight, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     title);
  }
};

}  // namespace

// The title bar window (FID_TITLEBAR): its clicks go to its handlers first;
// what they leave drags the frame, and its buttons send system commands.
class FrameTitleBar : public IWindow {
  // Shares pressedButton_ with the SC_ command values but is no command itself, so it must not
  // reach sendSystemCommand.
  static constexpr uint32_t kMenuButton = 1;

public:
  // frameStyle_ must be set before the bar is made, because the two button flags are read from it
  // here and not again.
  explicit FrameTitleBar(IFrameWindow* frame) : frame_(frame) {
    bar_ = new TitleBarWidget(frame->widget());
    bar_->minimizeButton = frame->frameStyle_.has(IFrameWindow::minimizeButton);
    bar_->maximizeButton = frame->frameStyle_.has(IFrameWindow::maximizeButton);
    adopt(bar_, "ITitleBar", FID_TITLEBAR, frame, frame, IRectangle(), visible);
  }
  TitleBarWidget* bar() const { return bar_; }

protected:
  bool defaultProcessing(IEvent& event) override {
    if (event.kind() == IEvent::mouseClick) {
      auto& click = static_cast<IMouseClickEvent&>(event);
      if (click.mouseButton() != IMouseClickEvent::button1) return false;
      QPoint at = toQtPoint(click.mousePosition());
      switch (click.mouseAction()) {
        case IMouseClickEvent::down:
          pressedButton_ = buttonAt(at);
          if (pressedButton_ == kMenuButton) {
            // The system menu opens below its button.
            frame_->currentSystemMenu().show(IWindow::mapPoint(IPoint(0, 0), this, frame_));
            // Cleared at once, so the release that follows finds no pressed button and sends no
            // command.
            pressedButton_ = 0;
          } else if (!pressedButton_) {
            dragging_ = true;
            // 15 is all four edge bits together (1 left, 2 bottom, 4 right, 8 top) and marks a
            // move. sizingMouse leaves such a drag alone, so the border code does not size the
            // frame at the same time.
            frame_->dragEdges_ = 15;
            // Kept in desktop coordinates, because the bar travels with the frame and a position
            // relative to it would shift with every step of the drag.
            frame_->dragStart_ = mapPoint(click.mousePosition(), this, nullptr);
            frame_->dragStartRect_ = frame_->rect();
            capturePointer();
          }
          return true;
        case IMouseClickEvent::up: {
          // A command needs press and release over the same button; sliding off before the release
          // cancels it.
          uint32_t command = pressedButton_ && buttonAt(at) == pressedButton_ ? pressedButton_ : 0;
          pressedButton_ = 0;
          if (dragging_) {
            dragging_ = false;
            frame_->dragEdges_ = 0;
            releasePointer();
          }
          // Sent last, once the drag state is reset and the pointer released, so handlers find the
          // bar at rest. No member is read after it.
          if (command) frame_->sendSystemCommand(command);
          return true;
        }
        case IMouseClickEvent::doubleClick:
          // A double click on the bare bar switches between maximised and restored. It is consumed
          // even when the frame has no maximise button.
          if (!buttonAt(at) && bar_->maximizeButton)
            frame_->sendSystemCommand(frame_->maximized_ ? SC_RESTORE : SC_MAXIMIZE);
          return true;
        default:
          return false;
      }
    }
    if (event.kind() == IEvent::mouseMove && dragging_) {
      IPoint now = mapPoint(static_cast<IMouseEvent&>(event).mousePosition(), this, nullptr);
      // Each step starts from the rectangle at the press plus the whole distance so far, so a step
      // that a handler altered does not add up. From (10,10)-(210,210), a pointer that went 30
      // right and 10 down proposes (40,0)-(240,200).
      IRectangle start = frame_->dragStartRect_;
      IPoint delta(now.x() - frame_->dragStart_.x(), now.y() - frame_->dragStart_.y());
      frame_->proposeRect(IRectangle(start.minX() + delta.x(), start.minY() + delta.y(), start.maxX() + delta.x(),
                                     start.maxY() + delta.y()),
                          SWP_MOVE);
      return true;
    }
    return IWindow::defaultProcessing(event);
  }

private:
  // Event positions count y upwards from the bottom edge, Qt counts down from the top. In a bar 20
  // high, y = 0 becomes 19 and y = 19 becomes 0.
  QPoint toQtPoint(const IPoint& p) const { return QPoint(p.x(), bar_->height() - 1 - p.y()); }
  // The system command of the button at `at`; kMenuButton stands for the
  // system menu button; 0 for the bar itself.
  uint32_t buttonAt(const QPoint& at) const {
    if (bar_->systemMenuButton().contains(at)) return kMenuButton;
    if (bar_->minimizeButtonRect().contains(at)) return SC_MINIMIZE;
    // The same button means maximise or restore depending on the frame's state at the moment of
    // the test.
    if (bar_->maximizeButtonRect().contains(at)) return frame_->maximized_ ? SC_RESTORE : SC_MAXIMIZE;
    return 0;
  }

  IFrameWindow* frame_;
  TitleBarWidget* bar_;
  // The button pressed and not yet released, as buttonAt names it; 0 when there is none.
  uint32_t pressedButton_ = 0;
  bool dragging_ = false;
};

// The id serves twice: as the string resource that holds the title and as the window's own id.
IFrameWindow::IFrameWindow(uint32_t resourceId, IWindow* owner, const Style& style) {
  build(titleFromResource(resourceId), resourceId, nullptr, owner, style);
}

IFrameWindow::IFrameWindow(const IString& title, uint32_t id, IWindow* owner, const Style& style) {
  build(title, id, nullptr, owner, style);
}

IFrameWindow::IFrameWindow(uint32_t resourceId, IWindow* parent, IWindow* owner, const Style& style) {
  build(titleFromResource(resourceId), resourceId, parent, owner, style);
}

IFrameWindow::IFrameWindow(const IString& title, uint32_t id, IWindow* parent, IWindow* owner, const Style& style) {
  build(title, id, parent, owner, style);
}

void IFrameWindow::build(const IString& title, uint32_t id, IWindow* parent, IWindow* owner, const Style& style) {
  // The desktop as parent means a top-level frame, so it is treated like no parent at all and
  // child_ stays false.
  if (parent == desktopWindow()) parent = nullptr;
  runOnGuiThread([&] {
    child_ = parent != nullptr;
    // Set before the title bar is created, which reads its button flags from here.
    frameStyle_ = style & ~commonStyles;
    auto* widget = new FrameWidget(parent ? parent->widget() : nullptr, child_);
    widget->setWindowTitle(QString::fromUtf8(title.c_str()));
    // The visible style is held back, so the window is not shown before its title bar exists and
    // the first layout is done; show() at the end makes up for it.
    adopt(widget, "IFrameWindow", id, parent, owner, IRectangle(0, 0, 200, 200), style & ~visible);
    if (!child_ && style.has(toolWindow)) widget->setWindowFlags(widget->windowFlags() | Qt::Tool);
    if (child_) {
      titleBar_ = new FrameTitleBar(this);
      titleBar_->bar()->title = QString::fromUtf8(title.c_str());
      layoutChildren();
    }
    if (style.has(visible)) show();
  });
}

IFrameWindow::~IFrameWindow() {
  runOnGuiThread([&] {
    // Tells a running showModally, whose stack holds the record, to leave its loop and to touch
    // this frame no more. It has to happen while run_ can still be read.
    if (run_) run_->ended = run_->destroyed = true;
    // Must run while the frame still has its parent and widget, since the search for the next
    // frame starts from this one's place in the stacking order.
    if (child_ && active_) passActivationOn();
    ownSystemMenu_.reset();
    delete titleBar_;
    // Cleared because layout, setText and setActive use the pointer whenever it is not null.
    titleBar_ = nullptr;
  });
}

IFrameWindow& IFrameWindow::setClient(IWindow* client) {
  runOnGuiThread([&] {
    // Only remembered here: the client is not given a new parent, and layoutChildren places it
    // only while this frame is its parent.
    client_ = client;
    layoutChildren();
  });
  return *this;
}

// ---------------------------------------------------------------- layout

int32_t IFrameWindow::titleBarHeight() { return kTitleBar; }

int32_t IFrameWindow::sizingBorderWidth() { return kBorder; }

ISize IFrameWindow::borderSize() const { return child_ ? ISize(kBorder, kBorder) : ISize(); }

IWindow* IFrameWindow::titleBarWindow() const { return titleBar_; }

namespace {
// An extension window that was destroyed or moved to another parent is
// laid out no longer.
bool isStillInside(const IFrameWindow* frame, IWindow* window) {
  // The handle is the window's address as a number. It is looked up before window->parent() is
  // called, so a pointer to a window that no longer exists is not followed.
  return IWindow::windowWithHandle(IWindowHandle(reinterpret_cast<uintptr_t>(window))) && window->parent() == frame;
}

int32_t separatorWidth(IFrameWindow::SeparatorType type) {
  return type == IFrameWindow::thickLine ? 2 : type == IFrameWindow::thinLine ? 1 : 0;
}
}  // namespace

int32_t IFrameWindow::menuRowHeight() const {
  // The row is as high as the bar or its highest extension.
  int32_t height = menuBar_ ? menuBar_->sizeHint().height() : 0;
  for (const Extension& e : extensions_)
    if (e.location == rightOfMenuBar && isStillInside(this, e.window))
      height = std::max(height, extensionSize(e).height());
  return height;
}

// The widget's size hint goes before its current size. A size of 0 or more replaces only the
// dimension that takes room from the client: with a hint of 120x22, a size of 30 gives 120x30
// above the client and 30x22 at its left. The window is used directly, so callers must have tested
// it with isStillInside.
ISize IFrameWindow::extensionSize(const Extension& e) const {
  QWidget* w = e.window->widget();
  ISize own = e.window->size();
  if (w) {
    QSize hint = w->sizeHint();
    if (hint.isValid()) own = ISize(hint.width(), hint.height());
  }
  if (e.size < 0) return own;
  bool across = e.location == leftOfClient || e.location == rightOfClient || e.location == rightOfMenuBar;
  return across ? ISize(e.size, own.height()) : ISize(own.width(), e.size);
}


// Adds up what layoutChildren takes from each side, so frameRectFor and clientRectFor match the
// real layout; a change in one needs the same change in the other. A child frame with a menu bar
// 22 high and nothing else gets 4 at the left, right and bottom and 4 + 20 + 22 = 46 at the top.
IFrameWindow::Insets IFrameWindow::insets() const {
  Insets in;
  if (child_) {
    in.left = in.right = in.bottom = kBorder;
    in.top = kBorder + kTitleBar;
  }
  in.top += menuRowHeight();
  if (infoArea_ && infoArea_->widget()) in.bottom += infoArea_->widget()->sizeHint().height();
  for (const Extension& e : extensions_) {
    if (!isStillInside(this, e.window)) continue;
    int32_t line = separatorWidth(e.separator);
    switch (e.location) {
      case leftOfClient: in.left += extensionSize(e).width() + line; break;
      case rightOfClient: in.right += extensionSize(e).width() + line; break;
      case aboveClient: in.top += extensionSize(e).height() + line; break;
      case belowClient: in.bottom += extensionSize(e).height() + line; break;
      // Already counted in the height of the menu row.
      case rightOfMenuBar: break;
    }
  }
  return in;
}

IRectangle IFrameWindow::frameRectFor(const IRectangle& clientRect) const {
  return callOnGuiThread([&] {
    // The y axis points up, so the bottom inset lowers minY and the top inset raises maxY. For a
    // child frame without menu or extensions, the client (0,0)-(300,200) needs the frame
    // (-4,-4)-(304,224).
    Insets in = insets();
    return IRectangle(clientRect.minX() - in.left, clientRect.minY() - in.bottom, clientRect.maxX() + in.right,
                      clientRect.maxY() + in.top);
  });
}

IRectangle IFrameWindow::clientRectFor(const IRectangle& frameRect) const {
  return callOnGuiThread([&] {
    Insets in = insets();
    int32_t left = frameRect.minX() + in.left;
    int32_t bottom = frameRect.minY() + in.bottom;
    // A frame too small for its parts yields an empty client rectangle instead of an inverted one:
    // (0,0)-(6,20) with insets of 4 and a top of 24 gives (4,4)-(4,4).
    return IRectangle(left, bottom, std::max(left, frameRect.maxX() - in.right),
                      std::max(bottom, frameRect.maxY() - in.top));
  });
}

// Works from the outside in: each part is placed at an edge of the rectangle that is left and then
// cut off it, and the client gets the rest. The sums run in Qt's coordinates and are turned upside
// down as each window is placed, so the order of the steps decides which part lies outermost.
void IFrameWindow::layoutChildren() {
  auto* frame = dynamic_cast<FrameWidget*>(widget());
  if (!frame) {
    IWindow::layoutChildren();
    return;
  }
  // Entries of vanished or moved windows go first, because the loops below use e.window without
  // testing it.
  std::erase_if(extensions_, [&](const Extension& e) { return !isStillInside(this, e.window); });
  const int32_t height = frame->height();
  // The space left, in Qt's top-left coordinates.
  QRect inner = frame->rect();
  if (child_) {
    inner.adjust(kBorder, kBorder, -kBorder, -kBorder);
    // Example of the flip: in a frame 200 high the bar starts 4 below the top, so its y range is
    // 200 - 4 - 20 = 176 to 196.
    if (titleBar_) titleBar_->moveSizeTo(IRectangle(inner.left(), height - inner.top() - kTitleBar,
                                                    inner.left() + inner.width(), height - inner.top()));
    inner.setTop(inner.top() + kTitleBar);
  }
  // The menu row: the bar, then the extensions at its right in the order
  // they were added, the last at the frame's edge.
  int32_t row = menuRowHeight();
  // One past the last pixel, unlike QRect::right(), which is the last pixel itself.
  int32_t right = inner.left() + inner.width();
  for (const Extension& e : extensions_)
    if (e.location == rightOfMenuBar) right -= extensionSize(e).width();
  // The widths of all extensions in the row were taken off first, so the first one starts here and
  // the last ends at the frame's inner edge. The menu bar gets what remains at the left.
  int32_t x = right;
  for (const Extension& e : extensions_) {
    if (e.location != rightOfMenuBar) continue;
    ISize size = extensionSize(e);
    // An extension lower than the row is centred in it: 20 high in a row of 24 starts 2 pixels
    // down.
    int32_t top = inner.top() + std::max(0, (row - size.height()) / 2);
    e.window->moveSizeTo(IRectangle(x, height - top - size.height(), x + size.width(), height - top));
    x += size.width();
  }
  if (menuBar_) menuBar_->setGeometry(inner.left(), inner.top(), std::max(0, right - inner.left()), row);
  inner.setTop(inner.top() + row);
  if (infoArea_ && infoArea_->widget()) {
    int32_t depth = infoArea_->widget()->sizeHint().height();
    // QRect::bottom() is the last pixel inside, hence the -1: with a height of 200 and a bottom of
    // 195 the area starts at y = 4, just above the border.
    infoArea_->moveSizeTo(IRectangle(inner.left(), height - inner.bottom() - 1, inner.left() + inner.width(),
                                     height - inner.bottom() - 1 + depth));
    inner.setBottom(inner.bottom() - depth);
  }
  // The lines are collected anew below; without this, old ones would stay painted.
  frame->separators.clear();
  auto place = [&](IWindow* window, const QRect& r) {
    window->moveSizeTo(IRectangle(r.left(), height - r.top() - r.height(), r.left() + r.width(), height - r.top()));
  };
  // Above and below first, across the whole width; then left and right.
  for (const Extension& e : extensions_) {
    int32_t line = separatorWidth(e.separator);
    int32_t depth = extensionSize(e).height();
    if (e.location == aboveClient) {
      place(e.window, QRect(inner.left(), inner.top(), inner.width(), depth));
      if (line) frame->separators.push_back(QRect(inner.left(), inner.top() + depth, inner.width(), line));
      inner.setTop(inner.top() + depth + line);
    } else if (e.location == belowClient) {
      place(e.window, QRect(inner.left(), inner.bottom() + 1 - depth, inner.width(), depth));
      if (line) frame->separators.push_back(QRect(inner.left(), inner.bottom() + 1 - depth - line, inner.width(), line));
      inner.setBottom(inner.bottom() - depth - line);
    }
  }
  // A second pass, because left and right extensions may only use the height that those above and
  // below have left.
  for (const Extension& e : extensions_) {
    int32_t line = separatorWidth(e.separator);
    int32_t width = extensionSize(e).width();
    if (e.location == leftOfClient) {
      place(e.window, QRect(inner.left(), inner.top(), width, inner.height()));
      if (line) frame->separators.push_back(QRect(inner.left() + width, inner.top(), line, inner.height()));
      inner.setLeft(inner.left() + width + line);
    } else if (e.location == rightOfClient) {
      place(e.window, QRect(inner.right() + 1 - width, inner.top(), width, inner.height()));
      if (line) frame->separators.push_back(QRect(inner.right() + 1 - width - line, inner.top(), line, inner.height()));
      inner.setRight(inner.right() - width - line);
    }
  }
  if (client_ && client_->parent() == this)
    place(client_, QRect(inner.left(), inner.top(), std::max(0, inner.width()), std::max(0, inner.height())));
  // The separators may have moved although the frame kept its size, so a repaint is asked for.
  frame->update();
  IWindow::layoutChildren();
}

IFrameWindow& IFrameWindow::addExtension(IWindow* extension, Location location, int32_t size,
                                         SeparatorType separator) {
  runOnGuiThread([&] {
    if (!extension || extension == this) return;
    // An entry for the same window is dropped first, so a window is listed at most once and adding
    // it again moves it to the end of the order.
    std::erase_if(extensions_, [&](const Extension& e) { return e.window == extension; });
    // The frame has to be the parent, or the layout started by update() would throw the new entry
    // out again.
    if (extension->parent() != this) extension->setParent(this);
    extensions_.push_back(Extension{extension, location, size, separator});
    update();
  });
  return *this;
}

IFrameWindow& IFrameWindow::addExtension(IWindow* extension, Location location, SeparatorType separator) {
  // -1 lets the extension keep its own size.
  return addExtension(extension, location, -1, separator);
}

IFrameWindow& IFrameWindow::removeExtension(IWindow* extension, bool updateFrame) {
  runOnGuiThread([&] {
    // Only the entry goes: the window stays a child of the frame, where it was and as visible as
    // before. Passing false for updateFrame lets several removals share one layout.
    std::erase_if(extensions_, [&](const Extension& e) { return e.window == extension; });
    if (updateFrame) update();
  });
  return *this;
}

bool IFrameWindow::isAnExtension(const IWindow* window) const {
  return callOnGuiThread([&] {
    return std::any_of(extensions_.begin(), extensions_.end(), [&](const Extension& e) { return e.window == window; });
  });
}

IFrameWindow& IFrameWindow::update() {
  runOnGuiThread([&] { layoutChildren(); });
  return *this;
}

// ---------------------------------------------------------------- title, icon, menu

IWindow& IFrameWindow::setText(const IString& text) {
  runOnGuiThread([&] {
    IWindow::setText(text);
    // Qt shows a window title for top-level windows only; a child frame paints its own.
    if (titleBar_) {
      titleBar_->bar()->title = QString::fromUtf8(text.c_str());
      titleBar_->bar()->update();
    }
  });
  return *this;
}

IFrameWindow& IFrameWindow::setIcon(uint32_t iconId, const IResourceLibrary* library) {
  // Loaded before the switch to the GUI thread, so anything thrown here leaves the frame as it
  // was.
  ImageResource image = (library ? *library : userResourceLibrary()).loadIcon(iconId);
  runOnGuiThread([&] {
    QImage icon;
    // Bytes that Qt cannot decode leave the image null, and the title bar then draws its plain bar
    // sign.
    icon.loadFromData(image.bytes.data(), static_cast<int>(image.bytes.size()));
    if (QWidget* w = widget()) w->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    if (titleBar_) {
      titleBar_->bar()->icon = icon;
      titleBar_->bar()->update();
    }
  });
  return *this;
}

ISystemMenu& IFrameWindow::currentSystemMenu() {
  return *callOnGuiThread([&]() -> ISystemMenu* {
    // Made on first use and kept, so later calls return the same menu. A menu already set in
    // systemMenu_ is used as it is.
    if (!systemMenu_) {
      ownSystemMenu_ = std::make_unique<ISystemMenu>(this);
      systemMenu_ = ownSystemMenu_.get();
    }
    return systemMenu_;
  });
}

// ---------------------------------------------------------------- activation

IFrameWindow& IFrameWindow::activate() {
  runOnGuiThread([&] {
    // Qt and the window system decide which top-level window is active, so asking for the focus is
    // all there is to do.
    if (!child_) {
      setFocus();
      return;
    }
    if (parent()) {
      // Siblings are deactivated before this frame becomes active, so a handler of the activated
      // event does not find the old frame still marked active.
      for (IWindow* sibling : parent()->children()) {
        auto* other = dynamic_cast<IFrameWindow*>(sibling);
        if (other && other != this && other->child_ && other->active_) other->setActive(false);
      }
    }
    raise();
    // The event is sent only on a real change, while raising and focusing happen on each call.
    if (!active_) setActive(true);
    focusInside();
  });
  return *this;
}

void IFrameWindow::focusInside() {
  QWidget* w = widget();
  if (!w) return;
  QWidget* focus = QApplication::focusWidget();
  // A control inside that already has the focus keeps it; otherwise a click on it, which also
  // activates the frame, would send the focus elsewhere.
  if (focus && w->isAncestorOf(focus)) return;
  // Qt remembers the window inside that had the focus last.
  QWidget* last = w->focusWidget();
  // A frame that never held the focus falls back to its client; without one the focus stays where
  // it is.
  if (!last || !w->isAncestorOf(last)) last = client_ ? client_->widget() : nullptr;
  if (last) last->setFocus(Qt::OtherFocusReason);
}

IFrameWindow* IFrameWindow::childFrameOf(const IWindow& parent, const QObject* widget) {
  // The object is only compared, not used, so any child of the area may be passed. The result is
  // null for one that is not a child frame.
  for (IWindow* child : parent.children()) {
    auto* frame = dynamic_cast<IFrameWindow*>(child);
    if (frame && frame->child_ && frame->widget() == widget) return frame;
  }
  return nullptr;
}

// Picks the next visible frame below this one now, but activates it from a posted call, when this
// frame may already be gone.
void IFrameWindow::passActivationOn() {
  IWindow* area = parent();
  QWidget* own = widget();
  if (!area || !own || !area->widget()) return;
  QPointer<QWidget> areaWidget = area->widget();
  // Qt keeps the children of a widget bottom first.
  const QObjectList& order = areaWidget->children();
  QPointer<QWidget> below;
  for (qsizetype i = order.indexOf(own) - 1; i >= 0 && !below; --i)
    if (IFrameWindow* frame = childFrameOf(*area, order[i]); frame && !frame->widget()->isHidden())
      below = frame->widget();
  // The area is carried as a handle and both widgets as QPointer, which turns null when its widget
  // dies, so the posted call can tell what still exists.
  postToGuiThread([areaHandle = area->handle(), areaWidget, below] {
    IWindow* area = IWindow::windowWithHandle(areaHandle);
    if (!areaWidget || !area || area->widget() != areaWidget) return;
    IFrameWindow* next = nullptr;
    for (QObject* object : areaWidget->children()) {
      IFrameWindow* frame = childFrameOf(*area, object);
      if (!frame) continue;
      // Another frame became active in the meantime; that choice stands.
      if (frame->active_) return;
      if (frame->widget()->isHidden()) continue;
      // The walk goes from bottom to top and stops replacing once it holds the frame chosen
      // earlier. With A, B and C visible and B chosen, B stays; if B is gone, the topmost, C, is
      // taken.
      if (!next || next->widget() != below) next = frame;
    }
    if (next) next->activate();
  });
}

void IFrameWindow::setActive(bool active) {
  // Set before the event goes out, so handlers that ask isActive() get the new state.
  active_ = active;
  if (titleBar_) {
    titleBar_->bar()->active = active;
    titleBar_->bar()->update();
  }
  IFrameEvent event(this, active ? IFrameEvent::activated : IFrameEvent::deactivated);
  dispatch(event);
}

bool IFrameWindow::isActive() const {
  return callOnGuiThread([&] {
    // Qt's isActiveWindow() on a child widget speaks of the whole top-level window, so child
    // frames answer from their own flag.
    if (child_) return active_;
    QWidget* w = widget();
    return w && w->isActiveWindow();
  });
}

bool IFrameWindow::isMinimized() const {
  return callOnGuiThread([&] {
    QWidget* w = widget();
    return child_ ? minimized_ : (w && w->isMinimized());
  });
}

bool IFrameWindow::isMaximized() const {
  return callOnGuiThread([&] {
    QWidget* w = widget();
    return child_ ? maximized_ : (w && w->isMaximized());
  });
}

void IFrameWindow::buttonPressedWithin() {
  // A press also activates a frame that is already active, which brings it to the front again.
  if (child_) activate();
}

void IFrameWindow::focusGivenWithin() {
  // active_ is already true when activate() moves the focus inside, so that focus change does not
  // start another activation.
  if (child_ && !active_ && widget() && !widget()->isHidden()) activate();
}

// ---------------------------------------------------------------- moving and sizing

void IFrameWindow::proposeRect(const IRectangle& rect, uint32_t flags) {
  IRectangle now = this->rect();
  // The fields run height before width and y before x. Handlers of the message get a pointer to
  // this local and may rewrite it; it is valid only during the dispatch.
  SWP position{flags, rect.height(), rect.width(), rect.minY(), rect.minX(), 0, handle().asUnsigned()};
  IEvent adjust(IEvent::userMessage, this);
  adjust.setMessage(WM_ADJUSTWINDOWPOS, reinterpret_cast<MPARAM>(&position), 0);
  IWindowHandle own = handle();
  dispatch(adjust);
  // A handler may have destroyed the frame. The saved handle is tested without touching any
  // member, and nothing below may run if it is gone.
  if (!windowWithHandle(own)) return;
  // A frame keeps room for its borders, title and buttons.
  int32_t minWidth = 2 * kBorder + 3 * kTitleBar;
  int32_t minHeight = 2 * kBorder + kTitleBar;
  IRectangle next(position.x, position.y, position.x + std::max(position.cx, minWidth),
                  position.y + std::max(position.cy, minHeight));
  // Nothing is moved and no second message is sent when the result equals the present place.
  if (next == now) return;
  SWP old{0, now.height(), now.width(), now.minY(), now.minX(), 0, handle().asUnsigned()};
  moveSizeTo(next);
  // Carries the flags as the handlers left them and the final rectangle; the second parameter of
  // the message is the rectangle before the move.
  SWP changed{position.fl, next.height(), next.width(), next.minY(), next.minX(), 0, handle().asUnsigned()};
  IEvent notice(IEvent::userMessage, this);
  notice.setMessage(WM_WINDOWPOSCHANGED, reinterpret_cast<MPARAM>(&changed), reinterpret_cast<MPARAM>(&old));
  dispatch(notice);
}

// Edges are bits: 1 left, 2 bottom, 4 right, 8 top; a corner is the sum of two. The drag runs from
// a press on the border, through moves measured against the start, to the release, and dragEdges_
// is not 0 for as long as it lasts.
bool IFrameWindow::sizingMouse(IEvent& event) {
  auto edgesAt = [&](const IPoint& p) -> uint32_t {
    ISize s = size();
    // The corners reach a title bar's height along each edge.
    int32_t reach = kTitleBar;
    uint32_t edges = 0;
    bool nearLeft = p.x() < kBorder, nearRight = p.x() >= s.width() - kBorder;
    bool nearBottom = p.y() < kBorder, nearTop = p.y() >= s.height() - kBorder;
    // Only points on the 4 pixel border count, but along it a corner reaches 20 pixels. In a frame
    // of 200x200, (2,100) gives 1, the left edge, and (2,190) gives 1 + 8 = 9, the upper left
    // corner.
    if (nearLeft || nearRight || nearBottom || nearTop) {
      if (p.x() < reach) edges |= 1;
      if (p.x() >= s.width() - reach) edges |= 4;
      if (p.y() < reach) edges |= 2;
      if (p.y() >= s.height() - reach) edges |= 8;
    }
    return edges;
  };
  switch (event.kind()) {
    case IEvent::pointerChange: {
      auto& request = static_cast<IMousePointerEvent&>(event);
      // During a drag the held edges decide the shape, even when the pointer has run ahead of the
      // border.
      uint32_t edges = dragEdges_ ? dragEdges_ : edgesAt(request.mousePosition());
      if (!edges || edges == 15) return false;
      // 5 is left with right, 10 is bottom with top.
      bool horizontal = edges & 5, vertical = edges & 10;
      if (horizontal && vertical) {
        // 9 is left with top and 6 is bottom with right, the two ends of the diagonal that falls
        // from the upper left.
        bool falling = (edges & 9) == 9 || (edges & 6) == 6;
        request.setMousePointer(falling ? IPointer::sizeDiagonal : IPointer::sizeAll);
      } else {
        request.setMousePointer(horizontal ? IPointer::sizeHorizontal : IPointer::sizeVertical);
      }
      return true;
    }
    case IEvent::mouseClick: {
      auto& click = static_cast<IMouseClickEvent&>(event);
      if (click.mouseButton() != IMouseClickEvent::button1) return false;
      if (click.mouseAction() == IMouseClickEvent::down) {
        uint32_t edges = edgesAt(click.mousePosition());
        // A maximised frame cannot be sized by its border.
        if (!edges || maximized_) return false;
        dragEdges_ = edges;
        // In desktop coordinates, because pulling the left or bottom edge moves the origin of the
        // frame's own.
        dragStart_ = mapPoint(click.mousePosition(), this, nullptr);
        dragStartRect_ = rect();
        capturePointer();
        return true;
      }
      if (click.mouseAction() == IMouseClickEvent::up && dragEdges_) {
        dragEdges_ = 0;
        releasePointer();
        return true;
      }
      return false;
    }
    case IEvent::mouseMove: {
      if (!dragEdges_ || dragEdges_ == 15) return false;
      IPoint now = mapPoint(static_cast<IMouseEvent&>(event).mousePosition(), this, nullptr);
      int32_t dx = now.x() - dragStart_.x(), dy = now.y() - dragStart_.y();
      // Only the held edges follow the pointer. From (100,100)-(300,300) with edges 9, a move of
      // 10 left and 5 up proposes (90,100)-(300,305).
      IRectangle r = dragStartRect_;
      int32_t left = r.minX() + ((dragEdges_ & 1) ? dx : 0);
      int32_t bottom = r.minY() + ((dragEdges_ & 2) ? dy : 0);
      int32_t right = r.maxX() + ((dragEdges_ & 4) ? dx : 0);
      int32_t top = r.maxY() + ((dragEdges_ & 8) ? dy : 0);
      // An edge pulled past its opposite is stopped there, so no negative size is proposed;
      // proposeRect then applies the minimum.
      proposeRect(IRectangle(left, bottom, std::max(left, right), std::max(bottom, top)), SWP_MOVE | SWP_SIZE);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- modal runs

uint32_t IFrameWindow::showModally() {
  // Blocks the caller in a message loop of its own until the run ends. The result is 0 when there
  // is no widget, when the frame is destroyed or when the program quits without a dismiss.
  return callOnGuiThread([&]() -> uint32_t {
    QWidget* w = widget();
    if (!w) return 0;
    ModalRun run;
    // However the run ends (dismissed, by the quit request or by an
    // exception), the frame is hidden and gives the input back to its
    // owner; a frame destroyed meanwhile took its modality with it.
    struct EndOfRun {
      IFrameWindow& frame;
      ModalRun& run;
      ModalRun* outer;
      ~EndOfRun() {
        // Has to come first: after a destruction the reference to the frame points to nothing that
        // may be used.
        if (run.destroyed) return;
        // Runs can be nested; the record of the outer one takes effect again.
        frame.run_ = outer;
        if (QWidget* still = frame.widget()) {
          still->hide();
          still->setWindowModality(Qt::NonModal);
        }
      }
    } end{*this, run, run_};
    // Set only after the guard above has saved the previous value, or it would put back a pointer
    // to this ended run.
    run_ = &run;
    result_ = 0;
    // A window that captured the pointer (a press whose release opened
    // this run) would keep every click from the modal window.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    // Qt takes the modality of a window only as it is shown.
    if (w->isVisible()) w->hide();
    // A dialog of an owner stays above it, also when a window the owner
    // shows meanwhile (a message box) closes and gives the owner the focus.
    if (!child_ && w->windowType() == Qt::Window && w->parentWidget()) w->setWindowFlags(w->windowFlags() | Qt::Dialog);
    w->setWindowModality(Qt::ApplicationModal);
    show();
    // A control given the focus before the run keeps it.
    if (QWidget* last = w->focusWidget(); last && last != w) {
      w->activateWindow();
      last->setFocus(Qt::OtherFocusReason);
    } else {
      setFocus();
    }
    runMessagesUntil([&] { return run.ended || IApplication::isQuitRequested(); });
    // The flag in the local record is read before result_, which is gone together with a destroyed
    // frame.
    return run.destroyed ? uint32_t(0) : result_;
  });
}

IFrameWindow& IFrameWindow::dismiss(uint32_t result) {
  runOnGuiThread([&] {
    result_ = result;
    // During a run the frame is not hidden here: the flag ends the loop and the guard in
    // showModally hides it. The wake-up lets a waiting loop test the flag without another message.
    if (run_) {
      run_->ended = true;
      wakeGuiThread();
    } else {
      hide();
    }
  });
  return *this;
}

IFrameWindow& IFrameWindow::centerOn(const IWindow* window) {
  ISize own = size();
  IPoint origin = window ? mapPoint(IPoint(0, 0), window, nullptr) : IPoint();
  ISize other = window ? window->size() : desktopSize();
  // A frame of 200x100 over a window of 400x300 at (100,100) goes to (200,200). A frame larger
  // than the window sticks out equally on both sides.
  IPoint at(origin.x() + (other.width() - own.width()) / 2, origin.y() + (other.height() - own.height()) / 2);
  moveTo(at);
  return *this;
}

// ---------------------------------------------------------------- enabling

IWindow& IFrameWindow::enable(bool enable) {
  runOnGuiThread([&] {
    IWindow::enable(enable);
    // A disabled frame shows the wait pointer over itself and everything inside it until it is
    // enabled again.
    applyWaitPointer(!enable);
  });
  return *this;
}

void IFrameWindow::applyWaitPointer(bool wait) {
  QWidget* w = widget();
  if (!w) return;
  // Owned top-level windows are the frame's Qt children too.
  QList<QWidget*> all = w->findChildren<QWidget*>();
  all.prepend(w);
  for (QWidget* part : all) {
    if (wait) {
      // Only a widget with a cursor of its own has something to keep; the others inherit their
      // parent's and return to that through unsetCursor().
      if (part->testAttribute(Qt::WA_SetCursor)) part->setProperty("velmoraCursor", QVariant::fromValue(part->cursor()));
      part->setCursor(Qt::WaitCursor);
    } else {
      QVariant kept = part->property("velmoraCursor");
      if (kept.isValid()) {
        part->setCursor(kept.value<QCursor>());
        // Setting an invalid QVariant removes the dynamic property.
        part->setProperty("velmoraCursor", QVariant());
      } else {
        part->unsetCursor();
      }
    }
  }
}

// ---------------------------------------------------------------- defaults

bool IFrameWindow::systemCommandDefault(uint32_t commandId) {
  // The return value says whether the command is known, not whether anything changed. Top-level
  // frames pass the work on to Qt; child frames combine minimized_ and maximized_ with hiding and
  // moving.
  QWidget* w = widget();
  switch (commandId) {
    case SC_MINIMIZE:
      if (child_) {
        // A minimised child frame is simply hidden, and the flag tells it from one hidden by
        // SC_HIDE. maximized_ is left alone, so the frame comes back maximised if it was.
        minimized_ = true;
        hide();
      } else if (w) {
        w->showMinimized();
      }
      return true;
    case SC_MAXIMIZE:
      if (child_) {
        if (minimized_) {
          minimized_ = false;
          show();
        }
        if (!maximized_ && parent()) {
          // Saved only on the way into the maximised state; maximising again must not overwrite
          // the place to return to.
          restoreRect_ = rect();
          maximized_ = true;
          ISize area = parent()->size();
          // Borders and title bar lie outside the parent: the client fills it.
          moveSizeTo(frameRectFor(IRectangle(0, 0, area.width(), area.height())));
          if (titleBar_) titleBar_->bar()->maximized = true;
        }
      } else if (w) {
        w->showMaximized();
      }
      return true;
    case SC_RESTORE:
      if (child_) {
        // Minimised goes first, so a frame that was maximised and then minimised needs two
        // restores: the first shows it maximised, the second returns it to restoreRect_.
        if (minimized_) {
          minimized_ = false;
          show();
        } else if (maximized_) {
          maximized_ = false;
          moveSizeTo(restoreRect_);
          if (titleBar_) titleBar_->bar()->maximized = false;
        }
        if (titleBar_) titleBar_->bar()->update();
      } else if (w) {
        w->showNormal();
      }
      return true;
    case SC_HIDE:
      hide();
      return true;
    case SC_MOVE:
    case SC_SIZE:
      // The pointer moves and sizes a frame; there is no keyboard mode.
      return true;
    default:
      return false;
  }
}

bool IFrameWindow::isDialogRunning() const {
  // True for a run of showModally and also for a window that was made modal in another way.
  if (run_) return true;
  QWidget* w = widget();
  return w && w->isWindow() && w->windowModality() != Qt::NonModal;
}

void IFrameWindow::cancelDialog(ICommandEvent::Source source) {
  // A handler of the cancel command may try to close the frame again; that second call ends here
  // instead of sending another command.
  if (closing_) return;
  closing_ = true;
  ICommandEvent cancel(this, DID_CANCEL, false, source);
  bool handled = dispatch(cancel);
  closing_ = false;
  // A handler that took the command decides itself whether the run ends. Only an unhandled one
  // dismisses the dialog.
  if (!handled && run_) dismiss(DID_CANCEL);
}

bool IFrameWindow::defaultProcessing(IEvent& event) {
  // Closing is taken out before the other system commands, since systemCommandDefault does not
  // know it. A dialog is cancelled, any other frame is only hidden, not destroyed.
  if (event.kind() == IEvent::systemCommand && static_cast<ICommandEvent&>(event).commandId() == SC_CLOSE) {
    if (run_) cancelDialog(ICommandEvent::unknownSource);
    else hide();
    return true;
  }
  if (event.kind() == IEvent::systemCommand)
    return systemCommandDefault(static_cast<ICommandEvent&>(event).commandId());
  // The sender passes a POINTL to be filled in; the result 1 tells it that this was done.
  if (event.kind() == IEvent::userMessage && event.eventId() == WM_QUERYBORDERSIZE && event.parameter1()) {
    auto* border = reinterpret_cast<POINTL*>(event.parameter1());
    ISize size = borderSize();
    border->x = size.width();
    border->y = size.height();
    event.setResult(1);
    return true;
  }
  // Only child frames size themselves here. What the border does not use goes on to the tests
  // below.
  if (child_ && sizingMouse(event)) return true;
  // Escape that no window inside used cancels a dialog, as its Cancel
  // button does.
  if (isPlainKey(event, IKeyboardEvent::esc) && isDialogRunning()) {
    cancelDialog(ICommandEvent::acceleratorSource);
    return true;
  }
  // Enter that no window inside used presses the default push button.
  if (isPlainKey(event, IKeyboardEvent::newLine) || isPlainKey(event, IKeyboardEvent::enter)) {
    if (QPushButton* button = defaultPushButton(*this)) {
      button->click();
      return true;
    }
  }
  // Commands end at the frame: they do not travel on to its owner.
  if (event.kind() == IEvent::command || event.kind() == IEvent::control) return false;
  return IWindow::defaultProcessing(event);
}

#include "platform/ui/IFrameWindow.h"

#include <algorithm>

#include <QWidget>

#include "platform/base/IResourceLibrary.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/MessageQueue.h"

namespace {
IString titleFromResource(uint32_t id) {
  try {
    IResourceLibrary& library = userResourceLibrary();
    if (library.hasResource(ResourceType::string, id)) return library.loadString(id);
  } catch (const IException&) {
    // A frame without a title of its own.
  }
  return IString();
}
}  // namespace

IFrameWindow::IFrameWindow(uint32_t resourceId, IWindow* owner, const Style& style) {
  build(titleFromResource(resourceId), resourceId, owner, style);
}

IFrameWindow::IFrameWindow(const IString& title, uint32_t id, IWindow* owner, const Style& style) {
  build(title, id, owner, style);
}

void IFrameWindow::build(const IString& title, uint32_t id, IWindow* owner, const Style& style) {
  runOnGuiThread([&] {
    auto* widget = new QWidget(nullptr, Qt::Window);
    widget->setWindowTitle(QString::fromUtf8(title.c_str()));
    adopt(widget, "IFrameWindow", id, nullptr, owner, IRectangle(0, 0, 200, 200), style & ~visible);
    if (style.has(visible)) show();
  });
}

IFrameWindow::~IFrameWindow() {
  runOnGuiThread([&] {
    if (run_) run_->ended = run_->destroyed = true;
  });
}

IFrameWindow& IFrameWindow::setClient(IWindow* client) {
  runOnGuiThread([&] {
    client_ = client;
    layoutChildren();
  });
  return *this;
}

void IFrameWindow::layoutChildren() {
  int32_t barHeight = 0;
  if (menuBar_ && widget()) {
    barHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, widget()->width(), barHeight);
  }
  ISize area = size();
  if (client_ && client_->parent() == this)
    client_->moveSizeTo(IRectangle(0, 0, area.width(), std::max(area.height() - barHeight, 0)));
  IWindow::layoutChildren();
}

uint32_t IFrameWindow::showModally() {
  return callOnGuiThread([&]() -> uint32_t {
    QWidget* w = widget();
    if (!w) return 0;
    ModalRun run;
    ModalRun* outer = run_;
    run_ = &run;
    result_ = 0;
    w->setWindowModality(Qt::ApplicationModal);
    show();
    setFocus();
    runMessagesUntil([&] { return run.ended || IApplication::isQuitRequested(); });
    if (run.destroyed) return uint32_t(0);
    run_ = outer;
    if (QWidget* still = widget()) {
      still->hide();
      still->setWindowModality(Qt::NonModal);
    }
    return result_;
  });
}

IFrameWindow& IFrameWindow::dismiss(uint32_t result) {
  runOnGuiThread([&] {
    result_ = result;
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
  IPoint at(origin.x() + (other.width() - own.width()) / 2, origin.y() + (other.height() - own.height()) / 2);
  moveTo(at);
  return *this;
}

bool IFrameWindow::defaultProcessing(IEvent& event) {
  if (event.kind() == IEvent::systemCommand && static_cast<ICommandEvent&>(event).commandId() == SC_CLOSE) {
    if (run_) {
      if (closing_) return true;
      closing_ = true;
      ICommandEvent cancel(this, DID_CANCEL, false);
      bool handled = dispatch(cancel);
      closing_ = false;
      if (!handled && run_) dismiss(DID_CANCEL);
    } else {
      hide();
    }
    return true;
  }
  // Commands end at the frame: they do not travel on to its owner.
  if (event.kind() == IEvent::command || event.kind() == IEvent::control) return false;
  return IWindow::defaultProcessing(event);
}

/*
 * Carries drag and drop between Qt and the program's item providers. On the target side an event
 * filter turns the dragged URLs into items, asks the window's provider during enter and move
 * whether they may land, and on a drop has the provider make the item that acts. On the source
 * side a container drag asks the provider for items, packs them as MIME data, runs the drag and
 * tells each item how it ended. The answer to the last move is kept between events, so a drop
 * counts only after an allowed enter or move.
 */
#include "platform/ui/IDMHandler.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>

#include "platform/gfx/Surface.h"
#include "platform/ui/DragSupport.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IContainerControl.h"
#include "platform/ui/IContainerObject.h"
#include "platform/ui/IDMItemProvider.h"
#include "platform/ui/WindowBridge.h"

// ---------------------------------------------------------------- items

IDMItem::IDMItem(const Handle& dragged) {
  // A null handle is accepted and leaves the new item with its default fields.
  if (!dragged) return;
  containerName_ = dragged->containerName_;
  sourceName_ = dragged->sourceName_;
  targetName_ = dragged->targetName_;
  type_ = dragged->type_;
  rmfs_ = dragged->rmfs_;
  operations_ = dragged->operations_;
  image_ = dragged->image_;
}

bool IDMItem::targetDrop(IDMTargetDropEvent&) { return false; }
void IDMItem::sourceEnd(IDMSourceEndEvent&) {}

// The object's text serves as both source and target name. Asking for the icon here makes an
// object that put off loading it load it now.
IDMCnrItem::IDMCnrItem(IContainerObject* object) : object_(object) {
  if (!object) return;
  setSourceName(object->text());
  setTargetName(object->text());
  setImage(object->icon());
}

// Answering true makes DropTarget accept the drop with the operation chosen; the base item's false
// leaves the drop ignored.
bool IDMCnrItem::targetDrop(IDMTargetDropEvent&) { return true; }

bool IDMItemProvider::provideSourceItems(IDMSourceOperation& operation) {
  // Without an object there is nothing to drag, and false makes startContainerDrag give up before
  // any drag begins.
  if (!operation.object()) return false;
  operation.addItem(std::make_shared<IDMCnrItem>(operation.object()));
  return true;
}

HPS IDMTargetEvent::presSpace() const { return window_ ? window_->presSpace() : nullptr; }

IWindow& IWindow::setItemProvider(IDMItemProvider* provider) {
  runOnGuiThread([&] { itemProvider_ = provider; });
  return *this;
}

IDMItemProvider* IWindow::itemProvider() const {
  return callOnGuiThread([&] { return itemProvider_; });
}

// ---------------------------------------------------------------- paths

std::optional<IString> dropPath(const QUrl& url) {
  if (!url.isValid() || url.scheme() != QLatin1String("file")) return std::nullopt;
  const QString host = url.host();
  if (!host.isEmpty() && host != QLatin1String("localhost")) return std::nullopt;
  // Decoded before the checks below, so that an escaped dot, slash or null character is judged as
  // the character it stands for.
  const QString path = url.path(QUrl::FullyDecoded);
  if (!path.startsWith('/') || path.contains(QChar(0))) return std::nullopt;
  QStringList kept;
  for (const QString& part : path.split('/')) {
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    // A parent step refuses the whole path instead of being resolved. Empty and "." parts are
    // merely dropped: "/a//./b" becomes "/a/b".
    if (part == QLatin1String("..")) return std::nullopt;
    kept << part;
  }
  // The root alone is refused, so a returned path has a name after its last slash, which fileItems
  // relies on when it splits.
  if (kept.isEmpty()) return std::nullopt;
  return IString(("/" + kept.join('/')).toStdString());
}

namespace {
IDM::Operation operationOf(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return IDM::copy;
    case Qt::MoveAction:
    // Qt's value for a move in which the target itself removes the original; here it counts as a
    // plain move.
    case Qt::TargetMoveAction: return IDM::move;
    case Qt::LinkAction: return IDM::link;
    default: return IDM::noOperation;
  }
}

Qt::DropAction actionOf(uint32_t operation) {
  // The order of the tests ranks the operations: a mask of copy and move gives move. A mask with
  // none of the three gives IgnoreAction.
  if (operation & IDM::move) return Qt::MoveAction;
  if (operation & IDM::copy) return Qt::CopyAction;
  if (operation & IDM::link) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

uint32_t operationsOf(Qt::DropActions actions) {
  uint32_t operations = 0;
  if (actions & Qt::CopyAction) operations |= IDM::copy;
  if (actions & Qt::MoveAction) operations |= IDM::move;
  if (actions & Qt::LinkAction) operations |= IDM::link;
  return operations;
}

// The items of a drag from outside: one for each local file it names.
std::vector<IDMItem::Handle> fileItems(const QMimeData* data, Qt::DropActions actions) {
  std::vector<IDMItem::Handle> items;
  if (!data || !data->hasUrls()) return items;
  QMimeDatabase types;
  for (const QUrl& url : data->urls()) {
    std::optional<IString> path = dropPath(url);
    if (!path) continue;
    const std::string& full = path->str();
    const std::size_t slash = full.rfind('/');
    auto item = std::make_shared<IDMItem>();
    // The slash stays with the container name: "/home/a.txt" splits into "/home/" and "a.txt", and
    // "/a.txt" into "/" and "a.txt". Joining the two gives the path back.
    item->setContainerName(IString(full.substr(0, slash + 1)));
    item->setSourceName(IString(full.substr(slash + 1)));
    item->setTargetName(item->sourceName());
    const QString mime = types.mimeTypeForFile(QString::fromStdString(full)).name();
    item->setType(mime == QLatin1String("image/bmp")                ? "Bitmap"
                  : mime.startsWith(QLatin1String("text/"))         ? "Plain Text"
                                                                    : "Unknown");
    item->setRMFs("<DRM_OS2FILE,DRF_UNKNOWN>");
    item->setSupportedOperations(operationsOf(actions));
    items.push_back(std::move(item));
  }
  return items;
}

// The drop target side of one window: Qt's drag events become the
// provider's calls. Nothing raised in them crosses Qt's event dispatch.
class DropTarget : public QObject {
public:
  // As a child of the widget the filter is destroyed with it, and desktopPoint can take parent()
  // to be that widget.
  DropTarget(QWidget* widget, IWindow* window) : QObject(widget), window_(window) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      // One cast serves both events, as Qt derives its enter event from the move event. Returning
      // true keeps the event from the widget's own handlers.
      case QEvent::DragMove: over(static_cast<QDragMoveEvent*>(event), event->type() == QEvent::DragEnter); return true;
      case QEvent::DragLeave: leave(); return true;
      case QEvent::Drop: drop(static_cast<QDropEvent*>(event)); return true;
      default: return false;
    }
  }

private:
  IPoint desktopPoint(const QPointF& at) const {
    QWidget* w = static_cast<QWidget*>(parent());
    const QPoint global = w->mapToGlobal(at.toPoint());
    // Qt counts rows down from the top, the desktop here up from the bottom: with a height of
    // 1080, row 0 becomes 1079 and row 1079 becomes 0.
    return IPoint(global.x(), desktopHeight() - 1 - global.y());
  }

  void over(QDragMoveEvent* event, bool entering) {
    // Refusal is the starting point, so each early return in accepts leaves the event refused.
    event->ignore();
    if (entering) {
      // Both flags last for one visit of the pointer, so only an enter resets them and moves leave
      // them alone.
      never_ = false;
      entered_ = false;
    }
    allowed_ = accepts(event);
    if (!allowed_ && entering && entered_) {
      // Qt tells only a target that took the enter of the leave: it stays
      // the target, with no drop possible.
      event->setDropAction(Qt::IgnoreAction);
      event->accept();
    }
  }

  bool accepts(QDragMoveEvent* event) {
    IDMItemProvider* provider = window_->itemProvider();
    std::vector<IDMItem::Handle> items = fileItems(event->mimeData(), event->possibleActions());
    if (!provider || items.empty()) return false;
    // Set even when the provider then refuses: from here on it is owed a leave call, and over
    // takes the enter so that Qt reports the leave.
    entered_ = true;
    if (never_) return false;
    // Built afresh on each enter or move from the action Qt now proposes, so an operation the
    // provider set earlier does not linger.
    operation_ = std::make_unique<IDMTargetOperation>(std::move(items), operationOf(event->proposedAction()));
    IDMTargetEnterEvent enter(window_, *operation_, desktopPoint(event->position()));
    enter.setDefaultOperation(operation_->operation());
    const bool allowed = guardHandler("IDMItemProvider::acceptItem(IDMTargetEnterEvent&)", false,
                                      [&] { return provider->acceptItem(enter); });
    // Later moves of this visit are then refused without asking the provider again.
    if (enter.dropIndicator() == IDM::neverDrop) never_ = true;
    if (!allowed || enter.dropIndicator() != IDM::ok) return false;
    // An operation set on the target operation wins; the event's default only fills in when there
    // is none.
    if (operation_->operation() == IDM::noOperation) operation_->setOperation(enter.defaultOperation());
    const Qt::DropAction action = actionOf(operation_->operation());
    // The provider may choose what the source does not offer. If it picks move and the source
    // allows only copy, the proposed action is used.
    event->setDropAction(action != Qt::IgnoreAction && (event->possibleActions() & action) ? action
                                                                                          : event->proposedAction());
    event->accept();
    return true;
  }

  void leave() {
    IDMItemProvider* provider = window_->itemProvider();
    // Read before the flags are cleared, since it decides whether the provider hears of the leave.
    const bool entered = entered_;
    entered_ = never_ = allowed_ = false;
    if (!entered || !provider || !operation_) return;
    // Qt's leave event carries no position, so the pointer's current one is used.
    IDMTargetLeaveEvent event(window_, *operation_, IWindow::pointerPosition());
    guardHandler("IDMItemProvider::leaveTarget(IDMTargetLeaveEvent&)", true,
                 [&] { return provider->leaveTarget(event); });
  }

  void drop(QDropEvent* event) {
    event->ignore();
    IDMItemProvider* provider = window_->itemProvider();
    const bool refused = never_ || !entered_ || !allowed_;
    if (refused) {
      // The drag ends here without a drop: the provider hears of it as of
      // a leave, so that its emphasis goes.
      leave();
      return;
    }
    entered_ = never_ = allowed_ = false;
    // The items are made again from the drop's own data, while the operation agreed on in the last
    // enter or move is carried over to them.
    std::vector<IDMItem::Handle> items = fileItems(event->mimeData(), event->possibleActions());
    if (!provider || items.empty()) return;
    IDM::Operation operation = operation_ ? operation_->operation() : operationOf(event->dropAction());
    operation_ = std::make_unique<IDMTargetOperation>(std::move(items), operation);
    IDMTargetDropEvent dropEvent(window_, *operation_, desktopPoint(event->position()));
    // A drop acts through the first item only.
    const bool done = guardHandler("IDMItem::targetDrop(IDMTargetDropEvent&)", false, [&] {
      // A provider that makes no item, like an item that answers false, leaves the event ignored.
      IDMItem::Handle item = provider->makeItem(operation_->item(0));
      return item && item->targetDrop(dropEvent);
    });
    if (!done) return;
    // Read again after targetDrop, which can change the operation through the event. With no
    // operation the mask test fails and the proposed action stands.
    const Qt::DropAction action = actionOf(operation_->operation());
    event->setDropAction((event->possibleActions() & action) ? action : event->proposedAction());
    event->accept();
  }

  IWindow* window_;
  std::unique_ptr<IDMTargetOperation> operation_;
  bool entered_ = false;
  bool never_ = false;
  // Whether the last enter or move allowed a drop.
  bool allowed_ = false;
};

DragRunner& dragRunner() {
  static DragRunner runner;
  return runner;
}

// The icon drawn at the system icon size, transparent around it.
QPixmap dragImage(HPOINTER icon) {
  // The surface lives on the stack and the space only points to it, so the pixmap is taken from
  // the image before both go. A null icon gives a fully transparent picture.
  IGraphicSurface surface;
  surface.image = QImage(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
  surface.image.fill(Qt::transparent);
  PresSpace space;
  space.surface = &surface;
  space.quiet = true;
  if (icon) WinDrawPointer(&space, 0, 0, icon, DP_NORMAL);
  return QPixmap::fromImage(surface.image);
}
}  // namespace

// A runner set here takes the place of QDrag::exec in startContainerDrag; an empty one brings exec
// back.
void setDragRunner(DragRunner runner) { dragRunner() = std::move(runner); }

void IDMHandler::enableDropOn(IWindow* window) {
  if (!window) return;
  runOnGuiThread([&] {
    QWidget* w = window->widget();
    // The property marks a widget that already has its filter, so a repeated call does not install
    // a second one.
    if (!w || w->property("vlDropTarget").toBool()) return;
    w->setProperty("vlDropTarget", true);
    w->setAcceptDrops(true);
    w->installEventFilter(new DropTarget(w, window));
  });
}

void IDMHandler::enableDragFrom(IContainerControl* container) {
  if (!container) return;
  container->setDragSource(true);
}

void IDMHandler::enableDragDropFor(IContainerControl* container) {
  enableDragFrom(container);
  enableDropOn(container);
}

void startContainerDrag(IContainerControl* container, IContainerObject* object, const IPoint& at) {
  // Stands in for a container without a provider. It is a local of the whole function, so the
  // pointer below stays valid throughout the drag.
  IDMItemProvider fallback;
  IDMItemProvider* provider = container->itemProvider();
  if (!provider) provider = &fallback;
  IDMSourceOperation operation(container, at, object);
  if (!guardHandler("IDMItemProvider::provideSourceItems(IDMSourceOperation&)", false,
                    [&] { return provider->provideSourceItems(operation); }) ||
      operation.items().empty())
    return;
  QList<QUrl> urls;
  QStringList names;
  uint32_t operations = 0;
  bool first = true;
  for (const IDMItem::Handle& item : operation.items()) {
    // Only operations that all items support are offered: copy and move on the first item with
    // copy alone on the second leaves copy. The first item must set the mask, as starting from 0
    // would leave nothing.
    operations = first ? item->supportedOperations() : operations & item->supportedOperations();
    first = false;
    names << QString::fromStdString(item->sourceName().str());
    const std::string path = item->containerName().str() + item->sourceName().str();
    // Only an absolute path becomes a URL; other items travel by name in the text alone.
    if (!path.empty() && path.front() == '/') urls << QUrl::fromLocalFile(QString::fromStdString(path));
  }
  Qt::DropActions actions;
  if (operations & IDM::copy) actions |= Qt::CopyAction;
  if (operations & IDM::move) actions |= Qt::MoveAction;
  if (operations & IDM::link) actions |= Qt::LinkAction;
  // Leaves before the MIME data and the drag are allocated, so nothing has to be freed.
  if (!actions) return;
  auto* data = new QMimeData;
  if (!urls.isEmpty()) data->setUrls(urls);
  data->setText(names.join('\n'));
  // Turns null when the widget is destroyed, which tells after the drag whether the container may
  // still be passed to sourceEnd.
  QPointer<QWidget> source = container->widget();
  auto* drag = new QDrag(source);
  // The drag takes ownership of the MIME data given to it below.
  drag->setMimeData(data);
  drag->setPixmap(dragImage(operation.items().front()->image()));
  drag->setHotSpot(QPoint(kIconSize / 2, kIconSize / 2));
  // Runs until the drag is over, with events being handled meanwhile, and yields the action the
  // target took.
  const Qt::DropAction done = dragRunner() ? dragRunner()(*drag, actions) : drag->exec(actions);
  drag->deleteLater();
  // The container may have gone while the drag ran.
  if (!source) return;
  const IDM::Operation performed = operationOf(done);
  for (const IDMItem::Handle& item : operation.items()) {
    // The items share one outcome: an ignored drag reaches each as noOperation and not successful.
    IDMSourceEndEvent end(container, performed, performed != IDM::noOperation);
    guardHandler("IDMItem::sourceEnd(IDMSourceEndEvent&)", true, [&] {
      item->sourceEnd(end);
      return true;
    });
  }
}

/*
 * Plays the user for window tests: it sends mouse and key events to a window's widget, reads its
 * pixels back, and answers dialogs that would otherwise wait for a person. Points come in with a
 * lower-left origin and are flipped to Qt's top-left one just before use. Widget work is handed to
 * the GUI thread. The dialog responders poll with a timer, which keeps firing inside a modal
 * dialog's own event loop, so a responder has to exist before the tested code opens its dialog and
 * must live until it is answered.
 */
#include "platform/testing/UiTest.h"

#include <filesystem>
#include <mutex>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/base/IRectangle.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IWindow.h"

namespace {
Qt::KeyboardModifiers modifiers(IKeyState keys) {
  Qt::KeyboardModifiers m;
  if (keys.shift) m |= Qt::ShiftModifier;
  if (keys.ctrl) m |= Qt::ControlModifier;
  if (keys.alt) m |= Qt::AltModifier;
  return m;
}

Qt::MouseButton qtButton(IMouseClickEvent::MouseButton b) {
  switch (b) {
    case IMouseClickEvent::button2: return Qt::RightButton;
    case IMouseClickEvent::button3: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

// The last row is height - 1, so in a window 200 high, y 0 becomes 199 and y 199 becomes 0. The
// widget must exist.
QPoint qtPoint(IWindow& window, const IPoint& p) {
  return QPoint(p.x(), window.widget()->height() - 1 - p.y());
}

Qt::Key qtKey(IKeyboardEvent::VirtualKey key) {
  switch (key) {
    case IKeyboardEvent::esc: return Qt::Key_Escape;
    case IKeyboardEvent::enter: return Qt::Key_Enter;
    case IKeyboardEvent::newLine: return Qt::Key_Return;
    case IKeyboardEvent::backSpace: return Qt::Key_Backspace;
    case IKeyboardEvent::tab: return Qt::Key_Tab;
    case IKeyboardEvent::space: return Qt::Key_Space;
    case IKeyboardEvent::left: return Qt::Key_Left;
    case IKeyboardEvent::right: return Qt::Key_Right;
    case IKeyboardEvent::up: return Qt::Key_Up;
    case IKeyboardEvent::down: return Qt::Key_Down;
    case IKeyboardEvent::pageUp: return Qt::Key_PageUp;
    case IKeyboardEvent::pageDown: return Qt::Key_PageDown;
    case IKeyboardEvent::home: return Qt::Key_Home;
    case IKeyboardEvent::end: return Qt::Key_End;
    case IKeyboardEvent::deleteKey: return Qt::Key_Delete;
    default:
      // Relies on the function keys being consecutive in both enumerations: f3 is f1 + 2 and gives
      // Key_F1 + 2, which is Key_F3.
      if (key >= IKeyboardEvent::f1 && key <= IKeyboardEvent::f12)
        return static_cast<Qt::Key>(Qt::Key_F1 + (key - IKeyboardEvent::f1));
      return Qt::Key_unknown;
  }
}
}  // namespace

void ensureApplication() {
  // Static because Qt's application object keeps referring to argc and argv for as long as it
  // lives.
  static int argc = 1;
  static char name[] = "velmora-test";
  static char* argv[] = {name, nullptr};
  IApplication::start(argc, argv);
}

// Runs what the test left queued, so that it does not surface in the middle of the next one.
void UiTest::TearDown() { processEvents(); }

void processEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  // Deferred deletes need this explicit call, as plain event processing leaves them queued when no
  // event loop is running. It comes last to catch objects released by the events before it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void runWhenIdle(std::function<void()> work) {
  // Returns at once; the work runs when the application's event loop next handles timers. With
  // qApp as context it is dropped if the application goes first.
  QTimer::singleShot(0, qApp, [work = std::move(work)] { work(); });
}

namespace {
// Where input to the window lands: the part that takes it for a control made
// of several widgets (the entry of a combo box, named "vlInput"), else the
// window's widget.
QWidget* inputTarget(IWindow& window, QPoint& p) {
  QWidget* w = window.widget();
  // Only a direct child counts, so a part of that name deeper inside does not take the input meant
  // for this window.
  QWidget* part = w->findChild<QWidget*>("vlInput", Qt::FindDirectChildrenOnly);
  if (!part) return w;
  // The caller's point is changed too, and must be used with the returned widget: with the part at
  // (2, 3), window point (10, 10) becomes (8, 7).
  p = part->mapFrom(w, p);
  return part;
}
}  // namespace

void click(IWindow& window, const IPoint& at, IMouseClickEvent::MouseButton button, IKeyState keys) {
  runOnGuiThread([&] {
    // Flip first, with the window's height, then let inputTarget shift the point into the part;
    // the part's own height would give a wrong row.
    QPoint p = qtPoint(window, at);
    QWidget* w = inputTarget(window, p);
    QTest::mouseClick(w, qtButton(button), modifiers(keys), p);
  });
}

void doubleClick(IWindow& window, const IPoint& at, IKeyState keys) {
  // As the window system delivers it: a click, then the second press as a
  // double click and its release.
  runOnGuiThread([&] {
    QPoint p = qtPoint(window, at);
    QWidget* w = inputTarget(window, p);
    QTest::mouseClick(w, Qt::LeftButton, modifiers(keys), p);
    QTest::mouseDClick(w, Qt::LeftButton, modifiers(keys), p);
    QTest::mouseRelease(w, Qt::LeftButton, modifiers(keys), p);
  });
}

void drag(IWindow& window, const IPoint& from, const IPoint& to, IKeyState keys) {
  runOnGuiThread([&] {
    QWidget* w = window.widget();
    QTest::mousePress(w, Qt::LeftButton, modifiers(keys), qtPoint(window, from));
    // A stop halfway, in whole pixels, so the handler sees movement before the end point: from
    // (10, 10) to (50, 31) it is (30, 20).
    IPoint middle((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    QTest::mouseMove(w, qtPoint(window, middle));
    QTest::mouseMove(w, qtPoint(window, to));
    QTest::mouseRelease(w, Qt::LeftButton, modifiers(keys), qtPoint(window, to));
  });
}

void pressMouse(IWindow& window, const IPoint& at, IKeyState keys, IMouseClickEvent::MouseButton button) {
  // The button stays down when this returns, so a test can move or check the window before it
  // calls releaseMouse.
  runOnGuiThread([&] { QTest::mousePress(window.widget(), qtButton(button), modifiers(keys), qtPoint(window, at)); });
}

void releaseMouse(IWindow& window, const IPoint& at, IKeyState keys, IMouseClickEvent::MouseButton button) {
  runOnGuiThread([&] { QTest::mouseRelease(window.widget(), qtButton(button), modifiers(keys), qtPoint(window, at)); });
}

void moveMouse(IWindow& window, const IPoint& to) {
  runOnGuiThread([&] {
    QWidget* w = window.widget();
    QTest::mouseMove(w, qtPoint(window, to));
    // Places the real cursor as well, so code that asks for the pointer's position instead of
    // reading the event finds the same point.
    QCursor::setPos(w->mapToGlobal(qtPoint(window, to)));
  });
}

void movePointerTo(const IPoint& desktop) {
  // The flip uses the desktop's height here, not a window's: on a desktop 1080 high, y 0 becomes
  // row 1079.
  const int32_t height = IWindow::desktopSize().height();
  runOnGuiThread([&] { QCursor::setPos(desktop.x(), height - 1 - desktop.y()); });
}

void pressKey(IWindow& window, IKeyboardEvent::VirtualKey key, IKeyState keys) {
  runOnGuiThread([&] {
    // A placeholder: inputTarget wants a point to convert, but a key event has no use for it.
    QPoint p;
    QTest::keyClick(inputTarget(window, p), qtKey(key), modifiers(keys));
  });
}

void pressKeyInModalWindow(IKeyboardEvent::VirtualKey key) {
  runOnGuiThread([&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    // A key goes to the child that has the focus, as typing does, and to the dialog itself when no
    // child has it. Without a modal window nothing is sent.
    QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
    QTest::keyClick(target, qtKey(key));
  });
}

void typeText(IWindow& window, const char* text) {
  runOnGuiThread([&] {
    QPoint p;
    QWidget* w = inputTarget(window, p);
    // Goes through UTF-16 units, not the bytes of the text: an e with an acute accent is two bytes
    // in UTF-8 but one unit, 0xE9, and takes the path below the ASCII one.
    for (QChar c : QString::fromUtf8(text)) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(w, c.toLatin1());
        continue;
      }
      // A character no key of QTest's makes: its text alone, as an input
      // method delivers it.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QApplication::sendEvent(w, &release);
    }
  });
}

// The pixels are 0xRRGGBB values, top row first and left to right. There must be width times
// height of them, because atRow checks a point against the sizes, not against the vector.
Screenshot::Screenshot(int32_t width, int32_t height, std::vector<uint32_t> rows)
    : width_(width), height_(height), pixels_(std::move(rows)) {}

IColor Screenshot::atRow(int32_t x, int32_t row) const {
  // A point outside answers black instead of failing, so black alone does not prove that the point
  // was in the picture.
  if (x < 0 || row < 0 || x >= width_ || row >= height_) return IColor(IColor::black);
  // Widened before multiplying, so the product is not limited to 32 bits. With width 10, row 2 and
  // x 3 give index 23.
  uint32_t rgb = pixels_[static_cast<std::size_t>(row) * width_ + x];
  // The narrowing casts keep the low byte of each shift: 0x102030 gives red 0x10, green 0x20 and
  // blue 0x30.
  return IColor(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

// For lower-left points: in a picture 100 high, y 0 reads the bottom row, 99.
IColor Screenshot::at(int32_t x, int32_t y) const { return atRow(x, height_ - 1 - y); }

// The maximum edges are excluded, so an area from (0, 0) to (4, 3) covers 12 pixels. Points off
// the picture are skipped; otherwise at() would report them as black and inflate a count of black.
int32_t Screenshot::count(const IColor& color, const IRectangle& area) const {
  int32_t n = 0;
  for (int32_t y = area.minY(); y < area.maxY(); ++y)
    for (int32_t x = area.minX(); x < area.maxX(); ++x)
      if (x >= 0 && y >= 0 && x < width_ && y < height_ && at(x, y) == color) ++n;
  return n;
}

namespace {
Screenshot fromImage(const QImage& source) {
  // One known format lets the rows be read as QRgb whatever the source held. A null image stays
  // null and ends as a Screenshot of size 0 by 0.
  QImage image = source.convertToFormat(QImage::Format_RGB32);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // The mask drops the alpha byte, which is 0xFF in this format, leaving the colour bits alone.
    for (int x = 0; x < image.width(); ++x) pixels[static_cast<std::size_t>(y) * image.width() + x] = row[x] & 0xFFFFFF;
  }
  return Screenshot(image.width(), image.height(), std::move(pixels));
}

QImage grabImage(IWindow& window) {
  return callOnGuiThread([&] {
    // Lets pending layout and repaint work happen first, so the grab shows the window's current
    // state.
    processEvents();
    QWidget* w = window.widget();
    return w ? w->grab().toImage() : QImage();
  });
}
}  // namespace

Screenshot grab(IWindow& window) { return fromImage(grabImage(window)); }

IString grabToPng(IWindow& window, const char* name) {
  std::filesystem::create_directories(VELMORA_TEST_OUTPUT);
  IString path = IString(VELMORA_TEST_OUTPUT) + "/" + name + ".png";
  // With no widget the image is null and no file is written, yet the path is still returned.
  grabImage(window).save(QString::fromUtf8(path.c_str()), "PNG");
  return path;
}

// A file that cannot be read gives an empty Screenshot, in which atRow answers black everywhere.
Screenshot readPng(const char* path) { return fromImage(QImage(QString::fromUtf8(path))); }

namespace {

// Starts `timer` on the GUI thread: every 2 ms each top-level window that
// `pick` takes (a dialog of the kind answered, else null) and that shows
// goes to `answer`, once.
template <class Pick, class Answer>
void answerDialogs(QTimer& timer, Pick pick, Answer answer) {
  runOnGuiThread([&timer, pick, answer] {
    timer.setInterval(2);
    // The functions are captured by value, because the ticks come long after the call that set
    // them up has returned.
    QObject::connect(&timer, &QTimer::timeout, [pick, answer] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = pick(top);
        // The mark sits on the dialog, not in the responder. A dialog stays in the list until it
        // closes, so without the mark later ticks would answer it again, and two responders for
        // one kind of dialog never both take the same one.
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool()) continue;
        // Marked before the answer, so that a tick arriving while the answer runs passes it by.
        dialog->setProperty("answered", true);
        answer(dialog);
      }
    });
    timer.start();
  });
}

void stopAnswering(QTimer& timer) {
  runOnGuiThread([&timer] { timer.stop(); });
}

}  // namespace

// Kept on the heap so that the timer's handler can hold a plain pointer to it.
struct MessageBoxResponder::State {
  int answer;
  std::vector<Seen> seen;
  QTimer timer;
};

MessageBoxResponder::MessageBoxResponder(int answer) : state_(std::make_unique<State>()) {
  state_->answer = answer;
  State* state = state_.get();
  answerDialogs(
      state->timer, [](QWidget* top) { return qobject_cast<QMessageBox*>(top); },
      [state](QMessageBox* box) {
        // Stays 0 for a box without one of the four standard icons.
        int icon = 0;
        switch (box->icon()) {
          case QMessageBox::Information: icon = 1; break;
          case QMessageBox::Warning: icon = 2; break;
          case QMessageBox::Critical: icon = 3; break;
          case QMessageBox::Question: icon = 4; break;
          default: break;
        }
        QWidget* owner = box->parentWidget();
        // Noted now, while the box is still open and its owner can be examined. The last value is
        // false when there is no owner.
        state->seen.push_back({IString(box->text().toStdString()), icon, owner != nullptr,
                               IString(box->windowTitle().toStdString()), owner && owner->window()->isVisible()});
        QMessageBox::StandardButton wanted;
        switch (state->answer) {
          case 2: wanted = QMessageBox::Cancel; break;
          case 3: wanted = QMessageBox::Abort; break;
          case 4: wanted = QMessageBox::Retry; break;
          case 5: wanted = QMessageBox::Ignore; break;
          case 6: wanted = QMessageBox::Yes; break;
          case 7: wanted = QMessageBox::No; break;
          // Any answer outside 2 to 7 means OK.
          default: wanted = QMessageBox::Ok; break;
        }
        QAbstractButton* button = box->button(wanted);
        // A box without the wanted button gets its first one instead, so it still closes: answer 6
        // (Yes) on a box with just OK presses OK.
        if (!button && !box->buttons().isEmpty()) button = box->buttons().front();
        // Queued, so the click comes after this tick has finished going through the windows. With
        // the button as context, the call is dropped if the button is destroyed first.
        if (button) QMetaObject::invokeMethod(button, [button] { button->click(); }, Qt::QueuedConnection);
      });
}

// The timer has to stop before state_ is freed, as its handler writes through a plain pointer to
// it.
MessageBoxResponder::~MessageBoxResponder() { stopAnswering(state_->timer); }

const std::vector<MessageBoxResponder::Seen>& MessageBoxResponder::seen() const { return state_->seen; }

struct FileDialogResponder::State {
  QString fileName;
  std::vector<Seen> seen;
  QTimer timer;
};

FileDialogResponder::FileDialogResponder(const IString& fileName) : state_(std::make_unique<State>()) {
  state_->fileName = QString::fromUtf8(fileName.c_str());
  State* state = state_.get();
  answerDialogs(
      state->timer, [](QWidget* top) { return qobject_cast<QFileDialog*>(top); },
      [state](QFileDialog* dialog) {
        const QStringList filters = dialog->nameFilters();
        // This is the object name of the name field in Qt's own file dialog. Where it is not
        // found, the recorded text is empty.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        state->seen.push_back({dialog->acceptMode() == QFileDialog::AcceptSave,
                               IString(filters.isEmpty() ? "" : filters.front().toStdString().c_str()),
                               IString(edit ? edit->text().toStdString().c_str() : "")});
        // Copied, so the queued call below does not reach into the responder's state.
        const QString name = state->fileName;
        QMetaObject::invokeMethod(
            dialog,
            [dialog, name] {
              // An empty name stands for cancelling the dialog.
              if (name.isEmpty()) {
                dialog->reject();
                return;
              }
              // Splits the name: "/tmp/out/a.bmp" sets the folder to "/tmp/out" and the field to
              // "a.bmp". A relative name is resolved against the current directory.
              const QFileInfo info(name);
              dialog->setDirectory(info.absolutePath());
              if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(info.fileName());
              // Ends the dialog without accept() and its checks, such as the question before
              // overwriting a file. QFileDialog makes done() protected, so it is called through
              // the base class; being virtual, it still runs QFileDialog's version.
              static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
            },
            Qt::QueuedConnection);
      });
}

FileDialogResponder::~FileDialogResponder() { stopAnswering(state_->timer); }

const std::vector<FileDialogResponder::Seen>& FileDialogResponder::seen() const { return state_->seen; }

struct PageSetupResponder::State {
  bool accept;
  bool landscape;
  int count = 0;
  QTimer timer;
};

PageSetupResponder::PageSetupResponder(bool accept, bool landscape) : state_(std::make_unique<State>()) {
  state_->accept = accept;
  state_->landscape = landscape;
  State* state = state_.get();
  answerDialogs(
      state->timer,
      [](QWidget* top) {
        auto* dialog = qobject_cast<QDialog*>(top);
        // Compared by class name, which needs no header from Qt's print support module.
        return dialog && dialog->inherits("QPageSetupDialog") ? dialog : nullptr;
      },
      [state](QDialog* dialog) {
        // Counts dialogs that are then rejected as well as accepted ones.
        ++state->count;
        const bool accept = state->accept, landscape = state->landscape;
        QMetaObject::invokeMethod(
            dialog,
            [dialog, accept, landscape] {
              if (!accept) {
                dialog->reject();
                return;
              }
              // Without landscape the orientation is left as the dialog shows it; portrait is not
              // chosen. The click precedes accept(), which takes over the settings.
              if (landscape)
                if (auto* button = dialog->findChild<QRadioButton*>("landscape")) button->click();
              dialog->accept();
            },
            Qt::QueuedConnection);
      });
}

PageSetupResponder::~PageSetupResponder() { stopAnswering(state_->timer); }

int PageSetupResponder::count() const { return state_->count; }

bool staysAbove(IWindow& window, IWindow& owner) {
  return callOnGuiThread([&] {
    QWidget* w = window.widget();
    QWidget* o = owner.widget();
    // A widget has no window handle until its native window is created, and until then the answer
    // is false.
    if (!w || !o || !w->windowHandle()) return false;
    const Qt::WindowType type = w->windowType();
    // The owner may be a child widget, while the transient parent is a top-level window, so the
    // owner's window() is compared.
    return (type == Qt::Tool || type == Qt::Dialog) && w->windowHandle()->transientParent() == o->window()->windowHandle();
  });
}

int32_t systemPointerShown(IWindow& window) {
  return callOnGuiThread([&]() -> int32_t {
    QWidget* w = window.widget();
    if (!w) return 0;
    // Maps the shape set on the widget, not what the screen shows. An unlisted shape gives 0, the
    // same as a missing widget.
    switch (w->cursor().shape()) {
      case Qt::ArrowCursor: return SPTR_ARROW;
      case Qt::IBeamCursor: return SPTR_TEXT;
      case Qt::WaitCursor: return SPTR_WAIT;
      case Qt::SizeAllCursor: return SPTR_MOVE;
      case Qt::SizeFDiagCursor: return SPTR_SIZENWSE;
      case Qt::SizeBDiagCursor: return SPTR_SIZENESW;
      case Qt::SizeHorCursor: return SPTR_SIZEWE;
      case Qt::SizeVerCursor: return SPTR_SIZENS;
      default: return 0;
    }
  });
}

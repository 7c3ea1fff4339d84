/*
 * Runs template dialogs modally for the C calls. WinDlgBox parses the template, has the widgets
 * built on the GUI thread, enters the dialog in a map by its handle and then dispatches messages
 * on its own thread until WinDismissDlg raises the dismissed flag. Widget events are posted to the
 * dialog as messages, and the procedure bound to its handle receives them. In the other direction,
 * messages sent to a control are turned into calls on the control object. The remaining calls find
 * a running dialog through the map, which has its own mutex.
 */
#include "platform/ui/WinDialog.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include "platform/base/IException.h"
#include "platform/rc/ResourceTable.h"
#include "platform/system/DosResource.h"
#include "platform/system/WinError.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGroupBox.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/ISlider.h"
#include "platform/ui/IStaticText.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr uint32_t kClientId = 32776;

// Widget events of a dialog, turned into messages posted to the dialog,
// which go to the queue of the thread that runs it. Attached to the frame
// and its client; the controls' commands and notices reach the client as
// their owner.
class DialogEvents : public IHandler {
public:
  explicit DialogEvents(HWND dialog, IWindow* frame) : dialog_(dialog), frame_(frame) {}

  // Returns true for an event it has turned into a message. The mouse move is the exception: it is
  // posted and still reported as unhandled.
  bool dispatchHandlerEvent(IEvent& event) override {
    switch (event.kind()) {
      case IEvent::command: {
        auto& command = static_cast<ICommandEvent&>(event);
        WinPostMsg(dialog_, WM_COMMAND, command.commandId() & 0xFFFF, source(command.source()));
        return true;
      }
      case IEvent::systemCommand:
        // The title bar's and the system menu's close is the Cancel command.
        if (static_cast<ICommandEvent&>(event).commandId() != SC_CLOSE) return false;
        WinPostMsg(dialog_, WM_COMMAND, DID_CANCEL, CMDSRC_OTHER);
        return true;
      case IEvent::control: {
        auto& notice = static_cast<IControlEvent&>(event);
        // A notification without a code of its own yields 0 and is left unhandled.
        uint32_t code = notificationCode(notice.notification());
        if (!code) return false;
        // The first parameter packs the control's id in the low 16 bits and the code above it: id
        // 0x0105 with a code of 2 gives 0x00020105. The second carries the control's handle.
        WinPostMsg(dialog_, WM_CONTROL, (notice.controlId() & 0xFFFF) | (MPARAM{code} << 16),
                   notice.controlWindow()->handle().asUnsigned());
        return true;
      }
      case IEvent::mouseMove: {
        // The event's position is relative to the window it happened in, which may be the client
        // or the frame, so both are mapped to the frame before posting.
        IPoint at = IWindow::mapPoint(static_cast<IMouseEvent&>(event).mousePosition(), event.window(), frame_);
        // Going through uint16_t keeps a negative coordinate within its own half: x = -1 and y = 5
        // give 0x0005FFFF, where a sign-extended x would overwrite y.
        WinPostMsg(dialog_, WM_MOUSEMOVE, (MPARAM(uint16_t(at.x()))) | (MPARAM(uint16_t(at.y())) << 16), 0);
        return false;
      }
      default:
        return false;
    }
  }

private:
  static MPARAM source(ICommandEvent::Source source) {
    switch (source) {
      case ICommandEvent::pushButtonSource: return CMDSRC_PUSHBUTTON;
      case ICommandEvent::menuSource: return CMDSRC_MENU;
      case ICommandEvent::acceleratorSource: return CMDSRC_ACCELERATOR;
      default: return CMDSRC_OTHER;
    }
  }
  static uint32_t notificationCode(IControlEvent::Notification notification) {
    switch (notification) {
      case IControlEvent::selected: return BN_CLICKED;  // LN_SELECT from a list box
      case IControlEvent::enter: return LN_ENTER;
      case IControlEvent::changed: return SPBN_CHANGE;
      case IControlEvent::arrowUp: return SPBN_UPARROW;
      case IControlEvent::arrowDown: return SPBN_DOWNARROW;
      case IControlEvent::spinEnded: return SPBN_ENDSPIN;
      case IControlEvent::armMoving: return SLN_SLIDERTRACK;
      case IControlEvent::armPositionChanged: return SLN_CHANGE;
      default: return 0;
    }
  }

  // The target of the posted messages.
  HWND dialog_;
  // Not owned; the origin that mouse positions are mapped to.
  IWindow* frame_;
};

// The button, spin-button, slider and list-box messages, at the control
// they are sent to.
class ControlMessages : public IHandler {
public:
  // Picks the control's type first and the message id second, so an id counts only for the kind of
  // control that knows it. Whatever matches neither is returned as unhandled, without a result.
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() != IEvent::userMessage) return false;
    IWindow* control = event.window();
    if (auto* spin = dynamic_cast<INumericSpinButton*>(control)) {
      switch (event.eventId()) {
        case SPBM_SETLIMITS:
          // The message carries the upper limit first and the lower second, the reverse of the
          // order setRange is given them in.
          spin->setRange(int32_t(event.parameter2()), int32_t(event.parameter1()));
          event.setResult(1);
          return true;
        case SPBM_SETCURRENTVALUE:
          spin->spinTo(int32_t(event.parameter1()));
          event.setResult(1);
          return true;
        case SPBM_QUERYVALUE:
          // The first parameter is the address the value is written to. With a null address
          // nothing is written, but the result still tells whether the entry is valid.
          if (auto* value = reinterpret_cast<int32_t*>(event.parameter1())) *value = spin->value();
          event.setResult(spin->isValid() ? 1 : 0);
          return true;
        default:
          return false;
      }
    }
    if (auto* slider = dynamic_cast<ISlider*>(control)) {
      // The arm by tick is the one position these messages know.
      constexpr MPARAM armByTick = SMA_SLIDERARMPOSITION | (MPARAM{SMA_INCREMENTVALUE} << 16);
      // Checked before the message id, so asking for or setting the arm in any other unit is left
      // unhandled.
      if (event.parameter1() != armByTick) return false;
      switch (event.eventId()) {
        case SLM_SETSLIDERINFO:
          slider->moveArmToTick(uint32_t(event.parameter2()));
          event.setResult(1);
          return true;
        case SLM_QUERYSLIDERINFO:
          event.setResult(slider->armTickOffset());
          return true;
        default:
          return false;
      }
    }
    if (auto* list = dynamic_cast<IListBox*>(control)) {
      switch (event.eventId()) {
        case LM_INSERTITEM: {
          const char* text = reinterpret_cast<const char*>(event.parameter2());
          const uint32_t count = list->count();
          // An index at or past the end is replaced by IListBox::last: in a list of three, 2 is
          // used as it is, while 3 and everything above it become last. Comparing before the cast
          // keeps an oversized value from being narrowed into a wrong index.
          const int32_t at = event.parameter1() >= count ? IListBox::last : int32_t(event.parameter1());
          event.setResult(list->add(at, IString(text ? text : "")));
          return true;
        }
        case LM_SELECTITEM:
          // An index outside the list is refused here, before it is narrowed to 32 bits.
          if (event.parameter1() >= list->count()) return false;
          list->select(uint32_t(event.parameter1()), event.parameter2() != 0);
          event.setResult(1);
          return true;
        case LM_QUERYSELECTION: {
          const int32_t selected = list->selection();
          // The list's own "nothing selected" value is translated into the one that senders of the
          // message compare with.
          event.setResult(selected == IListBox::notFound ? LIT_NONE : MRESULT(selected));
          return true;
        }
        case LM_QUERYITEMCOUNT: event.setResult(list->count()); return true;
        default: return false;
      }
    }
    if (auto* button = dynamic_cast<ISettingButton*>(control)) {
      switch (event.eventId()) {
        case BM_SETCHECK:
          button->select(event.parameter1() != 0);
          event.setResult(1);
          return true;
        case BM_QUERYCHECK:
          event.setResult(button->isSelected() ? 1 : 0);
          return true;
        default:
          return false;
      }
    }
    return false;
  }
};

// One running dialog. Built and destroyed on the GUI thread; `result` and
// `dismissed` are written by WinDismissDlg on the dialog's thread.
struct Dialog {
  HWND handle = 0;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ICanvas> client;
  std::vector<std::unique_ptr<IWindow>> controls;
  std::unique_ptr<DialogEvents> events;
  ControlMessages messages;
  // Points into `controls` without owning; null when the template has no enabled tab stop.
  IWindow* firstTabStop = nullptr;
  // Polled by the message loop, and set only after `result` has been stored.
  std::atomic<bool> dismissed{false};
  std::atomic<uint32_t> result{0};
};

// Guards the map alone, not the Dialog objects it points to.
std::mutex dialogsLock;
// The objects live on the stack of their WinDlgBox calls; each call removes its entry before its
// object goes away.
std::map<HWND, Dialog*> dialogs;

// The lock is released on return, so the pointer is good only as long as that dialog's WinDlgBox
// call is still running.
Dialog* findDialog(HWND handle) {
  std::lock_guard<std::mutex> guard(dialogsLock);
  auto it = dialogs.find(handle);
  return it == dialogs.end() ? nullptr : it->second;
}

IFrameWindow::Style frameStyle(uint32_t style) {
  IFrameWindow::Style frame = IWindow::saveBits;
  if (style & kStyleTitleBar) frame = frame | IFrameWindow::titleBar;
  if (style & kStyleSysMenu) frame = frame | IFrameWindow::systemMenu;
  if (style & kStyleDialogBorder) frame = frame | IFrameWindow::dialogBorder;
  if (style & kStyleSizeBorder) frame = frame | IFrameWindow::sizingBorder;
  return frame;
}

// Being visible does not put a control on the screen yet: it appears when WinDlgBox shows the
// frame.
IWindow::Style windowStyle(uint32_t style) {
  IWindow::Style window = IWindow::visible;
  if (style & kStyleDisabled) window = window | IWindow::disabled;
  return window;
}

// A control of the template in the dialog's client; raises IAccessError
// for a class that dialogs do not offer.
std::unique_ptr<IWindow> makeControl(const DialogControl& c, IWindow* client, const IRectangle& rect) {
  // Ids are kept to 16 bits, the width that WM_COMMAND and WM_CONTROL carry, so a template id of
  // -1 becomes 65535.
  const uint32_t id = uint32_t(c.id) & 0xFFFF;
  const IWindow::Style style = windowStyle(c.style);
  if (c.className == "button") {
    auto button = std::make_unique<IPushButton>(
        id, client, client, rect, (c.style & kStyleDefault) ? style | IPushButton::defaultButton : style);
    button->setText(IString(c.text));
    return button;
  }
  if (c.className == "spinbutton") {
    // A spin button without the master bit is made a servant.
    IWindow::Style spinStyle = style | ((c.style & kStyleMaster) ? IBaseSpinButton::master : IBaseSpinButton::servant);
    if (c.style & kStyleReadOnly) spinStyle = spinStyle | IBaseSpinButton::readOnly;
    if (c.style & kStyleRight) spinStyle = spinStyle | IBaseSpinButton::rightAlign;
    if (c.style & kStyleCenter) spinStyle = spinStyle | IBaseSpinButton::centerAlign;
    auto spin = std::make_unique<INumericSpinButton>(id, client, client, rect, spinStyle);
    // Limits missing from the template default to 0 and 100, each by itself.
    spin->setRange(c.property("min").value_or(0), c.property("max").value_or(100));
    return spin;
  }
  if (c.className == "slider") {
    const IWindow::Style sliderStyle = (c.style & kStyleVertical) ? style | ISlider::vertical : style;
    // A slider gets at least two steps: a template that gives none, or 1, ends up with 2.
    return std::make_unique<ISlider>(id, client, client, rect, uint32_t(std::max(c.property("steps").value_or(2), 2)),
                                     0, sliderStyle);
  }
  if (c.className == "checkbox") {
    auto box = std::make_unique<ICheckBox>(id, client, client, rect,
                                           (c.style & kStyleAutoCheck) ? style | ICheckBox::autoSelect : style);
    box->setText(IString(c.text));
    return box;
  }
  if (c.className == "radiobutton") {
    auto radio = std::make_unique<IRadioButton>(id, client, client, rect, style);
    radio->setText(IString(c.text));
    return radio;
  }
  if (c.className == "static") {
    auto text = std::make_unique<IStaticText>(id, client, client, rect, style);
    // Centre is tested first, so it wins when a template sets both alignment bits.
    text->setAlignment((c.style & kStyleCenter)  ? IStaticText::center
                       : (c.style & kStyleRight) ? IStaticText::right
                                                 : IStaticText::left);
    text->setText(IString(c.text));
    return text;
  }
  if (c.className == "listbox") return std::make_unique<IListBox>(id, client, client, rect, style);
  if (c.className == "groupbox") {
    auto group = std::make_unique<IGroupBox>(id, client, client, rect, style);
    group->setText(IString(c.text));
    return group;
  }
  throw IAccessError(("The dialog control class \"" + c.className + "\" is not available.").c_str());
}

DialogTemplate loadTemplate(HMODULE module, uint32_t dialogId) {
  const void* data = nullptr;
  uint32_t size = 0;
  uint32_t rc = DosGetResource(module, ResourceType::dialog, dialogId, &data);
  // Asked only if the first call succeeded, so rc keeps the code of the call that failed, which
  // becomes the last error before the exception is raised.
  if (rc == NO_ERROR) rc = DosQueryResourceSize(module, ResourceType::dialog, dialogId, &size);
  if (rc != NO_ERROR) {
    WinSetLastError(rc);
    throw IAccessError(("Dialog template " + std::to_string(dialogId) + " is not available.").c_str());
  }
  return parseDialog(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
}

// Builds the dialog's windows; on the GUI thread.
void build(Dialog& dialog, const DialogTemplate& form, HWND owner, uint32_t dialogId) {
  // Taken once, so that the frame and all controls are scaled by the same font measure.
  const DialogUnitBase base = dialogUnitBase();
  IWindow* ownerWindow = IWindow::windowWithHandle(IWindowHandle(owner));
  dialog.frame = std::make_unique<IFrameWindow>(IString(form.title), dialogId, ownerWindow, frameStyle(form.style));
  // The handle exists only from here on; the event handler below and the map in WinDlgBox depend
  // on it.
  dialog.handle = dialog.frame->handle().asUnsigned();
  const IRectangle area = dialogUnitsToPixels(base, form.x, form.y, form.cx, form.cy);
  // The client takes the frame's size but not its position, since it is placed inside the frame.
  dialog.client = std::make_unique<ICanvas>(kClientId, dialog.frame.get(), dialog.frame.get(), IRectangle(area.size()));
  dialog.frame->setClient(dialog.client.get());
  dialog.frame->moveSizeTo(area);
  for (const DialogControl& c : form.controls) {
    // A class that is not offered raises an exception here. The parts built so far are already
    // held by `dialog`, from where WinDlgBox has them destroyed.
    std::unique_ptr<IWindow> control =
        makeControl(c, dialog.client.get(), dialogUnitsToPixels(base, c.x, c.y, c.cx, c.cy));
    // The first enabled tab stop in template order gets the focus, unless the procedure places it
    // itself.
    if (!dialog.firstTabStop && (c.style & kStyleTabStop) && !(c.style & kStyleDisabled))
      dialog.firstTabStop = control.get();
    dialog.messages.handleEventsFor(control.get());
    dialog.controls.push_back(std::move(control));
  }
  // Attached after the controls are set up, so that their initial texts and ranges do not reach
  // the procedure as notices.
  dialog.events = std::make_unique<DialogEvents>(dialog.handle, dialog.frame.get());
  dialog.events->handleEventsFor(dialog.frame.get());
  dialog.events->handleEventsFor(dialog.client.get());
  QWidget* widget = dialog.frame->widget();
  // A dialog border keeps the size; the decorations are the template's.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if (form.style & kStyleTitleBar) flags |= Qt::WindowTitleHint;
  if (form.style & kStyleSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // Qt hides a widget whose window flags change, so this has to come before the dialog is shown.
  widget->setWindowFlags(flags);
  // Freezes the size that moveSizeTo gave the frame, and so must come after it.
  if (!(form.style & kStyleSizeBorder)) widget->setFixedSize(widget->size());
  // Qt applies a change of modality only to a window that is not visible, which the frame is not
  // until WinDlgBox shows it.
  widget->setWindowModality(Qt::ApplicationModal);
}

// Destroys the dialog's windows; on the GUI thread.
void destroy(Dialog& dialog) {
  // Also called for a dialog whose build stopped halfway, so each of these members may still be
  // empty. The windows go from the inside out: controls, client, frame.
  dialog.events.reset();
  for (auto& control : dialog.controls) dialog.messages.stopHandlingEventsFor(control.get());
  while (!dialog.controls.empty()) dialog.controls.pop_back();
  dialog.client.reset();
  dialog.frame.reset();
}

}  // namespace

DialogUnitBase dialogUnitBase() {
  return callOnGuiThread([] {
    QFontMetrics metrics(QApplication::font());
    // Held to at least 1, so that a font reporting no size cannot shrink every dialog to nothing.
    return DialogUnitBase{std::max(metrics.averageCharWidth(), 1), std::max(metrics.height(), 1)};
  });
}

IRectangle dialogUnitsToPixels(const DialogUnitBase& base, int32_t x, int32_t y, int32_t cx, int32_t cy) {
  // Multiplied in 64 bits, so that large units do not overflow, and divided last to keep the
  // precision: with a character width of 7, 50 units are 350 / 4 = 87 pixels. With a height of 16,
  // 14 units up are 224 / 8 = 28.
  auto across = [&](int32_t units) { return int32_t(int64_t(units) * base.charWidth / 4); };
  auto up = [&](int32_t units) { return int32_t(int64_t(units) * base.charHeight / 8); };
  return IRectangle(IPoint(across(x), up(y)), ISize(across(cx), up(cy)));
}

IFrameWindow* dialogFrame(HWND dialog) {
  Dialog* found = findDialog(dialog);
  return found ? found->frame.get() : nullptr;
}

// A snapshot in handle order; a dialog in it may end at any time after the lock is released.
std::vector<HWND> runningDialogs() {
  std::lock_guard<std::mutex> guard(dialogsLock);
  std::vector<HWND> handles;
  for (const auto& [handle, dialog] : dialogs) handles.push_back(handle);
  return handles;
}

extern "C" {

// Returns the value given to WinDismissDlg, or DID_ERROR when there is no procedure, the dialog
// cannot be built or the procedure lets an exception out. The Dialog lives on this stack frame, so
// every path has to take its windows down before returning.
uint32_t WinDlgBox(HWND, HWND owner, PFNWP procedure, HMODULE module, uint32_t dialogId, void* createParams) {
  if (!procedure) return DID_ERROR;
  Dialog dialog;
  try {
    const DialogTemplate form = loadTemplate(module, dialogId);
    runOnGuiThread([&] { build(dialog, form, owner, dialogId); });
  } catch (...) {
    // The clean-up may fail as well; its exception is dropped so that none leaves through the C
    // interface.
    try {
      runOnGuiThread([&] { destroy(dialog); });
    } catch (...) {
    }
    return DID_ERROR;
  }
  const HWND handle = dialog.handle;
  {
    std::lock_guard<std::mutex> guard(dialogsLock);
    // Entered before the procedure first runs, because WM_INITDLG is where it looks up its
    // controls by id and may already dismiss the dialog.
    dialogs[handle] = &dialog;
  }
  // From here on messages for the dialog go to this thread and end in the procedure. Without it
  // the loop below would wait on a queue they never enter.
  bindWindowToCallingThread(handle, [procedure](const QMSG& m) { return procedure(m.hwnd, m.msg, m.mp1, m.mp2); });
  const HAB hab = WinQueryAnchorBlock();
  bool quit = false;
  QMSG message;
  try {
    // A nonzero answer says that the procedure has set the focus itself, so the first tab stop is
    // left alone.
    const MRESULT focusSet = procedure(handle, WM_INITDLG, 0, reinterpret_cast<MPARAM>(createParams));
    // A dialog dismissed during WM_INITDLG is never shown, and the loop below is not entered
    // either.
    if (!dialog.dismissed.load()) {
      runOnGuiThread([&] {
        dialog.frame->show();
        if (!focusSet && dialog.firstTabStop) dialog.firstTabStop->setFocus();
      });
    }
    while (!dialog.dismissed.load()) {
      // No filter is given, so messages for this thread's other windows are served too. On a quit
      // request `message` keeps its parameters, which are needed to post it again at the end.
      if (!WinGetMsg(hab, &message, 0, 0, 0)) {
        quit = true;
        break;
      }
      WinDispatchMsg(hab, &message);
    }
  } catch (...) {
    // A procedure that lets an exception out ends its dialog.
    dialog.result.store(DID_ERROR);
  }
  // Taken down in the reverse order of setting up: first no more messages, then no more lookups,
  // and only then the windows.
  unbindWindow(handle);
  {
    std::lock_guard<std::mutex> guard(dialogsLock);
    // Must precede destroy, or another thread could still find a dialog whose windows are going
    // away.
    dialogs.erase(handle);
  }
  try {
    runOnGuiThread([&] { destroy(dialog); });
  } catch (...) {
  }
  // The loop above it sees the quit request as well.
  if (quit) WinPostMsg(0, WM_QUIT, message.mp1, message.mp2);
  return dialog.result.load();
}

// Any command passed on to here ends the dialog with the command's id as its result. A procedure
// that wants to stay open after a button press must handle WM_COMMAND itself.
MRESULT WinDefDlgProc(HWND dialog, uint32_t message, MPARAM mp1, MPARAM) {
  if (message == WM_COMMAND) WinDismissDlg(dialog, uint32_t(mp1 & 0xFFFF));
  return 0;
}

// Only marks the dialog as finished; the windows are destroyed later by WinDlgBox, once its loop
// has seen the flag.
int32_t WinDismissDlg(HWND handle, uint32_t result) {
  Dialog* dialog = findDialog(handle);
  if (!dialog) {
    WinSetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Stored before the flag, so that a loop which sees `dismissed` also finds the result.
  dialog->result.store(result);
  dialog->dismissed.store(true);
  try {
    dialog->frame->hide();
  } catch (...) {
  }
  // Wakes the dialog's loop, which may be waiting for a message.
  WinPostMsg(handle, WM_NULL, 0, 0);
  return 1;
}

// For a running dialog the template's controls are searched, and the first one wins if an id
// occurs twice. For another window its child with that id is taken. 0 means not found.
HWND WinWindowFromID(HWND handle, uint32_t id) {
  Dialog* dialog = findDialog(handle);
  if (!dialog) {
    IWindow* window = IWindow::windowWithHandle(IWindowHandle(handle));
    IWindow* child = window ? window->childWithId(id) : nullptr;
    return child ? child->handle().asUnsigned() : 0;
  }
  for (const auto& control : dialog->controls)
    if (control->id() == id) return control->handle().asUnsigned();
  return 0;
}

// A result of 0 can be the control's answer or mean that there is no such control.
MRESULT WinSendDlgItemMsg(HWND dialog, uint32_t id, uint32_t message, MPARAM mp1, MPARAM mp2) {
  HWND control = WinWindowFromID(dialog, id);
  return control ? WinSendMsg(control, message, mp1, mp2) : 0;
}

int32_t WinSetDlgItemText(HWND dialog, uint32_t id, const char* text) {
  IWindow* control = IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(dialog, id)));
  if (!control) {
    WinSetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  try {
    // A null text clears the control.
    control->setText(IString(text ? text : ""));
  } catch (...) {
    return 0;
  }
  return 1;
}

// Without a caption the box keeps its default title, and a null text is shown as empty. Failures
// come back as MBID_ERROR, since a C caller cannot catch an exception.
uint32_t WinMessageBox(HWND, HWND owner, const char* text, const char* caption, uint32_t, uint32_t style) {
  try {
    IMessageBox box(IWindow::windowWithHandle(IWindowHandle(owner)));
    if (caption) box.setTitle(IString(caption));
    return uint32_t(box.show(IString(text ? text : ""), IMessageBox::Style(style)));
  } catch (...) {
    return MBID_ERROR;
  }
}

}  // extern "C"

#include "platform/ui/IAccelerator.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "platform/base/IResourceLibrary.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/WinMessage.h"
#include "platform/ui/WindowBridge.h"

namespace {
// The tables and which frame holds which, guarded by tablesLock.
std::mutex tablesLock;
std::map<HACCEL, AccelTemplate> tables;
std::map<HWND, HACCEL> frameTables;
HACCEL nextHandle = 1;

// The two virtual-key sets side by side.
constexpr struct {
  IKeyboardEvent::VirtualKey keyboard;
  uint32_t accel;
} kKeys[] = {
    {IKeyboardEvent::backSpace, vkBackspace}, {IKeyboardEvent::tab, vkTab},
    {IKeyboardEvent::newLine, vkEnter},       {IKeyboardEvent::enter, vkEnter},
    {IKeyboardEvent::esc, vkEsc},             {IKeyboardEvent::space, vkSpace},
    {IKeyboardEvent::pageUp, vkPageUp},       {IKeyboardEvent::pageDown, vkPageDown},
    {IKeyboardEvent::end, vkEnd},             {IKeyboardEvent::home, vkHome},
    {IKeyboardEvent::left, vkLeft},           {IKeyboardEvent::up, vkUp},
    {IKeyboardEvent::right, vkRight},         {IKeyboardEvent::down, vkDown},
    {IKeyboardEvent::insert, vkInsert},       {IKeyboardEvent::deleteKey, vkDelete},
    {IKeyboardEvent::f1, vkF1},               {IKeyboardEvent::f2, vkF2},
    {IKeyboardEvent::f3, vkF3},               {IKeyboardEvent::f4, vkF4},
    {IKeyboardEvent::f5, vkF5},               {IKeyboardEvent::f6, vkF6},
    {IKeyboardEvent::f7, vkF7},               {IKeyboardEvent::f8, vkF8},
    {IKeyboardEvent::f9, vkF9},               {IKeyboardEvent::f10, vkF10},
    {IKeyboardEvent::f11, vkF11},             {IKeyboardEvent::f12, vkF12},
};

constexpr uint32_t kModifiers = kAccelShift | kAccelCtrl | kAccelAlt;

uint32_t modifierFlags(const IKeyState& keys) {
  return (keys.shift ? kAccelShift : 0u) | (keys.ctrl ? kAccelCtrl : 0u) | (keys.alt ? kAccelAlt : 0u);
}

// The entry a key press chooses: a virtual key by its key, a character by
// the key's character, either with exactly the modifiers held.
const AccelEntry* match(const AccelTemplate& table, const QKeyEvent& key) {
  uint32_t held = modifierFlags(keyState(key.modifiers()));
  uint32_t virtualKeyCode = accelKeyOf(virtualKey(key.key()));
  // Qt names letter keys by their capital whatever the modifiers.
  uint32_t character = key.key() > 0 && key.key() < 0x80 ? static_cast<uint32_t>(std::tolower(key.key())) : 0;
  for (const AccelEntry& entry : table.entries) {
    if ((entry.flags & kModifiers) != held) continue;
    if (entry.flags & kAccelVirtualKey) {
      if (virtualKeyCode && entry.key == virtualKeyCode) return &entry;
    } else if (entry.flags & kAccelChar) {
      uint32_t wanted = entry.key < 0x80 ? static_cast<uint32_t>(std::tolower(static_cast<int>(entry.key))) : entry.key;
      if (character && wanted == character) return &entry;
    }
  }
  return nullptr;
}

// True while a modal window takes the input and `widget` lies outside it:
// the owner of a dialog and its other windows take no keys meanwhile.
bool blockedByModalWindow(const QWidget* widget) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return false;
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == modal) return false;
  return true;
}

// True when `widget` is a text field that edits with the key itself
// (select all, copy, paste, Delete, a plain character): typing in a field
// of a frame never turns into the frame's commands.
bool fieldTakesKey(QWidget* widget, const QKeyEvent& key) {
  bool field = qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
               qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
               qobject_cast<QComboBox*>(widget);
  if (!field || !widget->isEnabled()) return false;
  QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                  key.count());
  probe.ignore();
  QCoreApplication::sendEvent(widget, &probe);
  return probe.isAccepted();
}

// Translates the key presses of every frame that holds a table, before
// the focus window sees them: the innermost frame with a table around the
// focus window decides. The search ends at the focus window's top-level
// window: a key typed in an owned dialog, a message box or a floating panel
// is none of its owner's, though Qt makes those windows the owner's
// children. Only the frame's own pop-up menus lead on to it.
class KeyTranslator : public QObject {
protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || fieldTakesKey(widget, *static_cast<QKeyEvent*>(event))) return false;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
      HWND frame = 0;
      AccelEntry chosen;
      bool found = false;
      {
        std::lock_guard<std::mutex> guard(tablesLock);
        for (const auto& [window, accel] : frameTables) {
          IWindow* holder = IWindow::windowWithHandle(IWindowHandle(window));
          if (!holder || holder->widget() != w) continue;
          frame = window;
          auto table = tables.find(accel);
          if (table == tables.end()) break;
          if (const AccelEntry* entry = match(table->second, *static_cast<QKeyEvent*>(event))) {
            chosen = *entry;
            found = true;
          }
          break;
        }
      }
      if (!frame) {
        if (w->isWindow() && w->windowType() != Qt::Popup) return false;
        continue;
      }
      if (!found || blockedByModalWindow(w)) return false;
      // The help key belongs to the help system; the chord is used up.
      if (chosen.flags & kAccelHelp) return true;
      bool system = chosen.flags & kAccelSysCommand;
      WinPostMsg(frame, system ? WM_SYSCOMMAND : WM_COMMAND, chosen.command, CMDSRC_ACCELERATOR);
      return true;
    }
    return false;
  }
};

void ensureTranslator() {
  runOnGuiThread([] {
    static KeyTranslator* translator = nullptr;
    if (translator || !QCoreApplication::instance()) return;
    translator = new KeyTranslator;
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(translator);
  });
}

HACCEL addTable(AccelTemplate table) {
  std::lock_guard<std::mutex> guard(tablesLock);
  HACCEL handle = nextHandle++;
  tables.emplace(handle, std::move(table));
  return handle;
}
}  // namespace

uint32_t accelKeyOf(IKeyboardEvent::VirtualKey key) {
  for (const auto& k : kKeys)
    if (k.keyboard == key) return k.accel;
  return 0;
}

IKeyboardEvent::VirtualKey keyboardKeyOf(uint32_t accelKey) {
  for (const auto& k : kKeys)
    if (k.accel == accelKey) return k.keyboard;
  return IKeyboardEvent::noVirtualKey;
}

HACCEL WinCreateAccelTable(HAB, const ACCELTABLE* table) {
  if (!table) return 0;
  AccelTemplate copy;
  for (uint32_t i = 0; i < table->count; ++i) {
    const ACCEL& e = table->entries[i];
    copy.entries.push_back(AccelEntry{e.key, e.flags, e.command});
  }
  return addTable(std::move(copy));
}

uint32_t WinCopyAccelTable(HACCEL accel, ACCELTABLE* buffer, uint32_t maxBytes) {
  std::lock_guard<std::mutex> guard(tablesLock);
  auto it = tables.find(accel);
  if (it == tables.end()) return 0;
  const std::vector<AccelEntry>& entries = it->second.entries;
  uint32_t count = static_cast<uint32_t>(entries.size());
  uint32_t size = accelTableSize(count);
  if (!buffer) return size;
  // Only whole entries are copied.
  uint32_t header = accelTableSize(0);
  if (maxBytes < header) return 0;
  uint32_t fits = std::min<uint32_t>(count, (maxBytes - header) / static_cast<uint32_t>(sizeof(ACCEL)));
  buffer->count = fits;
  buffer->codePage = 0;
  for (uint32_t i = 0; i < fits; ++i) buffer->entries[i] = ACCEL{entries[i].flags, entries[i].key, entries[i].command};
  return accelTableSize(fits);
}

bool WinDestroyAccelTable(HACCEL accel) {
  std::lock_guard<std::mutex> guard(tablesLock);
  if (!tables.erase(accel)) return false;
  std::erase_if(frameTables, [&](const auto& held) { return held.second == accel; });
  return true;
}

bool WinSetAccelTable(HAB, HACCEL accel, HWND frame) {
  if (!IWindow::windowWithHandle(IWindowHandle(frame))) return false;
  {
    std::lock_guard<std::mutex> guard(tablesLock);
    if (!accel) {
      frameTables.erase(frame);
      return true;
    }
    if (!tables.count(accel)) return false;
    frameTables[frame] = accel;
  }
  ensureTranslator();
  return true;
}

HACCEL WinQueryAccelTable(HAB, HWND frame) {
  std::lock_guard<std::mutex> guard(tablesLock);
  auto it = frameTables.find(frame);
  return it == frameTables.end() ? 0 : it->second;
}

IAccelerator::IAccelerator(uint32_t id, IFrameWindow* frame, const IResourceLibrary* library)
    : handle_(addTable(library ? library->loadAccelTable(id) : userResourceLibrary().loadAccelTable(id))),
      frame_(frame),
      owned_(true) {
  WinSetAccelTable(WinQueryAnchorBlock(), handle_, frame->handle().asUnsigned());
}

IAccelerator::IAccelerator(HACCEL handle, IFrameWindow* frame) : handle_(handle), frame_(frame), owned_(false) {
  WinSetAccelTable(WinQueryAnchorBlock(), handle_, frame->handle().asUnsigned());
}

IAccelerator::~IAccelerator() {
  HWND frame = frame_->handle().asUnsigned();
  if (WinQueryAccelTable(WinQueryAnchorBlock(), frame) == handle_) WinSetAccelTable(WinQueryAnchorBlock(), 0, frame);
  if (owned_) WinDestroyAccelTable(handle_);
}

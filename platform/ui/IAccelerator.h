#pragma once
// Accelerator tables: key chords that become commands or system commands
// (with acceleratorSource) for the frame that holds the table. A key goes
// to the table of the innermost frame around the focus window that has
// one, inside the focus window's own top-level window (and its pop-up
// menus): a key typed in a dialog never reaches its owner's table, and
// while a modal window takes the input no frame outside it translates. A
// chord the table does not hold, and one a focused text field edits with
// (Ctrl+A, Delete, a character), goes on to the window as usual.
//
// Threads: the calls may be made on any thread; tables are guarded by one
// lock, keys are translated on the GUI thread.
#include <cstdint>

#include "platform/rc/ResourceTable.h"
#include "platform/ui/IEvent.h"
#include "plugins/WinCalls.h"

class IFrameWindow;
class IResourceLibrary;

// An accelerator table handle: pointer-sized, 0 for none.
using HACCEL = uintptr_t;

// The table as WinCopyAccelTable copies it: a count and the entries, each
// flags (AccelFlag), key (a character code or an AccelTemplate VirtualKey)
// and command.
struct ACCEL {
  uint32_t flags;
  uint32_t key;
  uint32_t command;
};
struct ACCELTABLE {
  uint32_t count;
  uint32_t codePage;
  ACCEL entries[1];
};
// The bytes of a table of `count` entries.
constexpr uint32_t accelTableSize(uint32_t count) {
  return static_cast<uint32_t>(offsetof(ACCELTABLE, entries) + count * sizeof(ACCEL));
}

// Makes a table from the bytes of an ACCELTABLE; 0 for a null table.
HACCEL WinCreateAccelTable(HAB hab, const ACCELTABLE* table);
// Copies at most `maxBytes` of the table into `buffer` and returns the bytes
// copied; with no buffer, returns the size of the whole table. 0 for an
// unknown handle.
uint32_t WinCopyAccelTable(HACCEL accel, ACCELTABLE* buffer, uint32_t maxBytes);
// False for an unknown or null handle. A frame that holds the table loses it.
bool WinDestroyAccelTable(HACCEL accel);
// Gives `frame` the table (0 takes it away); false for an unknown window
// or table.
bool WinSetAccelTable(HAB hab, HACCEL accel, HWND frame);
HACCEL WinQueryAccelTable(HAB hab, HWND frame);

// The keyboard event's virtual key as an accelerator key, and back; 0 and
// noVirtualKey where the other side has no such key.
uint32_t accelKeyOf(IKeyboardEvent::VirtualKey key);
IKeyboardEvent::VirtualKey keyboardKeyOf(uint32_t accelKey);

// The table of a frame, from a resource or an existing handle; it is the
// frame's table while the object lives.
class IAccelerator {
public:
  // Table `id` of `library` (the user resource library for null). A
  // missing table raises IAccessError.
  IAccelerator(uint32_t id, IFrameWindow* frame, const IResourceLibrary* library = nullptr);
  // Uses the table of `handle`, which the caller keeps.
  IAccelerator(HACCEL handle, IFrameWindow* frame);
  IAccelerator(const IAccelerator&) = delete;
  IAccelerator& operator=(const IAccelerator&) = delete;
  ~IAccelerator();
  HACCEL handle() const { return handle_; }

private:
  HACCEL handle_;
  IFrameWindow* frame_;
  bool owned_;
};

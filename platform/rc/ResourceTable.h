#pragma once
// The compiled resource table of a module and the records read from it.
//
// A table is one byte block: the header "VLRT", the format version, the
// number of entries, then one directory entry a resource (type, id, offset
// and size of its payload, sorted by type and id), then the payloads. All
// numbers are little-endian 32-bit values; texts are a length and UTF-8 bytes.
// `vlrc` writes tables with ResourceTableWriter; the loaders read them with
// ResourceTableView and the parse functions, which check every offset and
// length, so a damaged table is refused with ResourceFormatError and never
// read past its end.
//
// Neither side owns threads or state: every function may run on any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class ResourceType : uint32_t {
  string = 1,
  menu = 2,
  accelTable = 3,
  dialog = 4,
  bitmap = 5,
  icon = 6,
  pointer = 7,
  helpTable = 8,
  data = 9,
};

// The keyword of a type in scripts and messages ("string", "menu" ...).
const char* resourceTypeName(ResourceType type);

class ResourceFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// ---- Menus ---------------------------------------------------------------

enum MenuItemFlag : uint32_t {
  kMenuSeparator = 0x1,
  kMenuSubmenu = 0x2,
  kMenuChecked = 0x4,
  kMenuDisabled = 0x8,
};

// A "~" in the text marks the following character as the mnemonic.
struct MenuItem {
  int32_t id = 0;
  uint32_t flags = 0;
  std::string text;
  std::vector<MenuItem> items;  // the submenu, when kMenuSubmenu is set

  bool isSeparator() const { return flags & kMenuSeparator; }
  bool hasSubmenu() const { return flags & kMenuSubmenu; }
  bool isChecked() const { return flags & kMenuChecked; }
  bool isDisabled() const { return flags & kMenuDisabled; }
};

struct MenuTemplate {
  std::vector<MenuItem> items;
  // The item with that id anywhere in the tree; null when there is none.
  const MenuItem* findItem(int32_t id) const;
};

// ---- Accelerator tables ---------------------------------------------------

enum AccelFlag : uint32_t {
  kAccelChar = 0x1,        // key is a character code
  kAccelVirtualKey = 0x2,  // key is a VirtualKey
  kAccelShift = 0x4,
  kAccelCtrl = 0x8,
  kAccelAlt = 0x10,
  kAccelSysCommand = 0x20,  // the command is a system command
  kAccelHelp = 0x40,        // the key asks for help instead of a command
};

enum VirtualKey : uint32_t {
  vkBackspace = 1, vkTab, vkEnter, vkEsc, vkSpace, vkPageUp, vkPageDown, vkEnd, vkHome,
  vkLeft, vkUp, vkRight, vkDown, vkInsert, vkDelete,
  vkF1, vkF2, vkF3, vkF4, vkF5, vkF6, vkF7, vkF8, vkF9, vkF10, vkF11, vkF12,
};

// The script name of a virtual key ("F1", "Delete" ...); empty for none.
std::string_view virtualKeyName(uint32_t key);
std::optional<uint32_t> virtualKeyByName(std::string_view name);

struct AccelEntry {
  uint32_t key = 0;
  uint32_t flags = 0;
  uint32_t command = 0;
};

struct AccelTemplate {
  std::vector<AccelEntry> entries;
};

// ---- Dialog templates ------------------------------------------------------

// Style bits of a dialog frame or a control; the script writes their names.
enum DialogStyle : uint32_t {
  kStyleVisible = 0x1,
  kStyleDisabled = 0x2,
  kStyleTabStop = 0x4,
  kStyleGroup = 0x8,
  kStyleTitleBar = 0x10,
  kStyleSysMenu = 0x20,
  kStyleBorder = 0x40,
  kStyleSizeBorder = 0x80,
  kStyleDialogBorder = 0x100,
  kStyleDefault = 0x200,      // the default push button
  kStyleLeft = 0x400,         // text alignment
  kStyleCenter = 0x800,
  kStyleRight = 0x1000,
  kStyleVertical = 0x2000,    // sliders and scroll bars; horizontal otherwise
  kStyleReadOnly = 0x4000,
  kStyleAutoCheck = 0x8000,   // check boxes and radio buttons toggle themselves
  kStyleMultiSelect = 0x10000,
  kStyleDropDown = 0x20000,
  kStyleMaster = 0x40000,     // spin buttons
  kStyleNumeric = 0x80000,
  kStyleWordBreak = 0x100000,
};

std::optional<uint32_t> dialogStyleByName(std::string_view name);

// The control classes a script may name; a quoted name is a private class.
std::span<const std::string_view> controlClassNames();

// Positions and sizes are dialog units with the origin at the lower left of
// the dialog. Controls are kept in template order, which is the tab order.
struct DialogControl {
  std::string className;
  int32_t id = 0;
  std::string text;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  // Class data by name: "steps" of a slider, "min" and "max" of a spin
  // button, "limit" of an entry field.
  std::vector<std::pair<std::string, int32_t>> properties;

  std::optional<int32_t> property(std::string_view name) const;
};

struct DialogTemplate {
  std::string title;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  std::vector<DialogControl> controls;
  // The first control with that id; null when there is none.
  const DialogControl* findControl(int32_t id) const;
};

// ---- Help tables -------------------------------------------------------------

// One window of a help table: its extended help panel and the help panel of
// each of its controls or commands.
struct HelpWindow {
  uint32_t windowId = 0;
  uint32_t extendedPanel = 0;
  std::vector<std::pair<uint32_t, uint32_t>> items;  // id, panel
};

struct HelpTable {
  std::vector<HelpWindow> windows;
};

// ---- Images -------------------------------------------------------------------

enum class ImageFormat { bmp, png };

// The format of image bytes by their signature; none for anything else.
std::optional<ImageFormat> imageFormatOf(std::span<const uint8_t> bytes);

// ---- Encoding and decoding ---------------------------------------------------

std::vector<uint8_t> encodeMenu(const MenuTemplate& menu);
std::vector<uint8_t> encodeAccelTable(const AccelTemplate& table);
std::vector<uint8_t> encodeDialog(const DialogTemplate& dialog);
std::vector<uint8_t> encodeHelpTable(const HelpTable& table);

MenuTemplate parseMenu(std::span<const uint8_t> payload);
AccelTemplate parseAccelTable(std::span<const uint8_t> payload);
DialogTemplate parseDialog(std::span<const uint8_t> payload);
HelpTable parseHelpTable(std::span<const uint8_t> payload);

inline constexpr uint32_t kResourceTableVersion = 1;

// Collects payloads and writes the table block. Adding a second resource of
// the same type and id raises std::invalid_argument.
class ResourceTableWriter {
public:
  void add(ResourceType type, uint32_t id, std::vector<uint8_t> payload);
  bool contains(ResourceType type, uint32_t id) const;
  std::vector<uint8_t> write() const;

private:
  struct Entry {
    ResourceType type;
    uint32_t id;
    std::vector<uint8_t> payload;
  };
  std::vector<Entry> entries_;
};

// Reads the directory of a table block, which must outlive the view. The
// constructor checks the header and every directory entry.
class ResourceTableView {
public:
  explicit ResourceTableView(std::span<const uint8_t> table);
  // The payload of that resource; none when the table lacks it.
  std::optional<std::span<const uint8_t>> find(ResourceType type, uint32_t id) const;
  std::size_t count() const { return count_; }

private:
  std::span<const uint8_t> table_;
  std::size_t count_ = 0;
};

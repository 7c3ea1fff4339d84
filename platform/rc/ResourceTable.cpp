/*
 * Turns menus, accelerator tables, dialogs and help tables into byte payloads and back, and packs
 * payloads into one table block that is searched in place. Each encode function writes its fields
 * through a ByteWriter, and the matching parse function reads them through a ByteReader in the
 * same order, so both must change together. ResourceTableWriter keeps payloads in the order they
 * were added and sorts them only when writing; ResourceTableView checks that order once in its
 * constructor, and its binary search relies on it. The view does not look inside payloads, so a
 * fault within a record shows only when that record is parsed.
 */
#include "platform/rc/ResourceTable.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

constexpr uint8_t kMagic[4] = {'V', 'L', 'R', 'T'};
// Magic, format version and entry count, four bytes each.
constexpr std::size_t kHeaderSize = 12;
// Type, id, payload offset and payload size, four bytes each. Entry i starts at 12 + 16 * i, so
// entry 2 starts at byte 44.
constexpr std::size_t kEntrySize = 16;
// Nesting deeper than this is refused, so a damaged menu cannot exhaust the stack.
constexpr int kMaxMenuDepth = 16;

// Appends fields with no padding and no field marks; a reader can find its way only by knowing the
// sequence.
class ByteWriter {
public:
  void u32(uint32_t value) {
    // Lowest byte first, whatever the byte order of the machine: 0x1234 becomes 34 12 00 00. The
    // cast keeps the low eight bits of the shifted value.
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>(value >> shift));
  }
  void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
  void text(std::string_view text) {
    u32(static_cast<uint32_t>(text.size()));
    raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  void raw(const uint8_t* data, std::size_t size) { bytes_.append(reinterpret_cast<const char*>(data), size); }
  std::vector<uint8_t> take() const { return std::vector<uint8_t>(bytes_.begin(), bytes_.end()); }

private:
  // Collected in a string: GCC 12 misreads growing a vector byte by byte as an overflow.
  std::string bytes_;
};

// Walks a payload from front to back without copying it, so the bytes must outlive the reader.
// pos_ never passes the end, because each advance follows a need() for the same number of bytes.
class ByteReader {
public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint32_t u32() {
    need(4);
    uint32_t value = static_cast<uint32_t>(bytes_[pos_]) | static_cast<uint32_t>(bytes_[pos_ + 1]) << 8 |
                     static_cast<uint32_t>(bytes_[pos_ + 2]) << 16 | static_cast<uint32_t>(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return value;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  std::string text() {
    uint32_t length = u32();
    // Checked before the string is built, so a damaged length neither reads past the end nor asks
    // for a huge allocation.
    need(length);
    std::string result(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return result;
  }
  // A count of records that each take at least `minSize` bytes; a count
  // that cannot fit in what is left is refused before anything is reserved.
  uint32_t count(std::size_t minSize) {
    uint32_t n = u32();
    // Dividing what is left avoids a product of n and minSize that could overflow. With 24 bytes
    // left and records of at least 12, a count of 2 passes and 3 is refused.
    if (n > (bytes_.size() - pos_) / minSize) throw ResourceFormatError("resource record count out of range");
    return n;
  }
  void end() const {
    // Called once the last field is read; bytes left over mean that the payload does not have the
    // expected layout.
    if (pos_ != bytes_.size()) throw ResourceFormatError("trailing bytes after a resource record");
  }

private:
  void need(std::size_t n) const {
    // Compares with the remaining size instead of adding n to pos_, which could wrap around where
    // size_t has 32 bits.
    if (n > bytes_.size() - pos_) throw ResourceFormatError("resource record cut short");
  }
  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Does no range check of its own: the caller must know that four bytes exist at `at`. Assembling
// the value from single bytes also works at unaligned offsets.
uint32_t readU32(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void writeItems(ByteWriter& out, const std::vector<MenuItem>& items) {
  out.u32(static_cast<uint32_t>(items.size()));
  for (const MenuItem& item : items) {
    // The submenu bit tells readItems that a nested list follows, so it has to agree with what is
    // written. An item with children but without the bit gets it: flags 0x4 are written as 0x6. An
    // item with the bit but no children keeps it and is followed by a count of 0.
    uint32_t flags = item.flags & ~kMenuSubmenu;
    if (!item.items.empty() || item.hasSubmenu()) flags |= kMenuSubmenu;
    out.i32(item.id);
    out.u32(flags);
    out.text(item.text);
    if (flags & kMenuSubmenu) writeItems(out, item.items);
  }
}

std::vector<MenuItem> readItems(ByteReader& in, int depth) {
  // The top level has depth 0 and each submenu adds 1, so a list at depth 16 is still read and one
  // at 17 is refused.
  if (depth > kMaxMenuDepth) throw ResourceFormatError("menu nested too deeply");
  // An item takes at least 12 bytes: id, flags and the length of its text.
  std::vector<MenuItem> items(in.count(12));
  for (MenuItem& item : items) {
    item.id = in.i32();
    item.flags = in.u32();
    item.text = in.text();
    if (item.flags & kMenuSubmenu) item.items = readItems(in, depth + 1);
  }
  return items;
}

// Searches depth first, each item before its own submenu, so with duplicate ids the first one in
// script order wins. Separators are passed over even when their id matches.
const MenuItem* findIn(const std::vector<MenuItem>& items, int32_t id) {
  for (const MenuItem& item : items) {
    if (!item.isSeparator() && item.id == id) return &item;
    if (const MenuItem* found = findIn(item.items, id)) return found;
  }
  return nullptr;
}

struct StyleName {
  std::string_view name;
  uint32_t bit;
};

// Searched by name from the front, so the order of the rows carries no meaning.
constexpr StyleName kStyleNames[] = {
    {"visible", kStyleVisible},     {"disabled", kStyleDisabled},     {"tabstop", kStyleTabStop},
    {"group", kStyleGroup},         {"titlebar", kStyleTitleBar},     {"sysmenu", kStyleSysMenu},
    {"border", kStyleBorder},       {"sizeborder", kStyleSizeBorder}, {"dialogborder", kStyleDialogBorder},
    {"default", kStyleDefault},     {"left", kStyleLeft},             {"center", kStyleCenter},
    {"right", kStyleRight},         {"vertical", kStyleVertical},     {"readonly", kStyleReadOnly},
    {"autocheck", kStyleAutoCheck}, {"multiselect", kStyleMultiSelect}, {"dropdown", kStyleDropDown},
    {"master", kStyleMaster},       {"numeric", kStyleNumeric},       {"wordbreak", kStyleWordBreak},
};

// Only a list of names for callers; parseDialog accepts whatever class name the payload holds.
constexpr std::string_view kControlClasses[] = {
    "button", "static", "entry", "checkbox", "radiobutton", "groupbox", "listbox", "combobox",
    "slider", "spinbutton", "mle", "notebook", "container", "scrollbar", "progress", "canvas",
};

// Indexed by VirtualKey value, so the order must follow that enum exactly: Backspace is 1, Delete
// 15 and F12 27. Slot 0 is a filler because the keys count from 1.
constexpr std::string_view kVirtualKeyNames[] = {
    "",      "Backspace", "Tab", "Enter", "Esc", "Space", "PageUp", "PageDown", "End", "Home",
    "Left",  "Up",        "Right", "Down", "Insert", "Delete",
    "F1",    "F2",        "F3",  "F4",    "F5",  "F6",    "F7",     "F8",       "F9",  "F10", "F11", "F12",
};

}  // namespace

const char* resourceTypeName(ResourceType type) {
  switch (type) {
    case ResourceType::string: return "string";
    case ResourceType::menu: return "menu";
    case ResourceType::accelTable: return "accelerators";
    case ResourceType::dialog: return "dialog";
    case ResourceType::bitmap: return "bitmap";
    case ResourceType::icon: return "icon";
    case ResourceType::pointer: return "pointer";
    case ResourceType::helpTable: return "helptable";
    case ResourceType::data: return "data";
  }
  // Reached only by a value outside the enum, such as a number from elsewhere cast to
  // ResourceType.
  return "resource";
}

const MenuItem* MenuTemplate::findItem(int32_t id) const { return findIn(items, id); }

std::string_view virtualKeyName(uint32_t key) {
  return key < std::size(kVirtualKeyNames) ? kVirtualKeyNames[key] : std::string_view();
}

std::optional<uint32_t> virtualKeyByName(std::string_view name) {
  // Starts at 1 so that the filler in slot 0 can never be returned as a key.
  for (uint32_t key = 1; key < std::size(kVirtualKeyNames); ++key)
    if (kVirtualKeyNames[key] == name) return key;
  return std::nullopt;
}

std::optional<uint32_t> dialogStyleByName(std::string_view name) {
  for (const StyleName& style : kStyleNames)
    if (style.name == name) return style.bit;
  return std::nullopt;
}

std::span<const std::string_view> controlClassNames() { return kControlClasses; }

// An absent property gives no value, which a caller can tell apart from a property set to 0. The
// first entry of that name wins.
std::optional<int32_t> DialogControl::property(std::string_view name) const {
  for (const auto& [key, value] : properties)
    if (key == name) return value;
  return std::nullopt;
}

const DialogControl* DialogTemplate::findControl(int32_t id) const {
  for (const DialogControl& control : controls)
    if (control.id == id) return &control;
  return nullptr;
}

// Looks at the signature and the length only; the image may still fail to decode.
std::optional<ImageFormat> imageFormatOf(std::span<const uint8_t> bytes) {
  static constexpr uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0) return ImageFormat::png;
  // A BMP file header is 14 bytes, followed by an info header of at least 12.
  if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') return ImageFormat::bmp;
  return std::nullopt;
}

std::vector<uint8_t> encodeMenu(const MenuTemplate& menu) {
  ByteWriter out;
  writeItems(out, menu.items);
  return out.take();
}

MenuTemplate parseMenu(std::span<const uint8_t> payload) {
  ByteReader in(payload);
  MenuTemplate menu;
  menu.items = readItems(in, 0);
  // Without this check a payload with extra bytes after a complete menu would be accepted.
  in.end();
  return menu;
}

std::vector<uint8_t> encodeAccelTable(const AccelTemplate& table) {
  ByteWriter out;
  out.u32(static_cast<uint32_t>(table.entries.size()));
  for (const AccelEntry& entry : table.entries) {
    out.u32(entry.key);
    out.u32(entry.flags);
    out.u32(entry.command);
  }
  return out.take();
}

AccelTemplate parseAccelTable(std::span<const uint8_t> payload) {
  ByteReader in(payload);
  AccelTemplate table;
  // An entry is exactly three 32-bit numbers, hence 12 bytes.
  table.entries.resize(in.count(12));
  for (AccelEntry& entry : table.entries) {
    entry.key = in.u32();
    entry.flags = in.u32();
    entry.command = in.u32();
  }
  in.end();
  return table;
}

std::vector<uint8_t> encodeDialog(const DialogTemplate& dialog) {
  ByteWriter out;
  out.text(dialog.title);
  for (int32_t v : {dialog.x, dialog.y, dialog.cx, dialog.cy}) out.i32(v);
  out.u32(dialog.style);
  // The count comes before the controls because parseDialog needs it to size its vector first. The
  // controls follow in vector order, which keeps the tab order.
  out.u32(static_cast<uint32_t>(dialog.controls.size()));
  for (const DialogControl& control : dialog.controls) {
    out.text(control.className);
    out.i32(control.id);
    out.text(control.text);
    for (int32_t v : {control.x, control.y, control.cx, control.cy}) out.i32(v);
    out.u32(control.style);
    out.u32(static_cast<uint32_t>(control.properties.size()));
    for (const auto& [name, value] : control.properties) {
      out.text(name);
      out.i32(value);
    }
  }
  return out.take();
}

DialogTemplate parseDialog(std::span<const uint8_t> payload) {
  ByteReader in(payload);
  DialogTemplate dialog;
  dialog.title = in.text();
  dialog.x = in.i32();
  dialog.y = in.i32();
  dialog.cx = in.i32();
  dialog.cy = in.i32();
  dialog.style = in.u32();
  dialog.controls.resize(in.count(40));
  for (DialogControl& control : dialog.controls) {
    control.className = in.text();
    control.id = in.i32();
    control.text = in.text();
    control.x = in.i32();
    control.y = in.i32();
    control.cx = in.i32();
    control.cy = in.i32();
    control.style = in.u32();
    // A property takes at least 8 bytes: the length of its name and its value.
    control.properties.resize(in.count(8));
    for (auto& [name, value] : control.properties) {
      name = in.text();
      value = in.i32();
    }
  }
  in.end();
  return dialog;
}

std::vector<uint8_t> encodeHelpTable(const HelpTable& table) {
  ByteWriter out;
  out.u32(static_cast<uint32_t>(table.windows.size()));
  for (const HelpWindow& window : table.windows) {
    out.u32(window.windowId);
    out.u32(window.extendedPanel);
    out.u32(static_cast<uint32_t>(window.items.size()));
    for (const auto& [id, panel] : window.items) {
      out.u32(id);
      out.u32(panel);
    }
  }
  return out.take();
}

HelpTable parseHelpTable(std::span<const uint8_t> payload) {
  ByteReader in(payload);
  HelpTable table;
  // A window takes at least 12 bytes: its id, its extended panel and the count of its items. Each
  // item then takes exactly 8.
  table.windows.resize(in.count(12));
  for (HelpWindow& window : table.windows) {
    window.windowId = in.u32();
    window.extendedPanel = in.u32();
    window.items.resize(in.count(8));
    for (auto& [id, panel] : window.items) {
      id = in.u32();
      panel = in.u32();
    }
  }
  in.end();
  return table;
}

void ResourceTableWriter::add(ResourceType type, uint32_t id, std::vector<uint8_t> payload) {
  // Duplicates are refused here because the directory must be strictly ascending;
  // ResourceTableView would reject a table with two equal keys. The check scans all entries added
  // so far.
  if (contains(type, id)) throw std::invalid_argument("duplicate resource");
  entries_.push_back({type, id, std::move(payload)});
}

bool ResourceTableWriter::contains(ResourceType type, uint32_t id) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.type == type && e.id == id; });
}

std::vector<uint8_t> ResourceTableWriter::write() const {
  // Sorts pointers, so the payloads are not copied and the writer stays unchanged; write() can be
  // called again after further add() calls.
  std::vector<const Entry*> sorted;
  for (const Entry& entry : entries_) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
    // Enum values compare by their number, which gives the same order as the plain 32-bit keys
    // that the view compares.
    return std::tie(a->type, a->id) < std::tie(b->type, b->id);
  });
  ByteWriter out;
  out.raw(kMagic, sizeof kMagic);
  out.u32(kResourceTableVersion);
  out.u32(static_cast<uint32_t>(sorted.size()));
  // Payloads start right after the directory. With two entries that is 12 + 32 = 44; if the first
  // payload has 5 bytes, the second starts at 49.
  std::size_t offset = kHeaderSize + kEntrySize * sorted.size();
  for (const Entry* entry : sorted) {
    out.u32(static_cast<uint32_t>(entry->type));
    out.u32(entry->id);
    out.u32(static_cast<uint32_t>(offset));
    out.u32(static_cast<uint32_t>(entry->payload.size()));
    offset += entry->payload.size();
  }
  // Must run in the same order as the directory loop, or the offsets written there would point at
  // the wrong payloads.
  for (const Entry* entry : sorted) out.raw(entry->payload.data(), entry->payload.size());
  return out.take();
}

ResourceTableView::ResourceTableView(std::span<const uint8_t> table) : table_(table) {
  // The size is tested first, so the magic, version and count can be read and the subtraction
  // below cannot wrap.
  if (table.size() < kHeaderSize || std::memcmp(table.data(), kMagic, 4) != 0)
    throw ResourceFormatError("not a resource table");
  if (readU32(table, 4) != kResourceTableVersion) throw ResourceFormatError("unknown resource table version");
  uint32_t count = readU32(table, 8);
  if (count > (table.size() - kHeaderSize) / kEntrySize) throw ResourceFormatError("resource directory cut short");
  std::tuple<uint32_t, uint32_t> previous{0, 0};
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = kHeaderSize + i * kEntrySize;
    std::tuple<uint32_t, uint32_t> key{readU32(table, at), readU32(table, at + 4)};
    // Held in 64 bits so that the sum of offset and size cannot wrap: 0xFFFFFFFF + 2 would be 1 in
    // 32 bits and pass the test.
    uint64_t offset = readU32(table, at + 8);
    uint64_t size = readU32(table, at + 12);
    if (offset + size > table.size()) throw ResourceFormatError("resource payload outside the table");
    // Strictly ascending, so equal keys are refused too. The first entry has no predecessor and
    // passes with any key.
    if (i > 0 && !(previous < key)) throw ResourceFormatError("resource directory out of order");
    previous = key;
  }
  count_ = count;
}

// Returns a part of the table itself, valid as long as the table's bytes are. An empty payload
// gives an empty span, not nullopt.
std::optional<std::span<const uint8_t>> ResourceTableView::find(ResourceType type, uint32_t id) const {
  std::tuple<uint32_t, uint32_t> wanted{static_cast<uint32_t>(type), id};
  std::size_t low = 0, high = count_;
  // The wanted entry, if present, lies in [low, high). Among three entries the last is found by
  // trying index 1, then 2. An empty table skips the loop.
  while (low < high) {
    std::size_t mid = low + (high - low) / 2;
    std::size_t at = kHeaderSize + mid * kEntrySize;
    std::tuple<uint32_t, uint32_t> key{readU32(table_, at), readU32(table_, at + 4)};
    // Needs no range check, because the constructor has already compared each offset and size with
    // the table.
    if (key == wanted) return table_.subspan(readU32(table_, at + 8), readU32(table_, at + 12));
    if (key < wanted) low = mid + 1;
    else high = mid;
  }
  return std::nullopt;
}

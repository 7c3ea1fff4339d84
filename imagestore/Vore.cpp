/*
 * Gathers the helpers that the rest of the program calls for memory, message texts, colour
 * arithmetic, input checks, the error log and small window tasks. Failures in the lower helpers
 * leave as exceptions whose text comes from the message file, while the message box functions at
 * the end swallow exceptions so that reporting one cannot raise another. The state kept here is
 * the high-memory flag and the log stream; a flag change affects later allocations only, and log
 * output is dropped until openErrorLog has succeeded.
 */
#include "imagestore/Vore.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "imagestore/CodePage.h"
#include "imagestore/MainWindowInterface.h"
#include "platform/system/DosMemory.h"
#include "platform/system/DosMessage.h"
#include "platform/system/WinError.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/INumericSpinButton.h"

namespace {
// Relaxed order is enough because the flag is a lone number that publishes no other data.
std::atomic<uint32_t> virtualMemoryFlag{0};

[[noreturn]] void throwOutOfMemory() {
  throwMessage<IOutOfMemory>(8, ILOCATION("Vore", "allocMem(unsigned long,Boolean)"));
}
}  // namespace

void setVirtualMemoryFlag(uint32_t flag) { virtualMemoryFlag.store(flag, std::memory_order_relaxed); }

void* allocMem(std::size_t size, bool highMemory) {
  const uint32_t baseFlags = PAG_COMMIT | PAG_READ | PAG_WRITE;
  void* memory = nullptr;
  uint32_t rc;
  if (highMemory) {
    rc = DosAllocMem(&memory, size, baseFlags | virtualMemoryFlag.load(std::memory_order_relaxed));
    // The system may refuse the extra flag, so the request is repeated without it before it counts
    // as failed.
    if (rc == ERROR_INVALID_PARAMETER) rc = DosAllocMem(&memory, size, baseFlags);
  } else {
    rc = DosAllocMem(&memory, size, baseFlags);
  }
  if (rc == NO_ERROR) return memory;
  // Each failure leaves as an exception, so a caller need not test the result for null.
  if (rc == ERROR_NOT_ENOUGH_MEMORY) throwOutOfMemory();
  IAccessError error(buildApiErrorText("DosAllocMem", rc), 21, IException::recoverable);
  error.setErrorCodeGroup(kErrorGroup);
  error.addLocation(ILOCATION("Vore", "allocMem(unsigned long,Boolean)"));
  throw error;
}

void* allocMem(std::size_t count, std::size_t elementSize, bool highMemory) {
  std::size_t total = 0;
  // Without this check a wrapped product would yield a block far too small: 2^62 elements of 8
  // bytes wrap to 0 in 64 bits.
  if (__builtin_mul_overflow(count, elementSize, &total)) throwOutOfMemory();
  return allocMem(total, highMemory);
}

void setMessageFile(const IString& fileName) { setMessageFileName(fileName); }

IMessageText buildMessageText(uint32_t number, std::initializer_list<const char*> inserts) {
  return messageText(number, inserts);
}

// Message 21 takes the name of the failed call first and its return code, turned into text,
// second.
IMessageText buildApiErrorText(const char* callName, uint32_t returnCode) {
  IString code(returnCode);
  return messageText(21, {callName, code});
}

IString getLongName(const char* path) {
  char value[279];
  // The value comes back without a terminating zero, so its length is passed on below. One longer
  // than the buffer gives ERANGE and counts as no long name; an empty one falls back to the path
  // as well.
  ssize_t got = ::getxattr(path, "user.LONGNAME", value, sizeof value);
  if (got < 0) {
    // No attribute, a file system without user attributes, or an attribute
    // this user may not read: no long name. A path that names nothing fails.
    if (errno != ENODATA && errno != ENOTSUP && errno != ERANGE && errno != EACCES && errno != EPERM)
      throwMessage<IAccessError>(22, ILOCATION("Vore", "getLongName(const char*)"));
    got = 0;
  }
  if (got > 0) return IString(value, static_cast<std::size_t>(got));
  IString whole(path);
  std::size_t slash = whole.lastIndexOf('/');
  return slash ? whole.subString(slash + 1) : whole;
}

// Splits the hue into a sector number i and the fraction f within it; p is the lowest channel, v
// the highest, and q falls or t rises between them. Hue 1.5 sectors, saturation 0.5 and value 201
// give i = 1, f = 0.5, p = 100, q = 150, so the colour is red 150, green 201, blue 100. Fractions
// are cut off, not rounded.
void hsvToRgb(double hue, double saturation, double value, uint8_t& red, uint8_t& green, uint8_t& blue) {
  if (saturation == 0.0) {
    red = green = blue = static_cast<uint8_t>(static_cast<int32_t>(value));
    return;
  }
  auto clamp = [](int32_t x) { return static_cast<uint8_t>(x < 0 ? 0 : (x > 255 ? 255 : x)); };
  int32_t i = static_cast<int32_t>(hue / kHueSector);
  double f = hue / kHueSector - i;
  uint8_t p = clamp(static_cast<int32_t>(value * (1.0 - saturation)));
  uint8_t q = clamp(static_cast<int32_t>(value * (1.0 - saturation * f)));
  uint8_t t = clamp(static_cast<int32_t>(value * (1.0 - saturation * (1.0 - f))));
  uint8_t v = clamp(static_cast<int32_t>(value));
  switch (i) {
    case 1: red = q; green = v; blue = p; break;
    case 2: red = p; green = v; blue = t; break;
    case 3: red = p; green = q; blue = v; break;
    case 4: red = t; green = p; blue = v; break;
    case 5: red = v; green = p; blue = q; break;
    // Takes sector 0 and also sector 6, which a hue of a full 2 pi can reach; there f is about 0,
    // so the result joins up with red.
    default: red = v; green = t; blue = p; break;
  }
}

void rgbToHsv(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& saturation, double& value) {
  uint8_t largest = std::max(red, std::max(green, blue));
  uint8_t smallest = std::min(red, std::min(green, blue));
  value = largest;
  // Greys have no hue, and leaving here also keeps black from dividing by zero below.
  if (smallest == largest) {
    saturation = 0.0;
    hue = 0.0;
    return;
  }
  double d = static_cast<double>(largest - smallest);
  saturation = d / largest;
  if (red == largest) {
    hue = (static_cast<double>(green) - blue) * kHueSector / d;
    // Hues between magenta and red come out negative and are moved up one turn: red 200, green 50,
    // blue 100 gives -1/3 sector, about -0.35, which becomes about 5.93.
    if (hue < 0.0) hue += 2.0 * kPi;
  } else if (green == largest) {
    hue = ((static_cast<double>(blue) - red) / d + 2.0) * kHueSector;
  } else {
    hue = ((static_cast<double>(red) - green) / d + 4.0) * kHueSector;
  }
}

namespace {
// Converts each source separately and keeps one component of it, then returns a new pixel. Since
// the sources are read completely before the caller assigns the result, the output may be the same
// object as an input. A grey hue source supplies hue 0, so any saturation taken from elsewhere
// tints towards red.
PixelColor hsvBlend(const PixelColor& hueFrom, const PixelColor& saturationFrom, const PixelColor& valueFrom,
                    uint32_t alpha) {
  auto hsv = [](const PixelColor& c, double& h, double& s, double& v) {
    rgbToHsv(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green), static_cast<uint8_t>(c.blue), h, s, v);
  };
  double h, s, v, unused1, unused2;
  hsv(hueFrom, h, unused1, unused2);
  hsv(saturationFrom, unused1, s, unused2);
  hsv(valueFrom, unused1, unused2, v);
  uint8_t red, green, blue;
  hsvToRgb(h, s, v, red, green, blue);
  return PixelColor{blue, green, red, alpha};
}
}  // namespace

void blendHue(const PixelColor& paint, const PixelColor& base, PixelColor& out) {
  out = hsvBlend(paint, base, base, out.alpha);
}

void blendHsv5(const PixelColor& paint, const PixelColor& base, PixelColor& out) {
  out = hsvBlend(base, paint, base, out.alpha);
}

void blendHsv7(const PixelColor& paint, const PixelColor& base, PixelColor& out) {
  out = hsvBlend(paint, paint, base, out.alpha);
}

// Read in pairs with the denominators: index 0 is 1/8, index 7 is 3/4, index 9 is 3/2 and index 16
// is 8/1.
const uint32_t zoomNumerator[kZoomSteps] = {1, 1, 1, 1, 1, 1, 1, 3, 1, 3, 2, 3, 4, 5, 6, 7, 8};
const uint32_t zoomDenominator[kZoomSteps] = {8, 7, 6, 5, 4, 3, 2, 4, 1, 2, 1, 1, 1, 1, 1, 1, 1};

void zoomScale(uint8_t index, double& x, double& y) {
  if (index >= kZoomSteps) index = kZoomOneToOne;
  // Multiplying first keeps the arithmetic in double; the integer quotient 3/4 would be 0. At
  // index 7 an x of 100 becomes 75.
  x = x * zoomNumerator[index] / zoomDenominator[index];
  y = y * zoomNumerator[index] / zoomDenominator[index];
}

// Null and empty text pass, so a caller that needs a name must test for one itself.
bool isValidFileName(const char* text) {
  if (!text) return true;
  // Unsigned bytes are needed for the 0x80 test, as plain char may be signed.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p >= 0x80) {
      // A multi-byte character: its bytes are never one of the reserved ones.
      continue;
    }
    if (std::strchr("<>:\"/\\|", *p)) return false;
  }
  return true;
}

// Accepts one leading minus and at most one point, with no plus sign, blank or exponent: "-12.5"
// passes, "1.2.3" and "1e5" do not.
bool isDecimalNumber(const char* text) {
  if (!text || !*text) return false;
  const char* p = text;
  if (*p == '-') ++p;
  bool point = false;
  for (; *p; ++p) {
    if (*p == '.') {
      if (point) return false;
      point = true;
    } else if (*p < '0' || *p > '9') {
      return false;
    }
  }
  return true;
}

uint32_t queryLastError() { return WinGetLastError(); }
void setLastError(uint32_t code) { WinSetLastError(code); }

bool objectExists(const char* objectIdOrPath) {
  struct stat info;
  // lstat looks at a link itself, so a link whose target is gone still counts as existing.
  return objectIdOrPath && *objectIdOrPath && ::lstat(objectIdOrPath, &info) == 0;
}

namespace {
std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> logBuffer;
std::unique_ptr<std::ostream> logStream;
// A stream without a buffer discards what is written, so callers of errorLog can write without
// asking whether the log is open.
std::ostream nullStream(nullptr);
}  // namespace

void openErrorLog() {
  // A regular file of our own only: never follow a link planted in the
  // current directory, and write through the descriptor that was checked.
  int fd = ::open("error.log", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  // On failure logStream stays unset and logging is silently dropped.
  if (fd < 0) return;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return;
  }
  // The buffer takes over the descriptor, and the stream only points at the buffer, so the buffer
  // must outlive the stream.
  logBuffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out);
  logStream = std::make_unique<std::ostream>(logBuffer.get());
}

void closeErrorLog() {
  if (!logStream) return;
  // Destroying a plain ostream does not flush it, and it must go before the buffer it points at.
  logStream->flush();
  logStream.reset();
  logBuffer.reset();  // closes the descriptor
}

std::ostream& errorLog() { return logStream ? *logStream : nullStream; }

// ---------------------------------------------------------------- windows

namespace {
// Adapts showProductMessage to the reporter's signature; it is installed during static
// initialization, with no call from main.
void reportToUser(IException& exception) { showProductMessage(exception); }
// Exceptions that escape any window's handlers reach the user the same way.
[[maybe_unused]] const bool reporterInstalled = (setHandlerExceptionReporter(&reportToUser), true);
}  // namespace

uint32_t showMessage(uint32_t number, const IMessageBoxStyle& style) {
  return showMessageWithText(number, nullptr, style);
}

uint32_t showMessageWithText(uint32_t number, const char* insert, const IMessageBoxStyle& style) {
  if (!insert) return showMessageWithTexts(number, {}, style);
  return showMessageWithTexts(number, {insert}, style);
}

uint32_t showMessageWithTexts(uint32_t number, std::initializer_list<const char*> inserts,
                              const IMessageBoxStyle& style) {
  try {
    // At most 255 bytes of each, never half a character.
    std::vector<std::string> cut;
    // The inserts are copied so that they can be shortened; none may be null, which is why
    // showMessageWithText turns a null insert into an empty list.
    for (const char* insert : inserts) {
      cut.emplace_back(insert);
      if (cut.back().size() > 255) cut.back().resize(cutToCharacter(cut.back().c_str(), 255));
    }
    IString text;
    switch (cut.size()) {
      case 0: text = buildMessageText(number); break;
      case 1: text = buildMessageText(number, {cut[0].c_str()}); break;
      // Inserts after the second are ignored.
      default: text = buildMessageText(number, {cut[0].c_str(), cut[1].c_str()}); break;
    }
    IMessageBox box(mainWindowInterface()->messageBoxOwner());
    return box.show(text, style);
  } catch (...) {
    // Whatever failed, the caller gets a value that stands for no button.
    return IMessageBox::unknown;
  }
}

void showProductMessage(const IException& exception) {
  try {
    IString text;
    // The program's own messages are meant to be read alone; others get their class name in front
    // to show where they come from.
    if (IString(exception.errorCodeGroup()) == kErrorGroup)
      text = exception.text(0);
    else
      text = IString(exception.name()) + " " + exception.text(0);
    bool fatal = !exception.isRecoverable();
    IMessageBox box(mainWindowInterface()->messageBoxOwner());
    box.setTitle(kErrorGroup);
    box.show(text, fatal ? IMessageBox::okButton | IMessageBox::errorIcon | IMessageBox::systemModal | IMessageBox::moveable
                         : IMessageBox::okButton | IMessageBox::informationIcon | IMessageBox::moveable);
    // Never end a thread here: a job thread unwinds to its own end and
    // enables the main window again; the main thread asks the program to
    // end with a failure code, so the settings are still written.
    if (fatal && isGuiThread()) mainWindowInterface()->quit(1);
  } catch (...) {
  }
}

void clampEntrySelection(INumericSpinButton& spinButton) {
  if (spinButton.isValid()) return;
  IString text = spinButton.text();
  text.strip();
  // Empty or non-numeric text is left as typed. With limits 1 and 100, "250" goes to 100 and "-5"
  // to 1, while "abc" stays.
  if (text.isEmpty() || !(text.isDigits() || (text[0] == '-' && text.subString(2).isDigits()))) return;
  int32_t entered = spinButton.enteredValue();
  if (entered < spinButton.lowerLimit())
    spinButton.spinTo(spinButton.lowerLimit());
  else if (entered > spinButton.upperLimit())
    spinButton.spinTo(spinButton.upperLimit());
}

uint32_t queryModifierKeys(const IMouseEvent& event) {
  uint32_t flags = 0;
  if (event.isShiftKeyDown()) flags |= 1;
  if (event.isCtrlKeyDown()) flags |= 2;
  if (event.isAltKeyDown()) flags |= 4;
  return flags;
}

IWindowHandle createTabbedNotebook(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect) {
  auto* notebook = new INotebook(id, parent, owner, rect, IWindow::visible | INotebook::tabbedDialog);
  // The object deletes itself with its window, so the caller receives only a handle and must not
  // delete anything.
  notebook->setAutoDeleteObject();
  notebook->raise();
  return notebook->handle();
}

void setProgramFont(IWindow& window) {
  // Without a program font the window keeps the one it has.
  if (const IFont* font = mainWindowInterface()->programFont()) window.setFont(*font);
}

bool isPointerOverWindow(IWindowHandle handle) {
  IWindow* window = IWindow::windowWithHandle(handle);
  if (!window) return false;
  ISize size = window->size();
  IPoint low = IWindow::mapPoint(IPoint(0, 0), window, nullptr);
  // The last pixel is at size minus 1: a window 100 wide at x = 10 covers 10 to 109. Both corners
  // are mapped to desktop coordinates to match the pointer position. This is a plain rectangle
  // test, so windows lying on top do not matter.
  IPoint high = IWindow::mapPoint(IPoint(size.width() - 1, size.height() - 1), window, nullptr);
  IPoint pointer = IWindow::pointerPosition();
  return pointer.x() >= low.x() && pointer.x() <= high.x() && pointer.y() >= low.y() && pointer.y() <= high.y();
}

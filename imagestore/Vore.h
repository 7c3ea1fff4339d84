#pragma once
// The utility layer: memory for pixel buffers, message texts, colour
// conversion, the zoom table, validators and the error log. Every function
// may run on any thread.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <initializer_list>

#include "imagestore/PixelColor.h"
#include "platform/base/IException.h"
#include "platform/base/IString.h"

using IMessageText = IString;

class IMessageBoxStyle;
class IMouseEvent;
class INumericSpinButton;
class IRectangle;
class IWindow;
class IWindowHandle;

// Zero-filled committed memory of `size` bytes, released with DosFreeMem.
// Raises IOutOfMemory (message 8) or IAccessError (message 21).
void* allocMem(std::size_t size, bool highMemory);
// allocMem for count x elementSize bytes; a product that overflows is
// refused as out of memory.
void* allocMem(std::size_t count, std::size_t elementSize, bool highMemory);
// The value of "VertualMemory" (0 or 1024) that allocMem adds for high memory.
void setVirtualMemoryFlag(uint32_t flag);

// Message texts by number from the program's message file.
void setMessageFile(const IString& fileName);
IMessageText buildMessageText(uint32_t number, std::initializer_list<const char*> inserts = {});
IMessageText buildApiErrorText(const char* callName, uint32_t returnCode);

// Raises an exception of class E whose text is message `number`, with error
// id `number`, the program's error group and the location.
template <class E>
[[noreturn]] void throwMessage(uint32_t number, const IExceptionLocation& location,
                               std::initializer_list<const char*> inserts = {},
                               IException::Severity severity = IException::recoverable) {
  E error(buildMessageText(number, inserts), number, severity);
  error.setErrorCodeGroup("Velmora");
  error.addLocation(location);
  throw error;
}

// Message boxes with the text of message `number`, owned by the main window
// and modal; they return the button pressed (1 OK, 2 Cancel, 6 Yes, 7 No).
// Any thread may call them; they do not raise.
uint32_t showMessage(uint32_t number, const IMessageBoxStyle& style);
// With `insert` (at most 255 bytes of it) as the only insert.
uint32_t showMessageWithText(uint32_t number, const char* insert, const IMessageBoxStyle& style);
// With up to two inserts, each cut the same way.
uint32_t showMessageWithTexts(uint32_t number, std::initializer_list<const char*> inserts,
                              const IMessageBoxStyle& style);
// The reporter of a caught exception: shows the first text line (after the
// class name for an exception of another program) in a box owned by the
// main window. An unrecoverable exception is shown as an error; on the main
// thread the program is then told to quit with exit code 1, on any other
// thread the caller goes on and unwinds as it would. It does not raise.
void showProductMessage(const IException& exception);

// Puts a numeric spin button whose text is a number out of its range back
// to the nearer limit.
void clampEntrySelection(INumericSpinButton& spinButton);
// 1 Shift, 2 Ctrl, 4 Alt, summed.
uint32_t queryModifierKeys(const IMouseEvent& event);
// A visible tabbed notebook at `rect` on top of its siblings; the parent
// destroys it with itself.
IWindowHandle createTabbedNotebook(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect);
// Gives the window the program font that the main window keeps.
void setProgramFont(IWindow& window);
// True when the pointer lies on the window, edges included.
bool isPointerOverWindow(IWindowHandle window);

// A file's long name: its "user.LONGNAME" attribute, else (also when this
// user may not read the attribute) the last part of the path. Raises
// IAccessError (message 22) when the path names nothing that can be reached.
IString getLongName(const char* path);

inline constexpr double kPi = 3.14159265;
// One sector of the hue circle, pi / 3.
inline constexpr double kHueSector = 1.04719755;

// Hue in radians (0 to 2 pi), saturation 0 to 1, value 0 to 255.
void hsvToRgb(double hue, double saturation, double value, uint8_t& red, uint8_t& green, uint8_t& blue);
void rgbToHsv(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& saturation, double& value);

// The HSV blends of draw modes 4, 5 and 7: blue, green and red of `out`
// from the hue, saturation and value of paint or base; out's alpha is kept
// and `out` may be `paint`.
//   blendHue: hue of the paint, saturation and value of the base.
//   blendHsv5: saturation of the paint, hue and value of the base.
//   blendHsv7: hue and saturation of the paint, value of the base.
void blendHue(const PixelColor& paint, const PixelColor& base, PixelColor& out);
void blendHsv5(const PixelColor& paint, const PixelColor& base, PixelColor& out);
void blendHsv7(const PixelColor& paint, const PixelColor& base, PixelColor& out);

// The 17 zoom steps; index 8 is 1:1.
inline constexpr int kZoomSteps = 17;
inline constexpr int kZoomOneToOne = 8;
extern const uint32_t zoomNumerator[kZoomSteps];
extern const uint32_t zoomDenominator[kZoomSteps];
void zoomScale(uint8_t index, double& x, double& y);

bool isValidFileName(const char* text);
bool isDecimalNumber(const char* text);

// The window system's last error code of the calling thread.
uint32_t queryLastError();
void setLastError(uint32_t code);

// True when the desktop knows an object by that id or path.
bool objectExists(const char* objectIdOrPath);

// The program-wide error log "error.log" in the current directory. Only
// main writes to it.
void openErrorLog();
void closeErrorLog();
std::ostream& errorLog();


#pragma once
// The text tool: a release opens the text dialog (TextInputDialog.h), and
// on OK every display line of its edit control becomes coverage of the
// floating selection in the shape of its letters. The text paints no
// colour: it selects the current sheet's pixels, which the user then
// fills, moves or copies as any selection.
//
// The lines are drawn white on black into one-bit memory images, line
// under line from the clicked pixel down (the first line's box has its
// lower-left corner there), in an outline font of the chosen face at the
// picture's resolution: the size in points and the edit control's width
// are taken from screen pixels to picture pixels by the screen's pixels an
// inch. A line the user wrapped stays as it is; a line the edit control
// wrapped, the last excepted, is spread over the box's width by extra space
// after each character (never less than none, when it is wider). With
// anti-aliasing the font and the box are three times as large and each
// pixel takes 255 k / 9 from the k set bits of its 3 x 3 block.
//
// The dialog's mode combines the text with the selection as the selectors
// combine their shapes (SelectTool.h): new replaces it, add adds to it, and
// subtract, which needs a selection, takes the text's coverage from it. A
// box passing the picture's edges is cut there. A text that leaves nothing
// covered ends the selection. In selection-mask mode the tool does nothing.
//
// Settings ("Velmora.ini", the application's name): "TextTool_PressOption"
// (1), "TextTool_FontName" ("", the dialog's first face) and
// "TextTool_FontSize" (12), read by the constructor (a missing key is
// written with its default at once) and written by the destructor.
//
// Reaches the main window through app/MainWindow.h (theMainWindow), the
// dialog's owner.
//
// Threads: main thread only.
#include <cstdint>

#include "platform/base/IException.h"
#include "platform/base/IString.h"
#include "platform/ui/ICheckBox.h"
#include "tools/SelectTool.h"
#include "tools/Tool.h"
#include "tools/ToolProp.h"

class IFont;
class TextInputDialog;

class TextTool : public Tool {
public:
  static constexpr uint32_t kId = 6158;
  static constexpr uint32_t kPointer = 6400;
  // The face name's bytes at most.
  static constexpr std::size_t kFontNameLimit = 255;
  // `name` cut to kFontNameLimit bytes.
  static IString keptFontName(const IString& name) {
    return name.length() <= kFontNameLimit ? name : IString(name.c_str(), kFontNameLimit);
  }
  // The screen's pixels an inch when it does not tell.
  static constexpr uint32_t kDefaultScreenResolution = 96;

  TextTool();
  ~TextTool() override;

  int32_t buttonDown(const FixedLocation&, Picture&) override { return 0; }
  // 1 once the dialog ended with OK and a text; 0 for Cancel, an empty
  // text, and a subtraction without a selection, which changes nothing.
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  int32_t mouseMove(const FixedLocation&, Picture&) override { return 0; }
  int32_t buttonRepeat(const FixedLocation&, Picture&) override { return 0; }
  bool isSelectTool() const override { return true; }
  bool isPathTool() const override { return false; }
  void openToolProp(IWindow* owner, bool show) override;
  void setBrush(BrushType, uint32_t, bool) override {}
  SheetType sheetType() const override { return kRasterSheet; }

  // The size of the text in picture terms.
  struct Scale {
    int32_t pointSize;
    int32_t boxWidth;
  };
  // `fontSize` points and a control `screenWidth` pixels wide on a screen
  // of `screenResolution` pixels an inch (0 is read as 96), for a picture
  // of `pictureResolution`; three times both with anti-aliasing.
  static Scale scaleFor(uint32_t pictureResolution, uint32_t screenResolution, int32_t fontSize, int32_t screenWidth,
                        bool antiAliased);
  // The screen's pixels an inch as a memory device context gives them;
  // raises IAccessError (message 21) naming "DevOpenDC".
  static uint32_t screenResolution();

  // Line `lineIndex` (from 0) of the text into the mask by `mode` (6020
  // new, 6021 add, 6022 subtract), `font` and `boxWidth` in picture terms
  // (three times as large for the anti-aliased form); the line's box must
  // lie on row 0 or above, or it is left out.
  void toSelectedArea(const FixedLocation& click, Picture& picture, const IFont& font, const IString& lineText,
                      int32_t lineIndex, bool lastLine, int32_t boxWidth, uint32_t mode);
  void toSelectedAreaWithAntiAlias(const FixedLocation& click, Picture& picture, const IFont& font,
                                   const IString& lineText, int32_t lineIndex, bool lastLine, int32_t boxWidth,
                                   uint32_t mode);
  // The coverage of one line as the two above apply it; no bits for a
  // line left out.
  static ShapeBits lineShape(const FixedLocation& click, const IFont& font, const IString& lineText,
                             int32_t lineIndex, bool lastLine, int32_t boxWidth, bool antiAliased);

  // The dialog while the release shows it, else null.
  TextInputDialog* dialog() const { return dialog_; }

  IString fontName;
  int32_t fontSize = 12;
  // Anti-aliasing on (1) or off.
  int32_t pressOption = 1;

private:
  // One line into the mask; a failure gets `location` added.
  static void applyLine(const FixedLocation& click, Picture& picture, const IFont& font, const IString& lineText,
                        int32_t lineIndex, bool lastLine, int32_t boxWidth, uint32_t mode, bool antiAliased,
                        const IExceptionLocation& location);

  TextInputDialog* dialog_ = nullptr;
};

// The anti-alias box 4770 into the tool's pressOption.
class TextSelectHandler : public SelectorFlagHandler {
public:
  TextSelectHandler(TextTool* tool, const ICheckBox* box);
};

class TextToolProp : public ToolProp {
public:
  static constexpr uint32_t kPanelId = 4787;
  static constexpr uint32_t kAntiAliasId = SelectorProp::kAntiAliasId;
  static constexpr uint32_t kAntiAliasText = SelectorProp::kAntiAliasText;

  TextToolProp(IWindow* owner, Tool* tool);
  ~TextToolProp() override;

  ICheckBox antiAliasBox;

private:
  TextSelectHandler selectHandler_;
};

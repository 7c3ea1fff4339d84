#include "tools/TextTool.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "imagestore/MemPS.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/IException.h"
#include "platform/gfx/IFont.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/print/PrinterDC.h"
#include "platform/system/DosMemory.h"
#include "platform/system/DosMessage.h"
#include "tools/TextInputDialog.h"
#include "tools/ToolSettings.h"

namespace {
constexpr uint32_t kCarriageReturn = 13;

// The characters of a text in the process code page (UTF-8): its bytes
// that begin one.
int64_t characterCount(const IString& text) {
  int64_t count = 0;
  for (std::size_t i = 0; i < text.length(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  return count;
}

// The line drawn white on black into a one-bit image of width x height,
// its baseline at the font's descender above the bottom. A line the user
// ended loses its carriage return and stays as it is; any other line but
// the last is spread over the width by extra space after each character.
std::unique_ptr<MonoBitmap> drawLine(const IFont& font, const IString& lineText, bool lastLine, int32_t width,
                                     int32_t height) {
  IString text = lineText;
  bool justified = !lastLine;
  if (!text.isEmpty() && static_cast<unsigned char>(text[text.length() - 1]) == kCarriageReturn) {
    text = IString(text.c_str(), text.length() - 1);
    justified = false;
  }
  if (text.isEmpty()) return nullptr;
  MemPS memory(ISize(width, height), MemPS::oneBit);
  IGraphicContext context(memory.hps());
  context.setCurrentFont(font).setPenColor(IColor::white).setFillColor(IColor::white);
  if (justified) {
    // A line wider than the box keeps the font's own spacing.
    const int64_t extra = int64_t(width) - font.textWidth(text);
    if (extra > 0)
      context.setCharacterExtra(int32_t(std::min<int64_t>(extra * 65536 / characterCount(text),
                                                          std::numeric_limits<int32_t>::max())));
  }
  context.drawString(text, IPoint(0, font.maxDescender()));
  auto bits = std::make_unique<MonoBitmap>(ISize(width, height), 0);
  bits->queryBitmapBits(context, 0, height);
  return bits;
}

Selector::Combine combineOf(uint32_t mode) {
  if (mode == TextInputDialog::kAddMode) return Selector::Combine::add;
  if (mode == TextInputDialog::kSubtractMode) return Selector::Combine::subtract;
  return Selector::Combine::replace;
}
}  // namespace

TextTool::TextTool() : Tool(kId, kPointer) {
  ToolSettings settings;
  pressOption = settings.take("TextTool_PressOption", 1);
  fontName = keptFontName(settings.take("TextTool_FontName", IString()));
  // The size field holds two digits: a stored size beyond them, or none at
  // all, gives the default.
  const int32_t size = settings.take("TextTool_FontSize", 12);
  fontSize = size >= 1 && size <= 99 ? size : 12;
}

TextTool::~TextTool() {
  ToolSettings::writeAtExit([this](ToolSettings& settings) {
    settings.put("TextTool_PressOption", pressOption);
    settings.put("TextTool_FontName", fontName);
    settings.put("TextTool_FontSize", fontSize);
  });
}

void TextTool::openToolProp(IWindow* owner, bool show) { openPanel<TextToolProp>(owner, show); }

TextTool::Scale TextTool::scaleFor(uint32_t pictureResolution, uint32_t screenResolution, int32_t fontSize,
                                   int32_t screenWidth, bool antiAliased) {
  const uint64_t dpi = screenResolution ? screenResolution : kDefaultScreenResolution;
  const uint64_t factor = antiAliased ? 3 : 1;
  auto scaled = [&](int32_t value) {
    const uint64_t result = uint64_t(pictureResolution) * uint64_t(std::max(value, 0)) / dpi * factor;
    return int32_t(std::min<uint64_t>(result, uint64_t(std::numeric_limits<int32_t>::max())));
  };
  return Scale{scaled(fontSize), scaled(screenWidth)};
}

uint32_t TextTool::screenResolution() {
  HDC dc = DevOpenDC(OD_MEMORY, "*");
  if (!dc) throwSystemError("DevOpenDC", queryLastError(), ILOCATION("TextTool", "TextTool::buttonUp(const FixedLocation&,Picture&)"));
  int32_t pelsPerMetre = 0;
  const bool known = DevQueryCaps(dc, CAPS_HORIZONTAL_RESOLUTION, 1, &pelsPerMetre);
  DevCloseDC(dc);
  if (!known || pelsPerMetre <= 0) return 0;
  return uint32_t((int64_t(pelsPerMetre) * 254 + 5000) / 10000);
}

ShapeBits TextTool::lineShape(const FixedLocation& click, const IFont& font, const IString& lineText,
                              int32_t lineIndex, bool lastLine, int32_t boxWidth, bool antiAliased) {
  const IPoint at = Selector::pixelOf(click);
  const int32_t height = font.maxCharHeight();
  const int32_t scale = antiAliased ? 3 : 1;
  // The box's bottom in the image's rows (sub-pixel rows when anti-aliased).
  const int64_t bottom = int64_t(scale) * at.y() - int64_t(lineIndex) * height;
  ShapeBits shape;
  if (bottom < 0 || boxWidth <= 0 || height <= 0) return shape;
  shape.bits = drawLine(font, lineText, lastLine, boxWidth, height);
  shape.subSampled = antiAliased;
  shape.centreCounts = antiAliased;
  // Anti-aliased, only whole 3 x 3 blocks count.
  const int32_t y = int32_t(bottom / scale);
  shape.area = IRectangle(at.x(), y, at.x() + boxWidth / scale, y + height / scale);
  return shape;
}

void TextTool::toSelectedArea(const FixedLocation& click, Picture& picture, const IFont& font, const IString& lineText,
                              int32_t lineIndex, bool lastLine, int32_t boxWidth, uint32_t mode) {
  applyLine(click, picture, font, lineText, lineIndex, lastLine, boxWidth, mode, false,
            ILOCATION("TextTool", "TextTool::toSelectedArea(const FixedLocation&,Picture&,IFont&,const IString&,int,"
                                  "Boolean,long,unsigned long)"));
}

void TextTool::toSelectedAreaWithAntiAlias(const FixedLocation& click, Picture& picture, const IFont& font,
                                           const IString& lineText, int32_t lineIndex, bool lastLine,
                                           int32_t boxWidth, uint32_t mode) {
  applyLine(click, picture, font, lineText, lineIndex, lastLine, boxWidth, mode, true,
            ILOCATION("TextTool", "TextTool::toSelectedAreaWithAntiAlias(const FixedLocation&,Picture&,IFont&,"
                                  "const IString&,int,Boolean,long,unsigned long)"));
}

void TextTool::applyLine(const FixedLocation& click, Picture& picture, const IFont& font, const IString& lineText,
                         int32_t lineIndex, bool lastLine, int32_t boxWidth, uint32_t mode, bool antiAliased,
                         const IExceptionLocation& location) {
  try {
    Selector::applyShape(picture, lineShape(click, font, lineText, lineIndex, lastLine, boxWidth, antiAliased),
                         mode == TextInputDialog::kSubtractMode);
  } catch (IException& e) {
    e.addLocation(location);
    throw;
  }
}

int32_t TextTool::buttonUp(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode()) return 0;
  TextInputDialog dialog(theMainWindow, *this);
  dialog_ = &dialog;
  struct Forget {
    TextInputDialog*& dialog;
    ~Forget() { dialog = nullptr; }
  } forget{dialog_};
  if (dialog.showModally() != 1) return 0;
  fontName = dialog.faceName();
  fontSize = dialog.fontSize();
  if (dialog.typedText().isEmpty()) return 0;
  const uint32_t mode = dialog.mode();
  // Nothing to take the text from: nothing changes, and none is reported.
  if (mode == TextInputDialog::kSubtractMode && !picture.isSelectionFloating()) return 0;

  const IMultiLineEdit& edit = dialog.editControl();
  const uint32_t lines = edit.numberOfLines();
  const bool antiAliased = pressOption != 0;
  const Scale scale = scaleFor(picture.resolution(), screenResolution(), fontSize, edit.size().width(), antiAliased);
  IFont font(fontName, std::max(scale.pointSize, 1));
  font.setOutline(true);
  // Every line's image is made before the selection is touched: a release
  // that fails changes nothing.
  std::vector<ShapeBits> shapes;
  try {
    for (uint32_t i = 0; i < lines; ++i)
      shapes.push_back(lineShape(location, font, edit.text(i), int32_t(i), i + 1 == lines, scale.boxWidth, antiAliased));
  } catch (IException& e) {
    e.addLocation(ILOCATION("TextTool", "TextTool::buttonUp(const FixedLocation&,Picture&)"));
    throw;
  }

  // The box passing the picture's edges is cut there: the selection keeps
  // the picture's size.
  const Selector::Combine combine = combineOf(mode);
  if (combine == Selector::Combine::replace || !picture.isSelectionFloating())
    Selector::beginCombine(picture, Selector::Combine::replace);
  for (const ShapeBits& shape : shapes) Selector::applyShape(picture, shape, combine == Selector::Combine::subtract);
  // Nothing covered ends the selection: an empty one would take every
  // stroke and show nothing.
  picture.setSelectionFloating(picture.selection()->updateBounds());
  picture.updateSelectionOutline();
  picture.refreshAll(picture.currentSheet());
  picture.setDirtyRect(IRectangle(picture.size()));
  returnFreeHeap();
  return 1;
}

// ---------------------------------------------------------------- panel

TextSelectHandler::TextSelectHandler(TextTool* tool, const ICheckBox* box)
    : SelectorFlagHandler(TextToolProp::kAntiAliasId, box, &tool->pressOption) {}

TextToolProp::TextToolProp(IWindow* owner, Tool* tool)
    : ToolProp(kPanelId, owner, tool),
      antiAliasBox(kAntiAliasId, client, client, IRectangle(10, 40, 170, 60)),
      selectHandler_(static_cast<TextTool*>(tool), &antiAliasBox) {
  antiAliasBox.setText(theAppModel ? theAppModel->loadString(kAntiAliasText) : IString());
  setProgramFont(antiAliasBox);
  antiAliasBox.select(static_cast<TextTool*>(tool)->pressOption != 0);
  selectHandler_.handleEventsFor(&antiAliasBox);
}

TextToolProp::~TextToolProp() { selectHandler_.stopHandlingEventsFor(&antiAliasBox); }

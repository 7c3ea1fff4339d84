/*
 * Asks for the text, face, size and mode of one text placement. The constructor fills the controls
 * from the tool and connects the handlers last; from then on selected and edit keep faceName_ and
 * fontSize_ current, and showFont passes both to the edit control. command ends the modal run,
 * after which TextTool::buttonUp reads the results from the dialog, which must therefore still
 * exist.
 */
#include "tools/TextInputDialog.h"

#include <algorithm>

#include "dialogs/NumberText.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IFont.h"
#include "tools/TextTool.h"

namespace {
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::sizingBorder;
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IWindow::Style kEditStyle = IWindow::visible | IMultiLineEdit::wordWrap | IMultiLineEdit::border;
constexpr IWindow::Style kSizeStyle = IWindow::visible | IEntryField::margin | IEntryField::singleByte;
}  // namespace

TextInputDialog::TextInputDialog(IWindow* owner, const TextTool& tool)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(0, 0, kWidth, kHeight)),
      edit_(kEditId, &client_, &client_, IRectangle(10, 80, 480, 350), kEditStyle),
      faceList_(kFaceListId, &client_, &client_, IRectangle(10, -130, 210, 70)),
      sizeField_(kSizeId, &client_, &client_, IRectangle(220, 50, 260, 70), kSizeStyle),
      modeList_(kModeListId, &client_, &client_, IRectangle(270, -130, 470, 70)),
      ok_(kOkId, &client_, &client_, IRectangle(10, 10, 110, 40), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, IRectangle(140, 10, 240, 40)),
      selectHandler_(this),
      editHandler_(this),
      keyboardHandler_(this),
      commandHandler_(this),
      resizeHandler_(this),
      fontSize_(tool.fontSize) {
  const IResourceLibrary& texts = userResourceLibrary();
  setProgramFont(client_);
  client_.setBackgroundColor(kPaleGrey);
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));

  for (const IString& face : IFont::families()) faceList_.addAsLast(face);
  // An empty name is not looked up and goes straight to the first face.
  const int32_t chosen = tool.fontName.isEmpty() ? IComboBox::notFound : faceList_.locateText(tool.fontName);
  if (chosen != IComboBox::notFound) {
    faceList_.select(chosen);
    faceName_ = tool.fontName;
  } else if (faceList_.count() > 0) {
    faceList_.select(0);
    faceName_ = TextTool::keptFontName(faceList_.itemText(0));
  }
  // Two digits hold the size to 99, the largest TextTool accepts from its stored settings.
  sizeField_.setLimit(2);
  sizeField_.setText(IString(fontSize_));
  // Each item's handle is also its string's id, so mode() can return the handle as it is.
  for (const uint32_t item : {kNewMode, kAddMode, kSubtractMode}) modeList_.addAsLast(texts.loadString(item), item);
  modeList_.select(0);
  edit_.setLimit(kTextLimit);
  showFont();

  // This agrees with edit_'s starting rectangle, 470 by 270, which is 500 - 30 by 400 - 130;
  // windowResize is not connected yet.
  sizeTo(ISize(kWidth, kHeight));
  const ISize around = owner ? owner->size() : IWindow::desktopSize();
  // An owner of 1000 by 800 gives (300, 300) in its own coordinates, which mapPoint turns into
  // desktop ones.
  moveTo(IWindow::mapPoint(IPoint(around.width() / 2 - 200, around.height() / 2 - 100), owner, nullptr));
  setClient(&client_);
  edit_.setFocus();
  // Last, so that filling the controls above raised nothing to handle.
  selectHandler_.handleEventsFor(&faceList_);
  editHandler_.handleEventsFor(&sizeField_);
  keyboardHandler_.handleEventsFor(&sizeField_);
  commandHandler_.handleEventsFor(this);
  resizeHandler_.handleEventsFor(this);
}

TextInputDialog::~TextInputDialog() {
  // The handlers are members like the controls, so they are detached while both still exist.
  selectHandler_.stopHandlingEventsFor(&faceList_);
  editHandler_.stopHandlingEventsFor(&sizeField_);
  keyboardHandler_.stopHandlingEventsFor(&sizeField_);
  commandHandler_.stopHandlingEventsFor(this);
  resizeHandler_.stopHandlingEventsFor(this);
}

uint32_t TextInputDialog::mode() const {
  const int32_t index = modeList_.selection();
  // The negative index must be caught before the cast makes it a huge unsigned one.
  return index < 0 ? kNewMode : uint32_t(modeList_.itemHandle(uint32_t(index)));
}

void TextInputDialog::showFont() { edit_.setFont(IFont(faceName_, fontSize_)); }

bool TextInputDialog::selected(IControlEvent& event) {
  if (event.controlId() != kFaceListId) return false;
  const int32_t index = faceList_.selection();
  if (index < 0) return false;
  faceName_ = TextTool::keptFontName(faceList_.itemText(uint32_t(index)));
  showFont();
  return true;
}

bool TextInputDialog::edit(IControlEvent& event) {
  if (event.controlId() != kSizeId) return false;
  const int32_t size = numbertext::readInteger(sizeField_.text());
  // A field holding 0 counts as handled but leaves the last good size and font in place.
  if (size < 1) return true;
  fontSize_ = size;
  showFont();
  return true;
}

bool TextInputDialog::characterKeyPress(IKeyboardEvent& event) {
  const uint32_t c = event.character();
  // Control characters (Backspace, Tab, Enter, Escape, Ctrl with a letter)
  // keep their ordinary work.
  if (c < 0x20 || c == 0x7F) return false;
  // True swallows the key: '7' passes, 'a' and '-' do not.
  return c < '0' || c > '9';
}

bool TextInputDialog::command(ICommandEvent& event) {
  if (event.commandId() == kOkId) {
    // Copied only here, so after a cancel typedText() stays empty.
    text_ = edit_.text();
    dismiss(1);
  } else {
    dismiss(2);
  }
  return true;
}

bool TextInputDialog::windowResize(IResizeEvent& event) {
  const ISize frame = event.newSize();
  // A frame of 700 by 500 gives an edit of 670 by 370; one 20 wide would give -10 and is held to
  // 0.
  edit_.sizeTo(ISize(std::max(frame.width() - 30, 0), std::max(frame.height() - 130, 0)));
  return false;
}

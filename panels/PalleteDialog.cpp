/*
 * Asks for the name of a palette and hands it back through name(). The constructor fills the box
 * from the palette folder, selects or enters the current name, and registers the dialog as the
 * current one. The command handler then ends the modal run with 1 or 2, or leaves it going when OK
 * meets a name that is no single file name.
 */
#include "panels/PalleteDialog.h"

#include "app/AppModel.h"
#include "filedialog/FileDialog.h"
#include "filedialog/FileFinder.h"
#include "imagestore/Vore.h"
#include "panels/ColorPallete.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::dialogBorder;
constexpr const char* kExtension = ".plt";

IWindow::Style boxStyle(bool load) {
  return IWindow::visible | (load ? IComboBox::readOnlyDropDownType : IComboBox::dropDownType);
}

IString resourceText(uint32_t id) { return userResourceLibrary().loadString(id); }

PalleteDialog* current = nullptr;

// The sizes are compared first, because the subtraction would wrap for a text shorter than the
// ending. Case counts: "a.PLT" does not match ".plt".
bool endsWith(const std::string& text, const char* end) {
  const std::string tail(end);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// load_ is declared before nameBox_ and so is already set when boxStyle() reads it.
PalleteDialog::PalleteDialog(IWindow* owner, uint32_t mode, const IString& currentName)
    : IFrameWindow(kFrameId, IWindow::desktopWindow(), owner, kFrameStyle),
      load_(mode != 0),
      currentName_(currentName),
      client_(kClientId, this, this, IRectangle(ISize(kWidth, kHeight))),
      // The rectangle holds the dropped list below the entry.
      nameBox_(kNameBoxId, &client_, &client_, placedRect(10, -40, 270, 120), boxStyle(load_)),
      ok_(kOkId, &client_, &client_, placedRect(300, 50, 80, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(300, 10, 80, 30)),
      commandHandler_(this) {
  setProgramFont(client_);
  client_.setBackgroundColor(kPaleGrey);
  ok_.setText(resourceText(kOkId));
  cancel_.setText(resourceText(kCancelId));
  fillList();
  if (load_) {
    nameBox_.select(nameBox_.locateText(currentName_));
  } else {
    nameBox_.setText(currentName_);
  }
  // The frame is sized around the client, so the title bar and border come on top of the 400 x
  // 120.
  sizeTo(frameRectFor(client_.rect()).size());
  setClient(&client_);
  const ISize desktop = desktopSize();
  moveTo(IPoint(desktop.width() / 2 - kWidth / 2, desktop.height() / 2 - kHeight / 2));
  nameBox_.setFocus();
  commandHandler_.handleEventsFor(this);
  current = this;
}

PalleteDialog::~PalleteDialog() {
  if (current == this) current = nullptr;
  commandHandler_.stopHandlingEventsFor(this);
}

PalleteDialog* PalleteDialog::currentDialog() { return current; }

bool PalleteDialog::isValidName(const IString& name) { return FileDialog::isSingleNameComponent(name); }

std::vector<IString> PalleteDialog::palleteNames(const std::string& folder) {
  std::vector<IString> names;
  // Plain and read-only files; hidden ones (names beginning with ".") and
  // folders are not listed.
  FileFinder finder(IString(folder), "*.plt", FILE_READONLY | FILE_ARCHIVED);
  try {
    for (bool found = finder.first(); found; found = finder.next()) {
      const std::string path = finder.name().str();
      // Without a "/" rfind gives npos, and adding 1 wraps to 0, so the whole path is kept.
      const std::string file = path.substr(path.rfind('/') + 1);
      // The mask matches regardless of case; a name is loaded as
      // "<name>.plt", so only that extension lists.
      if (!endsWith(file, kExtension)) continue;
      // Cutting at the last dot keeps earlier ones: "sunset.v2.plt" lists as "sunset.v2".
      names.emplace_back(file.substr(0, file.rfind('.')));
    }
  } catch (const IException&) {
    // A search that fails part-way keeps what it found.
  }
  return names;
}

void PalleteDialog::fillList() {
  for (const IString& name : palleteNames(ColorPallete::palleteFolder())) nameBox_.addAsLast(name);
}

IString PalleteDialog::name() const {
  // The current palette need not be among the listed names; its name is returned even so.
  if (load_ && nameBox_.selection() == IComboBox::notFound) return currentName_;
  return nameBox_.text();
}

bool PalleteDialog::command(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId:
      if (isValidName(name())) dismiss(1);
      break;
    case kCancelId:
      dismiss(2);
      break;
    default:
      break;
  }
  // A refused OK counts as handled too, so the framework's default handling of the command does
  // not follow.
  return true;
}

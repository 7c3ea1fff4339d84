/*
 * Shows the program's options on five notebook pages and stores them on OK. The constructor fills
 * the controls from the settings, with a fallback for each absent key, and attaches the handlers
 * only afterwards. OK runs writeOptions, which writes key by key, passes some values on to the
 * running program at once, and checks the three folder fields through writeFolder and
 * writeProgramFolder. Either of these can answer false, which stops the writing and keeps the
 * dialog open. The key names are spelled out in both the reading and the writing code and have to
 * agree.
 */
#include "dialogs/OptionDialog.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "dialogs/NumberText.h"
#include "filedialog/FolderDialog.h"
#include "imagestore/Vore.h"
#include "platform/base/IProfile.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IFont.h"
#include "platform/system/DosFile.h"
#include "platform/system/PathNames.h"
#include "platform/ui/IMessageBox.h"

namespace {
constexpr const char* kUnit = "Dialogs";
constexpr const char* kCommandMethod = "OptionDialog::handleCommandEvent(ICommandEvent&)";
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kListStyle = IWindow::visible | IComboBox::readOnlyDropDownType;
constexpr IColor kPaleGrey(204, 204, 204);
constexpr const char* kProgramName = "vorn.exe";
// More than a message number: writeFolder compares against it to decide whether it offers to
// create the missing folder.
constexpr uint32_t kMissingHomeQuestion = 24;
constexpr uint32_t kMissingVornMessage = 25;
// Both the top of the spin button's range and the value used while "MaxUndoNo" is absent.
constexpr int32_t kMaxUndoSteps = 20;
constexpr int32_t kMaxSnapAmount = 50;
constexpr int32_t kDefaultSnapAmount = 5;

// The key's integer, `fallback` while it is absent.
int32_t integerOr(const IProfile& settings, const char* key, int32_t fallback) {
  return settings.containsKeyName(key) ? settings.integerWithKey(key) : fallback;
}

// Selects the last entry whose text is `text`; none when no entry is.
void selectLast(ComboBox& box, const IString& text) {
  // Starting from notFound means that a text missing from the list, such as a font no longer
  // installed, clears the selection instead of leaving another entry chosen.
  int32_t found = IComboBox::notFound;
  for (uint32_t i = 0; i < box.count(); ++i)
    if (box.itemText(i) == text) found = int32_t(i);
  box.select(found);
}

// A stored path of the outside program itself ("…/vorn.exe") shown as
// its folder; any other text as it stands.
IString programFolderOf(const IString& stored) {
  // "/opt/vorn/vorn.exe" gives "/opt/vorn". "/vorn.exe" leaves an empty folder, which stands for
  // the root and is returned as "/".
  const std::string text = stored.str();
  const std::string tail = std::string("/") + kProgramName;
  if (!text.ends_with(tail)) return stored;
  const std::string folder = text.substr(0, text.size() - tail.size());
  return IString(folder.empty() ? "/" : folder);
}

// A text whose first character after blanks and a sign is a digit.
bool hasLeadingNumber(const IString& text) {
  const std::string s = text.str();
  std::size_t at = s.find_first_not_of(" \t");
  if (at != std::string::npos && (s[at] == '+' || s[at] == '-')) ++at;
  // For an empty or blank text `at` is npos, which is not below the size, so the answer is false
  // without an access.
  return at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]));
}

[[noreturn]] void raiseSystemError(const char* call, uint32_t code) {
  throwMessage<IAccessError>(21, ILOCATION(kUnit, kCommandMethod), {call, std::to_string(code).c_str()});
}

enum class PathKind { folder, file, missing };

// What `path` names, symbolic links followed. Raises IAccessError
// (message 21) when that cannot be told (a folder on the way that this
// user may not search).
PathKind pathKind(const std::string& path) {
  FILESTATUS3 status{};
  const uint32_t rc = DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status);
  // Only these two codes mean that nothing is there. The other failures leave the question open
  // and are raised, so that a folder which merely cannot be examined is not reported as missing.
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return PathKind::missing;
  if (rc != 0) raiseSystemError("DosQueryPathInfo", rc);
  return status.attrFile & FILE_DIRECTORY ? PathKind::folder : PathKind::file;
}

// Makes the folder and every missing folder above it. Raises IAccessError
// (message 21) when one cannot be made.
void createFolder(const std::string& path) {
  // The search starts at 1 to pass over a leading slash. "/a/b" therefore makes "/a" first and
  // then, with no slash left, "/a/b" itself.
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = at == std::string::npos ? path : path.substr(0, at);
    // EEXIST is the normal case for the folders already on the way. The mode 0777 is still
    // narrowed by the process's umask.
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) raiseSystemError("mkdir", uint32_t(errno));
    if (at == std::string::npos) break;
  }
  // mkdir answers EEXIST for a plain file of that name as well, so the loop alone does not prove
  // that a folder is there.
  if (pathKind(path) != PathKind::folder) raiseSystemError("mkdir", EEXIST);
}

// Deletes `key` when the settings have it.
void deleteKey(IProfile& settings, const char* key) {
  if (settings.containsKeyName(key)) settings.deleteElementWithKey(key);
}
}  // namespace

bool OptionSelectHandler::selected(IControlEvent& event) {
  return guardHandler("OptionSelectHandler::selected(IControlEvent&)", true,
                      [&] { return dialog_->selectionChanged(event); });
}

namespace {
INotebook* makeNotebook(IWindow* client, IWindow* owner) {
  // The cast is unchecked: it relies on the handle belonging to an INotebook. The rectangle starts
  // at 50, which leaves the strip from 10 to 40 to the buttons and the note.
  return static_cast<INotebook*>(IWindow::windowWithHandle(
      createTabbedNotebook(OptionDialog::kNotebookId, client, owner, placedRect(0, 50, 455, 360))));
}
}  // namespace

// Parents have to be declared ahead of their children, because members are built in declaration
// order: client_, then notebook_, then the pages, then the controls on them. The combo boxes'
// rectangles include the dropped list, hence the negative positions; each ends level with its
// label, as size_ does with -80 + 200 = 120 = 100 + 20.
OptionDialog::OptionDialog(IWindow* owner)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(kClientSize)),
      notebook_(makeNotebook(&client_, this)),
      generalPage_(kGeneralPageId, notebook_, notebook_),
      fontPage_(kFontPageId, notebook_, notebook_),
      homePage_(kHomePageId, notebook_, notebook_),
      vornPage_(kVornPageId, notebook_, notebook_),
      snapPage_(kSnapPageId, notebook_, notebook_),
      note_(kNoteId, &client_, &client_, placedRect(300, 10, 150, 30)),
      ok_(kOkId, &client_, &client_, placedRect(60, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(185, 10, 100, 30)),
      smoothScroll_(kSmoothScrollId, &generalPage_, &generalPage_, placedRect(10, 70, 200, 30)),
      comboCheck_(kComboCheckId, &generalPage_, &generalPage_, placedRect(10, 40, 200, 30)),
      highMemory_(kHighMemoryId, &generalPage_, &generalPage_, placedRect(10, 10, 200, 30)),
      sse_(kSseId, &generalPage_, &generalPage_, placedRect(10, 130, 200, 30)),
      undoLabel_(kUndoLabelId, &generalPage_, &generalPage_, placedRect(10, 100, 100, 30)),
      undoSteps_(kUndoStepsId, &generalPage_, &generalPage_, placedRect(110, 110, 100, 20)),
      faceLabel_(kFaceLabelId, &fontPage_, &fontPage_, placedRect(10, 180, 100, 20)),
      face_(kFaceId, &fontPage_, &fontPage_, placedRect(110, 0, 200, 200), kListStyle),
      sizeLabel_(kSizeLabelId, &fontPage_, &fontPage_, placedRect(10, 100, 100, 20)),
      size_(kSizeId, &fontPage_, &fontPage_, placedRect(110, -80, 200, 200), kListStyle),
      unicodeLabel_(kUnicodeLabelId, &fontPage_, &fontPage_, placedRect(10, 20, 100, 20)),
      unicodeFace_(kUnicodeFaceId, &fontPage_, &fontPage_, placedRect(110, -160, 200, 200), kListStyle),
      homeLabel_(kHomeLabelId, &homePage_, &homePage_, placedRect(10, 180, 60, 20)),
      home_(kHomeId, &homePage_, &homePage_, placedRect(10, 150, 350, 20)),
      homeBrowse_(kHomeBrowseId, &homePage_, &homePage_, placedRect(370, 150, 20, 20)),
      vornLabel_(kVornLabelId, &vornPage_, &vornPage_, placedRect(10, 180, 120, 20)),
      vorn_(kVornId, &vornPage_, &vornPage_, placedRect(10, 150, 350, 20)),
      vornBrowse_(kVornBrowseId, &vornPage_, &vornPage_, placedRect(370, 150, 20, 20)),
      pictureFolderLabel_(kPictureFolderLabelId, &vornPage_, &vornPage_, placedRect(10, 120, 120, 20)),
      pictureFolder_(kPictureFolderId, &vornPage_, &vornPage_, placedRect(10, 90, 350, 20)),
      pictureFolderBrowse_(kPictureFolderBrowseId, &vornPage_, &vornPage_, placedRect(370, 90, 20, 20)),
      snap_(kSnapId, &snapPage_, &snapPage_, placedRect(10, 100, 100, 20)),
      snapAmount_(kSnapAmountId, &snapPage_, &snapPage_, placedRect(20, 65, 100, 20)),
      snapLabel_(kSnapLabelId, &snapPage_, &snapPage_, placedRect(130, 65, 100, 20)),
      commandHandler_(this),
      selectHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  for (IWindow* grey : std::initializer_list<IWindow*>{&client_, &generalPage_, &fontPage_, &homePage_, &vornPage_,
                                                       &snapPage_, &homeLabel_, &vornLabel_, &pictureFolderLabel_,
                                                       &snapLabel_, &snap_})
    grey->setBackgroundColor(kPaleGrey);
  for (IWindow* labelled : std::initializer_list<IWindow*>{
           &note_, &ok_, &cancel_, &smoothScroll_, &comboCheck_, &highMemory_, &sse_, &undoLabel_, &faceLabel_,
           &sizeLabel_, &unicodeLabel_, &homeLabel_, &homeBrowse_, &vornLabel_, &vornBrowse_, &pictureFolderLabel_,
           &pictureFolderBrowse_, &snap_, &snapLabel_})
    labelled->setText(texts.loadString(labelled->id()));
  // The tab text is looked up under the page's own window id, as the labels above are under
  // theirs.
  for (ICanvas* page : {&generalPage_, &fontPage_, &homePage_, &vornPage_, &snapPage_})
    notebook_->addPage(page, texts.loadString(page->id()));
  // The ranges come before the spinTo calls below, which need them in place.
  undoSteps_.setRange(1, kMaxUndoSteps);
  snapAmount_.setRange(1, kMaxSnapAmount);
  setProgramFont(client_);

  {
    const IProfile settings = theAppModel->openSettings();
    // On only for this one value; another number counts as off. writeOptions stores either
    // kHighMemoryValue or 0.
    highMemory_.select(integerOr(settings, "VertualMemory", 0) == kHighMemoryValue);
    comboCheck_.select(integerOr(settings, "ComboCheck", 1) != 0);
    smoothScroll_.select(integerOr(settings, "SmoothScroll", 0) != 0);
    undoSteps_.spinTo(integerOr(settings, "MaxUndoNo", kMaxUndoSteps));

    // Read after setProgramFont, so the fallback for both faces and the size is the font the
    // dialog itself uses.
    const IFont current = client_.font();
    const IString faceName =
        settings.containsKeyName("FontName") ? settings.elementWithKey("FontName") : current.name();
    // Kept in a member because writeOptions falls back to it when the size list holds no number.
    fontSize_ = integerOr(settings, "FontSize", current.pointSize());
    const IString unicodeName =
        settings.containsKeyName("UniFontName") ? settings.elementWithKey("UniFontName") : current.name();
    const std::vector<IString> faces = IFont::families();
    for (const IString& face : faces) {
      face_.addAsLast(face);
      unicodeFace_.addAsLast(face);
    }
    selectLast(face_, faceName);
    // Called by hand, since the select handler is not attached yet and the selection of the face
    // fills nothing. The sizes have to be listed before one can be selected.
    listSizes(faceName);
    selectLast(size_, IString(std::to_string(fontSize_)));
    selectLast(unicodeFace_, unicodeName);

    // The first source that exists wins: the stored folder, then the HOME variable, then the
    // program's own folder. The field only proposes it; the key is written on OK.
    if (settings.containsKeyName("HomeDir")) {
      home_.setText(settings.elementWithKey("HomeDir"));
    } else if (const char* home = std::getenv("HOME")) {
      home_.setText(home);
    } else {
      std::string program = theAppModel->programDirectory().str();
      // The length test keeps a bare "/" from becoming an empty text, which writeFolder would take
      // as an order to delete the key.
      if (program.size() > 1 && program.back() == '/') program.pop_back();
      home_.setText(IString(program));
    }
    // The key may hold the program's path or just its folder. The field shows the folder, the form
    // writeProgramFolder stores.
    if (settings.containsKeyName("VornPath")) vorn_.setText(programFolderOf(settings.elementWithKey("VornPath")));
    if (settings.containsKeyName("VornImagePath")) pictureFolder_.setText(settings.elementWithKey("VornImagePath"));

    snap_.select(integerOr(settings, "SnapCheck", 1) != 0);
    snapAmount_.spinTo(integerOr(settings, "SnapAmount", kDefaultSnapAmount));
  }
  snapAmount_.enable(snap_.isSelected());
  // Comes from the application model, not from the settings, and goes back there in writeOptions.
  sse_.select(theAppModel->sseFlag() != 0);

  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  setClient(&client_);
  commandHandler_.handleEventsFor(this);
  // The browse buttons sit on pages owned by the notebook, so their commands are handled there as
  // well as at the frame.
  commandHandler_.handleEventsFor(notebook_);
  for (IWindow* source : std::initializer_list<IWindow*>{&face_, &size_, &unicodeFace_, &snap_})
    selectHandler_.handleEventsFor(source);
  ok_.setFocus();
}

OptionDialog::~OptionDialog() {
  commandHandler_.stopHandlingEventsFor(this);
  commandHandler_.stopHandlingEventsFor(notebook_);
  for (IWindow* source : std::initializer_list<IWindow*>{&face_, &size_, &unicodeFace_, &snap_})
    selectHandler_.stopHandlingEventsFor(source);
}

// Only appends. On a list already filled the caller has to empty it first, or the sizes of two
// faces would mix.
void OptionDialog::listSizes(const IString& face) {
  for (int32_t size : IFont::pointSizes(face)) size_.addAsLast(IString(std::to_string(size)));
}

// A new face rebuilds the size list and selects no size in it; until the user picks one,
// writeOptions uses fontSize_. Events from size_ and unicodeFace_ change nothing here, as their
// choice is read on OK.
bool OptionDialog::selectionChanged(IControlEvent& event) {
  if (event.controlWindow() == &face_) {
    size_.removeAll();
    if (face_.selection() != IComboBox::notFound) listSizes(face_.itemText(uint32_t(face_.selection())));
  } else if (event.controlWindow() == &snap_) {
    snapAmount_.enable(snap_.isSelected());
  }
  return false;
}

void OptionDialog::browse(IEntryField& field) {
  FolderDialog chooser(this);
  // A result other than 1 leaves the field's text alone.
  if (chooser.showModally() == 1) field.setText(chooser.getPath());
}

bool OptionDialog::handleCommandEvent(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId:
      // The dialog stays open when a folder answer asks for a correction. OK and Cancel both
      // dismiss with 0, so the modal result does not tell them apart.
      if (!writeOptions()) return false;
      dismiss(0);
      return true;
    case kCancelId: dismiss(0); return true;
    case kHomeBrowseId: browse(home_); return true;
    case kVornBrowseId: browse(vorn_); return true;
    case kPictureFolderBrowseId: browse(pictureFolder_); return true;
    default: return false;
  }
}

// Answers whether writeOptions may go on; false keeps the dialog open. An empty field removes the
// key, and an existing folder is stored. A path naming a plain file is treated like a missing one.
bool OptionDialog::writeFolder(IProfile& settings, const char* key, const IEntryField& field,
                               uint32_t missingMessage) {
  const IString path = field.text();
  if (path.isEmpty()) {
    deleteKey(settings, key);
    return true;
  }
  if (pathKind(path.str()) == PathKind::folder) {
    settings.addOrReplaceElementWithKey(key, path);
    return true;
  }
  if (missingMessage == kMissingHomeQuestion) {
    switch (showMessageWithText(missingMessage, path.c_str(), IMessageBox::yesNoCancelButton | IMessageBox::queryIcon)) {
      case IMessageBox::yes:
        // Creation comes before the key: if it raises, the settings keep their former value.
        createFolder(path.str());
        settings.addOrReplaceElementWithKey(key, path);
        return true;
      // Goes on without storing the path, so the key keeps what it had. Cancel, in the default
      // branch, stops instead.
      case IMessageBox::no: return true;
      default: return false;
    }
  }
  // Yes keeps the dialog open for a correction.
  return showMessageWithText(missingMessage, path.c_str(), IMessageBox::yesNoButton | IMessageBox::warningIcon) !=
         IMessageBox::yes;
}

bool OptionDialog::writeProgramFolder(IProfile& settings) {
  const IString folder = vorn_.text();
  if (folder.isEmpty()) {
    deleteKey(settings, "VornPath");
    return true;
  }
  // The program file is what gets tested, but the folder is what gets stored: for "/opt/vorn" the
  // test looks at "/opt/vorn/vorn.exe".
  const std::string program = joinPath(folder.str(), kProgramName);
  if (pathKind(program) == PathKind::file) {
    settings.addOrReplaceElementWithKey("VornPath", folder);
    return true;
  }
  // As in writeFolder, Yes returns to the dialog, while the other answers go on with the key
  // unchanged.
  return showMessageWithText(kMissingVornMessage, program.c_str(),
                             IMessageBox::yesNoButton | IMessageBox::warningIcon) != IMessageBox::yes;
}

// Each option is stored as the method reaches it. When a folder check returns false, the options
// ahead of it are already written and the snap and SSE options are not yet taken; the next OK runs
// through everything again.
bool OptionDialog::writeOptions() {
  IProfile settings = theAppModel->openSettings();
  const bool comboCheck = comboCheck_.isSelected();
  const bool smoothScroll = smoothScroll_.isSelected();
  settings.addOrReplaceElementWithKey("VertualMemory", highMemory_.isSelected() ? kHighMemoryValue : 0);
  settings.addOrReplaceElementWithKey("ComboCheck", comboCheck ? 1 : 0);
  // Handed to the running program as well as stored, so the choice holds without a restart;
  // setSmoothScroll and setSnap below serve the same end.
  theAppModel->setComboCheck(comboCheck ? 1 : 0);
  settings.addOrReplaceElementWithKey("SmoothScroll", smoothScroll ? 1 : 0);
  ImageFrame::setSmoothScroll(smoothScroll);
  // Comes before value() is read, so that the number stored is the one left after clamping;
  // snapAmount_ follows the same order below.
  clampEntrySelection(undoSteps_);
  settings.addOrReplaceElementWithKey("MaxUndoNo", undoSteps_.value());
  settings.addOrReplaceElementWithKey("FontName", face_.text());
  const IString sizeText = size_.text();
  // After a change of face the size text can be empty, and reading it would store 0. The size the
  // dialog opened with is stored instead.
  settings.addOrReplaceElementWithKey("FontSize",
                                      hasLeadingNumber(sizeText) ? numbertext::readInteger(sizeText) : fontSize_);
  settings.addOrReplaceElementWithKey("UniFontName", unicodeFace_.text());

  // Home, program and picture folder are checked in this order, and the first false ends the
  // method, so at most one correction is asked for at a time.
  if (!writeFolder(settings, "HomeDir", home_, kMissingHomeQuestion)) return false;
  if (!writeProgramFolder(settings)) return false;
  if (!writeFolder(settings, "VornImagePath", pictureFolder_, kMissingVornMessage)) return false;

  if (snap_.isSelected()) {
    clampEntrySelection(snapAmount_);
    const int32_t amount = snapAmount_.value();
    settings.addOrReplaceElementWithKey("SnapCheck", 1);
    settings.addOrReplaceElementWithKey("SnapAmount", amount);
    ImageFrame::setSnap(true, uint32_t(amount));
  } else {
    // "SnapAmount" is left as it is, so the dialog shows the former amount when it is opened
    // again. The running program gets 0.
    settings.addOrReplaceElementWithKey("SnapCheck", 0);
    ImageFrame::setSnap(false, 0);
  }
  // Reached only once all folder checks have let the method go on. The flag is passed to the model
  // alone; this method writes no key for it.
  theAppModel->setSseFlag(sse_.isSelected() ? 1 : 0);
  return true;
}

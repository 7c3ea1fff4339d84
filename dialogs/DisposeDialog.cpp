/*
 * Collects the settings of a displacement job in a modal dialog. An OK command goes through
 * checkValues, which stores the amounts and the map in the dialog and lets it close with 1; ask
 * then builds the job from these members. The direction, fit and edge choices are not stored but
 * read from the radio buttons, so they must be fetched while the dialog exists. List positions and
 * candidates_ slots run in parallel, which is how a selected line leads back to its picture.
 */
#include "dialogs/DisposeDialog.h"

#include <cstdlib>

#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientSide = 400;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IColor kPaleGrey(204, 204, 204);
constexpr ISize kRadioSize(120, 15);

// A titled group holding its two radio buttons one above the other.
void arrange(ISetCanvas& group) {
  group.setDeckOrientation(ISetCanvas::verticalDecks);
  group.setDeckCount(1);
}

// An amount field's text as the C library's decimal conversion reads it:
// blanks and a sign allowed, up to the first other character, 0 without
// digits; held to the long range.
int32_t readAmount(const IEntryField& field) {
  // "12abc" gives 12, and an empty field gives 0, which checkValues then refuses as below 1.
  const long value = std::strtol(field.text().c_str(), nullptr, 10);
  // Where long has 64 bits, the cast alone could turn a huge number into a valid one: 4294967301
  // would become 5. Held to the range it becomes 2147483647 and is refused. Where long has 32
  // bits, strtol itself stops at the limits.
  if (value < INT32_MIN) return INT32_MIN;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}
}  // namespace

bool DisposeCommandHandler::command(ICommandEvent& event) {
  return guardHandler("DisposeCommandHandler::command(ICommandEvent&)", true, [&] {
    if (event.commandId() != DisposeDialog::kOkId) {
      dialog_->dismiss(2);
      return true;
    }
    // Must come before dismiss(1), since it stores what ask reads after the modal run. On failure
    // the command is reported as not handled and the dialog stays open.
    if (!dialog_->checkValues()) return false;
    dialog_->dismiss(1);
    return true;
  });
}

// Members are built in the order of their declaration, so each group exists before the radio
// buttons that take it as parent. The pointers in `pictures` must not be null, as their names are
// read here.
DisposeDialog::DisposeDialog(IWindow* owner, const std::vector<Picture*>& pictures)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientSide, kClientSide)),
      horizontalLabel_(kHorizontalLabelId, &client_, &client_, placedRect(10, 370, 100, 15)),
      horizontalField_(kHorizontalId, &client_, &client_, placedRect(120, 370, 60, 15)),
      verticalLabel_(kVerticalLabelId, &client_, &client_, placedRect(10, 330, 100, 15)),
      verticalField_(kVerticalId, &client_, &client_, placedRect(120, 330, 60, 15)),
      directionGroup_(kDirectionGroupId, &client_, &client_, placedRect(200, 280, 140, 120)),
      horizontalOnly_(kHorizontalOnlyId, &directionGroup_, &client_, IRectangle(kRadioSize)),
      verticalOnly_(kVerticalOnlyId, &directionGroup_, &client_, IRectangle(kRadioSize)),
      fitGroup_(kFitGroupId, &client_, &client_, placedRect(10, 150, 140, 90)),
      stretch_(kStretchId, &fitGroup_, &client_, IRectangle(kRadioSize)),
      tile_(kTileId, &fitGroup_, &client_, IRectangle(kRadioSize)),
      edgeGroup_(kEdgeGroupId, &client_, &client_, placedRect(10, 50, 140, 90)),
      wrap_(kWrapId, &edgeGroup_, &client_, IRectangle(kRadioSize)),
      clamp_(kClampId, &edgeGroup_, &client_, IRectangle(kRadioSize)),
      mapLabel_(kMapLabelId, &client_, &client_, placedRect(160, 260, 100, 15)),
      mapList_(kMapListId, &client_, &client_, placedRect(160, 50, 200, 200)),
      ok_(kOkId, &client_, &client_, placedRect(10, 10, 80, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(100, 10, 80, 30)),
      commandHandler_(this),
      keyboardHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  client_.setBackgroundColor(kPaleGrey);
  // A control's id is also the number of its text, so a new label, group or button needs a string
  // under the same id.
  for (IStaticText* label : {&horizontalLabel_, &verticalLabel_, &mapLabel_})
    label->setText(texts.loadString(label->id()));
  for (ISetCanvas* group : {&directionGroup_, &fitGroup_, &edgeGroup_}) {
    arrange(*group);
    group->setText(texts.loadString(group->id()));
  }
  for (IRadioButton* button : {&horizontalOnly_, &verticalOnly_, &stretch_, &tile_, &wrap_, &clamp_})
    button->setText(texts.loadString(button->id()));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  horizontalField_.setText("10");
  verticalField_.setText("10");
  // One button of each group is selected from the start: the getters answer direction 2, map mode
  // 1 and edge mode 1 if the user changes nothing.
  verticalOnly_.select();
  stretch_.select();
  wrap_.select();
  // Slot i and list line i must stay the same picture. With three pictures, slots 3 to 9 remain
  // null; with twelve, the last two are not listed.
  for (std::size_t i = 0; i < pictures.size() && i < kCandidates; ++i) {
    candidates_[i] = pictures[i];
    mapList_.addAsLast(IString(pictures[i]->name()));
  }
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  setClient(&client_);
  ok_.setFocus();
  commandHandler_.handleEventsFor(this);
  keyboardHandler_.handleEventsFor(&horizontalField_);
  keyboardHandler_.handleEventsFor(&verticalField_);
}

// Detaches the handlers while they and their windows still exist, in the reverse of the order in
// which they were attached.
DisposeDialog::~DisposeDialog() {
  keyboardHandler_.stopHandlingEventsFor(&verticalField_);
  keyboardHandler_.stopHandlingEventsFor(&horizontalField_);
  commandHandler_.stopHandlingEventsFor(this);
}

std::unique_ptr<SheetJob> DisposeDialog::ask(IWindow* owner, Picture* picture, const std::vector<Picture*>& pictures,
                                              const std::function<bool(const Picture*)>& isOpen) {
  DisposeDialog dialog(owner, pictures);
  // The order matters: after Cancel isOpen is not asked, and a map that is no longer open is never
  // dereferenced for the copy below.
  if (dialog.showModally() != 1 || !isOpen(dialog.map())) return nullptr;
  // The job gets its own copy of the map, so it does not depend on the chosen picture staying
  // open.
  return std::make_unique<DisposeJob>(picture, std::make_unique<BasePicture>(*dialog.map(), 1),
                                      dialog.horizontalAmount(), dialog.verticalAmount(), dialog.getDirection(),
                                      dialog.getMapMode(), dialog.getEdgeMode());
}

IRadioButton& DisposeDialog::radioButton(uint32_t id) {
  switch (id) {
    case kHorizontalOnlyId: return horizontalOnly_;
    case kVerticalOnlyId: return verticalOnly_;
    case kStretchId: return stretch_;
    case kTileId: return tile_;
    case kWrapId: return wrap_;
    // Stands for kClampId and also for any id that is not a radio button's.
    default: return clamp_;
  }
}

namespace {
// The argument order fixes the numbers, so swapping the two buttons in a getter would reverse its
// meaning for the job.
int32_t choice(const IRadioButton& first, const IRadioButton& second) {
  if (first.isSelected()) return 1;
  return second.isSelected() ? 2 : 0;
}
}  // namespace

int32_t DisposeDialog::getDirection() const { return choice(horizontalOnly_, verticalOnly_); }
int32_t DisposeDialog::getMapMode() const { return choice(stretch_, tile_); }
int32_t DisposeDialog::getEdgeMode() const { return choice(wrap_, clamp_); }

bool DisposeDialog::characterKeyPress(IKeyboardEvent& event) {
  IWindow* field = event.window();
  if (field != &horizontalField_ && field != &verticalField_) return false;
  const uint32_t c = event.character();
  // Control characters (Backspace, Tab, Enter, Escape, Delete) are editing
  // keys, not text: they keep their ordinary work.
  if (c < 0x20 || c == 0x7F) return false;
  // True swallows the character: '5' passes, while '-' and letters do not. Text set in another way
  // does not come through here, so checkValues still tests the range.
  return c < '0' || c > '9';
}

bool DisposeDialog::checkValues() {
  amountX_ = readAmount(horizontalField_);
  // A failure here leaves amountY_ and map_ as they were.
  if (amountX_ < kLowestAmount || amountX_ > kHighestAmount) return false;
  amountY_ = readAmount(verticalField_);
  if (amountY_ < kLowestAmount || amountY_ > kHighestAmount) return false;
  const int32_t chosen = mapList_.selection();
  // The sign is tested before the conversion to an unsigned index, and the null test refuses a
  // slot that was never filled.
  if (chosen < 0 || std::size_t(chosen) >= kCandidates || !candidates_[std::size_t(chosen)]) return false;
  // Set after the other checks have passed, so an accepted OK always leaves a map that is not
  // null.
  map_ = candidates_[std::size_t(chosen)];
  return true;
}

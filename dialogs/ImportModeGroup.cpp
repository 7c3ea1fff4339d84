/*
 * Sets up the controls that the two import dialogs have in common and turns their state back into
 * values. Each dialog's constructor calls openImportDialog once its controls exist and before it
 * attaches its handlers. That call fills the list and the picture array in step, so chosenPicture
 * can use a list position as the array index.
 */
#include "dialogs/ImportModeGroup.h"

#include <algorithm>

#include "app/AppModel.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);

// Each mode's button, from the top: its size, which the group keeps.
IRectangle buttonRect(int32_t width) { return placedRect(0, 0, width, 15); }

// Ties the array length in the header to the model's limit; if the limit grew alone, std::min in
// openImportDialog would leave the extra pictures out of the list.
static_assert(std::tuple_size_v<ImportPictures> == AppModel::kMaxPictures);
}  // namespace

ImportModeGroup::ImportModeGroup(IWindow* client, const IRectangle& rect)
    : ISetCanvas(kGroupId, client, client, rect),
      buttons_{IRadioButton(kFirstModeId, this, client, buttonRect(100)),
               IRadioButton(kFirstModeId + 1, this, client, buttonRect(100)),
               IRadioButton(kFirstModeId + 2, this, client, buttonRect(140)),
               IRadioButton(kFirstModeId + 3, this, client, buttonRect(140)),
               IRadioButton(kFirstModeId + 4, this, client, buttonRect(100))} {
  const IResourceLibrary& texts = userResourceLibrary();
  setDeckCount(uint32_t(kModeCount));
  setMargin(ISize(10, 0));
  setText(texts.loadString(kGroupId));
  for (std::size_t k = 0; k < kModeCount; ++k) buttons_[k].setText(texts.loadString(kFirstModeId + uint32_t(k)));
  buttons_[0].select();
}

uint8_t ImportModeGroup::mode() const {
  // The loop ends at k = 3, so the fifth button is never asked: selected or not, the answer is
  // then 5 - 1 = 4.
  for (std::size_t k = 0; k + 1 < kModeCount; ++k)
    if (buttons_[k].isSelected()) return uint8_t(k);
  return uint8_t(kModeCount - 1);
}

void openImportDialog(IFrameWindow& frame, IWindow* owner, ICanvas& client, IStaticText& label, IListBox& list,
                      ImportPictures& pictures, IPushButton& ok, IPushButton& cancel) {
  const IResourceLibrary& texts = userResourceLibrary();
  client.setBackgroundColor(kPaleGrey);
  label.setText(texts.loadString(label.id()));
  ok.setText(texts.loadString(ok.id()));
  cancel.setText(texts.loadString(cancel.id()));
  // Slots past the last open picture must be null, since chosenPicture returns whatever the slot
  // holds.
  pictures.fill(nullptr);
  const std::size_t count = theAppModel ? std::min(theAppModel->pictureCount(), pictures.size()) : 0;
  for (std::size_t i = 0; i < count; ++i) {
    pictures[i] = theAppModel->pictureAt(i);
    list.addAsLast(IString(pictures[i]->name()));
  }
  ok.disable();
  setProgramFont(client);
  // Sizing comes before centring, which depends on the frame's final size.
  frame.sizeTo(frame.frameRectFor(client.rect()).size());
  frame.centerOn(owner);
  frame.setClient(&client);
  cancel.setFocus();
}

Picture* chosenPicture(const IListBox& list, const ImportPictures& pictures) {
  const int32_t at = list.selection();
  return at >= 0 && std::size_t(at) < pictures.size() ? pictures[std::size_t(at)] : nullptr;
}

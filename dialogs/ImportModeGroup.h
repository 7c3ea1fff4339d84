#pragma once
// What the import-picture and import-sheet dialogs share: the titled group
// of the five import modes, one radio button a mode stacked from the top
// (mode 0 selected at first), and the list of the open pictures.
//
// Threads: main thread only, inside its dialog.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/ISetCanvas.h"
#include "platform/ui/IStaticText.h"

class Picture;

class ImportModeGroup : public ISetCanvas {
public:
  static constexpr uint32_t kGroupId = 5026;
  static constexpr uint32_t kFirstModeId = 5027;
  static constexpr std::size_t kModeCount = 5;

  // The group at `rect` of `client`, titled, with the first mode selected.
  ImportModeGroup(IWindow* client, const IRectangle& rect);

  // The selected button's position from the top counted from 0; 4 when
  // none of the first four is selected.
  uint8_t mode() const;
  IRadioButton& button(std::size_t position) { return buttons_[position]; }

private:
  std::array<IRadioButton, kModeCount> buttons_;
};

// The pictures of an import dialog's list, by list position; as many as
// the application model keeps open.
using ImportPictures = std::array<Picture*, 10>;

// What both dialogs do once their controls exist: the texts of the
// picture label and the buttons; the open pictures in the application
// model's order, their names appended to `list` and the pictures
// themselves at the same positions of `pictures` (the rest null); OK
// disabled; the program font; the frame fitted to `client` and centred on
// `owner`; Cancel holding the focus.
void openImportDialog(IFrameWindow& frame, IWindow* owner, ICanvas& client, IStaticText& label, IListBox& list,
                      ImportPictures& pictures, IPushButton& ok, IPushButton& cancel);
// The picture of the item selected in `list`; null while none is.
Picture* chosenPicture(const IListBox& list, const ImportPictures& pictures);

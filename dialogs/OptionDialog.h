#pragma once
// The options dialog: five notebook pages (behaviour and memory, fonts, the
// home folder, the outside program, snapping) filled from the settings
// file and the application model. OK writes every option back itself, in a
// fixed order, each key the moment it is reached: the switches and the
// fonts, then the three folders, each checked on the file system first
// (an empty field deletes its key), then snapping; the combo-box switch,
// smooth scrolling, snapping and the SSE flag take effect at once. A
// missing home folder can be created; a missing outside program or
// picture folder can be corrected. When a question stops OK, the keys
// written so far stay written and the dialog stays open. Cancel writes
// nothing. The dialog reads the settings through theAppModel and applies
// its switches to the image frames (app/ImageFrame.h).
//
// Threads: made, shown modally and destroyed on the main thread, on the
// opener's stack.
#include <cstdint>

#include "imagestore/Handlers.h"
#include "panels/ComboBox.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class IProfile;
class OptionDialog;

// The font face list, the snap switch and the two other font lists: the
// `selected` notices go to the dialog.
class OptionSelectHandler : public ISelectHandler {
public:
  explicit OptionSelectHandler(OptionDialog* dialog) : dialog_(dialog) {}

protected:
  bool selected(IControlEvent& event) override;

private:
  OptionDialog* dialog_;
};

class OptionDialog : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4388;
  static constexpr uint32_t kClientId = 32776;
  static constexpr uint32_t kNotebookId = 5059;
  static constexpr uint32_t kNoteId = 5074;
  static constexpr uint32_t kOkId = 1;
  static constexpr uint32_t kCancelId = 2;
  // The pages, in the order they are added.
  static constexpr uint32_t kGeneralPageId = 5060;
  static constexpr uint32_t kFontPageId = 5062;
  static constexpr uint32_t kHomePageId = 5069;
  static constexpr uint32_t kVornPageId = 5006;
  static constexpr uint32_t kSnapPageId = 5011;
  // Page 5060.
  static constexpr uint32_t kSmoothScrollId = 5073;
  static constexpr uint32_t kComboCheckId = 5072;
  static constexpr uint32_t kHighMemoryId = 5061;
  static constexpr uint32_t kSseId = 5023;
  static constexpr uint32_t kUndoLabelId = 5021;
  static constexpr uint32_t kUndoStepsId = 5022;
  // Page 5062.
  static constexpr uint32_t kFaceLabelId = 5063;
  static constexpr uint32_t kFaceId = 5064;
  static constexpr uint32_t kSizeLabelId = 5065;
  static constexpr uint32_t kSizeId = 5066;
  static constexpr uint32_t kUnicodeLabelId = 5068;
  static constexpr uint32_t kUnicodeFaceId = 5067;
  // Page 5069.
  static constexpr uint32_t kHomeLabelId = 5070;
  static constexpr uint32_t kHomeId = 5071;
  static constexpr uint32_t kHomeBrowseId = 5075;
  // Page 5006.
  static constexpr uint32_t kVornLabelId = 5007;
  static constexpr uint32_t kVornId = 5008;
  static constexpr uint32_t kVornBrowseId = 5076;
  static constexpr uint32_t kPictureFolderLabelId = 5009;
  static constexpr uint32_t kPictureFolderId = 5010;
  static constexpr uint32_t kPictureFolderBrowseId = 5077;
  // Page 5011.
  static constexpr uint32_t kSnapId = 5012;
  static constexpr uint32_t kSnapAmountId = 5014;
  static constexpr uint32_t kSnapLabelId = 5013;
  static constexpr ISize kClientSize{455, 410};
  // "VertualMemory" when the high-memory box is checked.
  static constexpr int32_t kHighMemoryValue = 1024;

  // Centred over `owner`, filled from the settings, OK holding the focus.
  explicit OptionDialog(IWindow* owner);
  ~OptionDialog() override;

  INotebook& notebook() { return *notebook_; }
  ICheckBox& smoothScrollBox() { return smoothScroll_; }
  ICheckBox& comboCheckBox() { return comboCheck_; }
  ICheckBox& highMemoryBox() { return highMemory_; }
  ICheckBox& sseBox() { return sse_; }
  INumericSpinButton& undoSteps() { return undoSteps_; }
  ComboBox& faceBox() { return face_; }
  ComboBox& sizeBox() { return size_; }
  ComboBox& unicodeFaceBox() { return unicodeFace_; }
  IEntryField& homeField() { return home_; }
  IEntryField& vornField() { return vorn_; }
  IEntryField& pictureFolderField() { return pictureFolder_; }
  ICheckBox& snapBox() { return snap_; }
  INumericSpinButton& snapAmount() { return snapAmount_; }

  // OK, Cancel and the three browse buttons; false for other commands and
  // when a question stopped OK. Raises IAccessError (message 21) when a
  // folder cannot be checked or created; the keys written before stay.
  bool command(ICommandEvent& event) { return handleCommandEvent(event); }
  bool handleCommandEvent(ICommandEvent& event);
  // A face chosen lists its sizes; the snap switch enables the amount.
  bool selectionChanged(IControlEvent& event);

private:
  // Fills the size list with the point sizes of `face`.
  void listSizes(const IString& face);
  // Opens the folder chooser; its choice replaces the text of `field`.
  void browse(IEntryField& field);
  // The OK sequence; false when a question stopped it.
  bool writeOptions();
  // The check of the folder field of `key`: true to go on (the key then
  // written or deleted, or left as it was), false to stop.
  bool writeFolder(IProfile& settings, const char* key, const IEntryField& field, uint32_t missingMessage);
  bool writeProgramFolder(IProfile& settings);

  ICanvas client_;
  INotebook* notebook_;
  ICanvas generalPage_;
  ICanvas fontPage_;
  ICanvas homePage_;
  ICanvas vornPage_;
  ICanvas snapPage_;
  IStaticText note_;
  IPushButton ok_;
  IPushButton cancel_;
  ICheckBox smoothScroll_;
  ICheckBox comboCheck_;
  ICheckBox highMemory_;
  ICheckBox sse_;
  IStaticText undoLabel_;
  INumericSpinButton undoSteps_;
  IStaticText faceLabel_;
  ComboBox face_;
  IStaticText sizeLabel_;
  ComboBox size_;
  IStaticText unicodeLabel_;
  ComboBox unicodeFace_;
  IStaticText homeLabel_;
  IEntryField home_;
  IPushButton homeBrowse_;
  IStaticText vornLabel_;
  IEntryField vorn_;
  IPushButton vornBrowse_;
  IStaticText pictureFolderLabel_;
  IEntryField pictureFolder_;
  IPushButton pictureFolderBrowse_;
  ICheckBox snap_;
  INumericSpinButton snapAmount_;
  IStaticText snapLabel_;
  CommandHandler<OptionDialog> commandHandler_;
  OptionSelectHandler selectHandler_;
  // The font size read at construction: written back when the size list's
  // text holds no number.
  int32_t fontSize_ = 0;
};

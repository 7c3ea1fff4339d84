#pragma once
// What the sheet and group property dialogs share: a frame of 350 x 280 in
// the middle of the desktop, titled with the item's name, whose client is a
// tabbed notebook of two pale-grey pages. The first page holds the name
// label and field; the second two lists, the entries the item may take at
// the left and those it has at the right, each carrying its item as its
// handle, with the join and leave buttons between them. Neither dialog has
// OK or Cancel: it ends when its frame is closed, and its opener applies it
// however it ended.
//
// Threads: made, run and destroyed on the main thread.
#include <cstdint>
#include <functional>

#include "platform/ui/ICanvas.h"
#include "platform/ui/IEntryField.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"

class Picture;
class SheetItem;

class ItemPropDialog : public IFrameWindow {
public:
  static constexpr uint32_t kNotebookId = 32776;
  static constexpr uint32_t kNameText = 6018;
  static constexpr ISize kFrameSize{350, 280};

  // The window ids of one dialog.
  struct Ids {
    uint32_t frame, firstPage, secondPage, nameLabel, nameField, nonMemberList, memberList, join, leave;
  };

  // Runs the dialog modally, then applies it however it ended.
  void runAndApply(Picture& picture);
  // Writes what the user changed into the item and the picture.
  virtual void apply(Picture& picture) const = 0;

  IString name() const { return nameField_.text(); }
  uint32_t memberCount() const { return members_.count(); }

  INotebook& notebook() { return *notebook_; }
  ICanvas& firstPage() { return firstPage_; }
  ICanvas& secondPage() { return secondPage_; }
  IEntryField& nameField() { return nameField_; }
  IListBox& nonMemberList() { return nonMembers_; }
  IListBox& memberList() { return members_; }
  IPushButton& joinButton() { return join_; }
  IPushButton& leaveButton() { return leave_; }

  // The item's name in the process code page.
  static IString nameOf(const SheetItem& item);
  // Whether storing `text` as the item's name changes it: an empty text
  // is refused, and the item keeps its name.
  static bool isNewName(const SheetItem& item, const IString& text);

protected:
  // The frame with its notebook, pages and shared controls, filled with
  // the item's name and the button texts (strings of the buttons' ids).
  ItemPropDialog(IWindow* owner, const IString& title, const Ids& ids, const Style& listStyle);
  // Adds the two pages, the first first, with the tab texts of those ids.
  void addPages(uint32_t firstTabText, uint32_t secondTabText);
  // Appends the selected entries of `from`, the last first, to `to` with
  // their texts and handles and removes them from `from`; an entry whose
  // handle `accepts` refuses stays where it is.
  static void moveSelected(IListBox& from, IListBox& to, const std::function<bool(uintptr_t)>& accepts);

  INotebook* notebook_;
  ICanvas firstPage_;
  ICanvas secondPage_;
  IStaticText nameLabel_;
  IEntryField nameField_;
  IListBox nonMembers_;
  IListBox members_;
  IPushButton join_;
  IPushButton leave_;
};

#pragma once
// The help window of a frame: the frame's help table (panels by window and
// command id) from the user resource library, a title, and the help
// libraries the panels would come from. The program ships no help library
// and the layer has no viewer for one: asking for a panel shows nothing.
// What the help manager tells the frame (the keys-help query, a command
// without a panel, a window without extended help) reaches the frame's
// help handlers (IHelpHandler.h).
//
// Threads: GUI thread.
#include <cstdint>
#include <vector>

#include "platform/base/IString.h"
#include "platform/rc/ResourceTable.h"

class IFrameWindow;
class IResourceLibrary;

class IHelpWindow {
public:
  // Help table `helpTableId` of `library` (the user resource library for
  // null); a missing table raises IAccessError. Strings come from the same
  // library.
  IHelpWindow(uint32_t helpTableId, IFrameWindow* frame, const IResourceLibrary* library = nullptr);
  IHelpWindow(const IHelpWindow&) = delete;
  IHelpWindow& operator=(const IHelpWindow&) = delete;

  // Adds one library file to the search list (its name may hold blanks).
  IHelpWindow& addLibrary(const IString& fileName);
  const std::vector<IString>& libraries() const { return libraries_; }
  IHelpWindow& setTitle(uint32_t stringId);
  const IString& title() const { return title_; }
  IFrameWindow* frame() const { return frame_; }

  // The help panel of `itemId` in window `windowId`'s entry, or its
  // extended panel for item 0; 0 when the table has none.
  uint32_t panelFor(uint32_t windowId, uint32_t itemId) const;
  // Each answers whether a panel was shown, which without a viewer is never.
  // The keys help shows the panel the frame's handlers answer.
  bool showKeysHelp();
  // A command's panel; without one the handlers get the sub-item notice.
  bool showHelpFor(uint32_t itemId);
  // The frame's extended panel; without one the handlers get the notice.
  bool showExtendedHelp();
  bool showPanel(uint32_t panel);

private:
  // Sends a help message to the frame's handlers; answers their result.
  uintptr_t notifyFrame(uint32_t message, uintptr_t parameter);

  IFrameWindow* frame_;
  const IResourceLibrary& library_;
  HelpTable table_;
  IString title_;
  std::vector<IString> libraries_;
};

#pragma once
// Files dropped on the main window's work area, which opens them as
// pictures, and on the picture of the start-up and About window, which
// shows them from then on. One provider class serves both targets, told
// apart by the target window's id; only the first file of a drag counts.
// The emphasis is an inverted outline 2 pixels inside the target's edges,
// drawn once while a drag is over a target and removed by drawing it
// again.
//
// Threads: the GUI thread. Reaches the main window through theMainWindow.
#include <cstdint>

#include "platform/ui/IDMItemProvider.h"

// The item a drop acts through.
class FileDropItem : public IDMItem {
public:
  explicit FileDropItem(const Handle& dragged) : IDMItem(dragged) {}
  // Removes the emphasis, then opens the file (work area) or makes it the
  // About picture; always true. A failure of the open is shown in a box.
  bool targetDrop(IDMTargetDropEvent& event) override;
};

// True while a target emphasis is drawn; one flag serves both targets.
extern bool dropEmphasisShown;

class FileDropProvider : public IDMItemProviderFor<FileDropItem> {
public:
  static constexpr uint32_t kWorkAreaId = 4116;
  static constexpr uint32_t kAboutPictureId = 4097;

  // Draws the emphasis, then answers whether the drag's first item may
  // drop: on the work area a "Bitmap" rendering type or a name of a known
  // file kind, on the About picture a name matching one of the picture
  // masks. A refusal sets the indicator to a drop never possible here.
  bool acceptItem(IDMTargetEnterEvent& event) override;
  bool leaveTarget(IDMTargetLeaveEvent& event) override;
  // Draws the outline when `on` differs from what is shown.
  void drawEmphasis(IWindow* window, IDMTargetEvent& event, bool on) override;

  // Whether `name` matches "*.BMP", "*.GIF", "*.PCX", "*.TIF", "*.TGA",
  // "*.IFF", "*.LBM" or "*.XBM" in any case.
  static bool isAboutPictureName(const IString& name);
};

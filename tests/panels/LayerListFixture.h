#pragma once
// The layer list's and its dialogs' tests: the pools, the resource library
// and the application model of the picture tests, and a picture of three
// sheets, two channels and two groups.
//
// Sheets, bottom first: "Sky" (hidden), "Hills" (preserves transparency,
// linked, current), "Tree" (opacity 200). Channels "Mask A", "Mask B"
// (current). Groups "Trees" holding "Tree" (current), "Scene" holding
// "Trees".
#include <memory>
#include <string>
#include <vector>

#include "../picture/PictureFixture.h"
#include "../picture/Recorder.h"
#include "panels/SheetSel.h"
#include "picture/PictureNotifications.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IListBox.h"

struct LayerListPicture {
  std::unique_ptr<Picture> picture;
  Sheet* sky;
  Sheet* hills;
  Sheet* tree;
  Group* trees;
  Group* scene;
};

// Needs the picture pools.
inline LayerListPicture layerListPicture(ColorMode mode = kColorMode8) {
  LayerListPicture f;
  f.picture = std::make_unique<Picture>(ISize(24, 16), 72, mode, false);
  Picture& p = *f.picture;
  f.sky = p.currentSheet();
  f.hills = p.newSheet(f.sky, kRasterSheet, 1);
  f.tree = p.newSheet(f.hills, kRasterSheet, 1);
  f.sky->setName("Sky", true);
  f.hills->setName("Hills", true);
  f.tree->setName("Tree", true);
  f.sky->setVisible(false);
  f.hills->setPreserveTransparency(true);
  p.setLinked(f.hills, true);
  f.tree->setOpacity(200);
  p.addChannel(new Channel(p.size(), 0, "Mask A"));
  p.addChannel(new Channel(p.size(), 255, "Mask B"));
  p.setCurrentChannel(1);
  f.trees = p.BasePicture::newGroup();
  f.trees->setName("Trees", true);
  f.trees->add(f.tree);
  f.scene = p.BasePicture::newGroup();
  f.scene->setName("Scene", true);
  f.scene->add(f.trees);
  p.setCurrentGroup(f.trees);
  p.setCurrentSheet(f.hills);
  p.setEditTarget(0);
  p.setModified(false);
  return f;
}

class LayerListTest : public PictureTest {
protected:
  using Fixture = LayerListPicture;
  static Fixture fixturePicture(ColorMode mode = kColorMode8) { return layerListPicture(mode); }
};

// The texts of a list's entries, first to last.
inline std::vector<std::string> entries(const IListBox& list) {
  std::vector<std::string> texts;
  for (uint32_t i = 0; i < list.count(); ++i) texts.push_back(list.itemText(i).c_str());
  return texts;
}

// The layer list in a frame of its own, shown; closed in the reverse order.
inline void openLayerList(std::unique_ptr<IFrameWindow>& frame, std::unique_ptr<SheetSel>& pane) {
  frame = std::make_unique<IFrameWindow>("Layers", 1, nullptr);
  pane = std::make_unique<SheetSel>(frame.get(), frame.get(), 300);
  frame->sizeTo(pane->size());
  frame->setClient(pane.get());
  frame->moveTo(IPoint(50, 50));
  frame->show();
  processEvents();
}
inline void closeLayerList(std::unique_ptr<IFrameWindow>& frame, std::unique_ptr<SheetSel>& pane) {
  frame->setClient(nullptr);
  pane.reset();
  frame.reset();
}

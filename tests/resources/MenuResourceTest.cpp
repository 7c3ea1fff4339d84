// The language library's menus against the main window's commands: every
// command sits in its submenu, each item of a level has a mnemonic of its
// own, and the usual keys reach their commands.
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IResourceLibrary.h"

namespace {

const IString kLibrary = IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll";

// The zoom ratios are chosen by their keys, not by mnemonics.
bool isZoomRatio(int32_t id) { return id >= 7780 && id <= 7790 && id != 7785; }

// Searches depth first and returns the first match, or null. An item is tested before its submenu,
// and a separator never matches even if its id does. The result points into `items`, so the menu
// must outlive it.
const MenuItem* findIn(const std::vector<MenuItem>& items, int32_t id) {
  for (const MenuItem& item : items) {
    if (item.id == id && !item.isSeparator()) return &item;
    if (item.hasSubmenu())
      if (const MenuItem* found = findIn(item.items, id)) return found;
  }
  return nullptr;
}

// Both ends are included: range(7201, 7207) gives seven ids, and a last below first gives none.
std::vector<int32_t> range(int32_t first, int32_t last) {
  std::vector<int32_t> ids;
  for (int32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}
// Keeps the order of the parts and any duplicates.
std::vector<int32_t> joined(std::vector<std::vector<int32_t>> parts) {
  std::vector<int32_t> ids;
  for (auto& part : parts) ids.insert(ids.end(), part.begin(), part.end());
  return ids;
}

// Every level below `items`: each item has a text and, but for the zoom
// ratios, a mnemonic that no other item of its level has.
void expectMnemonics(const std::vector<MenuItem>& items, const std::string& where) {
  // Local to one call, so each submenu starts with its mnemonics free and the same letter may
  // serve on two levels.
  std::map<char, int32_t> taken;
  for (const MenuItem& item : items) {
    if (item.isSeparator()) continue;
    EXPECT_FALSE(item.text.empty()) << where << ": item " << item.id;
    const std::size_t tilde = item.text.find('~');
    // A tilde at the very end marks no letter, so it counts as no mnemonic. Only the zoom ratios
    // may lack one; 7785, though within their range of ids, must have one.
    if (tilde == std::string::npos || tilde + 1 >= item.text.size()) {
      EXPECT_TRUE(isZoomRatio(item.id)) << where << ": item " << item.id << " \"" << item.text << "\" has no mnemonic";
    } else {
      // The cast to unsigned char keeps a negative char out of tolower, which is undefined for it;
      // lower case makes ~S and ~s clash.
      const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(item.text[tilde + 1])));
      // emplace keeps the earlier entry when the key is taken, so `other` is the item that had it
      // first.
      const auto [other, fresh] = taken.emplace(key, item.id);
      EXPECT_TRUE(fresh) << where << ": items " << other->second << " and " << item.id << " share '" << key << "'";
    }
    if (item.hasSubmenu()) expectMnemonics(item.items, where + " > " + std::to_string(item.id));
  }
}

class MenuResourceTest : public testing::Test {
protected:
  IResourceLibrary library{kLibrary};
};

TEST_F(MenuResourceTest, EveryCommandSitsInItsSubmenu) {
  const std::vector<int32_t> file = {7169, 7170, 7171, 7172, 7173, 7174, 7175, 7176, 7177,
                                     7178, 7179, 7180, 7181, 7182, 7185, 7186, 7188, 7189};
  // Seven fewer than `file`: 7171, 7172, 7177 to 7179, 7182 and 7186 are left out.
  const std::vector<int32_t> fileWithoutPicture = {7169, 7170, 7173, 7174, 7175, 7176, 7180, 7181, 7185, 7188, 7189};
  const std::vector<int32_t> edit = range(7201, 7207);
  // 7246 is left out because the path bar 6915 must not have it; the row for 6913 adds it.
  const std::vector<int32_t> image = joined({range(7233, 7245), {7253, 7255, 7256, 7257}});
  const std::vector<int32_t> sheet = joined({range(7681, 7691), {7694, 7695}});
  const std::vector<int32_t> select = {7713, 7714, 7716, 7717, 7718, 7719, 7720, 7721, 7723, 7724, 7725};
  const std::vector<int32_t> path = joined({range(7746, 7754), {7756, 7757}});
  const std::vector<int32_t> window = joined({{7777, 7779}, range(7780, 7790), range(7808, 7811), range(7813, 7817)});
  struct Case {
    uint32_t menu;
    int32_t submenu;  // 0: the menu's own level
    std::vector<int32_t> ids;
  } cases[] = {
      {6912, 7168, fileWithoutPicture},
      {6912, 7776, window},
      {6912, 7872, {7873}},
      {6913, 7168, file},
      {6913, 7200, edit},
      {6913, 7232, joined({image, {7246}})},
      {6913, 7680, sheet},
      {6913, 7712, select},
      {6913, 7776, window},
      {6913, 7872, {7873}},
      {6915, 7168, file},
      {6915, 7200, edit},
      {6915, 7232, image},
      {6915, 7680, sheet},
      {6915, 7744, path},
      {6915, 7776, window},
      {6915, 7872, {7873}},
      {7680, 0, sheet},
      {6914, 0, {7689, 7690, 7691, 7694, 7695}},
      {7842, 0, {7201, 7203, 7204, 7205, 7206, 7207, 7713, 7714, 7716, 7717, 7718, 7719, 7720, 7721, 7723, 7724, 7725}},
      {7850, 0, {7201, 7203, 7204, 7205, 8128, 8129, 8131, 8132, 8133, 8134, 8135, 8136}},
      {7840, 0, {7841, 7682, 7683, 7684, 7685, 7686, 7687, 7694, 7695, 7756, 7757}},
      {7843, 0, {7844, 7845}},
      {7846, 0, {7849, 7690, 7691}},
  };
  for (const Case& c : cases) {
    // Kept in a variable because `items` and `submenu` point into it.
    const MenuTemplate menu = library.loadMenu(c.menu);
    const std::vector<MenuItem>* items = &menu.items;
    if (c.submenu) {
      const MenuItem* submenu = findIn(menu.items, c.submenu);
      ASSERT_NE(submenu, nullptr) << c.menu << " lacks " << c.submenu;
      ASSERT_TRUE(submenu->hasSubmenu()) << c.menu << ": " << c.submenu;
      items = &submenu->items;
    }
    // findIn also descends, so a command in a deeper submenu of this one counts as present.
    for (int32_t id : c.ids) EXPECT_NE(findIn(*items, id), nullptr) << c.menu << ": " << c.submenu << " lacks " << id;
  }
  // No filter items on a path sheet, and no Select or Path submenu without a picture.
  EXPECT_EQ(findIn(library.loadMenu(6915).items, 7246), nullptr);
  // The menu is a temporary here: the pointer found in it may be compared within the statement but
  // not kept.
  for (int32_t id : {7200, 7232, 7680, 7712, 7744}) EXPECT_EQ(findIn(library.loadMenu(6912).items, id), nullptr) << id;
}

// Covers the same ten menus as the table above; one added there belongs here too.
TEST_F(MenuResourceTest, EachItemOfALevelHasAMnemonicOfItsOwn) {
  for (uint32_t id : {6912u, 6913u, 6915u, 7680u, 6914u, 7842u, 7850u, 7840u, 7843u, 7846u})
    expectMnemonics(library.loadMenu(id).items, "menu " + std::to_string(id));
}

// Key and flags must match exactly, which tells Ctrl+2 (7787) from Ctrl+Alt+2 (7783).
TEST_F(MenuResourceTest, TheUsualKeysReachTheirCommands) {
  const AccelTemplate table = library.loadAccelTable(4128);
  struct Case {
    char key;
    uint32_t modifiers;
    uint32_t command;
  } cases[] = {
      {'n', kAccelCtrl, 7169}, {'o', kAccelCtrl, 7170}, {'s', kAccelCtrl, 7171},
      {'z', kAccelCtrl, 7201}, {'y', kAccelCtrl, 7202}, {'c', kAccelCtrl, 7203},
      {'x', kAccelCtrl, 7207}, {'v', kAccelCtrl, 7205}, {'1', kAccelCtrl, 7785},
      {'2', kAccelCtrl, 7787}, {'8', kAccelCtrl, 7790}, {'2', kAccelCtrl | kAccelAlt, 7783},
      {'8', kAccelCtrl | kAccelAlt, 7780},
  };
  for (const Case& c : cases) {
    bool found = false;
    // The scan does not stop at a match, so a second entry for the same key with another command
    // fails too.
    for (const AccelEntry& e : table.entries)
      if (e.key == static_cast<uint32_t>(c.key) && e.flags == (kAccelChar | c.modifiers)) {
        EXPECT_EQ(e.command, c.command) << c.key;
        found = true;
      }
    EXPECT_TRUE(found) << c.key << " with modifiers " << c.modifiers;
  }
  // Every key but help names an item of the raster menu bar.
  const MenuTemplate raster = library.loadMenu(6913);
  for (const AccelEntry& e : table.entries) {
    // Help entries are skipped, since their command need not be a menu item.
    if (e.flags & kAccelHelp) continue;
    EXPECT_NE(findIn(raster.items, static_cast<int32_t>(e.command)), nullptr) << "key for " << e.command;
  }
}

}  // namespace

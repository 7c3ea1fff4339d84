/*
 * Checks how a group keeps its list of sheets and other groups, and how that list survives a trip
 * through the binary group record. Members are handed over as pointers, while a record stores a
 * kind and an index, so save and load both need the Members object to translate between the two.
 * Records are either written by save or built byte by byte with groupRecord, which gives load
 * input that save would not produce. The member limit, nested lookup and refusal of cycles are
 * tested without a stream.
 */
#include "imagestore/Group.h"
#include "imagestore/GroupMembers.h"

#include <sstream>
#include <string>
#include <vector>

#include "SheetFixture.h"

namespace {
// A picture's sheet and group arrays, as the group record sees them.
class Members final : public GroupMembers {
public:
  // Compares addresses, so a member counts as held just when that very object is in the array of
  // its kind; otherwise it throws, which is how saving an outsider fails.
  uint32_t memberIndex(const SheetItem& member) const override {
    const auto& list = member.isGroup() ? groups : sheets;
    for (uint32_t i = 0; i < list.size(); ++i)
      if (list[i] == &member) return i;
    throw IAccessError("not held", 1);
  }
  SheetItem* memberAt(bool isGroup, uint32_t index) override {
    const auto& list = isGroup ? groups : sheets;
    if (index >= list.size()) throw IAccessError("index", 5);
    return list[index];
  }
  std::vector<SheetItem*> sheets, groups;
};

// Lays out the name at byte 0, the count at 128, zeros from 132 to 163, then 8 bytes per entry,
// kind 1 meaning a group. A name over 128 bytes would run into the count.
std::string groupRecord(const std::string& name, std::vector<std::pair<uint32_t, uint32_t>> entries) {
  std::string r(164, '\0');
  r.replace(0, name.size(), name);
  r.replace(128, 4, le32(uint32_t(entries.size())));
  for (auto [kind, index] : entries) r += le32(kind) + le32(index);
  return r;
}
}  // namespace

TEST_F(SheetTest, NewGroupIsNamedGroupAndEmpty) {
  Group group;
  EXPECT_STREQ(group.rawName(), "Group");
  EXPECT_EQ(group.count(), 0u);
  EXPECT_TRUE(group.isGroup());
  EXPECT_EQ(group.getMember(0), nullptr);
}

TEST_F(SheetTest, GroupAddRemoveAndItsLimit) {
  std::vector<std::unique_ptr<Sheet>> sheets;
  // One sheet more than a group takes: the 257th add is dropped and the count stays at 256.
  for (int i = 0; i < 257; ++i) sheets.emplace_back(new Sheet(ISize(1, 1), kColorMode8));
  Group group;
  for (auto& s : sheets) group.add(s.get());
  EXPECT_EQ(group.count(), 256u);
  EXPECT_FALSE(group.contains(sheets[256].get(), false));

  Group three;
  for (int i = 0; i < 3; ++i) three.add(sheets[i].get());
  three.remove(sheets[1].get());
  ASSERT_EQ(three.count(), 2u);
  EXPECT_EQ(three.getMember(0), sheets[0].get());
  EXPECT_EQ(three.getMember(1), sheets[2].get());
  EXPECT_EQ(three.getMember(2), nullptr);
  // Removing a sheet that is not a member must leave the list as it was.
  three.remove(sheets[9].get());
  EXPECT_EQ(three.count(), 2u);
  three.clear();
  EXPECT_EQ(three.count(), 0u);
}

TEST_F(SheetTest, GroupContainsThroughMemberGroups) {
  Sheet sheet(ISize(1, 1), kColorMode8);
  Group inner, outer;
  inner.add(&sheet);
  outer.add(&inner);
  EXPECT_TRUE(outer.contains(&sheet, true));
  EXPECT_FALSE(outer.contains(&sheet, false));
  EXPECT_TRUE(outer.contains(&inner, false));
}

TEST_F(SheetTest, GroupRefusesACycle) {
  Group a, b, c;
  EXPECT_FALSE(a.add(&a));
  EXPECT_TRUE(a.add(&b));
  EXPECT_TRUE(b.add(&c));
  EXPECT_FALSE(c.add(&a));  // a contains c through b
  EXPECT_FALSE(b.add(&a));
  EXPECT_EQ(c.count(), 0u);
  EXPECT_FALSE(a.contains(&a, true));
}

TEST_F(SheetTest, GroupRecordRoundTrip) {
  Sheet s0(ISize(1, 1), kColorMode8), s1(ISize(1, 1), kColorMode8);
  Group g0, g1, g2;
  Members picture;
  picture.sheets = {&s0, &s1};
  picture.groups = {&g0, &g1, &g2};
  g0.setName("Vordergrund \xc3\xa9", true);
  // Sheets and groups are mixed so that the record has to keep the order of adding across both
  // kinds: entries (0, 1), (1, 2), (0, 0).
  g0.add(&s1);
  g0.add(&g2);  // a higher group index than its own
  g0.add(&s0);
  std::stringstream file;
  g0.save(file, picture);
  EXPECT_EQ(file.str().size(), 164u + 3 * 8);
  EXPECT_EQ(file.str().substr(128, 4), le32(3));
  EXPECT_EQ(file.str().substr(132, 32), std::string(32, '\0'));

  Group back;
  back.load(file, picture);
  EXPECT_STREQ(back.rawName(), "Vordergrund \xc3\xa9");
  ASSERT_EQ(back.count(), 3u);
  EXPECT_EQ(back.getMember(0), &s1);
  EXPECT_EQ(back.getMember(1), &g2);
  EXPECT_EQ(back.getMember(2), &s0);
}

TEST_F(SheetTest, GroupRecordErrors) {
  Sheet s0(ISize(1, 1), kColorMode8);
  Group g0, g1, outsider;
  Members picture;
  picture.sheets = {&s0};
  picture.groups = {&g0, &g1};

  // A name field without a NUL gives 127 bytes.
  std::stringstream noNul(groupRecord(std::string(128, 'g'), {{0, 0}}));
  g1.load(noNul, picture);
  EXPECT_EQ(std::string(g1.rawName()), std::string(127, 'g'));

  // Kind 1 with index 2 asks for a third group, but the picture has two, so memberAt throws.
  std::stringstream badIndex(groupRecord("x", {{1, 2}}));
  EXPECT_THROW(g0.load(badIndex, picture), IAccessError);

  // g1 names g0 and g0 names g1: the record that closes the cycle is refused.
  std::stringstream first(groupRecord("g1", {{1, 0}}));
  // g1 still holds s0 from the record without a NUL.
  g1.clear();
  g1.load(first, picture);
  std::stringstream second(groupRecord("g0", {{1, 1}}));
  try {
    g0.load(second, picture);
    FAIL() << "cycle accepted";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 4u);
  }
  EXPECT_FALSE(g0.contains(&g1, false));
  std::stringstream self(groupRecord("self", {{1, 0}}));
  EXPECT_THROW(g0.load(self, picture), IAccessError);

  Group holder;
  holder.add(&outsider);
  std::stringstream out;
  EXPECT_THROW(holder.save(out, picture), IAccessError);

  // A count far beyond the entries present stops at the end of the file.
  std::string damaged = groupRecord("d", {{0, 0}});
  // The count claims 4294967295 entries while one follows; the entry that was read is kept.
  damaged.replace(128, 4, le32(0xFFFFFFFF));
  std::stringstream shortFile(damaged);
  Group d;
  d.load(shortFile, picture);
  EXPECT_EQ(d.count(), 1u);
}

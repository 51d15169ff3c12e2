// The list that finds its entries by ID and by address: after any run of
// the changes the stage makes (appending, putting in at a place, taking out
// by place or by address, the front, all), Find gives what a walk gives
// (the first carrier in list order, when IDs repeat too), Locate finds
// every entry and nothing else, and serials are never given twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include "base/id_list.h"

namespace {

struct IDENTRY {
  int32_t bUseId = 0;
  int32_t nId = 0;
  int32_t nTag = 0;  // which entry it is
  struct IdOf {
    static bool Of(const IDENTRY& e, int32_t& id) {
      id = e.nId;
      return e.bUseId != 0;
    }
  };
};
using cIdEntryList = cIdList<IDENTRY, IDENTRY::IdOf>;

// The first carrier of `id` by a walk, as the commands looked before.
const IDENTRY* FirstCarrierByWalk(const cIdEntryList& list, int32_t id) {
  for (const IDENTRY& e : list)
    if (e.bUseId && e.nId == id) return &e;
  return nullptr;
}

uint32_t IdListDraw(uint32_t& state, uint32_t n) {
  state = state * 214013 + 2531011;
  return ((state >> 16) & 0x7FFF) % n;
}

TEST(IdList, FindAndLocateAgreeWithAWalkAfterEveryChange) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    uint32_t r = seed;
    cIdEntryList list;
    std::set<uint64_t> serials;
    int32_t tag = 0;
    for (int step = 0; step < 600; ++step) {
      const uint32_t op = IdListDraw(r, 10);
      // IDs from a few, so that they repeat; a third carry none.
      IDENTRY e{IdListDraw(r, 3) != 0, static_cast<int32_t>(IdListDraw(r, 6)), ++tag};
      if (op < 3 || list.empty()) {
        list.push_back(e);
      } else if (op < 5) {
        auto at = std::next(list.begin(), IdListDraw(r, static_cast<uint32_t>(list.size())));
        list.emplace(at, e);
      } else if (op < 7) {
        auto at = std::next(list.begin(), IdListDraw(r, static_cast<uint32_t>(list.size())));
        list.erase(at);
      } else if (op < 8) {
        const IDENTRY* at = &*std::next(list.begin(), IdListDraw(r, static_cast<uint32_t>(list.size())));
        EXPECT_TRUE(list.Erase(at));
        EXPECT_FALSE(list.Erase(at)) << "once out, it is not found";
      } else if (op < 9) {
        list.pop_front();
      } else if (IdListDraw(r, 8) == 0) {
        list.clear();
      }
      for (int32_t id = 0; id < 6; ++id) {
        const auto found = list.Find(id);
        EXPECT_EQ(found == list.end() ? nullptr : &*found, FirstCarrierByWalk(list, id)) << "id " << id << " step " << step;
      }
      for (const IDENTRY& entry : list) {
        ASSERT_EQ(&*list.Locate(&entry), &entry);
        serials.insert(list.SerialOf(&entry));
      }
    }
    EXPECT_GT(serials.size(), 200u);
    EXPECT_EQ(serials.count(0), 0u);
  }
}

// An entry's serial goes with it: a new one at the same address gets
// another, so that a mark kept aside knows it is gone.
TEST(IdList, ASerialIsNeverGivenTwice) {
  cIdEntryList list;
  std::set<uint64_t> seen;
  for (int i = 0; i < 50; ++i) {
    const IDENTRY& e = list.emplace_back(IDENTRY{1, 7, i});
    const uint64_t serial = list.SerialOf(&e);
    EXPECT_TRUE(seen.insert(serial).second);
    list.clear();
    EXPECT_EQ(list.SerialOf(&e), 0u);
    EXPECT_EQ(list.Find(7), list.end());
  }
}

}  // namespace

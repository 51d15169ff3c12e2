// The command list of flows and items: its copies share their records, a
// write reaches the list it is made through and no other, reading copies
// nothing, and saving writes every record normalised without copying the
// records other lists share.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "records/command_bytes.h"
#include "records/command_list.h"
#include "records/command_vocab.h"

namespace {

using CommandList = BehaviourTest;

cEdCommand Wait(int useTime) {
  cEdCommand c;
  c.m_nType = ACTCMDTYPE_WAIT;
  c.m_nUseTime = static_cast<int16_t>(useTime);
  return c;
}

// Use times 0, 1, 2, the last with a move record.
cCommandList ThreeCommands() {
  cCommandList list{Wait(0), Wait(1), Wait(2)};
  CreateEdMove(list.Edit(2).m_spMove);
  return list;
}

// Which records of two lists are the same objects, as "s" or "-" each.
std::string Shared(const cCommandList& a, const cCommandList& b) {
  std::string s;
  for (size_t i = 0; i < a.size(); ++i) s += a.Slot(i).Shares(b.Slot(i)) ? 's' : '-';
  return s;
}

}  // namespace

// A command read through a const reference gives its move and shot records
// to read only: a write has to go through Edit, which copies what is shared.
static_assert(std::is_same_v<decltype(std::declval<const cEdCommand&>().m_spMove.get()), const cEdMove*>);
static_assert(std::is_same_v<decltype(std::declval<const cEdCommand&>().m_spShot.get()), const cEdShot*>);
static_assert(std::is_same_v<decltype(std::declval<cCommandList&>()[0]), const cEdCommand&>);
static_assert(std::is_same_v<decltype(*std::declval<cCommandList&>().begin()), const cEdCommand&>);

TEST_F(CommandList, ACopySharesItsRecordsUntilOneOfThemIsEdited) {
  struct Case {
    const char* name;
    bool editCopy;     // the edit goes through the copy, else through the original
    int at;
    bool moveRecord;   // the edit writes the move record, else the use time
    const char* shared;
  } cases[] = {
      {"the copy's first", true, 0, false, "-ss"},
      {"the original's second", false, 1, false, "s-s"},
      {"the copy's move record", true, 2, true, "ss-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cCommandList original = ThreeCommands();
    cCommandList copy = original;
    EXPECT_EQ(Shared(original, copy), "sss");
    cCommandList& edited = c.editCopy ? copy : original;
    const cCommandList& other = c.editCopy ? original : copy;
    cEdCommand& record = edited.Edit(c.at);
    if (c.moveRecord)
      record.m_spMove->m_nSpeed = 77;
    else
      record.m_nUseTime = 50;
    EXPECT_EQ(Shared(original, copy), c.shared);
    EXPECT_TRUE(edited.Slot(c.at).Alone());
    EXPECT_EQ(&edited.Edit(c.at), &record) << "a record of its own is written in place";
    if (c.moveRecord) {
      EXPECT_EQ(edited[2].m_spMove->m_nSpeed, 77);
      EXPECT_EQ(other[2].m_spMove->m_nSpeed, cEdMove().m_nSpeed);
    } else {
      EXPECT_EQ(edited[c.at].m_nUseTime, 50);
      EXPECT_EQ(other[c.at].m_nUseTime, c.at);
    }
  }
}

TEST_F(CommandList, ReadingAndGrowingCopyNoRecord) {
  cCommandList original = ThreeCommands();
  cCommandList copy = original;
  int useTimes = 0;
  for (const cEdCommand& c : copy) useTimes += c.m_nUseTime;
  useTimes += copy[1].m_nUseTime + copy.At(2).m_nUseTime + copy.front().m_nUseTime + copy.back().m_nUseTime;
  EXPECT_EQ(useTimes, 3 + 1 + 2 + 0 + 2);
  // A slot pushed on shares its record; a command pushed on is a record of its own.
  copy.push_back(original.Slot(0));
  copy.push_back(Wait(9));
  copy.resize(7, Wait(8));
  EXPECT_EQ(Shared(original, copy), "sss");
  EXPECT_TRUE(copy.Slot(3).Shares(original.Slot(0)));
  EXPECT_TRUE(copy.Slot(4).Alone());
  EXPECT_TRUE(copy.Slot(5).Shares(copy.Slot(6))) << "the records resize adds are alike, and shared";
  EXPECT_EQ(copy[6].m_nUseTime, 8);
}

// A record that a file of another list left unnormalised (here: too few
// parameters for a message) is written normalised whether the list holds it
// alone or shares it; only a record of its own is normalised in place.
TEST_F(CommandList, SavingWritesRecordsNormalisedAndCopiesNoSharedOne) {
  cEdCommand message;
  message.m_nType = ACTCMDTYPE_MESSAGE;
  cCommandList alone{message};
  cCommandList original{message};
  cCommandList sharing = original;
  const std::string written = [&] {
    cDataWriter w;
    SaveRecordList(alone, w);
    return w.Bytes();
  }();
  cDataWriter w;
  SaveRecordList(sharing, w);
  EXPECT_EQ(w.Bytes(), written);
  EXPECT_EQ(alone[0].m_vParams.Size(), CommandParamCount(0, ACTCMDTYPE_MESSAGE));
  EXPECT_TRUE(sharing.Slot(0).Shares(original.Slot(0)));
  EXPECT_EQ(original[0].m_vParams.Size(), 0);

  // Read back, every record is the list's own.
  cDataReader r(written);
  cCommandList loaded;
  LoadRecordList(loaded, r);
  ASSERT_EQ(loaded.Size(), 1);
  EXPECT_TRUE(loaded.Slot(0).Alone());
  EXPECT_EQ(loaded[0].m_vParams.Size(), CommandParamCount(0, ACTCMDTYPE_MESSAGE));
}

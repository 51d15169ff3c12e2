#pragma once
// Room for a new entry of one of the stage's bounded lists of shown entries
// (message windows, pictures), made by older entries that give way, so that
// the newest always shows. Only entries that nothing waits on and no ID
// names give way, those that joined through Joined; first those that can
// no longer be seen (hidden for good by a newer one drawn over them, or
// never drawn at all), then, only if that is not enough, the oldest.
//
// What is hidden is found as entries settle (their place and look known
// for good: a picture as it joins, a window once drawn past its opening):
// the entry is tested against the kLookBack entries before it (does it
// hide them?) and after it (does one of them hide it?), each test a few
// compares, so that every pair that near is tested once, when the later of
// the two settles. What covers an entry covers what that entry covers, so
// that a stack of entries is found whole; an entry further back that only
// a newer one covers stays, and gives way among the oldest. Each entry is
// tested once and found once as it leaves: a runaway of millions costs a
// constant each.
//
// The rules a list gives:
//   bool Fits()                       the new entry fits now
//   bool CanGo(const T&)              nothing waits on it, no ID names it
//   bool Settled(const T&)            its place and look are known for good
//   bool NeverShows(const T&)         it draws nothing, ever
//   bool Covers(const T& newer, const T& older)
//                                     newer, after older in the list, hides
//                                     every pixel of it for as long as older
//                                     lives
//   void Remove(iterator)             takes the entry away, with what it holds
// Game thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>

// What gave way: flags.
constexpr int GAVEWAY_NONE = 0;
constexpr int GAVEWAY_HIDDEN = 1;   // entries that could no longer be seen
constexpr int GAVEWAY_VISIBLE = 2;  // the oldest, though they could be seen

template <class T, class List>
class cGiveWay {
 public:
  // The entries before and after a settling entry that it is tested against.
  static constexpr int kLookBack = 64;

  // `entry` has just been appended to `list` (its newest entry) and may
  // give way. One that never shows is hidden at once; one settled already
  // is tested.
  template <class Rules>
  void Joined(List& list, const T& entry, Rules& rules) {
    if (m_Joined.size() > 2 * list.size() + 64) Compact(list);
    const MARK mark{&entry, list.SerialOf(&entry)};
    m_Joined.push_back(mark);
    if (rules.NeverShows(entry))
      Hide(mark);
    else if (rules.Settled(entry))
      Test(list, mark, rules);
  }
  // A listed entry has settled since it joined.
  template <class Rules>
  void Settled(List& list, const T& entry, Rules& rules) {
    Test(list, {&entry, list.SerialOf(&entry)}, rules);
  }

  // Gives way until the rules say the new entry fits, or nothing more can
  // go, never `keep` (the newest, when it joined already); the GAVEWAY
  // flags of what went.
  template <class Rules>
  int MakeRoom(List& list, Rules& rules, const T* keep = nullptr) {
    int gave = TakeHidden(list, rules, [&rules] { return !rules.Fits(); });
    while (!rules.Fits() && !m_Joined.empty()) {
      const MARK mark = m_Joined.front();
      if (mark.pEntry == keep && Live(list, mark)) break;
      m_Joined.pop_front();
      if (!Live(list, mark)) continue;
      rules.Remove(list.Locate(mark.pEntry));
      gave |= GAVEWAY_VISIBLE;
      ++m_nGave[1];
    }
    return gave;
  }
  // Every entry found hidden gives way, fitting or not: that changes
  // nothing on the screen, and the list then draws only what can be seen.
  // The GAVEWAY flags of what went.
  template <class Rules>
  int DropHidden(List& list, Rules& rules) {
    return TakeHidden(list, rules, [] { return true; });
  }
  // The last entry, alike to a new one and never drawn, stood for it: the
  // older of the two twins gave way, hidden under the newer.
  void StoodFor() { ++m_nGave[0]; }

  // How many entries gave way while hidden (bVisible 0) or though they
  // could be seen (1), since the list began (tests).
  int64_t Gave(int bVisible) const { return m_nGave[bVisible ? 1 : 0]; }
  // Whether the entry is found hidden (tests).
  bool IsHidden(const List& list, const T& entry) const { return m_HiddenSerials.count(list.SerialOf(&entry)) > 0; }

 private:
  struct MARK {
    const T* pEntry;
    uint64_t nSerial;
  };

  static bool Live(const List& list, const MARK& mark) { return list.SerialOf(mark.pEntry) == mark.nSerial; }

  // Entries found hidden give way, in the order found, while `needed` says
  // so.
  template <class Rules, class Needed>
  int TakeHidden(List& list, Rules& rules, Needed needed) {
    int gave = GAVEWAY_NONE;
    while (needed() && !m_Hidden.empty()) {
      const MARK mark = m_Hidden.front();
      m_Hidden.pop_front();
      m_HiddenSerials.erase(mark.nSerial);
      if (!Live(list, mark)) continue;
      rules.Remove(list.Locate(mark.pEntry));
      gave |= GAVEWAY_HIDDEN;
      ++m_nGave[0];
    }
    return gave;
  }

  // Whether the entry hides the settled ones near before it, or one near
  // after it hides it.
  template <class Rules>
  void Test(List& list, const MARK& mark, Rules& rules) {
    const auto at = list.Locate(mark.pEntry);
    if (at == list.end() || !rules.CanGo(*at)) return;
    const T& entry = *at;
    auto it = at;
    for (int k = 0; k < kLookBack && it != list.begin(); ++k) {
      --it;
      const T& older = *it;
      const uint64_t serial = list.SerialOf(&older);
      if (m_HiddenSerials.count(serial) || !rules.CanGo(older) || !rules.Settled(older) ||
          !rules.Covers(entry, older))
        continue;
      Hide({&older, serial});
    }
    if (m_HiddenSerials.count(mark.nSerial)) return;
    it = at;
    for (int k = 0; k < kLookBack && ++it != list.end(); ++k) {
      if (!rules.Settled(*it) || !rules.Covers(*it, entry)) continue;
      Hide(mark);
      return;
    }
  }

  void Hide(const MARK& mark) {
    if (m_HiddenSerials.insert(mark.nSerial).second) m_Hidden.push_back(mark);
  }

  // The marks of entries gone are dropped, the order kept.
  void Compact(const List& list) {
    std::deque<MARK> kept;
    for (const MARK& mark : m_Joined)
      if (Live(list, mark)) kept.push_back(mark);
    m_Joined.swap(kept);
    std::deque<MARK> hidden;
    for (const MARK& mark : m_Hidden) {
      if (Live(list, mark))
        hidden.push_back(mark);
      else
        m_HiddenSerials.erase(mark.nSerial);
    }
    m_Hidden.swap(hidden);
  }

  std::deque<MARK> m_Joined;  // in the order they joined, the oldest first
  std::deque<MARK> m_Hidden;  // in the order they were found
  std::unordered_set<uint64_t> m_HiddenSerials;
  int64_t m_nGave[2] = {0, 0};
};

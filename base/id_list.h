#pragma once
// A list whose entries may carry an ID, found by that ID and by their
// address without walking it: the stage's message windows and pictures,
// which their commands find again by ID, take away by identity after a
// wait, and which a runaway fills by the thousand. It keeps the order of a
// std::list (entries drawn in it, an entry put in at a place keeps it) and
// its iterators; every change goes through it, so that the index follows.
//
// KeyOf::Of(entry, id) tells whether an entry carries an ID and which. The
// index holds the ID an entry carried as it joined, and an entry keeps it
// while it is listed (a window taken again by its ID in place keeps it).
// When IDs repeat, Find gives the first in list order, by a walk (the
// commands never repeat one).
//
// Each entry gets a serial as it joins, never given twice by one list, so
// that a reference kept aside (an order of age, below) tells an entry that
// left from a new one at the same address.
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

template <class T, class KeyOf>
class cIdList {
 public:
  using iterator = typename std::list<T>::iterator;
  using const_iterator = typename std::list<T>::const_iterator;

  cIdList() = default;
  cIdList(const cIdList&) = delete;
  cIdList& operator=(const cIdList&) = delete;

  iterator begin() { return m_List.begin(); }
  iterator end() { return m_List.end(); }
  const_iterator begin() const { return m_List.begin(); }
  const_iterator end() const { return m_List.end(); }
  size_t size() const { return m_List.size(); }
  int Size() const { return static_cast<int>(m_List.size()); }
  bool empty() const { return m_List.empty(); }
  T& front() { return m_List.front(); }
  T& back() { return m_List.back(); }
  const T& front() const { return m_List.front(); }
  const T& back() const { return m_List.back(); }

  template <class... Args>
  iterator emplace(const_iterator at, Args&&... args) {
    return Joined(m_List.emplace(at, std::forward<Args>(args)...));
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    return *emplace(m_List.end(), std::forward<Args>(args)...);
  }
  iterator insert(const_iterator at, T entry) { return emplace(at, std::move(entry)); }
  void push_back(T entry) { emplace(m_List.end(), std::move(entry)); }

  iterator erase(const_iterator at) {
    Leaving(&*at);
    return m_List.erase(at);
  }
  void pop_front() { erase(m_List.begin()); }
  void clear() {
    m_List.clear();
    m_ByAddress.clear();
    m_ById.clear();
  }

  // The first entry in list order that carries `id`; end() when none does.
  iterator Find(int32_t id) {
    const auto slot = m_ById.find(id);
    if (slot == m_ById.end()) return end();
    IDSLOT& s = slot->second;
    if (s.bExact && Carries(*s.first, id)) return s.first;
    const iterator found = Walk(id);
    // One carrier left: found at once from now on.
    if (s.nCount == 1 && found != end()) {
      s.first = found;
      s.bExact = true;
    }
    return found;
  }
  // The entry at that address; end() when it is not in the list.
  iterator Locate(const T* entry) {
    const auto place = m_ByAddress.find(entry);
    return place == m_ByAddress.end() ? end() : place->second.it;
  }
  // Takes the entry at that address out; false when it is not in the list.
  bool Erase(const T* entry) {
    const iterator at = Locate(entry);
    if (at == end()) return false;
    erase(at);
    return true;
  }
  // The serial the entry at that address got as it joined; 0 when it is not
  // in the list.
  uint64_t SerialOf(const T* entry) const {
    const auto place = m_ByAddress.find(entry);
    return place == m_ByAddress.end() ? 0 : place->second.nSerial;
  }

 private:
  struct PLACE {
    iterator it;
    uint64_t nSerial = 0;
    bool bId = false;  // the ID it carried as it joined
    int32_t nId = 0;
  };
  struct IDSLOT {
    iterator first;
    int32_t nCount = 0;
    bool bExact = false;  // first is the one carrier
  };

  static bool Carries(const T& entry, int32_t id) {
    int32_t own = 0;
    return KeyOf::Of(entry, own) && own == id;
  }

  iterator Joined(iterator at) {
    PLACE place{at, m_nNextSerial++, false, 0};
    place.bId = KeyOf::Of(*at, place.nId);
    m_ByAddress[&*at] = place;
    if (place.bId) {
      IDSLOT& slot = m_ById[place.nId];
      slot.first = at;
      slot.bExact = ++slot.nCount == 1;
    }
    return at;
  }

  void Leaving(const T* entry) {
    const auto place = m_ByAddress.find(entry);
    if (place == m_ByAddress.end()) return;
    if (place->second.bId) {
      const auto slot = m_ById.find(place->second.nId);
      if (slot != m_ById.end()) {
        slot->second.bExact = false;
        if (--slot->second.nCount <= 0) m_ById.erase(slot);
      }
    }
    m_ByAddress.erase(place);
  }

  // The slow way, for an ID that repeats or was changed in place: the first
  // carrier in list order.
  iterator Walk(int32_t id) {
    for (iterator it = m_List.begin(); it != m_List.end(); ++it)
      if (Carries(*it, id)) return it;
    return end();
  }

  std::list<T> m_List;
  std::unordered_map<const T*, PLACE> m_ByAddress;
  std::unordered_map<int32_t, IDSLOT> m_ById;
  uint64_t m_nNextSerial = 1;
};

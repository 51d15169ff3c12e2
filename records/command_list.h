#pragma once
// The command list of a flow or of an item. The copies of a list share its
// records: a copy (a LOOP's repetitions, the flows a flow change or a
// character copies) costs a pointer a command, and a record is copied only
// when one of its holders is about to write to it (Edit), so that every
// holder reads what it would read in a list of records of its own.
// Reading never copies: the iterators, operator[], At, front and back give
// the records as they stand; Edit, and Slot for a holder that keeps its
// place in the list, are the ways to write.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "base/shared_value.h"
#include "records/command.h"

// One command of a list: its record, shared with the copies of the list.
class cCommandSlot {
 public:
  cCommandSlot();
  explicit cCommandSlot(const cEdCommand& command);
  explicit cCommandSlot(cEdCommand&& command);

  const cEdCommand& Get() const { return m_Record.Get(); }
  // The record to write to: copied first while another slot shares it, so
  // that the write reaches this slot alone.
  cEdCommand& Edit() { return m_Record.Edit(); }
  // No other slot holds the record.
  bool Alone() const { return m_Record.Alone(); }
  // Both slots hold the same record.
  bool Shares(const cCommandSlot& other) const { return m_Record.Shares(other.m_Record); }

 private:
  cShared<cEdCommand> m_Record;
};

class cCommandList {
 public:
  // Reads the records in order; an iterator never copies one.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = cEdCommand;
    using difference_type = std::ptrdiff_t;
    using pointer = const cEdCommand*;
    using reference = const cEdCommand&;

    const_iterator() = default;
    explicit const_iterator(std::vector<cCommandSlot>::const_iterator at) : m_at(at) {}
    reference operator*() const { return m_at->Get(); }
    pointer operator->() const { return &m_at->Get(); }
    reference operator[](difference_type n) const { return m_at[n].Get(); }
    const_iterator& operator++() { ++m_at; return *this; }
    const_iterator operator++(int) { const_iterator was = *this; ++m_at; return was; }
    const_iterator& operator--() { --m_at; return *this; }
    const_iterator operator--(int) { const_iterator was = *this; --m_at; return was; }
    const_iterator& operator+=(difference_type n) { m_at += n; return *this; }
    const_iterator& operator-=(difference_type n) { m_at -= n; return *this; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_at - b.m_at; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_at <=> b.m_at; }
    std::vector<cCommandSlot>::const_iterator Base() const { return m_at; }

   private:
    std::vector<cCommandSlot>::const_iterator m_at;
  };
  using iterator = const_iterator;
  using value_type = cEdCommand;
  using size_type = size_t;

  cCommandList() = default;
  cCommandList(std::initializer_list<cEdCommand> commands);
  template <class It>
  cCommandList(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }

  size_t size() const { return m_vSlots.size(); }
  int Size() const { return static_cast<int>(m_vSlots.size()); }
  bool empty() const { return m_vSlots.empty(); }
  void clear() { m_vSlots.clear(); }
  void reserve(size_t n) { m_vSlots.reserve(n); }
  // reserve, for n commands about to be added: memory taken anew is mapped
  // at once (plat::PrefaultLargeForWrite), unless the program is closing.
  void ReserveForWrite(size_t n);
  size_t capacity() const { return m_vSlots.capacity(); }

  const_iterator begin() const { return const_iterator(m_vSlots.begin()); }
  const_iterator end() const { return const_iterator(m_vSlots.end()); }
  const cEdCommand& operator[](size_t i) const { return m_vSlots[i].Get(); }
  const cEdCommand& front() const { return m_vSlots.front().Get(); }
  const cEdCommand& back() const { return m_vSlots.back().Get(); }
  // Record i; a bad index is reported as the checked containers report one
  // (with the close request) and the first record, or a blank one, stands in.
  const cEdCommand& At(int i) const;

  // Record i to write to, detached from the lists that share it; a bad
  // index as At.
  cEdCommand& Edit(int i);
  // Where record i stands: a holder that keeps its place reads and edits
  // it through the slot (valid until the list grows or shrinks).
  cCommandSlot& Slot(size_t i) { return m_vSlots[i]; }
  const cCommandSlot& Slot(size_t i) const { return m_vSlots[i]; }

  void push_back(const cEdCommand& command) { m_vSlots.emplace_back(command); }
  void push_back(cEdCommand&& command) { m_vSlots.emplace_back(std::move(command)); }
  // The record of `slot` joins this list, shared.
  void push_back(const cCommandSlot& slot) { m_vSlots.push_back(slot); }
  void pop_back() { m_vSlots.pop_back(); }
  const_iterator insert(const_iterator at, const cEdCommand& command);
  const_iterator erase(const_iterator at);
  const_iterator erase(const_iterator first, const_iterator last);
  // New commands are blank ones (cEdCommand()), or copies of `command`; a
  // record that several of them would hold alike is shared by them.
  void resize(size_t n);
  void resize(size_t n, const cEdCommand& command);
  void swap(cCommandList& other) noexcept { m_vSlots.swap(other.m_vSlots); }

  // cEdCommand::Normalise on every record this list alone holds: a record
  // shared with copies of the list was normalised when it was read (the
  // database does not change afterwards), and is saved through a normalised
  // copy (SaveRecordList).
  void NormaliseOwn();
  // cEdCommand::ValidatePaletteRefs on every record (the palettes may have
  // changed since it was read).
  void ValidatePaletteRefs();

 private:
  std::vector<cCommandSlot> m_vSlots;
};

// A list segment of commands (record.h): the count, then each record.
void LoadRecordList(cCommandList& list, cDataReader& r);
// Records this list alone holds are normalised in place as they are
// written; a record shared with other lists is written through a
// normalised copy, so that saving one holder copies nothing the others keep.
void SaveRecordList(cCommandList& list, cDataWriter& w);

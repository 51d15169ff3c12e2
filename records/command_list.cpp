/*
 * Implements the copy-on-write command list: a vector of slots whose records are shared between
 * copies of the list. Reads go through Get and never copy. Edit copies a record first while
 * another slot still holds it. The file also has the list's load and save.
 */
#include "records/command_list.h"

#include <utility>

#include "base/window_messages.h"
#include "platform/prefault.h"

namespace {

// What a bad index of an empty command list hands out.
cEdCommand& EmptyCommandListRecord() {
  // One blank record, built on first use, stands in when an empty list is indexed badly.
  static cEdCommand record;
  return record;
}

// The sign is checked before the cast, so -1 never turns into a huge size_t.
bool IndexesCommand(int i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

}  // namespace

cCommandSlot::cCommandSlot() : m_Record(cEdCommand()) {}

cCommandSlot::cCommandSlot(const cEdCommand& command) : m_Record(command) {}

cCommandSlot::cCommandSlot(cEdCommand&& command) : m_Record(std::move(command)) {}

cCommandList::cCommandList(std::initializer_list<cEdCommand> commands) {
  m_vSlots.reserve(commands.size());
  for (const cEdCommand& c : commands) push_back(c);
}

const cEdCommand& cCommandList::At(int i) const {
  if (IndexesCommand(i, m_vSlots.size())) return m_vSlots[static_cast<size_t>(i)].Get();
  ReportBadIndex('V', i, Size(), static_cast<int>(sizeof(cEdCommand)));
  return m_vSlots.empty() ? EmptyCommandListRecord() : m_vSlots.front().Get();
}

cEdCommand& cCommandList::Edit(int i) {
  if (IndexesCommand(i, m_vSlots.size())) return m_vSlots[static_cast<size_t>(i)].Edit();
  ReportBadIndex('V', i, Size(), static_cast<int>(sizeof(cEdCommand)));
  return m_vSlots.empty() ? EmptyCommandListRecord() : m_vSlots.front().Edit();
}

cCommandList::const_iterator cCommandList::insert(const_iterator at, const cEdCommand& command) {
  return const_iterator(m_vSlots.emplace(at.Base(), command));
}

cCommandList::const_iterator cCommandList::erase(const_iterator at) {
  return const_iterator(m_vSlots.erase(at.Base()));
}

cCommandList::const_iterator cCommandList::erase(const_iterator first, const_iterator last) {
  return const_iterator(m_vSlots.erase(first.Base(), last.Base()));
}

void cCommandList::ReserveForWrite(size_t n) {
  // Nothing happens when the capacity is already enough, so only memory taken anew is prefaulted.
  // The callback lets the prefault stop once the program is closing.
  if (n <= m_vSlots.capacity()) return;
  m_vSlots.reserve(n);
  plat::PrefaultLargeForWrite(m_vSlots.data(), n * sizeof(cCommandSlot), [] { return !ProgramClosing(); });
}

void cCommandList::resize(size_t n) { resize(n, cEdCommand()); }

void cCommandList::resize(size_t n, const cEdCommand& command) {
  // When growing, one slot built from the command is copied into every new place, so all of them
  // share one record. Example: 2 to 5 adds three slots on one record, and an Edit of one of them
  // copies it.
  if (n <= m_vSlots.size())
    m_vSlots.erase(m_vSlots.begin() + static_cast<std::ptrdiff_t>(n), m_vSlots.end());
  else
    m_vSlots.resize(n, cCommandSlot(command));
}

void cCommandList::NormaliseOwn() {
  for (cCommandSlot& slot : m_vSlots)
    if (slot.Alone()) slot.Edit().Normalise();
}

void cCommandList::ValidatePaletteRefs() {
  // Edit is called on every slot, so each record still shared gets its own copy here.
  for (cCommandSlot& slot : m_vSlots) slot.Edit().ValidatePaletteRefs();
}

void LoadRecordList(cCommandList& list, cDataReader& r) {
  uint32_t count = r.ReadCount(8);
  list.clear();
  // As the other lists: room for the count, never more than a megabyte's
  // worth of records on the word of a file that may yet end early.
  constexpr size_t kMaxReserve = (size_t{1} << 20) / sizeof(cEdCommand) + 1;
  // A huge count from a damaged file reserves only up to the cap. The vector still grows past it
  // if that many records are really read.
  list.reserve(count < kMaxReserve ? count : kMaxReserve);
  const cEdCommand prototype;
  for (uint32_t i = 0; i < count; ++i) {
    list.push_back(prototype);
    // The pushed slot's record is its own, so Edit loads into it without another copy.
    list.Edit(list.Size() - 1).Load(r);
    // When reading stops early, the records read so far stay in the list, including the one being
    // read.
    if (r.Ended()) return;
  }
}

void SaveRecordList(cCommandList& list, cDataWriter& w) {
  w.WriteU32(static_cast<uint32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    cCommandSlot& slot = list.Slot(i);
    // A record held only by this slot is normalised in place by Save. A shared one is saved
    // through a copy, so its Normalise does not reach the other lists.
    if (slot.Alone()) {
      slot.Edit().Save(w);
    } else {
      cEdCommand copy(slot.Get());
      copy.Save(w);
    }
  }
}

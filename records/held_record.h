#pragma once
// How a command holds its move and shot records: by pointer, as an owner
// whose constness reaches the record. A command read through a const
// reference (the records its copies share, cCommandSlot) gives its move and
// shot records to read only, so that a write cannot reach a record that
// other copies still hold; it has to go through a command that may be
// written (cCommandSlot::Edit), which copies the command first.
#include <cstddef>
#include <memory>
#include <utility>

template <class T>
class cHeldRecord {
 public:
  cHeldRecord() = default;
  cHeldRecord(std::nullptr_t) {}
  cHeldRecord(std::shared_ptr<T> record) : m_pRecord(std::move(record)) {}
  cHeldRecord& operator=(std::shared_ptr<T> record) {
    m_pRecord = std::move(record);
    return *this;
  }

  T* get() { return m_pRecord.get(); }
  const T* get() const { return m_pRecord.get(); }
  T* operator->() { return m_pRecord.get(); }
  const T* operator->() const { return m_pRecord.get(); }
  T& operator*() { return *m_pRecord; }
  const T& operator*() const { return *m_pRecord; }
  explicit operator bool() const { return m_pRecord != nullptr; }
  void reset() { m_pRecord.reset(); }
  friend bool operator==(const cHeldRecord& held, std::nullptr_t) { return held.m_pRecord == nullptr; }

 private:
  std::shared_ptr<T> m_pRecord;
};

#pragma once
// A value its copies share until one of them is written to. A copy costs a
// pointer and a count; Edit copies the value first while another holder
// shares it, so that every holder reads what it would read in a value of
// its own. The count is atomic, so that holders on two threads may come and
// go; a value is only ever written through a holder that has it alone.
#include <atomic>
#include <cstdint>
#include <utility>

template <class T>
class cShared {
 public:
  cShared() = default;  // holds nothing
  explicit cShared(T value) : m_pBox(new BOX{{1}, std::move(value)}) {}
  cShared(const cShared& other) noexcept : m_pBox(other.m_pBox) {
    if (m_pBox) m_pBox->nRefs.fetch_add(1, std::memory_order_relaxed);
  }
  cShared(cShared&& other) noexcept : m_pBox(std::exchange(other.m_pBox, nullptr)) {}
  cShared& operator=(const cShared& other) noexcept {
    cShared(other).swap(*this);
    return *this;
  }
  cShared& operator=(cShared&& other) noexcept {
    cShared(std::move(other)).swap(*this);
    return *this;
  }
  ~cShared() { Release(); }
  void swap(cShared& other) noexcept { std::swap(m_pBox, other.m_pBox); }

  explicit operator bool() const { return m_pBox != nullptr; }
  // The value (the holder must hold one).
  const T& Get() const { return m_pBox->value; }
  // The value to write to, this holder's alone (copied first while shared).
  T& Edit() {
    if (m_pBox->nRefs.load(std::memory_order_acquire) != 1) cShared(m_pBox->value).swap(*this);
    return m_pBox->value;
  }
  // No other holder has the value.
  bool Alone() const { return m_pBox && m_pBox->nRefs.load(std::memory_order_acquire) == 1; }
  // Both hold the same value (or both nothing).
  bool Shares(const cShared& other) const { return m_pBox == other.m_pBox; }

 private:
  struct BOX {
    std::atomic<int32_t> nRefs;
    T value;
  };
  void Release() {
    if (m_pBox && m_pBox->nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_pBox;
  }
  BOX* m_pBox = nullptr;
};

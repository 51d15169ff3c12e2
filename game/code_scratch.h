#pragma once
// The buffers of the code language (code_text.cpp, code_tokens.cpp) are kept
// from one text to the next: a long text needs a few hundred KB of them, and
// made afresh on each run they came from the system as new pages every time,
// whose faults cost more than the evaluation itself and grew with the text.

// Takes a kept buffer (a vector or a string) for as long as it lives and
// puts it back, emptied but with its capacity, when it ends. A borrower
// nested inside another finds the buffer taken and grows its own.
template <class T>
class cCodeScratch {
 public:
  explicit cCodeScratch(T& kept) : m_Kept(kept) {
    m_Buffer.swap(kept);
    m_Buffer.clear();
  }
  ~cCodeScratch() {
    m_Buffer.clear();
    m_Buffer.swap(m_Kept);
  }
  cCodeScratch(const cCodeScratch&) = delete;
  cCodeScratch& operator=(const cCodeScratch&) = delete;

  T& operator*() { return m_Buffer; }
  T* operator->() { return &m_Buffer; }

 private:
  T& m_Kept;
  T m_Buffer;
};

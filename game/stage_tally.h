#pragma once
// What the running stage's entries of one kind hold of a bound (the bytes
// of the message windows' surfaces, the dots of the pictures' images): a
// total that each entry's share adds to while the entry holds it and gives
// back as it goes, so that the total is known without adding up the list.
// Each start of the stage may begin its tally anew (nStage): a share taken
// in an earlier start gives nothing back to it. Game thread.
#include <cstdint>

struct STAGETALLY {
  int64_t nHeld = 0;
  int32_t nStage = 0;  // the start of the stage the tally counts
};

// The share of the tally that Tally() returns that one entry holds. A copy
// of the entry takes as much again.
template <STAGETALLY& (*Tally)()>
class cTallyShare {
 public:
  cTallyShare() = default;
  cTallyShare(const cTallyShare& other) { Take(other.m_nAmount); }
  cTallyShare(cTallyShare&& other) noexcept : m_nAmount(other.m_nAmount), m_nStage(other.m_nStage) {
    other.m_nAmount = 0;
  }
  cTallyShare& operator=(const cTallyShare& other) {
    if (this != &other) Hold(other.m_nAmount);
    return *this;
  }
  cTallyShare& operator=(cTallyShare&& other) noexcept {
    if (this == &other) return *this;
    Give();
    m_nAmount = other.m_nAmount;
    m_nStage = other.m_nStage;
    other.m_nAmount = 0;
    return *this;
  }
  ~cTallyShare() { Give(); }

  // Holds `amount` in place of what it held, past any bound too.
  void Hold(int64_t amount) {
    Give();
    Take(amount);
  }
  int64_t Amount() const { return m_nAmount; }

 private:
  void Take(int64_t amount) {
    STAGETALLY& tally = Tally();
    m_nStage = tally.nStage;
    m_nAmount = amount;
    tally.nHeld += amount;
  }
  void Give() {
    STAGETALLY& tally = Tally();
    // What an earlier start held went with its tally.
    if (m_nStage == tally.nStage) tally.nHeld -= m_nAmount;
    m_nAmount = 0;
  }
  int64_t m_nAmount = 0;
  int32_t m_nStage = 0;
};

#pragma once
// How many get-items of a list a frame gives (its lists run while the
// frame's get-items have done less than GETITEM_FRAME_WORK of work), and a
// command that makes a list dear, so that tests of what waits past that
// share reach it with some hundreds of get-items, not hundreds of thousands.
#include <cstdint>
#include <string>

#include "game/get_item_work.h"
#include "records/command.h"
#include "records/command_list.h"
#include "records/command_types.h"

namespace testsupport {

// The work one get-item of `list` does, none of its commands getting others.
inline int64_t GetItemListWork(const cCommandList& list) {
  int64_t ns = kGetItemListNs;
  for (const cEdCommand& c : list) ns += ItemCommandWork(c);
  return ns;
}

// The get-items of `list` that one frame gives: the last begins below the share.
inline int ListsInFrameShare(const cCommandList& list) {
  const int64_t work = GetItemListWork(list);
  return static_cast<int>((GETITEM_FRAME_WORK + work - 1) / work);
}

// Code that adds 0 to stage variable 9 term by term, some `bytes` long: it
// weighs about 40 ns a byte, as it costs.
inline cEdCommand DearCode(size_t bytes) {
  cEdCommand code;
  code.m_bItemCommand = 1;
  code.m_nType = ITEMCMDTYPE_RUN_CODE;
  code.m_strText = "S9 = S9";
  while (code.m_strText.size() + 4 <= bytes) code.m_strText += " + 0";
  return code;
}

}  // namespace testsupport

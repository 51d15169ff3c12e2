/*
 * Keeps a registry of per-thread message contexts and of message windows, and moves messages
 * between them. Each Context holds a posted queue and a sent queue under its own mutex. Post
 * appends to the owner's posted queue. Send, SendAll and CallOnThread wrap their work in a
 * SentRecord, push it onto the owner's sent queue and block in SendAndWait until the owner's
 * ServeSent runs it and Complete wakes the sender. Peek and WaitForMessage are where a thread
 * serves what was sent to it, and a waiting or pumping thread is "parked" so that a suspension
 * (suspendCount) can hold it there until it is cancelled or resumed.
 */
#include "platform/messages.h"

#include <chrono>
#include <unordered_map>

#include "platform/thread_context.h"
#include "platform/window_props.h"

namespace plat {
namespace detail {
namespace {

// The owner is weak so a window never keeps its thread's context alive. The procedure sits behind
// a shared pointer, so a copy taken by FindWindow keeps running with the old procedure after
// SetWindowProc replaces it.
struct WindowEntry {
  std::weak_ptr<Context> owner;
  std::shared_ptr<const WindowProc> proc;
};

// Never destroyed: threads and static destructors may still look things up
// while the process ends.
struct Registry {
  // Guards the id counters and both maps; never held while a procedure runs.
  std::mutex mutex;
  // Both counters start at 1 and only grow, so 0 stays free to mean "none".
  uint32_t nextThreadId = 1;
  uint32_t nextWindowId = 1;
  // Weak: the thread's holder and any senders own the context, not the registry.
  std::unordered_map<uint32_t, std::weak_ptr<Context>> threads;
  std::unordered_map<uint32_t, WindowEntry> windows;
};

Registry& Reg() {
  static Registry* registry = new Registry;
  return *registry;
}

// The context gets the next id under the registry lock, so no two contexts share an id.
std::shared_ptr<Context> MakeRegistered() {
  auto context = std::make_shared<Context>();
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  context->id = reg.nextThreadId++;
  reg.threads[context->id] = context;
  return context;
}

// Closes the context of a thread that made its own on first use, when that
// thread ends.
struct Holder {
  std::shared_ptr<Context> context;
  // Runs when the thread ends; closing fails the sends still queued to it, so their senders stop
  // waiting.
  ~Holder() {
    if (context) CloseContext(*context);
  }
};
thread_local Holder t_holder;

// Copies the entry out so the caller runs the procedure without the registry lock, which the
// procedure may itself need (to create windows or send).
bool FindWindow(WindowHandle window, WindowEntry& out) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.windows.find(window.id);
  if (it == reg.windows.end()) return false;
  out = it->second;
  return true;
}

// Wakes the sender of a finished or failed send.
void Complete(SentRecord& record, SentRecord::State state, intptr_t result) {
  Context& sender = *record.sender;
  std::lock_guard<std::mutex> lock(sender.mutex);
  record.state = state;
  record.result = result;
  NotifyLocked(sender);
}

// The window is looked up again when the message runs; one destroyed since it was sent gives 0
// without running.
intptr_t RunProc(const Message& msg) {
  WindowEntry entry;
  if (!FindWindow(msg.window, entry)) return 0;
  return (*entry.proc)(msg.window, msg.message, msg.wParam, msg.lParam);
}

// Runs every message sent to the calling thread, oldest first.
void ServeSent(Context& self) {
  // One record per lock: it runs unlocked, so it may send or post to this very thread.
  for (;;) {
    std::shared_ptr<SentRecord> record;
    {
      std::lock_guard<std::mutex> lock(self.mutex);
      if (self.sent.empty()) return;
      record = std::move(self.sent.front());
      self.sent.pop_front();
      self.servedSinceWait = true;
    }
    intptr_t result = 0;
    // A call record has no result; `result` stays 0.
    if (record->call)
      record->call();
    else
      result = RunProc(record->msg);
    Complete(*record, SentRecord::State::Done, result);
  }
}

// True only when the owner had not yet taken the record; once ServeSent popped it, it is running
// or done.
bool Withdraw(Context& owner, const std::shared_ptr<SentRecord>& record) {
  std::lock_guard<std::mutex> lock(owner.mutex);
  for (auto it = owner.sent.begin(); it != owner.sent.end(); ++it) {
    if (*it == record) {
      owner.sent.erase(it);
      return true;
    }
  }
  return false;
}

// Hands the record to its owner and waits, as a safe wait, until it ran.
bool SendAndWait(const std::shared_ptr<Context>& self, const std::shared_ptr<Context>& owner,
                 const std::shared_ptr<SentRecord>& record) {
  // A cancelled sender queues nothing and reports failure (Send returns 0).
  if (self->cancelled.load()) return false;
  record->sender = self;
  {
    std::lock_guard<std::mutex> lock(owner->mutex);
    if (owner->closed) return false;
    owner->sent.push_back(record);
    NotifyLocked(*owner);
  }
  std::unique_lock<std::mutex> lock(self->mutex);
  // A waiting sender counts as parked, like a thread waiting for messages.
  ParkLocked(*self);
  bool cancelSeen = false;
  while (record->state == SentRecord::State::Waiting) {
    if (!self->sent.empty()) {
      // Another thread waits for this one: serve it, or both would wait forever.
      UnparkLocked(*self, lock);
      lock.unlock();
      ServeSent(*self);
      lock.lock();
      ParkLocked(*self);
      continue;
    }
    // Withdrawal is tried once; afterwards the loop just waits for Complete.
    if (self->cancelled.load() && !cancelSeen) {
      cancelSeen = true;
      lock.unlock();
      bool withdrawn = Withdraw(*owner, record);
      lock.lock();
      // A message that already runs is left to finish on its own; the record
      // is shared, so its late result harms nothing. A call is waited for.
      if (withdrawn || record->abandonable) break;
      continue;
    }
    self->cv.wait(lock);
  }
  // False both for Failed (the owner closed) and for a send given up while still Waiting.
  bool done = record->state == SentRecord::State::Done;
  UnparkLocked(*self, lock);
  return done;
}

}  // namespace

std::shared_ptr<Context> CurrentContext() {
  // Made lazily on first use; t_holder closes it when the thread ends.
  if (!t_holder.context) t_holder.context = MakeRegistered();
  return t_holder.context;
}

Context* CurrentContextIfAny() { return t_holder.context.get(); }

std::shared_ptr<Context> NewContext() { return MakeRegistered(); }

// The holder now closes the adopted context at this thread's exit.
void AdoptContext(const std::shared_ptr<Context>& context) { t_holder.context = context; }

// The `closed` flag makes a second close do nothing. Pending sends are failed after the context's
// mutex is released, since Complete takes each sender's mutex.
void CloseContext(Context& context) {
  std::deque<std::shared_ptr<SentRecord>> pending;
  {
    std::lock_guard<std::mutex> lock(context.mutex);
    if (context.closed) return;
    context.closed = true;
    pending.swap(context.sent);
    context.posted.clear();
  }
  for (auto& record : pending) Complete(*record, SentRecord::State::Failed, 0);
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  reg.threads.erase(context.id);
  // Also drops windows whose owner context no longer exists.
  for (auto it = reg.windows.begin(); it != reg.windows.end();) {
    auto owner = it->second.owner.lock();
    if (!owner || owner.get() == &context)
      it = reg.windows.erase(it);
    else
      ++it;
  }
}

std::shared_ptr<Context> FindContext(uint32_t id) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.threads.find(id);
  // Null when the id is unknown or its context is already freed.
  return it == reg.threads.end() ? nullptr : it->second.lock();
}

void NotifyLocked(Context& context) { context.cv.notify_all(); }

void ParkLocked(Context& context) {
  context.parked = true;
  context.cv.notify_all();
}

// Cancellation releases a suspended thread; otherwise it waits here while suspendCount > 0.
void UnparkLocked(Context& context, std::unique_lock<std::mutex>& lock) {
  while (context.suspendCount > 0 && !context.cancelled.load()) context.cv.wait(lock);
  context.parked = false;
}

// Returns at once for a thread with no context or one that is not suspended.
void PassGate() {
  Context* context = CurrentContextIfAny();
  if (!context) return;
  std::unique_lock<std::mutex> lock(context->mutex);
  if (context->suspendCount == 0 || context->cancelled.load()) return;
  ParkLocked(*context);
  UnparkLocked(*context, lock);
}

void SetEventSource(std::shared_ptr<EventSource> source) {
  auto context = CurrentContext();
  std::lock_guard<std::mutex> lock(context->mutex);
  context->source = std::move(source);
}

void SetEventPollMs(uint32_t ms) {
  auto context = CurrentContext();
  // Without a source the value is dropped.
  if (context->source) context->source->pollMs = ms;
}

void WakePump(uint32_t threadId) {
  auto context = FindContext(threadId);
  if (!context) return;
  std::lock_guard<std::mutex> lock(context->mutex);
  // Lets WaitForMessage skip the rest of its poll wait and pump now.
  context->pumpDue = true;
  context->cv.notify_all();
}

}  // namespace detail

using namespace detail;

uint32_t CurrentThreadId() { return CurrentContext()->id; }

WindowHandle CreateMessageWindow(WindowProc proc) {
  // Taken before the registry lock: MakeRegistered takes that lock itself, and a std::mutex locked
  // twice by one thread deadlocks.
  auto owner = CurrentContext();
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  WindowHandle window{reg.nextWindowId++};
  reg.windows[window.id] = {owner, std::make_shared<const WindowProc>(std::move(proc))};
  return window;
}

void DestroyMessageWindow(WindowHandle window) {
  {
    Registry& reg = Reg();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.windows.erase(window.id);
  }
  // Properties are removed after the registry lock is released.
  RemoveAllProps(window);
}

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.windows.find(window.id);
  if (it == reg.windows.end()) return WindowProc();
  WindowProc old = *it->second.proc;
  // Swaps the shared pointer; entries already copied by FindWindow keep the old procedure.
  it->second.proc = std::make_shared<const WindowProc>(std::move(proc));
  return old;
}

bool IsWindow(WindowHandle window) {
  WindowEntry entry;
  return FindWindow(window, entry);
}

namespace {

bool PostTo(const std::shared_ptr<Context>& target, const Message& msg) {
  if (!target) return false;
  std::lock_guard<std::mutex> lock(target->mutex);
  // A closed context takes nothing, so nothing waits in a queue no thread will read.
  if (target->closed) return false;
  target->posted.push_back(msg);
  NotifyLocked(*target);
  return true;
}

}  // namespace

bool Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowEntry entry;
  if (!FindWindow(window, entry)) return false;
  // A gone owner locks to null, which PostTo refuses.
  return PostTo(entry.owner.lock(), {window, message, wParam, lParam});
}

bool PostToThread(uint32_t threadId, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return PostTo(FindContext(threadId), {WindowHandle{}, message, wParam, lParam});
}

intptr_t Send(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowEntry entry;
  if (!FindWindow(window, entry)) return 0;
  auto owner = entry.owner.lock();
  if (!owner) return 0;
  auto self = CurrentContext();
  // On the owner thread it calls directly, so a procedure can send to its own window without
  // waiting on itself.
  if (owner == self) return (*entry.proc)(window, message, wParam, lParam);
  auto record = std::make_shared<SentRecord>();
  record->msg = {window, message, wParam, lParam};
  if (!SendAndWait(self, owner, record)) return 0;
  // Read under the sender's mutex, where Complete wrote it.
  std::lock_guard<std::mutex> lock(self->mutex);
  return record->result;
}

void SendAll(const std::vector<Message>& messages) {
  if (messages.empty()) return;
  WindowEntry entry;
  // The first message's window decides the owner; the rest are assumed to share it.
  if (!FindWindow(messages.front().window, entry)) return;
  auto owner = entry.owner.lock();
  if (!owner) return;
  auto self = CurrentContext();
  if (owner == self) {
    for (const Message& m : messages) RunProc(m);
    return;
  }
  // Read where they lie: a batch of a frame's sounds is megabytes, which a
  // copy would take from fresh memory each time.
  auto record = std::make_shared<SentRecord>();
  const std::vector<Message>* batch = &messages;
  record->call = [batch] {
    for (const Message& m : *batch) RunProc(m);
  };
  record->abandonable = false;
  // No result is read; a failure just means the batch did not run.
  SendAndWait(self, owner, record);
}

bool CallOnThread(uint32_t threadId, const std::function<void()>& call) {
  auto owner = FindContext(threadId);
  if (!owner) return false;
  auto self = CurrentContext();
  if (owner == self) {
    // On its own thread the call runs at once and counts as run.
    call();
    return true;
  }
  auto record = std::make_shared<SentRecord>();
  record->call = call;
  record->abandonable = false;
  return SendAndWait(self, owner, record);
}

void PostQuit(int code) {
  auto self = CurrentContext();
  std::lock_guard<std::mutex> lock(self->mutex);
  // A flag, not a queue entry: Peek hands it out only once `posted` is empty, and a second
  // PostQuit just replaces the code.
  self->quit = true;
  self->quitCode = code;
  NotifyLocked(*self);
}

// Gate, pump and sent messages come first, so a thread that polls still serves senders;
// cancellation outranks every queued message.
bool Peek(Message& out, bool remove) {
  auto self = CurrentContext();
  PassGate();
  if (self->source) self->source->pump();
  ServeSent(*self);
  std::lock_guard<std::mutex> lock(self->mutex);
  if (self->cancelled.load()) {
    out = Message{WindowHandle{}, WM_QUIT, 0, 0};
    return true;
  }
  if (!self->posted.empty()) {
    out = self->posted.front();
    if (remove) self->posted.pop_front();
    return true;
  }
  if (self->quit) {
    out = Message{WindowHandle{}, WM_QUIT, static_cast<uintptr_t>(self->quitCode), 0};
    // With remove false the quit stays pending for the next Peek.
    if (remove) self->quit = false;
    return true;
  }
  return false;
}

bool WaitForMessage(uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  auto self = CurrentContext();
  const bool forever = timeoutMs == kInfinite;
  // The deadline is unused when waiting forever.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  // The first pass always pumps the event source.
  bool pump = true;
  for (;;) {
    if (pump && self->source) {
      {
        std::lock_guard<std::mutex> lock(self->mutex);
        // Cleared before the pump, so a WakePump arriving during it causes another pump.
        self->pumpDue = false;
      }
      self->source->pump();
    }
    std::unique_lock<std::mutex> lock(self->mutex);
    // What ran since the caller last looked may have ended its loop, and
    // nothing else may come to end this wait.
    if (self->servedSinceWait) {
      self->servedSinceWait = false;
      return true;
    }
    if (!self->sent.empty()) {
      lock.unlock();
      PassGate();
      ServeSent(*self);
      lock.lock();
      // This return reports the serving, so the flag is cleared.
      self->servedSinceWait = false;
      return true;
    }
    if (!self->posted.empty() || self->quit || self->cancelled.load()) return true;
    Clock::time_point now = Clock::now();
    if (!forever && now >= deadline) return false;
    ParkLocked(*self);
    if (self->source) {
      // The window system's events are looked at again after a poll's time;
      // a message wakes the wait at once and is served without a pump.
      const Clock::time_point poll = now + std::chrono::milliseconds(self->source->pollMs);
      // For example, with pollMs 10 and the deadline 50 ms away, the wait ends by the 10 ms poll
      // time; with the deadline 4 ms away it ends at the deadline. An already-set pumpDue skips
      // the wait.
      if (!self->pumpDue) self->cv.wait_until(lock, forever || poll < deadline ? poll : deadline);
      pump = self->pumpDue || Clock::now() >= poll;
    } else if (forever) {
      self->cv.wait(lock);
    } else {
      self->cv.wait_until(lock, deadline);
    }
    // May block here while the thread is suspended.
    UnparkLocked(*self, lock);
  }
}

intptr_t Dispatch(const Message& message) {
  WindowEntry entry;
  if (!message.window || !FindWindow(message.window, entry)) return 0;
  // A message taken by a thread that does not own the window is not run; it returns 0.
  if (entry.owner.lock() != CurrentContext()) return 0;
  return (*entry.proc)(message.window, message.message, message.wParam, message.lParam);
}

}  // namespace plat

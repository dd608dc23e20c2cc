/*
 * Passes events between threads through two queues: `Input` fills one under the lock, while
 * `Process` swaps their roles and drains the other unlocked, so a listener may call `Input`
 * itself.
 */
#include "foundation/framework_event.h"

#include "engine/base/text/text.h"

namespace quorvel {

std::string FrameworkEvent::ToString() const { return text::Split(DemangledName(typeid(*this)), "::").back(); }

void EventSystem1::Input(Ref<FrameworkEvent> e) {
  const std::lock_guard lock(_locker);
  if (e && !_disposed) _eventQueues[_inputQueueIndex].Enqueue(std::move(e));
}

void EventSystem1::Process() {
  const Ref<EventSystem1> self(this);
  std::unique_lock lock(_locker);
  // From index 0, queue 0 is drained and new events go to queue 1.
  EventQueue& drained = _eventQueues[std::exchange(_inputQueueIndex, 1 - _inputQueueIndex)];
  lock.unlock();
  while (drained.Count() > 0) {
    const Ref<FrameworkEvent> e = drained.Dequeue();
    if (const Ref<IEventListener> listener = _eventListener.Lock()) listener->OnEvent(e);
  }
}

void EventSystem1::Dispose() {
  _eventListener.Reset();
  const std::lock_guard lock(_locker);
  _disposed = true;
  for (EventQueue& queue : _eventQueues) queue.Clear();
}

}  // namespace quorvel

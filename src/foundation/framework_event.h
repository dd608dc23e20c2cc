#pragma once

#include <array>
#include <mutex>
#include <string>

#include "engine/base/lifetime/ref.h"
#include "engine/base/ring_buffer.h"

namespace quorvel {

/// The reserved event ids. A machine derives its own, positive ones from this.
struct EventType {
  static constexpr int Default = 0;
  static constexpr int Reset = -1;
  static constexpr int Tick = -2;
};

/// A message for a state machine or an event listener. Named apart from the engine's `Event`, a list of listeners.
class FrameworkEvent : public Object {
 public:
  explicit FrameworkEvent(int type) : _type(type) {}

  int Type() const { return _type; }
  /// The name of its class, for log lines.
  std::string ToString() const;

  int64_t CasterID = 0;
  int64_t ReceiverID = 0;

 private:
  int _type;
};

/// What a state machine passes on when a tick changes its state.
struct TickEvent : FrameworkEvent {
  explicit TickEvent(float deltaTime) : FrameworkEvent(EventType::Tick), DeltaTime(deltaTime) {}

  float DeltaTime;
};

class IEventListener {
 public:
  virtual ~IEventListener() = default;
  virtual void OnEvent(const Ref<FrameworkEvent>& e) = 0;
};

/// First in, first out.
class EventQueue {
 public:
  int Count() const { return _queue.Count(); }
  void Enqueue(Ref<FrameworkEvent> e) { _queue.PushBack(std::move(e)); }
  /// These two give none when the queue is empty.
  Ref<FrameworkEvent> Dequeue() { return _queue.empty() ? nullptr : _queue.PopFront(); }
  Ref<FrameworkEvent> Peek() const { return _queue.empty() ? nullptr : _queue.Front(); }
  void Clear() { _queue.Clear(); }

 private:
  RingBuffer<Ref<FrameworkEvent>> _queue;
};

/// Takes events from any thread and hands them to one listener, on the thread that calls `Process`.
class EventSystem1 : public Object {
 public:
  explicit EventSystem1(Weak<IEventListener> listener) : _eventListener(listener) {}

  Weak<IEventListener> Listener() const { return _eventListener; }
  void SetListener(Weak<IEventListener> listener) { _eventListener = listener; }

  /// Ignores none, and everything after `Dispose`.
  void Input(Ref<FrameworkEvent> e);
  /// Events that arrive meanwhile wait for the next call.
  void Process();
  void Dispose();

 private:
  Weak<IEventListener> _eventListener;
  std::mutex _locker;
  std::array<EventQueue, 2> _eventQueues;
  int _inputQueueIndex = 0;
  bool _disposed = false;
};

}  // namespace quorvel

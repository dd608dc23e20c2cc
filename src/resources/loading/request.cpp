/*
 * Carries a request from its first step to its destruction. Release drops a reference and at 0
 * hands the request to its manager, whose cache later calls either Reuse or RealRelease; the
 * latter makes a composite release its children. A RoutineRequest steps in a coroutine, stops
 * while it is unused and can be started again after Reuse.
 */
#include "resources/loading/request.h"

#include "core/routine_manager.h"
#include "foundation/console.h"
#include "resources/loading/loader.h"

namespace quorvel {

RequestBase::RequestBase(std::string resourceName, RequestManager& manager)
    : _resourceName(std::move(resourceName)), _requestManager(&manager) {}

Ref<RequestManager> RequestBase::_Manager() const { return _requestManager.Lock(); }

void RequestBase::Release() {
  const Ref<RequestManager> manager = _Manager();
  if (!manager) return;
  DecreaseReferenceCount(manager.Get());
  // The mark makes the hand-over happen once; further calls leave the cache alone until Reuse
  // clears it.
  if (CanRelease() && !std::exchange(_released, true)) manager->ReleaseRequest(*this);
}

void RequestBase::Reuse() {
  if (CanRelease()) _released = false;
}

void RequestBase::RealRelease() {
  if (std::exchange(_doReleased, true)) return;
  // Keeps the request alive in case _DoRelease drops the last other reference to it.
  const Ref<RequestBase> self(this);
  _released = true;
  _DoRelease();
}

float CompositeRequest::Progress() {
  float sum = _Progress();
  for (const Ref<CompositeRequest>& child : _children) sum += child->Progress();
  // A request at 1 with children at 0.5 and 0 gives 1.5 / 3 = 0.5. Counting the request itself
  // keeps the divisor above 0.
  return sum / static_cast<float>(_children.size() + 1);
}

bool CompositeRequest::IsChildrenLoaded() {
  return std::ranges::all_of(_children, [](const Ref<CompositeRequest>& child) { return child->IsLoaded(); });
}

bool CompositeRequest::PushBack(const Ref<CompositeRequest>& child) {
  if (!child || std::ranges::find(_children, child) != _children.end()) return false;
  _children.push_back(child);
  return true;
}

bool CompositeRequest::WaitsFor(const CompositeRequest& request) const {
  return std::ranges::any_of(_children,
                             [&](const auto& child) { return child == &request || child->WaitsFor(request); });
}

void CompositeRequest::Remove(const Ref<CompositeRequest>& child) {
  // The argument may refer to an element of _children, which the erase would destroy, so a copy is
  // used from here on.
  const Ref<CompositeRequest> removed = child;
  if (std::erase(_children, removed) > 0) return removed->Release();
  Console::Error::WriteLine("unmanged request! name={0}, type={1}", removed->ResourceName(),
                            ClassNameOf(removed.Get()));
}

void CompositeRequest::_DoRelease() {
  // The list is emptied before the children are released, last added first.
  const auto children = std::exchange(_children, {});
  for (auto child = children.rbegin(); child != children.rend(); ++child) (*child)->Release();
}

void RoutineRequest::StartRoutine() {
  if (!_IsReleased() && !_finished && !_routine.IsRunning()) _routine = RoutineManager::CreateRoutine(Run(this));
}

// The weak reference lets the request be destroyed between two frames; the loop then ends.
Routine RoutineRequest::Run(Weak<RoutineRequest> request) {
  while (request && request->Step()) co_await NextFrame{};
}

bool RoutineRequest::Step() {
  // Holds the request through the step, since the coroutine itself does not.
  const Ref<RoutineRequest> self(this);
  if (MoveNext()) return true;
  // One that stopped only because it was released goes on when it is handed out again.
  _finished = !_IsReleased();
  return false;
}

void RoutineRequest::_DoRelease() {
  RoutineManager::DestroyRoutine(std::exchange(_routine, nullptr));
  CompositeRequest::_DoRelease();
}

}  // namespace quorvel

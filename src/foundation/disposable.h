#pragma once

#include <utility>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// Something that gives up what it holds when told to.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

/// Disposes once, however often it is told to. Being freed does not dispose.
class Disposable : public Object, public IDisposable {
 public:
  void Dispose() override { _Dispose(true); }
  bool IsDisposed() const { return _disposed; }
  bool IsNotDisposed() const { return !_disposed; }

 protected:
  void _Dispose(bool disposing) {
    if (std::exchange(_disposed, true)) return;
    const Ref<Disposable> self(this);
    _DoDispose(disposing);
  }
  /// `IsDisposed` is already true in here.
  virtual void _DoDispose(bool disposing) = 0;

 private:
  bool _disposed = false;
};

/// Disposes what `held` points to, if anything, after letting go of it, so that a dispose which reaches back finds
/// it empty.
template <typename Pointer>
void DisposeAndDrop(Pointer& held) {
  if (held) std::exchange(held, nullptr)->Dispose();
}

void DescribeDisposable(reflect::Registry& types);

}  // namespace quorvel

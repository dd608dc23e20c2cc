#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/ref.h"

// The load counts that decide when a resource is unloaded. They are logic, apart from who owns the memory.

namespace quorvel {

/// A party on whose behalf a reference is added or dropped.
class ITaker {
 protected:
  ~ITaker() = default;
};

class ITrackedObject {
 public:
  virtual void IncreaseReferenceCount(const ITaker* taker) = 0;
  /// Never releases anything by itself.
  virtual void DecreaseReferenceCount(const ITaker* taker) = 0;
  virtual bool CanRelease() const = 0;

 protected:
  ~ITrackedObject() = default;
};

/// A count that stops at 0.
class TrackedObject final : public ITrackedObject {
 public:
  void IncreaseReferenceCount(const ITaker*) override { ++_referenceCount; }
  /// A missing taker is reported with the scripts' stack.
  void DecreaseReferenceCount(const ITaker* taker) override;
  bool CanRelease() const override { return _referenceCount == 0; }
  int ReferenceCount() const { return _referenceCount; }

 private:
  int _referenceCount = 0;
};

class IReferenceTaker {
 public:
  virtual ~IReferenceTaker() = default;
  virtual std::string DebugInfo() const = 0;
};

/// A taker that is only a name.
class ReferenceTaker final : public Object, public IReferenceTaker {
 public:
  explicit ReferenceTaker(std::string name) : _name(std::move(name)) {}
  std::string DebugInfo() const override { return _name; }

 private:
  std::string _name;
};

/// A count that remembers who holds it. A taker may be none.
class ReferenceCounter {
 public:
  void IncreaseRefreenceCount(IReferenceTaker* taker);
  /// A count below 0 is logged and kept.
  void DecreaseRefreenceCount(IReferenceTaker* taker);
  bool CanRealse() const { return _count < 1; }
  int ReferenceCount() const { return _count; }
  /// Each taker's text, followed by a comma.
  std::string DebugInfo() const;

 private:
  std::vector<Weak<IReferenceTaker>> _takers;
  int _count = 0;
};

}  // namespace quorvel

#pragma once

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class Transform;

/// Something that a runner updates in three tiers. Each delta is the seconds since the last tick of that tier.
class ITickable {
 public:
  virtual ~ITickable() = default;
  virtual void Tick(float deltaTime) = 0;
  /// About once in 6 runner ticks.
  virtual void TickSlow(float deltaTime) = 0;
  /// About once in 36 runner ticks.
  virtual void TickVerySlow(float deltaTime) = 0;
};

class ILodObject {
 public:
  virtual ~ILodObject() = default;
};

/// Something whose tick and render levels follow its distance from the view.
class IFlexible : public ILodObject {
 public:
  /// Where the object stands; without one both levels are 7.
  virtual Handle<Transform> GetLodTransform() = 0;
  /// While true both levels are 0.
  virtual bool DisableCalcLod() const = 0;
  virtual int TickLod() const = 0;
  virtual void SetTickLod(int lod) = 0;
  virtual int RenderLod() const = 0;
  virtual void SetRenderLod(int lod) = 0;
};

/// Something that is ticked less often the farther away it is.
class IFullLodObject : public ITickable, public IFlexible {};

/// A set of objects that are updated together. The objects are `Object`s, which the runner keeps while it has them.
template <class T>
class IRunner {
 public:
  virtual ~IRunner() = default;
  virtual void Tick(float deltaTime) = 0;
  virtual bool AddObject(T& object) = 0;
  /// True only when the object left at once, so not during a safe pass. No caller reads the answer to learn whether
  /// the object was there, so a pending removal need not count as one.
  virtual bool RemoveObject(T& object) = 0;
  virtual void RemoveAllObjects() = 0;
  virtual int Count() const = 0;
  /// The sum of all deltas, in seconds.
  virtual float ElapsedTime() const = 0;
  virtual int TickCount() const = 0;
};

}  // namespace quorvel

#pragma once

#include <cstdint>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

enum class EShadowType { None, Plane, RealTimeAuto, RealTimeForce };

/// What the shadow manager needs of something that may cast a shadow.
class IShadowCaster {
 public:
  virtual ~IShadowCaster() = default;
  virtual EShadowType ShadowType() const = 0;
  virtual float ShadowSize() const = 0;
  /// The key under which the caster is registered; -1 when it has none.
  virtual int32_t ShadowGUID() const = 0;
  /// The point on the ground below it.
  virtual Vec3 CasterPos() const = 0;
  virtual bool CasterActive() const = 0;
  virtual void SetShadow(bool cast, bool receive) = 0;
};

void DescribeShadowType(reflect::Registry& types);

}  // namespace quorvel

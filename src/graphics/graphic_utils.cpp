#include "graphics/graphic_utils.h"

#include "engine/base/global.h"
#include "engine/render/assets/property_set.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

bool HasLength(Vec3 vector) { return static_cast<double>(SqrLength(vector)) > 1e-9; }

}  // namespace

bool TransformUtil::ToRotationH(Vec3 direction, Quat& rotation) {
  direction.y = 0;
  return ToRotation(HasLength(direction) ? Normalized(direction) : kZero, kUp, rotation);
}

bool TransformUtil::ToRotation(Vec3 direction, Vec3 up, Quat& rotation) {
  const bool isValid = HasLength(direction) && HasLength(up);
  rotation = isValid ? LookRotation(direction, up) : kNoRotation;
  return isValid;
}

float TransformUtil::GetAngleH(Quat rotation) {
  const float sine = Length(Vec3(rotation.x, rotation.y, rotation.z));
  return sine > 0 ? 2 * std::atan2(sine, rotation.w) * kRadToDeg * (rotation.y / sine) : 0;
}

void TransformUtil::CopyTransform(const Transform& source, Transform& destination) {
  destination.SetParent(source.Parent());
  destination.SetLocalPose(source.LocalPosition(), source.LocalRotation(), source.LocalScale());
}

MeshDataCache& MeshDataCache::Get() { return Global<MeshDataCache>(); }

void MeshDataCache::Clear() {
  VerticeCache.clear();
  UvCache.clear();
  TrianglesCache.clear();
}

PropertyBlock& GraphicUtils::MaterialPropertyBlock() {
  struct Shared {
    Ref<PropertyBlock> pb = MakeRef<PropertyBlock>();
  };
  return *Global<Shared>().pb;
}

}  // namespace quorvel

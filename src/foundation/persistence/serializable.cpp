#include "foundation/persistence/serializable.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeSerializables(reflect::Registry& types) {
  types.Struct<SerializableVector3>("Framework.SerializableVector3")
      .Field("x", &SerializableVector3::x)
      .Field("y", &SerializableVector3::y)
      .Field("z", &SerializableVector3::z);
  types.Struct<SerializableQuaternion>("Framework.SerializableQuaternion")
      .Field("x", &SerializableQuaternion::x)
      .Field("y", &SerializableQuaternion::y)
      .Field("z", &SerializableQuaternion::z)
      .Field("w", &SerializableQuaternion::w);
}

}  // namespace quorvel

/*
 * Registers `Disposable` with the reflection registry, exposing its two state queries and the
 * public `Dispose`, not the protected steps behind it.
 */
#include "foundation/disposable.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeDisposable(reflect::Registry& types) {
  types.Class<Disposable>("Framework.Disposable")
      .Property("IsDisposed", &Disposable::IsDisposed)
      .Property("IsNotDisposed", &Disposable::IsNotDisposed)
      .Method("Dispose", &Disposable::Dispose);
}

}  // namespace quorvel

/*
 * Samples the real-time clock at most once per frame while caching is on, and registers the native
 * string list with its add helper.
 */
#include "foundation/engine_util.h"

#include "engine/reflect/registry.h"
#include "engine/scene/time.h"

namespace quorvel {

float EngineUtil::realtimeSinceStartup() {
  if (!EnableRealtimeSinceStartup) return Time::RealTime();
  // Two calls in frame 7 share the first one's sample; frame 8 samples anew.
  if (_realtimeSinceStartupFrame != Time::Frame()) {
    _realtimeSinceStartupFrame = Time::Frame();
    _realtimeSinceStartup = Time::RealTime();
  }
  return _realtimeSinceStartup;
}

void DescribeNativeLists(reflect::Registry& types) {
  types.Class<NativeStringList>("NativeStringList").Constructor<>().Field("items", &NativeStringList::items);
  types.StaticClass("Framework.LuaCallUtil.NativeListHelper").StaticMethod("AddString", &ExtendedNativeContainer::Add);
}

}  // namespace quorvel

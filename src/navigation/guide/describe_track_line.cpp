#include "engine/reflect/registry.h"
#include "engine/render/scene/line_renderer.h"
#include "foundation/helpers/extented_component.h"
#include "navigation/guide/track_line.h"

namespace quorvel::nav {

void DescribeTrackLine(reflect::Registry& types) {
  using T = TrackLine;
  types.Class<T>("TrackLine")
      .StaticProperty("Instance", []() -> T& { return T::Instance(); })
      .StaticProperty("HasInstance", &T::HasInstance)
      .StaticProperty("InstanceName", &T::InstanceName)
      .Property("IsRelease", &T::IsRelease)
      .Method("Release", &T::Release)
      .Method("SetLineVisible", &T::SetLineVisible)
      .Method("SetTarget", Overload<Vec3>(&T::SetTarget))
      .Method("SetTarget", Overload<int, Vec3>(&T::SetTarget))
      .Method("RemoveTarget", &T::RemoveTarget)
      .Method("IsPosUnPass", &T::IsPosUnPass)
      .Method("AddSphereBlock", &T::AddSphereBlock)
      .Method("RemoveSphereBlock", &T::RemoveSphereBlock)
      .Method("ChangeSphereBlock", &T::ChangeSphereBlock)
      .Method("GetComponentEx",
              [](T& self, const std::string& typeName) { return ExtentedComponent::GetComponentEx(self, typeName); })
      .Field("drawPathDelegate", &T::drawPathDelegate)
      .Field("AreaConnectInfo", &T::AreaConnectInfo)
      .Field("_lastHostPlayerPos", &T::_lastHostPlayerPos)
      .Property("LastHostPlaterPos", [](const T& self) { return self._lastHostPlayerPos; },
                [](T& self, Vec3 position) { self._lastHostPlayerPos = position; })
      .Property("Points", [](const T& self) { return self.Points(); })
      .Property("MapID", &T::MapID, &T::SetMapID)
      .Property("TargetPos", &T::TargetPos, &T::SetTargetPos)
      .Property("HostPlayerPos", &T::HostPlayerPos, &T::SetHostPlayerPos);
}

}  // namespace quorvel::nav

/*
 * Describes TrackLine to the reflection registry, mostly by binding members directly. SetTarget is
 * the exception: its two native overloads share one entry that takes generic values and chooses by
 * what they hold.
 */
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
      // One argument or two, told apart by their count.
      .Method(
          "SetTarget",
          [](T& self, const reflect::Value& first, const reflect::Value& second) {
            // One text answers every wrong combination, so a caller sees the same error whatever
            // was wrong.
            constexpr std::string_view kWrong =
                "invalid arguments to method: Framework.Stages.Navigation.TrackLine.SetTarget";
            // Both parameters default to null, so a missing second argument reads as none and a
            // lone position lands here.
            if (second.IsNone() && first.Is<Vec3>()) return self.SetTarget(first.As<Vec3>());
            // A position in first place is refused here, so two positions end in the error below.
            if (!second.IsNone() && second.Is<Vec3>() && !first.IsNone() && !first.Is<Vec3>()) {
              std::optional<int> mapID;
              // The cast's own failure is swallowed so that an unusable map id gets the common
              // text instead.
              try {
                mapID = first.As<int>();
              } catch (const CastFailure&) {
              }
              if (mapID) return self.SetTarget(*mapID, second.As<Vec3>());
            }
            // Reached by whatever matched neither form.
            Fail<CastFailure>("{}", kWrong);
          },
          Defaults(nullptr, nullptr))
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
      .Property(
          "LastHostPlaterPos", [](const T& self) { return self._lastHostPlayerPos; },
          [](T& self, Vec3 position) { self._lastHostPlayerPos = position; })
      .Property("Points", [](const T& self) { return self.Points(); })
      .Property("MapID", &T::MapID, &T::SetMapID)
      .Property("TargetPos", &T::TargetPos, &T::SetTargetPos)
      .Property("HostPlayerPos", &T::HostPlayerPos, &T::SetHostPlayerPos);
}

}  // namespace quorvel::nav

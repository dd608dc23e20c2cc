#include "foundation/register.h"

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "foundation/containers/list_cache.h"
#include "foundation/disposable.h"
#include "foundation/editing/sub_data_asset.h"
#include "foundation/helpers/assembly_helper.h"
#include "foundation/helpers/clipboard_utility.h"
#include "foundation/helpers/extented_component.h"
#include "foundation/persistence/serializable.h"
#include "foundation/values/timer.h"

namespace quorvel {
namespace {

void DescribeRecords(reflect::Registry& types) {
  types.Struct<SerializableVector3>("Framework.SerializableVector3")
      .Field("x", &SerializableVector3::x)
      .Field("y", &SerializableVector3::y)
      .Field("z", &SerializableVector3::z);
  types.Struct<SerializableQuaternion>("Framework.SerializableQuaternion")
      .Field("x", &SerializableQuaternion::x)
      .Field("y", &SerializableQuaternion::y)
      .Field("z", &SerializableQuaternion::z)
      .Field("w", &SerializableQuaternion::w);

  types.Struct<Timer>("Framework.Timer")
      .Property("Total", &Timer::Total)
      .Property("Current", &Timer::Current)
      .Property("Remain", &Timer::Remain)
      .Property("Unit", &Timer::Unit)
      .Property("IsInfinite", &Timer::IsInfinite)
      .Property("IsExceed", &Timer::IsExceed);

  using TTT = SubDataAsset::TTT;
  types.Enum<TTT::A, TTT::B, TTT::C>("Framework.Editor.Legacy.TTT");
  types.Class<SubDataAsset, DataAsset>("Framework.Editor.Legacy.SubDataAsset")
      .Field("_scale", &SubDataAsset::_scale, reflect::kHidden)
      .Field("_sharedValue", &SubDataAsset::_sharedValue, reflect::kHidden)
      .Field("publicScale", &SubDataAsset::publicScale)
      .Field("range", &SubDataAsset::range)
      .Field("range2", &SubDataAsset::range2)
      .Field("mask", &SubDataAsset::mask)
      .Field("text", &SubDataAsset::text)
      .Field("text2", &SubDataAsset::text2);
}

void DescribeHelpers(reflect::Registry& types) {
  types.Class<Disposable>("Framework.Disposable")
      .Property("IsDisposed", &Disposable::IsDisposed)
      .Property("IsNotDisposed", &Disposable::IsNotDisposed)
      .Method("Dispose", &Disposable::Dispose);
  types.Class<AssemblyHelper>("Framework.AssemblyHelper")
      .StaticMethod("SetStaticProperty", &AssemblyHelper::SetStaticProperty)
      .StaticMethod("SetStaticField", &AssemblyHelper::SetStaticField);
  types.Class<ClipboardUtility>("Framework.ClipboardUtility")
      .StaticMethod("CopyToClipboard", &ClipboardUtility::CopyToClipboard);
  types.Extend<SceneObject>().Method("GetComponentEx", &ExtentedInstance::GetComponentEx);
  types.Extend<Component>().Method("GetComponentEx", &ExtentedComponent::GetComponentEx);
}

}  // namespace

void RegisterFoundation(reflect::Registry& types) {
  ListCache::Prepare();
  DescribeEditorPaths(types);
  DescribeHelpers(types);
  DescribeLayerUtil(types);
  DescribePathTools(types);
  DescribePhysicsQueries(types);
  DescribeRangeValues(types);
  DescribeRecords(types);
}

}  // namespace quorvel

#include "debug/test_objects.h"

#include <cmath>

#include "engine/base/math/numeric.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "foundation/console.h"
#include "foundation/persistence/persistence.h"
#include "stage/stage_manager.h"
#include "world/entities/entity.h"

namespace quorvel {
namespace {

void Work(int count) {
  for (int i = 0; i < count; ++i) {
    const std::string discarded =
        fmt::format("frame= {0}, f={3}, id= {1}, Tick, time={2}, elapsed={4}, dt={5}", 0, 0, 0, 0, 0, 0);
    (void)discarded;
  }
}

}  // namespace

JsonTest::ComplexType JsonTest::Sample() {
  ComplexType sample;
  sample.name = "complexType.name";
  sample.commonTypeValue.name = "commonTypeValue.name";
  sample.v3 = {1, 1, 1};
  sample.genericType1Value = {"genericType1Value.name", "genericType1Value.value"};
  sample.genericType2Value = {"genericType2Value.name", "genericType2Value.value1", "genericType2Value.value2"};
  for (int i = 0; i < 2; ++i) {
    const std::string at = fmt::format("[{}]", i);
    sample.commonTypeList.push_back({"commonTypeList" + at});
    sample.genericType1List.push_back({"genericType1List" + at + ".name", "genericType1List" + at + ".value"});
    sample.genericType2List.push_back(
        {"genericType2List" + at + ".name", "genericType2List" + at + ".value1", "genericType2List" + at + ".value2"});
  }
  return sample;
}

void JsonTest::Write() { Persistence::json.Save("test.json", Sample()); }

using Unit = MBFullLodRunnerTest::TestUnitObj;

void MBFullLodRunnerTest::OnCreate() {
  Component::OnCreate();
  hostPlayer = Entity::CreateEntity(0);
  StageManager::Instance().SetHostPlayer(hostPlayer);
  const Handle<Transform> host = hostPlayer->GetLodTransform();
  for (int i = 0; i < kCubeCount; ++i) {
    const Handle<SceneObject> cube = CreatePrimitive(Primitive::Cube);
    cube->SetName(std::to_string(i));
    if (material) cube->GetComponent<Renderer>()->SetSharedMaterial(material);
    const Handle<Unit> unit = cube->AddComponent<Unit>();
    unit->ID = i;
    unit->hostPlayer = host;
    const float radius = 20 + 0.06f * static_cast<float>(i), angle = 0.72f * static_cast<float>(i);
    cube->GetTransform()->SetPosition({radius * std::sin(angle), 0, radius * std::cos(angle)});
    _runner.AddObject(static_cast<IFlexible&>(*unit));
    units.push_back(unit);
  }
}

void MBFullLodRunnerTest::OnFirstFrame() {
  for (const Handle<Unit>& unit : units) {
    if (unit) unit->timeStart = Time::RealTime();
  }
}

void MBFullLodRunnerTest::OnFrame() {
  if (const Handle<Transform> host = hostPlayer ? hostPlayer->GetLodTransform() : nullptr) {
    host->SetPosition(GetTransform()->Position());
  }
  _runner.Tick(Time::Delta());
}

void MBFullLodRunnerTest::OnDestroy() {
  for (const Handle<Unit>& unit : units) {
    if (unit) _runner.RemoveObject(static_cast<IFlexible&>(*unit));
  }
  Component::OnDestroy();
}

void MBFullLodRunnerTest::OnDrawGizmos() {
  const Color before = Gizmos::CurrentColor();
  const Vec3 center = GetTransform()->Position();
  Gizmos::SetCurrentColor(kYellow);
  Gizmos::WireSphere(center, LodFlexibleWorker::LodDistanceInterval * 7);
  Gizmos::SetCurrentColor(kRed);
  Gizmos::WireSphere(center, LodFlexibleWorker::LodDistanceInterval * 9);
  Gizmos::SetCurrentColor(before);
}

void Unit::OnCreate() {
  Component::OnCreate();
  _transform = GetTransform();
}

void Unit::SetRenderLod(int lod) {
  const int old = _renderLodSelf;
  _renderLodSelf = lod;
  if (old != lod) _OnRenderLodChanged(old, lod);
}

void Unit::SetTickLod(int lod) {
  const int old = _tickLodSelf;
  _tickLodSelf = lod;
  if (old != lod) _OnTickLodChanged(old, lod);
}

void Unit::Tick(float dt) {
  Work(1);
  timeElapsed += dt;
}

void Unit::TickSlow(float dt) {
  Work(1);
  timeElapsed_Slow += dt;
}

void Unit::TickVerySlow(float dt) {
  Work(1);
  timeElapsed_VerySlow += dt;
}

void Unit::OnFrame() {
  tickLod = _tickLodSelf;
  renderLod = _renderLodSelf;
  timeElapsed_RealTime = Time::RealTime() - timeStart;
}

void Unit::_OnRenderLodChanged(int, int newLod) {
  const Handle<Renderer> renderer = GetComponent<Renderer>();
  if (!renderer) return;
  const Ref<Material> material = renderer->OwnMaterial();
  if (material) {
    Color color = material->MainColor();
    color.g = Clamp(static_cast<float>(newLod) * 0.1f, 0.0f, 1.0f);
    color.a = newLod > MBFullLodRunnerTest::debug_vaildLod ? 0.2f : 1.0f;
    material->SetMainColor(color);
  }
  renderer->SetEnabled(newLod <= MBFullLodRunnerTest::debug_vaildLod);
}

void Unit::_OnTickLodChanged(int, int newLod) {
  const Handle<Renderer> renderer = GetComponent<Renderer>();
  const Ref<Material> material = renderer ? renderer->OwnMaterial() : nullptr;
  if (!material) return;
  Color color = material->MainColor();
  color.b = Clamp(static_cast<float>(newLod) * 0.5f, 0.0f, 1.0f);
  material->SetMainColor(color);
}

void MBTestComponentInterface::OnCreate() {
  Component::OnCreate();
  Console::WriteLine("MBTestComponentInterface.Awake");
}
void MBTestComponentInterface::OnFirstFrame() { Console::WriteLine("MBTestComponentInterface.Start"); }
void MBTestComponentInterface::OnEnable() {
  Component::OnEnable();
  Console::WriteLine("MBTestComponentInterface.OnEnable");
}
void MBTestComponentInterface::OnDisable() {
  Console::WriteLine("MBTestComponentInterface.OnDisable");
  Component::OnDisable();
}
void MBTestComponentInterface::OnDestroy() {
  Console::WriteLine("MBTestComponentInterface.OnDestroy");
  Component::OnDestroy();
}

void DescribeTestObjects(reflect::Registry& types) {
  using J = JsonTest;
  types.Struct<J::CommonType>("JsonTest.CommonType").Field("name", &J::CommonType::name);
  types.Struct<J::GenericType1>("JsonTest.GenericType1")
      .Field("name", &J::GenericType1::name)
      .Field("value", &J::GenericType1::value);
  types.Struct<J::GenericType2>("JsonTest.GenericType2")
      .Field("name", &J::GenericType2::name)
      .Field("value1", &J::GenericType2::value1)
      .Field("value2", &J::GenericType2::value2);
  types.Struct<J::ComplexType>("JsonTest.ComplexType")
      .Field("name", &J::ComplexType::name)
      .Field("commonTypeValue", &J::ComplexType::commonTypeValue)
      .Field("qt", &J::ComplexType::qt)
      .Field("genericType1Value", &J::ComplexType::genericType1Value)
      .Field("genericType2Value", &J::ComplexType::genericType2Value)
      .Field("v3", &J::ComplexType::v3)
      .Field("commonTypeList", &J::ComplexType::commonTypeList)
      .Field("genericType1List", &J::ComplexType::genericType1List)
      .Field("genericType2List", &J::ComplexType::genericType2List);
  types.StaticClass("JsonTest").StaticMethod("Write", &J::Write);
  types.Class<MBFullLodRunnerTest, Component>("MBFullLodRunnerTest")
      .Constant("debug_vaildLod", MBFullLodRunnerTest::debug_vaildLod)
      .Field("material", &MBFullLodRunnerTest::material)
      .Field("units", &MBFullLodRunnerTest::units, reflect::kUnstored);
  types.Class<Unit, Component>("MBFullLodRunnerTest.TestUnitObj")
      .Field("ID", &Unit::ID)
      .Field("tickLod", &Unit::tickLod)
      .Field("renderLod", &Unit::renderLod);
  types.Class<MBTestComponentInterface, Component>("MBTestComponentInterface");
}

}  // namespace quorvel

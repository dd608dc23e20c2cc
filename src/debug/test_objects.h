#pragma once

#include <string>
#include <vector>

#include "core/ticking/lod_runners.h"
#include "core/ticking/tickable.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Entity;
class Material;

/// Writes a sample of nested, generic and list members to "test.json", to check the JSON serializer.
struct JsonTest {
  struct CommonType {
    std::string name;
  };
  struct GenericType1 {
    std::string name, value;
  };
  struct GenericType2 {
    std::string name, value1, value2;
  };
  struct ComplexType {
    std::string name;
    CommonType commonTypeValue;
    Quat qt = kNoRotation;
    GenericType1 genericType1Value;
    GenericType2 genericType2Value;
    Vec3 v3;
    std::vector<CommonType> commonTypeList;
    std::vector<GenericType1> genericType1List;
    std::vector<GenericType2> genericType2List;
  };

  static ComplexType Sample();
  static void Write();
};

/// The full-level-of-detail runner test: 500 cubes on a spiral around a stand-in host player, ticked by a runner of
/// their own, which show their levels as colours. Placed by a developer; nothing creates it.
class MBFullLodRunnerTest : public Component {
 public:
  /// The level beyond which a test object is hidden.
  static constexpr int debug_vaildLod = 7;
  static constexpr int kCubeCount = 500;

  /// Does a fixed amount of work in each tick tier and shows its levels as colours.
  class TestUnitObj : public Component, public IFullLodObject {
   public:
    Handle<Transform> GetLodTransform() override { return _transform; }
    bool DisableCalcLod() const override { return false; }
    int TickLod() const override { return _tickLodSelf; }
    void SetTickLod(int lod) override;
    int RenderLod() const override { return _renderLodSelf; }
    void SetRenderLod(int lod) override;
    void Tick(float dt) override;
    void TickSlow(float dt) override;
    void TickVerySlow(float dt) override;

    Handle<Transform> hostPlayer;
    float timeStart = 0;
    float timeElapsed_RealTime = 0, timeElapsed = 0, timeElapsed_Slow = 0, timeElapsed_VerySlow = 0;
    int tickLod = 0, renderLod = 0;
    int ID = 0;

   protected:
    virtual void _OnRenderLodChanged(int oldLod, int newLod);
    virtual void _OnTickLodChanged(int oldLod, int newLod);

   private:
    void OnCreate() override;
    void OnFrame() override;

    int _renderLodSelf = 2147483647, _tickLodSelf = 2147483647;
    Handle<Transform> _transform;
  };

  /// Given to every cube.
  Ref<Material> material;
  std::vector<Handle<TestUnitObj>> units;
  Ref<Entity> hostPlayer;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnDrawGizmos() override;

  ClientFullLodRunner _runner{false};
};

/// Logs its lifecycle steps.
class MBTestComponentInterface : public Component {
 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

void DescribeTestObjects(reflect::Registry& types);

}  // namespace quorvel

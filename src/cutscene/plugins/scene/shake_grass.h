#pragma once

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

/// Hands the grass sway's frequency and amplitude to the game's grass handler.
class ShakeGrassController : public MBCinemaEventBehaviour {
 public:
  struct Param : Object, EnableParam {
    bool operator==(const Param& other) const { return enable == other.enable; }
  };
  /// Shared by the key record that read it and the controller that applied it.
  struct Event : Param {
    auto Fields() { return std::tie(enable, param1, param2); }
    bool operator==(const Event& other) const {
      return enable == other.enable && param1 == other.param1 && param2 == other.param2;
    }
    std::string ToString() const;
    int32_t GetHashCode() const;
    static Event Between(const Event& first, const Event& second, float rate);

    /// Frequency and amplitude.
    float param1 = 2;
    float param2 = 1;
  };

  /// The event applied last; none at first.
  const Ref<Event>& SetShakeGrass() const { return _eventSetShakeGrass; }
  void SetSetShakeGrass(const Ref<Event>& value);

  quorvel::Event<float, float> OnSetShakeGrass;
  quorvel::Event<> OnControllerDestroy;
  quorvel::Event<> OnControllerPlayStart;

 protected:
  void _OnPlayStart() override { OnControllerPlayStart.Raise(); }
  void _OnDestroy() override { OnControllerDestroy.Raise(); }

 private:
  Ref<Event> _eventSetShakeGrass;
};

void ListShakeGrassPlugins();

void DescribeShakeGrassController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

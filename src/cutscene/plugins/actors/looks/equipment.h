#pragma once

#include <optional>

#include "cutscene/core/player/client_proxy.h"
#include "cutscene/plugins/controllers.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema {
class CinemaAssetLoader;
}

namespace quorvel::cinema::plugins {

/// The equipment that a built player wears.
struct PlayerEquipInfo {
  PlayerEquipInfo() = default;
  explicit PlayerEquipInfo(bool bindHostPlayer) : bindHostPlayer(bindHostPlayer) {}
  static PlayerEquipInfo Default() { return PlayerEquipInfo(false); }
  bool operator==(const PlayerEquipInfo&) const = default;

  /// Replaces the ids unless `items` holds the same ones in any order; true when it replaced them.
  bool ChangeItems(const std::optional<std::vector<int32_t>>& items);
  const std::vector<int32_t>& Items() const { return equipItemIds; }

  /// Wear the host player's equipment.
  bool bindHostPlayer = false;
  std::vector<int32_t> equipItemIds;
};

/// Tells the game which equipment the player built on its object wears.
class PlayerEquipmentController : public MBCinemaBehaviour {
 public:
  const std::vector<int32_t>& EquipItems() const { return _equip.Items(); }
  void SetEquipItems(const std::vector<int32_t>& items);
  bool BindPlayerEquip() const { return _equip.bindHostPlayer; }
  void SetBindPlayerEquip(bool bind);
  bool EnablePreview() const { return _enablePreview; }
  void SetEnablePreview(bool enable);
  void FocusChangeEquip();
  void FocusRebuildEquips(const std::optional<std::vector<int32_t>>& items);
  bool IsActorBuilding() const { return _changed; }
  const PlayerEquipInfo& Equip() const { return _equip; }

  PlayerEquipInfo _equip;

 protected:
  void _OnInit() override { _changed = true; }
  void _OnUpdate() override;
  void _OnDestroy() override { _changed = false; }

 private:
  void _ChangeEquip();

  bool _enablePreview = false;
  bool _changed = false;
};

/// Loads its resources when the cutscene's objects are made, and holds the cutscene back until all have arrived or
/// five seconds have passed. It gives them back when the cutscene ends.
class MBPreloadResources : public MBCinemaBehaviour {
 public:
  const std::vector<Ref<IRes>>& LoadedResList() const { return _loadedList; }
  /// Makes `paths` the list and loads it, for a component that another fills once it is made; one that has started
  /// loading already loads them as well.
  void Preload(std::vector<std::string> paths);

  std::vector<std::string> preloadResPathList;

 protected:
  void _OnAwake() override;
  void _OnUpdate() override;
  void _OnDestroy() override;
  /// Fills the path list before loading starts.
  virtual void _FillPaths() {}

 private:
  void _StartLoading();
  void _Load(const std::vector<std::string>& paths);
  void _OnLoaded(const Ref<IRes>& res);
  void _Release();

  Handle<CinemaAssetLoader> _waitLoader;
  std::vector<Ref<IRes>> _loadedList;
  float _timer = 5;
  /// Loads that have not yet called back; they are given back as they arrive once the cutscene has ended.
  bool _isReleased = false;
  bool _isStarted = false;
};

/// Preloads every resource of the avatar tables.
class MBPreloadPlayerAvatarResources : public MBPreloadResources {
 protected:
  void _FillPaths() override;
};

/// Preloads the robot models and materials.
class MBPreloadRobotResources : public MBPreloadResources {
 protected:
  void _FillPaths() override;
};

void DescribePlayerEquipment(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

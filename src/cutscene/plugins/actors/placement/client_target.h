#pragma once

#include <optional>

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

class AnimationController;
class IAnimationController;
class IAnimationTarget;

enum class ClientTargetType : int32_t {
  Nothing = 0,
  Camera = 1,
  HostPlayer = 2,
  HostRider = 3,
  CinemaActor = 4,
  NpcTemplate = 5,
  SelectTarget = 6
};

/// Names a game object that a cutscene acts on without owning it. What `param` means is the game's.
struct ClientTargetInfo {
  void OnRead(ByteReader& reader, const CanSaveTest& canSave);
  void OnWrite(ByteWriter& writer) const;
  /// An absent `param` differs from an empty one.
  bool operator==(const ClientTargetInfo&) const = default;
  int32_t GetHashCode() const {
    return static_cast<int32_t>(type) ^ ValueHash(param.value_or("")) ^ ValueHash(static_cast<int32_t>(numberParam)) ^
           ValueHash(static_cast<int32_t>(numberParam >> 32));
  }

  ClientTargetType type = ClientTargetType::Nothing;
  std::optional<std::string> param;
  /// For `NpcTemplate`, the template id.
  int64_t numberParam = 0;
};

struct ClientTargetVisibleParams {
  void OnRead(ByteReader& reader, const CanSaveTest& canSave);
  void OnWrite(ByteWriter& writer) const;
  bool operator==(const ClientTargetVisibleParams&) const = default;
  int32_t GetHashCode() const { return ValueHash(visible); }

  bool visible = false;
};

/// The stored keys of the two members.
using TargetParamData = ValueTypeParamData<ClientTargetInfo>;
using ClientTargetVisibleParamData = ValueTypeParamData<ClientTargetVisibleParams>;

/// What the game implements for a target; one handler may also implement the two interfaces below.
class IClientTargetHandler {
 public:
  virtual ~IClientTargetHandler() = default;
  /// The game resolves and takes the new target.
  virtual void OnChangeTarget(const ClientTargetInfo& info) = 0;
};

class IVisibleClientTargetHandler {
 public:
  virtual ~IVisibleClientTargetHandler() = default;
  virtual bool GetTargetVisible(const ClientTargetInfo& info) = 0;
  virtual void OnChangeVisible(const ClientTargetInfo& info, const ClientTargetVisibleParams& visible) = 0;
};

/// Lends the target to the animation controller on the same object.
class IAnimationClientTargetHandler {
 public:
  virtual ~IAnimationClientTargetHandler() = default;
  virtual Weak<IAnimationController> AnimationController() const = 0;
  virtual Weak<IAnimationTarget> AnimationTarget() const = 0;
};

/// Holds one game object as the cutscene's target and whether it shows; the game's handler does the rest.
class ClientTargetController : public MBCinemaBehaviour {
 public:
  void SetHandler(std::shared_ptr<IClientTargetHandler> handler);
  const std::shared_ptr<IClientTargetHandler>& Handler() const { return _handler; }

  void SetTarget(const ClientTargetInfo& info);
  const ClientTargetInfo& TargetInfo() const { return _targetInfo; }
  bool TryGetTargetParams(ClientTargetInfo& info) const;
  void SetVisible(const ClientTargetVisibleParams& visible);
  bool TargetVisible() const { return _visible.visible; }
  bool TryGetVisibleParams(ClientTargetVisibleParams& visible) const;

  ClientTargetInfo _targetInfo;
  ClientTargetVisibleParams _visible;

 protected:
  void _OnInit() override;

 private:
  void _BindAnimationController();
  void _OnVisibleStep(bool record);
  IVisibleClientTargetHandler* _VisibleHandler() const;

  std::shared_ptr<IClientTargetHandler> _handler;
  Handle<plugins::AnimationController> _animationController;
  bool _targetVisibleState = false;
  bool _visibleChange = false;
};

void ListClientTargetPlugins();

void DescribeClientTarget(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

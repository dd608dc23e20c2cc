#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class Renderer;
class SceneObject;
class Transform;
}  // namespace quorvel

namespace quorvel::cinema::plugins {

class ClientExpressionController;

struct PlayerEquipInfo;

enum class ClientActorType : int32_t { Player = 1, Npc = 2 };

/// The looks of a player avatar. Stored as gender, hair, skin, face, grow stage.
struct ClientPlayer {
  ClientPlayer() = default;
  /// All ids 0, and every looks taken from the host player or none of them.
  explicit ClientPlayer(bool bindHostPlayer)
      : bindHostPlayerGender(bindHostPlayer),
        bindHostPlayerGrowstage(bindHostPlayer),
        bindHostPlayerHair(bindHostPlayer),
        bindHostPlayerSkin(bindHostPlayer),
        bindHostPlayerFace(bindHostPlayer) {}
  static ClientPlayer Default() { return {}; }
  bool operator==(const ClientPlayer&) const = default;

  /// 1 male, 2 female; 0 is none.
  int32_t gender = 0;
  /// 1 to 4; 3 child, 4 mature.
  int32_t growstage = 0;
  int32_t hair = 0;
  int32_t skin = 0;
  int32_t face = 0;
  bool bindHostPlayerGender = false;
  bool bindHostPlayerGrowstage = false;
  bool bindHostPlayerHair = false;
  bool bindHostPlayerSkin = false;
  bool bindHostPlayerFace = false;
};

struct ClientNpc {
  bool operator==(const ClientNpc&) const = default;

  /// A model is built only for 1 or more.
  int32_t npcId = 0;
  /// May be absent, which differs from empty.
  std::optional<std::vector<int32_t>> equipItemIds;
  int32_t suitItemId = 0;
  int32_t colorId = 0;
};

using ActorLoaded = std::function<void(Handle<Transform>)>;

/// How the cutscene asks the game for its characters. The game installs one through `ClientActorHelper::Init`.
class IActorProxy {
 public:
  virtual ~IActorProxy() = default;
  virtual void Init() = 0;
  virtual void Release() = 0;
  virtual int32_t GetHostPlayerGender(int32_t oldGender) = 0;
  virtual int32_t GetHostPlayerGrowStage(int32_t oldGrowStage) = 0;
  virtual Handle<SceneObject> BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer playerInfo,
                                          ActorLoaded loadedCallback) = 0;
  /// Answers the model at once, none on failure, and may replace `animClipPath`; `loadedCallback` follows later with
  /// the loaded model's root.
  virtual Handle<SceneObject> BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer playerInfo,
                                          std::string& animClipPath, ActorLoaded loadedCallback) = 0;
  virtual Handle<SceneObject> BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc npcInfo,
                                       ActorLoaded loadedCallback) = 0;
  virtual Handle<SceneObject> BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc npcInfo,
                                       std::string& animClipPath, ActorLoaded loadedCallback) = 0;
  virtual void DestoryActor(int32_t id, Handle<SceneObject> go) = 0;
  virtual void ChangeExpress(Handle<Transform> root, ClientExpressionController& controller) = 0;
  virtual void ResetExpress(Handle<Renderer> expressRender) = 0;
  virtual void ChangeEquip(int32_t id, Handle<Transform> root, const PlayerEquipInfo& equipInfo) = 0;
  virtual bool HasResourceInPath(const std::string& path) = 0;
  virtual std::string GetModelExpressPath(int32_t actorId, bool isPlayer) = 0;
  virtual std::string GetModelExpressPath(Handle<Renderer> render) = 0;
  /// `path` with the player's main model name in place of its keyword.
  virtual std::string ReplacePlayerMainModelName(const std::string& path, ClientPlayer playerInfo) = 0;
};

/// Holds the game's actor proxy. Without one, every call does nothing and answers its default.
class ClientActorHelper {
 public:
  /// Without a proxy, makes one of the class described as "Cinema.ClientActorProxy", if there is such a class.
  static Ref<IActorProxy> Init(Ref<IActorProxy> actorProxy);
  static void Release() { _actorProxy = nullptr; }
  static const Ref<IActorProxy>& Proxy() { return _actorProxy; }

  static int32_t GetHostPlayerGender(int32_t oldGender);
  static int32_t GetHostPlayerGrowStage(int32_t oldGrowStage);
  static Handle<SceneObject> BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer playerInfo,
                                         ActorLoaded loadedCallback);
  static Handle<SceneObject> BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer playerInfo,
                                         std::string& animClipPath, ActorLoaded loadedCallback);
  static Handle<SceneObject> BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc npcInfo,
                                      ActorLoaded loadedCallback);
  static Handle<SceneObject> BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc npcInfo,
                                      std::string& animClipPath, ActorLoaded loadedCallback);
  static void DestoryActor(int32_t id, Handle<SceneObject> go);
  static void ChangeExpress(Handle<Transform> root, ClientExpressionController& controller);
  static void ResetExpress(Handle<Renderer> expressRender);
  static void ChangeEquip(int32_t id, Handle<Transform> root, const PlayerEquipInfo& equipInfo);
  static bool HasResourceInPath(const std::string& path);
  static std::string GetModelExpressPath(int32_t actorId, bool isPlayer);
  static std::string GetModelExpressPath(Handle<Renderer> render);
  static std::string ReplacePlayerMainModelName(const std::string& path, ClientPlayer playerInfo);

 private:
  static inline Ref<IActorProxy> _actorProxy;
};

void DescribeClientActorRecords(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

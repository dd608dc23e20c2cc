#pragma once

#include "cutscene/core/records/param_data.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/data_type.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class Renderer;
}

namespace quorvel::cinema::plugins {

class ClientActorController;

enum class ClientActorTemplateType : int32_t { Monster = 0, Npc = 1, Player = 2 };

/// The face that an actor shows: its eye and mouth expressions.
struct ClientExpression {
  static ClientExpression Default() { return {}; }
  bool operator==(const ClientExpression&) const = default;

  /// For "eyes" the list of used expressions records `eyePathIndex` instead.
  std::string eye;
  /// For "mouths" the list of used expressions records `mouthPathIndex` instead.
  std::string mouth;
  uint8_t eyePathIndex = 1;
  uint8_t mouthPathIndex = 1;
  /// Take the host player's face; it reaches the game even with empty names.
  bool bindHostPlayer = false;
};

/// Stored as eye, mouth, then the two numbers, which older records lack.
struct ClientExpressParamData : ParamKind<ClientExpressParamData, ParamData, DataType::PARAM_CLIENT_EXPRESS> {
  static auto Fields(auto& self) { return std::tie(self.eye, self.mouth, self.eyePathIndex, self.mouthPathIndex); }
  static constexpr size_t kRequiredFields = 2;

  std::string eye;
  std::string mouth;
  uint8_t eyePathIndex = 1;
  uint8_t mouthPathIndex = 1;
};

/// Holds an actor's expression and, the frame after it changed, hands itself to the game, which draws the face.
class ClientExpressionController : public MBCinemaBehaviour {
 public:
  const ClientExpression& Express() const { return _express; }
  void SetExpress(const ClientExpression& express);
  const std::string& EyeExpress() const { return _express.eye; }
  void SetEyeExpress(const std::string& eye);
  const std::string& MouthExpress() const { return _express.mouth; }
  void SetMouthExpress(const std::string& mouth);
  uint8_t EyePathIndex() const { return _express.eyePathIndex; }
  void SetEyePathIndex(uint8_t index);
  uint8_t MouthPathIndex() const { return _express.mouthPathIndex; }
  void SetMouthPathIndex(uint8_t index);
  bool EnablePreview() const { return _enablePreview; }
  void SetEnablePreview(bool enable);
  bool IsActorBuilding() const { return _changed; }
  int ActorID() const { return _actorID; }
  void FocusChangeExpress();
  bool IsRobotActor() const;
  std::string GetModelExpressPath();
  /// The names that the track's keys use; nothing is done with them.
  void SetUsingExpresss(const std::vector<std::string>& /*names*/) {}

  /// Which kind of model the face belongs to; read by the game.
  ClientActorTemplateType TemplateType = ClientActorTemplateType::Npc;
  Handle<Renderer> ExpressRenderer;

 protected:
  void _OnInit() override { _changed = true; }
  void _OnUpdate() override;
  void _OnDestroy() override;

 private:
  void _MarkChanged();
  void _ApplyChange();

  ClientExpression _express;
  Handle<ClientActorController> _actorController;
  bool _enablePreview = false;
  bool _changed = false;
  int _actorID = -1;
};

void ListExpressionPlugins();

void DescribeClientExpression(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

/*
 * Drives a character's eye and mouth expression from a cutscene track. Key frames reach the
 * controller's setters through the track node; the setters store the values and mark a change, and
 * the controller's update hands them to `ClientActorHelper` in one call. The track also collects
 * the expression names its keys use, and the node passes the stored names to the controller when
 * it is set up. The rest registers the track, its data and the controller with the plugin and
 * reflection systems.
 */
#include "cutscene/plugins/actors/looks/expression.h"

#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/live.h"
#include "cutscene/plugins/actors/used_names_track.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = ClientExpressionController;
using ClientExpressTrackData = UsedNamesTrackData<Id::PROPERTY_CLIENT_EXPRESS, Id::PARAM_CLIENT_EXPRESS, true>;

struct ClientExpressionClassInfo : ClassInfoT<Controller> {
  ClientExpressionClassInfo() : ClassInfoT("表情控制器") {}

 protected:
  std::vector<std::string_view> _funcMask() const override {
    return {"IsInited", "IsActorBuilding", "EyeExpress", "MouthExpress", "Express", "EnablePreview"};
  }
};
// An empty tag type: `ListExpressionPlugins` lists the sub-plugin under it, and
// `ClientExpressPlugin` names the same tag, which ties the two together.
struct ClientExpressPluginAttribute : CustomCinemaPluginAttribute {};

class ClientExpressTrackNode final : public TypedTrackNode<ClientExpressParamData, Controller> {
 public:
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override {
    const bool isBound = TypedTrackNode::Init(cinemaUnit, data);
    if (const Ref<ClientExpressTrackData> track = data.As<ClientExpressTrackData>()) {
      // The function captures this node, so it may be called only while the node lives; the node
      // is handed over beside it.
      track->collector = {this, [this] { return CollectUsedExpressions(); }};
      // The controller can be missing when binding failed, hence the test. A track that has no
      // stored names passes an empty list.
      if (mController) mController->SetUsingExpresss(track->names.value_or(std::vector<std::string>()));
    }
    return isBound;
  }

 private:
  void _SetNodeParam(ClientExpressParamData& param) override {
    // Each setter ignores an equal value, so writing the same key again on later frames does not
    // cause another change. `bindHostPlayer` is not part of the track and keeps its value.
    mController->SetEyePathIndex(param.eyePathIndex);
    mController->SetEyeExpress(param.eye);
    mController->SetMouthPathIndex(param.mouthPathIndex);
    mController->SetMouthExpress(param.mouth);
  }

  void _GetNodeParam(ClientExpressParamData& param) override {
    param.eyePathIndex = mController->EyePathIndex();
    param.eye = mController->EyeExpress();
    param.mouthPathIndex = mController->MouthPathIndex();
    param.mouth = mController->MouthExpress();
  }

  std::vector<std::string> CollectUsedExpressions() const {
    std::vector<std::string> used;
    // Eyes and mouths share one list, and a name enters it once, at its first use. Empty texts are
    // skipped.
    const auto add = [&](std::string name) {
      if (!name.empty() && std::ranges::find(used, name) == used.end()) used.push_back(std::move(name));
    };
    for (const Ref<KeyFrameData>& key : mData->mFrameList) {
      const Ref<ClientExpressParamData> record = key->mParamData.As<ClientExpressParamData>();
      // A key whose data is of another type, or that has none, adds nothing.
      if (!record) continue;
      // The text "eyes" means that the index picks the expression, so the index is recorded
      // instead: "eyes" with index 3 gives "3", whereas "eyeOpen" is recorded as it stands. Mouths
      // work alike with "mouths", so index 3 in both parts yields a single "3".
      add(record->eye == "eyes" ? std::to_string(record->eyePathIndex) : record->eye);
      add(record->mouth == "mouths" ? std::to_string(record->mouthPathIndex) : record->mouth);
    }
    return used;
  }
};

struct ClientExpressSubPlugin : ICinemaPlugin {
  void Install() override {
    // The same id is used for the parameter data, the member and the track data; they have to
    // agree for the parts to belong to one track.
    constexpr int kId = Id::PROPERTY_CLIENT_EXPRESS;
    PluginMaker().RegParamData(kId, &MakeRef<ClientExpressParamData>);
    RegisterMember(
        reflect::TypeOf<Controller>(), {Id::PARAM_CLIENT_EXPRESS, kId, "Express", "表情"},
        [](Object* controller) { return reflect::Value(Require(ComponentAs<Controller>(controller)).Express()); },
        &MakeRef<ClientExpressTrackNode>);
    PluginMaker().RegTrackData(kId, &MakeRef<ClientExpressTrackData>);
  }
};

using ClientExpressPlugin = PluginBase<ClientExpressionClassInfo, ClientExpressPluginAttribute>;

}  // namespace

void Controller::_MarkChanged() {
  // Outside playing and preview the value is stored but not marked, so editing leaves the actor
  // alone until the preview is turned on.
  if (IsPlayingOrPreviewing(_enablePreview)) _changed = true;
}

void Controller::SetExpress(const ClientExpression& express) {
  // The comparison has to come before the assignment, after which both sides would be equal.
  if (express.eye != _express.eye || express.mouth != _express.mouth) _MarkChanged();
  _express = express;
}

void Controller::SetEyeExpress(const std::string& eye) {
  if (eye == _express.eye) return;
  _express.eye = eye;
  _MarkChanged();
}

void Controller::SetMouthExpress(const std::string& mouth) {
  if (mouth == _express.mouth) return;
  _express.mouth = mouth;
  _MarkChanged();
}

void Controller::SetEyePathIndex(uint8_t index) {
  if (index == _express.eyePathIndex) return;
  _express.eyePathIndex = index;
  _MarkChanged();
}

void Controller::SetMouthPathIndex(uint8_t index) {
  if (index == _express.mouthPathIndex) return;
  _express.mouthPathIndex = index;
  _MarkChanged();
}

void Controller::SetEnablePreview(bool enable) {
  if (enable == _enablePreview) return;
  _enablePreview = enable;
  // Sets the flag directly, so that values stored while the preview was off are applied on the
  // next update. Turning the preview off marks nothing.
  if (enable) _changed = true;
}

void Controller::FocusChangeExpress() { _MarkChanged(); }

bool Controller::IsRobotActor() const {
  const Handle<ClientActorController> actor = GetComponent<ClientActorController>();
  return actor && actor->IsRobot;
}

std::string Controller::GetModelExpressPath() {
  // A negative id means that no actor is known, and the path is then found from the renderer.
  // Otherwise the id decides, along with whether the actor is a player; with no actor controller
  // that answer is false.
  if (_actorID < 0) return ClientActorHelper::GetModelExpressPath(ExpressRenderer);
  if (!_actorController) _actorController = GetComponent<ClientActorController>();
  return ClientActorHelper::GetModelExpressPath(
      _actorID, _actorController && _actorController->ActorType() == ClientActorType::Player);
}

void Controller::_OnUpdate() {
  if (!_changed) return;
  // The flag is still set while the change is applied and is cleared afterwards, so a mark made
  // during `_ApplyChange` does not cause a second pass.
  _ApplyChange();
  _changed = false;
}

void Controller::_ApplyChange() {
  // With neither a bound host player nor a text for eyes or mouth there is nothing to show, and
  // the helper is not called. One filled text is enough to go on.
  if (!_express.bindHostPlayer && _express.eye.empty() && _express.mouth.empty()) return;
  if (!_actorController) _actorController = GetComponent<ClientActorController>();
  if (_actorController) {
    // The id is read afresh on each change, while the component is looked up only until it is
    // found. `GetModelExpressPath` relies on the id stored here.
    _actorID = _actorController->ActorID();
  } else if (!ExpressRenderer) {
    // An object at the root has no parent, so the message then names the object alone.
    const Handle<Transform> parent = GetTransform()->Parent();
    if (parent) {
      Log::Error("[{}/{}]没有指定表情渲染器!!!", parent->Name(), GetSceneObject()->Name());
    } else {
      Log::Error("[{}]没有指定表情渲染器!!!", GetSceneObject()->Name());
    }
  }
  ClientActorHelper::ChangeExpress(GetTransform(), *this);
}

void Controller::_OnDestroy() {
  // The field is emptied as the argument is formed, so the controller no longer refers to the
  // renderer when the reset runs.
  if (ExpressRenderer) ClientActorHelper::ResetExpress(std::exchange(ExpressRenderer, nullptr));
  _changed = false;
}

void ListExpressionPlugins() {
  AssemblyUtility::List<ClientExpressPluginAttribute, ClientExpressSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, ClientExpressPlugin>();
}

void DescribeClientExpression(reflect::Registry& types) {
  using Template = ClientActorTemplateType;
  types.Enum<Template::Monster, Template::Npc, Template::Player>("ClientActorTemplateType");
  types.Struct<ClientExpression>("Quorvel.Plugins.ClientExpression")
      .Field("eye", &ClientExpression::eye)
      .Field("mouth", &ClientExpression::mouth)
      .Field("eyePathIndex", &ClientExpression::eyePathIndex)
      .Field("mouthPathIndex", &ClientExpression::mouthPathIndex)
      .Field("bindHostPlayer", &ClientExpression::bindHostPlayer)
      .StaticMethod("Default", &ClientExpression::Default);
  using Express = ClientExpressionController;
  // `Express` and `ActorID` are registered with a getter alone, while the two path indexes also
  // get their setters, so a write through reflection takes the same change check as a direct call.
  types.Class<Express, MBCinemaBehaviour>("Quorvel.Plugins.ClientExpressionController")
      .Field("TemplateType", &Express::TemplateType, reflect::NoPlayback)
      .Field("ExpressRenderer", &Express::ExpressRenderer, reflect::NoPlayback)
      .Property("Express", &Express::Express)
      .Property("EyePathIndex", &Express::EyePathIndex, &Express::SetEyePathIndex, reflect::NoPlayback)
      .Property("MouthPathIndex", &Express::MouthPathIndex, &Express::SetMouthPathIndex, reflect::NoPlayback)
      .Property("ActorID", &Express::ActorID)
      .Method("IsRobotActor", &Express::IsRobotActor)
      .Method("GetModelExpressPath", &Express::GetModelExpressPath)
      .Method("FocusChangeExpress", &Express::FocusChangeExpress);
}

}  // namespace quorvel::cinema::plugins

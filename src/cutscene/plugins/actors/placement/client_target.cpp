/*
 * Keeps a cutscene's target object and its visibility, and passes changes of either to a handler
 * that the game supplies. Values from the track keys arrive through the two member plugins, which
 * call SetTarget and SetVisible on the controller. The controller stores each value first, so it
 * can be read back with no handler set, and then forwards it. What a handler can do beyond taking
 * a target is found by casting it to the optional interfaces. A new target also runs the
 * visibility step, which brings the stored visibility back to the recorded state.
 */
#include "cutscene/plugins/actors/placement/client_target.h"

#include "cutscene/plugins/actors/animation/animation.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = ClientTargetController;

struct ClientTargetClassInfo : ClassInfoT<Controller> {
  ClientTargetClassInfo() : ClassInfoT("游戏对象控制") {}

 protected:
  // These names match the ones in the two Spec() results below and the properties registered in
  // DescribeClientTarget; change them together.
  std::vector<std::string_view> _funcMask() const override { return {"TargetInfo", "TargetVisible"}; }
};
struct ClientTargetPluginAttribute : CustomCinemaPluginAttribute {};

struct ClientTargetInfoPlugins final : CinemaPluginT<ClientTargetInfo, Controller, ClientTargetInfoPlugins> {
  MemberSpec Spec() const override {
    return {Id::PARAM_CLIENT_TARGET_INFO, Id::PROPERTY_CLIENT_TARGET_INFO, "TargetInfo", "目标"};
  }
  // Fails for a null controller and then leaves `info` untouched; the controller's own getter
  // succeeds even before a target is set.
  bool GetValue(Controller* controller, ClientTargetInfo& info) const override {
    return controller && controller->TryGetTargetParams(info);
  }
  void SetValue(Controller& controller, const ClientTargetInfo& info) const override { controller.SetTarget(info); }
};

struct ClientTargetVisiblePlugins final
    : CinemaPluginT<ClientTargetVisibleParams, Controller, ClientTargetVisiblePlugins> {
  MemberSpec Spec() const override {
    return {Id::PARAM_CLIENT_TARGET_VISIBLE, Id::PROPERTY_CLIENT_TARGET_VISIBLE, "TargetVisible", "显隐"};
  }
  bool GetValue(Controller* controller, ClientTargetVisibleParams& visible) const override {
    return controller && controller->TryGetVisibleParams(visible);
  }
  void SetValue(Controller& controller, const ClientTargetVisibleParams& visible) const override {
    controller.SetVisible(visible);
  }
};

using ClientTargetVisiblePlugin = PluginBase<ClientTargetClassInfo, ClientTargetPluginAttribute>;

}  // namespace

// Reads the fields in the order OnWrite stores them. `param` is present after a read, so an absent
// one, written as an empty string, comes back empty and compares unequal to the original.
void ClientTargetInfo::OnRead(ByteReader& reader, const CanSaveTest& /*canSave*/) {
  int32_t stored = 0;
  ReadValue(reader, stored);
  type = static_cast<ClientTargetType>(stored);
  ReadValue(reader, param.emplace());
  ReadValue(reader, numberParam);
}

void ClientTargetInfo::OnWrite(ByteWriter& writer) const {
  WriteValue(writer, static_cast<int32_t>(type));
  WriteValue(writer, param.value_or(""));
  WriteValue(writer, numberParam);
}

void ClientTargetVisibleParams::OnRead(ByteReader& reader, const CanSaveTest& /*canSave*/) {
  ReadValue(reader, visible);
}

void ClientTargetVisibleParams::OnWrite(ByteWriter& writer) const { WriteValue(writer, visible); }

// Setting the current handler again is ignored, so the animation controller is not bound twice. A
// null handler drops the old one and binds nothing.
void Controller::SetHandler(std::shared_ptr<IClientTargetHandler> handler) {
  if (handler == _handler) return;
  _handler = std::move(handler);
  if (_handler) _BindAnimationController();
}

void Controller::SetTarget(const ClientTargetInfo& info) {
  // An equal target stops here, so applying the same key repeatedly neither calls the handler nor
  // resets the visibility.
  if (info == _targetInfo) return;
  _targetInfo = info;
  if (!_handler) return;
  // This copy keeps the handler alive through the call even if OnChangeTarget replaces it with
  // SetHandler; for the same reason `_handler` is tested again afterwards.
  const std::shared_ptr<IClientTargetHandler> handler = _handler;
  handler->OnChangeTarget(_targetInfo);
  if (_handler) _OnVisibleStep(false);
}

bool Controller::TryGetTargetParams(ClientTargetInfo& info) const {
  info = _targetInfo;
  return true;
}

// Unlike SetTarget, this forwards equal values too. Without a handler that takes visibility, the
// change stays pending in `_visibleChange` until a later visibility step finds one.
void Controller::SetVisible(const ClientTargetVisibleParams& visible) {
  _visibleChange = true;
  _visible = visible;
  if (IVisibleClientTargetHandler* handler = _VisibleHandler()) {
    // Cleared before the call, so a handler that calls SetTarget from inside OnChangeVisible does
    // not get this change a second time.
    _visibleChange = false;
    // `handler` is a bare pointer into the object that `_handler` owns; this copy keeps that
    // object alive during the call.
    const std::shared_ptr<IClientTargetHandler> kept = _handler;
    handler->OnChangeVisible(_targetInfo, _visible);
  }
}

bool Controller::TryGetVisibleParams(ClientTargetVisibleParams& visible) const {
  visible = _visible;
  return true;
}

void Controller::_OnInit() {
  if (!_animationController) _animationController = GetComponent<plugins::AnimationController>();
}

void Controller::_BindAnimationController() {
  const auto* lender = dynamic_cast<IAnimationClientTargetHandler*>(_handler.get());
  // Lending needs both sides: the component that _OnInit looks up and a handler that implements
  // the lending interface. A null `_handler` casts to null and ends here as well.
  if (!_animationController || !lender) return;
  _animationController->SetAnimController(lender->AnimationController());
  _animationController->SetTarget(lender->AnimationTarget());
}

// With `record` the handler is first asked for the target's present visibility. Without it, as
// from SetTarget, the state recorded earlier is used, which is false until one is recorded.
void Controller::_OnVisibleStep(bool record) {
  if (IVisibleClientTargetHandler* handler = _VisibleHandler(); record && handler)
    _targetVisibleState = handler->GetTargetVisible(_targetInfo);
  // Overwrites what SetVisible stored, so a pending change goes out below with the recorded state.
  _visible.visible = _targetVisibleState;
  if (IVisibleClientTargetHandler* handler = _VisibleHandler(); _visibleChange && handler) {
    _visibleChange = false;
    const std::shared_ptr<IClientTargetHandler> kept = _handler;
    handler->OnChangeVisible(_targetInfo, _visible);
  }
}

// Null when there is no handler or it does not implement visibility. The result is borrowed from
// `_handler` and lasts no longer than that object does.
IVisibleClientTargetHandler* Controller::_VisibleHandler() const {
  return dynamic_cast<IVisibleClientTargetHandler*>(_handler.get());
}

void ListClientTargetPlugins() {
  AssemblyUtility::List<ClientTargetPluginAttribute, ClientTargetVisiblePlugins, ClientTargetInfoPlugins>();
  AssemblyUtility::List<CinemaPlugin, ClientTargetVisiblePlugin>();
}

void DescribeClientTarget(reflect::Registry& types) {
  using enum ClientTargetType;
  // Enumerators are listed by hand, so one added to ClientTargetType has to be added here as well.
  types.Enum<Nothing, Camera, HostPlayer, HostRider, CinemaActor, NpcTemplate, SelectTarget>("ClientTargetType");
  types.Struct<ClientTargetInfo>("ClientTargetInfo")
      .Field("type", &ClientTargetInfo::type)
      .Field("param", &ClientTargetInfo::param)
      .Field("numberParam", &ClientTargetInfo::numberParam);
  types.Struct<ClientTargetVisibleParams>("ClientTargetVisibleParams")
      .Field("visible", &ClientTargetVisibleParams::visible);
  types.Class<ClientTargetController, MBCinemaBehaviour>("ClientTargetController")
      .Field("_targetInfo", &ClientTargetController::_targetInfo, reflect::NoPlayback | reflect::kHidden)
      .Field("_visible", &ClientTargetController::_visible, reflect::NoPlayback | reflect::kHidden)
      .Method("SetTarget", &ClientTargetController::SetTarget)
      .Method("SetVisible", &ClientTargetController::SetVisible)
      .Property("TargetInfo", &ClientTargetController::TargetInfo)
      .Property("TargetVisible", &ClientTargetController::TargetVisible);
}

}  // namespace quorvel::cinema::plugins

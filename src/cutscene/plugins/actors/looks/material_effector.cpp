/*
 * Turns the target and effect values set on a cutscene controller into events for listeners. The
 * two registered properties read and write the controller; each setter compares the new value with
 * the stored one, keeps it if it differs and then raises its event. The effect value also brings
 * its own serialization and hash.
 */
#include "cutscene/plugins/actors/looks/material_effector.h"

#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = MaterialEffectorController;

struct MaterialEffectorControllerClassInfo : ClassInfoT<Controller> {
  MaterialEffectorControllerClassInfo() : ClassInfoT("材质效果") {}

 protected:
  std::vector<std::string_view> _funcMask() const override { return {"Target", "ClientEffector"}; }
};
struct MaterialEffectorPluginAttribute : CustomCinemaPluginAttribute {};

using MaterialEffectorTargetParam = ValueTypePropertyT<ClientTargetInfo, Controller>;
using ClientMaterialEffectorParam = ValueTypePropertyT<ClientMaterialEffector, Controller>;

struct MaterialEffectorSubPlugin : ICinemaPlugin {
  void Install() override {
    MaterialEffectorTargetParam::RegisterPlugins(
        {Id::PARAM_MATERIAL_EFFECTOR_TARGET_TYPE, Id::PROPERTY_MATERIAL_EFFECTOR_TARGET_TYPE, "Target", "目标"},
        {[](Controller* controller, ClientTargetInfo& target) {
           // Without a controller the answer is false and `target` keeps what the caller put in
           // it.
           if (controller) target = controller->Target();
           return controller != nullptr;
         },
         [](Controller& controller, const ClientTargetInfo& target) { controller.SetTarget(target); }});
    ClientMaterialEffectorParam::RegisterPlugins(
        {Id::PARAM_CLIENT_MATERIAL_EFFECTOR, Id::PROPERTY_CLIENT_MATERIAL_EFFECTOR, "Effector", "效果"},
        {[](Controller* controller, ClientMaterialEffector& effector) {
           if (controller) effector = controller->ClientEffector();
           return controller != nullptr;
         },
         [](Controller& controller, const ClientMaterialEffector& effector) {
           controller.SetClientEffector(effector);
         }});
  }
};

using MaterialEffectorPlugin = PluginBase<MaterialEffectorControllerClassInfo, MaterialEffectorPluginAttribute>;

}  // namespace

// Fields are matched by position alone, so this order must stay the same as in OnWrite.
void ClientMaterialEffector::OnRead(ByteReader& reader, const CanSaveTest& /*canSave*/) {
  ReadValue(reader, name);
  ReadValue(reader, priority);
  ReadValue(reader, stop);
}

void ClientMaterialEffector::OnWrite(ByteWriter& writer) const {
  WriteValue(writer, name);
  WriteValue(writer, priority);
  WriteValue(writer, stop);
}

// Equal effects hash alike, but not the reverse: XOR ignores order, so name "a" with priority "b"
// collides with "b" and "a". A match still needs operator==.
int32_t ClientMaterialEffector::GetHashCode() const { return ValueHash(name) ^ ValueHash(priority) ^ ValueHash(stop); }

void Controller::SetTarget(const ClientTargetInfo& target) {
  // A repeated value raises nothing, so two successive keys with the same target are announced
  // once.
  if (target == _target) return;
  // Stored before the event, so that a listener which asks Target() gets the new value.
  _target = target;
  // A missing param arrives as an empty string, which listeners cannot tell from one that is
  // present but empty.
  onTargetChange.Raise(_target.type, _target.param.value_or(""));
}

void Controller::SetClientEffector(const ClientMaterialEffector& effector) {
  // All three fields count: the same name and priority with `stop` flipped is a change and is
  // announced.
  if (effector == _clientEffector) return;
  _clientEffector = effector;
  onEffectorChange.Raise(_clientEffector.name, _clientEffector.priority, _clientEffector.stop);
}

void ListMaterialEffectorPlugins() {
  AssemblyUtility::List<MaterialEffectorPluginAttribute, MaterialEffectorSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, MaterialEffectorPlugin>();
}

void DescribeMaterialEffector(reflect::Registry& types) {
  types.Struct<ClientMaterialEffector>("Quorvel.Plugins.ClientMaterialEffector")
      .Field("name", &ClientMaterialEffector::name)
      .Field("priority", &ClientMaterialEffector::priority)
      .Field("stop", &ClientMaterialEffector::stop);
  types.Class<MaterialEffectorController, MBCinemaBehaviour>("Quorvel.Plugins.MaterialEffectorController")
      .Field("onTargetChange", &MaterialEffectorController::onTargetChange, reflect::kUnstored)
      .Field("onEffectorChange", &MaterialEffectorController::onEffectorChange, reflect::kUnstored)
      .Property("Target", &MaterialEffectorController::Target)
      .Property("ClientEffector", &MaterialEffectorController::ClientEffector);
}

}  // namespace quorvel::cinema::plugins

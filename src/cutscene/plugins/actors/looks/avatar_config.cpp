/*
 * Keeps the static tables that describe player avatars, expressions, material effects and models,
 * together with the one avatar selection shared by the whole program. Scripts or other callers
 * fill the tables through the names registered at the end: a `Create` builds a record, then a
 * setter or a list field puts it in place. The selection methods look up the current gender and
 * grow stage in those tables, replace ids that do not fit by a fallback, store the result and
 * raise an event. Tables must therefore be filled before a selection is made, and a skin chosen
 * before its face.
 */
#include "cutscene/plugins/actors/looks/avatar_config.h"

#include <algorithm>

#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins::LuaDatas {

namespace {

using Config = PlayerAvatarConfig;
using Helper = PlayerAvatarConfigHelper;

// Answers the first entry with the ID, or null when there is none, so callers can test the result
// directly. Entries are dereferenced during the search and must not be null.
template <class List>
auto FindId(const List& list, int id) -> typename List::value_type {
  const auto found = std::ranges::find_if(list, [id](const auto& item) { return item->ID == id; });
  return found == list.end() ? nullptr : *found;
}

// Keeps the order of first appearance. Each call scans the whole list, so the cost of collecting
// paths grows with the square of their number.
void AddOnce(std::vector<std::string>& list, const std::string& path) {
  if (std::ranges::find(list, path) == list.end()) list.push_back(path);
}

}  // namespace

// The `Create` functions share one pattern: make a record with its defaults, then fill in the
// arguments. Strings come in by value and are moved, so a caller's temporary is not copied again.
Ref<ExpressionDef::Exp> ExpressionDef::Exp::Create(std::string eye, std::string mouth) {
  const auto exp = MakeRef<Exp>();
  exp->eye = std::move(eye);
  exp->mouth = std::move(mouth);
  return exp;
}

Ref<FaceExpression::Template> FaceExpression::Template::Create(int32_t type, std::string key, uint8_t pathIndex,
                                                               Vec4 value) {
  const auto record = MakeRef<Template>();
  record->type = type;
  record->key = std::move(key);
  record->pathIndex = pathIndex;
  record->value = value;
  return record;
}

void GlobalDictTables::Clear() {
  CONSTANT_UNIT_GENDER = {};
  CONSTANT_UNIT_GROW_STAGE = {};
  PlayerCustomizeDef = {};
  PlayerCustomizeSkinName = {};
  Miscellaneous_EXPRESSION_TYPE = {};
  MaterialEffectPriority = {};
}

// Maps a table's name, matched exactly, to the static map itself, so that `Set` writes through the
// pointer. `PlayerCustomizeSkinName` is not reachable here: for that name `Set` answers false and
// `Get` answers nothing.
OrderedMap<std::string, int>* GlobalDictTables::Table(std::string_view name) {
  if (name == "CONSTANT_UNIT_GENDER") return &CONSTANT_UNIT_GENDER;
  if (name == "CONSTANT_UNIT_GROW_STAGE") return &CONSTANT_UNIT_GROW_STAGE;
  if (name == "PlayerCustomizeDef") return &PlayerCustomizeDef;
  if (name == "Miscellaneous_EXPRESSION_TYPE") return &Miscellaneous_EXPRESSION_TYPE;
  if (name == "MaterialEffectPriority") return &MaterialEffectPriority;
  return nullptr;
}

// The answer tells whether the table name is known, not whether the key was new. An unknown name
// stores nothing.
bool GlobalDictTables::Set(std::string_view table, std::string key, int value) {
  OrderedMap<std::string, int>* found = Table(table);
  if (found) found->Set(std::move(key), value);
  return found != nullptr;
}

// An unknown table and a missing key give the same empty answer. A stored 0 stays distinct from
// both.
std::optional<int> GlobalDictTables::Get(std::string_view table, const std::string& key) {
  const OrderedMap<std::string, int>* found = Table(table);
  const int* value = found ? found->Find(key) : nullptr;
  return value ? std::optional<int>(*value) : std::nullopt;
}

// Covers only part of the record: `prop`, `fade_time`, `start_value` and `props` keep their
// defaults until they are set through the fields or `AddProp`.
Ref<MaterialEffectCfg::Template> MaterialEffectCfg::Template::Create(std::string matName, uint8_t type,
                                                                     float effectTime, float loopTime,
                                                                     float heartbeatTime) {
  const auto record = MakeRef<Template>();
  record->mat_name = std::move(matName);
  record->type = type;
  record->effective_time = effectTime;
  record->loop_time = loopTime;
  record->heartbeat_time = heartbeatTime;
  return record;
}

// The typed factories wrap their value in a `Prop` of its own type behind `IProp`, which lets one
// `props` list mix floats, colors, matrices and vectors.
Ref<MaterialEffectCfg::IProp> MaterialEffectCfg::ObjectProp(std::string name, reflect::Value value) {
  return MakeRef<Prop<reflect::Value>>(std::move(name), std::move(value));
}
Ref<MaterialEffectCfg::IProp> MaterialEffectCfg::FloatProp(std::string name, float value) {
  return MakeRef<Prop<float>>(std::move(name), value);
}
Ref<MaterialEffectCfg::IProp> MaterialEffectCfg::ColorProp(std::string name, quorvel::Color value) {
  return MakeRef<Prop<quorvel::Color>>(std::move(name), value);
}
Ref<MaterialEffectCfg::IProp> MaterialEffectCfg::MatrixProp(std::string name, Mat4 value) {
  return MakeRef<Prop<Mat4>>(std::move(name), value);
}
Ref<MaterialEffectCfg::IProp> MaterialEffectCfg::VectorProp(std::string name, Vec4 value) {
  return MakeRef<Prop<Vec4>>(std::move(name), value);
}

// A null effect is ignored and the property dropped. Properties are appended in call order, and a
// repeated name is not merged.
void MaterialEffectCfg::AddProp(const Ref<Template>& effect, Ref<IProp> prop) {
  if (effect) effect->props.push_back(std::move(prop));
}

Ref<Config::HairColorTable> Config::HairColorTable::Create(int32_t id, quorvel::Color color, std::string path,
                                                           std::string bone) {
  const auto record = MakeRef<HairColorTable>();
  record->ID = id;
  record->Color = color;
  record->Path = std::move(path);
  record->Bone = std::move(bone);
  return record;
}

// The style starts without colors. Until `ColorList` is filled, selecting this style sets the hair
// id to 0.
Ref<Config::HairTable> Config::HairTable::Create(std::string name, std::string icon) {
  const auto record = MakeRef<HairTable>();
  record->DisplayName = std::move(name);
  record->DisplayIcon = std::move(icon);
  return record;
}

Ref<Config::FaceTable> Config::FaceTable::Create(int32_t id, std::string name, std::string icon, std::string path) {
  const auto record = MakeRef<FaceTable>();
  record->ID = id;
  record->DisplayName = std::move(name);
  record->DisplayIcon = std::move(icon);
  record->Path = std::move(path);
  return record;
}

Ref<Config::SkinTable> Config::SkinTable::Create(int32_t id, std::string name, quorvel::Color color) {
  const auto record = MakeRef<SkinTable>();
  record->ID = id;
  record->DisplayName = std::move(name);
  record->SkinColor = color;
  return record;
}

Ref<Config::Avatar> Config::Avatar::Create(int32_t hairId, int32_t skinId, int32_t faceId) {
  const auto record = MakeRef<Avatar>();
  record->DefaultHairId = hairId;
  record->DefaultSkinId = skinId;
  record->DefaultFaceId = faceId;
  return record;
}

// Leaves both genders present with no grow stages. `OnChangeGender` tests only for the gender key
// and so still accepts either one, while `OnChangeGrowStage` refuses until an avatar is set.
void Config::Clear() { AvatarDict = {{GenderMale, {}}, {GenderFemale, {}}}; }

// The gender's map must exist before `At` is used, so a gender outside the two that `Clear`
// creates is added on first use.
void Config::SetAvatar(int gender, int growStage, Ref<Avatar> avatar) {
  if (!AvatarDict.Contains(gender)) AvatarDict.Add(gender, {});
  AvatarDict.At(gender).Set(growStage, std::move(avatar));
}

// A pure lookup that adds nothing to the table. Callers treat null as "no avatar for this pair"
// and leave or clear their selection.
Ref<Config::Avatar> Config::Find(int gender, int growStage) {
  const auto* stages = AvatarDict.Find(gender);
  return stages ? stages->GetOr(growStage) : nullptr;
}

Ref<PlayerCfg::Model::Skin> PlayerCfg::Model::Skin::Create(std::string path, std::string bone) {
  const auto record = MakeRef<Skin>();
  record->Path = std::move(path);
  record->Bone = std::move(bone);
  return record;
}

Ref<PlayerCfg::Model> PlayerCfg::Model::Create(std::string path) {
  const auto record = MakeRef<Model>();
  record->Basic = std::move(path);
  return record;
}

// `DefaultExpression` is not reset here and outlives a reload of the tables.
void PlayerCfg::Clear() {
  Models = {{1, {}}, {2, {}}};
  GFXs = {};
  Physics = {};
}

void PlayerCfg::SetModel(int gender, int key, Ref<Model> model) {
  if (!Models.Contains(gender)) Models.Add(gender, {});
  Models.At(gender).Set(key, std::move(model));
}

// Appends to what the list already holds and keeps duplicates, unlike `GetResPathList`. Null
// models are skipped.
void PlayerCfg::GetAllModelBasicPath(std::vector<std::string>& list) {
  for (const auto& [gender, models] : Models)
    for (const auto& [key, model] : models)
      if (model) list.push_back(model->Basic);
}

void RobotCfg::Clear() {
  robotModelPaths.clear();
  robotMaterialPaths.clear();
}

// Looked up afresh on each call rather than cached, so a replaced avatar table takes effect at
// once.
Ref<Helper::Avatar> Helper::SelectAvatar() { return Config::Find(_selectGender, _selectGrowStage); }

// The index can outlive the avatar it was chosen for, since a change of gender or grow stage does
// not touch it; hence the range check. Index 3 in a list of two styles gives null rather than
// another style.
Ref<Config::HairTable> Helper::SelectHair() {
  const Ref<Avatar> avatar = SelectAvatar();
  if (!avatar || _selectHairIndex < 0 || _selectHairIndex >= static_cast<int>(avatar->HairList.size())) return nullptr;
  return avatar->HairList[_selectHairIndex];
}

// Falls back to the first skin when the selected id is not in this avatar's list, without storing
// that skin's id in the selection.
Ref<Config::SkinTable> Helper::SelectSkin() {
  const Ref<Avatar> avatar = SelectAvatar();
  if (!avatar) return nullptr;
  if (const auto skin = FindId(avatar->SkinList, _selectSkinID)) return skin;
  return avatar->SkinList.empty() ? nullptr : avatar->SkinList.front();
}

// Writes gender and grow stage directly, so neither of their events is raised; only the part
// changes are announced. Both are stored even when no avatar exists for them, and they must be set
// first because `ChangePart` works on the selected avatar.
void Helper::ChangeToDefault(int gender, int growStage) {
  _selectGender = gender;
  _selectGrowStage = growStage;
  if (const Ref<Avatar> avatar = Config::Find(gender, growStage))
    ChangePart(avatar->DefaultHairId, avatar->DefaultSkinId, avatar->DefaultFaceId);
}

// An id of 0 or below leaves that part as it is.
void Helper::ChangePart(int hairId, int skinId, int faceId) {
  const Ref<Avatar> avatar = SelectAvatar();
  if (!avatar) return;
  // `OnChangeHair` searches only the selected style, so the style that contains the color has to
  // be selected first. If several styles contain the id, the last one wins; if none does, the
  // index stays and the current style's first color is used.
  for (size_t i = 0; i < avatar->HairList.size(); ++i)
    if (avatar->HairList[i] && FindId(avatar->HairList[i]->ColorList, hairId)) _selectHairIndex = static_cast<int>(i);
  if (hairId > 0) OnChangeHair(hairId);
  // Must come before the face: a skin change resets the face to the new skin's first one. With
  // skin 5 and face 12 requested, the skin step may choose face 10, and the next step then moves
  // it to 12.
  if (skinId > 0) OnChangeSkin(skinId);
  if (faceId > 0) OnChangeFace(faceId);
}

// Combines the given gender and grow stage with the part ids selected at this moment. To describe
// the old look it must be called before anything is changed.
ClientPlayer Helper::Selection(int gender, int growStage) {
  ClientPlayer player;
  player.gender = gender;
  player.growstage = growStage;
  player.hair = _selectHairID;
  player.skin = _selectSkinID;
  player.face = _selectFaceID;
  return player;
}

// Ignores the current gender and those without an entry in the table. Hair, skin and face ids are
// kept, so listeners receive the complete old look along with the new gender.
void Helper::OnChangeGender(int gender) {
  if (gender == _selectGender || !Config::AvatarDict.Contains(gender)) return;
  const ClientPlayer old = Selection(_selectGender, _selectGrowStage);
  _selectGender = gender;
  OnGenderChanged.Raise(old, gender);
}

// Stricter than the gender change: an avatar must exist for the current gender at the new stage,
// otherwise nothing changes and no event is raised.
void Helper::OnChangeGrowStage(int growStage) {
  if (growStage == _selectGrowStage || !Config::Find(_selectGender, growStage)) return;
  const ClientPlayer old = Selection(_selectGender, _selectGrowStage);
  _selectGrowStage = growStage;
  OnGrowStageChanged.Raise(old, growStage);
}

void Helper::OnChangeHairIndex(int index) {
  const Ref<Avatar> avatar = SelectAvatar();
  if (index == _selectHairIndex || !avatar || avatar->HairList.empty()) return;
  // An index out of range selects the first style: with three styles, both -1 and 5 become 0.
  _selectHairIndex = index < 0 || index >= static_cast<int>(avatar->HairList.size()) ? 0 : index;
  // Asks for an id that is not expected in any color list, which makes `OnChangeHair` take the new
  // style's first color.
  OnChangeHair(-1);
}

// The id is looked up only among the colors of the selected style. If that style has colors 11 and
// 12, the selection is 12 and 30 is requested, the selection becomes 11 and the event carries 12
// and 11.
void Helper::OnChangeHair(int id) {
  const Ref<Avatar> avatar = SelectAvatar();
  if (id == _selectHairID || !avatar) return;
  const Ref<Config::HairTable> style = SelectHair();
  if (!style) return;
  // A style without colors clears the id silently; no event is raised.
  if (style->ColorList.empty()) {
    _selectHairID = 0;
    return;
  }
  const auto entry = FindId(style->ColorList, id);
  // The new id is stored before the event, so a listener that reads the selection sees the new
  // value. The early return compared the requested id, not the one found, so a fallback can raise
  // the event with equal old and new ids.
  const int old = std::exchange(_selectHairID, (entry ? entry : style->ColorList.front())->ID);
  OnHairChanged.Raise(old, _selectHairID);
}

// Requesting the current skin returns at once and so keeps the chosen face.
void Helper::OnChangeSkin(int id) {
  if (id == _selectSkinID) return;
  const Ref<Avatar> avatar = SelectAvatar();
  // Without an avatar or skins the id becomes 0 with no event, and the face id is left alone. Hair
  // and face, by contrast, keep their ids when there is no avatar.
  if (!avatar || avatar->SkinList.empty()) {
    _selectSkinID = 0;
    return;
  }
  const auto skin = FindId(avatar->SkinList, id);
  const int old = std::exchange(_selectSkinID, (skin ? skin : avatar->SkinList.front())->ID);
  OnSkinChanged.Raise(old, _selectSkinID);
  // Faces belong to a skin, so the old id may mean nothing here; -1 selects the new skin's first
  // face. This runs after the skin event, whose listeners still read the old face.
  OnChangeFace(-1);
}

void Helper::OnChangeFace(int id) {
  const Ref<Avatar> avatar = SelectAvatar();
  if (id == _selectFaceID || !avatar) return;
  // Needs an exact match and does not use the fallback of `SelectSkin`. If the selected skin is
  // not in this avatar's list, the face id becomes 0 without an event.
  const auto skin = FindId(avatar->SkinList, _selectSkinID);
  if (!skin || skin->FaceList.empty()) {
    _selectFaceID = 0;
    return;
  }
  const auto face = FindId(skin->FaceList, id);
  const int old = std::exchange(_selectFaceID, (face ? face : skin->FaceList.front())->ID);
  OnFaceChanged.Raise(old, _selectFaceID);
}

// Raises no events. With the part ids at 0, a later `ChangePart` with positive ids gets past the
// checks for an unchanged id.
void Helper::Reset() {
  _selectGender = 1;
  _selectGrowStage = 4;
  _selectHairIndex = _selectHairID = _selectSkinID = _selectFaceID = 0;
}

// Searches all styles of the given avatar, independent of the selection, and answers the first
// match in list order. Null styles are skipped.
Ref<Config::HairColorTable> Helper::GetHairTable(int gender, int growStage, int id) {
  const Ref<Avatar> avatar = Config::Find(gender, growStage);
  if (!avatar) return nullptr;
  for (const auto& style : avatar->HairList)
    if (const auto entry = style ? FindId(style->ColorList, id) : nullptr) return entry;
  return nullptr;
}

// Answers null for an unknown id instead of the first skin, so a caller can tell that the id does
// not fit the avatar.
Ref<Config::SkinTable> Helper::GetSkin(int gender, int growStage, int id) {
  const Ref<Avatar> avatar = Config::Find(gender, growStage);
  return avatar ? FindId(avatar->SkinList, id) : nullptr;
}

// Accepts a null skin, so the result of `GetSkin` can be passed straight in. An empty optional
// means that the face was not found, which differs from a face whose path is empty.
std::optional<std::string> Helper::GetFacePath(const Ref<Config::SkinTable>& skin, int id) {
  const auto face = skin ? FindId(skin->FaceList, id) : nullptr;
  return face ? std::optional(face->Path) : std::nullopt;
}

// Collects the hair, body and face paths of all avatars, selected or not. Paths already in the
// list count as duplicates too, so one list can be passed through several collectors.
void Helper::GetResPathList(std::vector<std::string>& list) {
  for (const auto& [gender, stages] : Config::AvatarDict) {
    for (const auto& [stage, avatar] : stages) {
      if (!avatar) continue;
      for (const auto& style : avatar->HairList)
        if (style)
          for (const auto& color : style->ColorList) AddOnce(list, color->Path);
      for (const auto& skin : avatar->SkinList) {
        if (!skin) continue;
        for (const auto& [key, body] : skin->BodyDict) AddOnce(list, body);
        for (const auto& face : skin->FaceList) AddOnce(list, face->Path);
      }
    }
  }
}

// The strings are the names by which the registry exposes these types, so renaming a C++ member
// does not require changing its string. The lookups `GetHairTable`, `GetSkin`, `GetFacePath` and
// `GetResPathList` are not registered and stay available to C++ only.
void DescribeAvatarTables(reflect::Registry& types) {
  using Config = PlayerAvatarConfig;
  types.Class<Config::HairColorTable>("PlayerAvatarConfig.HairColorTable")
      .Field("ID", &Config::HairColorTable::ID)
      .Field("Color", &Config::HairColorTable::Color)
      .Field("Path", &Config::HairColorTable::Path)
      .Field("Bone", &Config::HairColorTable::Bone)
      .StaticMethod("Create", &Config::HairColorTable::Create);
  types.Class<Config::HairTable>("PlayerAvatarConfig.HairTable")
      .Field("DisplayName", &Config::HairTable::DisplayName)
      .Field("DisplayIcon", &Config::HairTable::DisplayIcon)
      .Field("ColorList", &Config::HairTable::ColorList)
      .StaticMethod("Create", &Config::HairTable::Create);
  types.Class<Config::FaceTable>("PlayerAvatarConfig.FaceTable")
      .Field("ID", &Config::FaceTable::ID)
      .Field("DisplayName", &Config::FaceTable::DisplayName)
      .Field("DisplayIcon", &Config::FaceTable::DisplayIcon)
      .Field("Path", &Config::FaceTable::Path)
      .StaticMethod("Create", &Config::FaceTable::Create);
  // Bodies go in through `SetBody`; `BodyDict` itself is not registered as a field, whereas
  // `FaceList` is.
  types.Class<Config::SkinTable>("PlayerAvatarConfig.SkinTable")
      .Field("ID", &Config::SkinTable::ID)
      .Field("DisplayName", &Config::SkinTable::DisplayName)
      .Field("SkinColor", &Config::SkinTable::SkinColor)
      .Field("FaceList", &Config::SkinTable::FaceList)
      .Method("SetBody", &Config::SkinTable::SetBody)
      .StaticMethod("Create", &Config::SkinTable::Create);
  types.Class<Config::Avatar>("PlayerAvatarConfig.Avatar")
      .Field("HairList", &Config::Avatar::HairList)
      .Field("SkinList", &Config::Avatar::SkinList)
      .Field("DefaultHairId", &Config::Avatar::DefaultHairId)
      .Field("DefaultSkinId", &Config::Avatar::DefaultSkinId)
      .Field("DefaultFaceId", &Config::Avatar::DefaultFaceId)
      .StaticMethod("Create", &Config::Avatar::Create);
  types.Class<Config>("PlayerAvatarConfig")
      .StaticMethod("Clear", &Config::Clear)
      .StaticMethod("SetAvatar", &Config::SetAvatar);
  types.Class<ExpressionDef::Exp>("ExpressionDef.Exp")
      .Field("eye", &ExpressionDef::Exp::eye)
      .Field("mouth", &ExpressionDef::Exp::mouth)
      .StaticMethod("Create", &ExpressionDef::Exp::Create);
  types.Class<ExpressionDef>("ExpressionDef")
      .StaticMethod("Clear", &ExpressionDef::Clear)
      .StaticMethod("Set", &ExpressionDef::Set);
  using Face = FaceExpression::Template;
  types.Class<Face>("FaceExpression.Template")
      .Field("type", &Face::type)
      .Field("key", &Face::key)
      .Field("pathIndex", &Face::pathIndex)
      .Field("value", &Face::value)
      .StaticMethod("Create", &Face::Create);
  types.Class<FaceExpression>("FaceExpression")
      .StaticMethod("Clear", &FaceExpression::Clear)
      .StaticMethod("Set", &FaceExpression::Set);
  types.Class<GlobalDictTables>("GlobalDictTables")
      .StaticMethod("Clear", &GlobalDictTables::Clear)
      .StaticMethod("Set", &GlobalDictTables::Set)
      .StaticMethod("SetPlayerCustomizeSkinName", &GlobalDictTables::SetPlayerCustomizeSkinName);
  using Effect = MaterialEffectCfg::Template;
  // Registered without members: a property is an opaque value that comes from one of the typed
  // factories and is handed to `AddProp`.
  types.Class<MaterialEffectCfg::IProp>("MaterialEffectCfg.IProp");
  types.Class<Effect>("MaterialEffectCfg.Template")
      .Field("mat_name", &Effect::mat_name)
      .Field("type", &Effect::type)
      .Field("effective_time", &Effect::effective_time)
      .Field("prop", &Effect::prop)
      .Field("fade_time", &Effect::fade_time)
      .Field("start_value", &Effect::start_value)
      .Field("props", &Effect::props)
      .Field("loop_time", &Effect::loop_time)
      .Field("heartbeat_time", &Effect::heartbeat_time)
      .StaticMethod("Create", &Effect::Create);
  types.Class<MaterialEffectCfg>("MaterialEffectCfg")
      .StaticMethod("Clear", &MaterialEffectCfg::Clear)
      .StaticMethod("Set", &MaterialEffectCfg::Set)
      .StaticMethod("FloatProp", &MaterialEffectCfg::FloatProp)
      .StaticMethod("ColorProp", &MaterialEffectCfg::ColorProp)
      .StaticMethod("MatrixProp", &MaterialEffectCfg::MatrixProp)
      .StaticMethod("VectorProp", &MaterialEffectCfg::VectorProp)
      .StaticMethod("ObjectProp", &MaterialEffectCfg::ObjectProp)
      .StaticMethod("AddProp", &MaterialEffectCfg::AddProp);
  types.Class<PlayerCfg::Model::Skin>("PlayerCfg.Model.Skin")
      .Field("Path", &PlayerCfg::Model::Skin::Path)
      .Field("Bone", &PlayerCfg::Model::Skin::Bone)
      .StaticMethod("Create", &PlayerCfg::Model::Skin::Create);
  types.Class<PlayerCfg::Model>("PlayerCfg.Model")
      .Field("Basic", &PlayerCfg::Model::Basic)
      .Method("SetSkin", &PlayerCfg::Model::SetSkin)
      .StaticMethod("Create", &PlayerCfg::Model::Create);
  types.Class<PlayerCfg>("PlayerCfg")
      .StaticField("DefaultExpression", &PlayerCfg::DefaultExpression)
      .StaticMethod("Clear", &PlayerCfg::Clear)
      .StaticMethod("SetModel", &PlayerCfg::SetModel)
      .StaticMethod("SetGFX", &PlayerCfg::SetGFX)
      .StaticMethod("SetPhysics", &PlayerCfg::SetPhysics);
  types.Class<RobotCfg>("RobotCfg")
      .StaticMethod("Clear", &RobotCfg::Clear)
      .StaticMethod("AddModelPath", &RobotCfg::AddModelPath)
      .StaticMethod("AddMaterialPath", &RobotCfg::AddMaterialPath);
  using Helper = PlayerAvatarConfigHelper;
  // The selected values are registered as properties, while changes go through the methods, which
  // apply the fallbacks and raise the events.
  types.Class<Helper>("PlayerAvatarConfigHelper")
      .StaticMethod("SelectAvatar", &Helper::SelectAvatar)
      .StaticMethod("SelectHair", &Helper::SelectHair)
      .StaticMethod("SelectSkin", &Helper::SelectSkin)
      .StaticProperty("SelectGenderType", &Helper::SelectGenderType)
      .StaticProperty("SelectGrowStageType", &Helper::SelectGrowStageType)
      .StaticProperty("SelectHairIndex", &Helper::SelectHairIndex)
      .StaticProperty("SelectHairID", &Helper::SelectHairID)
      .StaticProperty("SelectSkinID", &Helper::SelectSkinID)
      .StaticProperty("SelectFaceID", &Helper::SelectFaceID)
      .StaticMethod("ChangeToDefault", &Helper::ChangeToDefault)
      .StaticMethod("ChangePart", &Helper::ChangePart)
      .StaticMethod("OnChangeGender", &Helper::OnChangeGender)
      .StaticMethod("OnChangeGrowStage", &Helper::OnChangeGrowStage)
      .StaticMethod("OnChangeHairIndex", &Helper::OnChangeHairIndex)
      .StaticMethod("OnChangeHair", &Helper::OnChangeHair)
      .StaticMethod("OnChangeSkin", &Helper::OnChangeSkin)
      .StaticMethod("OnChangeFace", &Helper::OnChangeFace)
      .StaticMethod("Reset", &Helper::Reset);
}

}  // namespace quorvel::cinema::plugins::LuaDatas

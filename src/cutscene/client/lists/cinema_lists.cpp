/*
 * Loads the JSON record of a single cutscene and tells the reflection registry the names, keys and
 * base classes of the cutscene records. LoadData turns a cutscene type into a record class, and
 * one shared template does the check, the load and the failure for each class. DescribeCinemaLists
 * registers the same classes along with the list, quality and extension records they go with.
 * Within it, nested records come before the ones that hold them, and the base record before its
 * derived ones. Nothing here keeps state between calls.
 */
#include "cutscene/client/lists/cinema_lists.h"

#include "engine/reflect/registry.h"
#include "foundation/persistence/persistence.h"

namespace quorvel::cinema {
namespace {

// T has to be CinemaJsonData or a class derived from it, because the result is handed back as a
// reference to the base.
template <class T>
Ref<CinemaJsonData> Read(std::string_view file) {
  // Checked before loading so that a missing file is an ordinary null result, while a file that
  // exists but yields no record is an error.
  if (!Persistence::JsonPersistence::Exists(file)) return nullptr;
  Ref<T> record = Persistence::JsonPersistence::Load<T>(file);
  if (!record) Fail("{} is not a cutscene record", file);
  // Only the static type is widened: the object is still a T, so a caller that wants the anchor or
  // camera fields has to cast back.
  return record;
}

}  // namespace

Ref<CinemaJsonData> CinemaJsonData::LoadData(CinemaType type, std::string_view file) {
  // The type alone decides the class, and the file's content is not consulted. With Camera, for
  // instance, the result is a CameraCinemaJsonData behind a base reference.
  switch (type) {
    case CinemaType::Live:
      return Read<CinemaJsonData>(file);
    case CinemaType::Anchor:
      return Read<AnchorCinemaJsonData>(file);
    case CinemaType::Camera:
      return Read<CameraCinemaJsonData>(file);
    // None and any value outside the enum end here without touching the file. The caller gets the
    // same null as for a missing file and cannot tell the two apart.
    default:
      return nullptr;
  }
}

// Each key is a string written next to its member, so renaming a member leaves the key alone, and
// a new member stays unknown to the registry until it gets a line here.
void DescribeCinemaLists(reflect::Registry& types) {
  using enum CinemaType;
  types.Enum<None, Live, Anchor, Camera>("CinemaType");
  {
    using enum CinemaPlayMode;
    // The inner block keeps these enumerators out of the rest of the function. They are listed one
    // by one, so a new play mode has to be added here too.
    types.Enum<Default, Mode1Self, Mode2Target, Mode3Self2Target, Mode4Target2Self, Mode5InteracBetween,
               Mode6InteracSelf, Mode7InteracTarget>("CinemaPlayMode");
  }
  types.Enum<CinemaGroupMode::NONE, CinemaGroupMode::ShunXuBoFang>("CinemaGroupMode");

  using List = CinemaListJsonData;
  types.Struct<List::Data>("CinemaListJsonData.Data")
      .Field("id", &List::Data::id)
      .Field("type", &List::Data::type)
      .Field("path", &List::Data::path)
      .Field("path_aspect43", &List::Data::path_aspect43)
      .Field("path2", &List::Data::path2)
      .Field("queuedPriority", &List::Data::queuedPriority);
  // The whole list sits under one key: {"cinema_list": [{"id": 7, "path": "a"}]}.
  types.Struct<List>("CinemaListJsonData").Field("cinema_list", &List::cinema_list);
  using Quality = CinemaQualityJsonData;
  types.Struct<Quality::Data>("CinemaQualityJsonData.Data")
      .Field("id", &Quality::Data::id)
      .Field("distances", &Quality::Data::distances);
  types.Struct<Quality>("CinemaQualityJsonData").Field("quality_list", &Quality::quality_list);

  types.Struct<CinemaExternDataMaterial::MatColor>("CinemaExternDataMaterial.MatColor")
      .Field("name", &CinemaExternDataMaterial::MatColor::name)
      .Field("value", &CinemaExternDataMaterial::MatColor::value);
  types.Struct<CinemaExternDataMaterial::MatFloat>("CinemaExternDataMaterial.MatFloat")
      .Field("name", &CinemaExternDataMaterial::MatFloat::name)
      .Field("value", &CinemaExternDataMaterial::MatFloat::value);
  types.Struct<CinemaExternDataMaterial>("CinemaExternDataMaterial")
      .Field("targetPath", &CinemaExternDataMaterial::targetPath)
      .Field("colorList", &CinemaExternDataMaterial::colorList)
      .Field("floatList", &CinemaExternDataMaterial::floatList);
  // The operation type is not a key of the files.
  types.Struct<CinemaExternDataOperation>("CinemaExternDataOperation")
      .Field("startDelay", &CinemaExternDataOperation::startDelay)
      .Field("startGotoFrame", &CinemaExternDataOperation::startGotoFrame)
      .Field("startGotoTag", &CinemaExternDataOperation::startGotoTag)
      .Field("endDelay", &CinemaExternDataOperation::endDelay)
      .Field("endGotoFrame", &CinemaExternDataOperation::endGotoFrame)
      .Field("endGotoTag", &CinemaExternDataOperation::endGotoTag)
      .Field("_optType", &CinemaExternDataOperation::_optType, reflect::kHidden | reflect::kUnstored)
      .Property("OptType", [](const CinemaExternDataOperation& self) { return static_cast<int>(self.OptType()); });

  using Extend = CinemaExtendJsonData;
  // Operation and Material each wrap their record in a single member, which adds a level to the
  // keys: operations, then data, then startDelay.
  types.Struct<Extend::Operation>("CinemaExtendJsonData.Operation").Field("data", &Extend::Operation::data);
  types.Struct<Extend::Material>("CinemaExtendJsonData.Material").Field("data", &Extend::Material::data);
  types.Struct<Extend>("CinemaExtendJsonData")
      .Field("operations", &Extend::operations)
      .Field("materials", &Extend::materials)
      .Field("postEffectFirstIndexs", &Extend::postEffectFirstIndexs)
      .Field("renderLods", &Extend::renderLods);
  // Registered as a class with a default constructor, unlike the plain structs above, since it
  // derives from Object and is held by reference.
  types.Class<CinemaJsonData>("CinemaJsonData")
      .Constructor<>()
      .Field("playMode", &CinemaJsonData::playMode)
      .Field("extend", &CinemaJsonData::extend)
      .Field("needReplayForDelaying", &CinemaJsonData::needReplayForDelaying)
      .Field("allowCinemaGroup", &CinemaJsonData::allowCinemaGroup)
      .Field("groupMode", &CinemaJsonData::groupMode)
      .Field("groupCinemas", &CinemaJsonData::groupCinemas);
  // The second template argument names the base record, so only the keys that the anchor record
  // adds are listed.
  types.Class<AnchorCinemaJsonData, CinemaJsonData>("AnchorCinemaJsonData")
      .Constructor<>()
      .Field("anchorPos", &AnchorCinemaJsonData::anchorPos)
      .Field("anchorDir", &AnchorCinemaJsonData::anchorDir)
      .Field("anchorScale", &AnchorCinemaJsonData::anchorScale)
      .Field("skipSavedTags", &AnchorCinemaJsonData::skipSavedTags);
  types.Class<CameraCinemaJsonData, CinemaJsonData>("CameraCinemaJsonData")
      .Constructor<>()
      .Field("hideHostPlayer", &CameraCinemaJsonData::hideHostPlayer)
      .Field("hideOtherPlayer", &CameraCinemaJsonData::hideOtherPlayer)
      .Field("hideNpcIds", &CameraCinemaJsonData::hideNpcIds)
      .Field("handleMainCamera", &CameraCinemaJsonData::handleMainCamera)
      .Field("handleUICamera", &CameraCinemaJsonData::handleUICamera)
      .Field("canSkip", &CameraCinemaJsonData::canSkip)
      .Field("allowSelectScene", &CameraCinemaJsonData::allowSelectScene);

  using Frame = ClientPluginFrameData;
  types.Enum<Frame::TTT::A, Frame::TTT::B, Frame::TTT::C>("ClientPluginFrameData.TTT");
  // The first two fields carry kHidden alone, whereas _optType above also has kUnstored.
  types.Struct<Frame>("ClientPluginFrameData")
      .Field("_scale", &Frame::_scale, reflect::kHidden)
      .Field("_sharedValue", &Frame::_sharedValue, reflect::kHidden)
      .Field("publicScale", &Frame::publicScale)
      .Field("range", &Frame::range)
      .Field("range2", &Frame::range2)
      .Field("mask", &Frame::mask)
      .Field("text", &Frame::text)
      .Field("text2", &Frame::text2);
  // Wraps the plain struct in an Object, which the struct itself is not.
  types.Class<ClientPluginFrameDataViewer>("ClientPluginFrameDataViewer")
      .Constructor<>()
      .Field("data", &ClientPluginFrameDataViewer::data);
}

}  // namespace quorvel::cinema

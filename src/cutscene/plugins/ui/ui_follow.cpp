/*
 * Drives a label that floats over an actor's head during a cutscene, from timeline key to screen.
 * A track node hands a key's content to the controller, which translates its strings through a
 * shared text table and shows or hides each widget. Every playing update then projects the attach
 * point through the main camera and moves and scales the label. The table is static: the first
 * label to initialise loads it, and a count of live labels decides when it is emptied. The plug-in
 * and reflection entries at the end make the track and its types known to the rest of the program.
 */
#include "cutscene/plugins/ui/ui_follow.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/properties.h"
#include "cutscene/plugins/ui/screen_follow.h"
#include "engine/assets/asset_store.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/text/label.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = UIFollowController;

struct UIFollowClassInfo : ClassInfoT<Controller> {
  UIFollowClassInfo() : ClassInfoT("头顶UI") {}
};
struct UIFollowPluginAttribute : CustomCinemaPluginAttribute {};

/// Applies a key on its first frame only, and never while the cutscene is paused.
class UIFollowTrackNode final : public TypedTrackNode<UIFollowParamData, Controller> {
  void _GetNodeParam(UIFollowParamData& param) override {
    // Before any content has been set the controller has no event, and the caller's parameter
    // stays as it was.
    if (const auto& event = mController->UIFollowShowContent()) param.param = *event;
  }
  void _SetNodeParam(UIFollowParamData& param) override {
    const Ref<CinemaUnit> unit = mCinemaUnit.Lock();
    if (!unit || unit->isPause()) return;
    const Ref<KeyFrameNode> key = getKeyFrameNode(unit->frame());
    // For a key that begins at frame 40 the content is set at frame 40 and not at 41. The test is
    // for equality, so entering the same key at frame 45 does not apply it either.
    if (key && key->beginIdx() == unit->frame()) mController->SetUIFollowShowContent(param.param);
  }
};

using UIFollowTrackData = MemberTrackKind<Id::PROPERTY_UIFOLLOW, Id::PARAM_UI_FOLLOW>;

// Both ids must agree with UIFollowTrackData, which takes them in the opposite order. The
// parameter id is also the one that Install registers the record under and that
// UIFollowParamData::TypeId returns.
const MemberSpec UIFollowMethodInfo{Id::PARAM_UI_FOLLOW, Id::PROPERTY_UIFOLLOW, "UIFollowShowContent",
                                    "设置头顶UI内容"};

struct UIFollowSubPlugin : ICinemaPlugin {
  void Install() override {
    RegisterMember<UIFollowTrackData>(
        reflect::TypeOf<Controller>(), UIFollowMethodInfo,
        [](Object* component) {
          // Yields an empty value for a component of another type, and for a controller that has
          // had no content yet.
          const Controller* controller = ComponentAs<Controller>(component);
          return controller && controller->UIFollowShowContent() ? reflect::Value(*controller->UIFollowShowContent())
                                                                 : reflect::Value();
        },
        [] { return MakeRef<UIFollowTrackNode>(); });
    PluginMaker().RegParamData(Id::PARAM_UI_FOLLOW, [] { return MakeRef<UIFollowParamData>(); });
  }
};

using UIFollowPlugin = PluginBase<UIFollowClassInfo, UIFollowPluginAttribute>;

// The order here is the byte order of a stored key, since OnRead and OnWrite both walk this tuple.
// Moving, adding or removing a field changes the format for data already written. The tuple holds
// references, so reading fills the event itself.
auto Fields(auto& event) {
  return std::tie(event.enable, event.titleName, event.titleIconPath, event.leagueName, event.levelText,
                  event.playerName, event.taskIconPath);
}

void SetText(const Handle<Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}
void SetActive(const Component* widget, bool active) {
  if (widget) widget->GetSceneObject()->SetActive(active);
}

/// The texture that the icon key names in the table; none when the table has no value for it.
Ref<Texture> IconOf(const std::string& key, bool& listed) {
  // The lookup returns the key itself when it finds nothing, so a result equal to the key counts
  // as not listed. With the line "gold=badge_gold", the key "gold" loads
  // "UIFollowTexture/badge_gold". The flag tells only about the table: it stays true when the
  // texture fails to load.
  const std::string path = UIFollowI18NHelper::GetUIFollowI18NStr(key);
  listed = !key.empty() && path != key;
  return listed ? AssetStore::LoadFromAny(fmt::format("{}{}", Controller::pathPrefix, path)).As<Texture>() : nullptr;
}

}  // namespace

std::string UIFollowI18NHelper::UI_FOLLOW_I18N_TEXT_PATH() {
  return files::Join(DataFolder.empty() ? Folders::ApplicationData() : DataFolder, UI_FOLLOW_I18N_TEXT_NAME);
}

void UIFollowI18NHelper::InitData() {
  const std::string path = UI_FOLLOW_I18N_TEXT_PATH();
  if (!files::IsFile(path)) {
    Log::Error("本地化文件不存在:{}", path);
    return;
  }
  // Cleared only once the file is known to exist, so a missing file cannot wipe a table that is
  // already loaded.
  ClearData();
  const std::string content = files::ReadText(path);
  std::string_view body = content;
  // A UTF-8 byte order mark would otherwise become part of the first key, and no lookup would
  // match it.
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  for (const std::string& entry : text::Split(body, "\n")) {
    const std::string_view line = entry;
    const size_t first = line.find('=');
    if (first == line.npos) continue;
    const size_t second = line.find('=', first + 1);
    const std::string key(text::Trim(line.substr(0, first)));
    // The value ends at a second equals sign, and what follows is dropped: "a = b = c" gives key
    // "a" and value "b". A line without any equals sign was skipped above.
    const std::string value(text::Trim(line.substr(first + 1, second == line.npos ? line.npos : second - first - 1)));
    // The first line for a key wins, and later duplicates are ignored, even when the first value
    // is empty.
    if (!keyMapValue.Contains(key)) keyMapValue.Set(key, value);
  }
}

std::string UIFollowI18NHelper::GetUIFollowI18NStr(const std::string& key) {
  if (keyMapValue.Count() == 0) return key;
  const std::string* value = keyMapValue.Find(key);
  // Falling back to the key lets a cutscene give literal text: a player name that is not in the
  // table is shown as written.
  return value && !value->empty() ? *value : key;
}

int32_t Controller::Event::GetHashCode() const {
  return ValueHash(enable) ^ ValueHash(titleName) ^ ValueHash(titleIconPath) ^ ValueHash(leagueName) ^
         ValueHash(levelText) ^ ValueHash(playerName) ^ ValueHash(taskIconPath);
}

bool UIFollowParamData::Equals(const StreamDataBase& other) const {
  // The cast gives null for a record of another type, which makes the two unequal rather than
  // failing.
  const auto* same = dynamic_cast<const UIFollowParamData*>(&other);
  return same && ParamData::Equals(other) && param == same->param;
}

void UIFollowParamData::OnRead(ByteReader& reader) {
  ParamData::OnRead(reader);
  std::apply([&](auto&... fields) { (ReadValue(reader, fields), ...); }, Fields(param));
}

void UIFollowParamData::OnWrite(ByteWriter& writer) {
  ParamData::OnWrite(writer);
  std::apply([&](const auto&... fields) { (WriteValue(writer, fields), ...); }, Fields(param));
}

void Controller::SetUIFollowShowContent(const Event& value) {
  // Disabling hides the widgets but leaves their texts and textures in place. The enabled branch
  // likewise leaves the old text in a widget whose new string is empty, and hides that widget.
  if (!value.enable) {
    SetTitleActive(false);
    SetLeagueActive(false);
    SetLevelActive(false);
    SetPlayerNameActive(false);
    SetTaskActive(false);
  } else {
    if (!value.titleName.empty()) SetTitleText(GetI18N(value.titleName));
    SetTitleActive(!value.titleName.empty());
    // The badge decides last: the title shows only when its badge key has a value in the table.
    bool badge = false;
    // A listed badge whose texture does not load keeps the previous image, and the title is still
    // shown.
    if (const Ref<Texture> texture = IconOf(value.titleIconPath, badge)) SetTitleRawImage(texture);
    SetTitleActive(badge);
    if (!value.leagueName.empty()) SetLeagueText(GetI18N(value.leagueName));
    SetLeagueActive(!value.leagueName.empty());
    if (!value.levelText.empty()) SetLevelText(GetI18N(value.levelText));
    SetLevelActive(!value.levelText.empty());
    if (!value.playerName.empty()) SetPlayerNameText(GetI18N(value.playerName));
    SetPlayerNameActive(!value.playerName.empty());
    bool task = false;
    if (const Ref<Texture> texture = IconOf(value.taskIconPath, task)) SetTaskImage(texture);
    SetTaskActive(task);
  }
  // Stored for disabled content too, so the getter and the track node report the last event
  // applied, whether or not it shows anything.
  _eventUIFollowShowContent = value;
}

void Controller::SetTitleText(const std::string& text) { SetText(textTitle, text); }
void Controller::SetTitleRawImage(const Ref<Texture>& texture) {
  if (rawImageTitle) rawImageTitle->SetTexture(texture);
}
// Title text and badge are switched together, so neither can show without the other through this
// call.
void Controller::SetTitleActive(bool active) {
  SetActive(textTitle.Get(), active);
  SetActive(rawImageTitle.Get(), active);
}
void Controller::SetLeagueText(const std::string& text) { SetText(textLeagueName, text); }
void Controller::SetLeagueActive(bool active) { SetActive(textLeagueName.Get(), active); }
void Controller::SetLevelText(const std::string& text) { SetText(textLevel, text); }
void Controller::SetLevelActive(bool active) { SetActive(textLevel.Get(), active); }
void Controller::SetPlayerNameText(const std::string& text) { SetText(textPlayerName, text); }
void Controller::SetPlayerNameActive(bool active) { SetActive(textPlayerName.Get(), active); }
void Controller::SetTaskImage(const Ref<Texture>& texture) {
  if (rawImageTask) rawImageTask->SetTexture(texture);
}
void Controller::SetTaskActive(bool active) { SetActive(rawImageTask.Get(), active); }

void Controller::_OnInit() {
  MBCinemaEventBehaviour::_OnInit();
  // The flag is static, so labels that initialise later share the table instead of reading the
  // file again.
  if (!_initedI18NData) {
    _initedI18NData = true;
    UIFollowI18NHelper::InitData();
  }
  // Guards the shared count against a second init of the same label, which would keep the count
  // above zero after the last destroy.
  if (!_counted) {
    _counted = true;
    ++_initedControllers;
  }
  const Handle<Transform> label = GetTransform()->Find(UIFOLLOW_RECTTRANSFORM_NAME);
  _rectTfUIFollow = label ? label->GetComponent<RectTransform>() : nullptr;
  _mainCamera = Camera::Main();
  _uiCamera = ScreenFollow::FindUICamera(IsEditor(), true);
  _canvas = GetComponent<Canvas>();
  if (_uiCamera && _canvas) ScreenFollow::InitCanvas(*_canvas, _uiCamera, orderInLayer);
}

void Controller::_OnPlayingUpdate() {
  // The attach point and the main camera are looked up again for as long as they are empty, so an
  // actor or camera that appears after init can still be picked up.
  if (!_followTransform)
    _followTransform = ScreenFollow::FindAttachPoint(GetTransform(), FollowGoName, findMaxTimes, IsEditor());
  if (!_mainCamera) _mainCamera = Camera::Main();
  if (!_followTransform || !_mainCamera) return;
  const Vec3 point = _mainCamera->WorldToViewport(_followTransform->Position());
  // A negative depth lies behind the camera, where a projected position would be meaningless. With
  // the default cull distance of 30, a point at depth 31 hides the label as well.
  if (point.z < 0 || point.z > cullDistance) return SetActive(_rectTfUIFollow.Get(), false);
  if (!_rectTfUIFollow) return;
  if (_uiCamera) {
    const Vec2 screen = Screen::Size();
    const Handle<RectTransform> own = GetComponent<RectTransform>();
    // Viewport coordinates are fractions of the screen: (0.5, 0.25) on 1920 by 1080 is pixel (960,
    // 270). That pixel is then converted into the local space of this object's own rectangle.
    if (const std::optional<Vec2> local =
            own ? own->ScreenToLocal({point.x * screen.x, point.y * screen.y}, _uiCamera) : std::nullopt) {
      const Vec3 at = _rectTfUIFollow->LocalPosition();
      // Small shifts are ignored, which keeps the label from trembling. From (100, 50), a target
      // of (103, 51) differs by 4 and is skipped, while (104, 52) differs by 6 and moves it.
      if (std::abs(local->x - at.x) + std::abs(local->y - at.y) > 5) _rectTfUIFollow->SetLocalPosition({*local, 0});
    }
    SetActive(_rectTfUIFollow.Get(), true);
  }
  _rectTfUIFollow->SetLocalScale(Vec3(ScreenFollow::Scale(point.z, zThreshold, cullDistance, minTextScale)));
}

void Controller::_OnDestroy() {
  AssetStore::UnloadUnusedAssets();
  // The table is shared: only the last label that loaded it empties it.
  if (_counted) {
    _counted = false;
    // With two labels alive the first destroy brings the count to 1 and keeps the table. The
    // second brings it to 0, empties the table and resets the flag, so the next label to
    // initialise loads the file afresh.
    if (--_initedControllers == 0 && _initedI18NData) {
      _initedI18NData = false;
      UIFollowI18NHelper::ClearData();
    }
  }
  MBCinemaEventBehaviour::_OnDestroy();
}

void ListUIFollowPlugins() {
  // The sub-plug-in goes under the family's own attribute, which is also a parameter of
  // UIFollowPlugin, while the top-level plug-in goes under the CinemaPlugin key shared with other
  // families.
  AssemblyUtility::List<UIFollowPluginAttribute, UIFollowSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, UIFollowPlugin>();
}

void DescribeUIFollowController(reflect::Registry& types) {
  // The strings are the registered names, independent of the C++ members: renaming a member does
  // not rename its entry. The content event and the handles found at init are not registered.
  types.Class<UIFollowController, MBCinemaEventBehaviour>("Quorvel.Plugins.UIFollowController")
      .Field("textTitle", &UIFollowController::textTitle, reflect::NoPlayback)
      .Field("rawImageTitle", &UIFollowController::rawImageTitle, reflect::NoPlayback)
      .Field("textLeagueName", &UIFollowController::textLeagueName, reflect::NoPlayback)
      .Field("textLevel", &UIFollowController::textLevel, reflect::NoPlayback)
      .Field("textPlayerName", &UIFollowController::textPlayerName, reflect::NoPlayback)
      .Field("rawImageTask", &UIFollowController::rawImageTask, reflect::NoPlayback)
      .Field("cullDistance", &UIFollowController::cullDistance, reflect::NoPlayback)
      .Field("zThreshold", &UIFollowController::zThreshold, reflect::NoPlayback)
      .Field("minTextScale", &UIFollowController::minTextScale, reflect::NoPlayback)
      .Field("orderInLayer", &UIFollowController::orderInLayer, reflect::NoPlayback)
      .Field("FollowGoName", &UIFollowController::FollowGoName, reflect::NoPlayback)
      .Field("findMaxTimes", &UIFollowController::findMaxTimes, reflect::NoPlayback);
}

void DescribeUIFollowI18NHelper(reflect::Registry& types) {
  types.Class<UIFollowI18NHelper>("Quorvel.Plugins.UIFollowI18NHelper")
      .StaticField("DataFolder", &UIFollowI18NHelper::DataFolder)
      .StaticMethod("InitData", &UIFollowI18NHelper::InitData)
      .StaticMethod("ClearData", &UIFollowI18NHelper::ClearData)
      .StaticMethod("GetUIFollowI18NStr", &UIFollowI18NHelper::GetUIFollowI18NStr);
}

}  // namespace quorvel::cinema::plugins

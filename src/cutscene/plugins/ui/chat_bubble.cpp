/*
 * Plays the chat bubble keys of a cutscene and keeps the bubble over its character. A show key
 * passes from its track node to the setter, which picks a text and a sound and raises an event;
 * the handler added in _OnInit fills the label and shows the bubble, and the adapter then gets the
 * same pair. Each playing update projects the mount point to the screen, then places and scales
 * the bubble. Keys switch the bubble object while distance switches its parent, so both must be
 * active for it to be seen. _OnInit has to run before the first key, since it binds the elements
 * and handlers.
 */
#include "cutscene/plugins/ui/chat_bubble.h"

#include "audio/developer_audio.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/properties.h"
#include "cutscene/plugins/ui/bind_below.h"
#include "cutscene/plugins/ui/screen_follow.h"
#include "engine/base/math/random.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/text/label.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = ChatBubbleController;

struct ChatBubbleClassInfo : ClassInfoT<Controller> {
  ChatBubbleClassInfo() : ClassInfoT("聊天泡泡") {}
};
// An empty tag: it links the class plugin defined below with the member plugins listed under the
// same attribute in ListChatBubblePlugins.
struct ChatBubblePluginAttribute : CustomCinemaPluginAttribute {};

/// Applies a key on its first frame only, and never while the cutscene is paused.
class ChatBubbleShowTextTrackNode final : public TypedTrackNode<ChatBubbleShowTextParamData, Controller> {
  void _GetNodeParam(ChatBubbleShowTextParamData& param) override { param.param = mController->ChatBubbleShowText(); }
  void _SetNodeParam(ChatBubbleShowTextParamData& param) override {
    // The unit is held weakly and may be gone, so it is locked for the length of the call and
    // tested.
    const Ref<CinemaUnit> unit = mCinemaUnit.Lock();
    if (!unit || unit->isPause()) return;
    const Ref<KeyFrameNode> key = getKeyFrameNode(unit->frame());
    // Each application draws a new random text and triggers its sound, so repeating it on every
    // frame of the key would make the bubble flicker between texts. A key spanning frames 10 to 20
    // acts at frame 10; at frame 12 the controller is left as it is.
    if (key && key->beginIdx() == unit->frame()) mController->SetChatBubbleShowText(param.param);
  }
};

struct ChatBubbleSubPlugin : ICinemaPlugin {
  void Install() override {
    // The show key is registered by hand because it needs its own track node, with the first-frame
    // rule, and its own record with lists. The clear key below gets by with the generic event
    // property.
    RegisterMember(
        reflect::TypeOf<Controller>(),
        {Id::PARAM_CHAT_BUBBLE_SHOW_TEXT, Id::PROPERTY_CHAT_BUBBLE_SHOW_TEXT, "ChatBubbleShowText", "显示泡泡文字"},
        [](Object* component) {
          // The cast gives null for a component of another type, and the caller then receives an
          // empty value.
          const Controller* controller = Ref<Object>(component).As<Controller>().Get();
          return controller ? reflect::Value(controller->ChatBubbleShowText()) : reflect::Value();
        },
        [] { return MakeRef<ChatBubbleShowTextTrackNode>(); });
    PluginMaker().RegParamData(Id::PARAM_CHAT_BUBBLE_SHOW_TEXT, [] { return MakeRef<ChatBubbleShowTextParamData>(); });
    EventPropertyT<Controller::Param, Controller>::RegisterPlugins(
        {Id::PARAM_CHAT_BUBBLE_CLEAR_TEXT, Id::PROPERTY_CHAT_BUBBLE_CLEAR_TEXT, "ChatBubbleClearText", "清除泡泡文字"},
        &Controller::ChatBubbleClearText, &Controller::SetChatBubbleClearText);
  }
};

using ChatBubblePlugin = PluginBase<ChatBubbleClassInfo, ChatBubblePluginAttribute>;

}  // namespace

// The lists inside the key compare by pointer, so two records read from the same bytes are
// unequal, while a copy that shares its lists with the source is equal to it.
bool ChatBubbleShowTextParamData::Equals(const StreamDataBase& other) const {
  const auto* same = dynamic_cast<const ChatBubbleShowTextParamData*>(&other);
  return same && ParamData::Equals(other) && param == same->param;
}

// A count of zero or less gives an empty list, never null. The bytes left are the block's end
// minus the reader's position: with a block at 100 of size 40 and the reader at 130, ten bytes
// remain, so a count of 10 passes and 11 fails.
TextList ChatBubbleShowTextParamData::ReadList(ByteReader& reader) const {
  const int32_t count = reader.Read<int32_t>();
  auto list = std::make_shared<std::vector<std::string>>();
  if (count <= 0) return list;
  // Each text takes at least its length byte; a count beyond that is damage, found before anything is made.
  if (int64_t{count} > mBlockBeg + mBlockSize - static_cast<int64_t>(reader.Position()))
    Fail<FormatFailure>("a list of {} texts overruns its block", count);
  // Allocation waits until the count has been checked, so a damaged number cannot request a huge
  // amount of memory.
  list->resize(static_cast<size_t>(count));
  for (std::string& text : *list) ReadValue(reader, text);
  return list;
}

// The order must mirror OnWrite: base part, switch, name, texts, sounds.
void ChatBubbleShowTextParamData::OnRead(ByteReader& reader) {
  ParamData::OnRead(reader);
  ReadValue(reader, param.enable);
  ReadValue(reader, param.eventName);
  // CanSave is asked before each list separately, so a block may end before either one. A list
  // that is not read becomes a new empty one, which spares later code a null.
  param.randomEventNames = CanSave(reader) ? ReadList(reader) : std::make_shared<std::vector<std::string>>();
  param.randomAudioNames = CanSave(reader) ? ReadList(reader) : std::make_shared<std::vector<std::string>>();
}

void ChatBubbleShowTextParamData::OnWrite(ByteWriter& writer) {
  ParamData::OnWrite(writer);
  WriteValue(writer, param.enable);
  WriteValue(writer, param.eventName);
  // A null list is written as an empty one, so after a round trip it comes back empty rather than
  // null.
  for (const TextList& list : {param.randomEventNames, param.randomAudioNames})
    WriteValue(writer, list ? *list : std::vector<std::string>());
}

// The key is stored before the switch is tested, so the getter also reports a disabled key, unlike
// the clear setter below. The shown text comes from the lists; eventName plays no part in the
// choice.
void Controller::SetChatBubbleShowText(const Event& value) {
  _eventChatBubbleShowText = value;
  if (!value.enable) return;
  const auto [text, sound] = _GetFinalStringAndAudio(value.randomEventNames, value.randomAudioNames);
  // The event must come before the adapter call: its handler writes the raw key into the label,
  // and would overwrite the localised text if the adapter had gone first. Both get the one pair
  // drawn above, so text and sound agree.
  OnSetChatBubbleTextWithAudio.Raise(text, sound);
  if (_chatBubbleControllerAdapter) _chatBubbleControllerAdapter->OnSetChatBubbleTextWithAudio(text, sound);
}

void Controller::SetChatBubbleClearText(const Param& value) {
  if (!value.enable) return;
  _paramChatBubbleClearText = value;
  OnClearChatBubbleText.Raise();
}

void Controller::SetChatBubbleControllerAdapter(std::shared_ptr<ICinemaChatBubbleControllerAdapter> adapter) {
  // Without this test, installing the present adapter again would destroy it and then go on using
  // it.
  if (adapter == _chatBubbleControllerAdapter) return;
  if (_chatBubbleControllerAdapter) _chatBubbleControllerAdapter->Destroy();
  // Stored before the action is handed over, so an adapter that calls the action at once already
  // finds itself installed. A null adapter simply removes the old one.
  _chatBubbleControllerAdapter = std::move(adapter);
  if (_chatBubbleControllerAdapter)
    _chatBubbleControllerAdapter->SetInitAdapterAction([this, alive = Handle<Controller>(this)] {
      // The adapter may keep the action longer than the controller lives; the captured handle is
      // tested so that a dead controller is not touched.
      if (alive) _OnInitChatBubbleControllerAdapter();
    });
}

void Controller::_OnInitChatBubbleControllerAdapter() {
  if (!_chatBubbleControllerAdapter) return;
  _chatBubbleControllerAdapter->SetTextChatBubble(_textChatBubble);
  // The mount point may not have been found yet; in that case _OnPlayingUpdate passes it on when
  // the search succeeds.
  if (_followTransform) _chatBubbleControllerAdapter->SetAugioInstance(_followTransform->GetSceneObject());
}

std::pair<std::string, std::string> Controller::_GetFinalStringAndAudio(const TextList& texts, const TextList& sounds) {
  std::pair<std::string, std::string> picked{"no text", ""};
  if (!texts || texts->empty()) return picked;
  const int index = _GetRandomIndex(static_cast<int>(texts->size()));
  picked.first = (*texts)[index];
  // The sound shares the text's index, and a shorter sound list is allowed: with three texts and
  // two sounds, index 2 gives the third text and an empty sound name.
  if (sounds && static_cast<int>(sounds->size()) > index) picked.second = (*sounds)[index];
  return picked;
}

std::string Controller::_GetFinalString(const TextList& texts) {
  return texts && !texts->empty() ? (*texts)[_GetRandomIndex(static_cast<int>(texts->size()))] : "no text";
}

// The 0 returned for n < 1 is no valid index into an empty list, so both callers test for
// emptiness first.
int Controller::_GetRandomIndex(int n) { return n < 1 ? 0 : RandomSource::Shared().Range(0, n); }

// With the default settings a depth of 16.5 lies midway between 3 and 30, which gives a scale of
// 0.75.
float Controller::_CaculateTextScale(float depth) const {
  return ScreenFollow::Scale(depth, zThreshold, cullDistance, minTextScale);
}

Handle<Transform> Controller::_GetFollowTransform() const {
  return ScreenFollow::FindAttachPoint(GetTransform(), FollowGoName, findMaxTimes, IsEditor());
}

Handle<Camera> Controller::_GetMainCamera() const { return Camera::Main(); }

// The bubble belongs to the cutscene, not to the game's UI: like the captions it draws over the screen on its own, so a
// cutscene that hides the game's UI (its camera then draws nothing) still shows it.
void Controller::_InitCanvas() {
  _canvas = GetComponent<Canvas>();
  if (!_canvas) return;
  _canvas->SetMode(CanvasMode::Overlay);
  // Copied once during initialisation; a later change of orderInLayer does not reach the canvas by
  // itself.
  _canvas->sortingOrder = orderInLayer;
  _canvas->hasExtraChannels = false;
}

void Controller::_SetChatBubbleText(const std::string& text) {
  if (_textChatBubble) _textChatBubble->SetText(text);
}

void Controller::_SetChatBubbleGoActive(bool active) {
  if (_rectTfBubble) _rectTfBubble->GetSceneObject()->SetActive(active);
}

// Distance acts on the parent so that it leaves the state set by keys alone: a bubble cleared
// while out of range stays cleared when the character comes back.
void Controller::_SetChatBubbleParentGoActive(bool active) {
  if (_rectTfBubble && _rectTfBubble->Parent()) _rectTfBubble->Parent()->GetSceneObject()->SetActive(active);
}

void Controller::_SetChatBubbleTextSceale(float scale) {
  if (_rectTfBubble) _rectTfBubble->SetLocalScale(Vec3(scale));
}

void Controller::_OnSetChatBubbleTextWithAudio(const std::string& text, const std::string& audioName) {
  _OnSetChatBubbleText(text);
  // Only the editor posts the sound here; in the game that is the adapter's part. Without a mount
  // point there is no object to post it on.
  if (IsEditor() && _followTransform) EditorAudioEngine::PostEvent(audioName, _followTransform->GetSceneObject());
}

void Controller::_OnSetChatBubbleText(const std::string& text) {
  _SetChatBubbleText(text);
  _SetChatBubbleGoActive(true);
}

void Controller::_OnClearChatBubbleText() {
  _SetChatBubbleGoActive(false);
  _SetChatBubbleText("");
}

void Controller::_OnInit() {
  MBCinemaEventBehaviour::_OnInit();
  _textChatBubble = BindBelow<Label>(*GetTransform(), bubbleTextGoName, LogKind::Error);
  _rectTfBubble = BindBelow<RectTransform>(*GetTransform(), goName, LogKind::Error);
  OnClearChatBubbleText.Add(this, &Controller::_OnClearChatBubbleText);
  OnSetChatBubbleTextWithAudio.Add(this, &Controller::_OnSetChatBubbleTextWithAudio);
  // Needs the bubble bound above. It keeps the bubble hidden until the first show key.
  _SetChatBubbleGoActive(false);
  _mainCamera = _GetMainCamera();
  _InitCanvas();
}

void Controller::_OnPlayStart() {
  MBCinemaEventBehaviour::_OnPlayStart();
  if (_chatBubbleControllerAdapter) _chatBubbleControllerAdapter->OnPlayStart();
}

void Controller::_OnPlayingUpdate() {
  // The search is repeated on each update until it succeeds, so a character that appears late is
  // still picked up, and the adapter then learns where to post sounds.
  if (!_followTransform) {
    _followTransform = _GetFollowTransform();
    if (_followTransform && _chatBubbleControllerAdapter)
      _chatBubbleControllerAdapter->SetAugioInstance(_followTransform->GetSceneObject());
  }
  if (!_mainCamera) _mainCamera = _GetMainCamera();
  if (!_mainCamera || !_followTransform) return;
  const Vec3 point = _mainCamera->WorldToViewport(_followTransform->Position());
  const Vec2 screen = Screen::Size();
  // A negative depth lies behind the camera, where the projected position means nothing. The far
  // limit is inclusive: at the default 30 the bubble still shows.
  if (point.z < 0 || point.z > cullDistance) return _SetChatBubbleParentGoActive(false);
  if (!_rectTfBubble) return;
  // Screen points are viewport fractions times the screen size: (0.5, 0.25) on 1920 by 1080
  // becomes (960, 270). If the parent has no rect or the conversion fails, the bubble keeps its
  // old position but is still shown and scaled.
  const Handle<RectTransform> parent =
      _rectTfBubble->Parent() ? _rectTfBubble->Parent()->GetComponent<RectTransform>() : nullptr;
  // An overlay canvas takes screen points without a camera.
  const std::optional<Vec2> local =
      parent ? parent->ScreenToLocal({point.x * screen.x, point.y * screen.y}, nullptr) : std::nullopt;
  if (local) {
    const Vec3 at = _rectTfBubble->LocalPosition();
    // Small moves are ignored to keep the bubble from trembling. The offsets are added: 3 across
    // and 2 up make 5 and leave it in place, while 4 and 2 make 6 and move it.
    if (std::abs(local->x - at.x) + std::abs(local->y - at.y) > 5) _rectTfBubble->SetLocalPosition({*local, 0});
  }
  _SetChatBubbleParentGoActive(true);
  _SetChatBubbleTextSceale(_CaculateTextScale(point.z));
}

void Controller::_OnDestroy() {
  // The adapter is told first, while the label and mount point handles are still set; the base
  // class is torn down last.
  if (_chatBubbleControllerAdapter) _chatBubbleControllerAdapter->Destroy();
  OnClearChatBubbleText.Remove(this, &Controller::_OnClearChatBubbleText);
  OnSetChatBubbleTextWithAudio.Remove(this, &Controller::_OnSetChatBubbleTextWithAudio);
  _followTransform = nullptr;
  _textChatBubble = nullptr;
  _rectTfBubble = nullptr;
  _mainCamera = nullptr;
  MBCinemaEventBehaviour::_OnDestroy();
}

void ListChatBubblePlugins() {
  AssemblyUtility::List<ChatBubblePluginAttribute, ChatBubbleSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, ChatBubblePlugin>();
}

// Lists just the settings. The show and clear keys reach the controller through
// ChatBubbleSubPlugin instead.
void DescribeChatBubbleController(reflect::Registry& types) {
  types.Class<ChatBubbleController, MBCinemaEventBehaviour>("ChatBubbleController")
      .Field("cullDistance", &ChatBubbleController::cullDistance, reflect::NoPlayback)
      .Field("zThreshold", &ChatBubbleController::zThreshold, reflect::NoPlayback)
      .Field("minTextScale", &ChatBubbleController::minTextScale, reflect::NoPlayback)
      .Field("orderInLayer", &ChatBubbleController::orderInLayer, reflect::NoPlayback)
      .Field("FollowGoName", &ChatBubbleController::FollowGoName, reflect::NoPlayback)
      .Field("findMaxTimes", &ChatBubbleController::findMaxTimes, reflect::NoPlayback);
}

}  // namespace quorvel::cinema::plugins

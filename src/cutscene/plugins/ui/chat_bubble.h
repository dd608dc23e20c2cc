#pragma once

#include <memory>

#include "cutscene/core/records/param_data.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class Camera;
class Canvas;
class Label;
class RectTransform;
}  // namespace quorvel

namespace quorvel::cinema::plugins {

using TextList = std::shared_ptr<std::vector<std::string>>;

/// What the game supplies to a chat bubble: it shows the localised text of the key the bubble has just shown and
/// plays its sound on the mount point.
class ICinemaChatBubbleControllerAdapter {
 public:
  virtual ~ICinemaChatBubbleControllerAdapter() = default;
  virtual void OnSetChatBubbleTextWithAudio(const std::string& text, const std::string& audioName) = 0;
  /// Calls `act` once it is ready.
  virtual void SetInitAdapterAction(std::function<void()> act) = 0;
  virtual void Destroy() = 0;
  virtual void OnPlayStart() = 0;
  virtual void SetTextChatBubble(Handle<Label> text) = 0;
  /// Where sounds are posted.
  virtual void SetAugioInstance(Handle<SceneObject> instance) = 0;
};

/// A speech bubble over a character: it follows a mount point on screen, shrinks with distance and hides beyond it.
class ChatBubbleController : public MBCinemaEventBehaviour {
 public:
  struct Param : EnableParam {
    bool operator==(const Param&) const = default;
  };
  /// Shows one text key of `randomEventNames`, picked at random, with the sound at the same place of
  /// `randomAudioNames`. The lists are compared by identity.
  struct Event : Param {
    bool operator==(const Event&) const = default;
    int32_t GetHashCode() const {
      return ValueHash(enable) ^ ValueHash(eventName) ^ IdentityHash(randomEventNames.get()) ^
             IdentityHash(randomAudioNames.get());
    }
    std::string ToString() const { return fmt::format("[Event]({},{})", enable ? "True" : "False", eventName); }

    std::string eventName;
    TextList randomEventNames = std::make_shared<std::vector<std::string>>();
    TextList randomAudioNames = std::make_shared<std::vector<std::string>>();
  };

  static constexpr std::string_view bubbleTextGoName = "obj_temp/image_bubble/text_bubble";
  static constexpr std::string_view goName = "obj_temp/image_bubble";

  const Event& ChatBubbleShowText() const { return _eventChatBubbleShowText; }
  void SetChatBubbleShowText(const Event& value);
  const Param& ChatBubbleClearText() const { return _paramChatBubbleClearText; }
  void SetChatBubbleClearText(const Param& value);

  /// Replaces the adapter, destroying the one before.
  void SetChatBubbleControllerAdapter(std::shared_ptr<ICinemaChatBubbleControllerAdapter> adapter);

  /// The text and the sound of a key: "no text" and none without texts.
  static std::pair<std::string, std::string> _GetFinalStringAndAudio(const TextList& texts, const TextList& sounds);
  static std::string _GetFinalString(const TextList& texts);
  /// Uniform in [0, n); 0 when n < 1.
  static int _GetRandomIndex(int n);
  /// 1 up to `zThreshold`, falling in a straight line to `minTextScale` at `cullDistance`.
  float _CaculateTextScale(float depth) const;
  /// The mount point named by `FollowGoName` on the character under the template's "root"; none when missing.
  Handle<Transform> _GetFollowTransform() const;
  Handle<Transform> FollowTransform() const { return _followTransform; }
  Handle<Label> TextChatBubble() const { return _textChatBubble; }

  float cullDistance = 30;
  float zThreshold = 3;
  float minTextScale = 0.5f;
  int32_t orderInLayer = -32768;
  /// "character:mount point", with a colon of either width.
  std::string FollowGoName = "jiqiren";
  int32_t findMaxTimes = 6;

  quorvel::Event<const std::string&, const std::string&> OnSetChatBubbleTextWithAudio;
  quorvel::Event<> OnClearChatBubbleText;

 protected:
  void _OnInit() override;
  void _OnPlayStart() override;
  void _OnPlayingUpdate() override;
  void _OnDestroy() override;

 private:
  void _OnInitChatBubbleControllerAdapter();
  Handle<Camera> _GetMainCamera() const;
  /// Puts the bubble's canvas over the screen, below the rest of the screen's overlays by `orderInLayer`.
  void _InitCanvas();
  void _SetChatBubbleText(const std::string& text);
  void _SetChatBubbleGoActive(bool active);
  void _SetChatBubbleParentGoActive(bool active);
  void _SetChatBubbleTextSceale(float scale);
  void _OnSetChatBubbleTextWithAudio(const std::string& text, const std::string& audioName);
  void _OnSetChatBubbleText(const std::string& text);
  void _OnClearChatBubbleText();

  Event _eventChatBubbleShowText;
  Param _paramChatBubbleClearText;
  Handle<Transform> _followTransform;
  Handle<Label> _textChatBubble;
  Handle<RectTransform> _rectTfBubble;
  Handle<Camera> _mainCamera;
  Handle<Canvas> _canvas;
  std::shared_ptr<ICinemaChatBubbleControllerAdapter> _chatBubbleControllerAdapter;
};

/// The key that shows a bubble. Older files end after `eventName`; a list count that the rest of the block cannot
/// hold fails the read.
class ChatBubbleShowTextParamData final : public ParamData {
 public:
  int TypeId() const override { return DataType::PARAM_CHAT_BUBBLE_SHOW_TEXT; }
  Ref<ParamData> DeepCopy() const override { return MakeRef<ChatBubbleShowTextParamData>(*this); }
  bool Equals(const StreamDataBase& other) const override;

  ChatBubbleController::Event param;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;

 private:
  TextList ReadList(ByteReader& reader) const;
};

/// The base of the bubble's plain key records: the switch, then the fields of `T`.
template <class T>
using ChatBubbleParamData = EnableParamData<T>;

/// The key that clears a bubble.
using ChatBubbleClearTextParamData = ChatBubbleParamData<ChatBubbleController::Param>;

void ListChatBubblePlugins();

void DescribeChatBubbleController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

#pragma once

#include "cutscene/core/records/param_data.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/ui/chat_bubble.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class TextureImage;
class Texture;
}  // namespace quorvel

namespace quorvel::cinema::plugins {

/// The text table of the head-top labels: keys and values, one "key=value" a line.
struct UIFollowI18NHelper {
  /// Where the table lies below the application's data folder.
  static constexpr std::string_view UI_FOLLOW_I18N_TEXT_NAME = "Resources/UIFollowI18N/UIFollowI18N.txt";
  /// Where the table's folder lies; empty for the application's data folder.
  static inline std::string DataFolder;
  static std::string UI_FOLLOW_I18N_TEXT_PATH();

  static inline OrderedMap<std::string, std::string> keyMapValue;
  /// A missing file is logged and leaves the table as it was.
  static void InitData();
  static void ClearData() { keyMapValue = {}; }
  /// The value of `key`; the key itself when the table has none, or an empty one.
  static std::string GetUIFollowI18NStr(const std::string& key);
};

/// A label over a character's head, like a player's name plate: title with badge, league, level, player name and task
/// icon. It follows an attach point of an actor on screen, hides beyond `cullDistance` and shrinks with depth.
class UIFollowController : public MBCinemaEventBehaviour {
 public:
  struct Event : ChatBubbleController::Param {
    bool operator==(const Event&) const = default;
    int32_t GetHashCode() const;
    std::string ToString() const { return fmt::format("[Event]({},{})", enable ? "True" : "False", titleName); }

    std::string titleName;
    /// Keys of the text table, whose values are texture paths below `pathPrefix`.
    std::string titleIconPath;
    std::string leagueName;
    std::string levelText;
    std::string playerName;
    std::string taskIconPath;
  };

  static constexpr std::string_view UIFOLLOW_RECTTRANSFORM_NAME = "rect_transform_follow";
  static constexpr std::string_view pathPrefix = "UIFollowTexture/";

  const std::optional<Event>& UIFollowShowContent() const { return _eventUIFollowShowContent; }
  void SetUIFollowShowContent(const Event& value);

  void SetTitleText(const std::string& text);
  void SetTitleRawImage(const Ref<Texture>& texture);
  void SetTitleActive(bool active);
  void SetLeagueText(const std::string& text);
  void SetLeagueActive(bool active);
  void SetLevelText(const std::string& text);
  void SetLevelActive(bool active);
  void SetPlayerNameText(const std::string& text);
  void SetPlayerNameActive(bool active);
  void SetTaskImage(const Ref<Texture>& texture);
  void SetTaskActive(bool active);
  static std::string GetI18N(const std::string& key) { return UIFollowI18NHelper::GetUIFollowI18NStr(key); }

  /// Whether the text table is loaded; it is shared by every label.
  static bool InitedI18NData() { return _initedI18NData; }

  Handle<Label> textTitle;
  Handle<TextureImage> rawImageTitle;
  Handle<Label> textLeagueName;
  Handle<Label> textLevel;
  Handle<Label> textPlayerName;
  Handle<TextureImage> rawImageTask;
  float cullDistance = 30;
  float zThreshold = 3;
  float minTextScale = 0.5f;
  int32_t orderInLayer = -32768;
  /// "actor:point", with a colon of either width.
  std::string FollowGoName = "jiqiren";
  int32_t findMaxTimes = 6;

 protected:
  void _OnInit() override;
  void _OnPlayingUpdate() override;
  void _OnDestroy() override;

 private:
  static inline bool _initedI18NData = false;
  /// Labels initialised and not yet destroyed; the last one empties the table.
  static inline int _initedControllers = 0;

  std::optional<Event> _eventUIFollowShowContent;
  Handle<Transform> _followTransform;
  Handle<RectTransform> _rectTfUIFollow;
  Handle<Camera> _mainCamera;
  Handle<Camera> _uiCamera;
  Handle<Canvas> _canvas;
  bool _counted = false;
};

/// A head-top label key.
class UIFollowParamData final : public ParamData {
 public:
  int TypeId() const override { return DataType::PARAM_UI_FOLLOW; }
  Ref<ParamData> DeepCopy() const override { return MakeRef<UIFollowParamData>(*this); }
  bool Equals(const StreamDataBase& other) const override;

  UIFollowController::Event param;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;
};

void ListUIFollowPlugins();

void DescribeUIFollowController(reflect::Registry& types);

void DescribeUIFollowI18NHelper(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

/*
 * Declares the cutscene behaviour behind a character caption and the key values that drive it.
 * Four stored parameters cover showing the texts, clearing them, placing the card and choosing its
 * anchor corner; each has a getter returning a reference to the stored value and a setter taking a
 * whole new one. The texts go out through OnSetText together with the two label handles, so a
 * subscriber resolves the keys and writes the labels. Both label paths run through the anchor
 * object.
 */
#pragma once

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class Label;
class RectTransform;
}  // namespace quorvel

namespace quorvel::cinema::plugins {

enum class NameBoardAnchorMode : int32_t { CENTER = 0, LEFT_DOWN = 1, RIGHT_DOWN = 2 };

/// The caption card that introduces a character: the game writes the texts of its two keys.
class NameBoardController : public MBCinemaEventBehaviour {
 public:
  /// `stringParam` is the title key, `stringParam2` the detail key.
  struct string2Param : StringParam {
    // The tie holds references to the members, so writing through it changes this record.
    auto Fields() { return std::tie(enable, stringParam, stringParam2); }
    bool operator==(const string2Param&) const = default;
    // Mixes the detail key into the base hash, so records that compare equal also hash equal.
    int32_t GetHashCode() const { return StringParam::GetHashCode() ^ ValueHash(stringParam2); }
    std::string ToString() const { return fmt::format("[Event]({},{})", enable ? "True" : "False", stringParam2); }

    std::string stringParam2;
  };
  struct AnchorModeParam : EnableParam {
    auto Fields() { return std::tie(enable, anchorMode); }
    bool operator==(const AnchorModeParam&) const = default;
    int32_t GetHashCode() const { return ValueHash(enable) ^ ValueHash(static_cast<int32_t>(anchorMode)); }
    std::string ToString() const;

    // A key that sets no mode gets RIGHT_DOWN (2), not the zero enumerator CENTER.
    NameBoardAnchorMode anchorMode = NameBoardAnchorMode::RIGHT_DOWN;
  };

  // The two text paths below start with this name, so renaming the anchor object means changing
  // all three.
  static constexpr std::string_view ANCHOR_GO_NAME = "go_anchor";
  static constexpr std::string_view MAIN_TEXT_GO_NAME = "go_anchor/image_titlebg/text_title";
  static constexpr std::string_view SUB_TEXT_GO_NAME = "go_anchor/image_titlebg/text_detail";

  /// The title and detail elements, either may be none, and their keys.
  quorvel::Event<Handle<Label>, Handle<Label>, const std::string&, const std::string&> OnSetText;

  const string2Param& NameBoardShowName() const { return _paramNameBoardShowName; }
  void SetNameBoardShowName(const string2Param& value);
  const EnableParam& NameBoardClearName() const { return _paramNameBoardClearName; }
  void SetNameBoardClearName(const EnableParam& value);
  const Vector2Param& NameBoardSetPosition() const { return _paramNameBoardSetPosition; }
  void SetNameBoardSetPosition(const Vector2Param& value);
  const AnchorModeParam& NameBoardSetAnchorMode() const { return _paramNameBoardSetAnchorMode; }
  void SetNameBoardSetAnchorMode(const AnchorModeParam& value);

 protected:
  void _OnInit() override;

 private:
  void _SetNameBoardVisible(bool visible);
  void _SetAnchorPosition(float x, float y);
  void _ChangeAnchorMode(NameBoardAnchorMode mode);

  string2Param _paramNameBoardShowName;
  EnableParam _paramNameBoardClearName;
  Vector2Param _paramNameBoardSetPosition;
  AnchorModeParam _paramNameBoardSetAnchorMode;
  Handle<RectTransform> _rectTransformAnchor;
  Handle<Label> _textMainTitle;
  Handle<Label> _textSubTitle;
};

void ListNameBoardPlugins();

void DescribeNameBoardController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

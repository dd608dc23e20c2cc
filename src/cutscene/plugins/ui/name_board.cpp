/*
 * Drives a name board with two titles from four kinds of cutscene key: show, hide, anchor and
 * position. Each key reaches its setter through a registered event property; a disabled key is
 * dropped there, and an enabled one takes effect first and is stored afterwards. The titles are
 * not written here: the show setter raises an event carrying both labels and both strings, and its
 * listeners do the rest. _OnInit has to come first, because it binds the labels and the anchor and
 * hides the board.
 */
#include "cutscene/plugins/ui/name_board.h"

#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "cutscene/plugins/ui/bind_below.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/text/label.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = NameBoardController;

struct NameBoardClassInfo : ClassInfoT<Controller> {
  NameBoardClassInfo() : ClassInfoT("姓名牌牌") {}
};
// An empty tag that joins the class plugin to the member plugins; ListNameBoardPlugins lists the
// latter under it.
struct NameBoardPluginAttribute : CustomCinemaPluginAttribute {};

using Names = EventPropertyT<Controller::string2Param, Controller>;
using Clears = EventPropertyT<EnableParam, Controller>;
using AnchorModes = EventPropertyT<Controller::AnchorModeParam, Controller>;
using Positions = EventPropertyT<Vector2Param, Controller>;
using NameBoardShowTextParamData = KeyRecord<stringParamData<Controller::string2Param>, Id::PARAM_NAMEBOARD_SHOW_TEXT>;
using NameBoardClearTextParamData = KeyRecord<EnableParamData<EnableParam>, Id::PARAM_NAMEBOARD_CLEAR_TEXT>;
using NameBoardAnchorModeParamData =
    KeyRecord<EnableParamData<Controller::AnchorModeParam>, Id::PARAM_NAMEBOARD_ANCHOR_MODE>;
using NameBoardAnchorPositionParamData = KeyRecord<EnableParamData<Vector2Param>, Id::PARAM_NAMEBOARD_ANCHOR_POSITION>;

// Every registration names its record type explicitly, and the id built into that KeyRecord must
// be the same as the first id in the braces. The getter and setter have to match the value type of
// the property they are passed to.
struct NameBoardSubPlugin : ICinemaPlugin {
  void Install() override {
    Names::RegisterPlugins<Names::Node<NameBoardShowTextParamData>>(
        {Id::PARAM_NAMEBOARD_SHOW_TEXT, Id::PROPERTY_NAMEBOARD_SHOW_TEXT, "NameBoardShowText", "显示姓名牌"},
        &Controller::NameBoardShowName, &Controller::SetNameBoardShowName);
    Clears::RegisterPlugins<Clears::Node<NameBoardClearTextParamData>>(
        {Id::PARAM_NAMEBOARD_CLEAR_TEXT, Id::PROPERTY_NAMEBOARD_CLEAR_TEXT, "NameBoardClearText", "隐藏姓名牌"},
        &Controller::NameBoardClearName, &Controller::SetNameBoardClearName);
    AnchorModes::RegisterPlugins<AnchorModes::Node<NameBoardAnchorModeParamData>>(
        {Id::PARAM_NAMEBOARD_ANCHOR_MODE, Id::PROPERTY_NAMEBOARD_ANCHOR_MODE, "NameBoardAnchorMode", "锚点类型"},
        &Controller::NameBoardSetAnchorMode, &Controller::SetNameBoardSetAnchorMode);
    Positions::RegisterPlugins<Positions::Node<NameBoardAnchorPositionParamData>>(
        {Id::PARAM_NAMEBOARD_ANCHOR_POSITION, Id::PROPERTY_NAMEBOARD_ANCHOR_POSITION, "NameBoardAnchorPosition",
         "姓名牌位置"},
        &Controller::NameBoardSetPosition, &Controller::SetNameBoardSetPosition);
  }
};

using NameBoardPlugin = PluginBase<NameBoardClassInfo, NameBoardPluginAttribute>;

}  // namespace

std::string Controller::AnchorModeParam::ToString() const {
  // Indexed by the mode's number, so the order must follow the enum.
  constexpr std::string_view kNames[] = {"CENTER", "LEFT_DOWN", "RIGHT_DOWN"};
  const auto mode = static_cast<size_t>(anchorMode);
  // A mode outside the table prints as its number, so 7 gives "7"; a negative one turns into a
  // huge unsigned value and takes the same path. The temporary string made for it lives until the
  // whole return expression is done, long enough for the formatting.
  return fmt::format("[Event]({},{})", enable ? "True" : "False",
                     mode < std::size(kNames) ? kNames[mode] : std::to_string(mode));
}

void Controller::SetNameBoardShowName(const string2Param& value) {
  if (!value.enable) return;
  // Raised before the board is made visible, so listeners can fill the labels first. During the
  // event NameBoardShowName still returns the previous key, as the new one is stored last.
  OnSetText.Raise(_textMainTitle, _textSubTitle, value.stringParam, value.stringParam2);
  _SetNameBoardVisible(true);
  _paramNameBoardShowName = value;
}

void Controller::SetNameBoardClearName(const EnableParam& value) {
  if (!value.enable) return;
  _SetNameBoardVisible(false);
  _paramNameBoardClearName = value;
}

// The position is relative to the anchor, so the same numbers put the board elsewhere after a
// change of anchor mode.
void Controller::SetNameBoardSetPosition(const Vector2Param& value) {
  if (!value.enable) return;
  _SetAnchorPosition(value.vector2Param.x, value.vector2Param.y);
  _paramNameBoardSetPosition = value;
}

void Controller::SetNameBoardSetAnchorMode(const AnchorModeParam& value) {
  if (!value.enable) return;
  _ChangeAnchorMode(value.anchorMode);
  _paramNameBoardSetAnchorMode = value;
}

// An element that is not found is logged as a warning and leaves an empty handle; position and
// anchor keys then do nothing visible.
void Controller::_OnInit() {
  _rectTransformAnchor = BindBelow<RectTransform>(*GetTransform(), ANCHOR_GO_NAME, LogKind::Warning);
  _textMainTitle = BindBelow<Label>(*GetTransform(), MAIN_TEXT_GO_NAME, LogKind::Warning);
  _textSubTitle = BindBelow<Label>(*GetTransform(), SUB_TEXT_GO_NAME, LogKind::Warning);
  _SetNameBoardVisible(false);
}

// Switches the controller's own object rather than a child, so the whole board goes at once. The
// setters are plain calls and can still bring it back.
void Controller::_SetNameBoardVisible(bool visible) { GetSceneObject()->SetActive(visible); }

void Controller::_SetAnchorPosition(float x, float y) {
  if (_rectTransformAnchor) _rectTransformAnchor->SetAnchoredPosition({x, y});
}

// Any mode other than the two corners falls back to the centre. With RIGHT_DOWN the anchor is (1,
// 0), so a position of (-100, 50) lies 100 units left of the parent's lower right corner and 50
// above it.
void Controller::_ChangeAnchorMode(NameBoardAnchorMode mode) {
  if (!_rectTransformAnchor) return;
  const Vec2 anchor = mode == NameBoardAnchorMode::LEFT_DOWN    ? Vec2(0, 0)
                      : mode == NameBoardAnchorMode::RIGHT_DOWN ? Vec2(1, 0)
                                                                : Vec2(0.5f, 0.5f);
  // Both anchors get the same point, so the board does not stretch with its parent.
  _rectTransformAnchor->SetAnchors(anchor, anchor);
}

void ListNameBoardPlugins() {
  AssemblyUtility::List<NameBoardPluginAttribute, NameBoardSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, NameBoardPlugin>();
}

// Registers the class without fields: what can be set arrives through the four keys.
void DescribeNameBoardController(reflect::Registry& types) {
  types.Class<NameBoardController, MBCinemaEventBehaviour>("NameBoardController");
}

}  // namespace quorvel::cinema::plugins

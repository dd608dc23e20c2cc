#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "cutscene/client/proxies/cinema_ui_options.h"
#include "cutscene/plugins/actors/actor_proxy.h"
#include "engine/base/math/math.h"
#include "engine/scene/component.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/scroll_view.h"
#include "engine/widgets/controls/toggle.h"

namespace quorvel {
class AnyAsset;
namespace reflect {
class Registry;
}  // namespace reflect
}  // namespace quorvel

/// The avatar strips of a cutscene UI: where a snapping strip centres its items, and what each avatar list holds.
namespace quorvel::cinema {

/// Which part of the avatar a strip lists, and a click on it changes.
enum class UICinemaListItemType : int {
  None = 0,
  UIPlayerHairList = 1,
  UIPlayerHairColorList = 2,
  UIPlayerSkinList = 3,
  UIPlayerFaceList = 4,
};

/// The content positions at which a strip of equal items has one of them in the middle of its viewport.
class ItemListSnapping {
 public:
  /// The centred position nearest to a content position, and where it lies in the strip.
  struct Closest {
    float position = 0;
    int index = 0;
    /// The first two items count as the start and the last two as the end.
    bool first = true;
    bool last = true;
  };

  /// Positions for `count` items of `itemSize` with `spacing` between them in a viewport `viewport` long. Nothing
  /// when all of them fit: then the jump buttons stay off.
  void Setup(int count, float itemSize, float spacing, float viewport);
  /// The earliest of equally near positions wins; an empty strip gives position 0 at index 0.
  Closest ClosestTo(float value) const;

  const std::vector<float>& CenterPositions() const { return _cachedItemCenterPos; }
  float ItemSize() const { return _itemSize; }
  bool JumpButtonEnable() const { return _jumpButtonEnable; }

 private:
  std::vector<float> _cachedItemCenterPos;
  float _itemSize = 0;
  bool _jumpButtonEnable = true;
};

/// What the avatar lists hold, read from the avatar tables of the selected gender and grow stage.
struct AvatarListData {
  /// Selection changes, each of which rebuilds the lists it concerns.
  enum class Change { Gender, Hair, Skin, Face };

  /// The number of entries of the list; 0 when the avatar, style, skin or list is missing.
  static int ItemCount(UICinemaListItemType type);
  /// The value that entry `index` stands for: the style's index for hair styles, else the entry's id, 0 beyond the
  /// list.
  static int ValueAt(UICinemaListItemType type, int index);
  /// Whether the entry's value is the current selection.
  static bool IsSelected(UICinemaListItemType type, int value);
  /// The index of the entry that shows the current selection; none when it cannot be told.
  static std::optional<int> SelectIndex(UICinemaListItemType type);
  static bool Concerns(Change change, UICinemaListItemType type);
  /// Makes a clicked entry's value the selection of the list's avatar part.
  static void Apply(UICinemaListItemType type, int value);
};

/// Where the items of a strip come from.
class IUICinemaItemListAdapter : public Object {
 public:
  /// The next item, made from the template; none when there is no further item.
  virtual Handle<SceneObject> CreateItem(const Handle<SceneObject>& itemTemplate) = 0;
  /// Detaches the adapter and destroys what it made.
  virtual void Destroy() = 0;
  /// 0 for an item that it did not make.
  virtual int GetValueWithItem(const Handle<SceneObject>& item) = 0;
  virtual void SetRebuildItemListAction(std::function<void()> action) = 0;
  virtual int ItemCount() = 0;
  /// The item that shows the current selection.
  virtual int SelectIndex() = 0;
};

/// Fills a strip with one part of the selected avatar and rebuilds it whenever a change of the selection concerns
/// that part.
class UICinemaClientActorItemListAdapter final : public IUICinemaItemListAdapter {
 public:
  explicit UICinemaClientActorItemListAdapter(UICinemaListItemType type) : _listType(type) {}
  ~UICinemaClientActorItemListAdapter() override;

  Handle<SceneObject> CreateItem(const Handle<SceneObject>& itemTemplate) override;
  void Destroy() override;
  int GetValueWithItem(const Handle<SceneObject>& item) override;
  void SetRebuildItemListAction(std::function<void()> action) override;
  int ItemCount() override { return AvatarListData::ItemCount(_listType); }
  int SelectIndex() override { return _selectIndex; }

  UICinemaListItemType ListType() const { return _listType; }

 private:
  void OnGenderChanged(plugins::ClientPlayer, int) { Changed(AvatarListData::Change::Gender); }
  void OnHairChanged(int, int) { Changed(AvatarListData::Change::Hair); }
  void OnSkinChanged(int, int) { Changed(AvatarListData::Change::Skin); }
  void OnFaceChanged(int, int) { Changed(AvatarListData::Change::Face); }
  void Changed(AvatarListData::Change change);
  void Unsubscribe();
  void Clear();

  UICinemaListItemType _listType;
  /// In the order made.
  std::vector<std::pair<Handle<SceneObject>, int>> _itemList;
  std::vector<std::pair<Handle<SceneObject>, Ref<AnyAsset>>> _refTextureList;
  std::function<void()> _OnRebuildItemList;
  int _selectIndex = 0;
};

/// A strip of items in a scroll view that keeps one item in the middle of the viewport, steps by its previous and
/// next buttons, and turns a click on an item into a change of the avatar selection. It is an option of the cutscene
/// UI that sits on the scroll view's content; its own jump runs after an item click in the cutscene editor or with
/// `AutoExecute`.
class UICinemaItemList : public UICinemaOpt {
 public:
  static constexpr const char* kNoTemplate = "没有找到有效的Item模板，列表无法创建";
  static constexpr const char* kNoItem = "没有找到合适的Item生成器";

  /// The same adapter again changes nothing; another one destroys the one before and rebuilds the strip.
  void SetItemListAdapter(Ref<IUICinemaItemListAdapter> adapter);
  const Ref<IUICinemaItemListAdapter>& ItemListAdapter() const { return _itemListAdapter; }
  /// The item source without an adapter; the base has none.
  virtual Handle<SceneObject> CreateItem() { return {}; }
  virtual int ItemCount() { return 0; }

  const ItemListSnapping& Snapping() const { return _snapping; }
  Vec2 ViewPortSize() const { return _scrollViewPortSize; }

  bool AutoExecute = false;
  UICinemaListItemType ItemType = UICinemaListItemType::None;
  /// Default: the content's first child.
  Handle<RectTransform> ItemTemplate;
  /// Without it the strip does not snap.
  Handle<quorvel::ScrollView> ScrollView;
  Handle<Button> PreviousButton;
  Handle<Button> NextButton;

 protected:
  /// Builds the strip once the cutscene UI has bound the list.
  void _OnInit() override;
  void _OnDestroy() override;
  void OnDestroy() override { _OnDestroy(); }
  virtual void _OnInitItemList();
  virtual void _OnClickItem(Handle<UICinemaEventSender> sender);

 private:
  void SetUpCentring(int count);
  void _FixedToClosest(float offset, bool buttonsOnly);
  void OnPrevious() { _FixedToClosest(_snapping.ItemSize(), false); }
  void OnNext() { _FixedToClosest(-_snapping.ItemSize(), false); }
  void OnScrolled(Vec2) { _FixedToClosest(0, true); }
  void ListenToButtons(bool listen);
  bool Horizontal() const;

  Ref<IUICinemaItemListAdapter> _itemListAdapter;
  /// Weak: a click may destroy the item it came from.
  Handle<UICinemaEventSender> _lastClickItem;
  PlainEvent::Listener _onPrevious{this, &UICinemaItemList::OnPrevious};
  PlainEvent::Listener _onNext{this, &UICinemaItemList::OnNext};
  WidgetEvent<Vec2>::Listener _onScrolled{this, &UICinemaItemList::OnScrolled};
  ItemListSnapping _snapping;
  Vec2 _scrollViewPortSize{0};
  Vec3 _startPos{0};
};

void DescribeCinemaAvatarLists(reflect::Registry& types);

}  // namespace quorvel::cinema

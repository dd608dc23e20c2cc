/*
 * Builds a scrolling strip of avatar choices (hair, hair colour, skin, face) and keeps it in step
 * with the avatar configuration. The strip asks its adapter for a copy of a template per entry,
 * and the adapter remembers each copy's value. A click turns the item back into that value and
 * applies it to the configuration, whose change events lead the adapter to clear its items and
 * have the strip rebuild. The snapping helper works out the content positions that centre each
 * item, and so which jump buttons are usable. The adapter listens to shared events, so it must be
 * destroyed when the strip lets go of it.
 */
#include "cutscene/client/lists/avatar_lists.h"

#include <cmath>

#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/plugins/controllers.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphics/clip_mask.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/layout/layout.h"
#include "engine/widgets/layout/layout_groups.h"
#include "foundation/instance_creator.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"

namespace quorvel::cinema {

using plugins::LuaDatas::PlayerAvatarConfigHelper;

// Computes the content position that centres each item. With a viewport of 300, items of 100 and a
// spacing of 10, five items need 540 and do not fit, so the positions are 100, -10, -120, -230 and
// -340. Two items need 210 and fit, so no positions are kept and the jump buttons are off.
void ItemListSnapping::Setup(int count, float itemSize, float spacing, float viewport) {
  _cachedItemCenterPos.clear();
  _itemSize = itemSize;
  // An empty list also ends here, since its needed length is not above zero for a spacing of zero
  // or more.
  if (viewport >= spacing * static_cast<float>(count - 1) + itemSize * static_cast<float>(count)) {
    _jumpButtonEnable = false;
    return;
  }
  for (int i = 0; i < count; ++i)
    _cachedItemCenterPos.push_back(viewport / 2 - itemSize / 2 - static_cast<float>(i) * (itemSize + spacing));
  _jumpButtonEnable = true;
}

// Finds the centring position nearest to a value by a linear search. With the positions 100, -10,
// -120, -230 and -340, the value -100 gives index 2.
ItemListSnapping::Closest ItemListSnapping::ClosestTo(float value) const {
  Closest closest;
  const int count = static_cast<int>(_cachedItemCenterPos.size());
  float best = 0;
  for (int i = 0; i < count; ++i) {
    const float distance = std::abs(_cachedItemCenterPos[i] - value);
    // The strict comparison lets the earlier item win a tie: 45 lies 55 away from both 100 and -10
    // and gives index 0.
    if (i == 0 || distance < best) {
      best = distance;
      closest.position = _cachedItemCenterPos[i];
      closest.index = i;
    }
  }
  // The end flags cover two items on each side: of five, indices 0 and 1 count as first, 3 and 4
  // as last.
  closest.first = closest.index < 2;
  closest.last = closest.index >= count - 2;
  return closest;
}

namespace {

// Gives a pointer into the list, or null for an index out of range or an empty entry. The pointer
// holds only while the list is alive and unchanged.
template <class List>
const typename List::value_type* Entry(const List& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) && list[index] ? &list[index] : nullptr;
}

// The first match wins and empty entries are skipped: with the ids 7, 9 and 12, id 9 gives 1 and
// id 8 gives nothing.
template <class List>
std::optional<int> IndexOfId(const List& list, int id) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->ID == id) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace

// Colours are counted from the selected hair and faces from the selected skin, so both lists are
// empty while their parent has no selection.
int AvatarListData::ItemCount(UICinemaListItemType type) {
  auto avatar = PlayerAvatarConfigHelper::SelectAvatar();
  if (!avatar) return 0;
  switch (type) {
    case UICinemaListItemType::UIPlayerHairList:
      return static_cast<int>(avatar->HairList.size());
    case UICinemaListItemType::UIPlayerHairColorList: {
      auto hair = PlayerAvatarConfigHelper::SelectHair();
      return hair ? static_cast<int>(hair->ColorList.size()) : 0;
    }
    case UICinemaListItemType::UIPlayerSkinList:
      return static_cast<int>(avatar->SkinList.size());
    case UICinemaListItemType::UIPlayerFaceList: {
      auto skin = PlayerAvatarConfigHelper::SelectSkin();
      return skin ? static_cast<int>(skin->FaceList.size()) : 0;
    }
    case UICinemaListItemType::None:
      break;
  }
  return 0;
}

// The value is what IsSelected compares and Apply takes, so the three must agree for each list
// type. The hair list uses the position itself, while the others use the entry's ID. With skin IDs
// 7 and 9, index 1 gives 9, but index 1 in the hair list gives 1. A missing entry gives 0.
int AvatarListData::ValueAt(UICinemaListItemType type, int index) {
  auto avatar = PlayerAvatarConfigHelper::SelectAvatar();
  switch (type) {
    case UICinemaListItemType::UIPlayerHairList:
      return index;
    case UICinemaListItemType::UIPlayerHairColorList: {
      auto hair = PlayerAvatarConfigHelper::SelectHair();
      auto entry = hair ? Entry(hair->ColorList, index) : nullptr;
      return entry ? (*entry)->ID : 0;
    }
    case UICinemaListItemType::UIPlayerSkinList: {
      auto entry = avatar ? Entry(avatar->SkinList, index) : nullptr;
      return entry ? (*entry)->ID : 0;
    }
    case UICinemaListItemType::UIPlayerFaceList: {
      auto skin = PlayerAvatarConfigHelper::SelectSkin();
      auto entry = skin ? Entry(skin->FaceList, index) : nullptr;
      return entry ? (*entry)->ID : 0;
    }
    case UICinemaListItemType::None:
      break;
  }
  return 0;
}

bool AvatarListData::IsSelected(UICinemaListItemType type, int value) {
  switch (type) {
    case UICinemaListItemType::UIPlayerHairList:
      return PlayerAvatarConfigHelper::SelectHairIndex() == value;
    case UICinemaListItemType::UIPlayerHairColorList:
      return PlayerAvatarConfigHelper::SelectHairID() == value;
    case UICinemaListItemType::UIPlayerSkinList:
      return PlayerAvatarConfigHelper::SelectSkinID() == value;
    case UICinemaListItemType::UIPlayerFaceList:
      return PlayerAvatarConfigHelper::SelectFaceID() == value;
    case UICinemaListItemType::None:
      break;
  }
  return false;
}

// Turns the selection back into a position. Hair is already stored as one; the other lists look up
// the selected ID, and give nothing when it is not in the list.
std::optional<int> AvatarListData::SelectIndex(UICinemaListItemType type) {
  auto avatar = PlayerAvatarConfigHelper::SelectAvatar();
  if (!avatar) return std::nullopt;
  switch (type) {
    case UICinemaListItemType::UIPlayerHairList:
      return PlayerAvatarConfigHelper::SelectHairIndex();
    case UICinemaListItemType::UIPlayerHairColorList: {
      auto hair = PlayerAvatarConfigHelper::SelectHair();
      if (!hair) return std::nullopt;
      return IndexOfId(hair->ColorList, PlayerAvatarConfigHelper::SelectHairID());
    }
    case UICinemaListItemType::UIPlayerSkinList:
      return IndexOfId(avatar->SkinList, PlayerAvatarConfigHelper::SelectSkinID());
    case UICinemaListItemType::UIPlayerFaceList: {
      auto skin = PlayerAvatarConfigHelper::SelectSkin();
      if (!skin) return std::nullopt;
      return IndexOfId(skin->FaceList, PlayerAvatarConfigHelper::SelectFaceID());
    }
    case UICinemaListItemType::None:
      break;
  }
  return std::nullopt;
}

// Tells which lists a change makes stale. Colours belong to a hair and faces to a skin, so a
// change of the parent also concerns the dependent list, while a face change leaves the skin list
// alone.
bool AvatarListData::Concerns(Change change, UICinemaListItemType type) {
  switch (change) {
    case Change::Gender:
      return true;
    case Change::Hair:
      return type == UICinemaListItemType::UIPlayerHairList || type == UICinemaListItemType::UIPlayerHairColorList;
    case Change::Skin:
      return type == UICinemaListItemType::UIPlayerSkinList || type == UICinemaListItemType::UIPlayerFaceList;
    case Change::Face:
      return type == UICinemaListItemType::UIPlayerFaceList;
  }
  return false;
}

// The value must come from ValueAt for the same list type: a position for hair, an ID for the
// rest.
void AvatarListData::Apply(UICinemaListItemType type, int value) {
  switch (type) {
    case UICinemaListItemType::UIPlayerHairList:
      PlayerAvatarConfigHelper::OnChangeHairIndex(value);
      break;
    case UICinemaListItemType::UIPlayerHairColorList:
      PlayerAvatarConfigHelper::OnChangeHair(value);
      break;
    case UICinemaListItemType::UIPlayerSkinList:
      PlayerAvatarConfigHelper::OnChangeSkin(value);
      break;
    case UICinemaListItemType::UIPlayerFaceList:
      PlayerAvatarConfigHelper::OnChangeFace(value);
      break;
    case UICinemaListItemType::None:
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The avatar adapter

UICinemaClientActorItemListAdapter::~UICinemaClientActorItemListAdapter() { Unsubscribe(); }

// The events are static and shared, so an adapter that is going away must take its handlers off
// them.
void UICinemaClientActorItemListAdapter::Unsubscribe() {
  PlayerAvatarConfigHelper::OnGenderChanged.Remove(this, &UICinemaClientActorItemListAdapter::OnGenderChanged);
  PlayerAvatarConfigHelper::OnHairChanged.Remove(this, &UICinemaClientActorItemListAdapter::OnHairChanged);
  PlayerAvatarConfigHelper::OnSkinChanged.Remove(this, &UICinemaClientActorItemListAdapter::OnSkinChanged);
  PlayerAvatarConfigHelper::OnFaceChanged.Remove(this, &UICinemaClientActorItemListAdapter::OnFaceChanged);
}

void UICinemaClientActorItemListAdapter::SetRebuildItemListAction(std::function<void()> action) {
  _OnRebuildItemList = std::move(action);
  // Removing the handlers first keeps one subscription per event, however often the action is set.
  Unsubscribe();
  PlayerAvatarConfigHelper::OnGenderChanged.Add(this, &UICinemaClientActorItemListAdapter::OnGenderChanged);
  PlayerAvatarConfigHelper::OnHairChanged.Add(this, &UICinemaClientActorItemListAdapter::OnHairChanged);
  PlayerAvatarConfigHelper::OnSkinChanged.Add(this, &UICinemaClientActorItemListAdapter::OnSkinChanged);
  PlayerAvatarConfigHelper::OnFaceChanged.Add(this, &UICinemaClientActorItemListAdapter::OnFaceChanged);
  // Setting the action also runs it at once, so the caller's items are built before this returns.
  if (_OnRebuildItemList) _OnRebuildItemList();
}

void UICinemaClientActorItemListAdapter::Changed(AvatarListData::Change change) {
  if (!AvatarListData::Concerns(change, _listType)) return;
  // The rebuild may drop the last reference to this adapter.
  const Ref<UICinemaClientActorItemListAdapter> self(this);
  // The old items go before the rebuild, because CreateItem numbers new ones by the length of the
  // item list.
  Clear();
  // If the selection is not in the list, the previous index stays.
  if (const auto index = AvatarListData::SelectIndex(_listType)) _selectIndex = *index;
  // A local copy is called, so the function stays alive even if the rebuild replaces or drops the
  // stored action.
  if (auto rebuild = _OnRebuildItemList) rebuild();
}

// Copies the template for the next entry, fills in its icon or colour, and records it with its
// value. Returns an empty handle if the template or the copy is missing; an entry whose data or
// image is missing still yields an item, just without that picture.
Handle<SceneObject> UICinemaClientActorItemListAdapter::CreateItem(const Handle<SceneObject>& itemTemplate) {
  if (!itemTemplate) return {};
  // The position follows from the items made so far, so calls must run in list order. A call that
  // fails records nothing, and the next one tries the same index.
  const int index = static_cast<int>(_itemList.size());
  const Handle<SceneObject> item(InstanceCreator::Instantiate<SceneObject>(*itemTemplate, "no_catalogue"));
  if (!item) return {};
  const Handle<Toggle> toggle = item->GetComponentInChildren<Toggle>(true);
  const int value = AvatarListData::ValueAt(_listType, index);

  auto rawImage = [&](std::string_view path) -> Handle<TextureImage> {
    const Handle<Transform> child = item->GetTransform()->Find(path);
    return child ? child->GetComponent<TextureImage>() : Handle<TextureImage>();
  };
  auto showIcon = [&](const Handle<TextureImage>& image, const std::string& icon) {
    if (!image) return;
    const Ref<AnyAsset> asset = ResourceManager2::Instance().LoadResourceSync(icon, false);
    if (!asset) return;
    image->SetTexture(asset->texture());
    // An item holds one icon asset at a time: a new one replaces the old, which is released here.
    // The rest are released in Clear.
    for (auto& [owner, held] : _refTextureList)
      if (owner == item) {
        held->Release();
        held = asset;
        return;
      }
    _refTextureList.emplace_back(item, asset);
  };

  const auto avatar = PlayerAvatarConfigHelper::SelectAvatar();
  switch (_listType) {
    case UICinemaListItemType::UIPlayerHairList:
      if (avatar && index < static_cast<int>(avatar->HairList.size()) && avatar->HairList[index])
        showIcon(rawImage("rawimage_hair"), avatar->HairList[index]->DisplayIcon);
      break;
    case UICinemaListItemType::UIPlayerHairColorList: {
      const auto hair = PlayerAvatarConfigHelper::SelectHair();
      const auto image = rawImage("rawimage_color");
      if (hair && image && index < static_cast<int>(hair->ColorList.size()) && hair->ColorList[index])
        image->SetColor(hair->ColorList[index]->Color);
      break;
    }
    case UICinemaListItemType::UIPlayerSkinList: {
      const auto image = rawImage("background_color/rawimage_color");
      if (avatar && image && index < static_cast<int>(avatar->SkinList.size()) && avatar->SkinList[index])
        image->SetColor(avatar->SkinList[index]->SkinColor);
      break;
    }
    case UICinemaListItemType::UIPlayerFaceList: {
      const auto skin = PlayerAvatarConfigHelper::SelectSkin();
      if (skin && index < static_cast<int>(skin->FaceList.size()) && skin->FaceList[index])
        showIcon(rawImage("rawimage_hair"), skin->FaceList[index]->DisplayIcon);
      break;
    }
    case UICinemaListItemType::None:
      break;
  }
  if (toggle) toggle->SetOnSilently(AvatarListData::IsSelected(_listType, value));
  item->SetName(itemTemplate->Name());
  // Recorded last, once the item is complete; this pair is what a click is resolved through and
  // what moves the index on.
  _itemList.emplace_back(item, value);
  return item;
}

// An item that this adapter did not make gives 0, which is the same as a genuine value of 0.
int UICinemaClientActorItemListAdapter::GetValueWithItem(const Handle<SceneObject>& item) {
  for (const auto& [made, value] : _itemList)
    if (made == item) return value;
  return 0;
}

// Both lists are emptied before their contents are released, so a call that comes back here during
// the release finds nothing to free twice.
void UICinemaClientActorItemListAdapter::Clear() {
  for (auto& [item, asset] : std::exchange(_refTextureList, {}))
    if (asset) asset->Release();
  for (auto& [item, value] : std::exchange(_itemList, {}))
    if (item) InstanceCreator::Destroy(item);
}

// Unsubscribes first, so that clearing the items cannot be followed by a rebuild from a
// configuration change.
void UICinemaClientActorItemListAdapter::Destroy() {
  Unsubscribe();
  Clear();
}

// ---------------------------------------------------------------------------------------------------------------
// The strip

bool UICinemaItemList::Horizontal() const { return ScrollView && ScrollView->horizontal; }

// Swaps the adapter and destroys the old one; setting the current adapter again does nothing.
void UICinemaItemList::SetItemListAdapter(Ref<IUICinemaItemListAdapter> adapter) {
  if (adapter == _itemListAdapter) return;
  if (_itemListAdapter) std::exchange(_itemListAdapter, nullptr)->Destroy();
  _itemListAdapter = std::move(adapter);
  if (!_itemListAdapter) return;
  // The action holds a handle to the strip and tests it before use, as the adapter may be kept
  // alive elsewhere after the strip is gone.
  const Handle<UICinemaItemList> self(this);
  _itemListAdapter->SetRebuildItemListAction([self] {
    if (self) self->_OnInitItemList();
  });
}

void UICinemaItemList::_OnInit() {
  const Handle<Transform> content = GetTransform();
  // Without an assigned template, the first child of the content serves as one.
  if (!ItemTemplate && content->ChildCount() > 0) ItemTemplate = content->GetChild(0).As<RectTransform>();
  if (!ItemTemplate) {
    Log::Error(kNoTemplate);
    return;
  }
  Handle<SizeFitter> fitter = GetSceneObject()->GetComponent<SizeFitter>();
  if (!fitter) fitter = GetSceneObject()->AddComponent<SizeFitter>();
  fitter->SetHorizontalFit(FitMode::PreferredSize);
  fitter->SetVerticalFit(FitMode::PreferredSize);
  // The template itself stays hidden; each copy is switched on after it has been placed.
  ItemTemplate->GetSceneObject()->SetActive(false);
  if (ScrollView) {
    // The mask's rectangle is the visible area that the centring works with.
    if (const Handle<ClipMask> mask = ScrollView->GetSceneObject()->GetComponentInChildren<ClipMask>())
      _scrollViewPortSize = mask->GetRectTransform()->LocalRect().Size();
    ScrollView->onValueChanged->Remove(_onScrolled);
    ScrollView->onValueChanged->Add(_onScrolled);
  }
  // Must be read before the items are built, since centring moves the content and later returns to
  // this position.
  _startPos = content->LocalPosition();
  _OnInitItemList();
}

// Creates the items, places them under the content, wires their clicks and then sets up the
// centring. The strip and the adapter are held locally because creating an item can run code that
// destroys the strip or detaches the adapter.
void UICinemaItemList::_OnInitItemList() {
  const Handle<UICinemaItemList> self(this);
  const Ref<IUICinemaItemListAdapter> adapter = _itemListAdapter;
  const int count = adapter ? adapter->ItemCount() : ItemCount();
  for (int i = 0; i < count && self; ++i) {
    const Handle<SceneObject> item =
        adapter ? adapter->CreateItem(ItemTemplate ? ItemTemplate->GetSceneObject() : Handle<SceneObject>())
                : CreateItem();
    if (!item) {
      Log::Error(kNoItem);
      // One failed item does not stop the others, and the count passed to the centring still
      // includes it.
      continue;
    }
    const Handle<Transform> transform = item->GetTransform();
    // The local placement is read before the new parent is set and written back after, so the item
    // keeps the template's offset, rotation and scale.
    const Vec3 position = transform->LocalPosition();
    const Quat rotation = transform->LocalRotation();
    const Vec3 scale = transform->LocalScale();
    transform->SetParent(GetTransform(), false);
    transform->SetLocalPosition(position);
    transform->SetLocalRotation(rotation);
    transform->SetLocalScale(scale);
    item->SetActive(true);

    Handle<UICinemaEventSender> sender = item->GetComponent<UICinemaEventSender>();
    if (!sender) {
      sender = item->AddComponent<UICinemaEventSender>();
      // Only a sender added here has its jump turned off; one that came with the template keeps
      // its own setting.
      sender->GotoEnabled = false;
    }
    sender->AutoExecute = true;
    sender->Init(_controller, _uiController);
    // Removed before it is added, so one click leads to one call even if the sender was wired
    // before.
    sender->OnClickItem.Remove(this, &UICinemaItemList::_OnClickItem);
    sender->OnClickItem.Add(this, &UICinemaItemList::_OnClickItem);
  }
  if (!self) return;
  SetUpCentring(count);
}

// Turning listening on leaves the buttons' interactable state alone; _FixedToClosest sets that
// from the centred item. Turning it off also greys the buttons out.
void UICinemaItemList::ListenToButtons(bool listen) {
  for (auto [button, listener] : {std::pair{PreviousButton, _onPrevious}, std::pair{NextButton, _onNext}}) {
    if (!button) continue;
    button->onClick->Remove(listener);
    if (listen)
      button->onClick->Add(listener);
    else
      button->SetInteractable(false);
  }
}

// Measures the template and the spacing along the scroll direction and hands them to the snapping.
// When the items all fit, the buttons are disabled and the content stays where it is.
void UICinemaItemList::SetUpCentring(int count) {
  if (!ScrollView || !ItemTemplate) return;
  Vec2 size = ItemTemplate->SizeDelta();
  const Rect rect = ItemTemplate->LocalRect();
  // A size delta that is not positive says nothing about the real size, as with stretched anchors,
  // so the laid-out rectangle is used for that axis.
  if (size.x <= 0) size.x = rect.Size().x;
  if (size.y <= 0) size.y = rect.Size().y;
  const Handle<LineLayout> layout = GetSceneObject()->GetComponent<LineLayout>();
  const float spacing = layout ? layout->Spacing() : 0;
  const bool horizontal = Horizontal();
  _snapping.Setup(count, horizontal ? size.x : size.y, spacing,
                  horizontal ? _scrollViewPortSize.x : _scrollViewPortSize.y);
  if (!_snapping.JumpButtonEnable()) {
    ListenToButtons(false);
    return;
  }
  ListenToButtons(true);
  if (_itemListAdapter) {
    // Going back to the start position first makes the offset below independent of how far the
    // strip was scrolled before.
    GetTransform()->SetLocalPosition(_startPos);
    _FixedToClosest(-(_snapping.ItemSize() * static_cast<float>(_itemListAdapter->SelectIndex())), false);
  }
}

// Moves by an offset, then snaps to the nearest centring position; with buttonsOnly, the content
// stays put and just the buttons are updated. A negative offset leads to later items in both
// directions.
void UICinemaItemList::_FixedToClosest(float offset, bool buttonsOnly) {
  if (!ScrollView) return;
  const Handle<Transform> content = GetTransform();
  Vec3 p = content->LocalPosition();
  // A vertical strip runs downwards, and its content rises to bring a later item to the middle: it centres item i at
  // the mirror of the horizontal position, -c(i), which the snap searches mirrored too.
  const auto closest = Horizontal() ? _snapping.ClosestTo(p.x + offset) : _snapping.ClosestTo(offset - p.y);
  // With positions 100, -10 and -120, a vertical strip on item 1 has y at 10. An offset of -110
  // searches for -120, finds item 2 and sets y to 120.
  if (Horizontal())
    p.x = closest.position;
  else
    p.y = -closest.position;
  if (!buttonsOnly) content->SetLocalPosition(p);
  if (!_snapping.JumpButtonEnable()) return;
  if (PreviousButton) PreviousButton->SetInteractable(!closest.first);
  if (NextButton) NextButton->SetInteractable(!closest.last);
}

void UICinemaItemList::_OnClickItem(Handle<UICinemaEventSender> sender) {
  // A second click on the same item in a row is ignored.
  if (sender == _lastClickItem) return;
  const Handle<UICinemaItemList> self(this);
  // The change may destroy the clicked item and rebuild the strip, or detach the adapter.
  if (const Ref<IUICinemaItemListAdapter> adapter = _itemListAdapter)
    AvatarListData::Apply(ItemType, adapter->GetValueWithItem(sender ? sender->GetSceneObject() : nullptr));
  if (!self) return;
  if (plugins::MBCinemaBehaviour::IsEditor() || AutoExecute) Execute();
  // Execute can destroy the strip as well, so the handle is tested again before the member is
  // written.
  if (self) _lastClickItem = sender;
}

// Destroying the adapter takes it off the shared events and frees its items and icons. The member
// is cleared first, so nothing reaches the adapter through the strip meanwhile.
void UICinemaItemList::_OnDestroy() {
  if (_itemListAdapter) std::exchange(_itemListAdapter, nullptr)->Destroy();
}

}  // namespace quorvel::cinema

namespace quorvel::cinema {

// Registers the list types with reflection under these string names, which must stay in step with
// whoever looks them up. The avatar adapter is built from a list type alone and gets its rebuild
// action later, from SetItemListAdapter.
void DescribeCinemaAvatarLists(reflect::Registry& types) {
  using enum UICinemaListItemType;
  types.Enum<None, UIPlayerHairList, UIPlayerHairColorList, UIPlayerSkinList, UIPlayerFaceList>("UICinemaListItemType");
  types.Class<IUICinemaItemListAdapter>("IUICinemaItemListAdapter")
      .Method("CreateItem", &IUICinemaItemListAdapter::CreateItem)
      .Method("Destroy", &IUICinemaItemListAdapter::Destroy)
      .Method("GetValueWithItem", &IUICinemaItemListAdapter::GetValueWithItem)
      .Method("ItemCount", &IUICinemaItemListAdapter::ItemCount)
      .Method("SelectIndex", &IUICinemaItemListAdapter::SelectIndex);
  types.Class<UICinemaClientActorItemListAdapter, IUICinemaItemListAdapter>("UICinemaClientActorItemListAdapter")
      .Constructor<UICinemaListItemType>();
  types.Class<UICinemaItemList, UICinemaOpt>("UICinemaItemList")
      .Field("AutoExecute", &UICinemaItemList::AutoExecute)
      .Field("ItemType", &UICinemaItemList::ItemType)
      .Field("ItemTemplate", &UICinemaItemList::ItemTemplate)
      .Field("ScrollView", &UICinemaItemList::ScrollView)
      .Field("PreviousButton", &UICinemaItemList::PreviousButton)
      .Field("NextButton", &UICinemaItemList::NextButton)
      .Method("SetItemListAdapter", &UICinemaItemList::SetItemListAdapter);
}

}  // namespace quorvel::cinema

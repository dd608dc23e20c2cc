/*
 * Computes where a strip comes to rest with an item in its middle, and answers for each avatar
 * list how long it is, what its entries stand for and which of them is selected. The selection
 * itself lives in `PlayerAvatarConfigHelper`, which is asked again on every call, so nothing here
 * has to be refreshed after a change. Colours are read from the selected hair style and faces from
 * the selected skin, so those two lists change with their parent's selection.
 */
#include "cutscene/client/avatar_lists.h"

#include <cmath>

#include "cutscene/plugins/actors/avatar_config.h"

namespace quorvel::cinema {

using plugins::LuaDatas::PlayerAvatarConfigHelper;

void ItemListSnapping::Setup(int count, float itemSize, float spacing, float viewport) {
  _cachedItemCenterPos.clear();
  _itemSize = itemSize;
  // Three items of 100 with a spacing of 10 need 2 * 10 + 3 * 100 = 320, so a viewport of 320
  // still holds them all. The positions were cleared above and stay empty then.
  if (viewport >= spacing * static_cast<float>(count - 1) + itemSize * static_cast<float>(count)) {
    _jumpButtonEnable = false;
    return;
  }
  // Each further item lies one item and one spacing lower: in a viewport of 300, items of 100 with
  // a spacing of 10 are centred at 100, -10 and -120.
  for (int i = 0; i < count; ++i)
    _cachedItemCenterPos.push_back(viewport / 2 - itemSize / 2 - static_cast<float>(i) * (itemSize + spacing));
  _jumpButtonEnable = true;
}

ItemListSnapping::Closest ItemListSnapping::ClosestTo(float value) const {
  Closest closest;
  const int count = static_cast<int>(_cachedItemCenterPos.size());
  float best = 0;
  for (int i = 0; i < count; ++i) {
    const float distance = std::abs(_cachedItemCenterPos[i] - value);
    if (i == 0 || distance < best) {
      best = distance;
      closest.position = _cachedItemCenterPos[i];
      closest.index = i;
    }
  }
  closest.first = closest.index < 2;
  // In a short strip both flags can be true: of three items, index 1 is below 2 and also not below
  // 3 - 2 = 1.
  closest.last = closest.index >= count - 2;
  return closest;
}

namespace {

// Points into the list itself, so the result is valid only as long as the list is. An empty entry
// counts as missing, like an index out of range.
template <class List>
const typename List::value_type* Entry(const List& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) && list[index] ? &list[index] : nullptr;
}

// Empty entries are passed over but still counted, so the result is an index into the list as it
// stands.
template <class List>
std::optional<int> IndexOfId(const List& list, int id) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->ID == id) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace

// Empty entries are included in the count; `ValueAt` gives 0 for them in the lists that go by id.
int AvatarListData::ItemCount(UICinemaListItemType type) {
  auto avatar = PlayerAvatarConfigHelper::SelectAvatar();
  if (!avatar) return 0;
  switch (type) {
    case UICinemaListItemType::UIPlayerHairList: return static_cast<int>(avatar->HairList.size());
    case UICinemaListItemType::UIPlayerHairColorList: {
      auto hair = PlayerAvatarConfigHelper::SelectHair();
      return hair ? static_cast<int>(hair->ColorList.size()) : 0;
    }
    case UICinemaListItemType::UIPlayerSkinList: return static_cast<int>(avatar->SkinList.size());
    case UICinemaListItemType::UIPlayerFaceList: {
      auto skin = PlayerAvatarConfigHelper::SelectSkin();
      return skin ? static_cast<int>(skin->FaceList.size()) : 0;
    }
    case UICinemaListItemType::None: break;
  }
  return 0;
}

int AvatarListData::ValueAt(UICinemaListItemType type, int index) {
  auto avatar = PlayerAvatarConfigHelper::SelectAvatar();
  switch (type) {
    // The index is itself the value, so neither the avatar nor the length of the list is looked
    // at.
    case UICinemaListItemType::UIPlayerHairList: return index;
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
    case UICinemaListItemType::None: break;
  }
  return 0;
}

// `value` must come from `ValueAt` for the same type, since hair styles are compared by index and
// the other lists by id.
bool AvatarListData::IsSelected(UICinemaListItemType type, int value) {
  switch (type) {
    case UICinemaListItemType::UIPlayerHairList: return PlayerAvatarConfigHelper::SelectHairIndex() == value;
    case UICinemaListItemType::UIPlayerHairColorList: return PlayerAvatarConfigHelper::SelectHairID() == value;
    case UICinemaListItemType::UIPlayerSkinList: return PlayerAvatarConfigHelper::SelectSkinID() == value;
    case UICinemaListItemType::UIPlayerFaceList: return PlayerAvatarConfigHelper::SelectFaceID() == value;
    case UICinemaListItemType::None: break;
  }
  return false;
}

// The hair style's index is passed on as the helper keeps it, while the other lists are searched
// for the selected id and give none when it is not among them.
std::optional<int> AvatarListData::SelectIndex(UICinemaListItemType type) {
  auto avatar = PlayerAvatarConfigHelper::SelectAvatar();
  if (!avatar) return std::nullopt;
  switch (type) {
    case UICinemaListItemType::UIPlayerHairList: return PlayerAvatarConfigHelper::SelectHairIndex();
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
    case UICinemaListItemType::None: break;
  }
  return std::nullopt;
}

// A change of skin also concerns the face list, because the faces belong to the skin, but a change
// of face leaves the skins as they are.
bool AvatarListData::Concerns(Change change, UICinemaListItemType type) {
  switch (change) {
    case Change::Gender: return true;
    case Change::Hair:
      return type == UICinemaListItemType::UIPlayerHairList || type == UICinemaListItemType::UIPlayerHairColorList;
    case Change::Skin:
      return type == UICinemaListItemType::UIPlayerSkinList || type == UICinemaListItemType::UIPlayerFaceList;
    case Change::Face: return type == UICinemaListItemType::UIPlayerFaceList;
  }
  return false;
}

void AvatarListData::Apply(UICinemaListItemType type, int value) {
  switch (type) {
    case UICinemaListItemType::UIPlayerHairList: PlayerAvatarConfigHelper::OnChangeHairIndex(value); break;
    // The hair id names an entry of the style's colour list, so a click on a colour changes the
    // hair, and a click on a style only the index.
    case UICinemaListItemType::UIPlayerHairColorList: PlayerAvatarConfigHelper::OnChangeHair(value); break;
    case UICinemaListItemType::UIPlayerSkinList: PlayerAvatarConfigHelper::OnChangeSkin(value); break;
    case UICinemaListItemType::UIPlayerFaceList: PlayerAvatarConfigHelper::OnChangeFace(value); break;
    case UICinemaListItemType::None: break;
  }
}

}  // namespace quorvel::cinema

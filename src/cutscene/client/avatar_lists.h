#pragma once

#include <optional>
#include <vector>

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
  /// The value that entry `index` stands for: the style's index for hair styles, else the entry's id, 0 beyond the list.
  static int ValueAt(UICinemaListItemType type, int index);
  /// Whether the entry's value is the current selection.
  static bool IsSelected(UICinemaListItemType type, int value);
  /// The index of the entry that shows the current selection; none when it cannot be told.
  static std::optional<int> SelectIndex(UICinemaListItemType type);
  static bool Concerns(Change change, UICinemaListItemType type);
  /// Makes a clicked entry's value the selection of the list's avatar part.
  static void Apply(UICinemaListItemType type, int value);
};

}  // namespace quorvel::cinema

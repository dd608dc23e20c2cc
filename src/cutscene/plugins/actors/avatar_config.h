/*
 * Keeps the look data of cutscene characters in static tables, one copy for the whole program,
 * together with the avatar editor's current selection. Avatar data is nested: gender and grow
 * stage lead to an Avatar, its hair styles hold colours, and its skins hold bodies and faces.
 * PlayerAvatarConfigHelper keeps the chosen ids and has static events for changes, to which
 * ClientActorController subscribes. Since the state is static, a cleared table or a changed
 * selection affects all users at once.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cutscene/plugins/actors/actor_proxy.h"
#include "engine/base/color.h"
#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/base/ordered_map.h"

/// Tables that the game's scripts fill: the looks of player avatars, player models, expressions, material effects
/// and constants. The scripts fill the dictionaries through the `Set...` functions.
namespace quorvel::cinema::plugins::LuaDatas {

struct ExpressionDef {
  struct Exp : Object {
    static Ref<Exp> Create(std::string eye, std::string mouth);
    std::string eye;
    std::string mouth;
  };
  static inline OrderedMap<std::string, Ref<Exp>> Dict;
  // Drops only the table's own references; a record that is still held through a Ref elsewhere
  // lives on.
  static void Clear() { Dict = {}; }
};

struct FaceExpression {
  struct Template : Object {
    static Ref<Template> Create(int32_t type, std::string key, uint8_t pathIndex, Vec4 value);
    int32_t type = 0;
    std::string key;
    uint8_t pathIndex = 0;
    Vec4 value{0};
  };
  static inline OrderedMap<std::string, Ref<Template>> Dict;
  static void Clear() { Dict = {}; }
};

// Five of these tables lead from a name to a number; PlayerCustomizeSkinName goes the other way,
// from a number to a name.
struct GlobalDictTables {
  static inline OrderedMap<std::string, int> CONSTANT_UNIT_GENDER;
  static inline OrderedMap<std::string, int> CONSTANT_UNIT_GROW_STAGE;
  static inline OrderedMap<std::string, int> PlayerCustomizeDef;
  static inline OrderedMap<int, std::string> PlayerCustomizeSkinName;
  static inline OrderedMap<std::string, int> Miscellaneous_EXPRESSION_TYPE;
  static inline OrderedMap<std::string, int> MaterialEffectPriority;
  static void Clear();
};

struct PlayerAvatarConfig {
  static constexpr int GenderMale = 1;
  static constexpr int GenderFemale = 2;
  // ClientActorController accepts stages 1 to 4, but only 3 and 4 add an ending to an animation
  // name, for example "_g" and "_w" for gender 2.
  static constexpr int GrowstageChilden = 3;
  static constexpr int GrowstageMeuture = 4;

  /// One colour of a hair style; its id is the hair id.
  struct HairColorTable : Object {
    static Ref<HairColorTable> Create(int32_t id, quorvel::Color color, std::string path, std::string bone);
    int32_t ID = 0;
    quorvel::Color Color = kWhite;
    std::string Path;
    std::string Bone;
  };
  struct HairTable : Object {
    static Ref<HairTable> Create(std::string name, std::string icon);
    std::string DisplayName;
    std::string DisplayIcon;
    // The style has no id of its own. A hair id belongs to one of these colours, so a single id
    // settles both style and colour.
    std::vector<Ref<HairColorTable>> ColorList;
  };
  struct FaceTable : Object {
    static Ref<FaceTable> Create(int32_t id, std::string name, std::string icon, std::string path);
    int32_t ID = 0;
    std::string DisplayName;
    std::string DisplayIcon;
    std::string Path;
  };
  struct SkinTable : Object {
    static Ref<SkinTable> Create(int32_t id, std::string name, Color color);
    int32_t ID = 0;
    std::string DisplayName;
    Color SkinColor = kWhite;
    OrderedMap<int, std::string> BodyDict;
    // Faces hang on a skin, so a face id has to be looked up together with its skin, as
    // GetFacePath does.
    std::vector<Ref<FaceTable>> FaceList;
  };
  struct Avatar : Object {
    static Ref<Avatar> Create(int32_t hairId, int32_t skinId, int32_t faceId);
    std::vector<Ref<HairTable>> HairList;
    std::vector<Ref<SkinTable>> SkinList;
    // The three defaults are ids, not positions in the lists above.
    int32_t DefaultHairId = 0;
    int32_t DefaultSkinId = 0;
    int32_t DefaultFaceId = 0;
  };

  /// Gender, then grow stage.
  static inline OrderedMap<int, OrderedMap<int, Ref<Avatar>>> AvatarDict{{GenderMale, {}}, {GenderFemale, {}}};
  /// Empty, with genders 1 and 2.
  static void Clear();
  static void SetAvatar(int gender, int growStage, Ref<Avatar> avatar);
  static Ref<Avatar> Find(int gender, int growStage);
};

struct PlayerCfg {
  struct Model : Object {
    struct Skin : Object {
      static Ref<Skin> Create(std::string path, std::string bone);
      std::string Path;
      std::string Bone;
    };
    static Ref<Model> Create(std::string path);
    std::string Basic;
    OrderedMap<int, Ref<Skin>> Skins;
  };

  static inline std::string DefaultExpression = "eyeOpen";
  // Starts with an empty inner map for genders 1 and 2, the same shape as AvatarDict.
  static inline OrderedMap<int, OrderedMap<int, Ref<Model>>> Models{{1, {}}, {2, {}}};
  static inline OrderedMap<std::string, std::string> GFXs;
  static inline OrderedMap<std::string, float> Physics;
  static void Clear();
  static void SetModel(int gender, int key, Ref<Model> model);
  /// Appends every model's path, repeats included.
  static void GetAllModelBasicPath(std::vector<std::string>& list);
};

struct RobotCfg {
  static inline std::vector<std::string> robotModelPaths;
  static inline std::vector<std::string> robotMaterialPaths;
  static void Clear();
};

/// The looks chosen in the cutscene's avatar editor; every change is announced.
class PlayerAvatarConfigHelper {
 public:
  using Avatar = PlayerAvatarConfig::Avatar;

  // The listeners in ClientActorController use the second argument of these events as the new
  // value and ignore the first.
  static inline Event<ClientPlayer, int> OnGenderChanged;
  static inline Event<ClientPlayer, int> OnGrowStageChanged;
  static inline Event<int, int> OnHairChanged;
  static inline Event<int, int> OnSkinChanged;
  static inline Event<int, int> OnFaceChanged;

  static Ref<Avatar> SelectAvatar();
  static Ref<PlayerAvatarConfig::HairTable> SelectHair();
  static Ref<PlayerAvatarConfig::SkinTable> SelectSkin();
  static int SelectGenderType() { return _selectGender; }
  static int SelectGrowStageType() { return _selectGrowStage; }
  // Position and id of the hair are kept apart: OnChangeHairIndex takes a position, OnChangeHair
  // an id.
  static int SelectHairIndex() { return _selectHairIndex; }
  static int SelectHairID() { return _selectHairID; }
  static int SelectSkinID() { return _selectSkinID; }
  static int SelectFaceID() { return _selectFaceID; }

  static void ChangeToDefault(int gender, int growStage);
  static void ChangePart(int hairId, int skinId, int faceId);
  static void OnChangeGender(int gender);
  static void OnChangeGrowStage(int growStage);
  static void OnChangeHairIndex(int index);
  static void OnChangeHair(int id);
  static void OnChangeSkin(int id);
  static void OnChangeFace(int id);
  static void Reset();

  static Ref<PlayerAvatarConfig::HairColorTable> GetHairTable(int gender, int growStage, int id);
  static Ref<PlayerAvatarConfig::SkinTable> GetSkin(int gender, int growStage, int id);
  // The optional lets a caller tell a missing face from one whose path is empty.
  static std::optional<std::string> GetFacePath(const Ref<PlayerAvatarConfig::SkinTable>& skin, int id);
  /// Appends every hair, body and face path of every avatar, each once.
  static void GetResPathList(std::vector<std::string>& list);

 private:
  static ClientPlayer Selection(int gender, int growStage);

  // Gender 1 with grow stage 4 is also the pair to which ClientActorController falls back when a
  // player's looks are out of range.
  static inline int _selectGender = 1;
  static inline int _selectGrowStage = 4;
  static inline int _selectHairIndex = 0;
  static inline int _selectHairID = 0;
  static inline int _selectSkinID = 0;
  static inline int _selectFaceID = 0;
};

}  // namespace quorvel::cinema::plugins::LuaDatas

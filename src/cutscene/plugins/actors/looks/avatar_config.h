/*
 * Holds, in static tables, the data from which player avatars, player models, expressions,
 * material effects and robots get their looks, along with the choice made in the avatar editor.
 * Scripts build entries with the `Create` functions, hand them over through setters, and other
 * code reads the tables directly or through lookups such as `Find` and `Get`. Entries are shared
 * by `Ref`, so a holder sees later edits to the same object. The tables must be filled before
 * anything derived from them, such as the path lists used for preloading, is asked for.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cutscene/plugins/actors/actor_proxy.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"
#include "engine/base/math/math.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/reflect/value.h"

/// Tables that the game's scripts fill: the looks of player avatars, player models, expressions, material effects
/// and constants. The scripts fill the dictionaries through the `Set...` functions.
namespace quorvel::cinema::plugins::LuaDatas {

// Maps an expression's name to a pair of texts, one for the eyes and one for the mouth, so that a
// single name settles both parts of the face.
struct ExpressionDef {
  struct Exp : Object {
    static Ref<Exp> Create(std::string eye, std::string mouth);
    std::string eye;
    std::string mouth;
  };
  static inline OrderedMap<std::string, Ref<Exp>> Dict;
  // Assigning a fresh map drops the table's references in one step; an entry that is still held
  // through a `Ref` elsewhere stays usable.
  static void Clear() { Dict = {}; }
  static void Set(std::string name, Ref<Exp> expression) { Dict.Set(std::move(name), std::move(expression)); }
};

struct FaceExpression {
  struct Template : Object {
    static Ref<Template> Create(int32_t type, std::string key, uint8_t pathIndex, Vec4 value);
    int32_t type = 0;
    std::string key;
    // One byte, so an index runs from 0 to 255 and a larger number from a script would wrap: 256
    // becomes 0.
    uint8_t pathIndex = 0;
    Vec4 value{0};
  };
  static inline OrderedMap<std::string, Ref<Template>> Dict;
  static void Clear() { Dict = {}; }
  static void Set(std::string name, Ref<Template> expression) { Dict.Set(std::move(name), std::move(expression)); }
};

struct GlobalDictTables {
  // As `static inline` members these tables exist once for the whole program, although many
  // sources include the header. A change made by one caller is therefore seen by all others.
  static inline OrderedMap<std::string, int> CONSTANT_UNIT_GENDER;
  static inline OrderedMap<std::string, int> CONSTANT_UNIT_GROW_STAGE;
  static inline OrderedMap<std::string, int> PlayerCustomizeDef;
  // Runs from number to text, the reverse of its neighbours. `Table`, `Set` and `Get` deal in
  // text-to-number maps, so this one has its own setter below.
  static inline OrderedMap<int, std::string> PlayerCustomizeSkinName;
  static inline OrderedMap<std::string, int> Miscellaneous_EXPRESSION_TYPE;
  static inline OrderedMap<std::string, int> MaterialEffectPriority;
  static void Clear();

  /// One of the tables from text to number, by its name; none for another name.
  static OrderedMap<std::string, int>* Table(std::string_view name);
  /// False, with nothing changed, for a name that is not such a table.
  static bool Set(std::string_view table, std::string key, int value);
  /// None for a missing table or key.
  static std::optional<int> Get(std::string_view table, const std::string& key);
  static void SetPlayerCustomizeSkinName(int skin, std::string name) {
    PlayerCustomizeSkinName.Set(skin, std::move(name));
  }
};

/// The material effects that the game can put on characters, by name.
struct MaterialEffectCfg {
  /// A shader property that an effect sets.
  struct IProp : Object {};
  /// A shader property of a value of type `T`: a number, a colour, a matrix, a vector or any value.
  template <class T>
  struct Prop final : IProp {
    // The value's type is known only to the concrete `Prop<T>`; through `Ref<IProp>` it is no
    // longer visible. A reader has to cast back to the exact type, since a `Prop<float>` and a
    // `Prop<Vec4>` are unrelated apart from their base.
    Prop(std::string name, T propValue) : prop_name(std::move(name)), value(std::move(propValue)) {}
    std::string prop_name = "_Amount";
    T value;
  };

  // `Create` takes the material, the type and three times. It has no parameters for `fade_time`,
  // `start_value` or the properties, so a script that needs other values for these sets them on
  // the object afterwards.
  struct Template : Object {
    static Ref<Template> Create(std::string matName, uint8_t type, float effectTime, float loopTime,
                                float heartbeatTime);
    std::string mat_name = "prefab/material_templete/disslove_templete.mat";
    uint8_t type = 0;
    float effective_time = 2;
    // A single property kept apart from the list in `props`; `AddProp` does not go through this
    // field.
    Ref<IProp> prop;
    float fade_time = 0.5f;
    float start_value = 0;
    std::vector<Ref<IProp>> props;
    float loop_time = 0;
    float heartbeat_time = 0;
  };

  static inline OrderedMap<std::string, Ref<Template>> Table;
  static void Clear() { Table = {}; }
  static void Set(std::string name, Ref<Template> effect) { Table.Set(std::move(name), std::move(effect)); }

  /// What the scripts build properties with.
  static Ref<IProp> ObjectProp(std::string name, reflect::Value value);
  // Each typed builder returns the common base, so properties of different types can go through
  // `AddProp` into the same list.
  static Ref<IProp> FloatProp(std::string name, float value);
  static Ref<IProp> ColorProp(std::string name, quorvel::Color value);
  static Ref<IProp> MatrixProp(std::string name, Mat4 value);
  static Ref<IProp> VectorProp(std::string name, Vec4 value);
  /// Appends to the template's `props`.
  static void AddProp(const Ref<Template>& effect, Ref<IProp> prop);
};

// The tables nest: gender and grow stage lead to an `Avatar`, which holds hair styles with their
// colours and skins with their bodies and faces. Genders use 1 and 2 and grow stages 3 and 4, so
// the two sets of numbers do not overlap, but the gender still has to come first in a lookup.
struct PlayerAvatarConfig {
  static constexpr int GenderMale = 1;
  static constexpr int GenderFemale = 2;
  static constexpr int GrowstageChilden = 3;
  static constexpr int GrowstageMeuture = 4;

  /// One colour of a hair style; its id is the hair id.
  struct HairColorTable : Object {
    static Ref<HairColorTable> Create(int32_t id, quorvel::Color color, std::string path, std::string bone);
    int32_t ID = 0;
    // The field has the same name as its type, which hides the type inside this struct. That is
    // why the type is written `quorvel::Color` here, while `SkinTable`, whose field is
    // `SkinColor`, can use the short name.
    quorvel::Color Color = kWhite;
    std::string Path;
    std::string Bone;
  };
  // Has no id of its own: ids sit on the entries of `ColorList`. A hair id thus names a style and
  // a colour together, and the style alone is addressed by its position in `HairList`.
  struct HairTable : Object {
    static Ref<HairTable> Create(std::string name, std::string icon);
    std::string DisplayName;
    std::string DisplayIcon;
    std::vector<Ref<HairColorTable>> ColorList;
  };
  // Faces belong to a skin, not to the avatar, so a face id can only be resolved once the skin is
  // known; `GetFacePath` takes the skin for this reason.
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
    // Body paths by part number. An ordered map rather than a list, so the part numbers need not
    // start at 0 or be without gaps.
    OrderedMap<int, std::string> BodyDict;
    std::vector<Ref<FaceTable>> FaceList;
    void SetBody(int part, std::string path) { BodyDict.Set(part, std::move(path)); }
  };
  struct Avatar : Object {
    static Ref<Avatar> Create(int32_t hairId, int32_t skinId, int32_t faceId);
    std::vector<Ref<HairTable>> HairList;
    std::vector<Ref<SkinTable>> SkinList;
    // The defaults are ids to be looked up in the lists above, not positions in them.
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
    void SetSkin(int id, Ref<Skin> skin) { Skins.Set(id, std::move(skin)); }
  };

  static inline std::string DefaultExpression = "eyeOpen";
  // The outer keys are the same numbers as `GenderMale` and `GenderFemale`. Both genders are
  // present from the start, with no models in them.
  static inline OrderedMap<int, OrderedMap<int, Ref<Model>>> Models{{1, {}}, {2, {}}};
  static inline OrderedMap<std::string, std::string> GFXs;
  static inline OrderedMap<std::string, float> Physics;
  static void Clear();
  static void SetGFX(std::string key, std::string path) { GFXs.Set(std::move(key), std::move(path)); }
  static void SetPhysics(std::string key, float value) { Physics.Set(std::move(key), value); }
  static void SetModel(int gender, int key, Ref<Model> model);
  /// Appends every model's path, repeats included.
  static void GetAllModelBasicPath(std::vector<std::string>& list);
};

// Two plain lists that grow in the order of the calls. Nothing is checked on adding, so repeats
// and empty texts are kept; the preloader for robots copies the models first and then the
// materials.
struct RobotCfg {
  static inline std::vector<std::string> robotModelPaths;
  static inline std::vector<std::string> robotMaterialPaths;
  static void Clear();
  static void AddModelPath(std::string path) { robotModelPaths.push_back(std::move(path)); }
  static void AddMaterialPath(std::string path) { robotMaterialPaths.push_back(std::move(path)); }
};

/// The looks chosen in the cutscene's avatar editor; every change is announced.
class PlayerAvatarConfigHelper {
 public:
  using Avatar = PlayerAvatarConfig::Avatar;

  // The gender and grow stage events carry a `ClientPlayer` beside the number, while the three
  // events for parts carry two numbers, so their listeners are not interchangeable.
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
  static int SelectHairIndex() { return _selectHairIndex; }
  static int SelectHairID() { return _selectHairID; }
  static int SelectSkinID() { return _selectSkinID; }
  static int SelectFaceID() { return _selectFaceID; }

  static void ChangeToDefault(int gender, int growStage);
  static void ChangePart(int hairId, int skinId, int faceId);
  static void OnChangeGender(int gender);
  static void OnChangeGrowStage(int growStage);
  // Takes a position, unlike `OnChangeHair`, which takes an id. The two are stored separately, in
  // `_selectHairIndex` and `_selectHairID`.
  static void OnChangeHairIndex(int index);
  static void OnChangeHair(int id);
  static void OnChangeSkin(int id);
  static void OnChangeFace(int id);
  static void Reset();

  static Ref<PlayerAvatarConfig::HairColorTable> GetHairTable(int gender, int growStage, int id);
  static Ref<PlayerAvatarConfig::SkinTable> GetSkin(int gender, int growStage, int id);
  // An optional result lets a caller tell a face without a path entry from one whose path is an
  // empty text.
  static std::optional<std::string> GetFacePath(const Ref<PlayerAvatarConfig::SkinTable>& skin, int id);
  /// Appends every hair, body and face path of every avatar, each once.
  static void GetResPathList(std::vector<std::string>& list);

 private:
  static ClientPlayer Selection(int gender, int growStage);

  // The starting choice equals `GenderMale` with `GrowstageMeuture`, that is, the entry under 1
  // and then 4 in `AvatarDict`.
  static inline int _selectGender = 1;
  static inline int _selectGrowStage = 4;
  static inline int _selectHairIndex = 0;
  static inline int _selectHairID = 0;
  static inline int _selectSkinID = 0;
  static inline int _selectFaceID = 0;
};

void DescribeAvatarTables(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins::LuaDatas

#pragma once

#include <string>
#include <vector>

#include "cutscene/core/records/extern_data.h"
#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema {

enum class CinemaType { None, Live, Anchor, Camera };

/// "cinema/cinema_list.json": the cutscenes that the game knows, in list order.
struct CinemaListJsonData {
  struct Data {
    int id = 0;
    CinemaType type = CinemaType::None;
    /// The short name: the name of the cutscene's own file and of its units.
    std::string path;
    std::string path_aspect43;
    std::string path2;
    int queuedPriority = 1;
  };

  static constexpr std::string_view kPath = "cinema/cinema_list.json";
  std::vector<Data> cinema_list;
};

/// "cinema/cinema_quality_list.json": how far each cutscene is seen, per quality level.
struct CinemaQualityJsonData {
  struct Data {
    int id = 0;
    /// -1 always visible, 0 never, else the largest horizontal distance from the host player.
    std::vector<float> distances;
  };

  static constexpr std::string_view kPath = "cinema/cinema_quality_list.json";
  std::vector<Data> quality_list;
};

/// Extra works and level-of-detail data of a cutscene.
struct CinemaExtendJsonData {
  struct Operation {
    CinemaExternDataOperation data;
  };
  struct Material {
    CinemaExternDataMaterial data;
  };

  std::vector<Operation> operations;
  std::vector<Material> materials;
  std::vector<int> postEffectFirstIndexs;
  /// One per actor: -1 no level of detail, 0 the default, else the highest render level at which it is drawn.
  std::vector<int> renderLods;
};

/// "cinema/" + path + ".json", for a live cutscene.
class CinemaJsonData : public Object {
 public:
  /// Reads the record class of `type` from `file`. None for a type without record and for a missing file; a file
  /// that does not parse throws.
  static Ref<CinemaJsonData> LoadData(CinemaType type, std::string_view file);

  CinemaPlayMode playMode = CinemaPlayMode::Default;
  CinemaExtendJsonData extend;
  bool needReplayForDelaying = false;
  bool allowCinemaGroup = false;
  CinemaGroupMode groupMode = CinemaGroupMode::NONE;
  std::vector<std::string> groupCinemas;
};

class AnchorCinemaJsonData : public CinemaJsonData {
 public:
  Vec3 anchorPos{0, 0, 0};
  Vec3 anchorDir{0, 0, 0};
  Vec3 anchorScale{1, 1, 1};
  std::vector<std::string> skipSavedTags;
};

class CameraCinemaJsonData : public CinemaJsonData {
 public:
  bool hideHostPlayer = true;
  bool hideOtherPlayer = true;
  std::vector<int> hideNpcIds;
  bool handleMainCamera = true;
  bool handleUICamera = false;
  bool canSkip = false;
  bool allowSelectScene = false;
};

/// A record for the editor's inspector; nothing reads it.
struct ClientPluginFrameData {
  enum class TTT { A, B, C };
  float _scale = 0.8f;
  float _sharedValue = 0.8f;
  float publicScale = 0.8f;
  float range = 0;
  float range2 = 0;
  TTT mask = TTT::A;
  std::string text;
  std::string text2;
};

class ClientPluginFrameDataViewer : public Object {
 public:
  ClientPluginFrameData data;
};

void DescribeCinemaLists(reflect::Registry& types);

}  // namespace quorvel::cinema

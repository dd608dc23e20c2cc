#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"

namespace quorvel {
class PropertySet;
class Renderer;
}  // namespace quorvel

namespace quorvel::cinema {

/// A shader value that is set on renderers and leaves their shared materials alone.
template <class T>
struct MaterialProperty {
  /// Sets the property `name` of a renderer's block; none writes nothing.
  using Writer = void (*)(PropertySet& block, const std::string& name, const T& value);

  MaterialProperty() = default;
  /// Becomes the writer of every entry of `T`.
  explicit MaterialProperty(Writer action) { _propertyDict = action; }

  /// Without a writer for `T`, ever given, no renderer is touched.
  void ApplyProperty(std::span<const Handle<Renderer>> renderers) const;

  std::string name;
  T value{};

 protected:
  /// At most the writer for `T`; shared by every entry of `T`.
  static inline std::optional<Writer> _propertyDict;
};

enum class CinemaExternDataType { None, UI, Operation, Material, Common, SelectScene, CinemaGroup };
enum class CinemaPlayMode {
  Default,
  Mode1Self,
  Mode2Target,
  Mode3Self2Target,
  Mode4Target2Self,
  Mode5InteracBetween,
  Mode6InteracSelf,
  Mode7InteracTarget
};
/// `ShunXuBoFang` plays the group in sequence.
enum class CinemaGroupMode { NONE, ShunXuBoFang };
enum class CinemaOperationType { Gather, Attack, Capture };

/// One part of what the game says about a cutscene's surroundings.
class ICinemaExternData {
 public:
  virtual ~ICinemaExternData() = default;
  virtual CinemaExternDataType Type() const = 0;
};

template <CinemaExternDataType kType>
struct ExternKind : ICinemaExternData {
  CinemaExternDataType Type() const override { return kType; }
};

struct CinemaExternDataCommon : ExternKind<CinemaExternDataType::Common> {
  CinemaPlayMode playMode = CinemaPlayMode::Default;
  int queuedPriority = 1;
};

struct CinemaExternDataSelectScene : ExternKind<CinemaExternDataType::SelectScene> {
  bool allowSelectScene = false;
};

struct CinemaExternDataCinemaGroup : ExternKind<CinemaExternDataType::CinemaGroup> {
  bool allowCinemaGroup = false;
  CinemaGroupMode groupMode = CinemaGroupMode::NONE;
  std::vector<std::string> groupCinemaList;
};

struct CinemaExternDataMaterial : ExternKind<CinemaExternDataType::Material> {
  struct MatColor : MaterialProperty<Color> {
    MatColor();
  };
  struct MatFloat : MaterialProperty<float> {
    MatFloat();
  };

  std::string ToString() const;

  /// Below the cutscene's root.
  std::string targetPath;
  std::vector<MatColor> colorList;
  std::vector<MatFloat> floatList;
};

struct CinemaExternDataOperation : ExternKind<CinemaExternDataType::Operation> {
  CinemaOperationType OptType() const { return static_cast<CinemaOperationType>(_optType); }
  void SetOptType(CinemaOperationType type) { _optType = static_cast<int>(type); }
  std::string ToString() const { return std::to_string(_optType); }

  float startDelay = 0;
  int startGotoFrame = -1;
  std::string startGotoTag;
  float endDelay = 0;
  int endGotoFrame = -1;
  std::string endGotoTag;
  int _optType = 0;
};

struct CinemaExternData {
  CinemaExternDataCommon common;
  std::vector<CinemaExternDataMaterial> materialList;
  std::vector<CinemaExternDataOperation> operationList;
  CinemaExternDataSelectScene selectScene;
  CinemaExternDataCinemaGroup cinemaGroup;
};

}  // namespace quorvel::cinema

#pragma once

#include <optional>

#include "cutscene/core/records/regionals_data.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/flow/shapes.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class SpriteImage;
}

namespace quorvel::cinema::plugins {

/// A full-screen overlay in front of everything, which tints the screen and may swallow touches.
class TopMaskController : public MBCinemaEventBehaviour {
 public:
  static constexpr std::string_view _maskName = "Mask";

  /// May be given by the template; otherwise found or made at init.
  Handle<SpriteImage> Mask;
  /// These take effect on the next playing frame.
  bool Visible = false;
  bool Raycast = false;
  quorvel::Color Color = kBlack;

 protected:
  void _OnAwake() override;
  void _OnInit() override;
  void _OnPlayingUpdate() override;
  void _OnDestroy() override;

 private:
  Handle<SceneObject> _maskGo;
};

/// Tells the game when to localise the texts of the cutscene's UI.
class CinemaUII18NController : public MBCinemaEventBehaviour {
 public:
  quorvel::Event<Handle<SceneObject>> OnInitCinemaUII18N;

 protected:
  void _OnPlayStart() override { OnInitCinemaUII18N.Raise(GetSceneObject()); }
};

/// Turns a trigger shape into a region of the regional cutscene data.
struct CinemaRegionalsTools {
  /// None for no transform, a sphere without radius, a box without size or another shape.
  static std::optional<CinemaRegionalsData::RegionData> CalcRegionData(const Handle<Transform>& trans,
                                                                       EShapeType shapeType, Vec3 shapeSize,
                                                                       float specScale);
};

void DescribeTopMaskControllers(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

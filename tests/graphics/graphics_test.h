/*
 * Boots a game off screen for the graphics tests and supplies a picture with known pixels to run
 * effects on. Start lays down the asset files, boots the game and blackens the main camera's
 * background. The static accessors reach into the running game, so tests call them after Start.
 */
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/base/files.h"
#include "engine/render/draw.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_graphics.h"
#include "graphics/game_quality_setting.h"
#include "graphics/post/color_effects.h"
#include "graphics/post/gfx_post_effect.h"
#include "graphics/post/post_effect_queue.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "steps.h"
#include "support/game/game_test.h"

namespace quorvel {

inline constexpr int kSide = 64;

/// The game booted off screen on a 64 by 64 picture, with the sample's shaders, graphics and guide line.
class GraphicsTest : public test::GameTest {
 public:
  GraphicsTest() : GameTest({ScreenDevice::OffScreen, kSide, kSide}) {}

  void Start(const Files& files = {}) {
    // The folder must exist first, since a recursive copy creates its target directory but not
    // that directory's parents. Files already present raise an error instead of being overwritten,
    // so Start runs once per asset folder.
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
    sample::Content content(folder.Path("source"));
    sample::WriteGraphics(content);
    sample::WriteGuideLine(content);
    Boot(files);
    Main().Cam()->backgroundColor = kBlack;
  }

  static SceneCamera& Main() { return *GameGraphics::Instance().MainCamCtrl(); }
  static PostEffectQueue2& Chain() { return *GameGraphics::Instance().PostEffectQueue(); }
  static Ref<AnyAsset> Load(std::string_view name) { return ResourceManager2::Instance().LoadResourceSync(name); }

  static int ReferencesTo(std::string_view name) {
    const Ref<AnyAsset> asset = Load(name);
    // Load takes a reference of its own, which is subtracted here and given back below: a count of
    // 3 yields 2.
    const int others = asset->ReferenceCount() - 1;
    asset->Release();
    return others;
  }

  void Await(const Ref<PostEffect>& effect) {
    // A failed ASSERT returns from Await alone, so the calling test runs on.
    ASSERT_TRUE(StepUntil([&] { return effect->material != nullptr; }));
  }

  static GfxPostEffectData Inversion() {
    GfxPostEffectData data;
    data.materialPath = InvertColor::MATERIAL_PATH;
    data.effectiveTime = 100;
    return data;
  }

 private:
  /// The quality settings belong to the process and outlive a game: each test gives back what it changed.
  struct KeptQuality {
    // These initializers run while the fixture is constructed, hence before Start or a test body
    // changes a setting.
    float destRenderCost = GameQualitySetting::DestRenderCost;
    bool resolutionDirty = GameQualitySetting::ResolutionDirty;
    float maxResolution = GameQualitySetting::MaxResolution();
    ~KeptQuality() {
      GameQualitySetting::DestRenderCost = destRenderCost;
      GameQualitySetting::ResolutionDirty = resolutionDirty;
      GameQualitySetting::SetMaxResolution(maxResolution);
    }
  } _keptQuality;
};

/// Brown, with a bright band from x = 44 to 51.
inline Ref<RenderTexture> KnownPicture() {
  const auto image = MakeRef<ImageTexture>(kSide, kSide);
  // One index walks the picture row by row: i = 108 gives x = 44, y = 1, in the band's first
  // column.
  for (int i = 0; i < kSide * kSide; ++i) {
    image->SetPixelAt(i % kSide, i / kSide, i % kSide >= 44 && i % kSide < 52 ? kWhite : Color(0.5f, 0.3f, 0.2f));
  }
  image->Commit();
  const auto picture = MakeRef<RenderTexture>(kSide, kSide);
  Draw::Blit(image, picture);
  return picture;
}

}  // namespace quorvel

/*
 * Passes one type registry through the describe functions of the graphics modules, starting with
 * the quality setting and the game graphics, then cameras, post effects, render targets and
 * lighting, and last the behaviours. It keeps no state of its own; what results is whatever those
 * functions write into the registry.
 */
#include "graphics/register.h"

#include "graphics/behaviours/details.h"
#include "graphics/behaviours/followers.h"
#include "graphics/behaviours/texture_animators.h"
#include "graphics/cameras/distortion.h"
#include "graphics/cameras/dynamic_resolution.h"
#include "graphics/cameras/game_resolution_listener.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/cameras/temporal_anti_aliasing.h"
#include "graphics/game_graphics.h"
#include "graphics/game_quality_setting.h"
#include "graphics/lighting/light_manager.h"
#include "graphics/lighting/lightmaps.h"
#include "graphics/lighting/shadow_manager.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/color_effects.h"
#include "graphics/post/gfx_post_effect.h"
#include "graphics/post/post_effect.h"
#include "graphics/post/post_effect_queue.h"
#include "graphics/targets/render_target_manager.h"

namespace quorvel {

// The calls run in sequence without conditions, so an exception from one leaves the later ones
// uncalled.
void RegisterGraphics(reflect::Registry& types) {
  DescribeGameQualitySetting(types);
  DescribeGameGraphics(types);
  DescribeCameraControls(types);
  DescribeDynamicResolution(types);
  DescribeTemporalAntiAliasing(types);
  DescribeDistortion(types);
  DescribeGameResolutionListener(types);
  DescribePostEffect(types);
  DescribeSingleMaterialPostEffect(types);
  DescribeGfxPostEffect(types);
  DescribePostEffectDebuger(types);
  DescribeColorEffects(types);
  DescribeBlurEffects(types);
  DescribePostEffectQueue(types);
  // Also describes `MirrorReflection` and `RTRenderContorl`; the latter sits in an unnamed
  // namespace, so only its own source file can name it.
  DescribeRenderTargets(types);
  DescribeLightManager(types);
  DescribeShadowManager(types);
  DescribeLightmaps(types);
  DescribeTextureAnimators(types);
  DescribePoseFollowers(types);
  DescribeDetails(types);
}

}  // namespace quorvel

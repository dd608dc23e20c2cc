// How many render textures a steady frame creates with five post effects on.

#include "engine/render/assets/shader.h"
#include "engine/scene/engine.h"
#include "graphics/game_quality_setting.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/post_effect_factory.h"
#include "graphics/post/post_effect_queue.h"
#include "support/figures.h"

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine({ScreenDevice::OffScreen, 320, 180}));
  GameQualitySetting::SetPostEffect(PostEffect::QUALITY_EXTRAHIGH);
  const auto chain = MakeRef<PostEffectQueue2>();
  // The textures that an effect takes do not depend on its shader, so one of seven plain passes serves them all.
  std::string source = "@shader Copy\n@property _MainTex texture white\n@common\n#include \"image\"\n";
  for (int pass = 0; pass < 7; ++pass)
    source += "@pass\n@fragment\nvoid main() { o_Color = texture(_MainTex, v_Uv); }\n";
  const Ref<Shader> shader = Shader::Parse(source);
  const auto add = [&]<class T>(Ref<T> effect) {
    const std::string name(T::EFFECT_TYPE);
    effect->material = MakeRef<Material>(shader);
    PostEffectFactory::Destory(effect, true);
    chain->BeginEffect(name, name);
  };
  add(MakeRef<CharacterSceneBloom>());
  add(MakeRef<Glow>());
  add(MakeRef<TiltShift>());
  add(MakeRef<SimpleSharp>());
  add(MakeRef<DepthOfField>());

  const auto picture = MakeRef<RenderTexture>(320, 180);
  const auto frame = [&] {
    chain->DoPreRender();
    chain->DoRenderImage(picture, nullptr, nullptr);
    Engine::RunFrame();
  };
  for (int i = 0; i < 30; ++i) frame();
  if (chain->ActiveEffects().size() != 5) return 1;
  // Instance ids count every engine object that is made, so a texture that comes and goes within the frame shows too.
  const int32_t before = MakeRef<Material>()->InstanceId();
  frame();
  bench::Figure("post_chain_new_targets", MakeRef<Material>()->InstanceId() - before - 1);
}

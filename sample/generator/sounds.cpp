/*
 * Writes two sound packages and a small scene that sets their sounds off. The first package holds
 * a bank with nothing but a stop event; the second holds the game's bank together with the
 * synthesised clips it plays. The scene's trigger and its animation event name events of the
 * second bank as plain strings, so a renamed event must be changed in both places.
 */
#include "audio/sound_behaviours.h"
#include "content.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/motion_clip.h"
#include "engine/base/bytes.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/scene_object.h"
#include "engine/sound/sound_clip.h"
#include "engine/sound/sound_package.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

constexpr std::string_view kInitBank = R"({"events": {"StopAll": [{"stop": "*"}]}})";
// Each "play" entry needs a file of the same name in the package that `WriteSounds` puts together.
constexpr std::string_view kGameBank = R"({"events": {
  "Play_Click": [{"play": "click.wav", "volume": 0.5}],
  "Play_Chime": [{"play": "chime.wav"}],
  "Play_Knock": [{"play": "knock.wav"}],
  "Play_fire_hit": [{"play": "crackle.wav", "volume": 0.6}],
  "Play_ice_hit": [{"play": "frost.wav", "volume": 0.6}],
  "Play_Poison_hit": [{"play": "hiss.wav", "volume": 0.6}],
  "Play_grass_hit": [{"play": "swish.wav", "volume": 0.6}],
  "Stop_weather": [{"stop": "*"}]}})";

/// A struck note that dies away.
Bytes Note(float hertz, float seconds) {
  constexpr int kRate = 16000;
  // The length follows from the duration: 0.2 s at 16000 samples a second makes 3200 samples.
  std::vector<int16_t> samples(ToInt(seconds * kRate));
  for (size_t index = 0; index < samples.size(); ++index) {
    const float left = 1 - static_cast<float>(index) / samples.size(), phase = 2 * kPi * hertz * index / kRate;
    // The second partial, at 2.76 times the pitch, is no whole multiple and gives the note its
    // struck, metallic ring. The sum stays below 12000 * 1.3 = 15600, well within 16 bits. The
    // highest note, 1760 Hz, has its partial at about 4858 Hz, under the 8000 Hz that this rate
    // can carry.
    samples[index] = ToInt<int16_t>(12000 * left * left * (std::sin(phase) + 0.3f * std::sin(2.76f * phase)));
  }
  return MakeRef<SoundClip>(std::move(samples), 1, kRate)->EncodeWav();
}

/// A volume that chimes when the ball enters it, and a clip that knocks.
void WriteChime(Content& content) {
  const Handle<SceneObject> root = SceneObject::CreateDormant("Chime");
  // Positions below the root are local to it, so the gate lies at height 50 and the ball at 55.
  root->GetTransform()->SetLocalPosition({0, 50, 0});
  const Handle<SceneObject> gate = SceneObject::Create("Gate", root->GetTransform());
  gate->AddComponent<BoxVolume>()->SetTrigger(true);
  gate->AddComponent<TriggerSoundPlay>()->enterSoundName = "Play_Chime";

  const Handle<SceneObject> ball = SceneObject::Create("Ball", root->GetTransform());
  ball->GetTransform()->SetLocalPosition({0, 5, 0});
  ball->AddComponent<SphereVolume>();
  // Without gravity the ball stays above the gate until something moves it.
  ball->AddComponent<PhysicsBody>()->usesGravity = false;

  const auto knock = MakeRef<MotionClip>("knock");
  knock->SetLength(0.3f);
  // Fires 0.1 s into the 0.3 s clip. The receiver sits on the same object as the player.
  knock->AddEvent({0.1f, "PostEvent", "Play_Knock"});
  root->AddComponent<AudioAnimEventReceiver>();
  root->AddComponent<ClipPlayer>()->AddClip(knock);
  content.SaveTemplate(root, "prefab/chime.prefab");
}

}  // namespace

void WriteSounds(Content& content) {
  content.Write("package/init.pck", SoundPackage{{{"init.bnk", ToBytes(kInitBank)}}}.Write());
  const SoundPackage game{{{"game.bnk", ToBytes(kGameBank)},
                           {"click.wav", Note(1320, 0.12f)},
                           {"chime.wav", Note(880, 0.6f)},
                           {"knock.wav", Note(160, 0.2f)},
                           {"crackle.wav", Note(220, 0.25f)},
                           {"frost.wav", Note(1760, 0.3f)},
                           {"hiss.wav", Note(330, 0.3f)},
                           {"swish.wav", Note(520, 0.15f)}}};
  content.Write("package/game.pck", game.Write());
  WriteChime(content);
}

}  // namespace quorvel::sample

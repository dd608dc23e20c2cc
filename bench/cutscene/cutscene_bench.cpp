/*
 * Builds a cutscene in memory, plays it through a test client and reports the time and the
 * allocations of one update. The data has to be in the client's assets before the unit loads it by
 * name, and one engine frame runs before anything is measured.
 */
#include "cutscene/register.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "engine/sound/sound_components.h"
#include "support/cutscene_client.h"
#include "support/figures.h"

namespace quorvel::cinema {

namespace {

/// A frame of 200 blending tracks: half of them described members, half positions.
void MeasureStep() {
  const RunningEngine engine(bench::ScratchEngine());
  RegisterCutscenes(reflect::Types());
  InstallCutscenePlugins();
  const auto client = MakeRef<test::CutsceneClient>();
  CinemaUnit::SetClientRT(client);

  const auto prop = MakeRef<Template>("Prop");
  prop->Root()->AddComponent<SoundPlayer>();
  const auto data = MakeRef<CinemaData>();
  data->mCommonData->SetTimeLen(1000);
  // Each pass adds one actor with two tracks, so 100 passes make the 200 that the check at the end
  // expects.
  for (int i = 0; i < 100; ++i) {
    const std::string name = fmt::format("Actor{}", i);
    test::AddActor(*data, name, "prop");
    const auto pitch = test::AddTrack(*data, DataType::PROPERTY_REFLECT_FLOAT, name + "/Prop", "SoundPlayer", "pitch");
    test::AddKey<FloatParamData>(pitch, 0, true);
    test::AddKey<FloatParamData>(pitch, 30000).mVal = 2;
    const auto position = test::AddTrack(*data, DataType::PROPERTY_TRANSFORM_POSITION, name, "Transform", "Position");
    test::AddKey<Vector3ParamData>(position, 0, true);
    test::AddKey<Vector3ParamData>(position, 30000).mVal = kOne;
  }
  client->assets.Set("prop", prop);
  client->assets.Set("scene", test::CutsceneFile(*data));

  const auto unit = MakeRef<CinemaUnit>();
  unit->Load("scene", nullptr);
  unit->Play(true);
  Engine::RunFrame();
  // Measures the unit's update alone, not a whole engine frame; a best of 0.00002 seconds is
  // reported as 20.
  const bench::Work step = [&] { unit->Update(Time::Delta()); };
  bench::Figure("cutscene_step_us", bench::BestSeconds(step) * 1e6);
  bench::Figure("cutscene_step_allocs", static_cast<double>(bench::CountAllocations(step)));
  // Figures from a cutscene that lacks tracks or never advanced would mean nothing, so the run
  // fails.
  if (unit->trackNodeList().size() != 200 || unit->frame() == 0) Fail("the cutscene did not play");
  unit->Destroy();
}

}  // namespace

}  // namespace quorvel::cinema

int main() { quorvel::cinema::MeasureStep(); }

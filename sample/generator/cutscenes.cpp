// The cutscenes of the sample: their files and low variants, and the lists that the cutscene client reads.

#include "cutscene/core/player/cinema_resource.h"
#include "cutscene/core/player/packaging.h"
#include "cutscene/core/records/cinema_data.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/register.h"
#include "engine/scene/scene_object.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

constexpr std::string_view kActor = "prefab/cinema/actors/player.prefab";

struct Cutscene {
  std::string_view name;
  float seconds;
  /// A player actor, whom the scripts build, stands in the cutscene; the low variant leaves it out.
  bool hasActor;
};

Bytes FileOf(const Cutscene& cutscene, bool low) {
  cinema::CinemaData data;
  cinema::CinemaCommonData& common = *data.mCommonData;
  common.SetFPS(30);
  common.SetTimeLen(cutscene.seconds);
  common.mPreScreenBlack = common.mAftScreenBlack = common.mHideClientUI = true;
  common.mHalfPreScreenBlackTime = common.mHalfAftScreenBlackTime = 0.25f;
  if (cutscene.hasActor && !low) {
    const auto actor = data.mActorList.emplace_back(MakeRef<cinema::ActorData>());
    actor->mName = "Hero";
    actor->mResData->mPath = kActor;
  }
  ByteWriter writer;
  data.Write(writer);
  return writer.Take();
}

void WriteCutscene(Content& content, const Cutscene& cutscene, bool low) {
  const std::string base = fmt::format("prefab/cinema/animation/{}{}", cutscene.name, low ? "_low" : "");
  const auto file = MakeRef<TextAsset>(std::string(AsText(FileOf(cutscene, low))));
  content.Save(*file, base + ".bytes");
  const auto asset = MakeRef<cinema::CinemaDataDataAsset>();
  asset->data = file;
  content.Save(*asset, base + ".asset");
}

constexpr Cutscene kCutscenes[] = {{"shore_welcome", 3, true}, {"shore_day", 4, true}, {"shore_night", 4, true}};

}  // namespace

void WriteCutscenes(Content& content) {
  InstallCutscenePlugins();
  // The cutscene waits for the actor until the scripts' actor controller reports its model loaded.
  const Handle<SceneObject> actor = SceneObject::CreateDormant("player");
  actor->AddComponent<cinema::plugins::ClientActorController>();
  actor->AddComponent<cinema::CinemaAssetLoader>();
  content.SaveTemplate(actor, kActor);
  for (const Cutscene& cutscene : kCutscenes) {
    WriteCutscene(content, cutscene, false);
    WriteCutscene(content, cutscene, true);
  }
  // 1 is a live cutscene. The two on the shore stand in for each other by day phase (configs.CinemaTimeInterval).
  content.Write("data/cinema/cinema_list.json", R"({"cinema_list":[
{"id":100,"type":1,"path":"shore_welcome","queuedPriority":1},
{"id":101,"type":1,"path":"shore_day"},
{"id":102,"type":1,"path":"shore_night"}]})");
  // Per quality level: -1 always seen, else the largest distance from the player.
  content.Write("data/cinema/cinema_quality_list.json", R"({"quality_list":[
{"id":101,"distances":[40,60,80,80,80]},
{"id":102,"distances":[40,60,80,80,80]}]})");
  for (const Cutscene& cutscene : kCutscenes)
    content.Write(fmt::format("data/cinema/{}.json", cutscene.name), R"({"playMode":0,"extend":{"renderLods":[0]}})");
  content.Write("data/cinema/cache_cinema_res.json", R"({"data":["prefab/cinema/actors/player.prefab"]})");
}

}  // namespace quorvel::sample

// A stage's cutscenes: placed ones, and configurations whose values the game's scripts give a meaning.
#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/stage_items.h"

namespace quorvel {

/// An item whose resource name is a cutscene's.
struct StageCinemaTarget : StageItemTarget {
  static Ref<StageCinemaTarget> CreateTarget(int parentID, int dataID);
  Ref<EditorData> Duplicate(Copying how) const override;
};

struct CinemaActionConfig : Object {
  int id = 0;
  float delayTime = 0;
};

struct PlayCinemaConfig : CinemaActionConfig {
  bool autoPlay = true;
};

struct StaticCinemaTrigger : Object {
  int triggerType = 0;
  int triggerParam1 = 0;
};

struct PlayCinemaPrecondition : Object {
  int cinemaId = 0;
  int status = 0;
  bool statusTrueFalse = false;
  bool andOrNext = false;
};

struct StaticCinemaConfig : PlayCinemaConfig {
  /// The copy shares the preconditions.
  Ref<StaticCinemaConfig> CopyData() const;
  bool IsEmpty() const;

  OptionalList<Ref<StaticCinemaTrigger>> triggers;
  OptionalList<Ref<PlayCinemaPrecondition>> preconditions;
  OptionalList<Ref<CinemaActionConfig>> finishOthersIfPlay;
  OptionalList<Ref<PlayCinemaConfig>> playOthersIfFinish;
  OptionalList<Ref<CinemaActionConfig>> finishOthersIfFinish;
};

struct StageDataCinemaAsset final : EditorAssetBase {
  static constexpr std::string_view NAME = "stageCinema";

  void ExportData() override;

  OptionalList<Ref<StaticCinemaConfig>> staticCinemas;
  OptionalList<Ref<StageCinemaTarget>> liveCinemas;

 private:
  void Take(const EditorAssetBase& source, Copying how) override;
};

void DescribeStageCinemas(reflect::Registry& types);

}  // namespace quorvel

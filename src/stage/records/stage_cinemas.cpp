/*
 * Copies, strips for export and describes a stage's cutscenes. The asset keeps two optional lists,
 * which are copied in different ways: configurations through `CopyData`, placed cutscenes through
 * `Duplicates`, which honours the copying mode. In both, an absent list is distinct from an empty
 * one.
 */
#include "stage/records/stage_cinemas.h"

#include "stage/records/describe_records.h"

namespace quorvel {
namespace {

// Gives the list its own entries in place of the shared ones. Each is rebuilt as exactly `T`, so
// fields of a type derived from `T` would not survive, and a null entry is not allowed. An absent
// list stays absent.
template <class T>
void Unshare(OptionalList<Ref<T>>& entries) {
  if (entries) {
    for (Ref<T>& entry : *entries) entry = MakeRef<T>(*entry);
  }
}

}  // namespace

Ref<StageCinemaTarget> StageCinemaTarget::CreateTarget(int parentID, int dataID) {
  auto record = MakeRef<StageCinemaTarget>();
  record->Identify(parentID, dataID);
  return record;
}

// Builds a `StageCinemaTarget`, so that a duplicated cutscene does not come back as a plain item.
Ref<EditorData> StageCinemaTarget::Duplicate(Copying how) const {
  const auto copy = MakeRef<StageCinemaTarget>();
  copy->Take(this, how);
  return copy;
}

Ref<StaticCinemaConfig> StaticCinemaConfig::CopyData() const {
  // The memberwise copy still refers to the source's entries; the four calls below separate them.
  // Preconditions are left out, so a change to one shows in both configurations.
  auto copy = MakeRef<StaticCinemaConfig>(*this);
  Unshare(copy->triggers);
  Unshare(copy->finishOthersIfPlay);
  Unshare(copy->playOthersIfFinish);
  Unshare(copy->finishOthersIfFinish);
  return copy;
}

// Looks at the lists alone: a configuration with an `id` and a `delayTime` but no entries still
// counts as empty.
bool StaticCinemaConfig::IsEmpty() const {
  return Items(triggers).empty() && Items(preconditions).empty() && Items(finishOthersIfPlay).empty() &&
         Items(playOthersIfFinish).empty() && Items(finishOthersIfFinish).empty();
}

void StageDataCinemaAsset::ExportData() {
  for (const Ref<StageCinemaTarget>& placed : Items(liveCinemas)) placed->baseData.reset();
}

// A list that is absent in the source leaves this asset's own untouched, while one that is present
// but empty replaces it. With three live cutscenes here, the first case keeps three and the second
// leaves none.
void StageDataCinemaAsset::Take(const EditorAssetBase& source, Copying how) {
  const auto& from = Expect<StageDataCinemaAsset>(source);
  if (from.staticCinemas) {
    staticCinemas = from.staticCinemas;
    // The assignment above copied references only; without this loop, edits would reach the
    // source's configurations.
    for (Ref<StaticCinemaConfig>& config : *staticCinemas) config = config->CopyData();
  }
  if (from.liveCinemas) liveCinemas = Duplicates(*from.liveCinemas, how);
}

void DescribeStageCinemas(reflect::Registry& types) {
  types.Class<StageCinemaTarget, StageItemTarget>("StageCinemaTarget");
  using Action = CinemaActionConfig;
  DescribeFields<Action>(types, "CinemaActionConfig", {{"id", &Action::id}, {"delayTime", &Action::delayTime}})
      .Constructor<>();
  DescribeFields<PlayCinemaConfig>(types, "PlayCinemaConfig", {{"autoPlay", &PlayCinemaConfig::autoPlay}})
      .Constructor<>();
  using Trigger = StaticCinemaTrigger;
  DescribeFields<Trigger>(types, "StaticCinemaTrigger",
                          {{"triggerType", &Trigger::triggerType}, {"triggerParam1", &Trigger::triggerParam1}})
      .Constructor<>();
  using Condition = PlayCinemaPrecondition;
  DescribeFields<Condition>(types, "PlayCinemaPrecondition",
                            {{"cinemaId", &Condition::cinemaId},
                             {"status", &Condition::status},
                             {"statusTrueFalse", &Condition::statusTrueFalse},
                             {"andOrNext", &Condition::andOrNext}})
      .Constructor<>();
  using Config = StaticCinemaConfig;
  // `IsEmpty` is registered with a getter alone, since it is worked out from the lists and not
  // stored.
  DescribeFields<Config>(types, "StaticCinemaConfig",
                         {{"triggers", &Config::triggers},
                          {"preconditions", &Config::preconditions},
                          {"finishOthersIfPlay", &Config::finishOthersIfPlay},
                          {"playOthersIfFinish", &Config::playOthersIfFinish},
                          {"finishOthersIfFinish", &Config::finishOthersIfFinish}})
      .Constructor<>()
      .Method("CopyData", &Config::CopyData)
      .Property("IsEmpty", &Config::IsEmpty);
  using Cinemas = StageDataCinemaAsset;
  DescribeFields<Cinemas>(types, "StageDataCinemaAsset",
                          {{"staticCinemas", &Cinemas::staticCinemas}, {"liveCinemas", &Cinemas::liveCinemas}});
}

}  // namespace quorvel

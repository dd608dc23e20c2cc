#pragma once

#include "engine/reflect/forward.h"
#include "foundation/singleton.h"
#include "scene/items/template_obj.h"

namespace quorvel {

/// One cutscene placed on the stage, as the cutscene client plays it.
class IStageCinemaUnit : public Object {
 public:
  using Loaded = Callback<void(std::string_view error)>;

  virtual std::string Name() const = 0;
  /// Starts loading the file; false when it could not start.
  virtual bool Load(std::string_view path, const Loaded& loaded) = 0;
  virtual bool IsLoading() const = 0;
  virtual bool IsLoaded() const = 0;
  virtual void OnLoaded() = 0;
  virtual void Play(bool immediate) = 0;
  virtual void Finish() = 0;
  virtual void Destroy() = 0;
  virtual void OnDestroy() = 0;
  /// The topmost transform above the cutscene's root, and the root's parent; none before it has loaded.
  virtual Handle<Transform> RealRoot() const = 0;
  virtual Handle<Transform> Anchor() const = 0;
  virtual bool HasAnchorBehaviour() const = 0;
};

/// What placed cutscenes need of the cutscene client and of the day-time clock; `app/` fills it. Without a client no
/// cutscene loads.
struct StageCinemaHooks : Singleton<StageCinemaHooks> {
  Callback<Ref<IStageCinemaUnit>(std::string_view name)> createUnit;
  Callback<bool(int dayPhase, std::string_view name)> isTimeIntervalLegal;
  /// The cutscene of the same group that is allowed in the phase; empty for none.
  Callback<std::string(int dayPhase, std::string_view name)> satisfiedCinemaName;
  Callback<bool(const Transform& at, std::string_view name)> isLodCanVisible;
  Callback<int()> crtDayPhase;
  /// The clock raises it when the scripts report another day phase.
  Event<int> onDayPhaseChange;
};

/// A placed cutscene: it loads and plays like an item, and follows the day phase.
class CinemaObj final : public TemplateObj {
 public:
  static constexpr std::string_view RuntimeResRootPath = "prefab/cinema/animation/", RuntimeResExName = ".asset";

  static Handle<SceneObj> AddObjComponent(SceneObject& host);

  bool Active() const override;
  bool IsLoading() const override;
  bool IsLoaded() const override;
  void Load() override;
  void Unload() override;

  const Ref<IStageCinemaUnit>& CinemaUnit() const { return _cinemaUnit; }
  bool Subscribed() const { return _subscribed; }

 protected:
  bool _IsObjCanVisible() override;
  void OnDrawGizmosSelected() override;

 private:
  void LoadByName(const std::string& name);
  void _OnDayPhaseChange(int dayPhase);
  void _OnLoaded(std::string_view error);
  void DropUnit();

  Ref<IStageCinemaUnit> _cinemaUnit;
  bool _subscribed = false;
};

void DescribeCinemaObj(reflect::Registry& types);

}  // namespace quorvel

/*
 * Splits a cutscene's extra work into an interface, a template base that keeps the data of one
 * entry, and two final kinds, which the station handles through the interface. WorkType and
 * IsUpdatable steer the station: the first picks what an event starts, the second which map a work
 * is kept in and so whether it is updated.
 */
#pragma once

#include <span>
#include <vector>

#include "cutscene/client/lists/cinema_lists.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/ordered_map.h"
#include "foundation/values/timer.h"

namespace quorvel::cinema {

class CinemaController;
class CinemaUnit;
class CSCinemaUnit;

enum class CinemaWorkType { MaterialProp = 1, Operation = 2 };

/// Extra work that a cutscene's record asks for: materials set once it has loaded, jumps that the scripts time.
class ICinemaWork : public Object {
 public:
  virtual void DoWork(CinemaUnit& player) = 0;
  virtual void OnUpdate(float deltaTime) = 0;
  virtual void OnStop() = 0;
  virtual void OnResetWithName(CinemaUnit& player, std::string_view fullName) = 0;
  virtual CinemaWorkType WorkType() const = 0;
  virtual bool IsUpdatable() const = 0;
  virtual void Dispose() = 0;
};

// Gives empty bodies for updating, stopping and resetting, so a kind overrides just what it needs;
// DoWork, WorkType and IsUpdatable stay for it to define.
template <class TData>
class CinemaParameterWork : public ICinemaWork {
 public:
  explicit CinemaParameterWork(TData data) : _data(std::move(data)) {}
  void Dispose() override {
    // Stops first and drops _data last, so _Dispose can still read the entry's data.
    OnStop();
    _Dispose();
    _data.reset();
  }
  void OnUpdate(float) override {}
  void OnStop() override {}
  void OnResetWithName(CinemaUnit&, std::string_view) override {}

 protected:
  virtual void _Dispose() {}
  std::optional<TData> _data;
};

class MaterialParameterWork final : public CinemaParameterWork<CinemaExtendJsonData::Material> {
 public:
  using CinemaParameterWork::CinemaParameterWork;
  void DoWork(CinemaUnit& player) override;
  void OnResetWithName(CinemaUnit& player, std::string_view fullName) override;
  CinemaWorkType WorkType() const override { return CinemaWorkType::MaterialProp; }
  bool IsUpdatable() const override { return false; }
};

class OperationParameterWork final : public CinemaParameterWork<CinemaExtendJsonData::Operation> {
 public:
  using CinemaParameterWork::CinemaParameterWork;
  void DoWork(CinemaUnit& player) override;
  CinemaWorkType WorkType() const override { return CinemaWorkType::Operation; }
  bool IsUpdatable() const override { return true; }
  void OnUpdate(float deltaTime) override;
  void OnStop() override;

  bool IsCanOperation(int type) const;
  void StartOperation(int type);
  void StopOperation(int type);
  int OperationType() const;

 private:
  Handle<CinemaController> _controller;
  // Present from DoWork to OnStop; without it no operation can start, stop or jump.
  std::optional<CinemaExternDataOperation> _currentOptData;
  Timer _currentOptStartTimer;
  Timer _currentOptStopTimer;
  // True while a start or stop request waits for its timer; _currentOptIsStopState tells which of
  // the two.
  bool _currentOptUpdateable = false;
  bool _currentOptIsStopState = false;
};

/// Makes one work per extend entry of each cutscene, and runs them for the players that start them.
class CinemaWorkStation final : public Object {
 public:
  using Works = std::vector<Ref<ICinemaWork>>;
  using WorkSet = std::vector<Ref<ICinemaWork>>;
  using Started = Callback<void(const Ref<CSCinemaUnit>&, const Ref<ICinemaWork>&)>;

  void Init(std::span<const CinemaListJsonData::Data> entries, std::span<const Ref<CinemaJsonData>> records);
  /// Does nothing: works start once the cutscene has really loaded.
  void StartWorkByLoaded(std::string_view, CinemaUnit&) {}
  void StartWorkByRealLoaded(const std::string& name, const Ref<CinemaUnit>& player);
  void OnEvent(const Ref<CSCinemaUnit>& unit, CinemaWorkType type, const Started& callback);
  void ResetWorks(const Ref<CinemaUnit>& player, std::string_view fullName);
  void Update(float deltaTime);
  void StopWork(const Ref<CinemaUnit>& player);
  void Release();

  // Counts sets, not works: a player with three material works and one operation work adds two,
  // one per map.
  int WorkingCount() const { return _workingList.Count() + _updatableWorkingList.Count(); }

 private:
  void Track(const Ref<CinemaUnit>& player);

  // Both static maps use the entry's path as key, so the name given to StartWorkByRealLoaded and
  // the unit's Name must equal that path to find any works.
  OrderedMap<std::string, Works> _staticLoadedWorks;
  OrderedMap<std::string, Works> _staticWaitEventWorks;
  // The address is only a key and keeps no unit alive, so Track checks it against _players before
  // a set is filled.
  OrderedMap<const CinemaUnit*, WorkSet> _workingList;
  OrderedMap<const CinemaUnit*, WorkSet> _updatableWorkingList;
  /// The players of the two maps, so that a destroyed one is not taken for a new one at the same place.
  OrderedMap<const CinemaUnit*, Weak<CinemaUnit>> _players;
};

void DescribeCinemaWorkStation(reflect::Registry& types);

}  // namespace quorvel::cinema

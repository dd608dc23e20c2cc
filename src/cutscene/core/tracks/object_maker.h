#pragma once

#include <functional>

#include "engine/base/lifetime/event.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/math/geometry.h"
#include "engine/base/ordered_map.h"

namespace quorvel::cinema {

class IUserData;
class KeyFrameNode;
class ParamData;
class StreamDataBase;
class TrackData;
class TrackNode;

/// Creators by type id.
template <class T>
class TypeObjectMaker {
 public:
  using Creator = std::function<Ref<T>()>;

  void Register(int type, Creator creator, bool replace) {
    if (!replace && mDict.Contains(type)) return Log::Warning("ID:{} has exist.", type);
    mDict.Set(type, std::move(creator));
  }

  /// None for an id without a creator.
  Ref<T> Make(int type) const {
    const Creator* creator = mDict.Find(type);
    return creator && *creator ? (*creator)() : nullptr;
  }

 private:
  OrderedMap<int, Creator> mDict;
};

class IObjectMaker {
 public:
  virtual ~IObjectMaker() = default;
  virtual Ref<ParamData> MakeParam(int type) = 0;
  virtual Ref<TrackData> MakeTrackData(int type) = 0;
  virtual Ref<TrackNode> MakeTrackNode(int type) = 0;
  virtual Ref<KeyFrameNode> MakeKeyFrameNode() = 0;
  virtual Ref<StreamDataBase> MakeStreamData(int type) = 0;
};

/// Starts with the core's own kinds. A later registration of an id replaces the earlier one.
class ClientObjectMaker : public Object, public IObjectMaker {
 public:
  ClientObjectMaker();

  /// Installs what is listed under `CinemaPlugin`, and empties the plug-in table. This must be the installed maker.
  virtual void InstallPlugins();

  void RegParamData(int type, TypeObjectMaker<ParamData>::Creator creator) {
    dictParamData().Register(type, std::move(creator), true);
  }
  void RegTrackData(int type, TypeObjectMaker<TrackData>::Creator creator) {
    dictTrackData().Register(type, std::move(creator), true);
  }
  void RegTrackNode(int type, TypeObjectMaker<TrackNode>::Creator creator) {
    dictTrackNode().Register(type, std::move(creator), true);
  }
  void RegStreamData(int type, TypeObjectMaker<StreamDataBase>::Creator creator) {
    dictStreamData().Register(type, std::move(creator), true);
  }

  Ref<ParamData> MakeParam(int type) override { return dictParamData().Make(type); }
  Ref<TrackData> MakeTrackData(int type) override { return dictTrackData().Make(type); }
  Ref<TrackNode> MakeTrackNode(int type) override { return dictTrackNode().Make(type); }
  Ref<KeyFrameNode> MakeKeyFrameNode() override;
  Ref<StreamDataBase> MakeStreamData(int type) override { return dictStreamData().Make(type); }

 protected:
  /// The tables that registering and making go through; a subclass may answer others.
  virtual TypeObjectMaker<ParamData>& dictParamData() { return mParamDataDict; }
  virtual TypeObjectMaker<TrackData>& dictTrackData() { return mTrackDataDict; }
  virtual TypeObjectMaker<TrackNode>& dictTrackNode() { return mTrackNodeDict; }
  virtual TypeObjectMaker<StreamDataBase>& dictStreamData() { return mStreamDataDict; }

 private:
  TypeObjectMaker<ParamData> mParamDataDict;
  TypeObjectMaker<TrackData> mTrackDataDict;
  TypeObjectMaker<TrackNode> mTrackNodeDict;
  TypeObjectMaker<StreamDataBase> mStreamDataDict;
};

enum class EWndType { NONEWND, TRACKWND, FRAMEWND };

/// What all cutscenes of a run share.
struct GlobalObject {
  static GlobalObject& Instance() { return Global<GlobalObject>(); }

  Ref<IObjectMaker> objectMaker;
  Callback<Ref<IUserData>()> UserDataCreator;
  // The window state of an editor; the player does not read it.
  EWndType currWndType = EWndType::NONEWND;
  Vec2 hScrollPos;
  Rect hScrollViewPort;
};

/// Throws when the game has installed none.
inline IObjectMaker& InstalledMaker() { return *GlobalObject::Instance().objectMaker; }

}  // namespace quorvel::cinema

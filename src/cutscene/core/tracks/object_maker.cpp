/*
 * Fills the tables that turn a type id into a new parameter, track, track node or other record.
 * The constructor registers the built-in kinds, and InstallPlugins then lets listed plug-ins run,
 * whose registrations may replace them. Making looks up the id and runs its creator.
 */
#include "cutscene/core/tracks/object_maker.h"

#include "cutscene/core/records/cinema_data.h"
#include "cutscene/core/tracks/plugin_table.h"
#include "cutscene/core/tracks/reflect_node.h"
#include "engine/animation/motion_clip.h"
#include "engine/render/assets/texture.h"
#include "engine/sound/sound_clip.h"

namespace quorvel::cinema {

namespace {

// The id comes from a virtual method, so one instance of each type is made just to ask for it and
// then dropped.
template <class... Params>
void AddParams(ClientObjectMaker& maker) {
  (maker.RegParamData(MakeRef<Params>()->TypeId(), &MakeRef<Params>), ...);
}

// Record and node go under the same id, so the id of a loaded track also finds the node that plays
// it.
template <class Track, class Node>
void AddTrack(ClientObjectMaker& maker) {
  maker.RegTrackData(Track::kTypeId, &MakeRef<Track>);
  maker.RegTrackNode(Track::kTypeId, &MakeRef<Node>);
}

}  // namespace

// The built-in kinds are registered here rather than through overridable hooks, as a constructor cannot reach a
// subclass's overrides; a subclass changes them through the public registrations or its own tables.
ClientObjectMaker::ClientObjectMaker() {
  AddParams<Vector3ParamData, QuaternionParamData, ComponentParamData, IntParamData, FloatParamData, BoolParamData,
            Vector2ParamData, ColorParamData, StringParamData, ObjectParamData, TransformParamData, EnumParamData,
            AssetParamData, TextureParamData, AudioClipParamData, AnimationClipParamData>(*this);

  // TrackDataComponent is no TrackKind and has no kTypeId, so its id is given directly. Only its
  // record is registered here, without a node.
  RegTrackData(DataType::PROPERTY_COMPONENT, &MakeRef<TrackDataComponent>);
  AddTrack<TrackDataReflectInt, ReflectNodeInt>(*this);
  AddTrack<TrackDataReflectFloat, ReflectNodeFloat>(*this);
  AddTrack<TrackDataReflectBool, ReflectNodeBool>(*this);
  AddTrack<TrackDataReflectVector2, ReflectNodeVector2>(*this);
  AddTrack<TrackDataReflectVector3, ReflectNodeVector3>(*this);
  AddTrack<TrackDataReflectQuaternion, ReflectNodeRotation>(*this);
  AddTrack<TrackDataReflectColor, ReflectNodeColor>(*this);
  AddTrack<TrackDataReflectObject, ReflectNodeObject>(*this);
  AddTrack<TrackDataReflectTransform, ReflectNodeTransform>(*this);
  AddTrack<TrackDataReflectString, ReflectNodeString>(*this);
  AddTrack<TrackDataReflectEnum, ReflectNodeEnum>(*this);
  AddTrack<TrackDataReflectTexture, ReflectNodeAsset<Texture>>(*this);
  AddTrack<TrackDataReflectAudioClip, ReflectNodeAsset<SoundClip>>(*this);
  AddTrack<TrackDataReflectAnimationClip, ReflectNodeAsset<MotionClip>>(*this);

  RegStreamData(DataType::ASSET, &MakeRef<AssetData>);
  RegStreamData(DataType::RES, &MakeRef<ResData>);
}

void ClientObjectMaker::InstallPlugins() {
  // Installing must come before clearing, as it reads the table. A second call with nothing newly
  // listed finds no entry, logs an error and installs nothing.
  AssemblyUtility::InstallAll(typeid(CinemaPlugin));
  AssemblyUtility::StaticTypeDict().Clear();
}

Ref<KeyFrameNode> ClientObjectMaker::MakeKeyFrameNode() { return MakeRef<KeyFrameNode>(); }

}  // namespace quorvel::cinema

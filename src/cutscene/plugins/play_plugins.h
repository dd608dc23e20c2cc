#pragma once

#include "cutscene/core/records/param_data.h"

namespace quorvel::cinema::plugins {

struct AnimationPlayParamData : ParamKind<AnimationPlayParamData, ParamData, cinema::DataType::PARAM_ANIMATION_PLAY> {
  static auto Fields(auto& self) {
    return std::tie(self.mAnimClipName, self.mFadeLength, self.mStartTime, self.mSpeed, self.mWaitOther);
  }
  static constexpr size_t kRequiredFields = 2;

  std::string mAnimClipName;
  /// In seconds, as is the start.
  float mFadeLength = 0;
  float mStartTime = 0;
  float mSpeed = 1;
  /// Starts when the other clips are over.
  bool mWaitOther = false;
};

class AudioPlayParamData : public ParamKind<AudioPlayParamData, ParamData, cinema::DataType::PARAM_AUDIO_PLAY> {
 public:
  static auto Fields(auto& self) { return std::tie(self.mMute, self.mLoop, self.mMinDistance, self.mMaxDistance); }

  AudioPlayParamData();
  Ref<ParamData> DeepCopy() const override;
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override;

  bool mMute = false;
  bool mLoop = false;
  float mMinDistance = 1;
  float mMaxDistance = 100;
  Ref<AssetParamData> mAudioClipData;
  /// What the sound follows; without such an actor it is heard the same everywhere.
  Ref<TransformParamData> mTargetData;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;
};

struct ParticlePlayParamData : ParamKind<ParticlePlayParamData, ParamData, cinema::DataType::PARAM_PARTICLE_PLAY> {
  static auto Fields(auto& self) { return std::tie(self.mPlay, self.mPause); }

  bool mPlay = false;
  bool mPause = false;
};

/// Enters the families that play particles, sounds and clips into the plug-in table.
void ListPlayPlugins();

}  // namespace quorvel::cinema::plugins

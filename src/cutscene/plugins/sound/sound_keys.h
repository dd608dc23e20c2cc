/*
 * Declares the component that sound keys act on and the three value types those keys carry. Keys
 * reach it through the setters, which raise the public events. The private Forward methods are the
 * editor's own listeners to the same events.
 */
#pragma once

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

/// Raises the cutscene's music, sound events, 2D sounds, switches and real-time parameters for the game's audio
/// handler; in an editor it plays them itself.
class SoundController : public MBCinemaEventBehaviour {
 public:
  /// Unlike other keys, sound keys start switched off.
  struct Param : EnableParam {
    // Hides the default of EnableParam for the three value types below, so a default-made key does
    // nothing until its switch is set.
    Param() : EnableParam{false} {}
  };
  struct Event : Param {
    // Lists the switch first, then the fields. A field added to the struct must be added here by
    // hand, while the defaulted comparison takes it in by itself.
    auto Fields() { return std::tie(enable, eventName); }
    // The defaulted comparison covers the base too, so two values that differ in their switch
    // alone are unequal.
    bool operator==(const Event&) const = default;
    int32_t GetHashCode() const { return FieldsHash(*this); }
    std::string ToString() const;

    std::string eventName;
  };
  struct Switch : Param {
    auto Fields() { return std::tie(enable, group, name); }
    bool operator==(const Switch&) const = default;
    int32_t GetHashCode() const { return FieldsHash(*this); }
    // Leaves the switch out of the text, so an enabled and a disabled key with the same names
    // print alike.
    std::string ToString() const { return fmt::format("[Switches]({},{})", group, name); }

    std::string group;
    std::string name;
  };
  struct RTPC : Param {
    auto Fields() { return std::tie(enable, name, value); }
    bool operator==(const RTPC&) const = default;
    int32_t GetHashCode() const { return FieldsHash(*this); }
    std::string ToString() const { return fmt::format("[RTPC]({},{})", name, value); }

    std::string name;
    double value = 0;
  };

  // Passes the controller first, so that one listener can serve several controllers and still find
  // the one that raised the event.
  quorvel::Event<SoundController&, const std::string&> OnPlayBGM;
  quorvel::Event<SoundController&, const std::string&> OnPostEvent;
  quorvel::Event<const std::string&> OnPlay2DSound;
  quorvel::Event<SoundController&, const std::string&, const std::string&> OnSwtichesChange;
  quorvel::Event<SoundController&, const std::string&, double> OnRtpcChange;

  // The values are held by copy: no script reaches them and nothing edits one in place, so sharing shows nowhere.
  const Event& BGM() const { return _bgMusic; }
  void SetBGM(const Event& value);
  const Event& PostEvent() const { return _postEvent; }
  void SetPostEvent(const Event& value);
  const Event& Play2DSound() const { return _play2DSound; }
  void SetPlay2DSound(const Event& value);
  const Switch& Switches() const { return _switches; }
  void SetSwitches(const Switch& value);
  const RTPC& Rtpc() const { return _rtpc; }
  void SetRtpc(const RTPC& value);

 protected:
  void _OnInit() override;
  void _OnDestroy() override;

 private:
  void ForwardBGM(SoundController&, const std::string& name);
  void ForwardPostEvent(SoundController&, const std::string& name);
  void ForwardPlay2DSound(const std::string& name);
  void ForwardSwitch(SoundController&, const std::string& group, const std::string& state);
  void ForwardRtpc(SoundController&, const std::string& name, double value);
  void Forward(bool forwards);

  // The five values begin disabled and with empty names, which is what the getters return before a
  // key is stored.
  Event _bgMusic;
  Event _postEvent;
  Event _play2DSound;
  Switch _switches;
  RTPC _rtpc;
  // True while the Forward methods are subscribed. Forward is the one place that sets it, and
  // _OnDestroy relies on it to unsubscribe.
  bool _forwards = false;
};

void ListSoundPlugins();

void DescribeSoundController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

#pragma once

#include "cutscene/plugins/controllers.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class DayTimeFrame;
class Texture;
}  // namespace quorvel

namespace quorvel::reflect {
template <class T>
class ClassBuilder;
}  // namespace quorvel::reflect

namespace quorvel::cinema::plugins {

/// Takes over the scene's time-of-day look while a cutscene plays. The game's day-time handler gives it a copy of the
/// day clock's current frame and makes that copy the clock's override; the value tracks then edit that frame.
class DaytimeController : public MBCinemaBehaviour {
 public:
  DaytimeController();

  /// The frame shared with the day clock.
  const Ref<DayTimeFrame>& Frame() const { return _dayTimeFrame; }
  /// Keeps the background texture of the frame held before.
  void SetFrame(Ref<DayTimeFrame> frame);
  Ref<Texture> bgTexture() const;

  bool DaytimeEnable() const { return _daytimeEnable; }
  /// A change raises `OnDaytimeEnable` or `OnDaytimeDisable`.
  void SetDaytimeEnable(bool enable);
  bool WeatherEnable() const { return _weatherEnable; }
  /// Announced also when unchanged.
  void SetWeatherEnable(bool enable);
  const std::string& NamePath() const { return _namePath; }
  /// Announced also when unchanged.
  void SetNamePath(std::string path);

  Color BgTintColor() const;
  void SetBgTintColor(Color color);
  bool BgTintColorEnable() const;
  void SetBgTintColorEnable(bool enable);

  quorvel::Event<DaytimeController&> OnDaytimeEnable;
  quorvel::Event<DaytimeController&> OnDaytimeDisable;
  quorvel::Event<DaytimeController&, bool> OnWeatherEnable;
  quorvel::Event<DaytimeController&, std::string> OnChangeDaytime;

  bool _daytimeEnable = true;
  /// The frame that the component comes with, until the game gives its own.
  Ref<DayTimeFrame> _dayTimeFrame;
  bool _weatherEnable = true;
  std::string _namePath;
};

/// Offers each value of the frame that a track drives as a property of the controller, such as `FogColor`.
void DescribeDaytimeValues(reflect::ClassBuilder<DaytimeController>& controller);

void ListDaytimePlugins();

void DescribeDaytimeController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins

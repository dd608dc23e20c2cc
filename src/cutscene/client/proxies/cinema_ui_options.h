#pragma once

#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "cutscene/plugins/controllers.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/ordered_map.h"
#include "engine/widgets/text/label.h"

namespace quorvel {
class Canvas;
class RectTransform;
namespace reflect {
class Registry;
}
}  // namespace quorvel

namespace quorvel::cinema {

class CinemaController;
class UICinemaController;

/// One option of a cutscene's own UI: a component on a UI element that jumps the running cutscene to a tag or a frame.
class UICinemaOpt : public Component {
 public:
  bool GotoEnabled = true;
  int GotoFrame = 0;
  std::string GotoTag;

  /// Binds the option to the cutscene's controller and its UI; an option off the UI stays inert.
  void Init(const Handle<CinemaController>& controller, const Handle<UICinemaController>& uiController);
  /// The jump.
  virtual void Execute();
  void Destroy() { _OnDestroy(); }

  const Handle<CinemaController>& Controller() const { return _controller; }
  const Handle<UICinemaController>& UIController() const { return _uiController; }

 protected:
  virtual void _OnInit() = 0;
  virtual void _OnDestroy() = 0;

  Handle<CinemaController> _controller;
  Handle<UICinemaController> _uiController;
  Handle<RectTransform> _rectTransform;
};

/// Forwards the clicks of a button, or the switch-on of a toggle, on its own object to `Execute` and `OnClickItem`.
class UICinemaEventSender : public UICinemaOpt {
 public:
  bool AutoExecute = false;
  std::string param;
  quorvel::Event<Handle<UICinemaEventSender>> OnClickItem;

  bool EventHolder() const { return _eventHolder; }

 protected:
  void _OnInit() override;
  void _OnDestroy() override;

 private:
  void _OnClick();
  void _OnToggle(bool on);

  bool _eventHolder = false;
};

/// "male" or "female": changes the selected avatar's gender.
class UICinemaGenderChangeButton : public UICinemaEventSender {
 public:
  void Execute() override;
  /// 1, 2, or 0 for no change.
  int Gender() const;

 protected:
  void _OnInit() override;
};

/// "teen" or "mature": changes the selected avatar's grow stage, and jumps to "nv" or "nan" by the selected gender.
class UICinemaGrowStageChangeButton : public UICinemaEventSender {
 public:
  void Execute() override;
  /// 3, 4, or 0 for no change.
  int GrowStage() const;

 protected:
  void _OnInit() override;
};

/// Draws a random hair colour, skin and face for the selected avatar.
class UICinemaAvatarRandomButton : public UICinemaEventSender {
 public:
  void Execute() override;
  /// Shared by every random button, seeded by the time once.
  static std::mt19937& Random();
};

/// Sits on the canvas of a cutscene's own UI; finds the cutscene's controller and keeps the UI's options by class.
class UICinemaController : public plugins::MBCinemaBehaviour {
 public:
  bool connectLuaScript = true;
  std::string uiName;

  const Handle<quorvel::Canvas>& Canvas() const { return _canvas; }
  const Handle<Transform>& CinemaRoot() const { return _cinemaRoot; }

  /// The first option registered under exactly `T`.
  template <class T>
  bool TryGetUIOpt(Handle<T>& result) const {
    const auto* list = _uiOptDict.Find(std::type_index(typeid(T)));
    result = list && !list->empty() ? (*list).front().template As<T>() : nullptr;
    return static_cast<bool>(result);
  }
  /// All options registered under exactly `T`, in discovery order.
  template <class T>
  bool TryGetUIOpts(std::vector<Handle<T>>& result) const {
    result.clear();
    const auto* list = _uiOptDict.Find(std::type_index(typeid(T)));
    if (!list || list->empty()) return false;
    for (const Handle<UICinemaOpt>& each : *list) result.push_back(each.template As<T>());
    return true;
  }

  /// Rebuilds the registry and initialises every option.
  void Reset();

 protected:
  void _OnAwake() override;
  void _OnInit() override;
  void _OnDestroy() override;

 private:
  Handle<quorvel::Canvas> _canvas;
  Handle<Transform> _cinemaRoot;
  OrderedMap<std::type_index, std::vector<Handle<UICinemaOpt>>> _uiOptDict;
};

/// A text element of a cutscene UI that names its font, so that the game can pick the font for the language.
class UICinemaFontText : public Label {
 public:
  const std::string& fontName() const { return _fontName; }
  /// A new name is stored and reported; the same name again does nothing.
  void SetFontName(const std::string& name);
  /// The font shown; writing it leaves the font as it is.
  Ref<Font> font() const { return GetFont(); }
  void SetFont(const Ref<Font>&) {}

  /// The text element and its new font name.
  quorvel::Event<Handle<UICinemaFontText>, std::string> OnFontIndexChange;

 private:
  std::string _fontName;
};

void DescribeCinemaUIOptions(reflect::Registry& types);

}  // namespace quorvel::cinema

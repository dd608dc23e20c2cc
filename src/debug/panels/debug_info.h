#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "engine/panels/gui.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace quorvel {

/// An on-screen panel over the game: a toggle at the top centre, the frame rate and device facts under it, a column
/// of custom buttons with a performance menu that shows and hides classes of scene objects and switches shadows, a
/// log window and a memory window.
class DebugInfo : public Component {
 public:
  using DelCustomButton = Callback<void(const std::string&)>;
  struct CustomButton {
    std::string text;
    DelCustomButton callback;
    /// The button that this one takes the place of.
    std::string replaces;
  };

  static constexpr int kMaxLogLength = 8192;

  static void Create();
  static const Handle<DebugInfo>& Instance();
  static void AddDebugLog(const std::string& text);
  static void AddCustomButton(const std::string& text, DelCustomButton callback);
  static void RemoveCustomButton(const std::string& text);
  static void ClearCustomButton();
  /// The buttons shown, in their order.
  static std::vector<std::string> ShownButtons();
  static const std::string& DebugText();

  void AddCustomButtons();
  void ToggleButton(bool show, const std::string& showText, const std::string& hideText);
  void OnClickCustionButton(const std::string& text);
  /// The frame rate, the optional particle and device lines and the delay.
  std::string InfoText() const;
  /// What each line of `InfoText` shows, in English, drawn beside it.
  std::string EnglishInfoText() const;
  /// What a custom button or a caption of the panel says, in English; empty for a text of no known button.
  static std::string English(std::string_view text);
  const std::string& FpsText() const { return m_strFPS; }

  static inline bool s_bShowForVideoVersion = true;
  static inline bool s_bShowDebugInfo = false;

  bool m_bShowDebugButtons = false;
  bool m_bEnableDebugWindow = false;
  bool m_bEnableProfilerWindow = false;
  bool showParticleInfo = false;
  bool showDeviceInfo = false;
  Rect m_debugWindowRect, m_profilerWindowRect;
  /// The last memory sample, in KiB.
  int64_t m_usedHeapSize = 0, m_scriptHeapSize = 0, m_scriptUsedSize = 0, m_totalAllocatedMemory = 0,
          m_totalReservedMemory = 0, m_totalUnusedReservedMemory = 0;
  /// Of the custom buttons, and of the text block's button; made at start.
  GuiStyle myStyle, btnStyle;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnGui() override;
  void OnDestroy() override;
  Routine UpdateFps();
  void ShowButtons();
  void LogWindow();
  void ProfilerWindow();
  static void RefreshLogSize();

  float m_timeFlow = 0;
  float m_frames = 1;
  float m_freqFPSUpdate = 1;
  std::string m_strFPS;
  float m_profilerLastUpdateTime = 0;
  float m_profilerUpdateFreq = 0.5f;
  float m_BtnHeightOffset = 0;
};

void DescribeDebugInfo(reflect::Registry& types);

}  // namespace quorvel

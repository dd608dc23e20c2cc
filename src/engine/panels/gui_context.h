#pragma once

#include <array>

#include <imgui.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/input/input.h"

struct ImGuiWindow;

namespace quorvel {

class ImageTexture;
class Material;
class Mesh;
class Texture;

inline ImVec2 ToIm(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromIm(ImVec2 v) { return {v.x, v.y}; }

/// Runs the panel library on the engine's input and drawing; private to this folder.
class GuiContext {
 public:
  /// What a window, a group, a row or a column lays out.
  struct Flow {
    bool isRow = false;
    int count = 0;
    /// A panel's own flow notes where each of its lines ends, so that the panel can end below a whole one.
    std::vector<float>* lineEnds = nullptr;
  };
  /// What a panel's body laid out in the last pass, in units below the panel's top, title bar included.
  struct PanelLines {
    /// The foot of each line of the body, top to bottom, a line being a control or a row of them.
    std::vector<float> ends;
    /// Where the lines that the body marked as its first end.
    std::optional<float> first;
  };
  struct ShownText {
    std::string text;
    Rect area;
  };

  /// Runs the components' `OnGui` and draws the result. Costs nothing while no component has one.
  static void RunPass();
  /// Throws outside a pass.
  static GuiContext& Current();

  GuiContext();
  GuiContext(const GuiContext&) = delete;
  ~GuiContext();

  /// The atlas holds only the sizes and characters that were asked for; new ones show from the next frame.
  ImFont* FontFor(int size, std::string_view text);
  /// Keeps `texture` until the pass is drawn.
  ImTextureID Use(const Ref<Texture>& texture);
  ImU32 Tinted(Color color) const;

  std::vector<Flow> flows;
  /// What `Gui::End` closes: whether it is a group, and the control number to resume at.
  std::vector<std::pair<bool, int>> opened;
  std::vector<ShownText> shown;
  int nextId = 0;
  float scale = 1;
  Color tint = kWhite;
  int clickedButton = 0;
  bool hasPointer = false;
  bool holdsPointer = false;
  bool hasKeyboard = false;
  /// The lines of each panel by its window's id, as its body last laid them out.
  std::map<ImGuiID, PanelLines> panelLines;
  /// The panel whose body runs now, if any.
  PanelLines* panel = nullptr;
  /// The windows and panels that the last pass showed, in pixels from the screen's lower left.
  std::vector<Rect> windowAreas;

 private:
  void Run();
  void Begin();
  void Finish();
  void BakeFonts();
  void FeedInput();
  void Submit(const ImDrawList& list);

  ImGuiContext* _context;
  /// The window of the whole screen, which holds the controls placed outside a window.
  ImGuiWindow* _screen = nullptr;
  bool _isInPass = false;
  bool _wasOverPanel = false;
  std::string _clipboard;
  Bytes _fontFile;
  std::map<int, ImFont*> _fonts;
  std::set<char32_t> _characters;
  /// This and earlier frames' keystrokes that the library has not been given yet.
  std::vector<Keystroke> _keystrokes;
  bool _areFontsStale = true;
  /// Each mouse button as the panels last saw it, and whether a click waits for the frame after an up that let the
  /// panels tell it from the one before.
  std::array<bool, 3> _buttonFedDown{}, _buttonOwed{};
  /// Where the pointer stays for the next frame, which gives the panels a button's change that came with it.
  std::optional<Vec2> _heldPointer;
  Ref<ImageTexture> _atlas;
  std::vector<Ref<Texture>> _used;
  Ref<Mesh> _mesh;
  Ref<Material> _material;
};

}  // namespace quorvel

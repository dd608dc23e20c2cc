// The host's panel of the test character.
#include "editor/editor_character.h"
#include "editor/editor_panels.h"
#include "editor/editor_root.h"
#include "editor/stage_editor.h"
#include "engine/panels/gui.h"
#include "stage/scene_data.h"

namespace quorvel {

void AddEditorCharacterPanel() {
  EditorPanels::Add("Test character", [](StageEditor& editor) {
    const Handle<EditorRoot> root = EditorRoot::Instance();
    // Whether a character exists decides which button shows, so a second one cannot be started
    // from here.
    if (root->GetCharacter()) {
      Gui::Label("WASD walks, the right button turns, the wheel zooms");
      if (Gui::Button("Stop walking", GuiPlace::Sized(120))) root->DestroyCharacter();
      return;
    }
    const Ref<SceneData>& data = editor.GetSceneData();
    if (data && Gui::Button("Walk the stage", GuiPlace::Sized(120))) {
      // The start is the centre of the stage, one unit above the terrain: a RealSize of 256 puts
      // it at x = z = 128.
      const float middle = data->Data().RealSize / 2;
      root->CreateCharacter({middle, data->GetTerrainHeight(middle, middle) + 1, middle});
    }
  });
}

}  // namespace quorvel

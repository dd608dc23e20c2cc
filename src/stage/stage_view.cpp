/*
 * Reaches the view through `find`: `Made` insists on one and fails otherwise, while `CurrentData`
 * passes its absence on as null.
 */
#include "stage/stage_view.h"

#include "engine/base/failure.h"
#include "stage/scene_data.h"

namespace quorvel {

StageView& StageView::Made() {
  StageView* view = find ? find(true) : nullptr;
  if (!view) Fail("StageView: nothing shows the stage");
  return *view;
}

Ref<SceneData> StageView::CurrentData() {
  const StageView* view = Existing();
  return view ? view->GetSceneData() : nullptr;
}

}  // namespace quorvel

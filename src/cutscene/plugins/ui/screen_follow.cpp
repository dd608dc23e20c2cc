/*
 * Finds where UI should hang on an actor and sets up the camera and canvas that draw it. The
 * functions keep no state of their own: a caller looks up the attach point and the camera, hands
 * the camera to InitCanvas, and asks Scale for a size by depth. Failed lookups give a null handle.
 */
#include "cutscene/plugins/ui/screen_follow.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/canvas.h"

namespace quorvel::cinema::plugins {

namespace {

constexpr std::string_view kFullWidthColon = "\uFF1A";

/// The actor and the point of "a:b" or "a：b", trimmed; an empty piece keeps the default.
std::pair<std::string, std::string> SplitFollowName(std::string_view name) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // Running up to and including the end pushes the last piece as well. An empty name therefore
  // gives one empty piece and both defaults.
  for (size_t at = 0; at <= name.size();) {
    const bool full = name.substr(at).starts_with(kFullWidthColon);
    if (at == name.size() || name[at] == ':' || full) {
      pieces.push_back(text::Trim(name.substr(start, at - start)));
      // The full-width colon takes several bytes in UTF-8, so the whole of it is skipped.
      at += full ? kFullWidthColon.size() : 1;
      start = at;
    } else {
      ++at;
    }
  }
  std::pair<std::string, std::string> names{"jiqiren", "name"};
  if (!pieces.empty() && !pieces[0].empty()) names.first = pieces[0];
  // Pieces after the second are ignored: "a:b:c" gives "a" and "b".
  if (pieces.size() > 1 && !pieces[1].empty()) names.second = pieces[1];
  return names;
}

Handle<Transform> ChildNamed(const Transform& parent, std::string_view name) {
  for (int i = 0; i < parent.ChildCount(); ++i)
    if (parent.GetChild(i)->Name() == name) return parent.GetChild(i);
  return nullptr;
}

}  // namespace

Handle<Transform> ScreenFollow::FindAttachPoint(const Handle<Transform>& from, std::string_view followGoName,
                                                int findMaxTimes, bool isEditor) {
  Handle<Transform> root = from;
  while (root && !(root->Name() == "root" && root->Parent())) root = root->Parent();
  if (!root) return nullptr;
  const auto [actor, point] = SplitFollowName(followGoName);
  Handle<Transform> node = ChildNamed(*root, actor);
  if (!node) {
    if (isEditor) Log::Error("can not find {} under root", actor);
    return nullptr;
  }
  Handle<Transform> found;
  // Each round steps to the first child and searches that node's children, so the actor's own
  // direct children are never tested. A findMaxTimes of 2 searches two such levels.
  for (int level = 0; level < findMaxTimes && !found && node->ChildCount() > 0; ++level) {
    node = node->GetChild(0);
    found = ChildNamed(*node, point);
  }
  if (!found && isEditor) Log::Error("{}下找不到name挂点！！！", followGoName);
  return found;
}

float ScreenFollow::Scale(float depth, float zThreshold, float cullDistance, float minScale) {
  if (depth <= zThreshold) return 1;
  // With threshold 10, cull distance 30 and minimum 0.5, depth 20 gives (10 * 0.5 + 10) / 20 =
  // 0.75. The cull distance must be greater than the threshold, or the divisor is not positive.
  return ((depth - zThreshold) * minScale + (cullDistance - depth)) / (cullDistance - zThreshold);
}

Handle<Camera> ScreenFollow::FindUICamera(bool isEditor, bool reuse) {
  const Handle<SceneObject> present = SceneObject::Find("UICamera");
  Handle<Camera> camera = present ? present->GetComponent<Camera>() : nullptr;
  if (isEditor) {
    if (!reuse || !camera) camera = SceneObject::Create("UICamera")->AddComponent<Camera>();
    camera->GetSceneObject()->SetName("UICamera");
    camera->clearMode = ClearMode::Depth;
    // 32 is 1 << 5, the bit of layer 5.
    camera->cullingMask = 32;
    camera->orthographic = false;
    camera->viewport = {0, 0, 1, 1};
    camera->depth = 20;
    camera->fieldOfView = 60;
    camera->farClip = 100;
    camera->nearClip = 0.01f;
  }
  if (!camera) Log::Error("cannot find UI camera");
  return camera;
}

void ScreenFollow::InitCanvas(Canvas& canvas, const Handle<Camera>& uiCamera, int sortingOrder) {
  canvas.SetMode(CanvasMode::Camera);
  canvas.SetCamera(uiCamera);
  canvas.sortingOrder = sortingOrder;
  canvas.hasExtraChannels = false;
  // Lies between the near and far clip distances that FindUICamera sets in the editor.
  canvas.SetPlaneDistance(1.732f);
}

}  // namespace quorvel::cinema::plugins

/*
 * Collects layout changes and settles them in one go. `MarkDirty` climbs to the outermost
 * rectangle concerned and queues it once, guarded by its `_awaitsLayout` flag; `Flush` takes the
 * queue in rounds and arranges each root, first horizontally and then vertically. On the way down,
 * size controllers and groups call `Layout::Measure`, which merges the answers of an object's
 * components. Widths must come first because heights may depend on them.
 */
#include "engine/widgets/layout/layout.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/layout/layout_groups.h"

namespace quorvel {
namespace {

/// A rebuild can resize a rectangle that is the root of another layout, which takes another round.
constexpr int kMaxRounds = 8;

struct LayoutQueue {
  std::vector<Handle<RectTransform>> roots;
};

// Accepts null, as a root has no parent rectangle. A group that is no longer live may still be in
// `parts.layout`, so it counts as none.
LayoutGroup* GroupOn(const RectTransform* rect) {
  LayoutGroup* group = rect ? rect->parts.layout.Get() : nullptr;
  return group && group->IsLive() ? group : nullptr;
}

// An empty handle has depth 0 and a transform without a parent has depth 1.
int DepthOf(const Handle<Transform>& transform) { return transform ? 1 + DepthOf(transform->Parent()) : 0; }

// The rectangle's own size is fitted first, since its group shares out that size, and the children
// follow once the group has placed them. Unless `wholeTree` is set, the descent ends at a
// rectangle without a group, though its own controllers have still run.
void Arrange(RectTransform& rect, int axis, bool wholeTree) {
  if (!rect.IsLive()) return;
  rect.GetSceneObject()->Notify([axis](Component& component) {
    if (auto* controller = dynamic_cast<SizeController*>(&component)) controller->FitSize(axis);
  });
  LayoutGroup* group = GroupOn(&rect);
  if (group) group->Arrange(axis);
  if (!group && !wholeTree) return;
  for (int i = 0; i < rect.ChildCount(); ++i) {
    if (auto* child = dynamic_cast<RectTransform*>(rect.Children()[i])) Arrange(*child, axis, wholeTree);
  }
}

/// Keeps the answer of the highest priority, and the largest among equals.
struct BestAnswer {
  // An answer of 30 at priority 0 gives way to 20 at priority 1, and a later 50 at priority 0 is
  // ignored. A negative answer changes nothing, whatever its priority.
  void Offer(float answer, int rank) {
    if (answer < 0 || rank < priority) return;
    value = rank > priority ? answer : std::max(value, answer);
    priority = rank;
  }

  float value = 0;
  int priority = std::numeric_limits<int>::min();
};

}  // namespace

LayoutSizes Layout::Measure(const RectTransform& rect, int axis) {
  if (axis != kHorizontal && axis != kVertical) FailIndex(axis, 2);
  // The three parts compete separately, so hints that state only a minimum leave the preferred
  // size to the other components.
  BestAnswer min, preferred, flexible;
  rect.GetSceneObject()->Notify([&](Component& component) {
    auto* source = dynamic_cast<LayoutSource*>(&component);
    if (!source) return;
    const LayoutSizes sizes = source->Measure(axis);
    min.Offer(sizes.min, source->LayoutPriority());
    preferred.Offer(sizes.preferred, source->LayoutPriority());
    flexible.Offer(sizes.flexible, source->LayoutPriority());
  });
  // Parts that nobody answered are 0. A minimum of 40 lifts a preferred size of 25 to 40.
  return {min.value, std::max(min.value, preferred.value), flexible.value};
}

void Layout::MarkDirty(RectTransform& rect) {
  // Each live group above may have to move or resize its members, so the climb ends only at a
  // parent without one.
  RectTransform* root = &rect;
  while (GroupOn(root->ParentRect().Get())) root = root->ParentRect().Get();
  // Nothing is queued twice, and a root with neither a group nor a size controller has nothing to
  // rebuild.
  if (root->_awaitsLayout || !root->IsLive() || !(GroupOn(root) || root->GetComponent<SizeController>())) return;
  root->_awaitsLayout = true;
  Global<LayoutQueue>().roots.push_back(root);
}

// Starts at `rect` without climbing to an outer group, and does not clear an earlier mark, so
// `Flush` may arrange it again.
void Layout::RebuildNow(RectTransform& rect) {
  for (const int axis : {kHorizontal, kVertical}) Arrange(rect, axis, true);
}

void Layout::Flush() {
  LayoutQueue& queue = Global<LayoutQueue>();
  // Roots still queued after the last round wait for the next call, so layouts that keep upsetting
  // each other cannot hang the frame.
  for (int round = 0; round < kMaxRounds && !queue.roots.empty(); ++round) {
    // Marks made during this round go into the emptied queue and do not disturb the list being
    // walked.
    std::vector<Handle<RectTransform>> roots = std::exchange(queue.roots, {});
    // Outer roots go first, as they can resize the inner ones. An inner root marked meanwhile
    // still has its flag set and is simply reached later in this round.
    std::ranges::stable_sort(roots, {}, [](const Handle<RectTransform>& root) { return DepthOf(root); });
    for (const Handle<RectTransform>& root : roots) {
      for (const int axis : {kHorizontal, kVertical}) {
        // Checked for each axis, because the handle may have become empty during the previous one.
        if (root) Guarded([&] { Arrange(*root, axis, false); });
      }
      // Cleared last, so that the sizes it has just set do not queue it again.
      if (root) root->_awaitsLayout = false;
    }
  }
}

void SizeFitter::SetHorizontalFit(FitMode mode) {
  if (Assign(_fit[kHorizontal], mode)) MarkDirty();
}

void SizeFitter::SetVerticalFit(FitMode mode) {
  if (Assign(_fit[kVertical], mode)) MarkDirty();
}

// Measures the same object that it resizes, so a group on it supplies the size of its members. In
// the vertical pass the widths below are already final.
void SizeFitter::FitSize(int axis) {
  if (FitOn(axis) == FitMode::Unconstrained) return;
  RectTransform& rect = *GetRectTransform();
  const LayoutSizes sizes = Layout::Measure(rect, axis);
  rect.SetSizeOnAxis(axis, FitOn(axis) == FitMode::MinSize ? sizes.min : sizes.preferred);
}

// Changes made while not live need no mark, since `OnEnable` makes one.
void SizeFitter::MarkDirty() {
  if (IsLive()) Layout::MarkDirty(*GetRectTransform());
}

void DescribeLayoutValues(reflect::Registry& types) {
  types.Enum<Alignment::TopLeft, Alignment::Top, Alignment::TopRight, Alignment::Left, Alignment::Center,
             Alignment::Right, Alignment::BottomLeft, Alignment::Bottom, Alignment::BottomRight>("Alignment");
  types.Enum<FitMode::Unconstrained, FitMode::MinSize, FitMode::PreferredSize>("FitMode");
  types.Struct<LayoutSizes>("LayoutSizes")
      .Copied()
      .Field("min", &LayoutSizes::min)
      .Field("preferred", &LayoutSizes::preferred)
      .Field("flexible", &LayoutSizes::flexible);
}

void DescribeLayout(reflect::Registry& types) {
  // `Flush` is not among the registered methods; users of the registry can mark a rectangle or
  // rebuild it at once.
  types.Class<Layout>("Layout")
      .StaticMethod("Measure", &Layout::Measure)
      .StaticMethod("MarkDirty", &Layout::MarkDirty)
      .StaticMethod("RebuildNow", &Layout::RebuildNow);
  types.Class<LayoutHints, Widget>("LayoutHints")
      .Property("MinSize", &LayoutHints::MinSize, &LayoutHints::SetMinSize, reflect::kStored)
      .Property("PreferredSize", &LayoutHints::PreferredSize, &LayoutHints::SetPreferredSize, reflect::kStored)
      .Property("Flexibility", &LayoutHints::Flexibility, &LayoutHints::SetFlexibility, reflect::kStored)
      .Property("Ignored", &LayoutHints::Ignored, &LayoutHints::SetIgnored, reflect::kStored);
  types.Class<SizeFitter, Widget>("SizeFitter")
      .Property("HorizontalFit", &SizeFitter::HorizontalFit, &SizeFitter::SetHorizontalFit, reflect::kStored)
      .Property("VerticalFit", &SizeFitter::VerticalFit, &SizeFitter::SetVerticalFit, reflect::kStored);
}

}  // namespace quorvel

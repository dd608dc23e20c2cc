// How the hero moves. Each motion is a function from its phase, 0 to 1, to a pose.

#include "actors/hero_motion.h"

#include "engine/animation/state_graph.h"

namespace quorvel::sample {
namespace {

// Clips address bones by their path below the model's root, so these must follow the tree that
// MakeRig builds in hero.cpp.
const std::string kHips = "biproot/Bip001";
const std::string kUpperBody = kHips + "/uproot";
const std::string kSpine = kUpperBody + "/Bip001 Spine";

/// Values of the parameter "speed".
constexpr float kWalkSpeed = 0.5f;
// The two speeds are the thresholds of the walk and run clips in the state "move".
constexpr float kRunSpeed = 1;

/// Euler angles. A negative pitch swings a limb forward, a positive roll swings it to the right.
struct Pose {
  // The offset of the hips from their standing height, which Record adds. Zero is standing.
  float lift = 0;
  Vec3 spine, head, leftArm, rightArm, leftLeg, rightLeg;
};

struct Motion {
  std::string_view name;
  float seconds;
  ClipWrap wrap;
  Pose (*pose)(float phase);
};

// One full swing, which is back at its start when the phase reaches 1. A looped motion must use
// whole multiples of the phase, or it jumps at the seam.
float Wave(float phase) { return std::sin(phase * 2 * kPi); }
/// Rises from 0 to 1 and falls back.
float Arch(float phase) { return std::sin(phase * kPi); }

Pose Idle(float phase) {
  // Two breaths fit into one sway of the head, so with 4 seconds a breath takes 2. The lift runs
  // from -0.016 to 0 and does not raise the hips above standing.
  const float breath = Wave(phase * 2);
  return {.lift = 0.008f * (breath - 1),
          .spine = {1.5f * breath, 0, 0},
          .head = {-2 * breath, 7 * Wave(phase), 3 * Wave(phase)},
          .leftArm = {0, 0, -8 - 2 * breath},
          .rightArm = {-12, 0, 8 + 2 * breath}};
}

Pose Stride(float phase, float reach, float lean, float bounce) {
  // Each arm swings against the leg of its side. In a walk with reach 32, at phase 0.25, the left
  // leg is at -32, forward, and the left arm at 32, back. The hips are then lowest, at -0.02; they
  // are highest at phases 0 and 0.5, when the legs pass each other. The head turns against the
  // spine and keeps facing ahead.
  const float swing = reach * Wave(phase);
  return {.lift = bounce * std::abs(Wave(phase + 0.25f)) - bounce / 2,
          .spine = {lean, swing * 0.15f, 0},
          .head = {-lean * 0.7f, swing * -0.15f, 0},
          .leftArm = {swing, 0, -10},
          .rightArm = {-swing * 0.8f - 10, 0, 10},
          .leftLeg = {-swing, 0, 0},
          .rightLeg = {swing, 0, 0}};
}

Pose Sidestep(float phase, float direction) {
  // Legs and arms open and close once per loop, the same for both directions. Only the lean of the
  // spine tells left from right.
  const float spread = 22 * Arch(phase);
  return {.lift = 0.04f * Arch(phase),
          .spine = {0, 0, -5 * direction},
          .leftArm = {0, 0, -8 - spread},
          .rightArm = {0, 0, 8 + spread},
          .leftLeg = {0, 0, -spread},
          .rightLeg = {0, 0, spread}};
}

// An amount of 0 is standing with the arms slightly out and 1 is the full leap. The jump clips
// meet at 1: "jump_start" ends there, and both "jumping" and Land begin there.
Pose Airborne(float amount) {
  return {.head = {-8 * amount, 0, 0},
          .leftArm = {0, 0, -8 - 110 * amount},
          .rightArm = {0, 0, 8 + 110 * amount},
          .leftLeg = {-40 * amount, 0, 0},
          .rightLeg = {25 * amount, 0, 0}};
}

Pose Land(float phase) {
  // The leap fades out while the hips dip and the back bends, both deepest at phase 0.5 and gone
  // at the end.
  Pose pose = Airborne(1 - phase);
  pose.lift = -0.09f * Arch(phase);
  pose.spine.x = 16 * Arch(phase);
  return pose;
}

/// A slow wind-up over the shoulder, a quick cut, and back on guard.
Pose Attack(float phase) {
  // The cut lasts from phase 0.38 to 0.55, about 0.12 of the 0.7 seconds. The effort scales the
  // whole pose, rising until 0.3 and falling from 0.7, so the clip starts and ends at rest. Both
  // need InverseLerp to stay within 0 and 1. In between, the right arm goes from -165, raised, to
  // -5.
  const float cut = InverseLerp(0.38f, 0.55f, phase);
  const float effort = InverseLerp(0, 0.3f, phase) - InverseLerp(0.7f, 1, phase);
  return {.lift = -0.05f * cut * effort,
          .spine = Vec3(Lerp(-10, 18, cut), Lerp(30, -32, cut), 0) * effort,
          .head = Vec3(0, Lerp(-22, 24, cut), 0) * effort,
          .leftArm = Vec3(Lerp(-40, 40, cut), 0, -25) * effort,
          .rightArm = Vec3(Lerp(-165, -5, cut), 0, 18) * effort,
          .leftLeg = {24 * cut * effort, 0, 0},
          .rightLeg = {-28 * cut * effort, 0, 0}};
}

Pose Greet(float phase) {
  return {.lift = 0.02f * Arch(phase),
          .spine = {0, 0, -4},
          .head = {0, 0, -7 + 3 * Wave(phase)},
          .leftArm = {-12, 0, -128 + 16 * Wave(phase)},
          .rightArm = {-12, 0, 12}};
}

Pose Ride(float phase) {
  // The legs are spread by 42 degrees to clear the llama's back. There is no lift, as the height
  // of the llama's seat counts on hips at kHipHeight.
  return {.spine = {4 + 2 * Wave(phase), 0, 0},
          .head = {-4, 0, 0},
          .leftArm = {-50, 0, 0},
          .rightArm = {-50, 0, 14},
          .leftLeg = {-35, 0, -42},
          .rightLeg = {-35, 0, 42}};
}

// The names serve as file names and as the keys that Placeholder looks up. "walk_back" runs the
// phase from 1 down to 0, which plays the stride in reverse.
constexpr Motion kMotions[] = {
    {"idle", 4, ClipWrap::Loop, &Idle},
    {"walk", 0.8f, ClipWrap::Loop, [](float phase) { return Stride(phase, 32, 3, 0.04f); }},
    {"walk_back", 0.9f, ClipWrap::Loop, [](float phase) { return Stride(1 - phase, 26, -4, 0.03f); }},
    {"walk_left", 0.45f, ClipWrap::Loop, [](float phase) { return Sidestep(phase, -1); }},
    {"walk_right", 0.45f, ClipWrap::Loop, [](float phase) { return Sidestep(phase, 1); }},
    {"run", 0.55f, ClipWrap::Loop, [](float phase) { return Stride(phase, 58, 13, 0.1f); }},
    {"jump_start", 0.2f, ClipWrap::Hold, &Airborne},
    {"jumping", 0.8f, ClipWrap::Loop, [](float phase) { return Airborne(1 + 0.08f * Wave(phase)); }},
    {"jump_end", 0.25f, ClipWrap::Hold, &Land},
    {"attack", 0.7f, ClipWrap::Once, &Attack},
    {"wave", 0.6f, ClipWrap::Loop, &Greet},
    {"ride", 1.2f, ClipWrap::Loop, &Ride},
};

Ref<MotionClip> Record(const Motion& motion, std::string_view clipName) {
  // There are 17 keys, with one at each end, so a loop's last pose meets its first. The cut of
  // Attack spans only about three of these steps, and a coarser recording would blur it.
  constexpr int kSteps = 16;
  const auto keys = [&](auto valueOf) {
    // The type of the keys follows from the function passed in, which gives positions for Move and
    // rotations for Turn.
    std::vector<TimedValue<decltype(valueOf(Pose()))>> values;
    for (int step = 0; step <= kSteps; ++step) {
      const float phase = static_cast<float>(step) / kSteps;
      values.push_back({phase * motion.seconds, valueOf(motion.pose(phase))});
    }
    return values;
  };
  // Every clip gets keys for all of these joints, even those a pose leaves out, so that no joint
  // depends on the clip before.
  const std::pair<std::string, Vec3 Pose::*> joints[] = {
      {kSpine, &Pose::spine},
      {kSpine + "/Bip001 Head", &Pose::head},
      {kSpine + "/Bip001 L UpperArm", &Pose::leftArm},
      {kSpine + "/Bip001 R UpperArm", &Pose::rightArm},
      {kHips + "/Bip001 L Thigh", &Pose::leftLeg},
      {kHips + "/Bip001 R Thigh", &Pose::rightLeg},
  };

  const auto clip = MakeRef<MotionClip>(clipName, motion.wrap);
  // Move sets the place of the hips outright, so the standing height has to be added, or they
  // would drop to the feet.
  clip->Move(kHips, keys([](const Pose& pose) { return kUp * (kHipHeight + pose.lift); }));
  for (const auto& joint : joints) {
    clip->Turn(joint.first, keys([&](const Pose& pose) { return FromEuler(pose.*joint.second); }));
  }
  return clip;
}

/// A placeholder that scripts may swap; until they do, it shows the hero's own motion.
GraphMotion Placeholder(std::string_view place, std::string_view motion, float threshold = 0) {
  // The motion must be the name of an entry in kMotions. The clip is recorded anew under the name
  // of its place, such as "empty_base_stand", apart from the saved "idle".
  return {Record(*std::ranges::find(kMotions, motion, &Motion::name), fmt::format("empty_base_{}", place)), threshold};
}

GraphLayer BaseLayer() {
  using enum ConditionTest;
  // These transitions are shared by several states. As `land` leaves both "jump_start" and
  // "jumping", a short hop can land before the airborne loop begins.
  const GraphTransition jump{"jump_start", {{"is_jumping"}}, 0.05f};
  const GraphTransition ride{"ride", {{"is_riding"}}};
  const GraphTransition forward{"move", {{"speed", Greater, 0.1f}}, 0.12f};
  const GraphTransition land{"jump_end", {{"is_jumping", IsClear}}, 0.05f};
  // "move left" serves both sides, with its clips at -1 and 1 of "side_speed", which is why both
  // sideways transitions lead to it. Values between -0.1 and 0.1 count as standing. No transition
  // leads to "wave", so it has to be started by name.
  return {
      .name = "base",
      .states =
          {
              {"stand",
               {Placeholder("stand", "idle")},
               {jump,
                forward,
                {"move back", {{"speed", Less, -0.1f}}},
                {"move left", {{"side_speed", Less, -0.1f}}},
                {"move left", {{"side_speed", Greater, 0.1f}}}}},
              {"move",
               {Placeholder("move_walkforward", "walk", kWalkSpeed), Placeholder("move_runforward", "run", kRunSpeed)},
               {jump, {"stand", {{"speed", Less, 0.1f}}}},
               "speed"},
              {"move back",
               {Placeholder("move_walkback", "walk_back")},
               {jump, {"stand", {{"speed", Greater, -0.1f}}}}},
              {"move left",
               {Placeholder("moveleft_walkleft", "walk_left", -1), Placeholder("moveleft_walkright", "walk_right", 1)},
               {jump, forward, {"stand", {{"side_speed", Greater, -0.1f}, {"side_speed", Less, 0.1f}}}},
               "side_speed"},
              {"jump_start", {Placeholder("jump_start", "jump_start")}, {land, {"jumping", {}, 0.05f, 1}}},
              {"jumping", {Placeholder("jumping", "jumping")}, {land}},
              {"jump_end", {Placeholder("jump_end", "jump_end")}, {jump, forward, {"stand", {}, 0.1f, 1}}},
              {"wave", {Placeholder("wave", "wave")}, {jump, forward}},
              {"ride", {Placeholder("ride", "ride")}, {{"stand", {{"is_riding", IsClear}}}}},
          },
      .fromAnyState = {ride}};
}

/// Slots into which the animator controller puts the clips of actions.
GraphLayer ActionLayer(std::string name, std::vector<std::string> bones) {
  constexpr int kSlots = 5;
  // The name is copied, not moved, because addSlot still reads it for the names of the clips.
  GraphLayer layer{.name = name, .states = {{"empty"}}, .includedBones = std::move(bones)};
  const auto addSlot = [&](std::string slot, std::vector<GraphTransition> exits) {
    layer.states.push_back({slot, {{MakeRef<MotionClip>(fmt::format("empty_{}_{}", name, slot))}}, std::move(exits)});
  };
  // Each skill goes back to "empty" by itself near the end of its clip. The looped slot has no
  // exits and lasts until something else ends it.
  for (int slot = 0; slot < kSlots; ++slot) addSlot(fmt::format("skill_{}", slot), {{"empty", {}, 0.12f, 0.9f}});
  addSlot("loop_skill_0", {});
  return layer;
}

}  // namespace

Ref<StateGraph> WriteHeroMotion(Content& content) {
  for (const Motion& motion : kMotions) {
    content.Save(*Record(motion, motion.name),
                 fmt::format("_artresource/character/hero/animations/{}.anim", motion.name));
  }

  const auto graph = MakeRef<StateGraph>();
  graph->SetParameters(
      {{"speed"}, {"side_speed"}, {"is_jumping", ParameterKind::Bool}, {"is_riding", ParameterKind::Bool}});
  // The upper layer starts at "uproot", so the legs keep walking while an action moves spine, head
  // and arms. The whole-body layer lists no bones, which leaves it unrestricted.
  graph->SetLayers({BaseLayer(), ActionLayer("wholebody", {}), ActionLayer("upbody", {kUpperBody})});
  content.Save(*graph, "_artresource/character/hero/hero.controller");
  return graph;
}

}  // namespace quorvel::sample

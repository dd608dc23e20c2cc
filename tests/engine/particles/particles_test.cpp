/*
 * Drives particle emitters frame by frame and compares their counts, ages, positions, bounds,
 * quads and drawn pixels with values worked out beforehand. Each case starts from a stopped
 * emitter, then either lets it emit on its own clock or places particles with Emit. A frame lasts
 * a thirtieth of a second, so frame counts convert straight into simulated time. Pausing freezes
 * the particles, while a stopped emitter still moves and ages those it has. A drawer on the
 * emitter's object turns them into geometry for a camera.
 */
#include <cstring>

#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/physics_world.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "support/engine_test.h"
#include "support/near.h"

namespace quorvel {
namespace {

using test::IsNear;
using ParticleTest = test::EngineTest;
using ParticlePixelTest = test::PixelTest;

/// A stopped emitter that sends its particles along +z at speed 1, for 2 seconds.
ParticleEmitter& Jet(const Handle<Transform>& parent = nullptr) {
  ParticleEmitter& jet = *SceneObject::Create("jet", parent)->AddComponent<ParticleEmitter>();
  jet.Stop();
  jet.shape.kind = EmitShape::Kind::Point;
  jet.startSpeed = {1};
  jet.startLifetime = {2};
  return jet;
}

// The first 28 frames end at 0.93 s, inside the delay of 1 s. After 75 frames the cycle is 1.5 s
// old: the five particles of the burst have travelled 1.5, and ten more, born every 0.1 s up to
// 1.0, follow 0.1 apart. The duration of 1.05 s leaves no room for an eleventh.
TEST_F(ParticleTest, ACycleEmitsEvenlyAndRunsOut) {
  ParticleEmitter& jet = Jet();
  jet.loops = false;
  jet.duration = 1.05f;
  jet.startDelay = 1;
  jet.bursts = {{0, 5}};
  jet.Play();
  Step(28);
  EXPECT_EQ(jet.ParticleCount(), 0);
  Step(47);
  ASSERT_EQ(jet.ParticleCount(), 15);
  EXPECT_THAT(jet.Particles()[0].position, IsNear({0, 0, 1.5f}));
  for (int i = 1; i <= 10; ++i) EXPECT_NEAR(jet.Particles()[4 + i].position.z, 1.5f - i * 0.1f, 1e-3);
  // Emission is over, but living particles keep the emitter playing. The last is born 2 s after
  // Play and dies at 4 s, before the 4.5 s reached below.
  EXPECT_TRUE(jet.IsPlaying());
  StepSeconds(2);
  EXPECT_TRUE(jet.IsStopped());
}

// Fifteen frames at double speed simulate 1 s, in which ten particles would be born, but the limit
// keeps seven. The first is born at 0.1 s, so its age is 0.9 and stays so through the pause.
// Stopping then ends only the emission: three more frames add 0.2 s to that age.
TEST_F(ParticleTest, PausingStoppingAndTheLimit) {
  ParticleEmitter& jet = Jet();
  ParticleEmitter& child = Jet(jet.GetTransform());
  jet.maxParticles = 7;
  jet.simulationSpeed = 2;
  jet.Play(false);
  Step(15);
  EXPECT_EQ(jet.ParticleCount(), 7);
  EXPECT_TRUE(child.IsStopped());
  jet.Pause();
  StepSeconds(5);
  EXPECT_NEAR(jet.Particles()[0].age, 0.9f, 1e-3);
  jet.Play();
  jet.Stop();
  Step(3);
  EXPECT_NEAR(jet.Particles()[0].age, 1.1f, 1e-3);
  StepSeconds(1);
  EXPECT_EQ(jet.ParticleCount(), 0);
  jet.Emit(100);
  EXPECT_EQ(jet.ParticleCount(), 7);
  jet.GetSceneObject()->SetActive(false);
  EXPECT_EQ(jet.ParticleCount(), 0);
}

// The yaw of 90 degrees turns the emitter's +z into the world's +x. After 1 s the fall is 9.81 / 2
// = 4.905, straight down in the world in spite of the roll of 40 degrees. The move to z = 7 comes
// after the emission, so it carries only the local particle along.
TEST_F(ParticleTest, OnlyLocalParticlesFollowTheEmitter) {
  for (const ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
    ParticleEmitter& jet = Jet();
    jet.space = space;
    jet.gravityScale = 1;
    jet.GetTransform()->SetEulerAngles({0, 90, 40});
    jet.Emit(1);
    jet.GetTransform()->SetPosition({0, 0, 7});
    Step(30);
    EXPECT_THAT(MultiplyPoint(jet.ParticlesToWorld(), jet.Particles()[0].position),
                IsNear({1, -4.905f, space == ParticleSpace::Local ? 7 : 0}));
  }
}

TEST_F(ParticleTest, ShapesScatterAroundAGivenPosition) {
  using Kind = EmitShape::Kind;
  // Each check gets the offset from the given position and the velocity. On the cube's mesh the
  // direction is the face's normal, so its dot product with a point of that face is half an edge,
  // 0.5.
  const std::pair<Kind, bool (*)(Vec3, Vec3)> cases[] = {
      {Kind::Sphere, [](Vec3 at, Vec3 way) { return Length(at) <= 1.001f && Dot(at, way) >= 0; }},
      {Kind::Hemisphere, [](Vec3 at, Vec3) { return at.z >= 0; }},
      {Kind::Cone, [](Vec3 at, Vec3 way) { return at.z == 0 && Angle(way, kForward) < 25.1f; }},
      {Kind::Box, [](Vec3 at, Vec3) { return Bounds(kZero, kOne).Contains(at); }},
      {Kind::Circle, [](Vec3 at, Vec3 way) { return at.z == 0 && way.z == 0; }},
      {Kind::Mesh, [](Vec3 at, Vec3 way) { return std::abs(Dot(at, way) - 0.5f) < 1e-3f; }}};
  ParticleEmitter& jet = Jet();
  jet.shape.meshRenderer = CreatePrimitive(Primitive::Cube)->GetComponent<MeshRenderer>();
  const Vec3 origin{4, 0, 0};
  for (const auto& [kind, fits] : cases) {
    jet.shape.kind = kind;
    jet.Clear();
    jet.Emit(200, {.position = origin, .addsShape = true});
    Bounds spread(origin, kZero);
    for (const LiveParticle& particle : jet.Particles()) {
      ASSERT_TRUE(fits(particle.position - origin, particle.velocity)) << static_cast<int>(kind);
      spread.Encapsulate(particle.position);
    }
    EXPECT_GT(spread.Size().x, 0.8f);
    jet.Emit(1, {.position = origin});
    EXPECT_EQ(jet.Particles().back().position, origin);
  }
}

// A step works on several particles at once; each must come out as a step of its own would leave it, bit for bit,
// with the others untouched, while those whose time is up drop out in between.
TEST_F(ParticleTest, AStepMovesEachParticleAsOnItsOwn) {
  for (const bool speedChanges : {false, true}) {
    SCOPED_TRACE(speedChanges);
    ParticleEmitter& jet = Jet();
    jet.space = ParticleSpace::World;
    jet.gravityScale = 0.7f;
    jet.spin = Varied::Between(-90, 120);
    if (speedChanges) jet.speedOverLife = Curve::Line(0, 1, 1, 0.25f);
    for (int i = 0; i < 9; ++i) {
      const float n = static_cast<float>(i);
      jet.Emit(1, {.position = Vec3(n * 0.3f, -n, 1 / (n + 1)),
                   .velocity = Vec3(1.5f - n, n * n * 0.1f, -0.7f),
                   .lifetime = i % 3 == 1 ? 0.05f * n : 3.0f + n,
                   .size = 0.1f + n,
                   .color = Color(i == 0 ? -0.0f : 0.1f * n, -0.0f, 2 + n, 0.5f)});
    }
    // This copy is stepped by plain arithmetic beside the emitter. The position uses the velocity
    // from before the step plus half the step's pull, and the curve is read at the age from before
    // the step, so reordering these lines would change the expected bits.
    std::vector<LiveParticle> expected(jet.Particles().begin(), jet.Particles().end());
    const Vec3 pull = PhysicsWorld::Gravity() * jet.gravityScale;
    for (int frame = 0; frame < 12; ++frame) {
      Step();
      const float seconds = Time::Delta();
      std::erase_if(expected, [&](LiveParticle& particle) {
        const float speed = speedChanges ? jet.speedOverLife.Evaluate(particle.age / particle.lifetime) : 1;
        particle.position += (particle.velocity + pull * (seconds / 2)) * (seconds * speed);
        particle.velocity += pull * seconds;
        particle.roll += particle.spin * seconds;
        particle.age += seconds;
        return particle.age >= particle.lifetime;
      });
      ASSERT_EQ(jet.ParticleCount(), std::ssize(expected));
      for (size_t i = 0; i < expected.size(); ++i) {
        // Comparing bytes also tells -0.0 from 0.0, which == does not, so the signs of the zeros
        // in the colours have to survive.
        EXPECT_EQ(std::memcmp(&jet.Particles()[i], &expected[i], sizeof(LiveParticle)), 0) << "particle " << i;
      }
    }
    EXPECT_LT(jet.ParticleCount(), 9);
    jet.GetSceneObject()->SetActive(false);
  }
}

TEST_F(ParticleTest, SimulatingToATimeIsRepeatableAndSurvivesCopying) {
  ParticleEmitter& jet = Jet();
  ParticleEmitter& child = Jet(jet.GetTransform());
  child.shape.kind = EmitShape::Kind::Sphere;
  // Simulate starts again from zero and takes the child along: 1.55 s at ten a second gives 15
  // particles. The scattered directions repeat too, and the frames stepped afterwards leave the
  // particles where they are.
  jet.Simulate(1.55f);
  ASSERT_EQ(child.ParticleCount(), 15);
  const Vec3 first = child.Particles()[3].position;
  jet.Simulate(9);
  jet.Simulate(1.55f);
  Step(3);
  EXPECT_EQ(child.Particles()[3].position, first);

  jet.sizeOverLife = Curve::Line(0, 1, 1, 3);
  jet.colorOverLife = Gradient::Between(kWhite, kClear);
  const Ref<ParticleEmitter> copy = Instantiate(jet);
  // The first particle is born at 0.1 s, so at 1.1 s it is halfway through its 2 s: the size lies
  // midway from 1 to 3, the alpha midway from 1 to 0.
  copy->Simulate(1.1f);
  EXPECT_NEAR(copy->SizeOf(copy->Particles()[0]), 2, 1e-3);
  EXPECT_NEAR(copy->ColorOf(copy->Particles()[0]).a, 0.5f, 1e-3);
}

TEST_F(ParticleTest, TheQuadsFollowTheCountOfParticles) {
  const auto camera = SceneObject::Create()->AddComponent<Camera>();
  ParticleEmitter& jet = Jet();
  const auto drawer = jet.GetSceneObject()->AddComponent<ParticleDrawer>();
  jet.Pause();
  // The count repeats, grows and shrinks on one drawer. The mesh may have room for more quads than
  // there are particles, and its indices span that whole room, so the corners past the count must
  // be collapsed to a point.
  for (const int count : {3, 3, 17, 1}) {
    jet.Clear();
    jet.Emit(count, {.color = kRed});
    Mesh& quads = *drawer->GeometryFor(*camera).mesh;
    ASSERT_TRUE(quads.IsStreamed());
    const int room = quads.VertexCount() / 4;
    ASSERT_GE(room, count);
    ASSERT_EQ(quads.Indices().size(), 6u * room);
    EXPECT_EQ(std::ranges::max(quads.Indices()), 4u * room - 1);
    const std::vector<StreamedVertex> vertices = quads.StreamedVertices();
    const Vec2 cornerUvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    ASSERT_EQ(std::ssize(vertices), 4 * room);
    for (int corner = 0; corner < 4 * count; ++corner) {
      EXPECT_EQ(vertices[corner].color, Color32::From(kRed));
      EXPECT_EQ(vertices[corner].uv, cornerUvs[corner % 4]);
    }
    // The room left over draws nothing.
    for (int corner = 4 * count; corner < 4 * room; ++corner) EXPECT_EQ(vertices[corner].position, kZero);
  }
}

// At first no frame passes between a change and the reading, so the bounds have to follow the
// particles themselves. They leave a particle's whole size on each side: size 1 gives extents of
// 1.
TEST_F(ParticleTest, TheBoundsFollowTheParticlesWithinAFrame) {
  ParticleEmitter& jet = Jet();
  const auto drawer = jet.GetSceneObject()->AddComponent<ParticleDrawer>();
  jet.Pause();
  jet.Emit(1, {.position = Vec3(0, 2, 0), .size = 1});
  EXPECT_THAT(drawer->WorldBounds().center, IsNear(Vec3(0, 2, 0)));
  jet.Clear();
  jet.Emit(1, {.position = Vec3(0, -3, 0), .size = 1});
  EXPECT_THAT(drawer->WorldBounds().center, IsNear(Vec3(0, -3, 0)));
  EXPECT_THAT(drawer->WorldBounds().extents, IsNear(Vec3(1)));
  // A new frame sees a new size over life, though the paused particle has not changed.
  jet.sizeOverLife = Curve::Flat(4);
  Step();
  EXPECT_THAT(drawer->WorldBounds().extents, IsNear(Vec3(4)));

  // A step moves the bounds with the particles and lets go of those whose time is up.
  jet.Clear();
  jet.sizeOverLife = {};
  jet.Emit(1, {.position = Vec3(0, 8, 0), .velocity = kZero, .lifetime = 0.01f, .size = 1});
  jet.Emit(1, {.position = Vec3(0, 2, 0), .velocity = Vec3(0, 0, 30), .lifetime = 10, .size = 1});
  EXPECT_THAT(drawer->WorldBounds().center, IsNear(Vec3(0, 5, 0)));
  jet.Play();
  // One step outlasts the lifetime of 0.01 s but ends before the first emission at 0.1 s, so the
  // survivor is alone.
  Step();
  const Vec3 moved = jet.Particles()[0].position;
  ASSERT_EQ(jet.ParticleCount(), 1);
  EXPECT_GT(moved.z, 0);
  EXPECT_THAT(drawer->WorldBounds().center, IsNear(moved));
  EXPECT_THAT(drawer->WorldBounds().extents, IsNear(Vec3(1)));
}

// A drawer with nothing to draw is seen by no camera, so that the pose it hangs on is not read for it.
TEST_F(ParticleTest, ADrawerIsSeenOnlyWhileItHasParticles) {
  const auto camera = SceneObject::Create()->AddComponent<Camera>();
  ParticleEmitter& jet = Jet();
  jet.GetTransform()->SetPosition(camera->GetTransform()->Forward() * 5.0f);
  const auto drawer = jet.GetSceneObject()->AddComponent<ParticleDrawer>();
  jet.Pause();
  Step();
  EXPECT_FALSE(drawer->IsVisible());
  jet.Emit(1, {.velocity = kZero, .size = 1});
  Step();
  EXPECT_TRUE(drawer->IsVisible());
  jet.Clear();
  Step(2);
  EXPECT_FALSE(drawer->IsVisible());
}

// The extent bounds the sizes over life from the ages and lifetimes, without asking the curve for each particle: it
// must hold every particle's size, and not stray far above the largest.
TEST_F(ParticleTest, TheExtentHoldsEverySizeOverLife) {
  // A key holds time, value and the slopes in and out. The bump is zero at both keys, yet between
  // them it is 4t(1 - t), which reaches 1 in the middle, so the key values alone are no bound. The
  // looped curve runs four times in a life. The stepped one jumps from 1 to -3, and a negative
  // size counts by its magnitude, 3.
  Curve bump;
  bump.keys = {{0, 0, 0, 4}, {1, 0, -4, 0}};
  Curve looped = Curve::Line(0, 2, 0.25f, 0.5f);
  looped.postWrap = CurveWrap::Loop;
  Curve stepped;
  stepped.keys = {{0, 1, 0, kInfinity}, {0.5f, -3, 0, 0}, {1, 0.5f, 0, 0}};
  const struct {
    Curve curve;
    float most;
  } cases[] = {{Curve::Line(0, 1, 1, 0.2f), 1}, {bump, 1}, {looped, 2}, {stepped, 3}};
  for (const auto& [curve, most] : cases) {
    ParticleEmitter& jet = Jet();
    jet.sizeOverLife = curve;
    jet.startLifetime = Varied::Between(0.5f, 2);
    jet.startSize = Varied::Between(0.2f, 1);
    jet.emissionRate = 20;
    jet.Play();
    for (int frame = 0; frame < 45; ++frame) {
      // Without newborns, the youngest share of life grows.
      if (frame == 15) jet.Stop();
      Step();
      float largest = 0;
      for (const LiveParticle& particle : jet.Particles()) largest = std::max(largest, std::abs(jet.SizeOf(particle)));
      ASSERT_GE(jet.Extent().size, largest) << "frame " << frame;
      ASSERT_LE(jet.Extent().size, jet.Extent().startSize * most * 1.001f) << "frame " << frame;
    }
    jet.GetSceneObject()->SetActive(false);
  }

  // Particles of one age and lifetime are bounded by their own size.
  ParticleEmitter& jet = Jet();
  jet.sizeOverLife = Curve::Line(0, 1, 1, 0.2f);
  jet.Emit(4, {.lifetime = 1, .size = 2});
  // After 0.4 s of a 1 s life the curve gives 0.68 and the size is 1.36; a bound taken from the
  // curve's peak would be 2.
  Step(12);
  EXPECT_NEAR(jet.Extent().size, jet.SizeOf(jet.Particles()[0]), 1e-4);
  EXPECT_LT(jet.Extent().size, 1.5f);
}

TEST_F(ParticlePixelTest, ParticlesFaceTheCameraOrStretchAlongTheirWay) {
  const auto camera = SceneObject::Create()->AddComponent<Camera>();
  // The camera looks along +x, across the particles' way, which is +z. A unit covers 16 pixels, so
  // the heights 2 and -2 land on rows 96 and 32, around the centre at 64.
  camera->GetTransform()->SetLocalPose({-10, 0, 0}, FromEuler(0, 90, 0));
  camera->orthographic = true;
  camera->orthographicSize = 4;
  camera->clearMode = ClearMode::Color;
  camera->backgroundColor = kBlack;
  ParticleEmitter& jet = Jet();
  const auto drawer = jet.GetSceneObject()->AddComponent<ParticleDrawer>();
  jet.Emit(1, {.position = Vec3(0, 2, 0), .color = kRed});
  jet.Emit(1, {.position = Vec3(0, -2, 0), .color = kRed});
  jet.Pause();
  const auto redAt = [&](int x, int y) { return Screen::Capture().Pixel(x, y).r; };
  Step();
  EXPECT_EQ(redAt(64, 96) + redAt(64, 32), 2 * 255);
  EXPECT_EQ(redAt(64, 64) + redAt(88, 96), 0);
  drawer->facing = ParticleFacing::Stretched;
  drawer->lengthScale = 4;
  Step();
  // Column 88 is 24 pixels, or 1.5 units, to the side: beyond a square of size 1, but within the
  // stretched length. Row 112, one unit above the particle, stays black because stretching does
  // not widen it.
  EXPECT_EQ(redAt(88, 96), 255);
  EXPECT_EQ(redAt(64, 112), 0);

  // The quality switches take drawing and moving out.
  QualitySwitches::disableParticleSystemRender = true;
  Step();
  EXPECT_EQ(redAt(88, 96), 0);
  QualitySwitches::disableParticleSystemRender = false;
  QualitySwitches::disableParticleSystemUpdate = true;
  jet.Play();
  const float age = jet.Particles()[0].age;
  Step(3);
  EXPECT_EQ(jet.Particles()[0].age, age);
  EXPECT_EQ(redAt(88, 96), 255);
  // The switches are static, so one left on would carry over into later tests of the same process.
  QualitySwitches::disableParticleSystemUpdate = false;
}

}  // namespace
}  // namespace quorvel

/*
 * Checks that the caster manager lets go of what it made when disposed, and that it keeps nothing
 * when a caster can't be made.
 */
#include "actions/action_test.h"
#include "engine/render/gizmos.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, DisposingTheManagerEndsEveryFlightAndFreesItsEffect) {
  const auto flight = Launch(AttFlyTrailType::Line);
  Advance(0.1f);
  ASSERT_EQ(casters.Count(), 1);
  const Mat4 drawing = Gizmos::CurrentMatrix();
  casters.OnDrawGizmos();
  // Gizmo drawing must leave the shared matrix as it found it.
  EXPECT_EQ(Gizmos::CurrentMatrix(), drawing);
  casters.Dispose();
  EXPECT_EQ(casters.Count(), 0);
  // The test's own reference keeps the flight readable after the manager has dropped it.
  EXPECT_FALSE(flight->IsNotDisposed());
  EXPECT_FALSE(flight->GetGFX());
}

TEST_F(ActionTest, ACasterThatCannotBeMadeIsLoggedAndNotKept) {
  EXPECT_FALSE(casters.CreateSubCaster(nullptr, hero->GetNode(), victim->GetNode(), false));
  EXPECT_FALSE(casters.CreateLineCaster(nullptr, hero->GetNode(), victim->GetNode()));
  EXPECT_EQ(casters.Count(), 0);
  EXPECT_EQ(log.TakeErrors(), 2);
}

}  // namespace
}  // namespace quorvel::test

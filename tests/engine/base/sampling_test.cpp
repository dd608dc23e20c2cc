/*
 * Checks curves, colour gradients and the random source against values that can be worked out by
 * hand from a few keys or bounds.
 */
#include <gmock/gmock.h>

#include "engine/base/math/curve.h"
#include "engine/base/math/gradient.h"
#include "engine/base/math/random.h"

namespace quorvel {
namespace {

TEST(Curve, InterpolatesStepsAndWraps) {
  // A quarter of the way along, 3t² - 2t³ is 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(Curve::Eased(0, 0, 2, 1).Evaluate(0.5f), 0.15625f);
  Curve line = Curve::Line(1, 10, 3, 30);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 15);
  EXPECT_EQ(line.Evaluate(9), 30);
  EXPECT_EQ(line.Evaluate(NAN), 10);
  line.preWrap = CurveWrap::PingPong;
  line.postWrap = CurveWrap::Loop;
  // PingPong mirrors 0.5 about the start at 1, giving 1.5; Loop takes the length of 2 off 3.5,
  // giving 1.5 too.
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 15);
  EXPECT_FLOAT_EQ(line.Evaluate(3.5f), 15);
  // The infinite outgoing tangent holds 50 until the key at 3. A second key at time 2 is refused
  // with -1.
  EXPECT_EQ(line.AddKey({2, 50, 0, kInfinity}), 1);
  EXPECT_EQ(line.AddKey({2, 0}), -1);
  EXPECT_EQ(line.Evaluate(2.9f), 50);
}

TEST(Gradient, BlendsColourAndOpacityApart) {
  Gradient gradient{{{kRed, 0.25f}, {kBlue, 0.75f}}, {{0, 0}, {1, 1}}};
  EXPECT_EQ(gradient.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
  // 0.125 lies before the first colour key, so red holds while opacity is already blending.
  EXPECT_EQ(gradient.Evaluate(0.125f), Color(1, 0, 0, 0.125f));
  gradient.stepped = true;
  EXPECT_EQ(gradient.Evaluate(0.3f), kBlue);
}

TEST(RandomSource, RepeatsBySeedAndKeepsItsBounds) {
  RandomSource random(5), twin(5);
  EXPECT_EQ(random.NextBits(), twin.NextBits());
  std::set<int> rising, falling;
  for (int i = 0; i < 200; ++i) {
    rising.insert(random.Range(-1, 2));
    // The second bound is left out in either direction, so this gives 0 to 2 and never -1.
    falling.insert(random.Range(2, -1));
    EXPECT_LE(Length(random.InSphere()), 1.00001f);
  }
  EXPECT_THAT(rising, testing::ElementsAre(-1, 0, 1));
  EXPECT_THAT(falling, testing::ElementsAre(0, 1, 2));
  EXPECT_EQ(random.Range(4, 4), 4);
  EXPECT_NE(NewUuid(), NewUuid());
}

}  // namespace
}  // namespace quorvel

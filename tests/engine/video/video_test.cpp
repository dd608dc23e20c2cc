/*
 * Encodes small films in memory, plays them through a VideoPlayer and compares single pixels of
 * the screen with the expected colors. The player is driven by its callbacks: being prepared
 * starts it, and its end or failure is counted. Damaged films are tried both through the player
 * and directly on the reader.
 */
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/video/film_reader.h"
#include "engine/video/film_writer.h"
#include "engine/video/video_player.h"
#include "support/corruption.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

/// Twice as wide as high. Its upper half is white; its lower half is red for half of the film, then blue.
Bytes RedThenBlue(int pictures) {
  // At 10 pictures a second, 10 pictures last one second and turn from red to blue at 0.5.
  return EncodeFilm(pictures, 10, [&](int index) {
    Bitmap picture(32, 16);
    picture.Fill(Color32::From(kWhite));
    Bitmap lower(32, 8);
    lower.Fill(Color32::From(index < pictures / 2 ? kRed : kBlue));
    // Rows count from the bottom, so pasting at 0, 0 covers the lower half.
    picture.Paste(lower, 0, 0);
    return picture;
  });
}

void ExpectOnScreen(int x, int y, Color expected) {
  // The tolerance leaves room for small color changes on the way through the encoder.
  EXPECT_LT(Distance(Screen::Capture().Pixel(x, y).ToColor().ToVec4(), expected.ToVec4()), 0.1f) << x << ", " << y;
}

using VideoTest = test::PixelTest;

TEST_F(VideoTest, AFilmIsPreparedDrawnOverItsCameraAndEndsOnce) {
  const Handle<VideoPlayer> player = SceneObject::Create()->AddComponent<VideoPlayer>();
  player->targetCamera = SceneObject::Create()->AddComponent<Camera>();
  player->SetAddress(folder.Write("film.mp4", RedThenBlue(10)));
  int ends = 0;
  // Prepare alone shows nothing moving; playback starts from this callback.
  player->prepared.Add([](VideoPlayer& ready) { ready.Play(); });
  player->ended.Add([&](VideoPlayer&) { ++ends; });
  player->Prepare();

  Step(2);
  EXPECT_NEAR(player->Length(), 1, 0.01);
  // A film twice as wide as high fills a band from y = 32 to 96 of the square 128 pixel screen, so
  // 40 lies in its lower half and 88 in its upper.
  ExpectOnScreen(64, 40, kRed);
  ExpectOnScreen(64, 88, kWhite);
  // Now past 0.5 seconds but short of the end at 1; the next 0.6 seconds cross it.
  StepSeconds(0.6f);
  ExpectOnScreen(64, 40, kBlue);
  EXPECT_EQ(ends, 0);
  StepSeconds(0.6f);
  EXPECT_EQ(ends, 1);

  // Playing again after the end starts from the first picture, hence red.
  player->Play();
  Step();
  ExpectOnScreen(64, 40, kRed);
}

TEST_F(VideoTest, ADamagedFilmIsLoggedAndFails) {
  const Handle<VideoPlayer> player = SceneObject::Create()->AddComponent<VideoPlayer>();
  player->SetAddress(folder.Write("film.mp4", "no film at all"));
  int failures = 0;
  player->failed.Add([&](VideoPlayer&) { ++failures; });
  // Play without a Prepare before it has to open the film itself, and reports the failure just
  // once.
  player->Play();
  Step(3);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(log.TakeErrors("film.mp4"), 1);

  test::ExpectSurvivesCorruption(RedThenBlue(2), [](ByteView file) {
    FilmReader film({file.begin(), file.end()});
    // One second is well past a film of two pictures, so the reader also runs over the end of
    // damaged data.
    film.Advance(1);
    film.Picture();
  });
}

}  // namespace
}  // namespace quorvel

// The editor program in a real window under a virtual X server, driven by real input events: it picks a brush,
// paints, undoes, redoes and saves, and its pictures are read back.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/math/numeric.h"
#include "engine/base/text/text.h"
#include "engine/render/assets/bitmap.h"
#include "support/emulator.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// On a loaded machine, or under the sanitizers, each step may take long; none waits longer than this.
constexpr seconds kStartTime{600};
constexpr seconds kStepTime{120};
constexpr int kWidth = 1280, kHeight = 720;
/// The share of the view's middle that its swaying grass may change between two pictures of the same stage.
constexpr float kSwaying = 0.01f;

/// A program started with `arguments` and the environment plus `extra`, its output into `log`. One still running
/// when this goes is stopped, and killed if it does not stop.
class Process {
 public:
  Process(const std::vector<std::string>& arguments, const std::string& log, const std::vector<std::string>& extra = {},
          int passedFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Handed on as descriptor 3, which the child keeps.
    if (passedFd >= 0) posix_spawn_file_actions_adddup2(&actions, passedFd, 3);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = extra;
    for (char** entry = environ; *entry; ++entry) {
      const std::string_view line(*entry);
      const bool replaced = std::ranges::any_of(
          extra, [&](const std::string& mine) { return line.starts_with(mine.substr(0, mine.find('=') + 1)); });
      if (!replaced) environment.emplace_back(line);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int refused = posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (refused) Fail("{} cannot be started", arguments[0]);
  }
  Process(const Process&) = delete;
  ~Process() {
    if (_code) return;
    kill(_pid, SIGTERM);
    if (!Wait(seconds(20))) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
  }

  /// Its exit code, once it has ended within `timeout`; a signal counts as 128 and its number.
  std::optional<int> Wait(Clock::duration timeout) {
    for (const auto due = Clock::now() + timeout; !_code; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
      int status = 0;
      if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else if (Clock::now() > due) {
        break;
      }
    }
    return _code;
  }

 private:
  pid_t _pid = 0;
  std::optional<int> _code;
};

/// Polls `ready` until it holds or `timeout` has passed.
bool WaitFor(Clock::duration timeout, const std::function<bool()>& ready) {
  for (const auto due = Clock::now() + timeout; Clock::now() < due;) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return ready();
}

/// An X dump of the whole screen (ZPixmap, 24 or 32 bits a pixel) as a picture, the bottom row first.
Bitmap ReadXwd(const Bytes& file) {
  const auto field = [&](size_t index) {
    if ((index + 1) * 4 > file.size()) Fail("The screen dump is cut short");
    const uint8_t* at = file.data() + index * 4;
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 | static_cast<uint32_t>(at[2]) << 8 |
           at[3];
  };
  const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                 bitsPerPixel = field(11), rowSize = field(12), colors = field(19);
  if (bitsPerPixel != 32 || width > 8192 || height > 8192) Fail("The screen dump is not of 32-bit pixels");
  const size_t start = headerSize + static_cast<size_t>(colors) * 12;
  if (start + static_cast<size_t>(rowSize) * height > file.size() || rowSize < width * 4) {
    Fail("The screen dump is cut short");
  }
  Bitmap picture(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* pixel = file.data() + start + y * rowSize + x * 4;
      // Blue is the lowest byte of the pixel's value.
      const bool lowFirst = byteOrder == 0;
      const uint8_t blue = lowFirst ? pixel[0] : pixel[3], green = lowFirst ? pixel[1] : pixel[2],
                    red = lowFirst ? pixel[2] : pixel[1];
      picture.SetPixel(static_cast<int>(x), static_cast<int>(height - 1 - y), {red, green, blue, 255});
    }
  }
  return picture;
}

/// The middle half of a picture: a quarter of its width and height in from each side.
struct Middle {
  int x0, y0, x1, y1;
  explicit Middle(const Bitmap& picture)
      : x0(picture.Width() / 4), y0(picture.Height() / 4), x1(picture.Width() * 3 / 4), y1(picture.Height() * 3 / 4) {}
  int Count() const { return (x1 - x0) * (y1 - y0); }
};

/// The share of the middle's pixels in which a channel differs by more than a faint flicker; the stage is dim.
float ChangedShare(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 1;
  const Middle middle(a);
  int changed = 0;
  for (int y = middle.y0; y < middle.y1; ++y) {
    for (int x = middle.x0; x < middle.x1; ++x) {
      const Color32 p = a.Pixel(x, y), q = b.Pixel(x, y);
      const int most = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      changed += most > 16;
    }
  }
  return static_cast<float>(changed) / static_cast<float>(middle.Count());
}

/// For each of the middle's blocks of 8 x 8 pixels, whether its mean colour differs by more than a shade: a thin
/// blade or post that sways within its block hardly moves the mean, while ground that rises or a view that moves does.
std::vector<bool> ChangedBlocks(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) Fail("The pictures differ in size");
  constexpr int kBlock = 8;
  const Middle middle(a);
  std::vector<bool> changed;
  for (int y = middle.y0; y + kBlock <= middle.y1; y += kBlock) {
    for (int x = middle.x0; x + kBlock <= middle.x1; x += kBlock) {
      int sum[2][3] = {};
      for (int dy = 0; dy < kBlock; ++dy) {
        for (int dx = 0; dx < kBlock; ++dx) {
          const Color32 p = a.Pixel(x + dx, y + dy), q = b.Pixel(x + dx, y + dy);
          sum[0][0] += p.r, sum[0][1] += p.g, sum[0][2] += p.b;
          sum[1][0] += q.r, sum[1][1] += q.g, sum[1][2] += q.b;
        }
      }
      int most = 0;
      for (int channel = 0; channel < 3; ++channel) most = std::max(most, std::abs(sum[0][channel] - sum[1][channel]));
      changed.push_back(most > 10 * kBlock * kBlock);
    }
  }
  return changed;
}

/// The share of the `among` blocks that `changed` marks, or of all blocks when `among` is empty.
float BlockShare(const std::vector<bool>& changed, const std::vector<bool>& among = {}) {
  int marked = 0, counted = 0;
  for (size_t block = 0; block < changed.size(); ++block) {
    if (!among.empty() && !among[block]) continue;
    marked += changed[block];
    ++counted;
  }
  return counted == 0 ? 0.0f : static_cast<float>(marked) / static_cast<float>(counted);
}

/// The share of the middle's pixels that look like a panel: its near-black, grey background or its blue title bar.
float PanelShare(const Bitmap& picture) {
  const Middle middle(picture);
  int panel = 0;
  for (int y = middle.y0; y < middle.y1; ++y) {
    for (int x = middle.x0; x < middle.x1; ++x) {
      const Color32 p = picture.Pixel(x, y);
      const bool grey = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 6 && p.r < 40;
      const bool title = std::abs(p.r - 41) < 6 && std::abs(p.g - 74) < 6 && std::abs(p.b - 122) < 6;
      panel += grey || title;
    }
  }
  return static_cast<float>(panel) / static_cast<float>(middle.Count());
}

/// How many distinct colours, in steps of 16, the middle shows: a stage shows many, a flat panel few.
int ColourCount(const Bitmap& picture) {
  const Middle middle(picture);
  std::vector<bool> seen(4096);
  int count = 0;
  for (int y = middle.y0; y < middle.y1; ++y) {
    for (int x = middle.x0; x < middle.x1; ++x) {
      const Color32 p = picture.Pixel(x, y);
      const size_t key = static_cast<size_t>((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
      if (!seen[key]) count += (seen[key] = true);
    }
  }
  return count;
}

/// A pixel by its row from the top of the window; the pictures keep the bottom row first.
Color32 At(const Bitmap& picture, int x, int row) { return picture.Pixel(x, picture.Height() - 1 - row); }

/// How many pixels of the brush outline's bright green the middle columns show between two rows from the top.
int OutlinePixels(const Bitmap& picture, int top, int bottom) {
  int count = 0;
  for (int row = top; row < bottom; ++row) {
    for (int x = picture.Width() / 4; x < picture.Width() * 3 / 4; ++x) {
      const Color32 p = At(picture, x, row);
      count += p.g >= 200 && p.r <= 100 && p.b <= 100;
    }
  }
  return count;
}

/// The share of the middle's pixels for which `is` holds.
float ShareOf(const Bitmap& picture, const std::function<bool(Color32)>& is) {
  const Middle middle(picture);
  int count = 0;
  for (int y = middle.y0; y < middle.y1; ++y) {
    for (int x = middle.x0; x < middle.x1; ++x) count += is(picture.Pixel(x, y));
  }
  return static_cast<float>(count) / static_cast<float>(middle.Count());
}

/// Water's blue, and the static blocks' yellow boxes.
bool Watery(Color32 p) { return p.b > p.r + 25 && p.b > 90; }
bool Yellow(Color32 p) { return p.r > 180 && p.g > 160 && p.b < 110; }

/// A run of rows from the top, first and last included.
struct Rows {
  int first, last;
  int Middle() const { return (first + last) / 2; }
};

/// The runs of at least `least` rows between `top` and `bottom` in column `x` whose pixels `is` holds for.
std::vector<Rows> RunsAt(const Bitmap& picture, int x, int top, int bottom, const std::function<bool(Color32)>& is,
                         int least) {
  std::vector<Rows> runs;
  int start = -1;
  for (int row = top; row <= bottom; ++row) {
    const bool inside = row < bottom && row < picture.Height() && is(At(picture, x, row));
    if (inside && start < 0) start = row;
    if (!inside && start >= 0) {
      if (row - start >= least) runs.push_back({start, row - 1});
      start = -1;
    }
  }
  return runs;
}

bool Near(Color32 p, Color32 q, int within) {
  return std::abs(p.r - q.r) <= within && std::abs(p.g - q.g) <= within && std::abs(p.b - q.b) <= within;
}

/// The panels' colours: a title bar in front or behind, a section's header and a button, none under the pointer.
bool PanelTitle(Color32 p) { return Near(p, {41, 74, 122, 255}, 4) || Near(p, {10, 10, 10, 255}, 3); }
bool SectionHeader(Color32 p) { return Near(p, {34, 62, 89, 255}, 5); }
bool PanelButton(Color32 p) { return Near(p, {53, 71, 99, 255}, 5); }

/// Whether a panel's area, in rows from the top, looks the same in both pictures.
bool SameArea(const Bitmap& a, const Bitmap& b, int x0, int top, int x1, int bottom) {
  for (int row = top; row < bottom; ++row) {
    for (int x = x0; x < x1; ++x) {
      const Color32 p = At(a, x, row), q = At(b, x, row);
      if (std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 16) return false;
    }
  }
  return true;
}

class DrivenEditorTest : public testing::Test {
 public:
  ~DrivenEditorTest() override {
    _editor.reset();
    _server.reset();
  }

  /// Starts the X server on a display that it finds free, and answers whether it came up. A display named by
  /// QUORVEL_TEST_DISPLAY, of the test's size, is used in its place.
  bool StartServer() {
    if (const char* display = std::getenv("QUORVEL_TEST_DISPLAY")) {
      _display = display;
      return true;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    _server.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                             fmt::format("{}x{}x24", kWidth, kHeight), "-nolisten", "tcp"},
                    folder.Path("xvfb.log"), std::vector<std::string>{}, ends[1]);
    close(ends[1]);
    std::string number;
    pollfd waiting{ends[0], POLLIN, 0};
    for (const auto due = Clock::now() + kStepTime; Clock::now() < due && !number.ends_with('\n');) {
      if (poll(&waiting, 1, 1000) <= 0) continue;
      char piece[16];
      const ssize_t count = read(ends[0], piece, sizeof(piece));
      if (count <= 0) break;
      number.append(piece, static_cast<size_t>(count));
    }
    close(ends[0]);
    if (!number.ends_with('\n')) return false;
    _display = ":" + std::string(text::Trim(number));
    return true;
  }

  /// Runs an X tool on the display to its end; false when it failed or did not end in time.
  bool Run(std::vector<std::string> arguments, const std::string& output = {}) {
    const std::string log = output.empty() ? folder.Path("tools.log") : output;
    if (!output.empty()) files::Remove(output);
    Process tool(arguments, log, {"DISPLAY=" + _display});
    return tool.Wait(kStepTime) == 0;
  }

  /// The window that the program opened, by its title.
  std::string FindWindow(const std::string& title = "Quorvel editor") {
    std::string window;
    WaitFor(kStartTime, [&] {
      if (!Run({"xdotool", "search", "--name", "^" + title + "$"}, folder.Path("window.txt"))) return false;
      const std::vector<std::string> found =
          text::Split(files::ReadText(folder.Path("window.txt")), '\n', text::Empties::Drop);
      if (!found.empty()) window = found.front();
      return !window.empty();
    });
    return window;
  }

  Bitmap Screen() {
    const std::string dump = folder.Path("screen.xwd");
    if (!Run({"xwd", "-root", "-silent", "-out", dump})) Fail("The screen cannot be dumped");
    return ReadXwd(files::Read(dump));
  }

  /// The screen once two dumps a second apart show nearly the same middle, so that streaming and fading have settled.
  /// The view's grass sways in the wind and never holds still: it moves a few tenths of a percent of the middle in a
  /// second, which a settled screen may keep.
  Bitmap Settled() {
    Bitmap last = Screen();
    WaitFor(kStepTime, [&] {
      std::this_thread::sleep_for(seconds(1));
      Bitmap next = Screen();
      const bool same = ChangedShare(last, next) < kSwaying;
      last = std::move(next);
      return same;
    });
    return last;
  }

  bool Point(int x, int y) {
    return Run({"xdotool", "mousemove", "--window", _window, std::to_string(x), std::to_string(y)});
  }
  bool Click(int x, int y) { return Point(x, y) && Run({"xdotool", "click", "1"}); }

  // A screen that stays the same for a second may only show that the editor drew no frame in it, which on a loaded
  // machine takes longer; and the frame of an edit draws the brush outline from the new heights over ground that the
  // next frame rebuilds. The two below move the pointer and wait for frames that show it, which the editor draws after
  // all the input before, and so after the frame of the edit.

  /// The screen once the editor has drawn its panels after all input so far: the Quit button lights up under the
  /// pointer and goes dark again when the pointer has left it for `x`, `y`.
  Bitmap PanelsDrawn(int x, int y) {
    // Inside the Save and the Quit button of the Stage panel, clear of their labels.
    const auto lit = [&] {
      const Bitmap picture = Screen();
      const Color32 save = At(picture, 14, 93), quit = At(picture, 152, 93);
      return std::min({quit.r - save.r, quit.g - save.g, quit.b - save.b}) > 16;
    };
    EXPECT_TRUE(Point(152, 93) && WaitFor(kStartTime, lit)) << "the Quit button did not light up under the pointer";
    EXPECT_TRUE(Point(x, y) && WaitFor(kStepTime, [&] { return !lit(); })) << "the Quit button stayed lit";
    return Settled();
  }

  /// The screen once the editor has drawn the view after all input so far, the pointer in the middle: the brush
  /// outline follows the pointer up out of the middle and back into it.
  Bitmap ViewDrawn() {
    const auto outline = [&](bool up) {
      const Bitmap picture = Screen();
      const int above = OutlinePixels(picture, 10, kHeight / 4),
                middle = OutlinePixels(picture, kHeight / 4, kHeight * 3 / 4);
      return up ? above > 0 && middle == 0 : above == 0 && middle > 0;
    };
    EXPECT_TRUE(Point(kWidth / 2, 90) && WaitFor(kStepTime, [&] { return outline(true); }))
        << "the brush outline did not follow the pointer up";
    EXPECT_TRUE(Point(kWidth / 2, kHeight / 2) && WaitFor(kStepTime, [&] { return outline(false); }))
        << "the brush outline did not follow the pointer back";
    return Settled();
  }
  bool Key(const std::string& keys) { return Run({"xdotool", "key", keys}); }

  /// Whether the bar of play mode stands at the top of the middle: its blue title, where the stage view is otherwise.
  bool ShowsPlayBar() {
    const Bitmap picture = Screen();
    int title = 0;
    for (int row = 6; row < 40; ++row) {
      for (int x = kWidth / 2 - 160; x < kWidth / 2 + 160; ++x) {
        const Color32 p = At(picture, x, row);
        title += std::abs(p.r - 41) < 6 && std::abs(p.g - 74) < 6 && std::abs(p.b - 122) < 6;
      }
    }
    return title > 2000;
  }

  /// F5 plays the stage and F5 stops, each held until the window shows it however slow the frames. Answers the
  /// game's picture, and expects the editing panels back.
  Bitmap PlayedPicture() {
    const Bitmap editing = Settled();
    const auto toggle = [&](bool playing) {
      const bool pressed = Run({"xdotool", "keydown", "F5"});
      const bool shown = pressed && WaitFor(kStepTime, [&] { return ShowsPlayBar() == playing; });
      Run({"xdotool", "keyup", "F5"});
      return shown;
    };
    EXPECT_TRUE(toggle(true)) << "F5 did not play the stage";
    const Bitmap played = Settled();
    EXPECT_GT(ChangedShare(editing, played), 0.02f) << "playing shows the editing view";
    EXPECT_GT(ColourCount(played), 6) << "the game's picture is flat";
    EXPECT_TRUE(toggle(false)) << "F5 did not stop playing";
    // The panels are back and answer the pointer.
    PanelsDrawn(kWidth / 2, kHeight / 2);
    return played;
  }

  /// Starts the editor on a copy of the sample's source, and waits for its first picture.
  void Open() {
    ASSERT_TRUE(StartServer()) << files::ReadText(folder.Path("xvfb.log"));
    const std::string project = folder.Path("project");
    std::filesystem::copy(QUORVEL_SAMPLE_SOURCE, project, std::filesystem::copy_options::recursive);
    const std::string log = folder.Path("editor.log");
    _editor.emplace(test::BuiltProgram({QUORVEL_EDITOR, "--project", project, "--home", folder.Path("home"), "--size",
                                        fmt::format("{}x{}", kWidth, kHeight)}),
                    log, std::vector<std::string>{"DISPLAY=" + _display});
    _window = FindWindow();
    ASSERT_FALSE(_window.empty()) << files::ReadText(log);
    ASSERT_TRUE(WaitFor(kStartTime, [&] { return text::Contains(files::ReadText(log), "Editing Assets/"); }))
        << files::ReadText(log);
    PanelsDrawn(kWidth / 2, kHeight / 2);
  }

  /// Control+Z tapped once in 12 ms, faster than the editor draws a frame, undoes the area that "Add area" made: the
  /// Areas panel looks as it did before. Its title bar is left out, as the click on its button leaves the panel in
  /// front with a lit title.
  void ShortTapUndoes() {
    constexpr int kAreasTop = 202, kAreasBottom = 355, kColumn = 295;
    const Bitmap before = PanelsDrawn(kWidth / 2, kHeight / 2);
    ASSERT_TRUE(Click(52, 221));
    const Bitmap added = PanelsDrawn(kWidth / 2, kHeight / 2);
    ASSERT_FALSE(SameArea(before, added, 0, kAreasTop, kColumn, kAreasBottom)) << "no area was added";
    ASSERT_TRUE(Run({"xdotool", "key", "--delay", "12", "ctrl+z"}));
    const bool undone =
        WaitFor(kStepTime, [&] { return SameArea(before, Screen(), 0, kAreasTop, kColumn, kAreasBottom); });
    EXPECT_TRUE(undone) << "a tap of Control+Z shorter than a frame did not undo";
  }

  /// The headers of the Stage tools panel's sections, top to bottom: that panel ends the right-hand column, and its
  /// headers stand below its title bar, the column's last, clear of their labels' ends.
  std::vector<Rows> StageToolsSections(const Bitmap& picture) {
    const std::vector<Rows> titles = RunsAt(picture, kWidth - 8, 0, kHeight, PanelTitle, 18);
    if (titles.empty()) return {};
    return RunsAt(picture, kWidth - 130, titles.back().last + 1, kHeight, SectionHeader, 14);
  }

  /// The buttons between two rows of the Stage tools panel, found by their left ends.
  static std::vector<Rows> ButtonsBetween(const Bitmap& picture, int top, int bottom) {
    return RunsAt(picture, kWidth - 285, top, bottom, PanelButton, 14);
  }

  /// The ocean seed's fill at the middle of the view shows water there. The controls are found by their place in the
  /// Stage tools panel: its sections are, in order, Copy stages, Tasks, Preview picture, Ocean seed and Item filter.
  void FillShowsWater() {
    constexpr int kColumn = kWidth - 250;
    // Copy stages folded and the ocean seed opened.
    std::vector<Rows> sections = StageToolsSections(PanelsDrawn(kWidth / 2, kHeight / 2));
    ASSERT_EQ(sections.size(), 5u) << "the Stage tools panel does not show its five sections";
    ASSERT_TRUE(Click(kColumn, sections[0].Middle()));
    sections = StageToolsSections(PanelsDrawn(kWidth / 2, kHeight / 2));
    ASSERT_EQ(sections.size(), 5u);
    ASSERT_TRUE(Click(kColumn, sections[3].Middle()));
    Bitmap before = PanelsDrawn(kWidth / 2, kHeight / 2);
    // Its first button seeds in the middle of the view.
    sections = StageToolsSections(before);
    ASSERT_EQ(sections.size(), 5u);
    std::vector<Rows> buttons = ButtonsBetween(before, sections[3].last, sections[4].first);
    ASSERT_FALSE(buttons.empty()) << "the ocean seed shows no button";
    ASSERT_TRUE(Click(kColumn, buttons.front().Middle()));
    // The panel scrolled to its end keeps the ocean seed's header and the item filter's last: Fill is the seed's
    // last button. A busy editor may show the seed's new buttons only after a scroll, so it scrolls until they show.
    Rows seed{0, 0};
    const bool seeded = WaitFor(kStepTime, [&] {
      if (!Point(kColumn, kHeight - 60)) return false;
      for (int turn = 0; turn < 10; ++turn) Run({"xdotool", "click", "5"});
      before = PanelsDrawn(kWidth / 2, kHeight / 2);
      sections = StageToolsSections(before);
      if (sections.size() < 2) return false;
      seed = sections[sections.size() - 2];
      buttons = ButtonsBetween(before, seed.last, sections.back().first);
      return buttons.size() >= 2;
    });
    ASSERT_TRUE(seeded) << "the seeded ocean seed shows no Fill";
    ASSERT_TRUE(Click(kColumn, buttons.back().Middle()));
    const Bitmap filled = PanelsDrawn(kWidth / 2, kHeight / 2);
    EXPECT_GT(ShareOf(filled, Watery), ShareOf(before, Watery) + 0.05f)
        << "the fill showed no water: " << ShareOf(before, Watery) << " of the view before, " << ShareOf(filled, Watery)
        << " after";
    // Undone, the water goes.
    ASSERT_TRUE(Run({"xdotool", "key", "--delay", "12", "ctrl+z"}));
    EXPECT_TRUE(WaitFor(kStepTime, [&] { return ShareOf(Screen(), Watery) < ShareOf(before, Watery) + 0.01f; }))
        << "the undone water is still shown";
    // Folding the section hides the seed.
    ASSERT_TRUE(Click(kColumn, seed.Middle()));
    Settled();
  }

  /// A stroke of the height brush's Block add shows the block's box under the pointer.
  void BlockStrokeShowsABlock() {
    // Brushing on, which picks the height brush, the Tools panel folded to make room, and the operation Block add.
    ASSERT_TRUE(Click(kWidth - 280, 41));
    Settled();
    ASSERT_TRUE(Click(kWidth - 287, 191));
    Settled();
    ASSERT_TRUE(Click(kWidth - 150, 171));
    Settled();
    ASSERT_TRUE(Click(kWidth - 250, 298));
    const Bitmap before = ViewDrawn();
    ASSERT_TRUE(Run({"xdotool", "mousedown", "1"}));
    Settled();
    ASSERT_TRUE(Run({"xdotool", "mouseup", "1"}));
    const Bitmap stroked = ViewDrawn();
    EXPECT_GT(ShareOf(stroked, Yellow), ShareOf(before, Yellow) + 0.002f)
        << "the block stroke showed no block: " << ShareOf(before, Yellow) << " of the view before, "
        << ShareOf(stroked, Yellow) << " after";
  }

  test::TempFolder folder;
  std::optional<Process> _server, _editor;
  std::string _display, _window;
};

/// The game's picture of the stage with the stroke differs from that without it, and playing changes no edit: the
/// stroke is undone and redone around the second play. The ground streamed in while playing may show another detail
/// in the distance afterwards, so the undo and the redo are seen against the view after each play.
template <class Hold>
void PlayTheEditAndWithout(DrivenEditorTest& test, const Hold& hold) {
  const auto changes = [&](const Bitmap& from) {
    return WaitFor(kStepTime, [&] { return ChangedShare(from, test.Screen()) > 0.02f; });
  };
  const Bitmap withEdit = test.PlayedPicture();
  const Bitmap edited = test.Settled();
  EXPECT_TRUE(hold("ctrl", "z", [&] { return changes(edited); })) << "undo after playing left the stroke";
  const Bitmap withoutEdit = test.PlayedPicture();
  const Bitmap undone = test.Settled();
  EXPECT_TRUE(hold("ctrl", "y", [&] { return changes(undone); })) << "redo after playing did not bring it back";
  EXPECT_GT(ChangedShare(withEdit, withoutEdit), 0.02f) << "the game's picture does not show the stroke";
}

TEST_F(DrivenEditorTest, ABrushStrokeIsPaintedUndoneRedoneAndSavedAndTheStageStaysInTheMiddle) {
  // A screen counts as settled when it stays the same for a second, and an emulated editor takes longer to draw one
  // frame of this size; the editor's own and its window's tests cover it there.
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  ASSERT_TRUE(StartServer()) << files::ReadText(folder.Path("xvfb.log"));
  const std::string project = folder.Path("project");
  std::filesystem::copy(QUORVEL_SAMPLE_SOURCE, project, std::filesystem::copy_options::recursive);
  const std::string stage = project + "/assets/prefab/stage/stage_1/stage_1.asset";
  const std::string log = folder.Path("editor.log");
  _editor.emplace(test::BuiltProgram({QUORVEL_EDITOR, "--project", project, "--home", folder.Path("home"), "--size",
                                      fmt::format("{}x{}", kWidth, kHeight), "--screenshot", folder.Path("saved.png")}),
                  log, std::vector<std::string>{"DISPLAY=" + _display});
  _window = FindWindow();
  ASSERT_FALSE(_window.empty()) << files::ReadText(log);
  ASSERT_TRUE(WaitFor(kStartTime, [&] { return text::Contains(files::ReadText(log), "Editing Assets/"); }))
      << files::ReadText(log);
  const Bitmap opened = PanelsDrawn(kWidth / 2, kHeight / 2);
  EXPECT_LT(PanelShare(opened), 0.25f) << "a panel covers the middle of the view";
  EXPECT_GT(ColourCount(opened), 6);

  // The brushes' panel heads the right-hand column: brushing on, then the height brush from the list.
  ASSERT_TRUE(Click(kWidth - 280, 41));
  Settled();
  ASSERT_TRUE(Click(kWidth - 150, 67));
  Settled();
  ASSERT_TRUE(Click(kWidth - 150, 93));
  Settled();
  // Folding the tools' panel below makes room for the brush's strength, and the fold is kept.
  ASSERT_TRUE(Click(kWidth - 287, 191));
  EXPECT_TRUE(WaitFor(kStepTime, [&] {
    return text::Contains(files::TryRead(folder.Path("home/editor/layout.txt")).has_value()
                              ? files::ReadText(folder.Path("home/editor/layout.txt"))
                              : std::string(),
                          "folded Tools");
  }));
  Settled();
  ASSERT_TRUE(Run({"xdotool", "mousemove", "--window", _window, std::to_string(kWidth - 135), "197", "click",
                   "--repeat", "2", "--delay", "80", "1"}));
  Settled();
  // Control goes up last: "key ctrl+a" lets it go before the A, and a frame between the two flies the view left.
  ASSERT_TRUE(Run({"xdotool", "keydown", "ctrl", "key", "a", "keyup", "ctrl", "type", "--delay", "50", "17"}));
  ASSERT_TRUE(Key("Return"));
  // A click on an empty panel takes the keyboard from the field.
  ASSERT_TRUE(Click(150, 420));

  // The brush's outline follows the pointer, so the picture before the stroke has it in the middle too.
  const Bitmap before = ViewDrawn();
  const auto shows = [&](const Bitmap& picture, bool stroke) {
    return WaitFor(kStepTime, [&] {
      const float change = ChangedShare(picture, Screen());
      return stroke ? change > 0.02f : change < kSwaying;
    });
  };
  ASSERT_TRUE(Run({"xdotool", "mousedown", "1"}));
  EXPECT_TRUE(shows(before, true)) << "the stroke changed nothing in the view";
  ASSERT_TRUE(Run({"xdotool", "mouseup", "1"}));
  const Bitmap painted = ViewDrawn();

  // A shortcut is held until the view shows what it did, however slow the frames.
  const auto hold = [&](const std::string& modifier, const std::string& key, const std::function<bool()>& done) {
    const bool pressed = Run({"xdotool", "keydown", modifier, "keydown", key});
    const bool held = pressed && done();
    Run({"xdotool", "keyup", key, "keyup", modifier});
    return held;
  };
  EXPECT_TRUE(hold("ctrl", "z", [&] { return shows(before, false); })) << "undo left the stroke";
  EXPECT_TRUE(hold("ctrl", "y", [&] { return shows(before, true); })) << "redo did not bring the stroke back";
  // The rebuilt ground may shade a few cells otherwise, but it is the stroke's. The view is compared in blocks, whose
  // means the swaying grass, trees and posts hardly move: pixel by pixel they change up to a few percent of the middle
  // between two pictures of the same stage, as much as the stroke itself. The redo is held to the blocks the stroke
  // changed, so that what sways elsewhere does not count against a short stroke on a slow machine.
  const Bitmap redone = ViewDrawn();
  const std::vector<bool> stroked = ChangedBlocks(before, painted);
  const float stroke = BlockShare(stroked), drift = BlockShare(ChangedBlocks(painted, redone), stroked);
  EXPECT_GT(stroke, 0.01f) << "the stroke changed only " << stroke << " of the view's blocks";
  EXPECT_LT(drift, 0.5f) << "the stroke changed " << stroke << " of the view's blocks; its redo looks otherwise in "
                         << drift << " of them";
  PlayTheEditAndWithout(*this, hold);

  const std::string original = files::ReadText(QUORVEL_SAMPLE_SOURCE "/assets/prefab/stage/stage_1/stage_1.asset");
  EXPECT_TRUE(hold("ctrl", "s", [&] { return WaitFor(kStepTime, [&] { return files::ReadText(stage) != original; }); }))
      << "the stage was not saved";
  // With nothing unsaved, Escape quits without asking, and the last frame is saved.
  ASSERT_TRUE(Run({"xdotool", "keydown", "Escape"}));
  const std::optional<int> exitCode = _editor->Wait(kStepTime);
  Run({"xdotool", "keyup", "Escape"});
  EXPECT_EQ(exitCode, 0) << files::ReadText(log);
  ASSERT_TRUE(files::IsFile(folder.Path("saved.png")));
  const Bitmap saved = Bitmap::Decode(files::Read(folder.Path("saved.png")));
  ASSERT_EQ(saved.Width(), kWidth);
  ASSERT_EQ(saved.Height(), kHeight);
  EXPECT_LT(PanelShare(saved), 0.25f) << "a panel covers the middle of the view";
  EXPECT_GT(ColourCount(saved), 6);
  EXPECT_GT(ChangedShare(before, saved), 0.02f) << "the saved picture does not show the stroke";
}

TEST_F(DrivenEditorTest, AShortTapIsHandledAndAFillAndABlockStrokeShowInTheView) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  ShortTapUndoes();
  FillShowsWater();
  BlockStrokeShowsABlock();
}

TEST_F(DrivenEditorTest, TheViewPanelsItemsSwitchHidesTheStagesItemsAndShowsThemAgain) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  // The switch "Items" of the View panel, which ends the left-hand column; trees and rocks stand in the first view.
  // The view is compared in blocks, whose means the swaying grass hardly moves.
  constexpr int kItemsX = 16, kItemsY = 685;
  const Bitmap shown = PanelsDrawn(kWidth / 2, kHeight / 2);
  const auto changed = [&] { return BlockShare(ChangedBlocks(shown, Screen())); };
  ASSERT_TRUE(Click(kItemsX, kItemsY));
  Settled();
  ASSERT_TRUE(Point(kWidth / 2, kHeight / 2));
  float hidden = 0;
  EXPECT_TRUE(WaitFor(kStepTime, [&] { return (hidden = changed()) > 0.01f; }))
      << "the items stayed in the view: " << hidden << " of its blocks changed";
  ASSERT_TRUE(Click(kItemsX, kItemsY));
  Settled();
  ASSERT_TRUE(Point(kWidth / 2, kHeight / 2));
  float back = 1;
  EXPECT_TRUE(WaitFor(kStepTime, [&] { return (back = changed()) < hidden / 4; }))
      << "the items did not come back: " << back << " of the view's blocks differ, " << hidden << " without them";
}

/// The corner of the selected area's green outline that stands highest in the view, in pixels from the left and the
/// top: the left end of the outline's top row.
std::optional<Vec2> TopCorner(const Bitmap& picture) {
  const Middle middle(picture);
  const auto green = [](Color32 p) { return p.g > 180 && p.r < 90 && p.b < 90; };
  for (int row = middle.y0; row < middle.y1; ++row) {
    for (int x = middle.x0; x < middle.x1; ++x) {
      if (!green(At(picture, x, row))) continue;
      int left = x;
      for (int below = row; below < row + 4; ++below) {
        for (int other = middle.x0; other < left; ++other) {
          if (green(At(picture, other, below))) left = other;
        }
      }
      return Vec2(static_cast<float>(left), static_cast<float>(row + 2));
    }
  }
  return std::nullopt;
}

TEST_F(DrivenEditorTest, WithBrushingOnADragFromACornerOfTheSelectedAreaMovesTheCorner) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  // "Add area" selects a square in the middle of the view, outlined in green. A button takes a click only while the
  // pointer stays on it until the editor has drawn a frame.
  ASSERT_TRUE(Click(52, 221));
  Settled();
  std::optional<Vec2> corner;
  ASSERT_TRUE(WaitFor(kStepTime, [&] {
    return (corner = TopCorner(PanelsDrawn(kWidth / 2, kHeight / 2))).has_value();
  })) << "the selected area is not outlined";
  const auto brushing = [&] {
    EXPECT_TRUE(Click(kWidth - 280, 41));
    Settled();
  };
  brushing();
  const int x = ToInt(corner->x), y = ToInt(corner->y);
  ASSERT_TRUE(Point(x, y));
  Settled();
  ASSERT_TRUE(Run({"xdotool", "mousedown", "1"}));
  Settled();
  ASSERT_TRUE(Point(x + 80, y));
  Settled();
  ASSERT_TRUE(Run({"xdotool", "mouseup", "1"}));
  Settled();
  // Brushing off again, so that the brush's outline does not stand beside the area's.
  brushing();
  std::optional<Vec2> moved;
  EXPECT_TRUE(WaitFor(kStepTime,
                      [&] {
                        moved = TopCorner(PanelsDrawn(kWidth / 2, kHeight / 2));
                        return moved && moved->x > corner->x + 40;
                      }))
      << "the corner at " << corner->x << ", " << corner->y << " stayed, or painted";
}

/// The test character's shirt: a teal that neither the ground, the trees nor the water show.
bool Shirt(Color32 p) { return p.b > p.r + 60 && p.g > p.r + 40 && p.b > 100 && std::abs(p.g - p.b) < 30; }

TEST_F(DrivenEditorTest, PlayAmongCloseStandingTreesOpensOnTheCharacter) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  // The Tools panel's "Walk the stage" puts the character in the middle of the stage, before a stand of pines; "Stop
  // walking" leaves the view behind it, and a short flight forward puts the middle of the view among the trees.
  // A button takes a click only while the pointer stays on it until the editor has drawn a frame.
  const auto shirt = [&] { return ShareOf(Screen(), Shirt); };
  ASSERT_TRUE(Click(kWidth - 232, 247));
  ASSERT_TRUE(WaitFor(kStepTime, [&] { return shirt() > 0.0008f; })) << "the walking character is not in view";
  Settled();
  ASSERT_TRUE(Click(kWidth - 232, 273));
  ASSERT_TRUE(WaitFor(kStepTime, [&] { return shirt() == 0; })) << "the character stayed";
  ASSERT_TRUE(Point(kWidth / 2, 250));
  ASSERT_TRUE(Run({"xdotool", "keydown", "w", "sleep", "0.35", "keyup", "w"}));
  const Bitmap among = Settled();
  EXPECT_EQ(ShareOf(among, Shirt), 0);
  const bool pressed = Run({"xdotool", "keydown", "F5"});
  const bool playing = pressed && WaitFor(kStepTime, [&] { return ShowsPlayBar(); });
  Run({"xdotool", "keyup", "F5"});
  ASSERT_TRUE(playing) << "F5 did not play the stage";
  float seen = 0;
  EXPECT_TRUE(WaitFor(kStepTime, [&] { return (seen = shirt()) > 0.0008f; }))
      << "play opened without the character in view: " << seen << " of the middle shows its shirt";
  Run({"xdotool", "keydown", "F5"});
  WaitFor(kStepTime, [&] { return !ShowsPlayBar(); });
  Run({"xdotool", "keyup", "F5"});
}

struct WindowCase {
  const char* name;
  bool editor;
  int width, height;
};

// Shapes other than the screen's, so that a window clamped on each side apart would show.
const WindowCase kWindowCases[] = {
    {"WideEditor", true, 3000, 1000},
    {"TallGame", false, 1000, 2000},
};

class DrivenWindowTest : public DrivenEditorTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(DrivenWindowTest, AWindowAskedLargerThanTheScreenOpensInsideItInItsShape) {
  const WindowCase& given = GetParam();
  ASSERT_TRUE(StartServer()) << files::ReadText(folder.Path("xvfb.log"));
  const std::string size = fmt::format("{}x{}", given.width, given.height);
  const std::string log = folder.Path("program.log");
  std::vector<std::string> command{QUORVEL_PROGRAMS "/quorvel", "--home", folder.Path("home"), "--size", size};
  if (given.editor) {
    const std::string project = folder.Path("project");
    std::filesystem::copy(QUORVEL_SAMPLE_SOURCE, project, std::filesystem::copy_options::recursive);
    command = {QUORVEL_EDITOR, "--project", project, "--home", folder.Path("home"), "--size", size};
  }
  _editor.emplace(test::BuiltProgram(command), log, std::vector<std::string>{"DISPLAY=" + _display});
  _window = FindWindow(given.editor ? "Quorvel editor" : "Quorvel");
  ASSERT_FALSE(_window.empty()) << files::ReadText(log);
  ASSERT_TRUE(Run({"xdotool", "getwindowgeometry", _window}, folder.Path("geometry.txt")));
  const std::string geometry = files::ReadText(folder.Path("geometry.txt"));
  int x = -1, y = -1, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(geometry.substr(geometry.find("Position:")).c_str(), "Position: %d,%d", &x, &y), 2) << geometry;
  ASSERT_EQ(std::sscanf(geometry.substr(geometry.find("Geometry:")).c_str(), "Geometry: %dx%d", &width, &height), 2)
      << geometry;
  EXPECT_TRUE(x >= 0 && y >= 0 && x + width <= kWidth && y + height <= kHeight) << geometry;
  EXPECT_TRUE(width == kWidth || height == kHeight) << "it fills the screen on one side: " << geometry;
  // Its shape is the one asked, to within a pixel of rounding.
  EXPECT_LE(std::abs(width * given.height - height * given.width), std::max(given.width, given.height)) << geometry;
}

INSTANTIATE_TEST_SUITE_P(, DrivenWindowTest, testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel

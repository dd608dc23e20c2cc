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
#include "support/wait_for.h"

namespace quorvel {
namespace {

using test::WaitFor;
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

/// A wait whose step says in its own message what it waited for.
testing::AssertionResult WaitFor(Clock::duration timeout, const std::function<bool()>& holds) {
  return test::WaitFor("the step's state", holds, timeout);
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

/// Whether a pixel is a panel's bare background, where it draws no control: a dark grey over the view.
bool PanelGround(Color32 p) {
  return std::max({p.r, p.g, p.b}) < 45 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 12;
}

/// The panels of a column whose last rows above their lower border show a control: a line cut by the panel's foot.
/// Each panel's border lies two rows above the next one's title bar, the last's two rows above the window's foot; the
/// rows are read clear of the scroll bar and the resize grip at the panel's right.
std::vector<int> HalfCutPanels(const Bitmap& picture, const std::vector<Rows>& titles, int x0, int x1) {
  std::vector<int> cut;
  for (size_t panel = 0; panel < titles.size(); ++panel) {
    const int border = (panel + 1 < titles.size() ? titles[panel + 1].first : kHeight) - 2;
    int shown = 0;
    for (int row = border - 4; row < border; ++row) {
      for (int x = x0 + 10; x < x1 - 26; ++x) shown += !PanelGround(At(picture, x, row));
    }
    if (shown > 0) cut.push_back(static_cast<int>(panel));
  }
  return cut;
}

class DrivenEditorTest : public testing::Test {
 public:
  ~DrivenEditorTest() override {
    _editor.reset();
    _server.reset();
  }

  /// A failed test keeps the last screen that it looked at and the logs of the programs it ran, and says where.
  void TearDown() override {
    if (!HasFailure()) return;
    // Ended first, so that its log is whole.
    _editor.reset();
    const std::filesystem::path kept = KeptFolder();
    if (files::IsFile(folder.Path("screen.xwd"))) {
      files::Write((kept / "last-screen.png").string(), ReadXwd(files::Read(folder.Path("screen.xwd"))).EncodePng());
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      if (entry.path().extension() == ".log") std::filesystem::copy_file(entry.path(), kept / entry.path().filename());
    }
    std::cerr << "The last screen that the test looked at and the programs' logs are in " << kept.string() << "\n";
  }

  /// The folder of this test's pictures below QUORVEL_TEST_PICTURES, which each screen the test reads goes to, or
  /// else a new one in the temporary folder for what a failure leaves.
  std::filesystem::path KeptFolder() {
    if (_kept.empty()) {
      const testing::TestInfo& running = *testing::UnitTest::GetInstance()->current_test_info();
      std::string name = fmt::format("{}.{}", running.test_suite_name(), running.name());
      std::ranges::replace(name, '/', '-');
      if (const char* pictures = std::getenv("QUORVEL_TEST_PICTURES")) {
        _kept = std::filesystem::path(pictures) / name;
      } else {
        std::string made = std::filesystem::temp_directory_path() / ("quorvel-" + name + "-XXXXXX");
        if (!mkdtemp(made.data())) Fail("Cannot make the folder {}", made);
        _kept = made;
      }
      std::filesystem::create_directories(_kept);
    }
    return _kept;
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
    WaitFor(
        "the program's window",
        [&] {
          if (!Run({"xdotool", "search", "--name", "^" + title + "$"}, folder.Path("window.txt"))) return false;
          const std::vector<std::string> found =
              text::Split(files::ReadText(folder.Path("window.txt")), '\n', text::Empties::Drop);
          if (!found.empty()) window = found.front();
          return !window.empty();
        },
        kStartTime);
    return window;
  }

  Bitmap Screen() {
    const std::string dump = folder.Path("screen.xwd");
    if (!Run({"xwd", "-root", "-silent", "-out", dump})) Fail("The screen cannot be dumped");
    Bitmap picture = ReadXwd(files::Read(dump));
    if (std::getenv("QUORVEL_TEST_PICTURES")) {
      files::Write((KeptFolder() / fmt::format("{:04}.png", ++_screens)).string(), picture.EncodePng());
    }
    return picture;
  }

  /// The screen once two dumps a second apart show nearly the same middle, so that streaming and fading have settled.
  /// The view's grass sways in the wind and never holds still: it moves a few tenths of a percent of the middle in a
  /// second, which a settled screen may keep.
  Bitmap Settled() {
    Bitmap last = Screen();
    // A screen that never settles is judged as it is.
    (void)WaitFor(
        "a settled screen",
        [&] {
          std::this_thread::sleep_for(seconds(1));
          Bitmap next = Screen();
          const bool same = ChangedShare(last, next) < kSwaying;
          last = std::move(next);
          return same;
        },
        kStepTime);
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

  /// The screen once the editor has drawn its panels after all input so far: the Play button lights up under the
  /// pointer, within `timeout`, and goes dark again when the pointer has left it for `x`, `y`.
  Bitmap PanelsDrawn(int x, int y, Clock::duration timeout = kStepTime) {
    EXPECT_TRUE(Point(kPlayX, kPlayY));
    EXPECT_TRUE(WaitFor("the Play button to light up under the pointer", PlayLit(true), timeout));
    EXPECT_TRUE(Point(x, y));
    EXPECT_TRUE(WaitFor("the Play button to go dark", PlayLit(false), kStepTime));
    return Settled();
  }

  /// Inside the Play button of the Stage panel, clear of its label, and inside the Save button before it.
  static constexpr int kPlayX = 152, kPlayY = 93, kSaveX = 14;

  /// A wait's test of whether the Play button is lit, against the Save button beside it.
  std::function<bool(std::string&)> PlayLit(bool wanted) {
    return [this, wanted](std::string& seen) {
      const Bitmap picture = Screen();
      const Color32 save = At(picture, kSaveX, kPlayY), play = At(picture, kPlayX, kPlayY);
      seen = fmt::format("Save {} {} {}, Play {} {} {}", save.r, save.g, save.b, play.r, play.g, play.b);
      return (std::min({play.r - save.r, play.g - save.g, play.b - save.b}) > 16) == wanted;
    };
  }

  /// The screen once the editor has drawn the view after all input so far, the pointer in the middle: the brush
  /// outline follows the pointer up out of the middle and back into it.
  Bitmap ViewDrawn() {
    const auto outline = [&](bool up) {
      return [this, up](std::string& seen) {
        const Bitmap picture = Screen();
        const int above = OutlinePixels(picture, 10, kHeight / 4),
                  middle = OutlinePixels(picture, kHeight / 4, kHeight * 3 / 4);
        seen = fmt::format("{} pixels of the outline above the middle, {} in it", above, middle);
        return up ? above > 0 && middle == 0 : above == 0 && middle > 0;
      };
    };
    EXPECT_TRUE(Point(kWidth / 2, 90));
    EXPECT_TRUE(WaitFor("the brush outline to follow the pointer up", outline(true), kStepTime));
    EXPECT_TRUE(Point(kWidth / 2, kHeight / 2));
    EXPECT_TRUE(WaitFor("the brush outline to follow the pointer back", outline(false), kStepTime));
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
      const bool shown = pressed && WaitFor(
                                        "the play bar", [&] { return ShowsPlayBar() == playing; }, kStepTime);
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
    ASSERT_TRUE(WaitFor(
        "the stage to open", [&] { return text::Contains(files::ReadText(log), "Editing Assets/"); }, kStartTime))
        << files::ReadText(log);
    PanelsDrawn(kWidth / 2, kHeight / 2, kStartTime);
  }

  /// A part of the window: the columns from `x0` and the rows from the top from `top`, up to `x1` and `bottom`.
  struct Area {
    int x0, top, x1, bottom;
  };
  static constexpr Area kRightColumn{kWidth - 300, 0, kWidth, kHeight};
  static bool Same(const Bitmap& a, const Bitmap& b, const Area& area) {
    return SameArea(a, b, area.x0, area.top, area.x1, area.bottom);
  }

  /// Clicks at `x`, `y`, and answers once the editor has drawn its panels after the click, the pointer in the middle.
  bool Clicked(int x, int y) {
    if (!Click(x, y)) return false;
    PanelsDrawn(kWidth / 2, kHeight / 2);
    return true;
  }

  /// Flies the view to (`x`, `z`) with the View panel's place to jump to; answers whether the view changed. A click
  /// with Control types into a field however slow the frames, where the two clicks of a double click may fall a slow
  /// frame apart; Control is down for a drawn frame before the click, and goes up after the A, as a frame between the
  /// two would fly the view.
  bool JumpTo(int x, int z) {
    constexpr int kFieldY = 568, kFieldX[] = {66, 166}, kJumpX = 256;
    const Bitmap before = PanelsDrawn(kFieldX[0], kFieldY);
    for (int field = 0; field < 2; ++field) {
      EXPECT_TRUE(Run({"xdotool", "keydown", "ctrl"}));
      PanelsDrawn(kFieldX[field], kFieldY);
      EXPECT_TRUE(Run({"xdotool", "click", "1", "key", "a", "keyup", "ctrl", "type", "--delay", "50",
                       std::to_string(field == 0 ? x : z)}));
      EXPECT_TRUE(Key("Return"));
    }
    EXPECT_TRUE(Clicked(kJumpX, kFieldY));
    return ChangedShare(before, Settled()) > 0.05f;
  }

  /// Turns the playing camera by 90 degrees: a right drag of 225 pixels.
  void TurnQuarter() {
    Point(kWidth / 2, kHeight / 2);
    Run({"xdotool", "mousedown", "3", "sleep", "0.3", "mousemove_relative", "--", "225", "0", "sleep", "0.3", "mouseup",
         "3"});
  }

  /// F5, held until the play bar shows or goes however slow the frames.
  bool TogglePlay(bool playing) {
    const bool pressed = Run({"xdotool", "keydown", "F5"});
    const bool shown = pressed && WaitFor(kStepTime, [&] { return ShowsPlayBar() == playing; });
    Run({"xdotool", "keyup", "F5"});
    return shown;
  }

  /// Clicks at `x`, `y` and waits for what the click does to show in `area`: it looks otherwise than before the click,
  /// the pointer in the middle of the view for both pictures, so that the light of the control under it does not count.
  testing::AssertionResult ClickChanges(std::string_view what, int x, int y, const Area& area) {
    const Bitmap before = PanelsDrawn(kWidth / 2, kHeight / 2);
    if (!Clicked(x, y)) return testing::AssertionFailure() << "the click for " << what << " could not be sent";
    return WaitFor(
        what, [&] { return !Same(before, Screen(), area); }, kStepTime);
  }

  /// Picks `choice`, at row `choiceRow`, from the list that opens below a drop-down control at row `row` of the
  /// right-hand column. Nothing else can be hovered while the list is open: it is waited for below the control with
  /// the pointer still on that, and its closing by the Play button that lights up again under the pointer.
  testing::AssertionResult Choose(std::string_view choice, int row, int choiceRow) {
    const Bitmap before = PanelsDrawn(kWidth / 2, kHeight / 2);
    const Area list{kWidth - 300, row + 14, kWidth, choiceRow + 10};
    if (!Click(kWidth - 150, row)) return testing::AssertionFailure() << "the click on the list could not be sent";
    testing::AssertionResult opened = WaitFor(
        fmt::format("the list that {} is chosen from", choice), [&] { return !Same(before, Screen(), list); },
        kStepTime);
    if (!opened) return opened;
    if (!Click(kWidth - 250, choiceRow) || !Point(kPlayX, kPlayY)) {
      return testing::AssertionFailure() << "the click on " << choice << " could not be sent";
    }
    testing::AssertionResult closed =
        WaitFor(fmt::format("the list to close once {} is chosen", choice), PlayLit(true), kStepTime);
    PanelsDrawn(kWidth / 2, kHeight / 2);
    return closed;
  }

  /// Control+Z tapped once in 12 ms, faster than the editor draws a frame, undoes the area that "Add area" made: the
  /// Areas panel looks as it did before. Its title bar is left out, as the click on its button leaves the panel in
  /// front with a lit title.
  void ShortTapUndoes() {
    const Bitmap before = PanelsDrawn(kWidth / 2, kHeight / 2);
    const std::vector<Rows> titles = PanelTitles(before, false);
    ASSERT_GE(titles.size(), 3u);
    const Area kAreas{0, titles[1].last + 2, 295, titles[2].first - 2};
    ASSERT_TRUE(ClickChanges("an area added to the Areas panel", 52, 301, kAreas));
    ASSERT_TRUE(Run({"xdotool", "key", "--delay", "12", "ctrl+z"}));
    EXPECT_TRUE(WaitFor(
        "a tap of Control+Z shorter than a frame to undo the area", [&] { return Same(before, Screen(), kAreas); },
        kStepTime));
  }

  /// The title bars of the left or the right column's panels, top to bottom, read clear of their names and of the
  /// panels' scroll bars.
  static std::vector<Rows> PanelTitles(const Bitmap& picture, bool right) {
    return RunsAt(picture, right ? kWidth - 100 : 200, 0, kHeight, PanelTitle, 18);
  }

  /// The middle row of the title bar of the `index`th panel of a column, as the panels are drawn now; -1 when the
  /// column has fewer.
  int TitleRow(bool right, size_t index) {
    const std::vector<Rows> titles = PanelTitles(PanelsDrawn(kWidth / 2, kHeight / 2), right);
    return index < titles.size() ? titles[index].Middle() : -1;
  }

  /// Clicks the title bar of the right column's Tools panel, its second, which folds or unfolds it.
  testing::AssertionResult FoldTools() {
    const int row = TitleRow(true, 1);
    if (row < 0) return testing::AssertionFailure() << "the right column shows no second panel";
    return ClickChanges("the Tools panel to fold", kWidth - 287, row, kRightColumn);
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

  /// What a picture shows of the Stage tools panel: its sections' headers, and the buttons of one section.
  struct StageTools {
    Bitmap picture;
    std::vector<Rows> sections, buttons;
  };

  /// A wait's test of the Stage tools panel on the screen: it reads `tools` there, with the buttons of the section at
  /// `section` (counted from the end when negative), and answers `holds` of it.
  std::function<bool(std::string&)> StageToolsShow(StageTools& tools, int section,
                                                   std::function<bool(const StageTools&)> holds) {
    return [this, &tools, section, holds = std::move(holds)](std::string& seen) {
      tools.picture = Screen();
      tools.sections = StageToolsSections(tools.picture);
      const int count = static_cast<int>(tools.sections.size()), index = section < 0 ? count + section : section;
      tools.buttons.clear();
      if (index >= 0 && index + 1 < count) {
        tools.buttons = ButtonsBetween(tools.picture, tools.sections[index].last, tools.sections[index + 1].first);
      }
      seen = fmt::format("{} sections, {} buttons in section {}", count, tools.buttons.size(), section);
      return holds(tools);
    };
  }

  /// The ocean seed's fill at the middle of the view shows water there. The controls are found by their place in the
  /// Stage tools panel: its sections are, in order, Copy stages, Tasks, Preview picture, Ocean seed and Item filter.
  void FillShowsWater() {
    constexpr int kColumn = kWidth - 250, kSeed = 3;
    StageTools tools;
    // The Tools panel folded leaves the ocean seed's controls room in the panels' column.
    ASSERT_TRUE(FoldTools());
    const auto five = [](const StageTools& shown) { return shown.sections.size() == 5; };
    ASSERT_TRUE(WaitFor("the Stage tools panel's five sections", StageToolsShow(tools, kSeed, five), kStepTime));
    // Copy stages folded, which moves the sections below it up, and the ocean seed opened.
    const int tasks = tools.sections[1].first;
    ASSERT_TRUE(Clicked(kColumn, tools.sections[0].Middle()));
    ASSERT_TRUE(
        WaitFor("Copy stages to fold",
                StageToolsShow(tools, kSeed,
                               [&](const StageTools& shown) { return five(shown) && shown.sections[1].first < tasks; }),
                kStepTime));
    ASSERT_TRUE(Clicked(kColumn, tools.sections[kSeed].Middle()));
    ASSERT_TRUE(WaitFor(
        "the ocean seed's buttons",
        StageToolsShow(tools, kSeed, [&](const StageTools& shown) { return five(shown) && !shown.buttons.empty(); }),
        kStepTime));
    // Its first button seeds in the middle of the view.
    ASSERT_TRUE(Clicked(kColumn, tools.buttons.front().Middle()));
    // The panel scrolled to its end keeps the ocean seed's header and the item filter's last: Fill is the seed's
    // last button.
    const auto scrolled = StageToolsShow(tools, -2, [](const StageTools& shown) { return shown.buttons.size() >= 2; });
    const auto scrollToTheEnd = [&](std::string_view what) {
      return WaitFor(
          what,
          [&](std::string& seen) {
            if (!Point(kColumn, kHeight - 60)) return false;
            for (int turn = 0; turn < 10; ++turn) Run({"xdotool", "click", "5"});
            PanelsDrawn(kWidth / 2, kHeight / 2);
            return scrolled(seen);
          },
          kStepTime);
    };
    ASSERT_TRUE(scrollToTheEnd("the seeded ocean seed's Fill"));
    const float dry = ShareOf(tools.picture, Watery);
    ASSERT_TRUE(Clicked(kColumn, tools.buttons.back().Middle()));
    const auto water = [&](bool wanted) {
      return [&, wanted](std::string& seen) {
        const float share = ShareOf(Screen(), Watery);
        seen = fmt::format("water in {:.3f} of the view's middle, {:.3f} before the fill", share, dry);
        return wanted ? share > dry + 0.05f : share < dry + 0.01f;
      };
    };
    EXPECT_TRUE(WaitFor("the fill's water in the view", water(true), kStepTime));
    // The line that tells of the fill comes below it, and the panel, the column's last, ends in no line cut in half.
    const Bitmap filled = PanelsDrawn(kWidth / 2, kHeight / 2);
    const std::vector<Rows> titles = PanelTitles(filled, true);
    ASSERT_FALSE(titles.empty());
    EXPECT_THAT(HalfCutPanels(filled, {titles.back()}, kWidth - 300, kWidth), testing::IsEmpty());
    // Undone, the water goes.
    ASSERT_TRUE(Run({"xdotool", "key", "--delay", "12", "ctrl+z"}));
    EXPECT_TRUE(WaitFor("the undone water to go", water(false), kStepTime));
    // Folding the section hides the seed's buttons; the fill's line may have scrolled the panel meanwhile.
    ASSERT_TRUE(scrollToTheEnd("the ocean seed's header"));
    const Rows seed = tools.sections[tools.sections.size() - 2];
    ASSERT_TRUE(Clicked(kColumn, seed.Middle()));
    EXPECT_TRUE(WaitFor(
        "the ocean seed to fold",
        StageToolsShow(tools, -2,
                       [](const StageTools& shown) { return shown.sections.size() >= 2 && shown.buttons.empty(); }),
        kStepTime));
  }

  /// Yellow boxes in the view, as a wait's test: more of them than `before` shows.
  std::function<bool(std::string&)> MoreYellowThan(const Bitmap& before) {
    return [this, was = ShareOf(before, Yellow)](std::string& seen) {
      const float share = ShareOf(Screen(), Yellow);
      seen = fmt::format("yellow in {:.4f} of the view's middle, {:.4f} before the stroke", share, was);
      return share > was + 0.002f;
    };
  }

  /// A stroke of the height brush's Block add shows the block's box under the pointer.
  void BlockStrokeShowsABlock() {
    // Brushing on, which picks the height brush, and the operation Block add.
    ASSERT_TRUE(ClickChanges("brushing on", kWidth - 280, 41, kRightColumn));
    ASSERT_TRUE(Choose("Block add", 171, 298));
    const Bitmap before = ViewDrawn();
    // Held until the view shows the block, however slow the frames, and the block stays once the button is up.
    ASSERT_TRUE(Run({"xdotool", "mousedown", "1"}));
    const testing::AssertionResult shown = WaitFor("the block stroke's box", MoreYellowThan(before), kStepTime);
    ASSERT_TRUE(Run({"xdotool", "mouseup", "1"}));
    ASSERT_TRUE(shown);
    ViewDrawn();
    EXPECT_TRUE(WaitFor("the block's box after the stroke", MoreYellowThan(before), kStepTime));
  }

  test::TempFolder folder;
  std::optional<Process> _server, _editor;
  std::string _display, _window;
  std::filesystem::path _kept;
  int _screens = 0;
};

/// The game's picture of the stage with the stroke differs from that without it, and playing changes no edit: the
/// stroke is undone and redone around the second play. The ground streamed in while playing may show another detail
/// in the distance afterwards, so the undo and the redo are seen against the view after each play.
template <class Hold>
void PlayTheEditAndWithout(DrivenEditorTest& test, const Hold& hold) {
  const auto changes = [&](const Bitmap& from) {
    return WaitFor(
        "the view to change", [&] { return ChangedShare(from, test.Screen()) > 0.02f; }, kStepTime);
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
  ASSERT_TRUE(WaitFor(
      "the stage to open", [&] { return text::Contains(files::ReadText(log), "Editing Assets/"); }, kStartTime))
      << files::ReadText(log);
  const Bitmap opened = PanelsDrawn(kWidth / 2, kHeight / 2, kStartTime);
  EXPECT_LT(PanelShare(opened), 0.25f) << "a panel covers the middle of the view";
  EXPECT_GT(ColourCount(opened), 6);

  // The brushes' panel heads the right-hand column: brushing on, then the height brush from the list.
  ASSERT_TRUE(ClickChanges("brushing on", kWidth - 280, 41, kRightColumn));
  ASSERT_TRUE(Choose("the height brush", 67, 93));
  // Folding the tools' panel below is kept.
  ASSERT_TRUE(FoldTools());
  EXPECT_TRUE(WaitFor(
      "the fold in the editor's layout file",
      [&] {
        const std::optional<Bytes> layout = files::TryRead(folder.Path("home/editor/layout.txt"));
        return layout && text::Contains(std::string(layout->begin(), layout->end()), "folded Tools");
      },
      kStepTime));
  ASSERT_TRUE(Run({"xdotool", "mousemove", "--window", _window, std::to_string(kWidth - 135), "197", "click",
                   "--repeat", "2", "--delay", "80", "1"}));
  PanelsDrawn(kWidth - 135, 197);
  // Control goes up last: "key ctrl+a" lets it go before the A, and a frame between the two flies the view left.
  ASSERT_TRUE(Run({"xdotool", "keydown", "ctrl", "key", "a", "keyup", "ctrl", "type", "--delay", "50", "17"}));
  ASSERT_TRUE(Key("Return"));
  // A click on an empty panel takes the keyboard from the field.
  ASSERT_TRUE(Click(150, 420));

  // The brush's outline follows the pointer, so the picture before the stroke has it in the middle too.
  const Bitmap before = ViewDrawn();
  const auto shows = [&](const Bitmap& picture, bool stroke) {
    return WaitFor(
        stroke ? "the stroke in the view" : "the view without the stroke",
        [&](std::string& seen) {
          const float change = ChangedShare(picture, Screen());
          seen = fmt::format("{:.4f} of the view's middle changed", change);
          return stroke ? change > 0.02f : change < kSwaying;
        },
        kStepTime);
  };
  ASSERT_TRUE(Run({"xdotool", "mousedown", "1"}));
  EXPECT_TRUE(shows(before, true)) << "the stroke changed nothing in the view";
  ASSERT_TRUE(Run({"xdotool", "mouseup", "1"}));
  const Bitmap painted = ViewDrawn();

  // A shortcut is held until the view shows what it did, however slow the frames.
  const auto hold = [&](const std::string& modifier, const std::string& key,
                        const std::function<testing::AssertionResult()>& done) {
    if (!Run({"xdotool", "keydown", modifier, "keydown", key})) {
      return testing::AssertionFailure() << modifier << "+" << key << " could not be pressed";
    }
    testing::AssertionResult held = done();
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
  EXPECT_TRUE(hold("ctrl", "s", [&] {
    return WaitFor(
        "the stage to be saved", [&] { return files::ReadText(stage) != original; }, kStepTime);
  }));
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
  constexpr int kItemsX = 16, kItemsY = 646;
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
  ASSERT_TRUE(Click(52, 301));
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
  // While the character walks, the panel's hint takes two lines above "Stop walking".
  const auto shirt = [&] { return ShareOf(Screen(), Shirt); };
  const int tools = TitleRow(true, 1);
  ASSERT_GT(tools, 0) << "the Tools panel's title is not found";
  ASSERT_TRUE(Click(kWidth - 232, tools + 56));
  ASSERT_TRUE(WaitFor(kStepTime, [&] { return shirt() > 0.0008f; })) << "the walking character is not in view";
  Settled();
  ASSERT_TRUE(Click(kWidth - 232, tools + 98));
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

/// The bright white of the primitives that stand for records in the view, such as the selected area's corner posts;
/// the rocks are greyer and the sky bluer.
bool PostWhite(Color32 p) {
  return std::min({p.r, p.g, p.b}) > 228 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 14;
}

TEST_F(DrivenEditorTest, PlayShowsNoneOfTheSelectedAreasCornerPostsAndStopShowsThemAgain) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  // "Add area" selects a square in the middle of the view, where the character then stands among its corners.
  const auto posts = [&](bool wanted) {
    return [this, wanted](std::string& seen) {
      const float share = ShareOf(Screen(), PostWhite);
      seen = fmt::format("the posts' white in {:.4f} of the view's middle", share);
      return wanted == (share > 0.001f);
    };
  };
  ASSERT_TRUE(Click(52, 301));
  ASSERT_TRUE(WaitFor("the area's corner posts", posts(true), kStepTime));
  const Bitmap played = PlayedPicture();
  EXPECT_LT(ShareOf(played, PostWhite), 0.0002f) << "the game's picture shows the corner posts";
  EXPECT_TRUE(WaitFor("the corner posts back in the edit view", posts(true), kStepTime));
}

/// The test character's hair, an orange brown that the trunks, which are darker, do not show.
bool Hair(Color32 p) { return p.r > 110 && p.r > p.g + 50 && p.g > p.b + 25 && p.b < 80; }

/// The test character's face, lit or in a tree's shade: a pale warm colour, less red than the trunks and the hair.
bool Skin(Color32 p) {
  return p.r > 120 && p.r - p.g >= 12 && p.r - p.g <= 40 && p.g - p.b >= 3 && p.g - p.b <= 16 && p.b > 80;
}

/// The share of the whole picture's pixels for which `is` holds.
float WholeShareOf(const Bitmap& picture, const std::function<bool(Color32)>& is) {
  int count = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) count += is(picture.Pixel(x, y));
  }
  return static_cast<float>(count) / static_cast<float>(picture.Width() * picture.Height());
}

// Play in the densest wood of the sample's stage opens with the character's head in view, wherever the view looks down
// on the wood and whichever way the camera is then turned: a grid of spots, each played and turned about.
TEST_F(DrivenEditorTest, PlayAnywhereInTheDensestWoodShowsTheCharactersHeadEveryWay) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  // From behind the head shows its hair, from before its face; a tree before it shows neither.
  const auto head = [&](const std::string& where) {
    float shown = 0;
    EXPECT_TRUE(WaitFor(
        kStepTime,
        [&] { return (shown = WholeShareOf(Screen(), [](Color32 p) { return Hair(p) || Skin(p); })) > 0.001f; }))
        << where << ": " << shown << " of the picture shows the character's head";
  };
  // The middle of the wood, and the spots that the editor once opened on crowns.
  for (const int x : {1084, 1090, 1096}) {
    for (const int z : {938, 944, 952}) {
      const std::string spot = fmt::format("at ({}, {})", x, z);
      // Otherwise the stage would play where the editor opened, or where it played before.
      ASSERT_TRUE(JumpTo(x, z)) << "the view did not go " << spot;
      const bool pressed = Run({"xdotool", "keydown", "F5"});
      const bool playing = pressed && WaitFor(kStepTime, [&] { return ShowsPlayBar(); });
      Run({"xdotool", "keyup", "F5"});
      ASSERT_TRUE(playing) << "F5 did not play the stage " << spot;
      head(spot + " as play opened");
      for (int quarter = 1; quarter < 4; ++quarter) {
        TurnQuarter();
        head(fmt::format("{} turned by {} degrees", spot, quarter * 90));
      }
      Run({"xdotool", "keydown", "F5"});
      WaitFor(kStepTime, [&] { return !ShowsPlayBar(); });
      Run({"xdotool", "keyup", "F5"});
    }
  }
}

// Play where a trunk stands near the character, walked sideways, turned about and backed up into the trees: the head is
// in view once each look has settled, unless the character is left out with the camera against it, and the character
// never fills most of the picture. A trunk may hold the camera close behind the head, short of the near plane reaching
// into it, where the back of the hair fills up to about half the picture; and such a camera shows as much of the
// character as one inside it, so the island's window test judges the inside by where the camera stands. The first
// spot is one where Play once opened with a trunk before two thirds of the character and half its head.
TEST_F(DrivenEditorTest, PlayBesideTrunksShowsTheCharacterAndNeverItsInside) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  const auto isCharacter = [](Color32 p) { return Hair(p) || Skin(p) || Shirt(p); };
  const auto isHead = [](Color32 p) { return Hair(p) || Skin(p); };
  // Once walked into a trunk the camera may stand against the character, which it then leaves out of the picture. A
  // look that fails keeps its picture beside the last screen. Below this share of the picture nothing of the character
  // is seen: a stray pixel of the ground or a trunk's edge may match a colour.
  constexpr float kSeen = 0.001f;
  int failedLooks = 0;
  const auto look = [&](const std::string& where, bool mayLeaveOut = false) {
    float head = 0, character = 0;
    Bitmap picture;
    const testing::AssertionResult settled = WaitFor(kStepTime, [&] {
      picture = Screen();
      head = WholeShareOf(picture, isHead);
      character = WholeShareOf(picture, isCharacter);
      return character < 0.6f && (head > kSeen || (mayLeaveOut && character <= kSeen));
    });
    EXPECT_TRUE(settled) << where << ": " << head << " of the picture shows the character's head, " << character
                         << " the character";
    if (!settled) {
      files::Write((KeptFolder() / fmt::format("failed-look-{}.png", ++failedLooks)).string(), picture.EncodePng());
    }
  };
  const auto walk = [&](const std::string& key, const std::string& seconds) {
    Point(kWidth / 2, kHeight / 2);
    Run({"xdotool", "keydown", key, "sleep", seconds, "keyup", key});
  };
  for (const auto& [x, z] : {std::pair{1104, 949}, {1089, 947}, {1098, 941}}) {
    const std::string spot = fmt::format("at ({}, {})", x, z);
    ASSERT_TRUE(JumpTo(x, z)) << "the view did not go " << spot;
    ASSERT_TRUE(TogglePlay(true)) << "F5 did not play the stage " << spot;
    look(spot + " as play opened");
    walk("a", "1");
    look(spot + " walked left", true);
    walk("d", "2");
    look(spot + " walked right", true);
    // Backing up, the character walks towards the camera until the trunk that stopped the camera stops it too, with
    // the camera between the two. Turned from there, or after a walk along a trunk, the camera may still find no room
    // beside the character and leave it out.
    for (int quarter = 0; quarter < 4; ++quarter) {
      if (quarter > 0) TurnQuarter();
      look(fmt::format("{} turned by {} degrees", spot, quarter * 90), true);
      walk("s", "3");
      look(fmt::format("{} backed up, turned by {} degrees", spot, quarter * 90), true);
    }
    EXPECT_TRUE(TogglePlay(false)) << "F5 did not stop playing " << spot;
  }
}

/// Whether a pixel shows the green of the stage's ground or trees, which a panel's background hides.
bool Greenish(Color32 p) { return p.g > p.r + 15 && p.g > p.b + 15 && p.g > 40; }

// The question that Quit asks over unsaved edits leaves the panels behind it as opaque as before: neither the ground
// nor the editor's drawings show through them.
TEST_F(DrivenEditorTest, WhileAQuestionIsUpThePanelsBehindItStayOpaque) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  constexpr Area kColumns[] = {{0, 0, 295, kHeight}, {kWidth - 295, 0, kWidth, kHeight}};
  const auto seeThrough = [&](const Bitmap& picture) {
    int green = 0, all = 0;
    for (const Area& area : kColumns) {
      for (int row = area.top; row < area.bottom; ++row) {
        for (int x = area.x0; x < area.x1; ++x, ++all) green += Greenish(At(picture, x, row));
      }
    }
    return static_cast<float>(green) / static_cast<float>(all);
  };
  // An area added is an unsaved edit, and its outline a drawing of the editor's.
  ASSERT_TRUE(Clicked(52, 301));
  const float before = seeThrough(Settled());
  EXPECT_LT(before, 0.002f);
  ASSERT_TRUE(Click(258, 93));
  ASSERT_TRUE(WaitFor(kStepTime, [&] { return ShareOf(Screen(), PanelTitle) > 0.01f; })) << "no question came up";
  const Bitmap asking = Settled();
  EXPECT_LT(seeThrough(asking), 0.002f) << "the stage shows through the panels behind the question";
}

// The records that the panels' own buttons make pass the save's checks: a monster group with two points of Add point
// and a loop with four, saved with Control+S, write the stage with no question in between.
TEST_F(DrivenEditorTest, AGroupAndAPathMadeWithThePanelsButtonsAreSavedWithNoQuestion) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  const std::string stage = folder.Path("project/assets/prefab/stage/stage_1/stage_1.asset");
  const std::string original = files::ReadText(stage);
  // Each click waits until its panel shows the change: the group's or the path's line in the list counts its points.
  // The Monsters panel is the left column's third, and its Add point shows below the group's list once a group is
  // selected; the Paths panel is the right column's third. The panels share the columns by what they hold, so each
  // button is found from its panel's title as the panels stand before the click.
  constexpr int kLeft[] = {0, 295}, kRight[] = {985, 1275}, kRows[] = {345, 560};
  const auto click = [&](int x, int y, const int(&column)[2]) {
    const Bitmap before = PanelsDrawn(kWidth / 2, kHeight / 2);
    return Click(x, y) &&
           WaitFor(kStepTime, [&] { return !SameArea(before, Screen(), column[0], kRows[0], column[1], kRows[1]); });
  };
  ASSERT_TRUE(click(57, TitleRow(false, 2) + 30, kLeft)) << "Add group";
  for (int point = 0; point < 2; ++point) {
    ASSERT_TRUE(click(57, TitleRow(false, 2) + 86, kLeft)) << "Add point of the group " << point;
  }
  ASSERT_TRUE(click(1031, TitleRow(true, 2) + 56, kRight)) << "New loop";
  for (int point = 0; point < 4; ++point) {
    ASSERT_TRUE(click(1032, TitleRow(true, 2) + 134, kRight)) << "Add point of the path " << point;
  }
  PanelsDrawn(kWidth / 2, kHeight / 2);
  // Control+S is held until the file is written: a question would keep it as it was.
  ASSERT_TRUE(Run({"xdotool", "keydown", "ctrl", "keydown", "s"}));
  const bool saved = WaitFor(kStepTime, [&] { return files::ReadText(stage) != original; });
  Run({"xdotool", "keyup", "s", "keyup", "ctrl"});
  const std::string log = files::ReadText(folder.Path("editor.log"));
  ASSERT_TRUE(saved) << "the stage was not saved: " << log;
  const std::string written = files::ReadText(stage);
  EXPECT_TRUE(text::Contains(written, "\"npc_count\": 2"))
      << "the group's count does not follow its two points: " << written.substr(written.find("npc_count"), 400);
  EXPECT_TRUE(text::Contains(written, "<Path-1>")) << "the path was not saved";
  EXPECT_FALSE(text::Contains(written, "\"group_id\": -1")) << "the path was saved without a group";
  EXPECT_FALSE(text::Contains(log, "保存怪物")) << log;
  EXPECT_FALSE(text::Contains(log, "保存路点错误")) << log;
  // With everything saved, Escape quits without asking.
  ASSERT_TRUE(Run({"xdotool", "keydown", "Escape"}));
  const std::optional<int> exitCode = _editor->Wait(kStepTime);
  Run({"xdotool", "keyup", "Escape"});
  EXPECT_EQ(exitCode, 0) << log;
}

// At the window's size of 1280 by 720 the panels share each column by what they hold: the Brushes panel shows its
// brush's settings whole from the first start, the texture brush's list of the sample's seven textures included, and
// with an area and a monster group selected each panel of the left column shows the lines of its record, the rest
// scrolling. No panel ends in a line cut in half.
TEST_F(DrivenEditorTest, AtTheWindowsSizeThePanelsShowTheBrushAndTheSelectedRecordsWithNoLineCutInHalf) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The editor draws too slowly under emulation";
  Open();
  if (HasFatalFailure()) return;
  // The Brushes panel's Strength, the height brush's, stands on this row.
  constexpr int kStrengthRow = 197;
  const auto wholeLines = [&](std::string_view when, const Bitmap& picture) {
    const std::vector<Rows> left = PanelTitles(picture, false), right = PanelTitles(picture, true);
    EXPECT_EQ(left.size(), 4u) << when;
    EXPECT_EQ(right.size(), 4u) << when;
    EXPECT_THAT(HalfCutPanels(picture, left, 0, 300), testing::IsEmpty()) << when << ": the left column";
    EXPECT_THAT(HalfCutPanels(picture, right, kWidth - 300, kWidth), testing::IsEmpty()) << when << ": the right one";
    return right;
  };
  const std::vector<Rows> first = wholeLines("at the start", PanelsDrawn(kWidth / 2, kHeight / 2));
  ASSERT_GE(first.size(), 2u);
  EXPECT_GT(first[1].first, kStrengthRow + 14) << "the brush's strength is cut";

  ASSERT_TRUE(Choose("the texture brush", 67, 115));
  const Bitmap textures = PanelsDrawn(kWidth / 2, kHeight / 2);
  const std::vector<Rows> right = wholeLines("with the texture brush", textures);
  ASSERT_GE(right.size(), 2u);
  // The texture buttons are read to the right of their names.
  EXPECT_EQ(RunsAt(textures, kWidth - 40, right[0].last + 1, right[1].first, PanelButton, 14).size(), 7u)
      << "the texture list is not shown whole";

  // An area and a monster group, each selected as it is added.
  ASSERT_TRUE(Clicked(52, 301));
  const int monsters = TitleRow(false, 2);
  ASSERT_GT(monsters, 0);
  ASSERT_TRUE(Clicked(57, monsters + 30));
  const Bitmap records = PanelsDrawn(kWidth / 2, kHeight / 2);
  wholeLines("with an area and a monster group selected", records);
  // The Areas panel, the second, reaches below its lock, the area's last field, and the Monsters panel below the
  // group's Add point.
  const std::vector<Rows> left = PanelTitles(records, false);
  ASSERT_EQ(left.size(), 4u);
  EXPECT_GE(left[2].first - left[1].first, 185) << "the area's lines are cut";
  EXPECT_GE(left[3].first - left[2].first, 100) << "the group's lines are cut";
}

/// The share of the game menu's bare margins, where it draws only its sheet, that show the sheet's dark slate: the
/// strips along its left and lower sides and the band between its picture and its lower row of buttons, in rows from
/// the top of a window of the test's size. The scene shows there while the menu is closed.
float MenuSheetShare(const Bitmap& picture) {
  constexpr struct {
    int x0, top, x1, bottom;
  } kMargins[] = {{285, 155, 305, 565}, {300, 448, 980, 472}, {285, 545, 995, 565}};
  int sheet = 0, all = 0;
  for (const auto& margin : kMargins) {
    for (int row = margin.top; row < margin.bottom; ++row) {
      for (int x = margin.x0; x < margin.x1; ++x, ++all) sheet += Near(At(picture, x, row), {30, 39, 43, 255}, 10);
    }
  }
  return static_cast<float>(sheet) / static_cast<float>(all);
}

// In the game, with the menu open, Escape closes the menu, as its Back does, and a second Escape quits.
TEST_F(DrivenEditorTest, InTheGameEscapeClosesTheMenuAndASecondEscapeQuits) {
  ASSERT_TRUE(StartServer()) << files::ReadText(folder.Path("xvfb.log"));
  const std::string log = folder.Path("program.log");
  _editor.emplace(test::BuiltProgram({QUORVEL_PROGRAMS "/quorvel", "--home", folder.Path("home"), "--size",
                                      fmt::format("{}x{}", kWidth, kHeight)}),
                  log, std::vector<std::string>{"DISPLAY=" + _display});
  _window = FindWindow("Quorvel");
  ASSERT_FALSE(_window.empty()) << files::ReadText(log);
  ASSERT_TRUE(WaitFor(
      "the character on the green", [&] { return ShareOf(Screen(), Shirt) > 0.0008f; }, kStartTime))
      << files::ReadText(log);
  // Each state is judged by what the menu itself draws, its sheet where none of its controls stands, and not against
  // an earlier picture of the village, whose people walk meanwhile.
  const auto menuOpen = [&](bool open) {
    return [&, open](std::string& seen) {
      const float sheet = MenuSheetShare(Screen());
      seen = fmt::format("the menu's sheet in {:.3f} of its bare margins", sheet);
      return open ? sheet > 0.9f : sheet < 0.1f;
    };
  };
  // The HUD's Menu button stands in the top right-hand corner. The HUD takes clicks once it has settled, so the click
  // is given again until the menu shows.
  ASSERT_TRUE(WaitFor(
      "the menu to open",
      [&] { return Click(kWidth - 85, 46) && test::WaitFor("the menu after a click", menuOpen(true), seconds(5)); },
      kStepTime));
  const auto tapEscape = [&](const std::function<bool()>& done) {
    const bool pressed = Run({"xdotool", "keydown", "Escape"});
    const bool seen = pressed && done();
    Run({"xdotool", "keyup", "Escape"});
    return seen;
  };
  EXPECT_TRUE(tapEscape([&] { return static_cast<bool>(WaitFor("the menu to close", menuOpen(false), kStepTime)); }));
  EXPECT_EQ(_editor->Wait(Clock::duration::zero()), std::nullopt) << "the first Escape quit the game";
  std::optional<int> exitCode;
  EXPECT_TRUE(tapEscape([&] { return (exitCode = _editor->Wait(kStepTime)).has_value(); }));
  EXPECT_EQ(exitCode, 0) << files::ReadText(log);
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
  // The window may be placed after it shows, so its place is waited for.
  int x = -1, y = -1, width = 0, height = 0;
  EXPECT_TRUE(WaitFor(
      "the window inside the screen, filling it on one side",
      [&](std::string& seen) {
        if (!Run({"xdotool", "getwindowgeometry", _window}, folder.Path("geometry.txt"))) return false;
        seen = files::ReadText(folder.Path("geometry.txt"));
        const size_t position = seen.find("Position:"), size = seen.find("Geometry:");
        if (position == std::string::npos || size == std::string::npos ||
            std::sscanf(seen.c_str() + position, "Position: %d,%d", &x, &y) != 2 ||
            std::sscanf(seen.c_str() + size, "Geometry: %dx%d", &width, &height) != 2) {
          return false;
        }
        return x >= 0 && y >= 0 && x + width <= kWidth && y + height <= kHeight &&
               (width == kWidth || height == kHeight);
      },
      kStepTime));
  const std::string geometry = fmt::format("{}x{} at {},{}", width, height, x, y);
  // Its shape is the one asked, to within a pixel of rounding.
  EXPECT_LE(std::abs(width * given.height - height * given.width), std::max(given.width, given.height)) << geometry;
}

INSTANTIATE_TEST_SUITE_P(, DrivenWindowTest, testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel

/*
 * Writes the blocks that begin and end a log: versions, defines and folders, then the device and
 * graphics facts, and last the pooled lists still in use. The public functions do not depend on
 * one another and keep nothing between calls; they read their facts at the moment they run. The
 * system block is first collected as text, from the device, the screen and a table of engine
 * features, and is then written in one call.
 */
#include "app/start_up_report.h"

#include "core/defines.h"
#include "core/scripting/lua_const.h"
#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/render/screen.h"
#include "foundation/console.h"
#include "foundation/containers/list_cache.h"
#include "foundation/path_tools.h"
#include "sdk/android/system_infomation.h"
#include "sdk/config/product_config.h"

namespace quorvel {
namespace {

// Used for both the heading and the closing rule of the banner, so that the two stay equally wide.
constexpr size_t kBannerWidth = 60;

// Collects lines of the form "name:  value". Add returns the object itself so that calls can be
// chained, and it turns each value into text first, so numbers, flags and strings share one way
// in: a processorCount of 8 becomes "processorCount:  8".
class PropertyLines {
 public:
  PropertyLines& Add(std::string_view name, const text::Argument& value) {
    _text += fmt::format("{}:  {}\n", name, text::ToString(value));
    return *this;
  }
  const std::string& Text() const { return _text; }

 private:
  std::string _text;
};

// Enumerations go through NameOf, so the log shows names and not numbers. The simulator type is
// the one value here that does not come from the device facts.
void AddDevice(PropertyLines& lines, const DeviceFacts& device) {
  lines.Add("batteryLevel", device.batteryLevel)
      .Add("batteryStatus", NameOf(device.batteryState))
      .Add("deviceName", device.name)
      .Add("deviceType", NameOf(device.kind))
      .Add("deviceModel", device.model)
      .Add("simulatorType", SystemInfomation::Instance().simulatorType)
      .Add("processorType", device.processorType)
      .Add("processorCount", device.processorCount)
      .Add("processorFrequency", device.processorMegahertz)
      .Add("systemMemorySize", device.memoryMegabytes)
      .Add("deviceUniqueIdentifier", device.identifier);
}

// OpenGL ES names no device numbers and no memory size; the sizes are those that the renderer's pictures may have.
void AddGraphics(PropertyLines& lines) {
  // Only the name, kind and version are asked of the screen. The other values are constants and
  // read the same on every device. A kind other than Null is written as OpenGLES3.
  lines.Add("copyTextureSupport", "Basic")
      .Add("graphicsDeviceID", 0)
      .Add("graphicsDeviceName", Screen::DeviceName())
      .Add("graphicsDeviceType", Screen::DeviceKind() == ScreenDevice::Null ? "Null" : "OpenGLES3")
      .Add("graphicsDeviceVendor", "")
      .Add("graphicsDeviceVendorID", 0)
      .Add("graphicsDeviceVersion", Screen::DeviceVersion())
      .Add("graphicsMemorySize", 0)
      .Add("graphicsMultiThreaded", false)
      .Add("graphicsShaderLevel", 35)
      .Add("graphicsUVStartsAtTop", false)
      .Add("maxCubemapSize", Bitmap::kMaxSide)
      .Add("maxTextureSize", Bitmap::kMaxSide)
      .Add("npotSupport", "Full");
}

/// What the engine offers, whatever the device could do beyond that.
constexpr std::pair<std::string_view, bool> kEngineFeatures[] = {
    {"supports2DArrayTextures", false},
    {"supports3DRenderTextures", false},
    {"supports3DTextures", false},
    {"supportsAccelerometer", false},
    {"supportsAudio", true},
    {"supportsComputeShaders", false},
    {"supportsCubemapArrayTextures", false},
    {"supportsGyroscope", false},
    {"supportsImageEffects", true},
    {"supportsInstancing", false},
    {"supportsLocationService", false},
    {"supportsMotionVectors", true},
    {"supportsRawShadowDepthSampling", true},
    {"supportsRenderToCubemap", false},
    {"supportsShadows", true},
    {"supportsSparseTextures", false},
    {"supportsVibration", false},
    {"usesReversedZBuffer", false},
};

}  // namespace

void LogVersions() {
  Console::WriteLine("app_version=============================CurrentBundleVersion.baseversion：{0}",
                     CurrentBundleVersion::baseversion);
  Console::WriteLine("app_code=============================CurrentBundleVersion.updateres_version：{0}",
                     CurrentBundleVersion::updateres_version);
}

void LogBanner() {
  // Fills up with '=' on the right: "== Main " has 8 characters, so 52 more bring it to 60.
  Console::WriteLine("{:=<{}}", "== Main ", kBannerWidth);
  Console::WriteLine("Defines: {}", Defines::Dump());
  Console::WriteLine("Platform: {}", NameOf(Folders::Platform()));
  Console::WriteLine("DataPath: {}", Folders::ApplicationData());
  Console::WriteLine("StreamingAssetsPath: {}", Folders::StreamingAssets());
  Console::WriteLine("PathTools.BuildinGameDataPath: {}", PathTools::BuildinGameDataPath());
  Console::WriteLine("PersistentDataPath: {}", Folders::PersistentData());
  Console::WriteLine("PathTools.GameDataPath:{}", PathTools::GameDataPath());
  Console::WriteLine("PathTools.BuiltinDataPath:{}", PathTools::BuildinRoot());
  Console::WriteLine("LuaConst.luaDir:{}", LuaConst::luaDir());
  Console::WriteLine("LuaConst.luaResDir:{}", LuaConst::luaResDir());
  Console::WriteLine("LuaConst.luaResDir2:{}", LuaConst::luaResDir2());
  Console::WriteLine("LuaConst.luaResDir3:{}", LuaConst::luaResDir3());
  Console::WriteLine("Application.systemLanguage:{}", NameOf(Device::Facts().language));
  Console::WriteLine(std::string(kBannerWidth, '='));
}

// The lines appear in the order of the calls: device, graphics, operating system, then the feature
// table as it is written above.
void LogSystemInfo() {
  const DeviceFacts& device = Device::Facts();
  PropertyLines lines;
  AddDevice(lines, device);
  AddGraphics(lines);
  lines.Add("operatingSystem", device.operatingSystem)
      .Add("operatingSystemFamily", device.operatingSystemFamily)
      .Add("supportedRenderTargetCount", 1);
  for (const auto& [name, supported] : kEngineFeatures) lines.Add(name, supported);
  // The collected text goes in as an argument and not as the format, so a brace in a device name
  // is printed as it stands.
  Console::WriteLine("SystemInfo:\n{}", lines.Text());
}

// Stays silent when no list is outstanding. Otherwise it writes, at error level, a numbered line
// for each list with the stack stored for it, between two marker lines. Numbering starts at 1.
void LogUnreturnedLists() {
  const auto lists = ListCache::Usings().Values();
  if (lists.empty()) return;
  Log::Error("-----仅在编辑器中输出  ListCache中有未释放的引用-----");
  for (size_t i = 0; i < lists.size(); ++i) Log::Error("{}-------------------{}", i + 1, lists[i].stack);
  Log::Error("-----仅在编辑器中输出 输出完毕 ListCache中有未释放的引用-----");
}

}  // namespace quorvel

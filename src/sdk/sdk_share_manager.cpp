/*
 * Captures pictures through the takePhoto hook and then shares them or keeps them for scripts.
 * SDKShare leads to ShareImageCallback, which writes a PNG file and starts a routine that hands
 * the bytes to DistributionManager at the end of the frame. GetPhoto leads to KeepPicture, which
 * fills the fields of the one SDKShareManager and writes a file as well. Paths given by scripts
 * pass through Folders::OwnedPath before a file is read, written or deleted, and a refused path
 * leaves the disk untouched.
 */
#include "sdk/sdk_share_manager.h"

#include "core/routine_manager.h"
#include "engine/base/text/json.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/render/screen.h"
#include "foundation/console.h"
#include "foundation/file_util.h"
#include "foundation/path_tools.h"
#include "sdk/android/android_helper.h"
#include "sdk/sdk_hooks.h"
#include "sdk/services/distribution_manager.h"

namespace quorvel {
namespace {

// Builds the JSON that goes with a "share" call: type 1003 gives shareTarget "line" and shareType
// "image". A number outside the enumeration can arrive from a script and yields a record with both
// values empty.
std::string ShareData(SDKShareType type) {
  const auto record = [](const char* target, const char* kind) {
    return Json(Json::Members{{"shareTarget", target}, {"shareType", kind}}).Dump();
  };
  if (type == SDKShareType::E_Line) return record("line", "image");
  if (type == SDKShareType::E_Instagram) return record("instgram", "snapshot");
  if (type == SDKShareType::E_Facebook) return record("facebook", "image");
  return record("", "");
}

// Both parameters are taken by value because the routine resumes after its caller has returned; a
// reference to the caller's bytes would dangle by then. The SDK's answer is dropped.
Routine ShareAtEndOfFrame(SDKShareType type, Bytes png) {
  co_await EndOfFrame{};
  DistributionManager::Instance().CallInterface("share", ShareData(type), png);
}

void ShareImageCallback(SDKShareType type, const Ref<ImageTexture>& texture, const std::string& name) {
  // Without a picture the share ends here: no file is written and the distribution SDK is not
  // called.
  if (!texture) return Console::Error::WriteLine("ShareImageCallback Texture2D is Null!!!!");
  Bytes png = texture->Pixels().EncodePng();
  // The name comes from a script; a refused one is logged, and the picture is still shared.
  const std::string path = PathTools::RootDataPath() + "/" + (name.empty() ? "Screenshot.png" : name);
  // The file is written before the bytes are moved into the routine below; in the other order
  // there would be nothing left to write.
  if (const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Write)) files::Write(*owned, png);
  RoutineManager::CreateRoutine(ShareAtEndOfFrame(type, std::move(png)));
}

void KeepPicture(Ref<ImageTexture> texture, std::string name) {
  Console::WriteLine("FunCallback____texName__:{0}", name);
  // The fields are filled before the path is checked, so scripts can use the picture even when its
  // file is refused.
  SDKShareManager& kept = SDKShareManager::Instance();
  kept.tex2D = texture;
  kept.shareTexBytes = texture->Pixels().EncodePng();
  // Two digits for each byte with "-" between them: the bytes 137, 80 and 10 become "89-50-0A". A
  // picture of n bytes needs 3n - 1 characters, so this text is about three times the size of the
  // PNG.
  kept.shareTexBytesToString = fmt::format("{:02X}", fmt::join(kept.shareTexBytes, "-"));
  // Scripts pass names that start with their own slash.
  const std::string path = PathTools::RootDataPath() + (name.empty() ? "/Screenshot.png" : name);
  const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Write);
  if (!owned) return;
  files::Write(*owned, kept.shareTexBytes);
  Console::WriteLine("Screenshots of a photo.: {0}", path);
}

// Registers a member of the single instance as a static property that scripts can read and
// replace. The member is a template argument, so the two lambdas need no capture. The setter takes
// its value by copy and moves it in, which spares a second copy of a large picture.
template <auto kField>
void DescribeKept(auto& manager, const char* name) {
  using Type = std::remove_reference_t<decltype(SDKShareManager::Instance().*kField)>;
  manager.StaticProperty(
      name, [] { return SDKShareManager::Instance().*kField; },
      [](Type value) { SDKShareManager::Instance().*kField = std::move(value); });
}

}  // namespace

// Constructor and destructor are defined here, where ImageTexture is a complete type; the header
// only declares that class, and these functions create and release the reference to it.
SDKShareManager::SDKShareManager() = default;
SDKShareManager::~SDKShareManager() = default;

void SDKShareManager::SDKShare(Text imageName, Text /*title*/, Text /*desc*/, int imageType, int shareType, int screenW,
                               int screenH, int texW, int texH) {
  // Binding the share type first leaves a function of texture and name, which is the form the hook
  // calls. The type thus travels with this one request, and several requests may be pending
  // without sharing state.
  const SdkHooks::PhotoCallback share = std::bind_front(&ShareImageCallback, static_cast<SDKShareType>(shareType));
  if (const auto& take = SdkHooks::Instance().takePhoto) {
    take(screenW, screenH, texW, texH, imageType, share, imageName, false, 0, 0);
  }
}

// The fields change when the hook calls KeepPicture, not necessarily before this returns. Until
// then they hold the previous picture.
void SDKShareManager::GetPhoto(int screenW, int screenH, int texW, int texH, int type, Text textureName, bool isSelRect,
                               int relativeW, int relativeH) {
  if (const auto& take = SdkHooks::Instance().takePhoto) {
    take(screenW, screenH, texW, texH, type, &KeepPicture, textureName, isSelRect, relativeW, relativeH);
  }
}

bool SDKShareManager::SavePhotoToMobileAlbum(Text filePath, Text picName) {
  // The platform reads the file, so it must be one of the game's.
  if (!Folders::OwnedPath(filePath, PathUse::Read)) return true;
  // Path and name travel as one argument with a space between them: "/data/a.png" and "b" arrive
  // as "/data/a.png b".
  AndroidHelper::CallClassStatic(_NATIVEADAPTER_CLASS_NAME, "SavePhotoToMobileAlbum", {filePath + " " + picName});
  return true;
}

void SDKShareManager::SafeDeletePhotoData(Text path) {
  // Deleting asks for write access to the path; a refused one is skipped without touching the
  // file.
  if (const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Write)) FileUtil::SafeDelete(*owned);
}

Ref<ImageTexture> SDKShareManager::LoadTextureByIO(Text texturePath) {
  Console::WriteLine("LoadTextureByIO___texturePath__:{0}", texturePath);
  const std::optional<std::string> owned = Folders::OwnedPath(texturePath, PathUse::Read);
  // A refused path gives none as well, before the disk is asked whether the file exists.
  if (!owned) return nullptr;
  if (!files::IsFile(*owned)) {
    Console::WriteLine("texturePath is not exists!!!");
    return nullptr;
  }
  const Bytes bytes = files::Read(*owned);
  Console::WriteLine("LoadTextureByIO___bytes__:{0}", bytes.size());
  const auto texture = MakeRef<ImageTexture>(Screen::Width(), Screen::Height(), PixelFormat::Rgb24);
  texture->Load(bytes);
  return texture;
}

// SDKShare is an instance method, so scripts reach it through Instance, while the other picture
// functions are called on the class itself.
void DescribeSDKShareManager(reflect::Registry& types) {
  using S = SDKShareManager;
  types.Enum<SDKShareType::E_Facebook, SDKShareType::E_Instagram, SDKShareType::E_Line>("SDKShareType");
  auto manager = types.Class<S>("SDKShareManager");
  manager.StaticProperty("Instance", &S::Instance)
      .Method("SDKShare", &S::SDKShare)
      .Method("Release", [](S&) {})  // a class of the bridge needs no closing
      .StaticMethod("GetPhoto", &S::GetPhoto)
      .StaticMethod("SavePhotoToMobileAlbum", &S::SavePhotoToMobileAlbum)
      .StaticMethod("SafeDeletePhotoData", &S::SafeDeletePhotoData)
      .StaticMethod("LoadTextureByIO", &S::LoadTextureByIO);
  // These three belong to the instance but appear on the class, so scripts read the last picture
  // without fetching Instance first.
  DescribeKept<&S::tex2D>(manager, "tex2D");
  DescribeKept<&S::shareTexBytes>(manager, "shareTexBytes");
  DescribeKept<&S::shareTexBytesToString>(manager, "shareTexBytesToString");
}

}  // namespace quorvel

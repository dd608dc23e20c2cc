#pragma once

#include <string>

#include "engine/base/bytes.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

class ImageTexture;

enum class SDKShareType { E_Facebook = 1001, E_Instagram = 1002, E_Line = 1003 };

/// Pictures of the game for the scripts: captured, saved as PNG files below the data root, shared and loaded.
/// A picture's type is 1 for the UI, 2 for the scene, and 3 for a screenshot file with no callback.
class SDKShareManager : public Singleton<SDKShareManager> {
 public:
  using Text = const std::string&;

  static constexpr std::string_view _NATIVEADAPTER_CLASS_NAME = "com.common.AOSNativeAdapter";

  SDKShareManager();
  ~SDKShareManager() override;

  /// Takes the picture as the UI does by `imageType` (`SdkHooks::takePhoto`), writes it under the root data folder and,
  /// at the end of the frame, shares it to `shareType` (1001 Facebook, 1002 Instagram, 1003 Line). `title` and `desc`
  /// are not used.
  void SDKShare(Text imageName, Text title, Text desc, int imageType, int shareType, int screenW, int screenH, int texW,
                int texH);
  /// Keeps the picture in the three fields below, and saves it.
  static void GetPhoto(int screenW, int screenH, int texW, int texH, int type, Text textureName, bool isSelRect,
                       int relativeW, int relativeH);
  /// Asks the platform to save the file to the album; always true, as the platform reports the outcome itself.
  static bool SavePhotoToMobileAlbum(Text filePath, Text picName);
  /// A failure is logged.
  static void SafeDeletePhotoData(Text path);
  /// None for a missing file.
  static Ref<ImageTexture> LoadTextureByIO(Text texturePath);

  /// The last picture that `GetPhoto` took, its PNG bytes, and those bytes as text.
  Ref<ImageTexture> tex2D;
  Bytes shareTexBytes;
  /// "89-50-4E-..."
  std::string shareTexBytesToString;
};

void DescribeSDKShareManager(reflect::Registry& types);

}  // namespace quorvel

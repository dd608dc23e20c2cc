#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

class AnyAsset;
class ResourceRequestGroup2;
class Texture;
class TextureImage;

/// How a raw image shows its texture, and so which files belong to one name.
enum class RawImageMaterialType { NONE, SINGLE_WITH_MATERIAL, NORMAL, TRIPLE_WITH_COLOR_MASK };

class ITextureHandler {
 public:
  virtual ~ITextureHandler() = default;
  virtual RawImageMaterialType MaterialType() const = 0;
  /// Each may be none.
  virtual void OnLoaded(Ref<Texture> main, Ref<Texture> alpha, Ref<Texture> colorMask) = 0;
};

/// "a1.png" with "_alpha" is "a1_alpha.png". Throws for a name without a dot.
std::string ChannelName(std::string_view name, std::string_view suffix);

/// A grip on what `group` has loaded under `name`, or none.
Ref<AnyAsset> TakeFromGroup(const ResourceRequestGroup2& group, std::string_view name);

/// Loads each texture once for all the raw images that show it. Every load is paired with one unload.
class TextureManager : public Singleton<TextureManager> {
 public:
  TextureManager();
  ~TextureManager() override;

  /// The first holder's material type decides which channels the name has. The handler may be called at once.
  void LoadTexture(const std::string& mainTextureName, ITextureHandler& handler);
  void UnloadTexture(const std::string& mainTextureName, ITextureHandler& handler);
  /// Ignores a texture that this did not deliver. Any channel's texture will do, and no other need be passed: the
  /// entry gives back all its channels at once.
  void UnloadTexture(const Ref<Texture>& mainTexture, ITextureHandler& handler);
  /// Forgets every entry without giving its resources back.
  void Release();
  /// The names that are held or awaited; the sample's tour checks with it that every texture was given back.
  int Count() const { return _textureStubs.Count(); }

 private:
  class ITextureStub;
  template <size_t kChannels, bool kReportsMissing>
  class ChannelTextureStub;
  /// The kinds that the holders' material types ask for; only the one with material reports a missing texture.
  using SingleTextureStub = ChannelTextureStub<1, false>;
  using SingleTextureWithMaterialStub = ChannelTextureStub<1, true>;
  using MultiTextureStub = ChannelTextureStub<2, false>;
  using TripleTextureStub = ChannelTextureStub<3, false>;

  /// Any type but those with more channels or a material gets the single kind.
  static Ref<ITextureStub> MakeStub(const std::string& name, RawImageMaterialType type);

  StringMap<Ref<ITextureStub>> _textureStubs;
  /// By instance id.
  std::unordered_map<int32_t, std::string> _reverseIndexTable;
};

/// Puts textures straight onto images that have no wrapper.
class UITextureManager : public Singleton<UITextureManager> {
 public:
  static constexpr std::string_view postAlpha = "_alpha";

  /// Shows the texture of that resource name once it has loaded, holding it until `ClearTexture`.
  void SetTexture(TextureImage& rawImage, const std::string& path);
  /// Shows the texture and its alpha texture through a material. Without the main texture nothing changes.
  void SetTextureA(TextureImage& rawImage, const std::string& path);
  /// Takes the texture (or the two of `SetTextureA`) off the image and gives them back.
  void ClearTexture(TextureImage& rawImage);
  int Count() const { return static_cast<int>(_anyAssets.size()); }

 private:
  struct TextureStub {
    Ref<AnyAsset> anyAsset;
    int referenceCount = 0;
  };

  /// Takes over the grip, and answers its texture.
  Ref<Texture> Hold(const Ref<AnyAsset>& asset);
  void _RemoveTextureStub(const Ref<Texture>& texture);

  /// By instance id.
  std::unordered_map<int32_t, TextureStub> _anyAssets;
};

inline constexpr std::string_view kAlphaTestShader = "UI/Default_AlphaTest";

void DescribeTextureManagers(reflect::Registry& types);

}  // namespace quorvel

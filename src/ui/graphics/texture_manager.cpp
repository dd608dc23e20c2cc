/*
 * Shares loaded textures between the images that show them and counts who still needs each one.
 * TextureManager keeps one stub per main texture name: the first load asks ResourceManager2 for
 * the files, later ones wait with it or are answered at once, and the last unload releases the
 * assets or withdraws the request. Arrived textures are also indexed by instance id, so that a
 * holder can give one back knowing only the texture. UITextureManager keeps separate counts, so a
 * texture has to go back through the manager that loaded it.
 */
#include "ui/graphics/texture_manager.h"

#include "core/scripting/script_manager.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/widgets/graphics/images.h"
#include "foundation/console.h"
#include "graphics/shader_manager.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"

namespace quorvel {

// The suffix goes before the last dot, so "a.b.png" with "_alpha" becomes "a.b_alpha.png".
std::string ChannelName(std::string_view name, std::string_view suffix) {
  const size_t dot = name.rfind('.');
  if (dot == name.npos) Fail<FormatFailure>("The texture name {} has no extension", name);
  return std::string(name).insert(dot, suffix);
}

Ref<AnyAsset> TakeFromGroup(const ResourceRequestGroup2& group, std::string_view name) {
  // A request may carry the name of a low-resolution substitute.
  const std::string substitute = ResourceManager2::Instance().TryGetLowLeveResourceName(std::string(name));
  for (const Ref<ResourceRequest2>& request : Require(group.Requests())) {
    const std::string& loaded = request->ResourceName();
    if (text::EqualsIgnoreCase(loaded, name) || text::EqualsIgnoreCase(loaded, substitute))
      return request->ToAnyAsset();
  }
  return nullptr;
}

/// What the manager keeps under one name: the textures of its channels, loaded once for all its holders.
class TextureManager::ITextureStub : public Object {
 public:
  /// The main texture's resource name, under which the manager keeps this.
  virtual const std::string& StubKey() const = 0;
  virtual int ReferenceCount() const = 0;
  virtual void LoadTexture(ITextureHandler& handler) = 0;
  virtual void UnloadTexture(ITextureHandler& handler) = 0;
};

/// The main texture and, with more channels, its alpha and then its colour mask texture, found beside it by name.
template <size_t kChannels, bool kReportsMissing>
class TextureManager::ChannelTextureStub final : public ITextureStub,
                                                 public ILoadResourceListener,
                                                 public ILoadResourceGroupListener {
 public:
  // With three channels "a1.png" gives "a1.png", "a1_alpha.png" and "a1_mask.png", in the same
  // order as _assets. A name without a dot throws only when there is more than one channel.
  explicit ChannelTextureStub(const std::string& name) : _names{name} {
    if (kChannels > 1) _names.push_back(ChannelName(name, "_alpha"));
    if (kChannels > 2) _names.push_back(ChannelName(name, "_mask"));
  }

  const std::string& StubKey() const override { return _names[0]; }
  int ReferenceCount() const override { return _referenceCount; }

  // Counts first, because the handler may be answered inside this call and unload again from
  // there. Two images that ask before the texture arrives make a count of 2 but a single request.
  void LoadTexture(ITextureHandler& handler) override {
    ++_referenceCount;
    if (_assets[0]) return Deliver(handler);
    if (std::ranges::count(_loadingHandlers, Weak<ITextureHandler>(&handler)) == 0)
      _loadingHandlers.emplace_back(&handler);
    if (std::exchange(_loading, true)) return;
    if constexpr (kChannels == 1) {
      ResourceManager2::Instance().LoadResourceCallback(_names[0], *this);
    } else {
      ResourceManager2::Instance().LoadResourceGroupCallback(_names, *this, _loadingHandle);
      // With the handle still at -1 the stub does not count as loading, so the next load issues
      // the request again instead of waiting.
      if (_loadingHandle == -1) _loading = false;
    }
  }

  // Takes the handler off the waiting list even when others keep the stub alive, so that a load
  // ending later does not call it. From a count of 2 the first unload stops at 1; the second
  // reaches 0 and releases the assets or, while still loading, withdraws the request.
  void UnloadTexture(ITextureHandler& handler) override {
    std::erase(_loadingHandlers, Weak<ITextureHandler>(&handler));
    if (--_referenceCount != 0) return;
    ReleaseAssets();
    if (!std::exchange(_loading, false) || !ResourceManager2::HasInstance()) return;
    if constexpr (kChannels == 1) {
      ResourceManager2::Instance().RemoveResourceCallback(_names[0], *this);
    } else {
      ResourceManager2::Instance().RemoveResourceGroupCallback(std::exchange(_loadingHandle, -1), *this);
    }
  }

 private:
  /// None for a channel that this kind lacks.
  Ref<Texture> Channel(size_t index) const {
    // The bound is tested first: Deliver asks for three channels whatever the kind, but _assets
    // has only kChannels entries.
    return index < kChannels && _assets[index] ? _assets[index]->texture() : nullptr;
  }
  void Deliver(ITextureHandler& handler) const { handler.OnLoaded(Channel(0), Channel(1), Channel(2)); }

  void OnLoaded(ResourceRequest2& request) override {
    _assets[0] = request.ToAnyAsset();
    if (kReportsMissing && !Channel(0)) Log::Error("cannot load texture:{0}", StubKey());
    Complete();
  }

  // Without the main texture, an alpha or mask that did arrive is released at once, since
  // LoadTexture judges by _assets[0] alone. The handlers are still answered, with empty textures.
  void OnLoaded(ResourceRequestGroup2& group) override {
    for (size_t index = 0; index < kChannels; ++index) _assets[index] = TakeFromGroup(group, _names[index]);
    if (!_assets[0]) ReleaseAssets();
    Complete();
  }

  // The loading state is cleared before a handler runs, so that one which unloads in its callback
  // does not withdraw a request that has already ended.
  void Complete() {
    // A handler may give up the last count, and the manager then removes this stub from its map.
    // This reference keeps it alive until the loop ends.
    const Ref self(this);
    _loading = false;
    _loadingHandle = -1;
    for (size_t index = 0; index < kChannels; ++index) {
      if (const auto texture = Channel(index)) Instance()._reverseIndexTable.emplace(texture->InstanceId(), StubKey());
    }
    // A handler may make others give up.
    for (const Weak<ITextureHandler>& handler : std::vector(_loadingHandlers)) {
      // The loop walks a copy but delivers only to handlers still on the live list, so one that an
      // earlier callback has unloaded is skipped, as is one that no longer exists.
      if (std::erase(_loadingHandlers, handler) != 0 && handler) Deliver(*handler);
    }
  }

  void ReleaseAssets() {
    for (size_t index = 0; index < kChannels; ++index) {
      if (const auto texture = Channel(index)) Instance()._reverseIndexTable.erase(texture->InstanceId());
      if (_assets[index]) std::exchange(_assets[index], nullptr)->Release();
    }
  }

  /// Main, alpha, colour mask.
  std::vector<std::string> _names;
  std::array<Ref<AnyAsset>, kChannels> _assets;
  std::vector<Weak<ITextureHandler>> _loadingHandlers;
  int _referenceCount = 0;
  int _loadingHandle = -1;
  bool _loading = false;
};

// NORMAL stands for two channels, main and alpha. NONE takes the default and loads the main
// texture alone.
Ref<TextureManager::ITextureStub> TextureManager::MakeStub(const std::string& name, RawImageMaterialType type) {
  switch (type) {
    case RawImageMaterialType::SINGLE_WITH_MATERIAL:
      return MakeRef<SingleTextureWithMaterialStub>(name);
    case RawImageMaterialType::NORMAL:
      return MakeRef<MultiTextureStub>(name);
    case RawImageMaterialType::TRIPLE_WITH_COLOR_MASK:
      return MakeRef<TripleTextureStub>(name);
    default:
      return MakeRef<SingleTextureStub>(name);
  }
}

TextureManager::TextureManager() = default;
TextureManager::~TextureManager() = default;

// The stub is in the map before it loads, because a handler answered at once may already unload
// it, and that looks the entry up by name.
void TextureManager::LoadTexture(const std::string& mainTextureName, ITextureHandler& handler) {
  Ref<ITextureStub> stub = _textureStubs.GetOr(mainTextureName);
  if (!stub) {
    stub = MakeStub(mainTextureName, handler.MaterialType());
    _textureStubs.Add(stub->StubKey(), stub);
  }
  stub->LoadTexture(handler);
}

void TextureManager::UnloadTexture(const std::string& mainTextureName, ITextureHandler& handler) {
  const Ref<ITextureStub> stub = _textureStubs.GetOr(mainTextureName);
  if (!stub) return;
  stub->UnloadTexture(handler);
  if (stub->ReferenceCount() == 0) _textureStubs.Remove(mainTextureName);
}

void TextureManager::UnloadTexture(const Ref<Texture>& mainTexture, ITextureHandler& handler) {
  const auto found = mainTexture ? _reverseIndexTable.find(mainTexture->InstanceId()) : _reverseIndexTable.end();
  // The name is copied because unloading may erase the very table entry it is read from, while it
  // is still needed to remove the stub.
  if (found != _reverseIndexTable.end()) UnloadTexture(std::string(found->second), handler);
}

void TextureManager::Release() { _textureStubs.Clear(); }

void UITextureManager::SetTexture(TextureImage& rawImage, const std::string& path) {
  ResourceManager2::Instance().LoadResourceCallback(
      path, {this, [this, image = Handle(&rawImage)](ResourceRequest2& request) {
               if (image) image->SetTexture(Hold(request.ToAnyAsset()));
             }});
}

void UITextureManager::SetTextureA(TextureImage& rawImage, const std::string& path) {
  const std::vector<std::string> names{path, ChannelName(path, postAlpha)};
  const auto show = [this, names, image = Handle(&rawImage)](ResourceRequestGroup2& group) {
    const Ref<Shader> shader = ShaderManager::Instance().Find(kAlphaTestShader);
    // Without its main texture no alpha-test material is made, and no handle is taken for the alpha one: the material
    // is named after the main texture, and textures counted without it could never be cleared from the image.
    const Ref<Texture> main = image && shader ? Hold(TakeFromGroup(group, names[0])) : nullptr;
    if (!main) return;
    const auto material = MakeRef<Material>(shader);
    material->SetName(main->Name());
    material->SetTexture("_MainTex", main);
    material->SetTexture("_AlphaTex", Hold(TakeFromGroup(group, names[1])));
    image->SetMaterial(material);
  };
  // The handle is not kept, so the load runs to its end, and the callback checks for itself
  // whether the image still exists.
  int handle = -1;
  ResourceManager2::Instance().LoadResourceGroupCallback(names, {this, show}, handle);
}

// The shader's name tells which of the two setters filled the image, and so whether one or two
// textures are counted for it.
void UITextureManager::ClearTexture(TextureImage& rawImage) {
  const Ref<Material> material = rawImage.GetMaterial();
  if (material && material->GetShader() && material->GetShader()->Name() == kAlphaTestShader) {
    _RemoveTextureStub(material->GetTexture("_MainTex"));
    _RemoveTextureStub(material->GetTexture("_AlphaTex"));
  } else {
    _RemoveTextureStub(rawImage.GetTexture());
  }
  rawImage.SetTexture(nullptr);
}

Ref<Texture> UITextureManager::Hold(const Ref<AnyAsset>& asset) {
  if (!asset) return nullptr;
  const Ref<Texture> texture = asset->texture2D();
  // The map keeps one grip per texture, however often it is shown. The first call takes the count
  // from 0 to 1 and keeps the grip; the second takes it from 1 to 2 and releases the new grip. An
  // asset without a 2D texture is released at once.
  if (!texture || _anyAssets.try_emplace(texture->InstanceId(), TextureStub{asset}).first->second.referenceCount++ > 0)
    asset->Release();
  return texture;
}

void UITextureManager::_RemoveTextureStub(const Ref<Texture>& texture) {
  if (!texture) return;
  const auto found = _anyAssets.find(texture->InstanceId());
  if (found == _anyAssets.end()) {
    Console::Error::WriteLine("_RemoveTextureStub Error! multi-removed {0}",
                              ScriptManager::Instance().GetLuaStackTrace().value_or(""));
  } else if (--found->second.referenceCount == 0) {
    // The entry leaves the map before the release, so none with a count of zero remains.
    _anyAssets.extract(found).mapped().anyAsset->Release();
  }
}

void DescribeTextureManagers(reflect::Registry& types) {
  types.Class<TextureManager>("TextureManager")
      .StaticProperty("Instance", &TextureManager::Instance)
      .Property("Count", &TextureManager::Count);
  types.Class<UITextureManager>("UITextureManager")
      .StaticProperty("Instance", &UITextureManager::Instance)
      .Method("SetTexture", &UITextureManager::SetTexture)
      .Method("SetTextureA", &UITextureManager::SetTextureA)
      .Method("ClearTexture", &UITextureManager::ClearTexture);
}

}  // namespace quorvel

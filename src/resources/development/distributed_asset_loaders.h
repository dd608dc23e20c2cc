#pragma once

#include "resources/loading/loader.h"

// The loaders whose assets are there at once, so that each request is loaded as soon as it exists.

namespace quorvel {

/// A request that is complete from the start, over a raw object that it keeps.
class ReadyRequest : public RequestBase, public IAnyAssetRequest {
 public:
  ReadyRequest(std::string resourceName, ObjectLoader& loader, Ref<Object> rawObject);

  float Progress() override { return 1; }
  bool IsLoaded() override { return true; }
  /// Every call adds a reference.
  Ref<ResourceObject> ToAnyAsset() override;

 protected:
  void _DoRelease() override;

  Weak<ObjectLoader> _innerManager;
  Ref<Object> _asset;
};

/// A resource that never waits in the unused cache: it is destroyed with its last reference.
class DistributedAsset : public ResourceObject {
 public:
  using ResourceObject::ResourceObject;

  bool Release() override { return ReleaseImmediately(); }
};

/// A loose raw file, which goes the same way.
class DistributedRFile final : public DistributedAsset {
 public:
  using DistributedAsset::DistributedAsset;
};

/// Whether `rawObject` is an engine object; if not, that is logged and an error placeholder is made.
bool CheckEngineObject(const std::string& resourceName, const Ref<Object>& rawObject);

/// Serves the assets that are built into the program, by their names without the extension.
class ResourceAssetLoader : public ObjectLoader {
 public:
  ResourceAssetLoader();

  LoaderType Type() const override { return LoaderType::ResourceAsset; }
  bool Contains(const std::string& resourceName) override;

 private:
  Ref<RequestBase> _CreateRequest(const std::string& resourceName) override;
};

/// For development: like `ResourceAssetLoader`, but a missing asset becomes an error placeholder.
class DistributedAssetLoader final : public ResourceAssetLoader {
 public:
  LoaderType Type() const override { return LoaderType::SoloAsset; }

 private:
  Ref<RequestBase> _CreateRequest(const std::string& resourceName) override;
};

/// For development: asks the host editor for its assets. Synchronous loads still come from the built-in store.
class EditorDistributedAssetLoader final : public ResourceAssetLoader {
 public:
  LoaderType Type() const override { return LoaderType::EditorSoloAsset; }
  bool Contains(const std::string& resourceName) override;

 private:
  Ref<RequestBase> _CreateRequest(const std::string& resourceName) override;
};

}  // namespace quorvel

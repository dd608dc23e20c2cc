#pragma once

namespace quorvel {

enum class LoaderType {
  EngineAsyncOperation,
  Asset,
  AssetBundle,
  ZipEntry,
  ZipFile,
  SoleFile,
  SoloAsset,
  EditorSoloAsset,
  ResourceAsset,
  AssetInSingleBundle,
};

}  // namespace quorvel

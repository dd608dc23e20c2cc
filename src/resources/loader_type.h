/*
 * Gives the kinds of loader that Loader::Type answers with, and declares their registration for
 * reflection.
 */
#pragma once

#include "engine/reflect/forward.h"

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

void DescribeLoaderType(reflect::Registry& types);

}  // namespace quorvel

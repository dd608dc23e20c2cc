#pragma once

#include <span>
#include <string>

#include "packer/pack_job.h"
#include "resources/mapping/mapping_files.h"

// The steps of packing, which packer.cpp puts in order.

namespace quorvel::packer {

/// Fills the job's sets from the folders of the source.
void CollectSources(PackJob& job);
/// A binary language file for each text table in "languages".
void CompileLanguages(PackJob& job);
/// The binary action file, for a game that has a JSON list of actions.
void CompileActions(PackJob& job);
/// Replaces each stage in its editor form by its run-time root and its packed file.
void ExportStages(PackJob& job);
/// The list of the shaders that the client loads at start-up: all of them, unless the source has its own list.
void ListShaders(PackJob& job);
/// The bundles, their manifest, the mapping files, the merged mapping of the tools and the dependence files.
void WriteBundles(PackJob& job);
/// The zip packs of scripts and data, with their indexes and mapping files.
void WriteRawPacks(PackJob& job);
/// The same files as package files, and the marker that switches the game to them, when the options ask for it.
void WritePackageFiles(PackJob& job);
void CopyLooseFiles(PackJob& job);
/// The two expansion files, for a game that has launcher settings, and the sounds of the start in the package.
void WriteExpansionFiles(PackJob& job);
/// The installed package.
void WritePackage(PackJob& job);

// What several steps use.

/// Writes an archive of `entries`, packing them on all cores.
void WriteZip(const std::string& path, const PackFiles& entries);
/// Writes the JSON form of a mapping file.
void WriteMappingJson(const std::string& path, const PackFileMapping& mapping);
/// Writes both forms of a mapping file into `folder`; `others` fill the same table.
void WriteMapping(const std::string& folder, const PackFileMapping& mapping,
                  std::span<const PackFileMapping> others = {});

}  // namespace quorvel::packer

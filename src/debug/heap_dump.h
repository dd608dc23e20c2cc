#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/reflect/view.h"

namespace quorvel {

class EngineObject;
class ZipWriter;

namespace reflect {
struct Member;
}

/// Estimates of what the game's objects hold, written as text trees and zipped into the persistent data folder.
///
/// The walk reads the class descriptions: the statics of every described class, every component of every scene
/// object and every data asset. Sizes follow a fixed model of a 64-bit layout, not the native sizes.
class EngineHeapDump_For_Mobile {
 public:
  /// The pointer size of the model.
  static constexpr int32_t P = 8;
  static constexpr int32_t TYPE_MIN_SIZE_TO_PRINT = 1;
  static constexpr int32_t ROOT_MIN_SIZE = 1;
  static constexpr int32_t CHILD_MIN_SIZE = 1;
  /// What a module's name holds when it is the game's own.
  static constexpr std::string_view kMainModuleMark = "Assembly-Native";
  /// The described classes, and the generic containers that their members are made of.
  static constexpr std::string_view kMainModule = "Assembly-Native", kGenericModule = "Quorvel.Generic";

  /// Objects already counted under one root: an object's address, or a container's, with its type.
  using SeenObjects = std::set<std::pair<const void*, const reflect::TypeInfo*>>;

  /// The model's fixed size of one type, and the fields whose content is sized per value.
  class TypeData {
   public:
    TypeData(const reflect::TypeInfo& type, bool nested);

    /// Makes both caches anew.
    static void Start();
    /// Drops the cache of whole values; that of base parts stays.
    static void Clear();
    static const TypeData& Get(const reflect::TypeInfo& type);
    /// The part of a derived class that `type` makes up as its base.
    static const TypeData& GetNested(const reflect::TypeInfo& type);
    static bool IsStaticallySized(const reflect::TypeInfo& type);
    static int32_t GetStaticSize(const reflect::TypeInfo& type);

    void ProcessField(const reflect::Member& field, const reflect::TypeInfo& fieldType);

    int32_t Size = 0;
    /// Absent when empty.
    std::unique_ptr<std::vector<const reflect::Member*>> DynamicSizedFields;

   private:
    using Cache = std::unordered_map<const reflect::TypeInfo*, std::unique_ptr<TypeData>>;
    static Cache& seenTypeData();
    static Cache& seenTypeDataNested();
  };

  /// One node of a size tree: the statics of a class, an engine object, or a value reached from one.
  class StructOrClass {
   public:
    /// The statics of `type`. When they hold anything, its file is written on the thread pool, which takes the
    /// children along.
    StructOrClass(const reflect::TypeInfo& type, const std::string& assemblyFolder);
    /// An engine object; writes its file at once when it holds anything.
    explicit StructOrClass(const EngineObject& object);
    /// The value `root`, whose run-time type has the record `rootTypeData`.
    StructOrClass(std::string name, const reflect::View& root, const TypeData& rootTypeData, SeenObjects& seenObjects);
    StructOrClass(const StructOrClass&) = delete;
    StructOrClass& operator=(const StructOrClass&) = delete;
    /// Frees any depth of children without recursing.
    ~StructOrClass();

    /// `root` is empty for a static field.
    void ParseField(const reflect::Member& fieldInfo, const reflect::View& root, SeenObjects& seenObjects);
    void ParseItem(const reflect::View& obj, const std::string& objName, SeenObjects& seenObjects);
    /// This node and, below it, every child of at least `CHILD_MIN_SIZE`, largest first.
    void Write(std::string& writer, const std::string& indent);
    static int32_t GetTotalLength(const reflect::View& val);

    int32_t Size = 0;
    const reflect::TypeInfo* ParsedType = nullptr;
    int32_t InstanceID = 0;
    int32_t ArraySize = 0;
    std::string Identifier;
    std::vector<std::unique_ptr<StructOrClass>> Children;

   private:
    class Walk;
    StructOrClass() = default;
    /// The lines of the children, each under `indent`.
    void WriteChildren(std::string& writer, const std::string& indent);
  };

  /// The full dump: trees of the statics, the components and the data assets, a log of their totals, and one archive.
  static void Create();
  /// The quick dump: the names and ids of eight kinds of engine object, and one archive.
  static void FastCreate();

  /// Zips every file below `sourceFolder` into `outZip`, named by its path below the folder.
  static void _SimpleZipFiles(const std::string& sourceFolder, const std::string& outZip);
  static void _CompressFolder(const std::string& folderName, ZipWriter& zipStream, size_t folderOffset);

  /// Below the persistent data folder.
  static inline std::string engineHeapDumpRootPath;
  static inline std::atomic<int32_t> ThreadJobsPrinting{0};
  static inline std::atomic<int32_t> ThreadJobsDone{0};
  /// Every generic type met while sizing, in this run.
  static std::unordered_set<const reflect::TypeInfo*>& genericTypes();

  /// "<" as "(", ">" as ")" and "." as "_".
  static std::string Sanitize(std::string_view label);
  /// "-{model without blanks}-[yyyyMMdd-HHmmss].zip" after the folder's path.
  static std::string ArchiveName(const std::string& folder);
  /// The type's full name, a comma and a blank, and the failure's text.
  static std::string FailureLine(const reflect::TypeInfo& type, const std::exception& failure);
  /// A code module and the described types in it.
  struct Module {
    std::string fullName;
    std::vector<const reflect::TypeInfo*> types;
  };
  /// The main module of every described class and enum, then the module of the generic containers.
  static std::vector<Module> Modules();
};

void DescribeHeapDump(reflect::Registry& types);

}  // namespace quorvel

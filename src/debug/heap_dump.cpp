/*
 * Estimates the memory held by static fields and engine objects by walking them through
 * reflection, and packs the results as text files into a zip. The full dump turns types into
 * cached size records, grows a tree of nodes from each root, writes the larger trees to files and
 * sums the roots in a log. Trees of static fields are written on a thread pool, so two shared
 * counters tell when the folder may be packed and deleted. The quick dump walks no fields and just
 * lists objects. Both set the same root path, so dumps must run one after the other.
 */
#include "debug/heap_dump.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/animation/motion_clip.h"
#include "engine/assets/asset.h"
#include "engine/assets/bundle.h"
#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/base/thread_pool.h"
#include "engine/particles/particle_emitter.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/platform/zip_writer.h"
#include "engine/reflect/description.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/path_tools.h"

namespace quorvel {
namespace {

using reflect::Kind;
using reflect::Member;
using reflect::TypeInfo;
using reflect::View;
using Dump = EngineHeapDump_For_Mobile;
// The unit of the size model: a reference costs P, and whole objects are rounded up to a multiple
// of it.
constexpr int32_t P = Dump::P;

bool IsPrimitive(const TypeInfo& type) {
  return type.kind == Kind::Bool || type.kind == Kind::Integer || type.kind == Kind::Float;
}
/// Held in place, and never shared: what the model calls a value type.
bool IsValueLike(const TypeInfo& type) {
  return IsPrimitive(type) || type.kind == Kind::Enum || type.kind == Kind::Struct;
}
/// Handles own nothing, so the model counts them as it does raw pointers.
bool IsPointerLike(const TypeInfo& type) {
  return type.kind == Kind::Pointer || type.kind == Kind::Handle || type.kind == Kind::Void;
}
bool IsArray(const TypeInfo& type) {
  return type.kind == Kind::List || type.kind == Kind::Map || type.kind == Kind::Set;
}
// Create passes over these kinds when it goes through a module's types, and takes them from the
// set of generic types instead.
bool IsGeneric(const TypeInfo& type) {
  switch (type.kind) {
    case Kind::List:
    case Kind::Map:
    case Kind::Set:
    case Kind::Optional:
    case Kind::Callback:
    case Kind::Event:
      return true;
    default:
      return false;
  }
}
/// A reference type that is not a container.
bool IsClassLike(const TypeInfo& type) { return !IsValueLike(type) && !IsPointerLike(type) && !IsArray(type); }

/// A character counts 1 whatever its width, as a boolean counts 4.
bool IsCharacter(const TypeInfo& type) {
  return type == reflect::TypeOf<char>() || type == reflect::TypeOf<char16_t>() ||
         type == reflect::TypeOf<char32_t>() || type == reflect::TypeOf<wchar_t>();
}

// The size comes from the type's lifecycle record where it has one, and is 0 otherwise. Booleans
// and characters are tested first because their modelled size differs from the one in memory.
int32_t InteropSize(const TypeInfo& type) {
  if (type.kind == Kind::Bool) return 4;
  if (IsCharacter(type)) return 1;
  return type.lifecycle ? static_cast<int32_t>(type.lifecycle->size) : 0;
}

// With P at 8, 41 becomes (41 + 7) / 8 * 8 = 48, and 48 stays 48.
int32_t RoundUp(int32_t size) { return (size + P - 1) / P * P; }

/// The instance fields that a type lists: its own, and those of its bases that are not private to them.
std::vector<const Member*> InstanceFields(const TypeInfo& type) {
  std::vector<const Member*> fields;
  if (!type.IsDescribed()) return fields;
  for (const Member* member : type.Members()) {
    if (member->kind != reflect::MemberKind::Field || member->isStatic) continue;
    if (member->owner != &type && member->Has(reflect::kHidden)) continue;
    fields.push_back(member);
  }
  return fields;
}

/// The type's own static fields.
std::vector<const Member*> StaticFields(const TypeInfo& type) {
  std::vector<const Member*> fields;
  if (!type.IsDescribed()) return fields;
  for (const std::unique_ptr<Member>& member : type.description->members) {
    if (member->kind == reflect::MemberKind::Field && member->isStatic) fields.push_back(member.get());
  }
  return fields;
}

/// The element type of a list or set, or the value type of a map.
const TypeInfo& ElementOf(const TypeInfo& type) {
  // A set keeps its element type in the key slot. Where the type is absent, void stands in, which
  // the model counts as a pointer.
  if (type.kind == Kind::Set) return type.key ? *type.key : reflect::TypeOf<void>();
  return type.element ? *type.element : reflect::TypeOf<void>();
}

/// What a reference, optional or `Value` stands for, down to the value itself; empty for nothing.
View Resolve(View value) {
  while (value &&
         (value.Type().kind == Kind::Ref || value.Type().kind == Kind::Optional || value.Type().kind == Kind::Any)) {
    value = value.Inner();
  }
  // A class view with no object behind it counts as nothing, like an empty reference.
  if (value && value.Type().kind == Kind::Class && !value.GetObject()) return {};
  return value;
}

// A callback without a target and an event without listeners hold nothing worth a node, so the
// walk drops them here.
bool IsNothing(const View& value) {
  if (!value) return true;
  const TypeInfo& type = value.Type();
  if (type.kind == Kind::Callback) return type.call->get(value.Address()) == nullptr;
  if (type.kind == Kind::Event) return static_cast<const EventBase*>(value.Address())->Count() == 0;
  return false;
}

/// What the engine-object and static roots write; flushed to its file as it grows.
class TextFile {
 public:
  explicit TextFile(const std::string& path) : _file(path, files::File::Mode::Create) {}
  // An exception that leaves a destructor ends the program, so this close runs under a guard.
  // Writers call Close themselves where a failed write should reach their own error handling.
  ~TextFile() {
    Guarded([this] { Close(); });
  }
  void Line(std::string_view text) {
    _buffer.append(text);
    _buffer.push_back('\n');
    // Text gathers up to 65536 bytes before it goes to the file, which spares a write for each
    // line.
    if (_buffer.size() >= 1 << 16) Flush();
  }
  // Text added straight to the buffer bypasses the size check in Line, so whoever does so has to
  // flush, as WriteTree does.
  std::string& Buffer() { return _buffer; }
  void Flush() {
    _file.Write({reinterpret_cast<const uint8_t*>(_buffer.data()), _buffer.size()});
    _buffer.clear();
  }
  void Close() {
    if (!_file) return;
    Flush();
    _file.Close();
  }

 private:
  files::File _file;
  std::string _buffer;
};

// Largest first; nodes of equal size keep the order in which the walk finished them. The printing
// loops rely on this order to stop at the first child that is too small.
void SortBySize(std::vector<std::unique_ptr<Dump::StructOrClass>>& children) {
  std::ranges::stable_sort(children, [](const auto& a, const auto& b) { return a->Size > b->Size; });
}

/// The tree's lines below its first one.
void WriteTree(TextFile& file, Dump::StructOrClass& root) {
  SortBySize(root.Children);
  for (const auto& child : root.Children) {
    // After the sort, everything behind the first small child is small as well, so the loop can
    // end instead of skipping.
    if (child->Size < Dump::CHILD_MIN_SIZE) break;
    child->Write(file.Buffer(), "    ");
    if (file.Buffer().size() >= 1 << 16) file.Flush();
  }
}

}  // namespace

// Records of types.

Dump::TypeData::Cache& Dump::TypeData::seenTypeData() {
  // Records of whole types. The second cache is needed because the same type weighs less as a base
  // of another: there it adds its fields without an object header or rounding.
  static Cache cache;
  return cache;
}

Dump::TypeData::Cache& Dump::TypeData::seenTypeDataNested() {
  static Cache cache;
  return cache;
}

std::unordered_set<const TypeInfo*>& Dump::genericTypes() {
  // Neither Start nor Clear empties this set, so what one dump meets is still there for the next.
  static std::unordered_set<const TypeInfo*> types;
  return types;
}

// Has to run before the first root is built, and not during a walk, whose open tasks hold
// references to these records.
void Dump::TypeData::Start() {
  seenTypeData().clear();
  seenTypeDataNested().clear();
}

void Dump::TypeData::Clear() { seenTypeData().clear(); }

const Dump::TypeData& Dump::TypeData::Get(const TypeInfo& type) {
  if (const auto found = seenTypeData().find(&type); found != seenTypeData().end()) return *found->second;
  // The caches own their records through pointers, so a reference handed out stays good while the
  // map grows.
  auto record = std::make_unique<TypeData>(type, false);
  return *seenTypeData().emplace(&type, std::move(record)).first->second;
}

const Dump::TypeData& Dump::TypeData::GetNested(const TypeInfo& type) {
  if (const auto found = seenTypeDataNested().find(&type); found != seenTypeDataNested().end()) {
    return *found->second;
  }
  // The record is finished before it is stored, since its constructor calls back into this
  // function for the next base and adds to the same map.
  auto record = std::make_unique<TypeData>(type, true);
  return *seenTypeDataNested().emplace(&type, std::move(record)).first->second;
}

// Computes the fixed part of a type's size and lists the fields whose content has to be followed
// at run time. With P at 8, a class without a base that has a 4-byte integer and one raw pointer
// takes 16 for the header, 4 and 8, so 28, rounded up to 32.
Dump::TypeData::TypeData(const TypeInfo& type, bool nested) {
  if (IsGeneric(type)) genericTypes().insert(&type);
  if (type.kind == Kind::Class || type.kind == Kind::Struct) {
    // The chain of bases stops at Object, which adds nothing to the size.
    if (const TypeInfo* base = type.Base(); base && *base != reflect::TypeOf<Object>()) {
      const TypeData& part = GetNested(*base);
      Size += part.Size;
      if (part.DynamicSizedFields) {
        // The list is copied because the base's record is shared by all types derived from it,
        // while this type goes on to append its own fields.
        DynamicSizedFields = std::make_unique<std::vector<const Member*>>(*part.DynamicSizedFields);
      }
    }
  }
  if (IsPointerLike(type)) {
    Size = P;
  } else if (IsArray(type)) {
    // The container itself, without its elements; the walk adds those once it knows how many there
    // are.
    Size = IsValueLike(ElementOf(type)) ? 3 * P : 4 * P;
  } else if (IsPrimitive(type) || type.kind == Kind::Enum) {
    Size = InteropSize(type);
  } else {
    // A struct lies inside its holder and a base part inside the derived object, so neither gets a
    // header or rounding of its own.
    const bool wholeClass = !nested && type.kind != Kind::Struct;
    if (wholeClass) Size = 2 * P;
    for (const Member* field : InstanceFields(type)) ProcessField(*field, *field->type);
    // The lower limit means that a class without fields still counts 3 * P.
    if (wholeClass) Size = RoundUp(std::max(Size, 3 * P));
  }
}

// Sorts a field into one of three cases. A field of fixed size is added in full. A reference adds
// P for its slot and, unless it is a plain pointer, is listed to be followed. A struct that is not
// of fixed size adds nothing here, because the walk adds its whole size when it visits the field.
void Dump::TypeData::ProcessField(const Member& field, const TypeInfo& fieldType) {
  if (IsStaticallySized(fieldType)) {
    Size += GetStaticSize(fieldType);
    return;
  }
  if (!IsValueLike(fieldType)) Size += P;
  if (IsPointerLike(fieldType)) return;
  if (!DynamicSizedFields) DynamicSizedFields = std::make_unique<std::vector<const Member*>>();
  DynamicSizedFields->push_back(&field);
}

// A struct qualifies when all its fields do, however deeply nested. The recursion ends because a
// struct cannot contain itself by value.
bool Dump::TypeData::IsStaticallySized(const TypeInfo& type) {
  if (IsPrimitive(type) || type.kind == Kind::Enum) return true;
  if (type.kind != Kind::Struct) return false;
  return std::ranges::all_of(InstanceFields(type), [](const Member* field) { return IsStaticallySized(*field->type); });
}

// Sums the fields without padding: a boolean beside an 8-byte integer gives 4 + 8 = 12. Meant for
// types that passed IsStaticallySized.
int32_t Dump::TypeData::GetStaticSize(const TypeInfo& type) {
  if (IsPrimitive(type) || type.kind == Kind::Enum) return InteropSize(type);
  int32_t size = 0;
  for (const Member* field : InstanceFields(type)) size += GetStaticSize(*field->type);
  return size;
}

// The walk. Object graphs may be deeper than the stack, so it keeps its own: one frame for each node under
// construction, with the fields or elements still to be visited.

class Dump::StructOrClass::Walk {
 public:
  // The first frame borrows the caller's node and owns nothing. It stays on the stack until the
  // end, which is how Run knows that it is done.
  Walk(StructOrClass& base, SeenObjects& seen) : _seen(seen) { _frames.push_back({&base, nullptr, {}, 0}); }

  // The task waits in the top frame until Run reaches it. Static fields come with an empty `self`.
  void AddField(const Member& field, const View& self) { _frames.back().tasks.push_back({&field, self, {}, {}}); }
  void AddItem(const View& value, std::string name) {
    _frames.back().tasks.push_back({nullptr, {}, value, std::move(name)});
  }
  /// The node of `value`, labelled `name`, as a child of the base.
  void Adopt(std::string name, const View& value, const TypeData& record) {
    _frames.back().tasks.push_back({nullptr, {}, value, std::move(name), &record});
  }

  // Goes depth first. A frame with no tasks left is closed, and its node joins the parent along
  // with its size, so each node's size includes all below it: a child of 40 bytes raises its
  // parent by 40.
  void Run() {
    while (true) {
      Frame& frame = _frames.back();
      if (frame.next == frame.tasks.size()) {
        if (_frames.size() == 1) return;
        // The node is taken out of the frame before the pop, which would otherwise destroy it.
        std::unique_ptr<StructOrClass> done = std::move(frame.owned);
        _frames.pop_back();
        _frames.back().node->Size += done->Size;
        _frames.back().node->Children.push_back(std::move(done));
        continue;
      }
      // The task is moved out and the index advanced first, because opening a node pushes a frame,
      // and that can move the frames in memory and leave `frame` dangling.
      Task task = std::move(frame.tasks[frame.next++]);
      if (task.field) {
        // The pointer's target belongs to someone else, so it is not followed.
        if (IsPointerLike(*task.field->type)) continue;
        Item(task.field->At(task.self), task.field->name);
      } else if (task.record) {
        Open(std::move(task.name), task.value, *task.record);
      } else {
        Item(task.value, std::move(task.name));
      }
    }
  }

 private:
  struct Task {
    const Member* field;
    View self;
    View value;
    std::string name;
    /// Set for an element that is a value with dynamic fields: it becomes a node without being looked up.
    const TypeData* record = nullptr;
  };
  struct Frame {
    StructOrClass* node;
    std::unique_ptr<StructOrClass> owned;
    std::vector<Task> tasks;
    size_t next;
  };

  StructOrClass& Node() { return *_frames.back().node; }

  // Decides what a value adds to the current node: nothing, a plain size, or a child node with a
  // frame of its own.
  void Item(const View& given, std::string name) {
    const View value = Resolve(given);
    if (IsNothing(value) || IsPointerLike(value.Type())) return;
    if (value.Type().kind == Kind::String) {
      const int32_t length = text::Utf16Length(value.ToString());
      // With P at 8, a string of five UTF-16 units takes 24 + 2 + 10 = 36, rounded up to 40.
      // Strings are not entered in the set of seen objects, so each one met is counted.
      Node().Size += RoundUp(3 * P + 2 + 2 * length);
      return;
    }
    // The actual type, not the declared one, so a derived object is measured with its own fields.
    const TypeInfo& type = value.ActualType();
    const TypeData& record = TypeData::Get(type);
    if (IsClassLike(type) || IsArray(type) || record.DynamicSizedFields) {
      if (!IsValueLike(type)) {
        // Class objects are known by address alone, so that one reached through several references
        // counts once. Other kinds need the type as well, since a member at the start of its
        // holder has the holder's address.
        const void* identity = type.kind == Kind::Class ? static_cast<const void*>(value.GetObject()) : value.Address();
        if (!_seen.emplace(identity, type.kind == Kind::Class ? nullptr : &type).second) return;
      }
      Open(std::move(name), value, record);
    } else {
      // A value with nothing to follow is added to the holder's size and gets no line in the tree.
      Node().Size += record.Size;
    }
  }

  /// Starts the node of `value`, whose work goes on in a frame of its own.
  void Open(std::string name, const View& value, const TypeData& record) {
    auto node = std::unique_ptr<StructOrClass>(new StructOrClass());
    node->Identifier = std::move(name);
    node->ParsedType = &value.ActualType();
    // The node starts with the fixed size from the record; contents are added as its tasks finish.
    node->Size = record.Size;
    // This reference outlives the move below, since moving the unique_ptr leaves the node where it
    // is on the heap.
    StructOrClass& opened = *node;
    _frames.push_back({&opened, std::move(node), {}, 0});
    const TypeInfo& type = *opened.ParsedType;
    if (IsArray(type)) {
      opened.ArraySize = GetTotalLength(value);
      // Key and value of an entry share one index as their label. With P at 8, a map of three
      // 4-byte integers to 4-byte integers comes to 24 + 3 * (4 + 4) = 48.
      if (type.kind == Kind::Map) {
        size_t index = 0;
        value.ForEach([&](const View& key, const View& entry) {
          Element(*type.key, key, index);
          Element(ElementOf(type), entry, index++);
        });
        return;
      }
      const TypeInfo& element = ElementOf(type);
      const size_t count = value.Count();
      // A shortcut for plain elements: with P at 8, a list of 1000 four-byte floats is 24 + 4000 =
      // 4024, found without visiting one of them.
      if (IsValueLike(element) && !TypeData::Get(element).DynamicSizedFields) {
        opened.Size += TypeData::Get(element).Size * static_cast<int32_t>(count);
        return;
      }
      for (size_t i = 0; i < count; ++i) Element(element, value.At(i), i);
      return;
    }
    if (!record.DynamicSizedFields) return;
    // Just the listed fields are visited, as the record's size already covers all others.
    for (const Member* field : *record.DynamicSizedFields) AddField(*field, value);
  }

  // Adds one element to the container on top of the stack. A reference pays P for its slot and is
  // followed later; a plain value adds its size; a value with fields to follow becomes a node.
  void Element(const TypeInfo& type, const View& element, size_t index) {
    if (!IsValueLike(type)) {
      Node().Size += P;
      AddItem(element, std::to_string(index));
      return;
    }
    const TypeData& record = TypeData::Get(type);
    if (!record.DynamicSizedFields) {
      Node().Size += record.Size;
      return;
    }
    _frames.back().tasks.push_back({nullptr, {}, element, std::to_string(index), &record});
  }

  SeenObjects& _seen;
  std::vector<Frame> _frames;
};

// Trees.

Dump::StructOrClass::StructOrClass(const TypeInfo& type, const std::string& assemblyFolder)
    : ParsedType(&type), Identifier(type.FullName()) {
  // Each root begins with an empty set, so an object is counted once within a root but again under
  // every other root that reaches it.
  SeenObjects seenObjects;
  Walk walk(*this, seenObjects);
  for (const Member* field : StaticFields(type)) walk.AddField(*field, {});
  walk.Run();
  // A small root gets no file, yet it keeps its size and still counts in the totals.
  if (Size < ROOT_MIN_SIZE) return;
  // The file is written on the pool, from a tree of its own: the children move to it.
  auto tree = std::shared_ptr<StructOrClass>(new StructOrClass());
  tree->ParsedType = ParsedType;
  tree->Identifier = Identifier;
  tree->Size = Size;
  // From here on this root has no children; its type and size are all that the log needs.
  tree->Children = std::move(Children);
  const std::string path = fmt::format("{}{}-{}", assemblyFolder, Size, Sanitize(Identifier));
  // Raised before the job is posted. Otherwise Create could find both counters equal while a job
  // was still on its way, and delete the folder under it.
  ThreadJobsPrinting.fetch_add(1);
  ThreadPool::Shared().Post([tree, path] {
    try {
      TextFile file(path);
      file.Line(fmt::format("Static ({}): {} bytes", tree->ParsedType->FullName(), tree->Size));
      WriteTree(file, *tree);
      file.Close();
    } catch (const std::exception&) {
      // A file that cannot be written is left out; the dump's wait still ends.
    }
    // Stands after the try block, so a job whose file failed is counted as finished too.
    ThreadJobsDone.fetch_add(1);
  });
}

Dump::StructOrClass::StructOrClass(const EngineObject& object)
    : ParsedType(&View(object).ActualType()),
      InstanceID(object.InstanceId()),
      Identifier(object.Name() + std::to_string(object.InstanceId())) {
  SeenObjects seenObjects;
  const View self(object);
  Walk walk(*this, seenObjects);
  // Every instance field is visited, plain ones included, because the root's size is built up from
  // the fields and not taken from a type record.
  for (const Member* field : InstanceFields(*ParsedType)) walk.AddField(*field, self);
  walk.Run();
  if (Size < ROOT_MIN_SIZE) return;
  const bool isData = dynamic_cast<const DataAsset*>(&object) != nullptr;
  // This file is written on the calling thread. An exception here leaves the constructor, and
  // Create turns it into a failure line and leaves the object out of its list.
  TextFile file(
      fmt::format("{}/{}/{}-{}", engineHeapDumpRootPath, isData ? "sobjects" : "uobjects", Size, Sanitize(Identifier)));
  file.Line(fmt::format("{} ({}): {} bytes", Identifier, ParsedType->FullName(), Size));
  WriteTree(file, *this);
  file.Close();
}

Dump::StructOrClass::StructOrClass(std::string name, const View& root, const TypeData& rootTypeData,
                                   SeenObjects& seenObjects) {
  // The walk builds the node below a scratch base; this one takes over what it made.
  StructOrClass scratch;
  Walk walk(scratch, seenObjects);
  walk.Adopt(std::move(name), root, rootTypeData);
  walk.Run();
  // Adopt opens its node without any test for empty or seen values, so the scratch base has
  // exactly one child after the run.
  StructOrClass& made = *scratch.Children.front();
  ParsedType = made.ParsedType;
  Identifier = std::move(made.Identifier);
  Size = made.Size;
  ArraySize = made.ArraySize;
  Children = std::move(made.Children);
}

// Takes the tree apart with a list instead of recursion, since a deep one could exhaust the stack.
// Each node gives up its children before it dies, so its own destructor finds none.
Dump::StructOrClass::~StructOrClass() {
  std::vector<std::unique_ptr<StructOrClass>> doomed = std::move(Children);
  while (!doomed.empty()) {
    std::unique_ptr<StructOrClass> last = std::move(doomed.back());
    doomed.pop_back();
    if (!last) continue;
    for (auto& child : last->Children) doomed.push_back(std::move(child));
    last->Children.clear();
  }
}

// The walk adds to this node, and the caller's set of seen objects carries over from one call to
// the next.
void Dump::StructOrClass::ParseField(const Member& fieldInfo, const View& root, SeenObjects& seenObjects) {
  Walk walk(*this, seenObjects);
  walk.AddField(fieldInfo, root);
  walk.Run();
}

void Dump::StructOrClass::ParseItem(const View& obj, const std::string& objName, SeenObjects& seenObjects) {
  Walk walk(*this, seenObjects);
  walk.AddItem(obj, objName);
  walk.Run();
}

int32_t Dump::StructOrClass::GetTotalLength(const View& val) { return static_cast<int32_t>(val.Count()); }

// Writes this node and those below it as indented lines, with a stack of its own for the same
// reason as the walk. Each level adds four spaces to `indent`, and containers also show their
// number of entries.
void Dump::StructOrClass::Write(std::string& writer, const std::string& indent) {
  struct Place {
    StructOrClass* node;
    size_t depth;
    size_t next;
  };
  const auto line = [&](const StructOrClass& node, size_t depth) {
    std::string prefix = indent;
    for (size_t i = 0; i < depth; ++i) prefix += "    ";
    const std::string_view type = node.ParsedType ? node.ParsedType->FullName() : std::string_view();
    if (IsArray(*node.ParsedType)) {
      fmt::format_to(std::back_inserter(writer), "{}{} ({}:{}) : {}\n", prefix, node.Identifier, type, node.ArraySize,
                     node.Size);
    } else {
      fmt::format_to(std::back_inserter(writer), "{}{} ({}) : {}\n", prefix, node.Identifier, type, node.Size);
    }
  };
  line(*this, 0);
  SortBySize(Children);
  std::vector<Place> places{{this, 0, 0}};
  while (!places.empty()) {
    Place& place = places.back();
    // Children are sorted before their node is pushed, so the first one below the limit ends the
    // whole level.
    if (place.next == place.node->Children.size() || place.node->Children[place.next]->Size < CHILD_MIN_SIZE) {
      places.pop_back();
      continue;
    }
    // The child and its depth are taken before the push at the end of the loop, which may move the
    // stack and make `place` invalid.
    StructOrClass& child = *place.node->Children[place.next++];
    const size_t depth = place.depth + 1;
    line(child, depth);
    SortBySize(child.Children);
    places.push_back({&child, depth, 0});
  }
}

// The dumps.

namespace {

struct ModuleRoots {
  std::string name;
  std::vector<std::unique_ptr<Dump::StructOrClass>> roots;
  int32_t total = 0;
};

/// Totals are 32-bit, as readers of the log expect; a heap too large for them wraps.
int32_t WrappingAdd(int32_t a, int32_t b) {
  // Unsigned addition wraps by definition, whereas signed overflow is undefined: 2147483647 + 1
  // gives -2147483648 here.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The sort is kept in the vector, and the log later prints the roots in that order.
int32_t SortAndTotal(std::vector<std::unique_ptr<Dump::StructOrClass>>& roots) {
  SortBySize(roots);
  int32_t total = 0;
  for (const auto& root : roots) total = WrappingAdd(total, root->Size);
  return total;
}

void WriteObjectSection(TextFile& log, std::string_view header, int32_t total,
                        const std::vector<std::unique_ptr<Dump::StructOrClass>>& roots) {
  log.Line(fmt::format("{}{}", header, total));
  for (const auto& root : roots) {
    // Small roots get no line of their own but are part of the total in the header.
    if (root->Size < Dump::TYPE_MIN_SIZE_TO_PRINT) continue;
    log.Line(
        fmt::format("    Type {} (ID: {}) of size {}", root->ParsedType->FullName(), root->InstanceID, root->Size));
  }
}

const TypeInfo& TypeOfObject(const Object& object) { return View(object).ActualType(); }

/// One file of the quick dump: a line for each object that still exists, then the lines of the failures.
template <class T, class Line>
void WriteKind(const std::string& path, const std::vector<Ref<T>>& objects, Line line) {
  TextFile file(path);
  std::vector<std::string> failures;
  for (const Ref<T>& object : objects) {
    try {
      if (!object || object->IsDestroyed()) continue;
      line(file, *object);
    } catch (const std::exception& failure) {
      // One object that cannot be read costs its own line and not the rest of the file. The
      // failures are held back so that they follow the complete list.
      failures.push_back(Dump::FailureLine(TypeOfObject(*object), failure));
    }
  }
  for (const std::string& failure : failures) file.Line(failure);
  file.Close();
}

void NameAndId(TextFile& file, const EngineObject& object) {
  file.Line(fmt::format("{}\t{}", object.Name(), object.InstanceId()));
}

}  // namespace

// Makes a type or object name fit for a file name: `List<a.b>` becomes `List(a_b)`.
std::string Dump::Sanitize(std::string_view label) {
  std::string sanitized(label);
  std::ranges::replace(sanitized, '<', '(');
  std::ranges::replace(sanitized, '>', ')');
  std::ranges::replace(sanitized, '.', '_');
  return sanitized;
}

// The folder's path is the start of the name, so the archive lies beside the folder and survives
// its removal. The time keeps archives of different seconds apart.
std::string Dump::ArchiveName(const std::string& folder) {
  std::string model = Device::Facts().model;
  std::erase(model, ' ');
  return fmt::format("{}-{}-[{:%Y%m%d-%H%M%S}].zip", folder, model, fmt::localtime(std::time(nullptr)));
}

std::string Dump::FailureLine(const TypeInfo& type, const std::exception& failure) {
  return fmt::format("[{}, {}: {}]", type.FullName(), DemangledName(typeid(failure)), failure.what());
}

std::vector<Dump::Module> Dump::Modules() {
  Module main{std::string(kMainModule), {}};
  for (const TypeInfo* type : reflect::Types().All()) main.types.push_back(type);
  // The generic module starts without types; Create fills in its roots at the end, from the set of
  // generic types.
  return {std::move(main), Module{std::string(kGenericModule), {}}};
}

// Runs in a fixed order: reset, static roots, engine objects, generic types, log, archive. Generic
// types come after the objects because measuring those adds to the set of generic types.
void Dump::Create() {
  TypeData::Start();
  // Both counters go back to zero before the first root can post a job.
  ThreadJobsPrinting = 0;
  ThreadJobsDone = 0;
  const std::string root = Folders::PersistentData() + "/engine_heap_dump";
  engineHeapDumpRootPath = root;
  // Removes what an interrupted dump may have left, so that old files do not get into the new
  // archive.
  if (files::IsFolder(root)) files::RemoveFolder(root);
  // The empty name comes first and creates the root folder itself.
  for (const std::string_view sub : {"", "/sobjects", "/uobjects", "/statics"})
    files::CreateFolder(root + std::string(sub));
  TextFile log(root + "/log.txt");
  std::vector<std::string> failures;

  std::vector<ModuleRoots> modules;
  for (const Module& module : Modules()) {
    const bool isMain = module.fullName.find(kMainModuleMark) != std::string::npos;
    const std::string folder = root + "/statics/" + (isMain ? Sanitize(module.fullName) : "misc") + "/";
    files::CreateFolder(folder);
    ModuleRoots& result = modules.emplace_back(ModuleRoots{module.fullName, {}});
    for (const TypeInfo* type : module.types) {
      if (type->kind == Kind::Enum || IsGeneric(*type)) continue;
      try {
        result.roots.push_back(std::make_unique<StructOrClass>(*type, folder));
      } catch (const std::exception& failure) {
        failures.push_back(FailureLine(*type, failure));
      }
    }
  }

  std::vector<std::unique_ptr<StructOrClass>> components, dataAssets;
  for (const Ref<SceneObject>& object : EngineObject::AllOf<SceneObject>()) {
    log.Line(fmt::format("Instance\t{}\t{}", object->Name(), object->InstanceId()));
    // The loop runs over a copy, so a change to the object's own list during the walk cannot
    // disturb it.
    const std::vector<Ref<Component>> parts(object->Components().begin(), object->Components().end());
    for (const Ref<Component>& component : parts) {
      if (!component || component->IsDestroyed()) continue;
      try {
        components.push_back(std::make_unique<StructOrClass>(*component));
      } catch (const std::exception& failure) {
        failures.push_back(FailureLine(TypeOfObject(*component), failure));
      }
    }
  }
  for (const Ref<DataAsset>& asset : EngineObject::AllOf<DataAsset>()) {
    if (asset->IsDestroyed()) continue;
    try {
      log.Line(fmt::format("DataAsset\t{}\t{}", asset->Name(), asset->InstanceId()));
      dataAssets.push_back(std::make_unique<StructOrClass>(*asset));
    } catch (const std::exception& failure) {
      failures.push_back(FailureLine(TypeOfObject(*asset), failure));
    }
  }
  // Textures get a line with name and id but no tree.
  for (const Ref<ImageTexture>& texture : EngineObject::AllOf<ImageTexture>()) {
    if (texture->IsDestroyed()) continue;
    try {
      log.Line(fmt::format("Texture\t{}\t{}", texture->Name(), texture->InstanceId()));
    } catch (const std::exception& failure) {
      failures.push_back(FailureLine(TypeOfObject(*texture), failure));
    }
  }

  // The generic types met so far, in a fixed order; those that this pass meets wait for the next dump.
  std::vector<const TypeInfo*> generics(genericTypes().begin(), genericTypes().end());
  // The loop below needs this separate list: measuring a generic type can insert into the set,
  // which could invalidate iterators over it.
  std::ranges::sort(generics, {}, [](const TypeInfo* type) { return type->FullName(); });
  const auto genericModule = std::ranges::find(modules, kGenericModule, &ModuleRoots::name);
  for (const TypeInfo* generic : generics) {
    try {
      // Caught a few lines below, so a missing module leads to a failure line for each generic
      // type.
      if (genericModule == modules.end()) Fail<KeyFailure>("No module holds {}", generic->FullName());
      genericModule->roots.push_back(std::make_unique<StructOrClass>(*generic, root + "/statics/misc/"));
    } catch (const std::exception& failure) {
      failures.push_back(FailureLine(*generic, failure));
    }
  }

  for (ModuleRoots& module : modules) module.total = SortAndTotal(module.roots);
  // No root is built after this point, and the finished ones keep pointers to types, not to these
  // records.
  TypeData::Clear();
  std::ranges::stable_sort(modules, [](const ModuleRoots& a, const ModuleRoots& b) { return a.total > b.total; });
  const int32_t componentTotal = SortAndTotal(components), dataAssetTotal = SortAndTotal(dataAssets);

  int32_t total = WrappingAdd(componentTotal, dataAssetTotal);
  for (const ModuleRoots& module : modules) total = WrappingAdd(total, module.total);
  log.Line(fmt::format("Total tracked memory (including duplicates, so too high) = {}", total));
  bool componentsWritten = false, dataAssetsWritten = false;
  const auto writeComponents = [&] {
    WriteObjectSection(log, "Engine components of total size: ", componentTotal, components);
    componentsWritten = true;
  };
  const auto writeDataAssets = [&] {
    WriteObjectSection(log, "Engine dataassets of total size: ", dataAssetTotal, dataAssets);
    dataAssetsWritten = true;
  };
  // Modules run from largest to smallest, and each object section goes in before the first module
  // smaller than it. With modules of 900, 300 and 100 and components of 500, the components follow
  // the 900. If both sections are due at the same module, the components go first.
  for (const ModuleRoots& module : modules) {
    if (!componentsWritten && module.total < componentTotal) writeComponents();
    if (!dataAssetsWritten && module.total < dataAssetTotal) writeDataAssets();
    log.Line(fmt::format("Assembly: {} of total size: {}", module.name, module.total));
    for (const auto& type : module.roots) {
      if (type->Size < TYPE_MIN_SIZE_TO_PRINT) continue;
      log.Line(fmt::format("    Type: {} of size {}", type->ParsedType->FullName(), type->Size));
    }
  }
  // A section larger than no module still belongs in the log.
  if (!componentsWritten && componentTotal > 0) writeComponents();
  if (!dataAssetsWritten && dataAssetTotal > 0) writeDataAssets();
  for (const std::string& failure : failures) log.Line(failure);
  // Closing flushes the buffer, which has to happen before the archive reads the log from disk.
  log.Close();

  while (ThreadJobsDone.load() < ThreadJobsPrinting.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Past the wait above, no job still writes to the folder, so it can be packed and removed.
  const std::string archive = ArchiveName(root);
  _SimpleZipFiles(root, archive);
  if (files::IsFolder(root)) files::RemoveFolder(root);
  Log::Notice("The heap dump is in {}", archive);
}

// Gives up sizes and trees for speed: each kind of object gets a file of names and ids, in a
// folder apart from the full dump's.
void Dump::FastCreate() {
  const std::string root = Folders::PersistentData() + "/fast_engine_heap_dump";
  engineHeapDumpRootPath = root;
  if (files::IsFolder(root)) files::RemoveFolder(root);
  files::CreateFolder(root);

  {
    const std::vector<Ref<SceneObject>> objects = EngineObject::AllOf<SceneObject>();
    const auto isRoot = [](const SceneObject& object) {
      const Handle<Transform> transform = object.GetTransform();
      // An object without a transform does not count as a root and is listed among the children.
      return transform && !transform->Parent();
    };
    TextFile file(root + "/instance_log.txt");
    std::vector<std::string> failures;
    // Two passes over the same list put all roots first, then the rest with their prefix.
    for (const bool roots : {true, false}) {
      for (const Ref<SceneObject>& object : objects) {
        try {
          if (object->IsDestroyed() || isRoot(*object) != roots) continue;
          file.Line(fmt::format("{}{}\t{}", roots ? "" : "Child: ", object->Name(), object->InstanceId()));
        } catch (const std::exception& failure) {
          failures.push_back(FailureLine(TypeOfObject(*object), failure));
        }
      }
    }
    for (const std::string& failure : failures) file.Line(failure);
    file.Close();
  }
  WriteKind(root + "/dataasset_log.txt", EngineObject::AllOf<DataAsset>(), NameAndId);
  // Textures also get their width and height, from which a reader can judge their weight.
  WriteKind(root + "/texture_log.txt", EngineObject::AllOf<ImageTexture>(), [](TextFile& file, const Texture& texture) {
    file.Line(fmt::format("{}\t{}\t{}\t{}", texture.Name(), texture.InstanceId(), texture.Width(), texture.Height()));
  });
  WriteKind(root + "/particlesystem_log.txt", EngineObject::AllOf<ParticleEmitter>(), NameAndId);
  WriteKind(root + "/mesh_log.txt", EngineObject::AllOf<Mesh>(), NameAndId);
  WriteKind(root + "/animationclip_log.txt", EngineObject::AllOf<MotionClip>(), NameAndId);
  WriteKind(root + "/assetbundle_log.txt", Bundle::AllOpen(), [](TextFile& file, const Bundle& bundle) {
    file.Line(fmt::format("{}\t{}", bundle.Name(), bundle.InstanceId()));
  });
  WriteKind(root + "/material_log.txt", EngineObject::AllOf<Material>(), NameAndId);

  const std::string archive = ArchiveName(root);
  _SimpleZipFiles(root, archive);
  if (files::IsFolder(root)) files::RemoveFolder(root);
  Log::Notice("The quick heap dump is in {}", archive);
}

void Dump::_SimpleZipFiles(const std::string& sourceFolder, const std::string& outZip) {
  ZipWriter writer(outZip);
  // The offset covers the folder's path and the separator after it: for `/data/x` it is 8, and
  // `/data/x/log.txt` is stored as `log.txt`.
  _CompressFolder(sourceFolder, writer, sourceFolder.size() + 1);
  writer.Finish();
}

void Dump::_CompressFolder(const std::string& folderName, ZipWriter& zipStream, size_t folderOffset) {
  for (const std::string& file : files::ListFiles(folderName)) {
    const std::string normalized = PathTools::NormalizePath(file);
    ZipPayload payload = ZipPayload::Pack(files::Read(file), 9);
    // The entry carries the file's own time of change, not the time of packing.
    payload.date = ZipPayload::LocalDate(files::ModifiedTime(file));
    // substr throws if it starts past the end, so the offset is capped at the path's length.
    zipStream.Add(std::string_view(normalized).substr(std::min(folderOffset, normalized.size())), payload);
  }
  // Subfolders get the same offset, which keeps their names in the entry, as in
  // `statics/misc/...`. A folder without files leaves no trace in the archive.
  for (const std::string& folder : files::ListFolders(folderName)) _CompressFolder(folder, zipStream, folderOffset);
}

void DescribeHeapDump(reflect::Registry& types) {
  // Makes both dumps callable by name through reflection; the root path can be read there but not
  // set.
  types.Class<EngineHeapDump_For_Mobile>("EngineHeapDump_For_Mobile")
      .StaticMethod("Create", &EngineHeapDump_For_Mobile::Create)
      .StaticMethod("FastCreate", &EngineHeapDump_For_Mobile::FastCreate)
      .StaticField("engineHeapDumpRootPath", &EngineHeapDump_For_Mobile::engineHeapDumpRootPath, reflect::kReadOnly)
      .Constant("TYPE_MIN_SIZE_TO_PRINT", EngineHeapDump_For_Mobile::TYPE_MIN_SIZE_TO_PRINT)
      .Constant("ROOT_MIN_SIZE", EngineHeapDump_For_Mobile::ROOT_MIN_SIZE)
      .Constant("CHILD_MIN_SIZE", EngineHeapDump_For_Mobile::CHILD_MIN_SIZE);
}

}  // namespace quorvel

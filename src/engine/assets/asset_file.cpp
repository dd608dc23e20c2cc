/*
 * Turns templates and described assets into indented JSON and back. While writing, a link callback
 * decides whether a reference becomes an id within the file, a path or nothing; ids are handed out
 * as references are met, which is why the content is written again once they are known. Reading
 * works in stages: objects are made and their ids remembered, then stored fields are filled, then
 * load hooks run, so a reference may point to an object further down in the file.
 */
#include "engine/assets/asset_file.h"

#include "engine/assets/importer.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/json.h"
#include "engine/reflect/member.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

constexpr std::string_view kClass = "$class";
constexpr std::string_view kId = "$id";
constexpr std::string_view kRef = "$ref";
constexpr std::string_view kName = "$name";
constexpr std::string_view kEmbedded = "$embedded";
constexpr std::string_view kPlainTransform = "Transform";

bool IsPlainTransform(const Component& component) { return typeid(component) == typeid(Transform); }

/// Writes a file twice: the first pass finds out which objects are referred to, and so need an id.
class FileWriter final : private reflect::LinkWriter {
 public:
  std::string Text(const SceneObject& root) {
    _root = root.GetTransform().Get();
    return Text([&] { return WriteObject(root); });
  }
  std::string Text(const Asset& asset) {
    _asset = &asset;
    return Text([&] { return WriteStored(asset); });
  }

 private:
  template <class WriteMain>
  std::string Text(WriteMain writeMain) {
    Json json;
    // An object written before the first reference to it lacks its id in the first pass; the
    // second finds _ids complete. When the first pass hands out no id, a second would give the
    // same text, so the loop ends early.
    for (int pass = 0; pass < 2; ++pass) {
      json = writeMain();
      Json embedded;
      // Writing one embedded asset may append others to _embedded, so the loop goes by index and
      // asks for the size anew; iterators would not survive the growth.
      for (size_t i = 0; i < _embedded.size(); ++i) embedded.Append(WriteStored(*_embedded[i].Get()));
      if (!embedded.IsNull()) json.Set(kEmbedded, std::move(embedded));
      if (_ids.empty()) break;
    }
    return json.Dump(Json::Layout::Indented) + '\n';
  }

  Json WriteObject(const SceneObject& object) {
    const Transform& transform = *object.GetTransform();
    const Vec3 position = transform.LocalPosition();
    const Quat rotation = transform.LocalRotation();
    const Vec3 scale = transform.LocalScale();

    Json json;
    WriteId(object, json);
    json.Set("name", object.Name());
    if (!object.ActiveSelf()) json.Set("active", false);
    if (object.Layer() != 0) json.Set("layer", object.Layer());
    if (object.Tag() != kNoTag) json.Set("tag", object.Tag());
    WriteNumbers(json, "position", {position.x, position.y, position.z}, {0, 0, 0});
    WriteNumbers(json, "rotation", {rotation.x, rotation.y, rotation.z, rotation.w}, {0, 0, 0, 1});
    WriteNumbers(json, "scale", {scale.x, scale.y, scale.z}, {1, 1, 1});

    Json components;
    for (const Ref<Component>& component : object.Components()) {
      if (!IsPlainTransform(*component)) {
        components.Append(WriteStored(*component));
      } else if (_ids.Contains(component.Get())) {
        WriteId(*component, components.Append(Json::Members{{std::string(kClass), kPlainTransform}}));
      }
    }
    if (!components.IsNull()) json.Set("components", std::move(components));
    Json children;
    for (const Transform* child : transform.Children()) children.Append(WriteObject(*child->GetSceneObject()));
    if (!children.IsNull()) json.Set("children", std::move(children));
    return json;
  }

  static void WriteNumbers(Json& json, std::string_view name, const Json::Items& numbers, const Json::Items& usual) {
    // The comparison is exact and covers the whole value: a position of {0, 0, 0} is left out,
    // while {0, 2, 0} is written with all three numbers.
    if (numbers != usual) json.Set(name, numbers);
  }

  /// A component or an asset.
  Json WriteStored(const EngineObject& object) {
    Json json;
    json.Set(kClass, reflect::JsonClassOf(object));
    WriteId(object, json);
    const auto* component = dynamic_cast<const Component*>(&object);
    if (!component && !object.Name().empty()) json.Set(kName, object.Name());
    Json members = reflect::WriteJson(object, reflect::JsonForm::Complete, this);
    // Only a disabled component keeps this member in the file, so one without it has to start out
    // enabled when it is read.
    if (component && component->Enabled()) members.Remove("Enabled");
    for (auto& member : members.AsMembers()) json.AsMembers().push_back(std::move(member));
    return json;
  }

  void WriteId(const EngineObject& object, Json& json) const {
    if (const int* id = _ids.Find(&object)) json.Set(kId, *id);
  }

  Json InnerLink(const EngineObject& target) {
    // Keeps the id of a target that has one. New ids follow the order of first reference: the
    // first target gets 1, the next 2, and the second pass finds the same numbers.
    _ids.TryAdd(&target, _ids.Count() + 1);
    return Json::Members{{std::string(kRef), _ids.At(&target)}};
  }

  // The order of the cases matters: assets first, then objects and components of the tree being
  // written, which get an id. Outside that tree only the root of a template can be named, through
  // its template's path; other targets give null.
  Json Write(const EngineObject& target) override {
    if (const auto* asset = dynamic_cast<const Asset*>(&target)) return LinkAsset(*asset);
    const auto* component = dynamic_cast<const Component*>(&target);
    const SceneObject& object = component ? *component->GetSceneObject() : dynamic_cast<const SceneObject&>(target);
    if (_root && object.GetTransform()->IsChildOf(*_root)) return InnerLink(target);
    const Ref<Template> holder = Template::Holding(object);
    return holder && holder->Root() == &object ? AssetReference(holder.Get()) : Json();
  }

  Json LinkAsset(const Asset& asset) {
    const auto* source = dynamic_cast<const Template*>(&asset);
    // A link to the content being written points back into this text, even when that content has a
    // path from an earlier save.
    if (source && source->Root()->GetTransform() == _root) return InnerLink(*source->Root());
    if (&asset == _asset) return InnerLink(asset);
    // One without stored members would come back empty.
    if (!asset.Path().empty() || !CanEmbed(asset)) return AssetReference(&asset);
    // Has to run before InnerLink, which adds the id this check looks for. That way an asset is
    // queued once, however often it is referred to and in both passes, and two assets that refer
    // to each other do not queue each other without end.
    if (!_ids.Contains(&asset)) _embedded.emplace_back(&asset);
    return InnerLink(asset);
  }

  static bool CanEmbed(const Asset& asset) {
    // A DataAsset qualifies even without stored members, since its class name is enough to make it
    // again.
    return dynamic_cast<const DataAsset*>(&asset) || !reflect::ClassOf(asset).StoredMembers().empty();
  }

  const Transform* _root = nullptr;
  const Asset* _asset = nullptr;
  OrderedMap<const EngineObject*, int> _ids;
  std::vector<Ref<const Asset>> _embedded;
};

/// Makes every object of a file, then fills their fields, then runs their hooks.
class FileReader final : private reflect::LinkReader {
 public:
  explicit FileReader(ImportContext& context) : _context(context) {}

  Ref<Asset> Import() {
    // _unfilled keeps pointers into this document, so it must neither move nor change until the
    // loops below are done.
    const Json json = Json::Parse(_context.Text());
    if (!json.IsObject()) Fail<FormatFailure>("expected an object");
    for (const Json& embedded : json[kEmbedded].ItemsOrNone()) MakeAsset(embedded);
    // A class at the top level marks an asset; without one the object is read as the root of a
    // template.
    const Ref<Asset> main = json.Find(kClass) ? MakeAsset(json) : MakeTemplate(json);
    try {
      for (const auto& [object, stored] : _unfilled) reflect::ReadJsonMembers(*stored, *object, this);
      // A separate loop, because a hook may follow references to objects later in the file, whose
      // fields must be filled by then. Hooks run in the order of making, embedded assets before
      // the main content.
      for (const auto& [object, stored] : _unfilled) {
        reflect::ClassOf(*object).RunAfterLoad(*object);
        if (const Ref<Asset> asset = object.As<Asset>()) asset->OnLoaded();
      }
    } catch (...) {
      // Ends the half-filled content at once instead of waiting for the last reference to it, then
      // passes the failure on.
      DestroyNow(main);
      throw;
    }
    return main;
  }

 private:
  Ref<Asset> MakeAsset(const Json& json) {
    const Ref<Asset> asset = reflect::CreateFromJsonClass(json, reflect::TypeOf<Asset>()).Cast<Asset>();
    asset->SetName(json[kName].TextOr(""));
    Remember(asset, json);
    _unfilled.emplace_back(asset, &json);
    return asset;
  }

  Ref<Asset> MakeTemplate(const Json& json) {
    // A template stored without a name is called after its file.
    const Ref<Template> made = MakeRef<Template>(json["name"].TextOr(files::Stem(_context.Path())));
    Shape(*made->Root(), json);
    return made;
  }

  // Fills an object that exists already: the template brings its own root, and children are
  // created just before the recursive call. Keys that the writer left out fall back to the same
  // values here, such as active and layer 0.
  void Shape(SceneObject& object, const Json& json) {
    Remember(&object, json);
    object.SetActive(json["active"].BoolOr(true));
    object.SetLayer(json["layer"].IntOr(0));
    object.SetTag(json["tag"].TextOr(kNoTag));
    // Stays as constructed when the file has no rotation, so that default has to equal the {0, 0,
    // 0, 1} that WriteObject leaves out.
    Quat rotation;
    if (const Json& stored = json["rotation"]; !stored.IsNull()) {
      rotation.x = stored[size_t{0}].AsFloat();
      rotation.y = stored[1].AsFloat();
      rotation.z = stored[2].AsFloat();
      rotation.w = stored[3].AsFloat();
    }
    object.GetTransform()->SetLocalPose(ReadVector(json["position"], {}), rotation, ReadVector(json["scale"], kOne));
    for (const Json& component : json["components"].ItemsOrNone()) AddComponent(object, component);
    for (const Json& child : json["children"].ItemsOrNone()) {
      Shape(*SceneObject::Create(child["name"].TextOr(""), object.GetTransform()), child);
    }
  }

  static Vec3 ReadVector(const Json& json, Vec3 usual) {
    return json.IsNull() ? usual : Vec3(json[size_t{0}].AsFloat(), json[1].AsFloat(), json[2].AsFloat());
  }

  void AddComponent(SceneObject& host, const Json& json) {
    // The host already has its transform, so nothing is made; the entry only ties the stored id to
    // it.
    if (json[kClass].AsText() == kPlainTransform) return Remember(host.GetTransform().Lock(), json);
    const Ref<Component> component = reflect::CreateFromJsonClass(json, reflect::TypeOf<Component>()).Cast<Component>();
    host.Attach(component);
    Remember(component, json);
    _unfilled.emplace_back(component, &json);
  }

  void Remember(const Ref<EngineObject>& object, const Json& json) {
    // The writer gives ids only to what is referred to, so an entry without one needs no lookup
    // later.
    if (const Json* id = json.Find(kId)) _objects.Add(id->AsInt(), object);
  }

  // Called while fields are filled, when all objects of this file exist. An id is looked up among
  // them; a path goes to the context, which may import another file first.
  Ref<Object> Read(const Json& link, const reflect::TypeInfo& declared) override {
    const Json* id = link.Find(kRef);
    Ref<EngineObject> target =
        id ? _objects.At(id->AsInt()) : Ref<EngineObject>(_context.Resolve(ReferencedPath(link)));
    if (!target || declared.IsInstance(*target)) return target;

    // A template, its root and the components on that root all stand for each other.
    const Ref<Template> source = target.As<Template>();
    const Handle<SceneObject> object = source ? source->Root() : Handle(target.As<SceneObject>().Get());
    if (!object) return target;
    // A field declared as a template gets the template that holds the object; one declared as a
    // component type, when the link names a template, gets a fitting component on its root.
    if (declared == reflect::TypeOf<Template>()) return Template::Holding(*object);
    if (declared.IsInstance(*object)) return object.Lock();
    const auto fits = [&](Component& component) { return declared.IsInstance(component); };
    Component* component = object->Search(SceneObject::Scope::Self, true, fits);
    // When no component fits, the target is returned unchanged and the mismatch is left to the
    // caller.
    return component ? Ref<Object>(component) : Ref<Object>(target);
  }

  ImportContext& _context;
  OrderedMap<int, Ref<EngineObject>> _objects;
  std::vector<std::pair<Ref<EngineObject>, const Json*>> _unfilled;
};

}  // namespace

std::string AssetToText(const Asset& asset) {
  if (const auto* source = dynamic_cast<const Template*>(&asset)) return TemplateToText(*source->Root());
  // Text assets are not wrapped in JSON. Taking Bytes() rather than Text() keeps a leading byte
  // order mark in the saved file.
  if (const auto* text = dynamic_cast<const TextAsset*>(&asset)) return std::string(AsText(text->Bytes()));
  // A writer serves one text only, since the ids and embedded assets it gathers would carry over
  // into the next.
  return FileWriter().Text(asset);
}

std::string TemplateToText(const SceneObject& root) { return FileWriter().Text(root); }

void SaveAsset(Asset& asset, std::string_view folder, std::string_view path) {
  files::WriteText(files::SafeJoin(folder, path), AssetToText(asset));
  // Set after writing, so that an asset whose save throws keeps the path it had.
  asset.SetPath(std::string(path));
}

void SaveTemplate(const SceneObject& root, std::string_view folder, std::string_view path) {
  files::WriteText(files::SafeJoin(folder, path), TemplateToText(root));
}

Ref<Asset> ImportAssetFile(ImportContext& context) { return FileReader(context).Import(); }

}  // namespace quorvel

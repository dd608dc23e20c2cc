#pragma once

#include "engine/assets/asset.h"
#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class Texture;
class Transform;
}  // namespace quorvel

namespace quorvel::cinema {

// Records that only authoring tools use.

/// A character, and the cutscenes in which an editor previews it.
struct CharacterPreviewData {
  std::string templateName;
  std::vector<std::string> cinemaList;
};

struct PreviewData : DataAsset {
  std::vector<CharacterPreviewData> mData;
};

/// User data with one member of each shape, for trying out an editor's panels.
struct CinemaUserData {
  struct Test1 {
    int A() const { return a; }
    void SetA(int value) { a = value; }
    int a = 0;
    std::vector<int> aList;
    Color c;
    Vec3 v;
  };
  struct Test2 {
    Handle<Transform> tran;
    std::vector<Handle<Transform>> trans;
    Ref<Texture> tex;
    std::vector<Ref<Texture>> texs;
  };
  struct Test4 {
    Vec3 v;
    std::vector<Test4> t4;
  };
  struct Test3 {
    Test4 test4;
    std::vector<Test4> test4List;
  };

  Test1 mTest1;
  Test2 mTest2;
  Test3 mTest3;
};

// For `.Attribute(...)` in a description.
struct UserDataAttribute {
  std::string Name;
  bool AllowSceneObject = false;
};
struct DisplayNameAttribute {
  std::string label;
};

/// Placeholders that an editor's handlers of these controllers stand in for; the game makes none.
namespace EditorUse {
struct AttachActorEditorHandler {
  AttachActorEditorHandler() = default;
};
struct ClientActorControllerEditorHandler {
  ClientActorControllerEditorHandler() = default;
};
struct ClientTargetEditorHandler {
  ClientTargetEditorHandler() = default;
};
}  // namespace EditorUse

void DescribeAuthoring(reflect::Registry& types);

}  // namespace quorvel::cinema

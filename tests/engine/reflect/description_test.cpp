/*
 * Checks the reflection registry by describing a small family of classes and then reading,
 * writing, calling and copying through names instead of C++ members. The classes are laid out
 * awkwardly on purpose, with a virtual base, several bases and a type that is never defined, so
 * that wrong pointer adjustment shows. The fixture registers the types before a test and releases
 * the globals after it. Tests work mostly on `dog`, either through `reflect::Get` and `Set` or
 * through a `View` of one field.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/base/lifetime/global.h"
#include "engine/base/math/math.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/register.h"
#include "engine/reflect/registry.h"

namespace quorvel {

// Stays incomplete, so a reference to it can be described but nothing can be known about the
// object behind it.
class NeverDefined;

namespace {

using reflect::ClassOf;
using reflect::Member;
using reflect::TypeOf;
using reflect::Value;
using reflect::View;
using reflect::ViewOf;
using testing::ElementsAre;

// The narrow base type matters: values are limited to -128 to 127, and `Calm` follows `Sad` as -1.
enum class Mood : int8_t { Sad = -2, Calm, Angry = 7 };

struct Limits {
  float low = 0, high = 0;
};

// Takes up the front of `LongStep`, so that the `Step` part does not begin at offset 0.
struct Padding {
  double unused = 0;
};

struct Step {
  int count = 1;
  std::string label;
};

struct LongStep : Padding, Step {};

class INamed {
 public:
  virtual ~INamed() = default;
  virtual std::string Label() const = 0;
};

class Animal : public Object {
 public:
  // Marks the object destroyed while references to it still exist, which lets a test tell a dead
  // object from a freed one.
  void Kill() { MarkDestroyed(); }
  virtual int Legs() const { return 0; }
  void Loaded() { ++loads; }

  int age = 1;
  int loads = 0;
};

// The interface comes first and is virtual, so that no part lies at offset 0 by luck.
class Tagged : public virtual INamed {
  [[maybe_unused]] int64_t _tag = 0;
};

// The `Animal` and `INamed` parts lie at different addresses within a `Dog`, so a pointer turned
// from one into the other without adjustment would be wrong.
class Dog : public Tagged, public Animal {
 public:
  std::string Label() const override { return "dog " + _name; }
  int Legs() const override { return 4; }
  std::string_view Name() const { return _name; }
  void SetName(std::string_view name) { _name = name; }
  std::string Feed(int) { return "int"; }
  std::string Feed(float) { return "float"; }
  // Takes a reference and a count, and the count gets the default 3 when it is described, not
  // here.
  std::string Feed(const Animal& other, int times) { return fmt::format("{}x{}", other.age, times); }

  Mood mood = Mood::Calm;
  Vec3 position;
  Ref<INamed> friendly;
  // Does not count as an owner, unlike the `Ref` members around it.
  Handle<Animal> rival;
  Ref<NeverDefined> opaque;
  std::optional<Step> next;
  std::vector<Step> steps;
  std::array<int, 2> pair{};
  StringMap<float> weights;
  Event<int> onBark;
  static inline int count = 0;

 private:
  std::string _name;
};

// Not described by the fixture, so a `Puppy` passes for a `Dog` until a test registers it.
class Puppy : public Dog {};

class Description : public testing::Test {
 protected:
  // An attribute belongs to what was named just before it: `Limits{1, 2}` to the class and
  // `Limits{3, 4}` to `mood`.
  Description() {
    RegisterReflect(types);
    // Before its bases, on purpose.
    types.Class<Dog, Animal>("Zoo.Dog")
        .Attribute(Limits{1, 2})
        .Field("mood", &Dog::mood)
        .Attribute(Limits{3, 4})
        .Field("position", &Dog::position, reflect::kUnstored)
        .Field("friendly", &Dog::friendly)
        .Field("rival", &Dog::rival)
        .Field("opaque", &Dog::opaque, reflect::kUnstored)
        .Field("next", &Dog::next)
        .Field("steps", &Dog::steps)
        .Field("pair", &Dog::pair)
        .Field("weights", &Dog::weights)
        .Field("onBark", &Dog::onBark)
        .Property("Name", &Dog::Name, &Dog::SetName, reflect::kStored)
        .Method("Feed", Overload<int>(&Dog::Feed))
        .Method("Feed", Overload<float>(&Dog::Feed))
        .Method("Feed", Overload<const Animal&, int>(&Dog::Feed), Defaults(3))
        .StaticField("count", &Dog::count);
    // `Legs` has no setter, so it can be read but not written, and it is not among the stored
    // members.
    types.Class<Animal>("Animal").Field("age", &Animal::age).Property("Legs", &Animal::Legs).AfterLoad(&Animal::Loaded);
    types.Class<INamed>("INamed").Method("Label", &INamed::Label);
    types.Struct<Step>("Step").Field("count", &Step::count).Field("label", &Step::label);
    types.Struct<LongStep>("LongStep");
    types.Enum<Mood::Sad, Mood::Calm, Mood::Angry>("Mood");
  }
  // Lets the next test register the same names again and start without types that this one added.
  ~Description() override { ReleaseGlobals(); }

  // The view points into `dog` itself, so what is written through it changes the object.
  View FieldOf(std::string_view name) { return TypeOf<Dog>().Find(name)->At(*dog); }

  reflect::Registry& types = reflect::Types();
  // Holds a `Puppy` behind a `Ref<Dog>`, so the declared type and the real one differ.
  Ref<Dog> dog = MakeRef<Puppy>();
};

TEST_F(Description, FindsClassesAndTheirAncestry) {
  const reflect::TypeInfo& type = ClassOf(*dog);
  // The real class is not described yet, so `ClassOf` gives the nearest described base. It is
  // found by its full name and by the part after the dot.
  EXPECT_EQ(&type, types.Find("Zoo.Dog"));
  EXPECT_EQ(&type, types.Find("Dog"));
  EXPECT_TRUE(type.IsA(TypeOf<Animal>()) && type.IsA(TypeOf<INamed>()) && type.IsA(TypeOf<Object>()));
  EXPECT_FALSE(TypeOf<Animal>().IsA(type));
  EXPECT_FALSE(type.IsInstance(*MakeRef<Animal>()));
  EXPECT_TRUE(type.Create().As<Dog>());
  // An abstract class can be described but not created.
  EXPECT_THROW(TypeOf<INamed>().Create(), CastFailure);
  EXPECT_THROW(types.Struct<Limits>("Step"), KeyFailure);

  types.Class<Puppy, Dog>("Puppy");
  EXPECT_EQ(ClassOf(*dog).Name(), "Puppy");
  EXPECT_EQ(ClassOf(*dog).Base(), &type);
  // `Puppy` has no attribute of its own and gets that of `Dog`, while `mood` answers with its own:
  // 2 against 4.
  EXPECT_EQ(static_cast<const Limits*>(ClassOf(*dog).FindAttribute(TypeOf<Limits>()))->high, 2);
  EXPECT_EQ(type.Find("mood")->Attribute<Limits>()->high, 4);
}

TEST_F(Description, ListsStoredMembersOnceAndBasesFirst) {
  // `Animal` is described already, so this second description adds nothing: `loads` is missing
  // from the list below. Adding to a described type takes `Extend`.
  types.Class<Animal>("Animal").Field("loads", &Animal::loads);
  std::vector<std::string> names;
  for (const Member* member : TypeOf<Dog>().StoredMembers()) names.push_back(member->name);
  // Left out are the members marked unstored, the event, the static field and `Legs`. `Name` is a
  // property and appears because it was marked stored.
  EXPECT_THAT(names, ElementsAre("age", "mood", "friendly", "rival", "next", "steps", "pair", "weights", "Name"));

  TypeOf<Dog>().RunAfterLoad(*dog);
  EXPECT_EQ(dog->loads, 1);
}

TEST_F(Description, ReadsAndWritesByName) {
  // Values are converted to the member's type: 6.9 is cut to 6, not rounded, and text names an
  // enum value.
  reflect::Set(*dog, "age", 6.9f);
  reflect::Set(*dog, "mood", "Sad");
  reflect::Set(*dog, "Name", "Rex");
  reflect::Set(*dog, "position", Vec3(1, 2, 3));
  reflect::Set(*dog, "count", 4);
  EXPECT_EQ(dog->age, 6);
  EXPECT_EQ(dog->mood, Mood::Sad);
  EXPECT_EQ(Dog::count, 4);
  EXPECT_EQ(reflect::Get(*dog, "Legs"), Value(4));
  EXPECT_EQ(reflect::Get(*dog, "Name").As<std::string>(), "Rex");
  EXPECT_EQ(TypeOf<Dog>().Find("mood")->Get<int>(*dog), -2);
  EXPECT_EQ(TypeOf<Dog>().Find("position")->Get<Vec3>(*dog), Vec3(1, 2, 3));

  EXPECT_THROW(reflect::Set(*dog, "Legs", 3), CastFailure);
  EXPECT_THROW(reflect::Set(*dog, "age", "old"), CastFailure);
  EXPECT_THROW(reflect::Get(*dog, "wings"), KeyFailure);
  // The member belongs to `Dog`, and a plain `Animal` has no such part, so the object is checked
  // before its memory is read.
  EXPECT_THROW(TypeOf<Dog>().Find("mood")->Get(*MakeRef<Animal>()), CastFailure);

  LongStep step;
  // `count` is found through the `Step` base and must be written behind the 8 bytes of `Padding`.
  reflect::Set(ViewOf(step), "count", 9);
  EXPECT_EQ(step.count, 9);
}

TEST_F(Description, InvokesTheOverloadThatFits) {
  const auto feed = [&](std::vector<Value> arguments) {
    return reflect::Invoke(*dog, "Feed", arguments).As<std::string>();
  };
  EXPECT_EQ(feed({1}), "int");
  EXPECT_EQ(feed({1.0f}), "float");
  // The dog's age is 1 and the missing count becomes 3, hence "1x3".
  EXPECT_EQ(feed({dog}), "1x3");
  EXPECT_EQ(feed({dog, 5}), "1x5");
  EXPECT_THROW(feed({"bone"}), KeyFailure);
  // `Label` is described on the interface alone, so the call has to reach the virtual base. The
  // name is still empty.
  EXPECT_EQ(reflect::Invoke(*dog, "Label").ToString(), "dog ");
}

TEST_F(Description, ReferencesAreAdjustedCountedAndChecked) {
  const Ref<Dog> other = MakeRef<Dog>();
  other->SetName("Bo");
  FieldOf("friendly").SetObject(other.Get());
  // Goes from a reference to `INamed` to a handle to `Animal`, so the pointer has to be adjusted
  // by way of the whole object.
  FieldOf("rival").Assign(FieldOf("friendly"));
  EXPECT_EQ(dog->friendly->Label(), "dog Bo");
  EXPECT_EQ(dog->rival.Get(), other.Get());
  // The owners are `other` and `friendly`; `rival` adds none.
  EXPECT_EQ(other->OwnerCount(), 2u);

  // An `Animal` does not implement `INamed`. `opaque` refuses too, since no object can be shown to
  // be of an undefined class.
  EXPECT_THROW(FieldOf("friendly").SetObject(MakeRef<Animal>().Get()), CastFailure);
  EXPECT_THROW(FieldOf("opaque").SetObject(other.Get()), CastFailure);

  // The value takes the type of the object, `Dog`, not that of the handle, and it owns the object.
  const Value held = reflect::Get(*dog, "rival");
  EXPECT_EQ(held.Type(), TypeOf<Dog>());
  EXPECT_EQ(held.TryGet<INamed>(), other.Get());
  other->Kill();
  EXPECT_TRUE(held.IsNone());
  EXPECT_EQ(FieldOf("friendly").GetObject(), nullptr);
  FieldOf("friendly").Reset();
  // `other` and `held` remain as owners after `friendly` let go, so a destroyed object is still
  // counted. `Peek` reaches it although it is marked destroyed.
  EXPECT_EQ(other.Peek()->OwnerCount(), 2u);
}

TEST_F(Description, ViewsBuildContainers) {
  // `Emplace` fills the empty optional and returns a view of the new `Step`.
  reflect::Set(FieldOf("next").Emplace(), "label", "sit");
  FieldOf("steps").Resize(2);
  FieldOf("steps").At(1).Assign(FieldOf("next"));
  // Containers are assigned element by element with conversion: integers become floats here, and a
  // vector of doubles fills the array of two integers below.
  FieldOf("weights").Assign(ViewOf(std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  FieldOf("weights").Erase(ViewOf(std::string("a")));
  FieldOf("pair").Assign(ViewOf(std::vector<double>{3, 4}));

  EXPECT_EQ(dog->steps.at(1).label, "sit");
  EXPECT_THAT(dog->weights.Keys(), ElementsAre("b"));
  EXPECT_THAT(dog->pair, ElementsAre(3, 4));
  EXPECT_TRUE(FieldOf("steps").At(1).Equals(FieldOf("next")));
  EXPECT_FALSE(FieldOf("steps").At(0).Equals(FieldOf("next")));
  // An array has a fixed size, so it cannot grow, and an index equal to the size is out of range.
  EXPECT_THROW(FieldOf("pair").Resize(3), RangeFailure);
  EXPECT_THROW(FieldOf("steps").At(2), RangeFailure);
}

TEST_F(Description, ValuesKeepTheirExactTypeAndConvert) {
  // The long label lives on the heap, so a copy that merely took the bytes would share it with the
  // original.
  const std::vector<Value> values{int64_t{1} << 62, "text", Mood::Angry, Step{2, "a label too long to be inline"},
                                  true};
  const std::vector<Value> copies = values;
  EXPECT_EQ(copies, values);
  EXPECT_EQ(copies[0].As<int64_t>(), int64_t{1} << 62);
  EXPECT_FALSE(copies[0].Is<int>());
  EXPECT_EQ(copies[2].ToString(), "Angry");
  EXPECT_EQ(copies[3].TryGet<Step>()->count, 2);
  EXPECT_EQ(copies[4].ToString(), "True");
  EXPECT_THROW(copies[1].As<int>(), CastFailure);
  // An empty value turns into an empty optional and not into a failure.
  EXPECT_EQ(Value().As<std::optional<int>>(), std::nullopt);
  EXPECT_EQ(Value(TypeOf<Dog>()).As<const reflect::TypeInfo*>(), &TypeOf<Dog>());
  // 300 does not fit the enum's `int8_t` and must fail instead of wrapping round to 44.
  EXPECT_THROW(FieldOf("mood").Parse("300"), FormatFailure);
}

TEST_F(Description, ReportsMembersThatNeedAnUndescribedType) {
  struct Secret {};
  // The undefined class behind `opaque` does not count as a fault, so the list starts empty.
  EXPECT_THAT(types.UnusableMembers(), ElementsAre());
  types.Extend<Animal>().Method("Tell", [](Animal&, const std::vector<Secret>&) {});
  // The report names the element type `Secret`, not the vector around it, since that is what lacks
  // a description.
  EXPECT_THAT(types.UnusableMembers(), ElementsAre("Animal.Tell: Secret"));
}

}  // namespace
}  // namespace quorvel

/*
 * Registers the authoring records with the reflection registry, so that their members can be
 * reached by name. The user data and its nested structs are registered under the prefix "Cinema.".
 */
#include "cutscene/core/player/authoring.h"

#include "engine/reflect/registry.h"

namespace quorvel::cinema {

void DescribeAuthoring(reflect::Registry& types) {
  types.Struct<CharacterPreviewData>("CharacterPreviewData")
      .Field("templateName", &CharacterPreviewData::templateName)
      .Field("cinemaList", &CharacterPreviewData::cinemaList);
  types.Class<PreviewData, DataAsset>("PreviewData").Field("mData", &PreviewData::mData);
  using Data = CinemaUserData;
  // The field a and the property A reach the same integer, once directly and once through A and
  // SetA.
  types.Struct<Data::Test1>("Cinema.Test1")
      .Field("a", &Data::Test1::a)
      .Property("A", &Data::Test1::A, &Data::Test1::SetA)
      .Field("aList", &Data::Test1::aList)
      .Field("c", &Data::Test1::c)
      .Field("v", &Data::Test1::v);
  types.Struct<Data::Test2>("Cinema.Test2")
      .Field("tran", &Data::Test2::tran)
      .Field("trans", &Data::Test2::trans)
      .Field("tex", &Data::Test2::tex)
      .Field("texs", &Data::Test2::texs);
  types.Struct<Data::Test3>("Cinema.Test3")
      .Field("test4", &Data::Test3::test4)
      .Field("test4List", &Data::Test3::test4List);
  // t4 is a list of Test4 itself, so values can nest to any depth; an empty list ends a branch.
  types.Struct<Data::Test4>("Cinema.Test4").Field("v", &Data::Test4::v).Field("t4", &Data::Test4::t4);
  types.Struct<Data>("Cinema.CinemaUserData")
      .Field("mTest1", &Data::mTest1)
      .Field("mTest2", &Data::mTest2)
      .Field("mTest3", &Data::mTest3);
}

}  // namespace quorvel::cinema

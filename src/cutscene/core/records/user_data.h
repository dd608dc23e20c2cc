#pragma once

#include <string>

#include "engine/base/text/json.h"
#include "engine/reflect/json.h"
#include "engine/reflect/value.h"

namespace quorvel::cinema {

/// The game's own data of a cutscene, which the file carries as text.
class IUserData {
 public:
  virtual ~IUserData() = default;
  virtual std::string Serilize() const = 0;
  virtual void Deserilize(std::string_view text) = 0;
  virtual reflect::View Get() = 0;
};

/// Keeps a described struct as JSON.
template <class T>
class UserData : public Object, public IUserData {
 public:
  std::string Serilize() const override { return reflect::ToJson(mData).Dump(); }
  void Deserilize(std::string_view text) override {
    mData = text.empty() ? T() : reflect::FromJson<T>(Json::Parse(text));
  }
  reflect::View Get() override { return reflect::ViewOf(mData); }

  T mData{};
};

}  // namespace quorvel::cinema

#pragma once

#include <optional>
#include <string>

#include "core/application.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// The scripts' wrappers of the first publisher's SDK. `DescribeVLTXLuaTools` lists those with no SDK behind them.
struct VLTXLuaTools {
  /// Returns to the launcher in the next frame; the data are the latest and the minimum version of the login.
  static void ChangeApplication(std::optional<MainState::ApplicationData> application_data);

  /// The account's texts that the scripts read. The publisher's SDK would fill them; without it they stay empty.
  static inline std::string _roleName, _roleSex, _rolePictureSmall, _rolePictureMiddle, _rolePictureLarge, _roleGpsCity;
  static inline std::string _apple_email, _apple_namePrefix, _apple_givenName, _apple_middleName, _apple_familyName,
      _apple_nameSuffix, _apple_nickname;
};

void DescribeVLTXLuaTools(reflect::Registry& types);

}  // namespace quorvel

#pragma once

#include <string>
#include <string_view>

#include "engine/base/lifetime/object.h"

namespace quorvel {

/// Forms the addresses of files under a content server's root.
class CDN : public Object {
 public:
  /// The root must end in "/".
  void SetUrl(std::string_view url) { _url = url; }

  /// Carries the current time, so that no cache answers it.
  std::string GetProductDataFileURL(std::string_view filePath) const;
  /// `md5` may be empty.
  std::string GetGameDataFileURL(std::string_view filePath, std::string_view md5) const;
  std::string GetResourceDataFileURL(std::string_view relativePath) const;

 private:
  std::string PlatformRoot() const;

  std::string _url = "http://localhost/quorvel_resource/";
};

}  // namespace quorvel

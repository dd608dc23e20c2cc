#include "launcher/register.h"

#include "launcher/download/http_download_utils.h"
#include "launcher/versions/patch_version.h"
#include "sdk/config/dir_server_info.h"
#include "sdk/config/product_config.h"
#include "sdk/config/united_json.h"

namespace quorvel {

void RegisterLauncher(reflect::Registry& types) {
  // The product's settings stand with the platform bridges, but keep their place in the scripts' surface here.
  DescribeUnitedJson(types);
  DescribeDirServerInfo(types);
  DescribeProductConfig(types);
  DescribePatchFiles(types);
  DescribeHttpDownLoadUtils(types);
}

}  // namespace quorvel

#include "launcher/register.h"

#include "launcher/config/dir_server_info.h"
#include "launcher/config/product_config.h"
#include "launcher/config/united_json.h"
#include "launcher/download/http_download_utils.h"
#include "launcher/versions/patch_version.h"

namespace quorvel {

void RegisterLauncher(reflect::Registry& types) {
  DescribeUnitedJson(types);
  DescribeDirServerInfo(types);
  DescribeProductConfig(types);
  DescribePatchFiles(types);
  DescribeHttpDownLoadUtils(types);
}

}  // namespace quorvel

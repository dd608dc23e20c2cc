#include "sdk/register.h"

#include "sdk/distribution_manager.h"
#include "sdk/glimvault_utility.h"
#include "sdk/sdk.h"
#include "sdk/sdk_lua_tools.h"
#include "sdk/sdk_share_manager.h"
#include "sdk/statistic_dots.h"
#include "sdk/system_infomation.h"
#include "sdk/vltx_lua_tools.h"
#include "sdk/voice_ai.h"
#include "sdk/voice_manager.h"
#include "sdk/zolby_agent.h"

namespace quorvel {

void RegisterSdk(reflect::Registry& types) {
  DescribeSdk(types);
  DescribeSdkLuaTools(types);
  DescribeVLTXLuaTools(types);
  DescribeStatisticDots(types);
  DescribeSystemInfomation(types);
  DescribeDistributionManager(types);
  DescribeSDKShareManager(types);
  DescribeVoiceManager(types);
  DescribeVoiceAI(types);
  DescribeGlimvaultUtility(types);
  DescribeZolbyAgent(types);
}

}  // namespace quorvel

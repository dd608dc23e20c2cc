/*
 * Passes one registry through the describing function of each SDK service in turn, so that scripts
 * and the platform's messages can find those classes by name. Nothing is kept here; a new service
 * joins by an include and a call in RegisterSdk.
 */
#include "sdk/register.h"

#include "sdk/android/system_infomation.h"
#include "sdk/sdk.h"
#include "sdk/sdk_lua_tools.h"
#include "sdk/sdk_share_manager.h"
#include "sdk/services/distribution_manager.h"
#include "sdk/services/glimvault_utility.h"
#include "sdk/services/statistic_dots.h"
#include "sdk/services/vltx_lua_tools.h"
#include "sdk/services/zolby_agent.h"
#include "sdk/voice/voice_ai.h"
#include "sdk/voice/voice_manager.h"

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

#include "debug/register.h"

#include "debug/collider_helper.h"
#include "debug/heap_dump.h"
#include "debug/lua_analysers.h"
#include "debug/lua_call_counters.h"
#include "debug/optimize_debugger.h"
#include "debug/panels/animator_debugger.h"
#include "debug/panels/debug_info.h"
#include "debug/panels/gm_tool_load_res.h"
#include "debug/panels/small_panels.h"
#include "debug/profiling/instance_profiler.h"
#include "debug/profiling/memory_reports.h"
#include "debug/profiling/scene_render_profiler.h"
#include "debug/scene_profile_track.h"
#include "debug/test_objects.h"
#include "debug/watchers.h"

namespace quorvel {

void RegisterDebug(reflect::Registry& types) {
  DescribeColliderTools(types);
  DescribeGMTools(types);
  DescribeSceneProfileTrack(types);
  DescribeSceneRenderProfiler(types);
  DescribeLuaCallCounters(types);
  DescribeLuaAnalysers(types);
  DescribeInstanceProfiler(types);
  DescribeMemoryReports(types);
  DescribeWatchers(types);
  DescribeOptimizeDebugger(types);
  DescribeDebugInfo(types);
  DescribeAnimatorDebugger(types);
  DescribeSmallPanels(types);
  DescribeTestObjects(types);
  DescribeHeapDump(types);
}

}  // namespace quorvel

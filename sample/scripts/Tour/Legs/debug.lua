-- The developers' tools over the island: the information panel opens with its log, the frame-rate overlay is
-- switched on, the optimisation panel turns the UI camera off and on again, and both heap dumps are taken.

local Island = require("Features.Island")

return function(leg)
  leg:Finally(Island.Release)
  Island.Load()
  leg:Until("the island is loaded", Island.IsReady)
  Island.LookFrom(900, 900, 30, 35, 45)

  DebugInfo.Create()
  DebugInfo.s_bShowDebugInfo = true
  DebugInfo.AddDebugLog("the debug leg has started")
  leg:Finally(function() DebugInfo.s_bShowDebugInfo = false end)

  local fps = Framework.FPSWatcher.Instance
  fps.Enable = true
  leg:Finally(function() fps.Enable = false end)

  if not SceneObject.Find("Main") then
    local main = SceneObject.New("Main")
    leg:Finally(function() EngineObject.DestroyNow(main) end)
  end
  Game.OptimizeDebug(1)
  leg:Frames(2)
  Framework.OptimizeDebugger._StopParticle(true)
  Framework.OptimizeDebugger._StopParticle(false)
  Game.OptimizeDebug(0)

  Game.DumpEngineHeap()
  Game.FastDumpEngineHeap()
  leg:Check(EngineHeapDump_For_Mobile.engineHeapDumpRootPath:find("fast_engine_heap_dump$") ~= nil,
            "the heap dumps were taken")

  leg:Seconds(1.2)
  leg:Check(DebugInfo.s_bShowDebugInfo, "the information panel is open")
  leg:Picture()
end

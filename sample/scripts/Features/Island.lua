-- The island stage, from its load to its end, seen by a camera that can be flown over it.

local STAGE = 1
local VIEW = "prefab/island_view.prefab"
local HAZE = Color(0.68, 0.8, 0.92, 1)
-- The haze is complete where the streamed terrain ends.
local AIR = {
  fog = true,
  fogMode = FogMode.Linear,
  fogColor = HAZE,
  fogStart = 70,
  fogEnd = 165,
  ambientSky = Color(0.42, 0.47, 0.56, 1),
  ambientEquator = Color(0.5, 0.52, 0.58, 1),
}

local Island = {}

local isLoading, isBuilt, asset, view, camera, usualAir

-- Answers the settings that were replaced.
local function SetAir(settings)
  local air, before = Atmosphere.Current, {}
  for name, value in pairs(settings) do
    before[name], air[name] = air[name], value
  end
  return before
end

function Island.Load()
  asset = ResourceManager2.Instance:LoadResourceSync(VIEW, false)
  view = asset:SpawnInstance()
  camera = view.Transform:Find("Camera"):GetComponent(Camera)
  camera.backgroundColor = HAZE
  usualAir = SetAir(AIR)
  GameScene.Instance.SceneCamera = camera
  StageManager.Instance:loadStage(STAGE)
  isLoading = true
end

function Island.Update(deltaTime)
  local stages = StageManager.Instance
  if not isLoading then return end
  if isBuilt then
    isLoading = not stages:CheckLoadState(deltaTime)
  elseif stages:tryLoad() then
    isBuilt = true
    stages:HostPlayerFinish()
  end
end

function Island.IsReady()
  return isBuilt and not isLoading
end

-- Puts the camera `height` above the ground at x and z.
function Island.LookFrom(x, z, height, pitch, yaw)
  camera.Transform.Position = Vec3(x, GameScene.Instance:GetSceneHeight(x, z) + height, z)
  camera.Transform.EulerAngles = Vec3(pitch, yaw, 0)
end

-- For a player who walks the island once it is loading: the main camera, which follows them, shows the island and
-- streams it in around itself in place of the view's camera.
function Island.Walk()
  local main = CameraManager.Instance.MainCamera
  camera.Enabled = false
  main.backgroundColor = HAZE
  GameScene.Instance.SceneCamera = main
end

-- The stage editor's view of the island: the same air and sun, under the editor's own camera.
function Island.EditView()
  asset = ResourceManager2.Instance:LoadResourceSync(VIEW, false)
  view = asset:SpawnInstance()
  view.Transform:Find("Camera"):GetComponent(Camera).Enabled = false
  usualAir = SetAir(AIR)
end

-- The view's own sun, which a day-time clock replaces.
function Island.Sun()
  return view and view.Transform:Find("Sun"):GetComponent(Light)
end

function Island.Release()
  if not asset then return end
  StageManager.Instance:destroy()
  GameScene.Instance.SceneCamera = nil
  SetAir(usualAir)
  camera.Enabled = true -- the pool hands this copy out again
  asset:Recycle(view)
  asset:Release()
  isLoading, isBuilt, asset, view, camera = nil, nil, nil, nil, nil
end

return Island

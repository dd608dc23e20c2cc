-- A turning stack of crates: the whole life of a resource, from the load to its release.

local config = require("configs.Welcome")

local Welcome = {}

local asset, instance, crates
local angle = 0

-- The request is only good inside this call; the asset that it gives is ours until we release it.
local function OnLoaded(request)
  asset = request:ToAnyAsset()
  instance = asset:SpawnInstance()
  crates = instance.Transform:Find("Crates")
end

function Welcome.Init()
  ResourceManager2.Instance:LoadResourceCallback(config.template, OnLoaded)
end

function Welcome.Update(deltaTime)
  angle = (angle + config.degreesPerSecond * deltaTime) % 360
  TransformHelper.SetLocalEulerAngles(crates, 0, angle, 0) -- does nothing until the crates are there
end

function Welcome.Release()
  ResourceManager2.Instance:RemoveResourceCallback(config.template, OnLoaded)
  if asset then
    asset:Recycle(instance)
    asset:Release()
  end
  asset, instance, crates = nil, nil, nil
end

-- The transform of the stack, or nil while it is not shown.
function Welcome.Crates()
  return crates
end

return Welcome

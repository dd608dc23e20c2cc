-- Where the native cutscene handlers find their script halves.

local Bridge = { uis = {} }

local handlers = {}

-- The halves by name; each is made with the handler's own arguments.
function handlers.MaterialEffectorHandler(proxies)
  return { proxies = proxies }
end

function handlers.AttachActorTransition(callback)
  local task = { callback = callback }
  function task:getTargetAndMoveSpeed(type, parameter) return { nil, 0 } end
  function task:onChangeTarget() end
  function task:onChangePaths() end
  function task:onFocusFinish() end
  return task
end

function Bridge.new(name, ...)
  local make = handlers[name]
  return make and make(...) or nil
end

function Bridge.removeList(list)
  for _, handler in ipairs(list) do
    if type(handler) == "table" and handler.release then handler:release() end
  end
end

function Bridge.add(ui) Bridge.uis[ui] = true end
function Bridge.remove(ui) Bridge.uis[ui] = nil end

function Bridge.setWeatherEnable(enable) Bridge.weatherEnabled = enable end

return Bridge

-- Expressions and model names of the template models that cutscenes place themselves.

local CinemaLuaAdapter = {}

function CinemaLuaAdapter.changePrefabExpress(expression, renderer, objectName, templateType, express)
  return expression
end

function CinemaLuaAdapter.changePrefabExpress_robot(expression, renderer, objectName, templateType, express)
  return expression
end

function CinemaLuaAdapter.getPrefabModelPathFromCS(objectName) return "" end

-- "{model}" in a path stands for the player's main model.
function CinemaLuaAdapter.replacePlayerMainModelName(path, gender, growStage)
  return (path:gsub("{model}", "hero"))
end

return CinemaLuaAdapter

-- The day phases in which the cutscenes of a group may play, from configs.CinemaTimeInterval.

local config = require("configs.CinemaTimeInterval")

local Tool = {}

-- { { anim_id = "7", anim_time_interval_group_id = "1" }, ... }
function Tool.GetAnimTimeIntervalReferenceTable()
  local references = {}
  for _, group in ipairs(config) do
    for _, cinema in ipairs(group.cinemas) do
      table.insert(references, { anim_id = tostring(cinema.id), anim_time_interval_group_id = tostring(group.id) })
    end
  end
  return references
end

-- { { anim_time_interval_group_id = "1", anim_time_interval_info = { { anim_id = "7", effective_time_interval = { 1 } } } } }
function Tool.GetAnimTimeIntervalTable()
  local groups = {}
  for _, group in ipairs(config) do
    local info = {}
    for _, cinema in ipairs(group.cinemas) do
      table.insert(info, { anim_id = tostring(cinema.id), effective_time_interval = cinema.phases })
    end
    table.insert(groups, { anim_time_interval_group_id = tostring(group.id), anim_time_interval_info = info })
  end
  return groups
end

return Tool

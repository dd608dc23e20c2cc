#!/usr/bin/env bash
# Fails when an include points to a higher tier, when code outside the engine includes a third-party header, when the
# stage sees the scene (the one way between them runs from the scene to the stage), or when a header of the game's
# services includes a header of another of their folders: there, headers forward-declare.
set -euo pipefail
cd "$(dirname "$0")/../src"

grep -rnE '^#include' --include='*.h' --include='*.cpp' . | awk -F: '
  function tier(folder) {
    if (folder == "engine") return 0
    if (folder ~ /^(foundation|core|resources)$/) return 1
    if (folder ~ /^(editor|debug|packer)$/) return 3
    return folder == "app" ? 4 : 2
  }
  function refuse(why) { print "src/" substr($1, 3) ":" $2 ": " why ": " $3; failed = 1 }
  BEGIN {
    # The upper folder of a one way may see the lower one from its sources; the lower one sees nothing of it.
    oneWay["scene"] = "stage"
    # A header that needs a class of another folder whole, to derive from it or to hold or name a part of it, includes
    # it; every other header forward-declares.
    whole["actions/gfx.h world/models/model_hooks.h"] = "GFX is a ModelEffect"
    whole["actions/gfx.h world/nodes/node_pool.h"] = "GFXPoolManager is a NodePool"
    whole["actions/gfx_action.h world/models/model_hooks.h"] = "GFXAction is a ModelAction"
    whole["actions/attacks/att_caster.h world/nodes/node.h"] = "IATTCaster is a Node"
    whole["audio/ui_play_sound_new.h ui/tweens/event_handlers.h"] = "UIPlaySoundNew is an EventHandlerManagerBase"
    whole["camera/input/joystick.h ui/core/ui_item.h"] = "Joystick is a UIComponent"
    whole["cutscene/client/proxies/cinema_unit_handle.h scene/items/cinema_obj.h"] = "CSCinemaUnit is an IStageCinemaUnit"
    whole["scene/game_scene.h stage/stage_view.h"] = "GameScene is the StageView"
    whole["scene/scene_node.h stage/stage_units.h"] = "a SceneNode holds its NodePlace"
    whole["scene/terrain/terrain_mesher.h stage/stage_resource_manager.h"] = "it gives a StageResourceManager::StageFileInfo"
    whole["scene/water/water_util.h stage/records/water_records.h"] = "its HeightType is WaterInfo::HeightType"
  }
  {
    split($1, from, "/")
    if (split($3, quoted, "\"") > 1) {
      split(quoted[2], to, "/")
      if (tier(to[1]) > tier(from[2])) refuse("includes a higher tier")
      else if ($1 ~ /^\.\/cutscene\/core\// && tier(to[1]) == 2 && quoted[2] !~ /^cutscene\/core\//)
        refuse("reaches the game past its interfaces")
      else if (oneWay[to[1]] == from[2]) refuse("sees the folder above it on their one way")
      else if ($1 ~ /\.h$/ && tier(from[2]) == 2 && tier(to[1]) == 2 && from[2] != to[1] &&
               !((substr($1, 3) " " quoted[2]) in whole))
        refuse("a header of a service includes another service folder, where it should forward-declare")
    } else if (from[2] != "engine" && $3 !~ /<([a-z_]+|(glm|fmt|flatbuffers|sys|arpa|netinet)\/.*|(unistd|fcntl|netdb|malloc)\.h)>/) {
      refuse("only the engine includes third-party headers")
    }
  }
  END { exit failed }'

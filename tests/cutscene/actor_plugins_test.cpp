#include "cutscene/plugins/actors/actor_child_node.h"
#include "cutscene/plugins/actors/animation.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/client_target.h"
#include "cutscene/plugins/actors/equipment.h"
#include "cutscene/plugins/actors/expression.h"
#include "cutscene/plugins/actors/material_effector.h"
#include "cutscene/register.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "support/cutscene_client.h"
#include "support/engine_test.h"
#include "test_actor_proxy.h"

namespace quorvel::cinema::plugins {

namespace {

using namespace test;
using Id = plugins::DataType;

}  // namespace

}  // namespace quorvel::cinema::plugins

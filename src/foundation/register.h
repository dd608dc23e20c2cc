/*
 * Declares the foundation's registration entry point and five Describe functions that it calls;
 * range_value.cpp defines DescribeRangeValues against this header.
 */
#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterFoundation(reflect::Registry& types);

void DescribeEditorPaths(reflect::Registry& types);
void DescribeLayerUtil(reflect::Registry& types);
void DescribePathTools(reflect::Registry& types);
void DescribePhysicsQueries(reflect::Registry& types);
void DescribeRangeValues(reflect::Registry& types);

}  // namespace quorvel

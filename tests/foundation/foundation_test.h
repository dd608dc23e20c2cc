/*
 * Registers the foundation's types with the reflection registry before a test body runs.
 */
#pragma once

#include <gmock/gmock.h>

#include "engine/reflect/registry.h"
#include "foundation/register.h"
#include "support/core_test.h"

namespace quorvel {

class FoundationTest : public test::CoreTest {
 public:
  FoundationTest() { RegisterFoundation(reflect::Types()); }
};

}  // namespace quorvel

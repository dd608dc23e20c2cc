/*
 * Lets headers name the reflection types without including their definitions.
 */
#pragma once

namespace quorvel::reflect {

class Registry;
class Value;
class View;
struct Member;
struct TypeInfo;

}  // namespace quorvel::reflect

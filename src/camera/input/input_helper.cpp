/*
 * Bundles several input readings into single calls with output parameters and registers the input
 * helper's names and functions for scripts.
 */
#include "camera/input/input_helper.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void InputHelper::GetAxisHV02(float& leftAxisX, float& leftAxisY, float& rightAxisX, float& rightAxisY) {
  // Fills the left pair from the axes without a number and the right pair from those numbered 2;
  // the axes numbered 1 take no part.
  leftAxisX = GetAxisHorizontal();
  leftAxisY = GetAxisVertical();
  rightAxisX = GetAxisHorizontal2();
  rightAxisY = GetAxisVertical2();
}

void InputHelper::GetMouseData(float& posX, float& posY, float& deltaX, float& deltaY) {
  posX = Input::MousePosition().x;
  posY = Input::MousePosition().y;
  // The deltas are the wheel's motion on its two axes, not the distance that the pointer has
  // travelled.
  deltaX = Input::WheelMotion().x;
  deltaY = Input::WheelMotion().y;
}

void DescribeInputHelper(reflect::Registry& types) {
  // The axis names are registered as the static strings themselves. The getters read them on every
  // call, so a changed name takes effect at the next reading without further setup.
  types.Class<InputHelper>("InputHelper")
      .StaticField("MOUSE_X", &InputHelper::MOUSE_X)
      .StaticField("MOUSE_Y", &InputHelper::MOUSE_Y)
      .StaticField("MOUSE_SCROLLWHEEL", &InputHelper::MOUSE_SCROLLWHEEL)
      .StaticField("HORIZONTAL", &InputHelper::HORIZONTAL)
      .StaticField("VERTICAL", &InputHelper::VERTICAL)
      .StaticField("HORIZONTAL1", &InputHelper::HORIZONTAL1)
      .StaticField("VERTICAL1", &InputHelper::VERTICAL1)
      .StaticField("HORIZONTAL2", &InputHelper::HORIZONTAL2)
      .StaticField("VERTICAL2", &InputHelper::VERTICAL2)
      .StaticMethod("GetAxis", &InputHelper::GetAxis)
      .StaticMethod("GetAxisMouseX", &InputHelper::GetAxisMouseX)
      .StaticMethod("GetAxisMouseY", &InputHelper::GetAxisMouseY)
      .StaticMethod("GetAxisScrollWheel", &InputHelper::GetAxisScrollWheel)
      .StaticMethod("GetAxisHorizontal", &InputHelper::GetAxisHorizontal)
      .StaticMethod("GetAxisVertical", &InputHelper::GetAxisVertical)
      .StaticMethod("GetAxisHorizontal1", &InputHelper::GetAxisHorizontal1)
      .StaticMethod("GetAxisVertical1", &InputHelper::GetAxisVertical1)
      .StaticMethod("GetAxisHorizontal2", &InputHelper::GetAxisHorizontal2)
      .StaticMethod("GetAxisVertical2", &InputHelper::GetAxisVertical2)
      .StaticMethod("GetAxisHV02", &InputHelper::GetAxisHV02)
      .StaticMethod("GetMouseData", &InputHelper::GetMouseData);
}

}  // namespace quorvel

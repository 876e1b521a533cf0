#pragma once
// Pointer input for UI tests: taps through the real dispatch and drags over frames.
#include "platform/base/math.h"
#include "support/harness.h"

namespace ps::test {

// A press and release at the centre of the object's rectangle, at once. True when a click
// reached a handler on the object, one of its parents or one of its children.
bool TapObject(World& world, Object& object);
// A tap as a finger makes it, through the world's input (what a recorder of the run sees):
// pressed at the centre of the object's rectangle in one frame, released in the next. False,
// stepping nothing, when the object is not on a canvas.
bool TapInFrames(Harness& h, Object& object);
// A tap at a screen point; the object whose handler took the click, or nullptr.
Object* TapAt(World& world, const vec2& screen);
// Presses at `from` in one frame, moves in equal steps over `frames` frames and releases at
// `to` in the last of them (so the release frame carries the last step's movement).
void Drag(Harness& h, const vec2& from, const vec2& to, int frames);

}  // namespace ps::test

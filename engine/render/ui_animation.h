#pragma once
// Animated properties of UI objects for clip tracks (engine/anim):
//   "color"  4 channels (r g b a): the colour of the graphics on the object (read from the first,
//            written to all); "color.a" and the other channel names work as usual.
//   "alpha"  1 channel: the object's canvas-group alpha when it has a canvas group, else the
//            colour alpha of its graphics.
// An object without the component a property needs is left alone (and reads fail).
// Call `RegisterUIAnimatedProperties` once at start-up (again is harmless).

namespace engine {

void RegisterUIAnimatedProperties();

}  // namespace engine

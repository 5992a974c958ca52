#pragma once
// A test screen of a few engine widgets that exercise the renderer and the frame loop. On a 1080 × 1920 reference canvas over a felt background: a header panel with a
// title and a rich-text line, a row of card faces (one tilted) and a card back, four suit
// tiles, a "Deal a hand" button with a pulsing glow (an animator clip on "alpha") that counts
// its clicks, a toggle, a progress bar (horizontal fill), a countdown ring (radial fill) and a
// masked ticker line.

#include "engine/core/object.h"

namespace engine {

class World;
class SceneObject;

// Builds the screen (with an event system) as new roots of the active scene; returns the
// canvas object. Needs `RegisterUIAnimatedProperties` for the glow to pulse.
SceneObject* BuildDemoScreen(World& world);

}  // namespace engine

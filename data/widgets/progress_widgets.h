#pragma once
// A game's progress towards its next level, drawn in the game's colour.
//
// `LevelBarDisplay` (root of a game's shape model): the level bar, a material parameter
// animated by a sequence (`_fillMaterialHandler`, normally "_FillU" of a line around the shape).
// - `Initialize`: fill 0 at once; end cap hidden.
// - `SetProgressValue(progress)`: the fill's start becomes 0 and its target `progress` (not
//   played: the owner's sequence plays it); the end cap, when present, shows exactly when
//   `progress` is not 0.
//
// `ProgressFillController` (the progress ring of the results and statistics screens); every
// reference may be missing, and `Init(fill, level, colour)` sets only what is present:
// level label text; the line's material "_FillU" and colour; the start shape shown exactly when
// fill > 0; the fill image's colour and fill amount; the image sequence's fill from 0 to `fill`
// and the material sequence's value from 0 to `fill` (as floats), neither played.
//
// `PolylineTip` keeps its rectangle on the end of the drawn part of a line (its material's
// "_FillU"), after every frame's animation: the end cap of a level bar.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/shapes.h"
#include "ui/sequence/sequenced_graphics.h"

class LevelBarDisplay : public engine::Component {
 public:
  engine::Handle<SequencedMaterialProperty> _fillMaterialHandler;
  engine::Handle<engine::SceneObject> _fillEnd;  // may be missing

  void Initialize();
  void SetProgressValue(float progress);
};

class ProgressFillController : public engine::Component {
 public:
  engine::Handle<engine::Label> _text;
  engine::Handle<engine::UIPolyline> _line;
  engine::Handle<engine::Image> _startShape;
  engine::Handle<engine::Image> _fillImage;
  engine::Handle<SequencedUIImage> _fillImageSequence;
  engine::Handle<SequencedMaterialProperty> _sequenceFill;

  void Init(float fillAmount, const std::string& level, engine::Color color);
};

class PolylineTip : public engine::Component {
 public:
  engine::Handle<engine::UIPolyline> _line;

 protected:
  void OnLateFrame() override;

 private:
  float _placedAt = -1;
};

#pragma once
// Frame time and rate for developers, shown while enabled.
//
// Every frame `deltaTime` moves a tenth of the way towards the frame's unscaled duration. Each
// GUI pass draws the label "{0:0.0} ms ({1:0.} fps)" (milliseconds with one decimal, frames
// per second rounded) across the top of the screen through the immediate-mode GUI pass
// (engine/render/gui_pass.h): rectangle (0, 0, screen width, h) with h = screen height / 50,
// font size h, upper-left, white. Before the first frame (deltaTime 0) the rate reads 0 fps
// rather than infinity.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

class FPSDisplay : public engine::Component {
 public:
  static constexpr float kSmoothing = 0.1f;

  struct GuiLabel {
    engine::Rect rect;  // screen pixels, top-left origin
    int fontSize = 0;
    engine::Color color = engine::Color::White();
    std::string text;
  };

  float deltaTime = 0;

  std::string Text() const;
  // The label of the latest GUI pass (what a GUI renderer draws).
  const GuiLabel& Label() const { return label_; }

 protected:
  void OnEnabled() override;
  void OnFrame() override;
  void OnGui() override;

 private:
  GuiLabel label_;
};

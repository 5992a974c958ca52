#pragma once
// A tooltip that opens on a tap and closes on the next tap anywhere else.
//
// - `ShowTooltip(active)` acts only when `active` differs from the state and nothing changed the
//   tooltip this frame: trigger "In" (show) or "Out" (hide). `ToggleTooltip` flips it.
// - A tap on the tooltip goes to its text's links (a tap on a link fires its callback) and is
//   remembered for the frame. After every frame's updates, a release of the primary pointer that
//   did not tap the tooltip closes it; the tap that opened it (a change this frame) does not.
// - `SetTextKey(key, args)`: the text is the key's localized text with `args`.
// - A hidden tooltip (it is only faded out) takes no taps: the canvas group on its object blocks
//   raycasts exactly while it is shown, so it never swallows taps meant for what lies above or
//   below it (its own canvas may sort above other screens' panels).

#include <initializer_list>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/text/format.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "ui/richtext/rich_text_hyperlinks.h"

class Tooltip : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Handle<engine::Label> _tooltipText;
  engine::Handle<engine::Animator> _animator;
  engine::Handle<RichTextHyperlinks> _hyperlink;

  void SetTextKey(std::string_view key, std::initializer_list<engine::FormatArg> args = {});
  void ShowTooltip(bool active);
  void ToggleTooltip() { ShowTooltip(!_active); }
  // Subscribes to (or unsubscribes from) the text's link clicks; the token removes it.
  engine::EventToken AddHyperlinkListener(RichTextHyperlinks::OnLinkClickedDelegate listener);
  void RemoveHyperlinkListener(engine::EventToken token);

  void OnPointerClick(engine::PointerEventData& e) override;

  bool Active() const { return _active; }

 protected:
  void OnEnabled() override { TakeTaps(_active); }
  void OnLateFrame() override;

 private:
  void TakeTaps(bool on);

  bool _active = false;
  bool _setThisFrame = false;
  bool _tapped = false;
};

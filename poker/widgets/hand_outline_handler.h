#pragma once
// The two outlines of a hand view (the selection and the win), each an animator that comes in
// on "Enter" and leaves on "Exit". Both start hidden.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
}  // namespace engine

class HandOutlineHandler : public engine::Component {
 public:
  engine::Handle<engine::Animator> _primaryOutline;
  engine::Handle<engine::Animator> _alternateOutline;

  // "Enter" when the outline turns visible, "Exit" when it turns hidden, nothing when it stays;
  // nothing at all while its animator is missing or inactive.
  void SetPrimaryOutlineVisible(bool visible);
  void SetAlternateOutlineVisible(bool visible);

  bool IsPrimaryVisible() const { return _isPrimaryVisible; }
  bool IsAlternateVisible() const { return _isAlternateVisible; }

 protected:
  void OnStart() override;

 private:
  static void SetVisible(engine::Animator* outline, bool& state, bool visible);

  bool _isPrimaryVisible = false;
  bool _isAlternateVisible = false;
};

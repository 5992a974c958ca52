#pragma once
// One localized instruction or feedback line on a game screen.
//
// - `SetMessage(key, indefinite, args)`: the label shows the key's text formatted with `args`;
//   a pending auto-hide stops; a timed message (not indefinite) starts a new one, so every
//   message gets its full `_displayTime` (3 s of game time by default).
// - `SetMessage(key, indefinite)` uses the default arguments: one value, the hex text
//   ("#RRGGBBAA") of the palette colour `_defaultHighlightColor` (MessageHighlight), made before
//   the panel's first frame; a message set before that is shown unformatted.
// - `ClearMessage` empties the label at once; a pending auto-hide still runs out (and clears the
//   label again).
// - Auto-hide: the timer adds each frame's scaled duration, starting with the frame of the call,
//   and clears the label on the first frame where it has reached `_displayTime`.
// Texts come from the registered LocalizationManager (the key itself when none is registered).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/text/format.h"
#include "engine/ui/label.h"
#include "ui/palette/color_palette.h"

class MessagePanel : public engine::Component {
 public:
  engine::Handle<engine::Label> _messageLabel;
  float _displayTime = 3;
  ColorPaletteLookups _defaultHighlightColor = ColorPaletteLookups::MessageHighlight;

  void SetMessage(std::string_view locKey, bool indefiniteDuration);
  void SetMessage(std::string_view locKey, bool indefiniteDuration,
                  std::vector<engine::FormatArg> args);
  void ClearMessage();

  // What the label shows; whether an auto-hide is pending.
  std::string Text() const;
  bool AutoHidePending() const { return _displayRoutine.IsRunning(); }
  const std::vector<engine::FormatArg>& DefaultArgs() const { return _defaultArgs; }

 protected:
  void OnStart() override;

 private:
  engine::Routine DisplayRoutine();
  void Show(std::string_view locKey, bool indefiniteDuration,
            const std::vector<engine::FormatArg>& args);

  engine::RoutineHandle _displayRoutine;
  std::vector<engine::FormatArg> _defaultArgs;
};

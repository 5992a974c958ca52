#pragma once
// Support for developer panels drawn in the GUI pass: a GUI scale (the "GUI matrix") so panels
// stay legible on high-resolution screens, fixed button positions in that scaled space, stacks
// for the GUI tint colour and enabled state, timed labels, a timed message box and a modal box.
// The stacks and the matrix are shared statics; one instance on a scene object draws the labels.
//
// - `SetGuiMatrix(s)` makes the GUI scale s (2 by default); the first call also remembers the
//   scale in force before it, which `ClearGuiMatrix` puts back (so a caller's Set/Clear pair
//   undoes its own scaling). Before any Set, Clear does nothing.
// - `PushColor`/`PopColor` and `PushEnabled`/`PopEnabled` save and restore the GUI's tint and
//   enabled state; `PopEnabled` leaves the GUI enabled once its stack is empty. Popping an empty
//   stack changes nothing and logs an engine error (the colour stack has one spare entry, the
//   white pushed when the instance is created).
// - Every GUI pass of the instance (at scale 2): each timed label is drawn, then loses the frame
//   time, and goes once below 0; a modal box is drawn boxed and zeroes a waiting message box's
//   time, so that the message box is drawn once more after the modal box goes; otherwise the
//   message box is drawn and runs down the same way.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

class NQGuiHelper : public engine::Component {
 public:
  struct TimedLabel {
    std::string m_text;
    engine::Rect m_rect;  // scaled GUI units, top-left origin
    float m_timeRemaining = 0;
    bool m_inBox = false;
  };
  struct InputLabel {
    std::string m_text;
    engine::Rect m_rect;
    bool m_inBox = false;
  };

  static NQGuiHelper* Instance() { return ms_Instance.Get(); }

  static constexpr float GuiScale = 2;
  static constexpr float ButtonsLeft = 60;
  static float ButtonsRight();
  static constexpr float ButtonsRow1 = 5;
  static float ButtonsBottomRow();
  static constexpr float ButtonHeight = 20;
  static float ScaleDiv(float val) { return val * 0.5f; }
  static float Scale(float val) { return val + val; }

  static void SetGuiMatrix(float fScale);
  static void SetGuiMatrix() { SetGuiMatrix(GuiScale); }
  static void ClearGuiMatrix();
  static void PushColor(engine::Color c);
  static void PopColor();
  static void PushEnabled(bool enabled);
  static void PopEnabled();
  // The GUI state these change (kept while no GUI pass is open, applied when one is).
  static engine::Color CurrentColor();
  static bool CurrentEnabled();
  static float CurrentScale();
  // Tests: back to the state before any instance.
  static void ResetStatics();

  void AddTimedLabel(engine::Rect rect, const std::string& text, float fDisplayTime);
  void AddMessageBox(const std::string& text);
  void AddModalBox(const std::string& text);
  void RemoveModalBox() { m_modalMessageBox.reset(); }

  const std::vector<TimedLabel>& TimedLabels() const { return m_timedLabelList; }
  const std::optional<TimedLabel>& MessageBox() const { return m_messageBox; }
  const std::optional<InputLabel>& ModalBox() const { return m_modalMessageBox; }
  // What the last pass drew, in order.
  const std::vector<std::string>& LastDrawn() const { return _lastDrawn; }

  // One GUI pass (OnGui); `frameTime` is subtracted from the timed labels.
  void Pass(float frameTime);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
  void OnGui() override;

 private:
  void Draw(const std::string& text, engine::Rect rect, bool inBox);

  static inline engine::Handle<NQGuiHelper> ms_Instance;
  std::vector<TimedLabel> m_timedLabelList;
  std::optional<TimedLabel> m_messageBox;
  std::optional<InputLabel> m_modalMessageBox;
  std::vector<std::string> _lastDrawn;
};

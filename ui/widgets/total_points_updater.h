#pragma once
// A score label that counts towards the points added to it, `_countSpeed` points per frame.
//
// - `Initialize(value)`: shows `value` at once, nothing left to count; the label is the one on
//   the same object.
// - `AddPoints(points)`: adds to what is still to count (either sign); a positive amount plays
//   NQ_Larkmoor_Match_PointsCounter once.
// - Every frame one step of at most `_countSpeed` points moves from the amount still to count
//   into the score, and the label shows the score as "{0:n0}" (whole number with the current
//   culture's group separators). The text is built in a reused buffer and only written when it
//   changes, so the label costs nothing (no allocation, no layout) while the score stands.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"

class TotalPointsUpdater : public engine::Component {
 public:
  int32_t _countSpeed = 1;  // points per frame

  void Initialize(int32_t defaultValue);
  void AddPoints(int32_t points);
  bool InProgress() const { return _potentialScore != 0; }

  int32_t CurrentScore() const { return _currentScore; }
  int32_t PotentialScore() const { return _potentialScore; }

 protected:
  void OnFrame() override;

 private:
  void WriteLabel();

  int32_t _currentScore = 0;
  int32_t _potentialScore = 0;
  engine::Handle<engine::Label> _textField;
  std::string _text;
};

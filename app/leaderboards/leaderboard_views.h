#pragma once
// Leaderboard widgets that templates may carry besides the leaderboards tab: the period buttons,
// the older top-eight view with its record lists, and the prize/practice toggle.
//
// - `LeaderboardPeriodButton`: `OnClick` does nothing while its `Selected` object shows; else
//   it logs "<period> Pressed", calls its callback with its period and selects itself.
//   `SetClicked(b)`: `Selected` shown exactly when b, `Unselected` exactly when not.
// - `LeaderboardPeriodButtonGroup`: when first enabled it gives every button its own
//   `OnButtonClick`, which deselects them all and, when the group has listeners, plays
//   NQ_Larkmoor_Button_Play and raises `_onClick` with the period.
// - `LeaderboardPopulator` (top-eight view): loads Daily when first enabled, and the current
//   period again on a prize or practice press; a load asks for the top 8 and for 100 records
//   around the player; when both answered it joins them (`LeaderboardJoin::TopEight`) and
//   shows records 0 to 2 in the major list and 3 to 7 in the minor one. A failed request leaves
//   that load unshown; answers of an earlier load are ignored.
// - `RecordListPopulator::PopulateList`: destroys its rows at once and makes one per record
//   with a score above 0 (the local player's template for the signed-in account).
// - `RecordPopulator::Populate`: name, rank (position + 1, plain digits, in every rank text),
//   score ("N0").
// - `LeaderBoardPrizePracticeToggle`: prize selected at `Init`; each press colours its own
//   button selected and the other one unselected.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/leaderboards/leaderboard_join.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "ui/minigames/mini_games.h"

class LeaderboardPeriodButton : public engine::Component {
 public:
  LeaderboardPeriod _period = LeaderboardPeriod::Daily;
  std::function<void(LeaderboardPeriod)> _callback;
  engine::Handle<engine::SceneObject> Selected;
  engine::Handle<engine::SceneObject> Unselected;

  void Init(std::function<void(LeaderboardPeriod)> callback) { _callback = std::move(callback); }
  void OnClick();
  void SetClicked(bool clicked);
};

class LeaderboardPeriodButtonGroup : public engine::Component {
 public:
  using PeriodEvent = engine::Event<LeaderboardPeriod>;

  std::vector<engine::Handle<LeaderboardPeriodButton>> _buttons;
  PeriodEvent _onClick;

  void OnButtonClick(LeaderboardPeriod period);

 protected:
  void OnEnabled() override;

 private:
  bool _wired = false;
};

class RecordPopulator : public engine::Component {
 public:
  engine::Handle<engine::Label> _nameText;
  std::vector<engine::Handle<engine::Label>> _rankText;
  engine::Handle<engine::Label> _scoreText;

  void Populate(const PlayerLeaderboardEntry& entry);
};

class RecordListPopulator : public engine::Component {
 public:
  std::string _recordPrefab;             // template path
  std::string _recordPrefabLocalPlayer;  // template path
  std::vector<engine::Handle<RecordPopulator>> objects;

  void PopulateList(const LeaderboardJoin::Entries& entries);
};

class LeaderboardPopulator : public engine::Component {
 public:
  engine::Handle<RecordListPopulator> _majorListPopulator;
  engine::Handle<RecordListPopulator> _minorListPopulator;
  bool _useTestData = false;         // not read
  int32_t _localPlayerTestIndex = 6;  // not read

  void PopulateFromProvider(LeaderboardPeriod period);
  void PrizeButtonPressed() { PopulateFromProvider(_period); }
  void PracticeButtonPressed() { PopulateFromProvider(_period); }
  int32_t PlayerIndex() const { return _playerIndex; }

 protected:
  void OnEnabled() override;

 private:
  void Join();

  bool _enabledOnce = false;
  bool _waitingForTop8 = false;
  bool _waitingForProximal = false;
  int32_t _load = 0;
  LeaderboardJoin::Entries _topEightLeaderboardEntries;
  LeaderboardJoin::Entries _proximalLeaderboardEntries;
  int32_t _playerIndex = -1;
  LeaderboardPeriod _period = LeaderboardPeriod::Daily;
};

class LeaderBoardPrizePracticeToggle : public engine::Component {
 public:
  engine::Color _selectedColor = engine::Color::White();
  engine::Color _unselectedColor = engine::Color::White();
  engine::Handle<engine::Image> _prizeButtonImage;
  engine::Handle<engine::Image> _practiceButtonImage;

  void Init() { PrizeButtonPressed(); }
  void PrizeButtonPressed();
  void PracticeButtonPressed();
};

// A plain leaderboard line; no view fills or reads it.
struct LeaderboardRecord {
  std::string PlayerName;
  int32_t Rank = 0;
  int32_t Score = 0;
  bool IsLocalPlayer = false;
  LeaderboardRecord(std::string playerName, int32_t rank, int32_t score, bool isLocalPlayer)
      : PlayerName(std::move(playerName)), Rank(rank), Score(score), IsLocalPlayer(isLocalPlayer) {}
};

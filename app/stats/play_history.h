#pragma once
// The statistics screen's play-history tab: the player's latest games of the current game, one
// expandable entry each, newest first, with how long ago it was played, the game's figures and,
// for Vizo Revov, the best hand's five cards.
//
// `PlayHistorySubScreen`, when created: for each game on record (the statistics' last index
// first, at most `kMaxEntries`) an entry is made and filled from the record's history row; the
// entries play in; the tab counts as built, with or without statistics.
//
// `HistoryLog` (one entry):
// - `AddStat(value, name, percent)` / `AddStat(text, name)`: one row of the figure grid.
// - `SetBestHand(cards)`: the card row (hidden until then) stays hidden when the first card is
//   "00"; else it shows and each card shows
//   its suit and value (tinted with the suit's colour) and the value's shadow.
// - `SetTimeStamp(utc)`: when it was played; the age text follows it every frame
//   (`GetTimeString`), counted from the time that has passed: under a minute (or a time in the
//   future, a clock out of step) "time_just_now"; else whole minutes under an hour, hours under
//   a day, days under a week, weeks under 30 days, months (of 30 days) under 365 days, then
//   years; "time_past_tense" with the count and the unit's key in the language's plural form
//   (`LocalizationManager::PluralKey`). A row without a time shows no age.
// - `ToggleExpand`: open (preferred height = the body's height + its bottom padding) or shut
//   (the minimum height); the arrow turns another 180 degrees each time.
//
// `StatController::Init(key, value)`: a stat tile: the key as title; a value "x%" whose x reads
// as a number becomes the whole number (halves to even) followed by "%".

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/stats/stats_sub_screen.h"
#include "data/minigame_data_base.h"
#include "data/stats_screen_records.h"
#include "engine/core/component.h"
#include "engine/text/date_time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "ui/richtext/word_colorer.h"
#include "ui/sequence/sequenced_container.h"

class HistoryStat : public engine::Component {
 public:
  engine::Handle<engine::Label> _nameText;
  engine::Handle<engine::Label> _valueText;

  void SetText(const std::string& value, const std::string& name);
};

class HistoryLog : public engine::Component {
 public:
  static inline const std::vector<std::string> TimeStringKeys = {
      "time_year", "time_month", "time_week", "time_day", "time_hour", "time_minute"};
  static constexpr int kJustNow = -1;  // the unit of an age under a minute
  static constexpr size_t kShutFigures = 3;  // figures a shut entry shows: its first row

  // --- editor data
  std::string _historyStatPrefab;  // template path of a row
  engine::Handle<engine::VerticalLayoutGroup> _contentLayoutGroup;
  engine::Handle<engine::RectTransform> _statGridTransform;
  engine::Handle<engine::RectTransform> _bestHandTransform;
  engine::Handle<engine::RectTransform> _expanderTransform;
  engine::Handle<engine::LayoutElement> _layout;
  std::vector<engine::Handle<engine::Image>> _cardSuits;
  std::vector<engine::Handle<engine::Image>> _cardValues;
  std::vector<engine::Handle<engine::Image>> _cardValueShadows;
  engine::Handle<engine::Label> _timeStampText;
  float _expandedHeight = 0;  // not read

  void AddStat(float value, const std::string& name, bool percent);
  void AddStat(const std::string& value, const std::string& name);
  void SetBestHand(const std::vector<std::string>& cards);
  void SetTimeStamp(engine::DateTime playedAt);
  // Shows a history row the statistics filled.
  void Show(const StatsHistoryRow& row);
  void ToggleExpand();

  bool IsExpanded() const { return _isExpanded; }
  const std::vector<engine::Handle<HistoryStat>>& Rows() const { return _rows; }

  static std::string GetTimeString(engine::DateTime fromDate, engine::DateTime toDate);
  static std::string GetStatValueText(float value, bool percent) {
    return StatsHistoryRow::ValueText(value, percent);
  }
  // The age as a count and a unit index into TimeStringKeys ({0, kJustNow} under a minute).
  static std::pair<int64_t, int> Age(engine::DateTime fromDate, engine::DateTime toDate);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;

 private:
  void RefreshAge();
  // A shut entry shows its header and first row of figures; what its mask would hide (the
  // other rows, the best hand) is switched off until it opens.
  void ShowFolded();

  engine::DateTime _timeStamp;
  bool _hasHand = false;
  bool _hasTimeStamp = false;
  bool _isExpanded = false;
  bool _enabledOnce = false;
  std::vector<engine::Handle<HistoryStat>> _rows;
  std::pair<int64_t, int> _shownAge{-1, -1};
};

class PlayHistorySubScreen : public StatsScreenSubScreen {
 public:
  static constexpr int32_t kMaxEntries = 50;

  std::string _historyLogPrefab;  // template path of an entry
  engine::Handle<SequencedContainer> _historyContainer;

  const std::vector<engine::Handle<HistoryLog>>& Entries() const { return _entries; }

 protected:
  void OnCreated() override;

 private:
  engine::Handle<MinigameDataBase> _gameData;
  std::shared_ptr<StatsDataBase> _stats;
  std::vector<engine::Handle<HistoryLog>> _entries;
};

class StatController : public engine::Component {
 public:
  engine::Handle<engine::Label> _statTitle;
  engine::Handle<engine::Label> _secondaryStatAmount;
  engine::Handle<SetTitleText> _primaryStatAmount;

  void Init(const std::pair<std::string, std::string>& stat);
  // The value text Init shows.
  static std::string ValueText(const std::string& value);
};

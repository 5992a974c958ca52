/*
 * Turns recorded games into entries that fold open and shut, keeps each entry's age text current,
 * and formats the value of a stat tile. The screen asks the statistics for one row per game and
 * hands it to a fresh entry, which spreads it over the figure grid, the card row and the time
 * text. Two flags, open and has-a-hand, decide what an entry displays; each change to them or to
 * the rows ends in ShowFolded, which switches the parts on or off. The stored time is compared
 * with the clock every frame. The stat tile shares no state with the entries.
 */
#include "app/stats/play_history.h"

#include <algorithm>
#include <array>

#include "data/persistent_data_storage.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/scene/templates.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "engine/text/parse.h"
#include "engine/text/rounding.h"
#include "poker/widgets/card_sprites.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"

// --- HistoryStat

void HistoryStat::SetText(const std::string& value, const std::string& name) {
  // The value comes first and the name second, here and in AddStat; both are strings, so swapped
  // arguments would still compile.
  if (engine::Label* label = _valueText.Get()) label->SetText(value);
  if (engine::Label* label = _nameText.Get()) label->SetText(name);
}

// --- HistoryLog

void HistoryLog::OnCreated() {
  // Entries start shut; the template hides the card row until a hand is set (the statistics may
  // fill an entry before its creation step runs).
  if (!_isExpanded)
    if (engine::RectTransform* arrow = _expanderTransform.Get())
      arrow->Owner()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 0));
}

void HistoryLog::OnEnabled() {
  // The body is laid out once, on the first enable. The flag is set before the layout group is
  // looked up, so a missing group is not tried again later.
  if (_enabledOnce) return;
  _enabledOnce = true;
  if (engine::VerticalLayoutGroup* body = _contentLayoutGroup.Get())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(body->Owner()->GetComponent<engine::RectTransform>());
}

void HistoryLog::AddStat(float value, const std::string& name, bool percent) {
  AddStat(GetStatValueText(value, percent), name);
}

// Without a grid, or when the template yields no HistoryStat, nothing is added and _rows stays as
// it was, so the rows keep their order with no gaps.
void HistoryLog::AddStat(const std::string& value, const std::string& name) {
  engine::RectTransform* grid = _statGridTransform.Get();
  if (!grid) return;
  engine::SceneObject* row =
      engine::TemplateRegistry::Of(Owner()->world()).Instantiate(_historyStatPrefab, grid->Owner());
  HistoryStat* stat = row ? row->GetComponent<HistoryStat>() : nullptr;
  if (!stat) return;
  stat->SetText(value, name);
  _rows.push_back(stat);
  // Folding is applied after each addition because a row's index decides whether a shut entry
  // shows it: the fourth row (index 3) must go dark as soon as it is added.
  ShowFolded();
}

void HistoryLog::ShowFolded() {
  // Rows 0 to 2 are left alone and stay on in both states. With five rows in a shut entry, indexes
  // 3 and 4 are switched off.
  for (size_t i = kShutFigures; i < _rows.size(); ++i)
    if (HistoryStat* stat = _rows[i].Get()) stat->Owner()->SetActive(_isExpanded);
  if (engine::RectTransform* hand = _bestHandTransform.Get())
    hand->Owner()->SetActive(_isExpanded && _hasHand);
}

void HistoryLog::SetBestHand(const std::vector<std::string>& cards) {
  _hasHand = !cards.empty() && cards.front() != "00";
  // Runs before the early return so that a call with no hand also hides a card row that an earlier
  // hand had made visible.
  ShowFolded();
  if (!_hasHand) return;
  const CardSprites* art = CardSprites::Exists() ? CardSprites::Instance() : nullptr;
  for (size_t i = 0; i < cards.size(); ++i) {
    std::array<std::string, 2> sprites;
    engine::Color colour = engine::Color::Black();
    if (art) art->GetSprites(cards[i], sprites, colour);
    // Each image list is checked on its own, so a hand with more cards than a list has images
    // fills what is there and skips the rest. A null tint leaves the image's colour alone, which
    // is how the shadows keep theirs.
    auto set = [&](const std::vector<engine::Handle<engine::Image>>& images,
                   const std::string& sprite, const engine::Color* tint) {
      if (i >= images.size()) return;
      if (engine::Image* image = images[i].Get()) {
        image->SetSprite(sprite);
        if (tint) image->SetColor(*tint);
      }
    };
    // Our suit art is white, so the suit takes the card colour as the value does.
    set(_cardSuits, sprites[0], &colour);
    set(_cardValues, sprites[1], &colour);
    set(_cardValueShadows, sprites[1], nullptr);
  }
}

void HistoryLog::SetTimeStamp(engine::DateTime playedAt) {
  _timeStamp = playedAt;
  _hasTimeStamp = true;
  // Age never yields a count of -1 (under a minute it is {0, -1}), so this pair matches no real
  // age and forces RefreshAge to write the label.
  _shownAge = {-1, -1};
  RefreshAge();
}

// Meant for one call per entry: the figures are appended to the rows already there, so a second
// call would list them twice.
void HistoryLog::Show(const StatsHistoryRow& row) {
  for (const StatsHistoryRow::Figure& figure : row.figures) AddStat(figure.value, figure.label);
  if (row.bestHand)
    SetBestHand(std::vector<std::string>(row.bestHand->begin(), row.bestHand->end()));
  if (row.playedAt)
    SetTimeStamp(*row.playedAt);
  else if (engine::Label* label = _timeStampText.Get())
    label->SetText("");
}

void HistoryLog::ToggleExpand() {
  _isExpanded = !_isExpanded;
  // The hidden rows and the hand must be switched on before the height is measured below, or the
  // body would be measured without them.
  ShowFolded();
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::qr_audio_sh_resultsButton_v2));
  engine::LayoutElement* layout = _layout.Get();
  if (layout) {
    if (_isExpanded) {
      engine::VerticalLayoutGroup* body = _contentLayoutGroup.Get();
      auto* bodyRect = body ? body->Owner()->GetComponent<engine::RectTransform>() : nullptr;
      if (bodyRect) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(bodyRect);
        // Without a body to measure, the preferred height keeps its previous value, though the
        // flag and the arrow still change.
        layout->SetPreferredHeight(bodyRect->Height() + static_cast<float>(body->Padding().bottom));
      }
    } else {
      layout->SetPreferredHeight(layout->MinHeight());
    }
  }
  if (engine::RectTransform* arrow = _expanderTransform.Get()) {
    engine::SceneObject* o = arrow->Owner();
    // The half turn is added to the present rotation, not set from the flag, so the arrow agrees
    // with the state only as long as it starts unrotated, as OnCreated leaves it.
    o->SetLocalRotation(o->LocalRotation() * engine::Quaternion::Euler(0, 0, 180));
  }
}

std::pair<int64_t, int> HistoryLog::Age(engine::DateTime fromDate, engine::DateTime toDate) {
  const int64_t seconds = (toDate.UnixMicroseconds() - fromDate.UnixMicroseconds()) / 1000000;
  // A time in the future gives a negative difference and ends here too, so the units below see 60
  // seconds or more.
  if (seconds < 60) return {0, kJustNow};
  constexpr int64_t kMinute = 60, kHour = 60 * kMinute, kDay = 24 * kHour, kWeek = 7 * kDay;
  // Longest unit first, as TimeStringKeys: year, month, week, day, hour, minute.
  struct Unit {
    int64_t length;  // seconds in one
    int64_t from;    // the age from which it is used
  };
  static constexpr Unit kUnits[] = {{365 * kDay, 365 * kDay}, {30 * kDay, 30 * kDay}, {kWeek, kWeek},
                                    {kDay, kDay},             {kHour, kHour},           {kMinute, 0}};
  // The minute entry starts from 0, so the loop always stops inside the table. Division drops the
  // remainder: 13 days give {1, 2}, one week; 29 days give {4, 2}, four weeks; 364 days give {12,
  // 1}, twelve months.
  for (int unit = 0;; ++unit)
    if (seconds >= kUnits[unit].from) return {seconds / kUnits[unit].length, unit};
}

std::string HistoryLog::GetTimeString(engine::DateTime fromDate, engine::DateTime toDate) {
  const auto [count, unit] = Age(fromDate, toDate);
  // Must come before the lookup below: kJustNow is -1 and would index far outside TimeStringKeys.
  if (unit == kJustNow) return LocalizationManager::TextOf("time_just_now");
  const std::string& key = TimeStringKeys[static_cast<size_t>(unit)];
  const SupportedLocales locale = LocalizationManager::Exists()
                                      ? LocalizationManager::Instance()->GetCurrentLanguage()
                                      : SupportedLocales::English;
  return LocalizationManager::TextOf(
      "time_past_tense", {engine::Format("{0:N0}", count),
                          LocalizationManager::TextOf(LocalizationManager::PluralKey(locale, key, count))});
}

void HistoryLog::RefreshAge() {
  if (!_hasTimeStamp) return;
  engine::Label* label = _timeStampText.Get();
  if (!label) return;
  const engine::DateTime now = engine::DateTime::UtcNow();
  // The text is built again only when the age it says changes.
  const std::pair<int64_t, int> age = Age(_timeStamp, now);
  if (age == _shownAge) return;
  _shownAge = age;
  label->SetText(GetTimeString(_timeStamp, now));
}

void HistoryLog::OnFrame() { RefreshAge(); }

// --- PlayHistorySubScreen

void PlayHistorySubScreen::OnCreated() {
  LocalCache& cache = PersistentDataStorage::LocalCache();
  _gameData = cache.CurrentData;
  MinigameDataBase* data = _gameData.Get();
  _stats = data ? data->Stats : nullptr;
  SequencedContainer* container = _historyContainer.Get();
  if (_stats && container) {
    // With three games on record, indexes 2, 1 and 0 are requested in that order. A count of zero
    // or less skips the loop.
    const int32_t count = std::clamp(_stats->GetNumberOfGamesOnRecord(), 0, kMaxEntries);
    for (int32_t i = count - 1; i >= 0; --i) {
      HistoryLog* entry = container->InstantiateElement<HistoryLog>(_historyLogPrefab);
      // An entry that cannot be made ends the filling, since the same template would be used for
      // the rest; those already made still play in.
      if (!entry) break;
      StatsHistoryRow row;
      _stats->SetHistoryStats(i, row);
      entry->Show(row);
      _entries.push_back(entry);
    }
    container->PlayAnimation(nullptr, 1);
  }
  SetInitialized(true);
}

// --- StatController

std::string StatController::ValueText(const std::string& value) {
  if (value.empty() || value.back() != '%') return value;
  const std::string_view suffix = engine::CurrentCulture().percentSuffix;
  const bool withSuffix = value.size() >= suffix.size() && value.ends_with(suffix);
  // The value may carry a bare "%" even where the culture writes a longer suffix. If that is " %",
  // then "40%" does not end with it, one character is cut, and the result is "40 %".
  std::string number = value.substr(0, value.size() - (withSuffix ? suffix.size() : 1));
  float parsed = 0;
  bool ok = engine::TryParseFloat(number, parsed);
  if (!ok) {
    // The current culture's decimal separator ("66,7%").
    const std::string_view separator = engine::CurrentCulture().decimalSeparator;
    const size_t at = number.find(separator);
    if (at != std::string::npos) {
      number.replace(at, separator.size(), ".");
      ok = engine::TryParseFloat(number, parsed);
    }
  }
  if (!ok) return value;
  return engine::Format("{0:N0}", engine::RoundHalfToEvenToInt(parsed)) + std::string(suffix);
}

void StatController::Init(const std::pair<std::string, std::string>& stat) {
  if (engine::Label* title = _statTitle.Get()) title->SetText(stat.first);
  const std::string value = ValueText(stat.second);
  // The secondary label is filled only when there is no primary one, so a tile shows its value
  // once.
  if (SetTitleText* primary = _primaryStatAmount.Get())
    primary->SetTitle(value);
  else if (engine::Label* secondary = _secondaryStatAmount.Get())
    secondary->SetText(value);
}

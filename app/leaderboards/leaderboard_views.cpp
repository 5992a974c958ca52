/*
 * Selects a leaderboard period, loads its records and turns them into rows. A button press runs
 * through the group, which clears the marks and tells its listeners. In the top-eight view a load
 * sends two requests under one load number, and the later of the two answers triggers the join.
 * The joined records are then split between two list populators, which rebuild their rows from
 * scratch.
 */
#include "app/leaderboards/leaderboard_views.h"

#include "app/leaderboards/leaderboard_item.h"
#include "app/leaderboards/leaderboard_sub_screen.h"
#include "data/persistent_data_storage.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/bind.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/richtext/no_parse.h"

// --- period buttons

void LeaderboardPeriodButton::OnClick() {
  engine::SceneObject* selected = Selected.Get();
  if (selected && selected->ActiveSelf()) return;
  ZJDebug::Log(engine::NameOf(_period) + " Pressed");
  if (_callback) _callback(_period);
  // This has to follow the callback: the group's handler deselects every button, this one
  // included, so selecting first would leave none marked.
  SetClicked(true);
}

void LeaderboardPeriodButton::SetClicked(bool clicked) {
  if (engine::SceneObject* o = Selected.Get()) o->SetActive(clicked);
  if (engine::SceneObject* o = Unselected.Get()) o->SetActive(!clicked);
}

void LeaderboardPeriodButtonGroup::OnEnabled() {
  // The component can be enabled more than once, but its buttons need their callbacks only the
  // first time.
  if (_wired) return;
  _wired = true;
  for (auto& handle : _buttons)
    if (LeaderboardPeriodButton* button = handle.Get())
      button->Init(engine::BindTo(this, [this](LeaderboardPeriod p) { OnButtonClick(p); }));
}

void LeaderboardPeriodButtonGroup::OnButtonClick(LeaderboardPeriod period) {
  for (auto& handle : _buttons)
    if (LeaderboardPeriodButton* button = handle.Get()) button->SetClicked(false);
  // Without listeners the press is silent, though the marks above have already been cleared.
  if (!_onClick.HasSubscribers()) return;
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Button_Play));
  _onClick.Invoke(period);
}

// --- record rows

void RecordPopulator::Populate(const PlayerLeaderboardEntry& entry) {
  if (engine::Label* name = _nameText.Get())
    name->SetText(RichTextNoParse::Wrap(LeaderboardNames::PlayerName(entry)));
  // The cast comes before the addition, so the sum is made in 64 bits; position 0 gives "1".
  const std::string rank = std::to_string(static_cast<int64_t>(entry.Position) + 1);
  for (auto& handle : _rankText)
    if (engine::Label* label = handle.Get()) label->SetText(rank);
  if (engine::Label* score = _scoreText.Get()) score->SetText(engine::Format("{0:N0}", entry.StatValue));
}

void RecordListPopulator::PopulateList(const LeaderboardJoin::Entries& entries) {
  engine::World& world = Owner()->world();
  // The old rows go before new ones are made under the same owner, so the two sets never stand in
  // the list together.
  for (auto& handle : objects)
    if (RecordPopulator* row = handle.Get()) world.DestroyImmediate(row->Owner());
  objects.clear();
  std::string playerId;
  if (PersistentDataStorage::Exists())
    playerId = PersistentDataStorage::Instance()->AccountId().value_or("");
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  for (const PlayerLeaderboardEntry& entry : entries) {
    // A skipped record leaves no hole in the ranks' meaning: each row's rank comes from its own
    // position, not from its place in this loop.
    if (entry.StatValue <= 0) continue;
    // With no signed-in account the id is empty, and the first test keeps a record with an empty
    // id from passing as the local player.
    const bool local = !playerId.empty() && entry.Id == playerId;
    RecordPopulator* row =
        templates.Instantiate<RecordPopulator>(local ? _recordPrefabLocalPlayer : _recordPrefab, Owner());
    if (!row) continue;
    row->Populate(entry);
    objects.push_back(row);
  }
}

// --- top-eight view

void LeaderboardPopulator::OnEnabled() {
  if (_enabledOnce) return;
  _enabledOnce = true;
  PopulateFromProvider(LeaderboardPeriod::Daily);
}

void LeaderboardPopulator::PopulateFromProvider(LeaderboardPeriod period) {
  // Kept before the checks below, so a later prize or practice press asks for this period even
  // when nothing could be loaded now.
  _period = period;
  const MiniGames::Leaderboard* board = FindLeaderboard(MiniGames::CurrentGame(), period);
  if (!board || !PersistentDataStorage::Exists()) return;
  const int32_t load = ++_load;
  // Both marks are set before either request goes out, so an answer given during the first call
  // still finds the other part waiting and can't join early.
  _waitingForTop8 = _waitingForProximal = true;
  PersistentDataStorage& hub = *PersistentDataStorage::Instance();
  // A failed request leaves the load unfinished: nothing is shown for it.
  auto logFailure = [](const std::string& message) {
    ZJDebug::LogWarning("Leaderboards: " + message);
  };
  auto store = [this, load](bool top) {
    return engine::BindTo(this, [this, load, top](const LeaderboardResultData& data) {
      bool& waiting = top ? _waitingForTop8 : _waitingForProximal;
      // If load 2 starts while load 1 is under way, answers carrying 1 stop here. So does a second
      // answer for a part that is already stored.
      if (load != _load || !waiting) return;
      (top ? _topEightLeaderboardEntries : _proximalLeaderboardEntries) = data.Leaderboard;
      waiting = false;
      if (!_waitingForTop8 && !_waitingForProximal) Join();
    });
  };
  hub.RetrieveRecords(board->ID, PersistentDataStorage::RecordGrouping::Top, store(true),
                      logFailure, 8);
  hub.RetrieveRecords(board->ID, PersistentDataStorage::RecordGrouping::Proximal, store(false),
                      logFailure, 100);
}

void LeaderboardPopulator::Join() {
  const std::string playerId = PersistentDataStorage::Exists()
                                   ? PersistentDataStorage::Instance()->AccountId().value_or("")
                                   : std::string();
  // This is the player's place in the top-eight answer as received, not in the joined list below.
  _playerIndex = LeaderboardJoin::IndexOf(_topEightLeaderboardEntries, playerId);
  const LeaderboardJoin::Entries used = LeaderboardJoin::TopEight(
      _topEightLeaderboardEntries, _proximalLeaderboardEntries, playerId);
  // The cap keeps the iterators in range: 8 records split into 3 and 5, while 2 records all go to
  // the major list and the minor one gets an empty list, which clears its rows.
  const size_t split = std::min<size_t>(3, used.size());
  if (RecordListPopulator* major = _majorListPopulator.Get())
    major->PopulateList(LeaderboardJoin::Entries(used.begin(), used.begin() + split));
  if (RecordListPopulator* minor = _minorListPopulator.Get())
    minor->PopulateList(LeaderboardJoin::Entries(used.begin() + split, used.end()));
}

// --- prize / practice toggle

void LeaderBoardPrizePracticeToggle::PrizeButtonPressed() {
  // Both images are coloured on every press, so the result doesn't depend on what was selected
  // before.
  if (engine::Image* i = _prizeButtonImage.Get()) i->SetColor(_selectedColor);
  if (engine::Image* i = _practiceButtonImage.Get()) i->SetColor(_unselectedColor);
}

void LeaderBoardPrizePracticeToggle::PracticeButtonPressed() {
  if (engine::Image* i = _prizeButtonImage.Get()) i->SetColor(_unselectedColor);
  if (engine::Image* i = _practiceButtonImage.Get()) i->SetColor(_selectedColor);
}

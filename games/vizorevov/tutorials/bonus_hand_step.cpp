// The bonus-hand step: it cuts the main game short, explains the bonus intro and lets the player
// search the bonus board against the real clock, as often as needed; it closes the first tutorial.
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "framework/links/link_fields.h"
#include "games/vizorevov/gp_tunables.h"
#include "games/vizorevov/scoring_tracker.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/tutorials/tutorial_steps.h"
#include "poker/panels/message_panel.h"
#include "poker/poker_hand.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/tutorials/tutorial_player_data.h"

namespace {
using Anchor = TutorialPopup::AnchorPosition;
using Variant = GameTimerController::VizoRevovVariant;

void PlayBonusMusic() {
  engine::AudioToolkit::Instance().PlayMusic(engine::NameOf(AudioMusicNames::jazz_kit_demo_2));
}
}  // namespace

const engine::TypeInfo& GPTutorialBonusHandState::StaticType() {
  using T = GPTutorialBonusHandState;
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<T, VizoRevovTutorialState>("GPTutorialBonusHandState")
          .With<NQLinks::LinkFields>("_bonusRoundStartButton", VizoRevovScreen::kBonusStartTag,
                                     &T::_bonusRoundStartButton)
          .Done();
  return type;
}

void GPTutorialBonusHandState::OnTutorialStart() {
  VizoRevovTutorialState::OnTutorialStart();
  if (GameTimerController* timer = Timer()) {
    timer->OverrideTimerText("");
    timer->SetPaused(false);
    // The main game runs out within a second; the driver then plays its end of the main game
    // up to the bonus intro.
    timer->OverrideDuration(1);
  }
  LockBoard();
  // No countdown ticks, and the bonus round's times-up sound at the end.
  if (VizoRevovMain* main = Main()) main->SetInBonusHand(true);
  After(4, [this] { BonusHandGamePostCountdown(); });
}

void GPTutorialBonusHandState::BonusHandGamePostCountdown() {
  if (GameTimerController* timer = Timer()) timer->SetPaused(true);
  SetHighlight({});
  // The explanation stands beside the bonus round's own intro panel (its start button's panel),
  // never over it, nor over the top bar's figures and buttons, which it would cut.
  std::vector<engine::SceneObject*> around;
  if (engine::Button* start = _bonusRoundStartButton.Get())
    if (engine::SceneObject* panel = start->Owner()->Parent()) around.push_back(panel);
  if (GridBoard* board = Board())
    if (engine::SceneObject* root = board->Owner()->Parent())
      if (engine::SceneObject* bar = root->FindChild("TopBar")) around.push_back(bar);
  SetSubjects(around);
  Show("vizorevov_tutorial_gameplay_bonusHand1", "tutorial_continue", [this] { StartBonusHandGameplay(); },
       Anchor::Middle, 100);
}

void GPTutorialBonusHandState::StartBonusHandGameplay() {
  if (GameTimerController* timer = Timer()) timer->SetPaused(false);
  PlayBonusMusic();
  TakeOverGameEnd();
  if (GridBoard* board = Board()) board->SetDisableCardSelection(false);
  DisableHighlightOverlay();
  if (engine::Button* start = _bonusRoundStartButton.Get()) {
    engine::Handle<GPTutorialBonusHandState> self(this);
    _startToken = start->onClick.AddBoundListener(this, [self] {
      if (GPTutorialBonusHandState* step = self.Get()) step->BonusHandIntroExit();
    });
  }
}

void GPTutorialBonusHandState::BonusHandIntroExit() {
  if (engine::Button* start = _bonusRoundStartButton.Get()) start->onClick.RemoveListener(_startToken);
  // The bonus round's ribbon takes the button row, the skip button's spot: the search is short
  // and the tutorial's last, so it runs without the skip button, as the streak does.
  if (engine::SceneObject* skip = _skipTutorialButton.Get()) skip->SetActive(false);
  // The driver sets one bonus round up per session and took this one for started at the cut.
  if (VizoRevovMain* main = Main()) main->SetInBonusHand(false);
  // After the intro's exit the driver sets the bonus round up (its end handler included); the
  // step takes the end over once that has happened.
  After(_exitDuration, [this] {
    TakeOverGameEnd();
    ExplainRejectedTraces();
  });
}

void GPTutorialBonusHandState::ExplainRejectedTraces() {
  // Once: the driver cleared the board's rejection handlers when it set the bonus round up.
  if (_explainingRejects) return;
  _explainingRejects = true;
  Listen(&GridBoard::OnHandRejected, [this](VizoRevov::BoardState& state) {
    GameTimerController* timer = Timer();
    if (!timer || timer->TimeIsUp()) return;
    const std::string made =
        LocalizationManager::TextOf(PokerHand::GetLocalizationKeyOfHandRank(state.currentHand.HandRank()));
    if (MessagePanel* panel = _messagePanel.Get())
      panel->SetMessage("vizorevov_tutorial_gameplay_bonusRejected", false, {engine::FormatArg(made)});
  });
}

void GPTutorialBonusHandState::TakeOverGameEnd() {
  GameTimerController* timer = Timer();
  if (!timer) return;
  engine::Handle<GPTutorialBonusHandState> self(this);
  timer->OnGameCompleted = [self](bool found) {
    if (GPTutorialBonusHandState* step = self.Get()) step->BonusHandGameComplete(found);
  };
}

std::vector<int> GPTutorialBonusHandState::PlantedCells() const {
  std::vector<int> cells;
  for (const VizoRevov::Card& card : _placedBonusHand) cells.push_back(card.GetPosition());
  return cells;
}

void GPTutorialBonusHandState::BonusHandGameComplete(bool found) {
  if (VizoRevovMain* main = Main()) _placedBonusHand = main->PlacedBonusHand();
  LockBoard();
  engine::AudioToolkit::Instance().StopMusic();
  if (MessagePanel* panel = _messagePanel.Get()) panel->ClearMessage();
  if (!found) {
    if (VizoRevovMain* main = Main())
      if (HandLegendController* legend = main->_handLegend.Get()) legend->ShowBonusMissed();
    if (GridBoard* board = Board()) {
      board->ClearCardTileSelection();
      board->HighlightCards(PlantedCells(), true);
      // The popup keeps clear of the hand it reveals.
      std::vector<engine::SceneObject*> planted;
      for (int cell : PlantedCells())
        if (CardTile* tile = board->TileAt(cell)) planted.push_back(tile->Owner());
      // And of the figures above and below the board, which it would cut: the top bar's and
      // the legend's.
      std::vector<engine::SceneObject*> around = planted;
      if (engine::SceneObject* root = board->Owner()->Parent())
        if (engine::SceneObject* bar = root->FindChild("TopBar")) around.push_back(bar);
      if (VizoRevovMain* main = Main())
        if (HandLegendController* legend = main->_handLegend.Get()) around.push_back(legend->Owner());
      SetSubjects(around);
    }
    // Under the top bar's figures, which it would cut.
    Show(
        "vizorevov_tutorial_gameplay_bonusHand2", "tutorial_tryAgain", [this] { TryAgain(); },
        Anchor::Top, 200);
    return;
  }
  After(_bonusRoundEndDuration, [this] {
    GridBoard* board = Board();
    if (!board) return;
    board->RemoveAllCards();
    // The cards of a missed search went with the board: nothing for the popup to keep clear of.
    SetSubjects({});
    const int progress =
        TutorialProgressJson::ValueOf(TutorialPlayerData::Provider()->TutorialProgressMap(), MiniGames::GameType::VizoRevov);
    if (progress != 0) {
      Finish();
      return;
    }
    if (TutorialPopup* popup = Popup()) {
      engine::Handle<GPTutorialBonusHandState> self(this);
      popup->InitWithLocalizedMessage(
          LocalizationManager::TextOf("vizorevov_tutorial_gameplay_bonusHand3"),
          LocalizationManager::TextOf("tutorial_returnHome"),
          LocalizationManager::TextOf("tutorial_tutorial_number", {engine::FormatArg(2)}),
          [self] {
            if (GPTutorialBonusHandState* step = self.Get()) step->Finish();
          },
          [self] {
            if (GPTutorialBonusHandState* step = self.Get()) {
              step->_continue = true;
              step->Finish();
            }
          },
          Anchor::Middle, 100);
    }
    SetHighlight({});
  });
}

void GPTutorialBonusHandState::TryAgain() {
  PlayBonusMusic();
  if (GridBoard* board = Board()) board->SetDisableCardSelection(false);
  if (GameTimerController* timer = Timer()) {
    const int seconds = Main() && Main()->ScoringTracker() ? Main()->ScoringTracker()->TuningData().BonusHandTimer
                                                          : GPTunables::GPData().BonusHandTimer;
    timer->StartGame(Variant::BonusHand, seconds, 0);
  }
  if (GridBoard* board = Board()) board->HighlightCards(PlantedCells(), false);
}

void GPTutorialBonusHandState::Finish() {
  if (GridBoard* board = Board()) {
    board->Reset();
    board->OnHandPlayed.Clear();
  }
  FinishTutorial();
}

void GPTutorialBonusHandState::OnTutorialFinished() {
  VizoRevovTutorialState::OnTutorialFinished();
  if (_continue) {
    if (auto* director = _mainStateDirector.Get()) director->RestartState();
  } else {
    GoHome();
  }
}

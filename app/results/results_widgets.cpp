/*
 * Fills the widgets that make up a game's results panel: best hand with a count per rank, streaks,
 * bonus text, score rows and round cards. Init methods write into labels and images, skipping
 * missing ones, and build lists by instantiating row templates into a holder. For the best hand,
 * data runs from the last session's log in DisplayScore to the best-hand widget, which keeps a
 * copy of the cards, and on to the rank controller, which makes the rows and card tiles. The two
 * controllers that remember their rows in _rows add to them on each Init, so Clear belongs between
 * two fills.
 */
#include "app/results/results_widgets.h"

#include <memory>

#include "data/persistent_data_storage.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "games/holdem/zudorovodiviz/screen/round_score.h"
#include "games/vizorevov/game_log.h"
#include "games/vizorevov/screen/card_tile.h"
#include "poker/poker_hand.h"

namespace {

float ZDegrees(const engine::SceneObject* o) { return o->LocalEulerAngles().z; }

}  // namespace

// --- the widget base ---------------------------------------------------------------------------

void ResultsScreenWidgetController::Setup() {
  // Sets the arrow to an absolute angle, the widget's own z plus 180, so repeated Init calls end
  // at the same position instead of turning it further.
  _expanded = false;
  if (engine::Image* image = _buttonImage.Get())
    image->Owner()->SetLocalEulerAngles({0, 0, ZDegrees(Owner()) + 180});
}

// Turns the arrow from where it stands, by 180 plus the widget's own z. With the widget at 0,
// Setup leaves 180, the first press gives 360, which looks like 0, and the next gives 180 again.
// The half turn depends on the widget itself being unrotated.
void ResultsScreenWidgetController::ExpandButtonPressed() {
  if (engine::Image* image = _buttonImage.Get())
    image->Owner()->SetLocalEulerAngles({0, 0, ZDegrees(image->Owner()) + ZDegrees(Owner()) + 180});
}

void ResultsScreenEntry::Init(const std::string& title, int amount) {
  if (engine::Label* t = _title.Get()) t->SetText(title);
  if (engine::Label* a = _amount.Get()) a->SetText(engine::Format("{0:N0}", amount));
}

// --- best hand ---------------------------------------------------------------------------------

void ResultsScreenBestHandRankController::OnCreated() {
  if (engine::LayoutElement* layout = _layout.Get()) layout->SetPreferredHeight(-1);
  // The card row takes no height until Init gives it CardBuilderPreferredHeight.
  if (engine::LayoutElement* cards = _cardBuilderLayoutElement.Get()) cards->SetPreferredHeight(0);
  HideTiles();
}

// Tiles belong to the screen and are reused, so they are only switched off, whereas the rank rows
// are created by Init and destroyed by Clear.
void ResultsScreenBestHandRankController::HideTiles() {
  for (const auto& tile : _cardTiles)
    if (CardTile* t = tile.Get()) t->Owner()->SetActive(false);
}

// A null cards pointer means there is no best hand: the rank rows are still built, but no tile is
// filled. The pointer is read only during this call.
void ResultsScreenBestHandRankController::Init(const std::vector<VizoRevov::Card>* cards,
                                               const std::vector<int>& counts) {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world());
  const std::vector<std::string>& names = PokerHand::RankNames();
  // Rows run from the highest index down to 1, and index 0 gets none: ten names make nine rows, 9
  // to 1. A rank beyond the end of counts shows 0, so a short or empty vector is accepted.
  for (int rank = static_cast<int>(names.size()) - 1; rank >= 1; --rank) {
    auto* row = templates.Instantiate<ResultsScreenEntry>(_handRankAmountPrefab, _handAmountHolder.Get());
    if (!row) continue;
    row->Init(names[static_cast<size_t>(rank)], rank < static_cast<int>(counts.size()) ? counts[rank] : 0);
    _rows.emplace_back(row->Owner());
  }
  CardBuilder* builder = _cardBuilder.Get();
  // The shorter of the two lists sets the limit. Tiles past the last card are not touched, so they
  // stay hidden only if OnCreated or Clear hid them beforehand.
  if (cards && builder)
    for (size_t i = 0; i < cards->size() && i < _cardTiles.size(); ++i)
      if (CardTile* tile = _cardTiles[i].Get()) {
        builder->GenerateCard(*tile, (*cards)[i], false);
        tile->Owner()->SetActive(true);
      }
  if (engine::LayoutElement* row = _cardBuilderLayoutElement.Get()) row->SetPreferredHeight(CardBuilderPreferredHeight);
}

// Returns to the state OnCreated sets and removes the rows at once, so a following Init does not
// share the holder with old ones. Rows already destroyed elsewhere give a null handle and are
// passed over.
void ResultsScreenBestHandRankController::Clear() {
  if (engine::LayoutElement* layout = _layout.Get()) layout->SetPreferredHeight(-1);
  if (engine::LayoutElement* cards = _cardBuilderLayoutElement.Get()) cards->SetPreferredHeight(0);
  HideTiles();
  for (const auto& row : _rows)
    if (engine::SceneObject* o = row.Get()) world().DestroyImmediate(o);
  _rows.clear();
}

void ResultsScreenBestHandWidgetController::Init(const std::optional<VizoRevov::Hand>& hand,
                                                 const std::vector<int>& counts) {
  Setup();
  // The cards are copied because the caller's hand may be a temporary, as in DisplayScore; the
  // rank controller is then given a pointer to this member. Clearing first keeps an earlier hand
  // from remaining when there is none now.
  _bestHand.clear();
  if (hand) _bestHand.assign(hand->GetCards().begin(), hand->GetCards().end());
  _numOfEachHand = counts;
  if (engine::Label* text = _scoreText.Get()) text->SetText(hand ? hand->GetHandRankAsLocalizedString() : "");
  if (ResultsScreenBestHandRankController* ranks = _handRankStatsController.Get())
    ranks->Init(hand ? &_bestHand : nullptr, counts);
}

void ResultsScreenBestStreakWidgetController::Init(int streak) {
  Setup();
  if (engine::Label* text = _scoreText.Get()) text->SetText(engine::Format("{0:N0}", streak));
}

void ResultsScreenBonusHandWidgetController::Init(const std::string& text) {
  Setup();
  if (engine::Label* label = _scoreText.Get()) label->SetText(text);
}

// --- longest streak ----------------------------------------------------------------------------

void ResultsScreenLongestStreakController::OnCreated() {
  // Stays hidden until PlaceShareButton has measured the list and knows where the button goes.
  if (engine::SceneObject* share = _shareButton.Get()) share->SetActive(false);
  if (engine::LayoutElement* layout = _layout.Get()) layout->SetPreferredHeight(-1);
}

void ResultsScreenLongestStreakController::Init() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world());
  for (int i = 0; i < 10; ++i) {
    auto* row = templates.Instantiate<ResultsScreenEntry>(_longestStreakPrefab, _longestStreakHolder.Get());
    if (!row) continue;
    row->Init("Nut", 5);
    _rows.emplace_back(row->Owner());
  }
  // Started after the rows are in the holder, since the routine measures the height they give.
  StartRoutine(PlaceShareButton());
}

// Rebuilds the layout, waits for the end of the frame and only then reads the height, so that the
// new rows are counted. A height of 500 puts the button at y -540 and makes the preferred height
// 540 plus ButtonHeightAndOffSet. The owner must have a RectTransform, as it is used without a
// test.
engine::Routine ResultsScreenLongestStreakController::PlaceShareButton() {
  engine::RectTransform* own = Owner()->GetComponent<engine::RectTransform>();
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(own);
  co_await engine::WaitEndOfFrame{};
  const float height = own->GetRect().height;
  if (engine::SceneObject* share = _shareButton.Get()) {
    if (auto* rect = share->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({0, -40 - height});
    share->SetActive(true);
  }
  if (engine::LayoutElement* layout = _layout.Get()) layout->SetPreferredHeight(40 + height + ButtonHeightAndOffSet);
}

// Unlike OnCreated, this sets the preferred height to 0, and the next PlaceShareButton sets it
// again from the measured rows.
void ResultsScreenLongestStreakController::Clear() {
  if (engine::LayoutElement* layout = _layout.Get()) layout->SetPreferredHeight(0);
  for (const auto& row : _rows)
    if (engine::SceneObject* o = row.Get()) world().DestroyImmediate(o);
  _rows.clear();
  if (engine::SceneObject* share = _shareButton.Get()) share->SetActive(false);
}

// --- leaderboard-style row, round cards --------------------------------------------------------

void ResultsScreenUserScoreController::OnCreated() {
  if (engine::Image* image = _image.Get()) image->SetEnabled(false);
}

// Both marks are set on or off on every call, so a row can be refilled for another player. The
// position is printed as given, with no offset added.
void ResultsScreenUserScoreController::Init(const std::string& name, int position, int score, bool isPlayer,
                                            bool isHighScore) {
  if (engine::Label* text = _name.Get()) text->SetText(name);
  if (engine::Label* text = _position.Get()) text->SetText(engine::Format("{0:N0}", position));
  if (engine::Label* text = _score.Get()) text->SetText(engine::Format("{0:n0}", score));
  if (engine::Image* image = _image.Get()) image->SetEnabled(isPlayer);
  if (engine::Image* image = _highScore.Get()) image->SetEnabled(isHighScore);
}

void ResultsScreenHandResultsController::Init(const std::string& title,
                                              const std::vector<ZudorovodIviz::GameLog::ScoringLog>& logs) {
  if (engine::Label* text = _title.Get()) text->SetText(title);
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world());
  // Cards are given 1, 2, 3 in log order, and moving each to last place keeps that order on
  // screen, after whatever the holder already contains. The number advances only when a card was
  // made.
  int round = 1;
  for (const ZudorovodIviz::GameLog::ScoringLog& log : logs) {
    auto* card = templates.Instantiate<ZudorovodIviz::RoundScoreResults>(_roundPrefab, _roundHolder.Get());
    if (!card) continue;
    card->Owner()->SetAsLastSibling();
    card->Init(round++, log);
  }
}

// --- the older Vizo Revov results --------------------------------------------------------------

void VizoRevovResultsScreenController::DisplayScore(float, int, int, int) {
  // The arguments are ignored; everything comes from the cached session. The cast gives null when
  // there is no session or it belongs to another game, and then nothing is built.
  auto log = std::dynamic_pointer_cast<VizoRevov::GameLog>(PersistentDataStorage::LocalCache().LastSession);
  if (!log) return;
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world());
  // The widget is searched for below the new object as well, so the template's root need not carry
  // it.
  if (engine::SceneObject* best = templates.Instantiate(_bestHandPrefab, _bestHandHolder.Get()))
    if (auto* widget = best->GetComponentInChildren<ResultsScreenBestHandWidgetController>()) {
      const std::array<int, 10> counts = log->GetQuantityOfEachRank();
      widget->Init(log->FindBestHand(), std::vector<int>(counts.begin(), counts.end()));
    }
  if (engine::SceneObject* row = templates.Instantiate(_streakAndBonusPrefab, _streakAndBonusHolder.Get())) {
    if (auto* streak = row->GetComponentInChildren<ResultsScreenBestStreakWidgetController>())
      streak->Init(log->GetLongestStreak());
    // A status of 0 counts as failed; 1 or more reads as success.
    if (auto* bonus = row->GetComponentInChildren<ResultsScreenBonusHandWidgetController>())
      bonus->Init(log->GetBonusStatus() <= 0 ? "Failed" : "Success!");
  }
}

/*
 * Fills the end-of-session results panel, the example hands of the info screen and the rows for
 * the last two scored hands, and builds the results panel's template in code. The builder creates
 * the labels and stores them in the results component's fields; Init later writes the session's
 * figures through those same fields. The rank counts are tied together by position alone, so the
 * order in which the builder adds its boxes must match the order in which Init reads the log. The
 * templates have to be registered before a results panel can be created from them.
 */
#include "games/vizorevov/screen/results_panel.h"

#include <iterator>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "engine/text/letter_case.h"
#include "engine/ui/ui_builder.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/screen/card_tile.h"
#include "poker/poker_hand.h"
#include "poker/widgets/hand_info.h"
#include "ui/localization/localization_manager.h"
#include "ui/look/app_look.h"

namespace {

// "Ts", "9h": the value character (digits, T J Q K A), then the suit.
std::string CardText(const VizoRevov::Card& card) {
  static constexpr const char* kValues = "23456789TJQKA";
  const int value = card.GetValue();
  // The lookup string starts at value 2, so 10 reads index 8, 'T', and 14 reads index 12, 'A'. The
  // range test keeps other values from indexing outside the string and gives them '?'.
  std::string text(1, value >= 2 && value <= 14 ? kValues[value - 2] : '?');
  text += static_cast<char>(card.GetSuit());
  return text;
}

}  // namespace

// --- VizoRevovResults ------------------------------------------------------------------------

void VizoRevovResults::Init(std::shared_ptr<GameLogBase> gameLog) {
  // The cast gives null for a null log as well as for another game's log, and both return before a
  // label is touched.
  auto log = std::dynamic_pointer_cast<VizoRevov::GameLog>(gameLog);
  if (!log) {
    ZJDebug::LogError("VizoRevovResults: the log is not a Vizo Revov game log");
    return;
  }
  const std::optional<VizoRevov::Hand> best = log->FindBestHand();
  if (HandInfo* row = _bestHand.Get()) {
    row->Owner()->SetActive(best.has_value());
    if (best) {
      std::vector<std::string> cards;
      for (const VizoRevov::Card& card : best->GetCards()) cards.push_back(CardText(card));
      row->Initialize(best->GetHandRankAsLocalizedString(), "", cards);
    }
  }
  if (engine::SceneObject* none = _noBestHand.Get()) none->SetActive(!best);
  const std::array<int, 10> counts = log->GetQuantityOfEachRank();
  // Index 0 of the counts is High Card, which has no label, so label 0 reads counts[1], Pair, and
  // label 8 reads counts[9], Royal Flush. The second condition stops a longer label list from
  // reading past the ten counts.
  for (size_t i = 0; i < _matchesText.size() && i + 1 < counts.size(); ++i)
    if (engine::Label* text = _matchesText[i].Get()) text->SetText(engine::Format("{0:N0}", counts[i + 1]));
  if (engine::Label* streak = _streakText.Get()) streak->SetText(std::to_string(log->GetLongestStreak()));
  const int bonus = log->GetBonusStatus();
  // The status is used directly as an index, so both ends are checked: 2 gives "+20%", while a
  // negative or too large status gives an empty text.
  if (engine::Label* text = _bonusText.Get())
    text->SetText(bonus >= 0 && bonus < static_cast<int>(_bonusResults.size()) ? _bonusResults[bonus] : "");
}

// --- VizoRevovInfoScreenController -----------------------------------------------------------

void VizoRevovInfoScreenController::CreateCardHands() {
  using VizoRevov::Card;
  // A hand's position here selects its texts: hands[0] goes with the keys ending in 1, and
  // hands[9] with those ending in 10. Moving an entry without renumbering the keys puts it under
  // another hand's title.
  const std::vector<Card> hands[] = {
      {Card(10, 's'), Card(11, 's'), Card(12, 's'), Card(13, 's'), Card(14, 's')},
      {Card(5, 'h'), Card(6, 'h'), Card(7, 'h'), Card(8, 'h'), Card(9, 'h')},
      {Card(3, 'c'), Card(3, 'h'), Card(3, 's'), Card(3, 'd'), Card(8, 'c')},
      {Card(2, 's'), Card(2, 'c'), Card(2, 'd'), Card(13, 'h'), Card(13, 'd')},
      {Card(3, 's'), Card(7, 's'), Card(8, 's'), Card(14, 's'), Card(5, 's')},
      {Card(7, 's'), Card(8, 's'), Card(9, 'd'), Card(10, 'c'), Card(11, 'h')},
      {Card(5, 's'), Card(5, 'c'), Card(5, 'd'), Card(7, 'd'), Card(9, 's')},
      {Card(10, 's'), Card(10, 'd'), Card(13, 'c'), Card(13, 'h'), Card(14, 's')},
      {Card(2, 'c'), Card(2, 'd'), Card(5, 's'), Card(12, 'h'), Card(7, 'c')},
      {Card(14, 's'), Card(3, 'c'), Card(7, 'd'), Card(8, 'h'), Card(10, 's')},
  };
  // Royal flush down to high card, in the player's language.
  _handRanks.clear();
  for (size_t i = 0; i < std::size(hands); ++i) {
    const std::string n = std::to_string(i + 1);
    _handRanks.push_back({hands[i], LocalizationManager::TextOf("vizorevov_info_hand_title_" + n),
                          LocalizationManager::TextOf("vizorevov_info_hand_" + n)});
  }
  // The list is complete before this point, so _handRanks is filled even when there is no holder
  // to put rows under.
  engine::SceneObject* holder = _cardHandHolder.Get();
  if (!holder) return;
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world());
  for (const HandRank& rank : _handRanks) {
    // The new row is already among the holder's children when its index is worked out. With two
    // trailing children, the first row makes three and goes to index 0, and the second makes four
    // and goes to index 1, so the rows keep the list's order.
    auto* row = templates.Instantiate<CardHandBuilderController>(_cardHandPrefab, holder);
    if (!row) continue;
    // Before the holder's two trailing children.
    row->Owner()->SetSiblingIndex(static_cast<int>(holder->Children().size()) - 3);
    row->Init(rank.Title, rank.Message, rank.Hand);
  }
}

// --- Last hands ------------------------------------------------------------------------------

void LastHandDataHelper::SetHand(int score, const std::string& handName) {
  if (engine::Label* text = _score.Get()) text->SetText(engine::Format("{0:n0}", score));
  if (engine::Label* text = _handName.Get()) text->SetText(engine::ToUpper(handName));
}

void LastHandsController::Initialize() {
  // Without this, the first hand of a new session would show the previous session's last hand in
  // the second row.
  _cachedLog.reset();
  for (const auto& row : {_lastHandDataHelper, _secondLastHandDataHelper})
    if (LastHandDataHelper* helper = row.Get()) helper->Owner()->SetActive(false);
}

void LastHandsController::AddHand(const VizoRevov::GameLog::ScoringLog& log) {
  LastHandDataHelper* last = _lastHandDataHelper.Get();
  LastHandDataHelper* second = _secondLastHandDataHelper.Get();
  for (LastHandDataHelper* helper : {last, second})
    if (helper) helper->Owner()->SetActive(false);
  // The second row has to be filled from the cache before the end of the method overwrites it.
  // After hands A, B and C, the first row shows C and the second B.
  if (_cachedLog && second) {
    second->Owner()->SetActive(true);
    second->SetHand(_cachedLog->totalPoints, _cachedLog->hand.GetHandRankAsLocalizedString());
  }
  if (last) {
    last->Owner()->SetActive(true);
    last->SetHand(log.totalPoints, log.hand.GetHandRankAsLocalizedString());
  }
  _cachedLog = log;
}

// --- The results panel's template ------------------------------------------------------------

namespace {

using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;
using engine::Vector2;

constexpr float kWidth = 1050, kHeight = 700;

engine::RectTransform* RectOf(SceneObject* o) { return o->GetComponent<engine::RectTransform>(); }

// A box hanging `top` units below the panel's top edge, its centre `x` from the middle.
SceneObject* Box(engine::World& world, SceneObject* parent, const std::string& name, float x, float top, Vector2 size) {
  SceneObject* box = engine::CreateUIObject(world, name, parent);
  // The anchor is the middle of the panel's top edge and y grows upward, so a box with top 275 and
  // height 94 has its centre at -322.
  engine::PlaceRect(RectOf(box), {0.5f, 1}, {0.5f, 1}, {x, -top - size.y / 2}, size);
  AppLook::Panel(box, "Back", engine::Color(0, 0, 0, 0.22f), "panel_22")->GetRectTransform()->Stretch();
  return box;
}

// A caption on the left of a box and its figure on the right; returns the figure.
engine::Label* Figure(SceneObject* box, engine::Label* caption, float captionShare, float figureSize) {
  // Caption and figure share the box's width at captionShare: with 0.7 the caption gets the left
  // 70 percent and the figure the rest.
  engine::PlaceRect(caption->GetRectTransform(), {0, 0}, {captionShare, 1}, {20, 0}, {-30, 0});
  caption->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  AppLook::FitText(caption, 20);
  // Setting the alignment again after FitText makes sure that left and middle is what stands,
  // whatever FitText does to the label.
  caption->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  engine::Label* value = AppLook::Text(box, "Value", "0", figureSize, Theme(Role::Points), true);
  engine::PlaceRect(value->GetRectTransform(), {captionShare, 0}, {1, 1}, {-10, 0}, {-20, 0});
  value->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
  return value;
}

SceneObject* BuildResultsPanel(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "VizoRevovResults", parent);
  engine::PlaceRect(RectOf(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight});
  auto* results = root->AddComponent<VizoRevovResults>();
  AppLook::Card(root, "Frame")->GetRectTransform()->Stretch();

  engine::Label* bestCaption =
      AppLook::KeyText(root, "BestHandCaption", "vizorevov_results_best_hand", 36, Theme(Role::BodySecondary), true);
  engine::PlaceRect(bestCaption->GetRectTransform(), {0, 1}, {1, 1}, {0, -50}, {-80, 50});
  auto* row = engine::TemplateRegistry::Of(world).Instantiate<HandInfo>(kHandInfoTemplate, root);
  // If the hand row's template cannot be created, the panel is still built; _bestHand stays empty
  // and Init skips the row.
  if (row) {
    // The cards on the left, the hand's name beside them.
    engine::RectTransform* rect = RectOf(row->Owner());
    // The row's own size is read before it is placed and then passed back, so only its position
    // changes. Adding half the width to -480 puts the left edge at -480 whatever the width: a row
    // 600 wide gets its centre at -180.
    const engine::Vector2 size = rect->GetRect().size();
    engine::PlaceRect(rect, {0.5f, 1}, {0.5f, 1}, {-480 + size.x / 2, -170}, size);
    const std::tuple<engine::Label*, float, float> texts[] = {{row->_handNameText.Get(), 15, 110},
                                                              {row->_handDescText.Get(), -62, 40}};
    // Each label hangs from the row's right edge and grows rightward from its own left edge. It
    // starts at size.x - 464 from the panel's middle and is 968 - size.x wide, so it ends at 504
    // for any row width, 21 units inside the panel's edge at 525.
    for (auto [label, y, height] : texts) {
      if (!label) continue;
      // Up to the panel's rim, so a long name keeps to one line at a readable size.
      engine::PlaceRect(label->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {16, y}, {960 - size.x + 8, height},
                        {0, 0.5f});
      label->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    }
    if (engine::Label* name = row->_handNameText.Get()) {
      name->SetFontSize(50);
      AppLook::FitText(name, 28);  // a long name on one line
      name->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    }
    results->_bestHand = row;
  }
  engine::Label* none =
      AppLook::KeyText(root, "NoBestHand", "vizorevov_results_no_hand", 44, Theme(Role::BodySecondary));
  engine::PlaceRect(none->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -170}, {1000, 190});
  none->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  // Hidden from the start; Init shows it when the log has no best hand.
  none->Owner()->SetActive(false);
  results->_noBestHand = none->Owner();

  // Pair to Royal Flush, three to a line.
  for (int i = 0; i < 9; ++i) {
    const auto rank = static_cast<PokerHand::Rank>(i + 1);
    // Column and row both come from i: i = 4 is the middle box at x 0 and top 379, and i = 8 is at
    // x 335 and top 483. The last line of boxes therefore ends at 577, 13 units above the streak
    // and bonus boxes. The division i / 3 must stay an integer one.
    const float x = (i % 3 - 1) * 335.0f;
    const float top = 275 + (i / 3) * 104.0f;
    SceneObject* box = Box(world, root, "Rank" + std::to_string(i + 1), x, top, {320, 94});
    engine::Label* caption = AppLook::KeyText(box, "Caption", PokerHand::GetLocalizationKeyOfHandRank(rank), 30,
                                              Theme(Role::BodyPrimary));
    // The hand's name on one line across the box, its count under it.
    engine::Label* count = Figure(box, caption, 0.8f, 44);
    // These two calls replace the side-by-side layout Figure has just made: the caption takes the
    // upper half of the box and the count the lower half.
    engine::PlaceRect(caption->GetRectTransform(), {0, 0.5f}, {1, 1}, {0, -4}, {-32, -8});
    engine::PlaceRect(count->GetRectTransform(), {0, 0}, {1, 0.5f}, {0, 6}, {-32, -8});
    AppLook::FitText(caption, 30);
    AppLook::FitText(count, 32);
    count->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
    // Init finds a count by its position, so the labels must be added in rank order, Pair first.
    results->_matchesText.emplace_back(count);
  }
  // The two boxes are 485 wide and centred at 252.5 on either side of the middle, which leaves a
  // gap of 20 between them. They end at 676, 24 units above the panel's bottom.
  SceneObject* streak = Box(world, root, "Streak", -252.5f, 590, {485, 86});
  engine::Label* streakCaption = AppLook::KeyText(streak, "Caption", "results_best_streak", 32, Theme(Role::BodyPrimary));
  results->_streakText = Figure(streak, streakCaption, 0.7f, 48);
  SceneObject* bonus = Box(world, root, "Bonus", 252.5f, 590, {485, 86});
  engine::Label* bonusCaption = AppLook::KeyText(bonus, "Caption", "vizorevov_results_bonus", 32, Theme(Role::BodyPrimary));
  results->_bonusText = Figure(bonus, bonusCaption, 0.6f, 48);
  return root;
}

}  // namespace

namespace VizoRevovScreen {
void RegisterResultsTemplates(engine::TemplateRegistry& registry) {
  // BuildResultsPanel creates its hand row from a hand info template, so those templates go into
  // the same registry.
  RegisterHandInfoTemplates(registry);
  registry.Register(kResultsScreen, BuildResultsPanel);
}
}  // namespace VizoRevovScreen

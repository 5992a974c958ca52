#pragma once
// Older result widgets of the grid-poker results screen. The current results screen does not use
// them (the games' own panels show these figures); screens can still bind to them.
//
// - `ResultsScreenWidgetController` (base): `Setup` folds the widget (`_expanded` false; the
//   button image turned to the widget's own rotation + 180 degrees); `ExpandButtonPressed`
//   turns the image by the widget's rotation + 180 degrees more; `ShareButtonPressed` nothing.
// - `ResultsScreenBestHandWidgetController::Init(hand or none, counts)`: the rank's localized
//   name (empty without a hand), then the rank list with the hand's cards and the counts.
// - `ResultsScreenBestStreakWidgetController::Init(streak)`, `ResultsScreenBonusHandWidgetController
//   ::Init(text)`: `Setup`, then the text.
// - `ResultsScreenBestHandRankController`: one `ResultsScreenEntry` row per rank, Royal Flush
//   down to Pair (nine rows; High Card has none), each with its count; card i dresses tile i
//   (visuals at once) and shows it; the card row's preferred height 110. `Clear` undoes it.
// - `ResultsScreenLongestStreakController::Init`: ten "Nut" rows of 5, then (a frame later, after
//   the layout) the share button under them and the height grown to fit it.
// - `ResultsScreenUserScoreController::Init(name, position, score, isPlayer, isHighScore)`.
// - `ResultsScreenHandResultsController::Init(title, logs)`: one Zudorovod Iviz round card
//   (`ZudorovodIviz::RoundScoreResults`) per
//   scoring log, numbered from 1.
// - `VizoRevovResultsScreenController::DisplayScore`: the best-hand widget and the streak and
//   bonus widgets ("Failed" without a bonus hand, else "Success!") from the last session.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "games/holdem/zudorovodiviz/game_log.h"
#include "games/vizorevov/card.h"
#include "games/vizorevov/hand.h"

class CardTile;
class CardBuilder;

class ResultsScreenWidgetController : public engine::Component {
 public:
  engine::Handle<engine::Label> _scoreText;
  engine::Handle<engine::Image> _buttonImage;  // may be missing
  bool _expanded = false;

  virtual void Setup();
  void ExpandButtonPressed();
  void ShareButtonPressed() {}
};

class ResultsScreenEntry : public engine::Component {
 public:
  engine::Handle<engine::Label> _title, _amount;
  void Init(const std::string& title, int amount);
};

class ResultsScreenBestHandRankController : public engine::Component {
 public:
  static constexpr float CardBuilderPreferredHeight = 110;

  std::string _handRankAmountPrefab;  // template path; root `ResultsScreenEntry`
  engine::Handle<engine::SceneObject> _handAmountHolder;
  std::vector<engine::Handle<CardTile>> _cardTiles;
  engine::Handle<CardBuilder> _cardBuilder;
  engine::Handle<engine::LayoutElement> _cardBuilderLayoutElement, _layout;

  void Init(const std::vector<VizoRevov::Card>* cards, const std::vector<int>& counts);
  void Clear();

 protected:
  void OnCreated() override;

 private:
  void HideTiles();
  std::vector<engine::Handle<engine::SceneObject>> _rows;
};

class ResultsScreenBestHandWidgetController : public ResultsScreenWidgetController {
 public:
  engine::Handle<ResultsScreenBestHandRankController> _handRankStatsController;
  std::vector<VizoRevov::Card> _bestHand;
  std::vector<int> _numOfEachHand;

  void Init(const std::optional<VizoRevov::Hand>& hand, const std::vector<int>& counts);
};

class ResultsScreenBestStreakWidgetController : public ResultsScreenWidgetController {
 public:
  void Init(int streak);
};

class ResultsScreenBonusHandWidgetController : public ResultsScreenWidgetController {
 public:
  void Init(const std::string& text);
};

class ResultsScreenLongestStreakController : public engine::Component {
 public:
  static constexpr float ButtonHeightAndOffSet = 170;

  std::string _longestStreakPrefab;  // template path; root `ResultsScreenEntry`
  engine::Handle<engine::SceneObject> _longestStreakHolder, _shareButton;
  engine::Handle<engine::LayoutElement> _layout;

  void Init();
  void Clear();

 protected:
  void OnCreated() override;

 private:
  engine::Routine PlaceShareButton();
  std::vector<engine::Handle<engine::SceneObject>> _rows;
};

class ResultsScreenUserScoreController : public engine::Component {
 public:
  engine::Handle<engine::Image> _image, _highScore;
  engine::Handle<engine::Label> _name, _position, _score;

  void Init(const std::string& name, int position, int score, bool isPlayer, bool isHighScore);

 protected:
  void OnCreated() override;
};

class ResultsScreenHandResultsController : public engine::Component {
 public:
  engine::Handle<engine::Label> _title;
  std::string _roundPrefab;  // template path; root `ZudorovodIviz::RoundScoreResults`
  engine::Handle<engine::SceneObject> _roundHolder;

  void Init(const std::string& title, const std::vector<ZudorovodIviz::GameLog::ScoringLog>& logs);
};

class VizoRevovResultsScreenController : public engine::Component {
 public:
  std::string _bestHandPrefab, _streakAndBonusPrefab;  // template paths
  engine::Handle<engine::SceneObject> _bestHandHolder, _streakAndBonusHolder;

  // Only the score is named; the other arguments are not read.
  void DisplayScore(float score, int unused1 = 0, int unused2 = 0, int unused3 = 0);
};

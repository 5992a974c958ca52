// The results panel: the best and the luckiest won hand, each a titled row of cards with its
// category, over four figures (typical winning hand, folds, folds per round, seconds per hand).

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "games/holdem/vuzoviziver/results.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/holdem/vuzoviziver/screen/screen_kit.h"
#include "poker/widgets/hand_info.h"
#include "ui/look/app_look.h"

namespace VuzOvIzIverScreen {
namespace {

using engine::Color;
using engine::Label;
using engine::SceneObject;
using namespace Kit;

// The panel fills the results screen's place for it (1050 × 700).
constexpr float kWidth = 1040;
constexpr float kHeight = 700;
constexpr float kCardWidth = 88;
constexpr float kSection = 236;  // a hand section's height

// A section: its title, the hand's row and the category under it; `top` from the panel's top.
void HandSection(engine::World& world, SceneObject* panel, const char* name, const char* titleKey,
                 float top, engine::Handle<HandInfo>& row, engine::Handle<Label>& rank,
                 VuzOvIzIver::VuzOvIzIverResults::RankPlaces& places) {
  Label* title = Words(panel, name, Text(titleKey), 30, Theme(P::ContentHeading), true);
  FromTop(title->GetRectTransform(), 0, top + 24, {kWidth - 80, 40});
  // The row keeps its place when hidden: the category line then moves up into it and says
  // there was none. Title, cards and category keep a few pixels apart.
  const float rowTop = top + 56;
  SceneObject* slot = engine::CreateUIObject(world, "RowSlot", panel);
  FromTop(RectOf(slot), 0, rowTop + kCardWidth * 0.7f, {kWidth, kCardWidth * 1.4f});
  row = BuildHandInfoRow(world, slot, "Row", kCardWidth);
  Label* category = Words(panel, "Rank", "", 36, Color::White(), true);
  category->SetWordWrapping(false);
  category->SetAutoSizing(true);
  category->SetFontSizeRange(28, 36);
  FromTop(category->GetRectTransform(), 0, rowTop + kCardWidth * 1.4f + 30, {kWidth - 80, 40});
  places.underRow = category->GetRectTransform()->AnchoredPosition();
  places.inRow = {0, -(rowTop + kCardWidth * 0.7f)};
  rank = category;
}

// One figure: a big value over its caption in a tile; `x` the tile's centre.
void Figure(SceneObject* panel, const char* name, const char* captionKey, float x, float width,
            float top, engine::Handle<Label>& value, AppLook::SharedTextSize* captions) {
  engine::Image* tile = Picture(panel, name, WithAlpha(Color(0, 0, 0, 1), 0.22f), "panel_24");
  FromTop(tile->GetRectTransform(), x, top + 92, {width, 184});
  Label* number = Words(tile->Owner(), "Value", "", 48, Theme(P::Points), true);
  FromTop(number->GetRectTransform(), 0, 48, {width - 20, 64});
  Label* caption = Words(tile->Owner(), "Caption", Text(captionKey), 32, Theme(P::BodySecondary));
  caption->SetWordWrapping(true);
  caption->SetFontSizeRange(30, 32);  // two lines rather than unreadably small
  FromTop(caption->GetRectTransform(), 0, 130, {width - 6, 96});
  captions->Add(caption);
  value = number;
}

SceneObject* BuildResultsPanel(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "VuzOvIzIverResults", parent);
  RectOf(root)->Stretch();
  auto* results = root->AddComponent<VuzOvIzIver::VuzOvIzIverResults>();
  engine::Image* panel = RimmedPanel(root, "Panel", WithAlpha(Theme(P::PanelFill), 0.97f), 36);
  Centre(panel->GetRectTransform(), 0, 0, {kWidth, kHeight});
  SceneObject* body = panel->Owner();
  HandSection(world, body, "BestTitle", "all_in_or_fold_results_best_hand", 8, results->_bestHand,
              results->_bestHandRank, results->_bestRankPlaces);
  HandSection(world, body, "LuckyTitle", "all_in_or_fold_results_lucky_hand", 8 + kSection,
              results->_luckyHand, results->_luckyHandRank, results->_luckyRankPlaces);
  engine::Image* divider = Picture(body, "Divider", Theme(P::Divider), "panel_4");
  FromTop(divider->GetRectTransform(), 0, 8 + 2 * kSection + 12, {kWidth - 120, 5});
  const float figures = 8 + 2 * kSection + 20;
  // The typical hand's name, kept on one line, takes the widest tile. The captions draw at one
  // size.
  auto* captions = body->AddComponent<AppLook::SharedTextSize>();
  Figure(body, "Median", "all_in_or_fold_results_median_rank", -351, 290, figures,
         results->_medianRank, captions);
  Figure(body, "Folds", "all_in_or_fold_results_folds", -82, 220, figures, results->_numberOfFolds,
         captions);
  Figure(body, "FoldsPerRound", "all_in_or_fold_results_avg_folds", 152, 220, figures,
         results->_avgFoldsPerRound, captions);
  Figure(body, "TimePerHand", "all_in_or_fold_results_avg_time", 386, 220, figures,
         results->_avgTimePerHand, captions);
  return root;
}

}  // namespace

void RegisterResultsPanel(engine::TemplateRegistry& registry) {
  registry.Register(kResultsScreen, BuildResultsPanel);
}

}  // namespace VuzOvIzIverScreen

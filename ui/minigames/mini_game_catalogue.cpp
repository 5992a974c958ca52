#include "ui/minigames/mini_game_catalogue.h"

#include <string>
#include <utility>

#include "framework/zj_debug.h"

namespace {

using GameType = MiniGames::GameType;

engine::Color PaletteColor(const ColorPaletteData& palette, ColorPaletteLookups key) {
  const std::string name = engine::NameOf(key);
  for (const ColorPaletteData::ColorPaletteInfo& info : palette.Data)
    if (info.LookupKey == name) return info.ColorValue.ToColor();
  ZJDebug::LogError("MiniGames: the palette has no colour " + name + "; using magenta");
  return ColorPaletteManager::kFallbackColor;
}

struct GameNames {
  GameType game;
  const char* displayName;
  const char* keyPrefix;  // localization prefix: "<prefix>_game_name", "<prefix>_game_title"
  const char* description;
  ColorPaletteLookups color;
  std::vector<std::string> statsIcons;
  const char* prizeIcon;  // the picture of the game on its prizes, an icon the renderer paints
};

MiniGames::MiniGameData Entry(const GameNames& names, const ColorPaletteData& palette) {
  const std::string game = engine::NameOf(names.game);
  const std::string templates = "MiniGames/" + game + "/";
  const std::string sprites = "minigames/" + game + "_";
  MiniGames::MiniGameData d;
  d.DisplayName = names.displayName;
  d.DisplayNameKey = std::string(names.keyPrefix) + "_game_name";
  d.DisplayNameTitleKey = std::string(names.keyPrefix) + "_game_title";
  d.Description = names.description;
  d.Icon = templates + "Icon";
  d.Background = templates + "Background";
  d.Leaderboards = ShippedLeaderboards(names.game);
  d.MiniGame = names.game;
  d.ColorLookup = names.color;
  d.Color = PaletteColor(palette, names.color);
  d.PrizeSprite = "icon_" + std::string(names.prizeIcon);
  d.PrizeChestPrefab = templates + "PrizeChest";
  d.ShapeSprite = sprites + "shape";
  d.ShapeModel = templates + "ShapeModel";
  d.MedShapePrefab = templates + "MedShape";
  d.SmallShapePrefab = templates + "SmallShape";
  d.BorderDecorationsPrefab = templates + "BorderDecorations";
  d.GameScreen = templates + "GameScreen";
  d.ResultsScreen = templates + "ResultsScreen";
  d.InfoPrefab = templates + "InfoScreen";
  d.F2PProgressionData = "Progression/" + game + "_F2P";
  d.RMProgressionData = "Progression/" + game + "_RM";
  // Icons the renderer paints (engine/render/sprite_painter.h).
  for (const std::string& icon : names.statsIcons) d.StatsIcons.push_back("icon_" + icon);
  return d;
}

}  // namespace

std::vector<MiniGames::Leaderboard> ShippedLeaderboards(GameType game) {
  const std::string id = engine::NameOf(game);
  return {{"Daily", id + "_Daily", LeaderboardPeriod::Daily},
          {"Weekly", id + "_Weekly", LeaderboardPeriod::Weekly},
          {"All Time", id + "_AllTime", LeaderboardPeriod::AllTime}};
}

std::vector<MiniGames::MiniGameData> ShippedMiniGameData(const ColorPaletteData& palette) {
  // Stats icons follow the order of each game's single figures on its statistics screen.
  const GameNames games[] = {
      {GameType::VizoRevov,
       "Vizo Revov",
       "vizorevov",
       "Trace poker hands across a grid of 25 cards before the clock runs out.",
       ColorPaletteLookups::GameOneHighlight,
       // games played, total points, best hand, hand score, streaks, hands per game, hand speed
       {"cards", "star", "crown", "bars", "flame", "stack", "clock"},
       "cards"},
      {GameType::ZudorovodIviz,
       "Zudorovod Iviz",
       "strongest_hand",
       "Pick the strongest hold'em hand and judge your equity against the field.",
       ColorPaletteLookups::GameTwoHighlight,
       // games played, perfect games, choice wins, choice streak, outcome wins, outcome streak,
       // lightning round
       {"cards", "check", "percent", "flame", "percent", "flame", "bolt"},
       "percent"},
      {GameType::VuzOvIzIver,
       "Vuz Ov Iz Iver",
       "all_in_or_fold",
       "All in or fold: survive as many hold'em showdowns as you can.",
       ColorPaletteLookups::GameThreeHighlight,
       // games played, folds per round, time per hand, rounds per game, folds, forced all-ins,
       // highest round
       {"cards", "fold", "clock", "stack", "fold", "percent", "flag"},
       "stack"},
  };
  std::vector<MiniGames::MiniGameData> list;
  for (const GameNames& names : games) list.push_back(Entry(names, palette));
  return list;
}

std::vector<MiniGames::MiniGameData> ShippedMiniGameData() {
  ColorPaletteData palette;
  ColorPaletteData::LoadResource(ColorPaletteManager::kDefaultDataResource, palette);
  return ShippedMiniGameData(palette);
}

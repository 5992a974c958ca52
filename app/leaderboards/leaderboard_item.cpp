/*
 * Fills one leaderboard row and keeps its name cut to the width available. Initialize writes the
 * texts and a full base look, then lays the highlight colours over it, so a reused row carries no
 * colour or bold name over from its earlier record. The name takes another path: Initialize only
 * stores it, and FitName writes it to the label, at the end of Initialize and again from
 * OnLateFrame when the label's width has changed.
 */
#include "app/leaderboards/leaderboard_item.h"

#include <vector>

#include "data/persistent_data_storage.h"
#include "engine/text/format.h"
#include "engine/ui/font_metrics.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"
#include "ui/richtext/no_parse.h"

namespace {

using Role = ColorPaletteLookups;

engine::Color Palette(Role role) {
  if (ColorPaletteManager::Exists()) return ColorPaletteManager::Instance()->GetColor(role);
  return ColorPaletteManager::ThemeColor(role);
}

engine::Color GameColor() {
  const MiniGames::MiniGameData* game = MiniGames::GetMiniGameData();
  return game ? game->Color : engine::Color::White();
}

std::string Ordinal(int32_t placement) {
  if (LocalizationManager::Exists())
    return LocalizationManager::Instance()->GetOrdinalString(placement);
  return std::to_string(placement);
}

void Tint(engine::Graphic* graphic, engine::Color color) {
  if (graphic) graphic->SetColor(color);
}

void Bold(engine::Label* label, bool bold) {
  if (label) label->SetStyle(bold ? engine::kFontStyleBold : engine::kFontStyleNormal);
}

}  // namespace

void LeaderboardItem::Initialize(int32_t placement, int32_t score, const std::string& playerName,
                                 bool localPlayer, bool resultsVariant) {
  engine::Label* place = _placementText.Get();
  engine::Label* name = _nameText.Get();
  engine::Label* points = _scoreText.Get();
  if (place) place->SetText(Ordinal(placement));
  if (points) points->SetText(engine::Format("{0:N0}", score));
  _fullName = playerName;

  const engine::Color primary = Palette(Role::BodyPrimary);
  Tint(place, primary);
  Tint(name, primary);
  Tint(points, primary);
  Tint(_backgroundFill.Get(), _backgroundFillColor);
  Tint(_placementBackgroundFill.Get(), _placementBackgroundFillColor);
  Bold(place, false);
  Bold(name, false);

  const engine::Color highlight = Palette(Role::BodyHighlight);
  if (resultsVariant) {
    // First place is tested before the local player, so a local player who wins gets the gold look
    // and not the game colour.
    if (placement == 1) {
      const engine::Color gold = Palette(Role::Points);
      Tint(points, gold);
      Tint(_backgroundFill.Get(), gold);
      Tint(_placementBackgroundFill.Get(), gold);
      Tint(place, Palette(Role::LabelBackgroundDefault));
      Tint(name, highlight);
      Bold(name, true);
    } else if (localPlayer) {
      Tint(_backgroundFill.Get(), GameColor());
      Tint(place, highlight);
      Tint(name, highlight);
      Tint(points, highlight);
      Bold(name, true);
    }
  } else {
    if (localPlayer) {
      Tint(_placementBackgroundFill.Get(), GameColor());
      Tint(place, highlight);
      Tint(name, highlight);
      Tint(points, highlight);
      Bold(name, true);
    }
    // Runs after the local player's colours and overrides one of them: at placement 2 their score
    // ends in Points while placement and name stay BodyHighlight.
    if (placement >= 1 && placement <= 3) Tint(points, Palette(Role::Points));
  }
  // Fitting comes after the bold style is settled, since bold text usually has another width and
  // the cut would fall in the wrong place.
  FitName();
  Owner()->SetActive(true);
}

void LeaderboardItem::OnLateFrame() {
  const engine::Label* name = _nameText.Get();
  if (name && name->GetRectTransform()->GetRect().width != _fittedWidth) FitName();
}

// The whole name when it fits its room, else its longest start (whole code points) that fits
// with "…" after it.
void LeaderboardItem::FitName() {
  engine::Label* name = _nameText.Get();
  if (!name) return;
  const float room = name->GetRectTransform()->GetRect().width;
  // Stored even when the room is still 0, so OnLateFrame fits again as soon as a real width
  // appears.
  _fittedWidth = room;
  const auto width = [&](const std::string& text) {
    return name->GetPreferredValues(RichTextNoParse::Wrap(text), 0).x;
  };
  if (room <= 0 || width(_fullName) <= room) {
    name->SetText(RichTextNoParse::Wrap(_fullName));
    return;
  }
  // A byte of the form 10xxxxxx continues a UTF-8 character, so no end is recorded before it: a
  // name of the bytes 5A 6F C3 A9 gives the ends 1, 2 and 4.
  std::vector<size_t> ends;  // where each code point of the name ends
  for (size_t i = 1; i <= _fullName.size(); ++i)
    if (i == _fullName.size() || (static_cast<unsigned char>(_fullName[i]) & 0xC0) != 0x80)
      ends.push_back(i);
  static const std::string kEllipsis = "\xE2\x80\xA6";
  size_t low = 0, high = ends.size();  // the longest start that fits has `low` code points
  while (low < high) {
    // Rounding up keeps the search moving: with low 2 and high 3, rounding down could try 2 for
    // ever. It also keeps mid at 1 or more, so ends[mid - 1] exists.
    const size_t mid = (low + high + 1) / 2;
    if (width(_fullName.substr(0, ends[mid - 1]) + kEllipsis) <= room)
      low = mid;
    else
      high = mid - 1;
  }
  // low is 0 when not even one character fits, which leaves the ellipsis alone. Trailing spaces
  // go, so a cut after "Ana " shows as "Ana…".
  std::string cut = low > 0 ? _fullName.substr(0, ends[low - 1]) : std::string();
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  name->SetText(RichTextNoParse::Wrap(cut + kEllipsis));
}

namespace LeaderboardNames {

std::string PlayerName(const PlayerLeaderboardEntry& entry) {
  if (!entry.DisplayName.empty()) return entry.DisplayName;
  return PersistentDataStorage::GuestUserName(entry.Id);
}

}  // namespace LeaderboardNames

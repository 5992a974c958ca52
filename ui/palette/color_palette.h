#pragma once
// The theme's colours by role.
//
// Screens name a role (`ColorPaletteLookups`) and ask `ColorPaletteManager` for its colour, as a
// colour value or as "#RRGGBBAA" text for rich-text colour tags. The colours come from a
// `ColorPaletteData` file, by default the resource "Palette/ColorPaletteData" (JSON):
//
//   {"Data":[{"LookupKey":"Background","ColorValue":{"r":0.0431,"g":0.2392,"b":0.1804,"a":1.0}},...]}
//
// `LookupKey` is a role's member NAME (record order does not matter); channels are 0 to 1, and a
// missing channel or colour is 1 (white). The manager builds its table in `NQInitialize`:
// - a key that occurs twice is a configuration error: logged, the later record skipped;
// - a missing or unreadable file is logged and leaves the table empty.
// Asking for a role without a record (or before `NQInitialize`) gives `kFallbackColor`, a loud
// magenta, and logs the role once.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/enum_table.h"
#include "engine/data/type_info.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_singleton.h"

enum class ColorPaletteLookups : int32_t {
  None = 0,
  Links = 1,
  ProgressPositive = 2,
  ProgressNegative = 3,
  GameOneHighlight = 4,
  GameTwoHighlight = 5,
  GameThreeHighlight = 6,
  Points = 7,
  BadgeNotification = 8,
  InGameBonus = 9,
  Highlight = 10,
  PageHeading = 11,
  Title = 12,
  BodyHighlight = 13,
  BodyPrimary = 14,
  ContentHeading = 15,
  SubTitle = 16,
  BodySecondary = 17,
  PanelFill = 18,
  Border = 19,
  Divider = 20,
  Scrollbar = 21,
  Background = 22,
  BodyTertiary = 23,
  InactiveSupport = 24,
  CardBlack = 25,
  CardRed = 26,
  LabelDefault = 27,
  LabelPositive = 28,
  LabelNegative = 29,
  LabelBackgroundDefault = 30,
  LabelBackgroundPositive = 31,
  LabelBackgroundNegative = 32,
  BannerColorDefault = 33,
  BannerColorPositive = 34,
  BannerColorNegative = 35,
  MessageHighlight = 36,
  MessageHighlightNegative = 37,
  CardSelectionOutline = 38,
  CardBurnOutline = 39,
  CardTutorialOutline = 40,
};

ENGINE_ENUM(ColorPaletteLookups, "ColorPaletteLookups", None, Links, ProgressPositive,
            ProgressNegative, GameOneHighlight, GameTwoHighlight, GameThreeHighlight, Points,
            BadgeNotification, InGameBonus, Highlight, PageHeading, Title, BodyHighlight,
            BodyPrimary, ContentHeading, SubTitle, BodySecondary, PanelFill, Border, Divider,
            Scrollbar, Background, BodyTertiary, InactiveSupport, CardBlack, CardRed, LabelDefault,
            LabelPositive, LabelNegative, LabelBackgroundDefault, LabelBackgroundPositive,
            LabelBackgroundNegative, BannerColorDefault, BannerColorPositive, BannerColorNegative,
            MessageHighlight, MessageHighlightNegative, CardSelectionOutline, CardBurnOutline,
            CardTutorialOutline)

// The palette's records, as stored in its file.
struct ColorPaletteData {
  struct ColorRGBA {
    float r = 1, g = 1, b = 1, a = 1;
    engine::Color ToColor() const { return {r, g, b, a}; }
    static const engine::TypeInfo& StaticType();
  };
  struct ColorPaletteInfo {
    std::string LookupKey;
    ColorRGBA ColorValue;
    static const engine::TypeInfo& StaticType();
  };

  std::vector<ColorPaletteInfo> Data;

  static const engine::TypeInfo& StaticType();
  // Reads palette JSON; false (logged, `out` untouched) on malformed text or a wrong kind.
  static bool FromJsonText(std::string_view text, ColorPaletteData& out);
  // Reads a palette resource; false (logged) when it is missing or unreadable.
  static bool LoadResource(std::string_view resourcePath, ColorPaletteData& out);
};

class ColorPaletteManager : public NQSingleton<ColorPaletteManager>, public IBootstrappable {
 public:
  static constexpr const char* kDefaultDataResource = "Palette/ColorPaletteData";
  static constexpr engine::Color kFallbackColor{1, 0, 1, 1};

  // The palette; null: `kDefaultDataResource` is loaded by NQInitialize.
  std::shared_ptr<const ColorPaletteData> _colorPaletteData;

  void NQInitialize() override;
  bool IsInitialized() const { return initialized_; }

  engine::Color GetColor(ColorPaletteLookups key) const;
  // "#RRGGBBAA" of the role's colour.
  std::string HexifyColor(ColorPaletteLookups key) const;
  // Whether the palette has a record for the role.
  bool HasColor(ColorPaletteLookups key) const;

  // For template builders, which may run before the boot protocol: the registered manager's
  // colour once it is initialised, else the shipped palette's (read once), else the fallback.
  // Logs nothing of its own.
  static engine::Color ThemeColor(ColorPaletteLookups key);

  // "#RRGGBBAA": each channel × 255, rounded to the nearest integer, clamped to 0..255 (NaN: 0).
  static std::string Hexify(engine::Color color);

 private:
  void ReportMissing(const std::string& name, const char* why) const;

  std::unordered_map<std::string, engine::Color> _lookup;
  bool initialized_ = false;
  mutable std::set<std::string, std::less<>> reported_;
};

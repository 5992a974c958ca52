#pragma once
// The templates of the statistics screens, built in code for the 1080 × 1920 reference, and the
// small look helpers they share. The graph templates stretch over the page they are put in.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "ui/look/app_look.h"
#include "ui/palette/color_palette.h"

class SequencedContainer;
class SequencedUIImage;
class StatsScreenSubScreen;
class StatsTimeFrameController;

namespace StatsTemplates {

// Graph pages, one per graph kind (`StatsGraphLayout::GraphType` order).
inline constexpr std::string_view kLineGraph = "Stats/Graphs/LineGraph";
inline constexpr std::string_view kVerticalBarGraph = "Stats/Graphs/VerticalBarGraph";
inline constexpr std::string_view kHorizontalBarGraph = "Stats/Graphs/HorizontalBarGraph";
inline constexpr std::string_view kMiscGraph = "Stats/Graphs/MiscGraph";
// Their parts.
inline constexpr std::string_view kLinePoint = "Stats/Graphs/LinePoint";
inline constexpr std::string_view kLineNullPoint = "Stats/Graphs/LineNullPoint";
inline constexpr std::string_view kLineTrail = "Stats/Graphs/LineTrail";
inline constexpr std::string_view kLineConnector = "Stats/Graphs/LineConnector";
inline constexpr std::string_view kLineLabel = "Stats/Graphs/LineLabel";
inline constexpr std::string_view kVerticalBar = "Stats/Graphs/VerticalBar";
inline constexpr std::string_view kHorizontalBar = "Stats/Graphs/HorizontalBar";
inline constexpr std::string_view kMiscItem = "Stats/Graphs/MiscItem";

// The play-history tab, its entry and an entry's figure.
inline constexpr std::string_view kHistoryTab = "Stats/Tabs/PlayHistory";
inline constexpr std::string_view kHistoryEntry = "Stats/History/Entry";
inline constexpr std::string_view kHistoryStat = "Stats/History/Stat";

// The player-stats tab and its footer dot (the home screen's "Prefabs/PageIndicator" in a holder).
inline constexpr std::string_view kPlayerStatsTab = "Stats/Tabs/PlayerStats";
inline constexpr std::string_view kPageIndicator = "Stats/PageIndicator";

void RegisterGraphTemplates(engine::World& world);
void RegisterHistoryTemplates(engine::World& world);
void RegisterPlayerStatsTemplates(engine::World& world);

// --- look helpers: the app's own (a label or rounded image that takes no raycasts, palette
// colours), and the statistics screens' shared parts below.
using AppLook::KeyText;
using AppLook::Panel;
using AppLook::Text;
using AppLook::Theme;
using AppLook::WithAlpha;

// A fade of the object's canvas group (added when missing) from 0 to 1.
::SequencedUIImage* FadeIn(engine::SceneObject* object, float duration);
// Lays the object's children out one under the other (`spacing` apart, full width, their own
// heights) and plays them as a sequenced container; with `fitHeight` the object takes the
// height of its children.
::SequencedContainer* ListContainer(engine::SceneObject* object, float spacing, float duration,
                                    bool fitHeight);
// A vertical scroll view filling `parent` (masked, dragged anywhere) and its content, anchored
// at the top.
struct ScrollParts {
  engine::SceneObject* view = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::SceneObject* content = nullptr;
};
ScrollParts ScrollList(engine::SceneObject* parent, const std::string& name);

// A framed message over a tab's area, hidden: an icon over the key's text, `extra` units left
// free at the bottom (for a button); `height` units high, at the area's middle raised by 120.
engine::SceneObject* MessagePanel(engine::SceneObject* area, const std::string& name,
                                  AppLook::IconKind icon, std::string_view key, float height,
                                  float extra);

// A tab's show and hide: its canvas group fades in, and out again.
void FadeInOut(engine::SceneObject* root, ::StatsScreenSubScreen* screen);

// A wide button that cycles through values (time frames, leaderboard periods): its label, an
// arrow, and one marker per value below it (marker 0 shown); the object holding both carries the
// markers' `StatsTimeFrameController`. Placed at its parent's top centre.
struct CycleSwitchParts {
  engine::SceneObject* object = nullptr;
  engine::Button* button = nullptr;
  engine::Label* label = nullptr;
  ::StatsTimeFrameController* markers = nullptr;
};
CycleSwitchParts CycleSwitch(engine::SceneObject* parent, const std::string& name, int markers,
                             float width = 560);

}  // namespace StatsTemplates

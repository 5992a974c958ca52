#pragma once
// The look of a game's info popup (the root of its `InfoPrefab`), opened from the game's
// statistics screen under the screen's title: a dimmed backdrop that closes it, a holder for the
// copy of the title (drawn over the dim, taking no taps), and a framed card hanging from a
// pointer under the title's info button. The card holds the game's sections, each a heading
// over its text, in a scrolling list, then a row of "Tutorial N" buttons that replay the game's
// tutorials, and a close cross.
//
// Laid out for the 1080 × 1920 reference inside the safe area: the card starts `kTop` units
// below the safe area's top edge, which is just under the statistics screen's title, and ends
// where its texts end (at most `kMargin` above the safe area's bottom). Where a language's texts
// need more room than that, `InfoSectionsFit` sets them smaller, a unit at a time down to
// `kSmallestText`; beyond that the list scrolls. A game may add a part after its sections (Vizo
// Revov's example hands) that scrolls into view: the texts are fitted as if it were not there,
// and the card keeps its full height.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace InfoPopupTemplates {

inline constexpr float kTextSize = 33;
inline constexpr float kSmallestText = 30;

// On the sections' list: whenever its texts change, `_box` goes back to its full height, the
// texts start again at `kTextSize` and shrink until the list fits `_viewport`; then `_box` gives
// up the height the list leaves free.
class InfoSectionsFit : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> _viewport;
  engine::Handle<engine::RectTransform> _box;
  std::vector<engine::Handle<engine::Label>> _texts;
  engine::Handle<engine::RectTransform> _scrolledPart;  // after the sections; may be missing

 protected:
  void OnLateFrame() override;

 private:
  bool TextsChanged();  // against the texts of the last fit, which it then keeps
  std::vector<std::string> _fittedFor;
};

inline constexpr float kTop = 400;
inline constexpr float kMargin = 40;

struct Section {
  std::string titleKey;
  std::string textKey;
};

struct Content {
  std::string name;  // the root's name
  std::vector<Section> sections;
  int tutorials = 0;  // number of tutorial buttons; none: no tutorial row
  // Builds a part after the sections, as the list's last child, and returns it; it scrolls
  // into view. Null: none.
  std::function<engine::SceneObject*(engine::World&, engine::SceneObject* list)> more;
};

// The popup as the root of a template under `parent`; its root carries the InfoPopupController.
// The sections' panels are the children of "Card/Viewport/Content", in order.
engine::SceneObject* Build(engine::World& world, engine::SceneObject* parent, const Content& content);

}  // namespace InfoPopupTemplates

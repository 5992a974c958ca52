// The home screen of a running app and the game page it shows.
#pragma once

#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/states/app_states.h"
#include "app_driver.h"

namespace testing_support {

inline MiniGameHomeScreenController* Home(AppDriver& app) {
  MainStateDirector* director = app.Director();
  auto* state = director ? dynamic_cast<NQCore::StateManager::ControlState*>(director->CurrentState())
                         : nullptr;
  return state ? state->Owner()->GetComponent<MiniGameHomeScreenController>() : nullptr;
}

// The page on screen (the wrap page after a full turn, not page 0 far off to the left).
inline engine::SceneObject* CurrentPage(AppDriver& app) {
  MiniGameHomeScreenController* home = Home(app);
  HorizontalScrollLayout* pager = home ? home->_horizontalScroll.Get() : nullptr;
  if (!pager) return nullptr;
  const auto& pages = home->Pages();
  const int index = pager->CurrentIndex();
  return index >= 0 && index < static_cast<int>(pages.size()) ? pages[index]->Owner() : nullptr;
}

}  // namespace testing_support

#include <gtest/gtest.h>

#include "data/hub_fixture.h"
#include "engine/scene/templates.h"
#include "ui/settings/settings_popup.h"
#include "ui/settings/settings_popup_template.h"
#include "ui/settings/sound_preferences.h"

namespace {

using testing_support::HubFixture;

// The in-game settings popup stores its switches through the hub, so a restart finds them.
TEST_F(HubFixture, TheSettingsPopupsSwitchesAreStoredByTheHub) {
  EXPECT_FALSE(SoundPreferences::HasProvider());
  MakeHub();
  ASSERT_TRUE(SoundPreferences::HasProvider());
  RegisterSettingsTemplates(engine::TemplateRegistry::Of(world));
  auto* menu = world.CreateObject("Menu")->AddComponent<SettingsMenu>();
  menu->CreateSettingsMenu();
  SettingsPopup* popup = menu->Popup();
  ASSERT_NE(popup, nullptr);
  popup->ToggleMusic();
  popup->ToggleSFX();
  engine::Preferences saved(env.Prefs().FilePath());
  EXPECT_EQ(saved.GetInt("musicOn", -1), 0);
  EXPECT_EQ(saved.GetInt("sfxOn", -1), 0);
  EXPECT_FALSE(hub->IsMusicOn());
  EXPECT_FALSE(hub->IsSfxOn());

  world.DestroyImmediate(hub->Owner());
  EXPECT_FALSE(SoundPreferences::HasProvider()) << "a destroyed hub is no longer the provider";
  popup->ToggleMusic();  // the null object: nothing stored, nothing breaks
}

}  // namespace

/*
 * Starts the back-end service inside the test's process on a temporary folder and talks to it over
 * HTTP, as a client would. One test signs the same custom id in to the four titles of the
 * settings, restarts the service on the same folder and expects the production account to have
 * kept its id. The other gives a folder that does not exist and expects no service and an error
 * text. The fixture sets the resource root before either test loads the settings.
 */
#include "app/service/embedded_service.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/resources.h"
#include "engine/scene/temp_folder.h"
#include "support/api_client.h"

namespace {

struct ServiceFixture : ::testing::Test {
  // Declared before `folder`, whose initialiser reads its path; members are initialised in the
  // order of declaration.
  TempFolder temp;
  std::string folder = temp.path();
  ServiceFixture() { engine::SetResourceRoot(TRAINER_RESOURCE_DIR); }
  ~ServiceFixture() override { engine::SetResourceRoot(""); }
};

TEST_F(ServiceFixture, ServesEveryTitleOfTheShippedSettingsOnLoopbackAndKeepsItsData) {
  BackendSettings settings = BackendSettings::Load();
  auto service = EmbeddedService::Start(settings, folder);
  ASSERT_TRUE(service);
  // rfind() with position 0 looks at the start of the string alone, so a result of 0 means the
  // address begins with this prefix. The port is left open.
  EXPECT_EQ(service->Url().rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(folder + "/backend.sqlite3"));

  std::string account;
  {
    testing_support::ApiClient client(service->Url());
    for (const std::string& title : {settings.DevTitleId, settings.QATitleId, settings.ProductionTitleId,
                                     settings.ProductionTitleIdF2P}) {
      auto login = client.Post("/v1/titles/" + title + "/login/custom-id", {{"CustomId", "pc-1"}, {"CreateAccount", true}});
      EXPECT_EQ(login.status, 200) << title << " " << login.raw;
      if (title == settings.ProductionTitleId) account = login.body["AccountId"];
    }
  }
  service->Stop();
  service = EmbeddedService::Start(settings, folder);
  ASSERT_TRUE(service);
  testing_support::ApiClient client(service->Url());
  // Sends no CreateAccount this time, so the answer rests on the account stored before the
  // restart. The client was made anew from Url(), as the port may differ after a restart.
  auto again = client.Post("/v1/titles/" + settings.ProductionTitleId + "/login/custom-id", {{"CustomId", "pc-1"}});
  EXPECT_EQ(again.body["AccountId"], account);

  // Skipping days is there in a debug build only.
  auto skip = client.Post("/v1/scripts/SkipDays", {{"Parameter", {{"DaysToSkip", 1}}}},
                          again.body["SessionTicket"].get<std::string>());
  EXPECT_EQ(skip.status, TRAINER_DEBUG_TOOLS ? 200 : 403) << skip.raw;
}

TEST_F(ServiceFixture, AFolderItCannotWriteLeavesTheAppOffline) {
  std::string error;
  auto service = EmbeddedService::Start(BackendSettings::Load(), folder + "/missing/deeper", &error);
  EXPECT_FALSE(service);
  EXPECT_FALSE(error.empty());
}

}  // namespace

/*
 * Exercises two ways of reaching one shared object: a component registered by SetUpInstance and
 * read through Instance, and a static provider that hands out a null object while nothing usable
 * is set. Both registrations are static and so outlive the World of a single test. For that reason
 * the tests destroy or clear what they registered before they end. Destroying the registered
 * component makes both kinds read as empty again.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "framework/core/nq_provider.h"
#include "framework/core/nq_singleton.h"

using engine::LogLevel;

namespace {

class AudioManager : public NQSingleton<AudioManager> {};

struct IService {
  virtual ~IService() = default;
  virtual int Answer() = 0;
};
struct NullService : IService {
  int Answer() override { return 0; }
};
struct RealService : IService {
  int Answer() override { return 42; }
};
// Being a component as well as a service lets the provider's target be destroyed by the world.
struct ComponentService : engine::Component, IService {
  int Answer() override { return 7; }
};
class ServiceProvider : public NQCore::NQStaticProvider<ServiceProvider, IService, NullService> {};

}  // namespace

TEST(Singleton, RegistrationRules) {
  engine::World w;
  ZJDebug::Capture log;
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Did you forget to call SetupInstance for "));
  EXPECT_TRUE(log.Contains("AudioManager"));
  EXPECT_FALSE(AudioManager::Exists());

  auto* first = w.CreateObject("first")->AddComponent<AudioManager>();
  auto* second = w.CreateObject("second")->AddComponent<AudioManager>();
  first->SetUpInstance();
  // Drops the error logged by the empty lookup, so the next check can only be met by the second
  // registration.
  log.Clear();
  second->SetUpInstance();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Multiple instance found for class: second ("));
  EXPECT_EQ(AudioManager::Instance(), second) << "the last registration wins";

  // Destroying the first (not registered) one still clears the registration.
  w.DestroyImmediate(first->Owner());
  EXPECT_FALSE(AudioManager::Exists());
  // Registering again is necessary: second was the registered one, yet destroying first emptied
  // the registration.
  second->SetUpInstance();
  EXPECT_TRUE(AudioManager::Exists());
  w.DestroyImmediate(second->Owner());
  EXPECT_FALSE(AudioManager::Exists());
}

TEST(Singleton, DestroyedComponentReadsAbsentEvenIfRegistrationKept) {
  struct Stubborn : NQSingleton<Stubborn> {
    // The empty override leaves the registration in place, so the null result below has to come
    // from the component being destroyed.
    void OnDestroyed() override {}  // keeps its registration, as one manager does
  };
  engine::World w;
  auto* s = w.CreateObject("s")->AddComponent<Stubborn>();
  s->SetUpInstance();
  w.DestroyImmediate(s->Owner());
  ZJDebug::Capture log;
  EXPECT_EQ(Stubborn::Instance(), nullptr);
  EXPECT_FALSE(Stubborn::Exists());
}

TEST(StaticProvider, NullObjectUntilSetAndAgainAfterClear) {
  RealService real, other;
  EXPECT_EQ(ServiceProvider::Provider()->Answer(), 0) << "null object before any provider";
  EXPECT_FALSE(ServiceProvider::HasProvider());
  ServiceProvider::SetProvider(&real);
  EXPECT_EQ(ServiceProvider::Provider(), &real);
  ServiceProvider::ClearProvider(&other);  // not the current one: no change
  EXPECT_EQ(ServiceProvider::Provider(), &real);
  ServiceProvider::ClearProvider(&real);
  ASSERT_NE(ServiceProvider::Provider(), nullptr) << "readers never get nothing";
  EXPECT_EQ(ServiceProvider::Provider()->Answer(), 0);
}

TEST(StaticProvider, DestroyedComponentProviderFallsBackToNullObject) {
  engine::World w;
  auto* c = w.CreateObject("svc")->AddComponent<ComponentService>();
  ServiceProvider::SetProvider(c);
  EXPECT_EQ(ServiceProvider::Provider()->Answer(), 7);
  w.DestroyImmediate(c->Owner());
  EXPECT_EQ(ServiceProvider::Provider()->Answer(), 0);
  // The static provider would otherwise still refer to the destroyed component after this test.
  ServiceProvider::SetProvider(nullptr);
}

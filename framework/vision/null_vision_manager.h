#pragma once
// Camera-based tracking of printed image targets: the contract, and the null service the app
// ships, which answers every question with an empty result so code written against the contract
// runs where there is no tracking.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace NQCalibration {

enum class VisionProviderType { Null = 0, OpenCV = 1, VuMark = 2 };
enum class VisionState { Unitialized = 0, Initializing = 1, Ready = 2, Running = 3, Stopping = 4 };
enum class TrackResult { NotDetected = 0, DetectedNotVisible = 1, DetectedVisible = 2 };

class TrackingResult {
 public:
  TrackResult Result = TrackResult::NotDetected;
  engine::Vector3 WorldPosition{};
  engine::Quaternion WorldRotation{};
};

// A texture of the platform; the null service has none.
class Texture;

class IVisionManager {
 public:
  virtual ~IVisionManager() = default;
  virtual void StartTracking() = 0;
  virtual void EndTracking() = 0;
  // The target's printed size.
  virtual engine::Vector2 GetPhysicalSizeForImageTarget(std::string_view TargetImageName) = 0;
  virtual std::shared_ptr<Texture> GetTextureForTarget(std::string_view TargetImageName) = 0;
  virtual VisionProviderType VisionProvider() const = 0;
  virtual VisionState State() const = 0;
  virtual std::shared_ptr<TrackingResult> GetTrackingResultForImageTarget(
      std::string_view imageTargetName) = 0;
  virtual engine::Event<>& OnInitializationError() = 0;
};

class NullVisionManager : public IVisionManager {
 public:
  // Starts with one empty listener, so the event always has a listener list; never raised.
  NullVisionManager() { onInitializationError_.Add([] {}); }

  void StartTracking() override {}
  void EndTracking() override {}
  engine::Vector2 GetPhysicalSizeForImageTarget(std::string_view) override { return {0, 0}; }
  std::shared_ptr<Texture> GetTextureForTarget(std::string_view) override { return nullptr; }
  VisionProviderType VisionProvider() const override { return VisionProviderType::Null; }
  VisionState State() const override { return VisionState::Unitialized; }
  std::shared_ptr<TrackingResult> GetTrackingResultForImageTarget(std::string_view) override {
    return nullptr;
  }
  engine::Event<>& OnInitializationError() override { return onInitializationError_; }

 private:
  engine::Event<> onInitializationError_;
};

}  // namespace NQCalibration

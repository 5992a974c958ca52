#pragma once
// Work handed back to the main thread by other threads (HTTP answers and the like).
//
// - `Post` may be called from any thread, through the queue or through a `Poster` copied out
//   of it. Posted calls run on the main thread at the start of the next frame
//   (World::frameStart), in the order they were posted; a call posted while they run waits for
//   the next frame.
// - A `Poster` may outlive the world: once the queue is gone its posts are dropped (the call
//   object is destroyed on the posting thread).
//
//   auto poster = MainThreadQueue::Of(world).GetPoster();
//   std::thread([poster] { auto r = Work(); poster.Post([r] { Use(r); }); }).detach();

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class World;

class MainThreadQueue {
 public:
  explicit MainThreadQueue(World& world);
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // The world's queue, made on first use (main thread).
  static MainThreadQueue& Of(World& world);

 private:
  struct Inbox {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
    bool closed = false;
  };

 public:
  class Poster {
   public:
    // Any thread. False when the queue is gone (the call is dropped).
    bool Post(std::function<void()> call) const;

   private:
    friend class MainThreadQueue;
    explicit Poster(std::shared_ptr<Inbox> inbox) : inbox_(std::move(inbox)) {}
    std::shared_ptr<Inbox> inbox_;
  };

  Poster GetPoster() const { return Poster(inbox_); }
  bool Post(std::function<void()> call) { return GetPoster().Post(std::move(call)); }
  // Runs the calls posted so far (the frame start does this); returns how many ran.
  size_t RunPending();

 private:
  World& world_;
  EventToken frameToken_ = 0;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

}  // namespace engine

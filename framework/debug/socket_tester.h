#pragma once
// A developer test panel for socket messaging (framework/sockets/socket_messages.h), drawn in
// every GUI pass at GUI scale 4: the pass counter "F: n", and either the Connect button (asks
// the current socket provider for a sender to 127.0.0.1 port 5556) or, once connected, Send,
// SendRepeating (a routine sending one message a second while connected) and Shutdown.
// Its messages go to the engine log. On this platform no sender exists, so it stays in the
// Connect view: "Failed to create SocketSender" with a registered SocketManager, "Failed to
// create socket sender" with the null provider.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "framework/sockets/socket_messages.h"

namespace NQCore::Sockets {

class SocketTester : public engine::Component {
 public:
  static constexpr const char* kHost = "127.0.0.1";
  static constexpr const char* kPort = "5556";

  bool IsConnected() const { return _isConnected; }
  static int FrameCounter() { return _frameCounter; }
  static int MessageIndex() { return messageIndex; }

  // What the buttons do.
  void Connect();
  void SendTestMessage();
  void StartRepeating();
  void Shutdown();

 protected:
  void OnCreated() override;
  void OnGui() override;

 private:
  engine::Routine Repeat();

  std::shared_ptr<SocketSender> _socketSender;
  bool _isConnected = false;
  static inline int _frameCounter = 0;
  static inline int messageIndex = 0;
};

}  // namespace NQCore::Sockets

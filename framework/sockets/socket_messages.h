#pragma once
// Numbered messages exchanged with a peer over a socket, carried in the binary record form of
// framework/serialization/binary_serializer.h.
//
// On this platform no concrete socket sender exists: `SocketSender::CreateSocketSender` returns
// none, so a `SocketManager` cannot hand out senders ("Failed to create SocketSender" on the
// engine's error log, and the callback is not called), and the null provider in force without a
// manager answers with no sender at once. The message records and the reader and writer are
// complete.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_info.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_provider.h"
#include "framework/serialization/binary_serializer.h"

namespace NQCore::Sockets {

using Serialization::Bytes;

enum class CoreSocketMessageIds { None = 0, GenericMessage = 1, MAX_CORE_MESSAGE_ID = 2 };

// Base of the message records. Records derive from it, describe themselves with their base
// named (`TypeInfo::Build<R, SocketMessageBase>`) and are registered, so a record seen through
// this base is written with its own fields.
class SocketMessageBase {
 public:
  virtual ~SocketMessageBase() = default;
  static const engine::TypeInfo& StaticType();
};

class GenericSocketMessage : public SocketMessageBase {
 public:
  std::string Payload;
  static const engine::TypeInfo& StaticType();
};

// Test records.
class SocketTestMessage : public SocketMessageBase {
 public:
  std::string StringValue;
  int32_t IntValue = 0;
  float FloatValue = 0;
  static const engine::TypeInfo& StaticType();
};
struct BinaryJsonTest {
  std::vector<uint8_t> bytes{1, 2, 3, 4, 5};
  static const engine::TypeInfo& StaticType();
};

// Registers the records above (engine::TypeRegistry::Global()).
void RegisterSocketMessageTypes();

class SocketMessageWriter {
 public:
  static Bytes WriteMessage(const SocketMessageBase& socketMessage) {
    return Serialization::BinarySerializer::Serialize(socketMessage);
  }
};

class SocketMessageReader {
 public:
  // A new T filled from `bytes`; null when the data is bad.
  template <engine::Described T>
  static std::unique_ptr<T> ReadMessage(std::span<const uint8_t> bytes,
                                        std::string* error = nullptr) {
    return Serialization::BinarySerializer::Deserialize<T>(bytes, error);
  }
};

class SocketMessage {
 public:
  int MessageId = 0;
  int PayloadSize = 0;  // the payload's length in bytes
  Bytes Payload;

  SocketMessage() = default;
  SocketMessage(int messageId, Bytes payload)
      : MessageId(messageId), PayloadSize(static_cast<int>(payload.size())), Payload(std::move(payload)) {}

  template <engine::Described T>
  std::unique_ptr<T> ReadMessage(std::string* error = nullptr) const {
    return SocketMessageReader::ReadMessage<T>(Payload, error);
  }
};

// The peer's reply (null when the exchange failed) and any output text.
using ReplyCallback = std::function<void(const SocketMessage* reply, const std::string& output)>;

class SocketMessagePackage {
 public:
  SocketMessagePackage(SocketMessage msg, ReplyCallback callback)
      : Message(std::move(msg)), Callback(std::move(callback)) {}
  SocketMessage Message;
  ReplyCallback Callback;
};

class SocketSender {
 public:
  enum class ConnectionState { NotConnected = 0, Connecting = 1, Connected = 2 };

  virtual ~SocketSender() = default;
  virtual bool IsConnected() const {
    return _isConnected.load() == static_cast<int>(ConnectionState::Connected);
  }
  virtual bool IsSendingMessage() const { return _isSendingMessage.load() > 0; }
  // Connects to the peer and reports the outcome.
  virtual void Initialize(const std::string& ip, const std::string& port,
                          std::function<void(bool success)> callback, int timeout = 2000) = 0;
  virtual void SendMessage(int msgId, const SocketMessageBase& msg, ReplyCallback replyCallback) = 0;
  virtual void Shutdown() = 0;

  // The platform's concrete sender: none on this platform.
  static std::shared_ptr<SocketSender> CreateSocketSender() { return nullptr; }

 protected:
  std::atomic<int> _isConnected{static_cast<int>(ConnectionState::NotConnected)};
  std::atomic<int> _isSendingMessage{0};
};

using SenderCallback = std::function<void(std::shared_ptr<SocketSender> sender)>;

class ISocketManagerProvider {
 public:
  virtual ~ISocketManagerProvider() = default;
  virtual void CreateSocketSender(const std::string& ip, const std::string& port,
                                  SenderCallback callback) = 0;
};

class NullSocketManagerProvider : public ISocketManagerProvider {
 public:
  // No sender, at once.
  void CreateSocketSender(const std::string&, const std::string&, SenderCallback callback) override {
    if (callback) callback(nullptr);
  }
};

class SocketManagerProvider
    : public NQStaticProvider<SocketManagerProvider, ISocketManagerProvider, NullSocketManagerProvider> {
};

// Hands out senders; registers as the provider in NQInitialize and withdraws when destroyed.
class SocketManager : public engine::Component, public ISocketManagerProvider, public IBootstrappable {
 public:
  static constexpr std::string_view kCreateFailed = "Failed to create SocketSender";
  static constexpr std::string_view kInitializeFailed = "Failed to Initialize SocketSender";

  void NQInitialize() override { SocketManagerProvider::SetProvider(this); }
  // Without a platform sender: the engine error "Failed to create SocketSender", and the
  // callback is not called. With one: its Initialize, then the sender, or the error "Failed to
  // Initialize SocketSender" and no sender.
  void CreateSocketSender(const std::string& ip, const std::string& port,
                          SenderCallback callback) override;

 protected:
  void OnDestroyed() override { SocketManagerProvider::ClearProvider(this); }
};

}  // namespace NQCore::Sockets

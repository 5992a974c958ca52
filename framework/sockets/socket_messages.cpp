/*
 * Describes the socket records to the type system, registers them, and answers a manager's request
 * for a sender. Each descriptor is a function-local static, built on the first call and shared by
 * later ones. The serializer walks a descriptor's fields in order, so the order of the Field calls
 * is the byte layout that both peers must agree on.
 */
#include "framework/sockets/socket_messages.h"

#include "engine/core/log.h"

namespace NQCore::Sockets {

const engine::TypeInfo& SocketMessageBase::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SocketMessageBase>("NQCore.Sockets.SocketMessageBase").Done();
  return type;
}

const engine::TypeInfo& GenericSocketMessage::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<GenericSocketMessage, SocketMessageBase>(
          "NQCore.Sockets.GenericSocketMessage")
          .Field("Payload", &GenericSocketMessage::Payload)
          .Done();
  return type;
}

const engine::TypeInfo& SocketTestMessage::StaticType() {
  // The base adds no fields, so "Hi", 5 and 1.0 take 11 bytes: 02 48 69, then 05 00 00 00, then 00
  // 00 80 3F.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SocketTestMessage, SocketMessageBase>(
          "NQCore.Sockets.SocketTestMessage")
          .Field("StringValue", &SocketTestMessage::StringValue)
          .Field("IntValue", &SocketTestMessage::IntValue)
          .Field("FloatValue", &SocketTestMessage::FloatValue)
          .Done();
  return type;
}

const engine::TypeInfo& BinaryJsonTest::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<BinaryJsonTest>("NQCore.Sockets.BinaryJsonTest")
          .Field("bytes", &BinaryJsonTest::bytes)
          .Done();
  return type;
}

void RegisterSocketMessageTypes() {
  auto& registry = engine::TypeRegistry::Global();
  registry.Register<SocketMessageBase>();
  registry.Register<GenericSocketMessage>();
  registry.Register<SocketTestMessage>();
  registry.Register<BinaryJsonTest>();
}

void SocketManager::CreateSocketSender(const std::string& ip, const std::string& port,
                                       SenderCallback callback) {
  std::shared_ptr<SocketSender> sender = SocketSender::CreateSocketSender();
  if (!sender) {
    engine::log::Error(kCreateFailed);
    return;
  }
  // The lambda holds a shared pointer to the sender, which keeps it alive after this method
  // returns, for as long as the lambda is kept.
  sender->Initialize(ip, port, [sender, callback](bool success) {
    if (success) {
      if (callback) callback(sender);
      return;
    }
    engine::log::Error(kInitializeFailed);
    if (callback) callback(nullptr);
  });
}

}  // namespace NQCore::Sockets

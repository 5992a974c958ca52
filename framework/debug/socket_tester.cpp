/*
 * Draws a small connect and send panel and runs its buttons against one socket sender. Connect
 * asks the provider for a sender, and its callback stores the result and raises the connected
 * flag. OnGui compares that flag with the sender's own state on each pass, then picks the view.
 * The send methods share the stored sender and a message counter common to all testers.
 */
#include "framework/debug/socket_tester.h"

#include <imgui.h>

#include "engine/core/log.h"
#include "engine/text/format.h"
#include "framework/debug/debug_gui.h"
#include "framework/debug/nq_gui_helper.h"

namespace NQCore::Sockets {

void SocketTester::OnCreated() { DebugGui::EnsurePass(world()); }

void SocketTester::Connect() {
  // The callback holds a weak handle, so if it runs after the tester is gone it finds null and
  // returns without touching the object.
  engine::Handle<SocketTester> self(this);
  SocketManagerProvider::Provider()->CreateSocketSender(
      kHost, kPort, [self](std::shared_ptr<SocketSender> sender) {
        SocketTester* me = self.Get();
        if (!me) return;
        // Stored before the null test, so a failed attempt also replaces the earlier sender with
        // null.
        me->_socketSender = sender;
        if (!sender) {
          engine::log::Error("Failed to create socket sender");
          return;
        }
        engine::log::Info("Created socket sender");
        me->_isConnected = true;
      });
}

void SocketTester::SendTestMessage() {
  // Without a sender nothing is sent and the message number does not advance.
  if (!_socketSender) return;
  GenericSocketMessage message;
  message.Payload = engine::Format("Payload: {0}", messageIndex++);
  engine::log::Info(engine::Format("Sending {0}", message.Payload));
  _socketSender->SendMessage(static_cast<int>(CoreSocketMessageIds::GenericMessage), message,
                             [](const SocketMessage* reply, const std::string&) {
                               // The callback captures nothing, so it does not depend on the
                               // tester still being alive. A null reply and a reply that cannot be
                               // read as this message type both end in the failure line.
                               std::unique_ptr<GenericSocketMessage> read;
                               if (reply) read = reply->ReadMessage<GenericSocketMessage>();
                               if (read) {
                                 engine::log::Info(engine::Format("Reply = {0}", read->Payload));
                               } else {
                                 engine::log::Info("SendMessage failed, reply == NULL");
                               }
                             });
}

void SocketTester::StartRepeating() { StartRoutine(Repeat()); }

engine::Routine SocketTester::Repeat() {
  // The connection is tested before the wait, not after it. If it drops during that second, one
  // more send is tried before the loop ends.
  while (_socketSender && _socketSender->IsConnected()) {
    co_await engine::WaitSeconds{1};
    SendTestMessage();
  }
}

void SocketTester::Shutdown() {
  // The sender pointer is kept; the flag falls in the next OnGui that finds the sender no longer
  // connected.
  if (_socketSender) _socketSender->Shutdown();
}

void SocketTester::OnGui() {
  // Done before the frame test, so a lost connection is noticed even when nothing can be drawn.
  if (_isConnected && (!_socketSender || !_socketSender->IsConnected())) {
    engine::log::Info("Disconnected");
    _isConnected = false;
  }
  // Leaving here, before the scale is set, keeps SetGuiMatrix and ClearGuiMatrix paired.
  if (!DebugGui::InFrame(world())) return;
  NQGuiHelper::SetGuiMatrix(4);
  ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
  char id[40];
  // The object's address in the id gives each tester its own ImGui window.
  std::snprintf(id, sizeof id, "##SocketTester%p", static_cast<const void*>(this));
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground);
  // Must follow Begin, because ImGui applies the font scale to the current window.
  ImGui::SetWindowFontScale(NQGuiHelper::CurrentScale() * DebugGui::ReferenceScale());
  const std::string counter = engine::Format("F: {0}", _frameCounter++);
  ImGui::TextUnformatted(counter.c_str());
  DebugGui::Record("text", counter);
  if (_isConnected) {
    if (DebugGui::Button("Send", this)) SendTestMessage();
    if (DebugGui::Button("SendRepeating", this)) StartRepeating();
    if (DebugGui::Button("Shutdown", this)) Shutdown();
  } else if (DebugGui::Button("Connect", this)) {
    Connect();
  }
  // ImGui needs End after every Begin, whatever Begin returned.
  ImGui::End();
  NQGuiHelper::ClearGuiMatrix();
}

}  // namespace NQCore::Sockets

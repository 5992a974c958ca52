/*
 * Sends requests through a BackendTransport to an HTTP server on a loopback port and checks the
 * answer each callback gets. The answers arrive only while the world is stepped, so a test sends,
 * steps until the shared answers vector fills, then looks at it. Tests that make several calls in
 * turn must clear that vector first, because the wait asks only whether it is empty. The server's
 * hit count shows separately how often a call really went out.
 */
#include "backend/backend_transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "backend/wait_for.h"
#include "engine/core/world.h"
#include "support/loopback_http_server.h"

using testing_support::LoopbackHttpServer;
using testing_support::StepFor;
using testing_support::StepUntil;

namespace {

struct TransportTest : ::testing::Test {
  engine::World world;
  // Declared after the world, so it is destroyed before the world it refers to. The pointer lets a
  // test destroy it early while frames go on.
  std::unique_ptr<BackendTransport> transport = std::make_unique<BackendTransport>(world);
  std::vector<BackendAnswer> answers;

  // Appends a copy instead of overwriting, so a callback that ran twice shows as a size of 2. The
  // callback holds the fixture's address and must not outlive it.
  BackendTransport::Done Record() {
    return [this](const BackendAnswer& a) { answers.push_back(a); };
  }
  // Returns true at once when an older answer is still stored; clear answers before the next Send.
  bool WaitForAnswer(double seconds = 10.0) {
    return StepUntil(world, [&] { return !answers.empty(); }, seconds);
  }
};

TEST_F(TransportTest, AnswersOnceInALaterFrameWithTheSessionTicketWhenAsked) {
  std::string authorization;
  std::string body;
  LoopbackHttpServer server([&](const httplib::Request& req, httplib::Response& res) {
    authorization = req.get_header_value("Authorization");
    body = req.body;
    res.set_content(R"({"Data":{"LevelProgress":"x"}})", "application/json");
  });
  transport->SetServiceUrl(server.Url("/"));  // a trailing "/" is dropped
  transport->SetSessionTicket("ticket-1");
  // The third member marks the call as one that may be sent again, the fourth asks for the session
  // ticket.
  transport->Send({"/v1/player-data/get", {{"Keys", {"LevelProgress"}}}, true, true}, Record());
  EXPECT_TRUE(answers.empty());  // never inside Send
  ASSERT_TRUE(WaitForAnswer());
  // Further frames give a second callback for the same call time to show before the size is
  // checked.
  StepFor(world, 0.1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].data["Data"]["LevelProgress"], "x");
  EXPECT_EQ(authorization, "Bearer ticket-1");
  EXPECT_EQ(body, R"({"Keys":["LevelProgress"]})");

  answers.clear();
  // The transport still holds ticket-1, so the empty header below comes from the false flag and
  // not from a missing ticket.
  transport->Send({"/v1/titles/5A2B9/login/email", engine::Json::object(), true, false}, Record());
  ASSERT_TRUE(WaitForAnswer());
  EXPECT_EQ(authorization, "");  // a login carries no ticket
}

TEST_F(TransportTest, ReadsTheServicesErrorsAndAnswersThatDoNotRead) {
  struct Case {
    int status;
    std::string body;
    int code;
    std::string name;
    std::string firstDetailOrMessage;
  };
  // The first detail wins over the message, and without details the message is used. In the 404
  // case errorCode is the string "1001", not a number, so the whole error counts as unreadable and
  // gives -1. The last case shows that status 200 alone is not success: the array fails too.
  const std::vector<Case> cases = {
      {400, R"({"errorCode":1000,"errorName":"InvalidParams","errorMessage":"Invalid request members: Email.","errorDetails":{"Email":["Email must be an e-mail address."],"Password":["short"]}})",
       1000, "InvalidParams", "Email must be an e-mail address."},
      {401, R"({"errorCode":1142,"errorName":"InvalidEmailOrPassword","errorMessage":"Wrong."})", 1142,
       "InvalidEmailOrPassword", "Wrong."},
      {500, "<html>oops</html>", -1, "InvalidAnswer", "The back end answered HTTP 500 without a readable error."},
      {404, R"({"errorCode":"1001"})", -1, "InvalidAnswer", "The back end answered HTTP 404 without a readable error."},
      {200, "[1,2]", -1, "InvalidAnswer", "The back end sent an answer that is not a JSON object."},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server([&](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_content(c.body, "application/json");
    });
    transport->SetServiceUrl(server.Url(""));
    answers.clear();
    // Sent as not repeatable, so every case is judged on a single attempt.
    transport->Send({"/v1/x", engine::Json::object(), false, true}, Record());
    ASSERT_TRUE(WaitForAnswer()) << c.body;
    const BackendAnswer& a = answers[0];
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error.code, c.code) << c.body;
    EXPECT_EQ(a.error.name, c.name) << c.body;
    EXPECT_EQ(a.error.FirstDetailOrMessage(), c.firstDetailOrMessage) << c.body;
  }
}

TEST_F(TransportTest, OnlyIdempotentCallsAreSentAgainWhenTheServiceIsUnavailable) {
  std::atomic<int> calls = 0;
  LoopbackHttpServer server([&](const httplib::Request&, httplib::Response& res) {
    // The increment comes first: request 1 gets the 503, request 2 gets the empty object and
    // succeeds.
    if (++calls == 1) {
      res.status = 503;
      res.set_content(R"({"errorCode":1107,"errorName":"ServiceUnavailable","errorMessage":"busy"})", "application/json");
    } else {
      res.set_content("{}", "application/json");
    }
  });
  transport->SetServiceUrl(server.Url(""));
  transport->Send({"/v1/player-data/set", engine::Json::object(), true, true}, Record());
  ASSERT_TRUE(WaitForAnswer());
  EXPECT_TRUE(answers[0].ok);
  // One hit for the 503 and one for the repeat, while the caller sees a single successful answer.
  EXPECT_EQ(server.Hits(), 2);

  // Brings the 503 branch back for the next request. The server's own hit count is not reset and
  // goes on from 2.
  calls = 0;
  answers.clear();
  transport->Send({"/v1/account/credentials", engine::Json::object(), false, true}, Record());
  ASSERT_TRUE(WaitForAnswer());
  EXPECT_FALSE(answers[0].ok);
  EXPECT_EQ(answers[0].error.code, 1107);
  EXPECT_EQ(server.Hits(), 3);  // one more: no second attempt
}

// The service's refusals (an account's data or events at their caps, too many requests, a bad
// member) are answered once: the caller keeps what it has, and nothing is sent again.
TEST_F(TransportTest, RefusalsOfTheServiceAreNotSentAgain) {
  struct Case {
    int status;
    int code;
    const char* name;
  };
  // These calls are sent as repeatable, so only the kind of answer can keep them from going out
  // again.
  for (const Case& c : {Case{413, 1115, "PlayerDataLimitExceeded"}, Case{429, 1101, "TooManyRequests"},
                        Case{400, 1000, "InvalidParams"}}) {
    LoopbackHttpServer server([&](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      // For the first case this builds
      // {"errorCode":1115,"errorName":"PlayerDataLimitExceeded","errorMessage":"refused"}.
      res.set_content(std::string(R"({"errorCode":)") + std::to_string(c.code) + R"(,"errorName":")" + c.name +
                          R"(","errorMessage":"refused"})",
                      "application/json");
    });
    transport->SetServiceUrl(server.Url(""));
    answers.clear();
    transport->Send({"/v1/player-data/set", engine::Json::object(), true, true}, Record());
    ASSERT_TRUE(WaitForAnswer()) << c.name;
    StepFor(world, 1.0);  // past the pauses before a second and third attempt
    ASSERT_EQ(answers.size(), 1u) << c.name;
    EXPECT_FALSE(answers[0].ok);
    EXPECT_EQ(answers[0].error.code, c.code);
    EXPECT_EQ(server.Hits(), 1) << c.name;
  }
}

TEST_F(TransportTest, ACallThatCannotConnectFailsAfterItsAttempts) {
  transport->SetServiceUrl(LoopbackHttpServer::RefusedUrl(""));
  transport->Send({"/v1/player-data/get", engine::Json::object(), true, true}, Record());
  // This one is not repeatable, the call before it is; both must end with the same error.
  transport->Send({"/v1/events", engine::Json::object(), false, true}, Record());
  // WaitForAnswer would stop at the first answer, and two calls are open here.
  ASSERT_TRUE(StepUntil(world, [&] { return answers.size() == 2; }));
  StepFor(world, 0.2);
  ASSERT_EQ(answers.size(), 2u);
  for (const BackendAnswer& a : answers) {
    EXPECT_FALSE(a.ok);
    // Unreadable answers also give -1, so only the name tells a failed connection from them.
    EXPECT_EQ(a.error.code, -1);
    EXPECT_EQ(a.error.name, "ConnectionFailed");
  }
}

TEST_F(TransportTest, EveryCallEndsAtItsTimeOutAndTheLateAnswerIsDropped) {
  // The service takes 30 s (less when the server stops): an answer while it still runs is the
  // time-out's.
  std::atomic<bool> served = false;
  LoopbackHttpServer server([&](const httplib::Request&, httplib::Response& res) {
    server.Sleep(30.0);
    if (!server.Stopping()) served = true;
    res.set_content("{}", "application/json");
  });
  transport->SetServiceUrl(server.Url(""));
  transport->SetTimeoutSeconds(0.5f);
  transport->Send({"/v1/player-data/get", engine::Json::object(), true, true}, Record());
  // The 20 s limit lies between the 0.5 s time-out and the 30 s the service takes, so a transport
  // that waited for the service would fail here.
  ASSERT_TRUE(WaitForAnswer(20.0));
  EXPECT_FALSE(served) << "ended at its time-out, not at the service's answer";
  EXPECT_FALSE(answers[0].ok);
  EXPECT_EQ(answers[0].error.name, "Timeout");
  EXPECT_EQ(server.Hits(), 1);  // its time was used up: no retry
}

TEST_F(TransportTest, AnswersAfterTheTransportIsGoneAreDropped) {
  std::atomic<bool> served = false;
  LoopbackHttpServer server([&](const httplib::Request&, httplib::Response& res) {
    // Keeps the request open long enough for the transport to be destroyed before the answer is
    // sent.
    server.Sleep(0.2);
    res.set_content("{}", "application/json");
    served = true;
  });
  transport->SetServiceUrl(server.Url(""));
  transport->Send({"/v1/x", engine::Json::object(), true, true}, Record());
  transport.reset();
  // The service answered; frames after that would deliver an answer that were kept.
  StepUntil(world, [&] { return served.load(); }, 20);
  // The flag is set inside the handler, before the response goes out, so these frames leave time
  // for the response to arrive and be dropped.
  StepFor(world, 0.4);
  EXPECT_TRUE(answers.empty());
}

}  // namespace

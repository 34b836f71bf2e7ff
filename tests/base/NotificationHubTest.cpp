/*
 * Tests how a notification travels to the host and how codes are reported. The hub asks the
 * registered object first and calls the registered function if the object answers 1 and
 * notification is not stopped; with neither registered the answer is 1, meaning go on.
 * Registrations and the stop state are global, so the fixture resets them around each test. The
 * remaining tests cover the outcome and callback records, which look up their message and module
 * by code.
 */
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRCallBack.h"
#include "base/messages/FRNotificationHub.h"
#include "base/messages/FROutcome.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What the host's notification function saw.
struct Received {
  int code;
  void* data;
};
std::vector<Received> received;
// Reset leaves this value alone, so a test that relies on the function's answer sets it first.
int function_answer = 0;

int HostFunction(int code, ...) {
  va_list args;
  va_start(args, code);
  // va_arg cannot check the type: the argument after code has to be passed as a pointer for this
  // read to be valid.
  void* data = va_arg(args, void*);
  va_end(args);
  received.push_back({code, data});
  return function_answer;
}

class HostObject : public CFRCallBackFunc {
 public:
  explicit HostObject(int answer) : answer_(answer) {}
  int Run(const FRCallBack& event) override {
    // The call is recorded before a negative answer_ makes Run throw, so it is visible in either
    // case.
    codes.push_back(event.GetCallBackCode());
    data.push_back(event.GetCallBackInfo() ? event.GetCallBackInfo()->GetCallBackData() : nullptr);
    if (answer_ < 0) throw std::runtime_error("host failed");
    return answer_;
  }
  std::vector<int> codes;
  std::vector<void*> data;

 private:
  int answer_;
};

// Every test starts and ends with nothing registered and notification enabled.
class NotificationHub : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    afr_register_notifications(nullptr, nullptr);
    // Tests register objects that live on their own stack. Dropping the pointer here keeps the
    // next test from notifying a destroyed one.
    afr_register_callback_object(nullptr);
    afr_restart_notify_application();
    received.clear();
  }
};

TEST_F(NotificationHub, NothingRegisteredAnswersGoOn) {
  int payload = 0;
  EXPECT_EQ(afr_notify_application(815, &payload), 1);
}

TEST_F(NotificationHub, FunctionAnswersUnlessStopped) {
  int payload = 0;
  function_answer = 0;
  afr_register_notifications(HostFunction, nullptr);
  EXPECT_EQ(afr_notify_application(815, &payload), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].code, 815);
  EXPECT_EQ(received[0].data, &payload);

  afr_stop_notify_application();
  afr_stop_notify_application();
  // While stopped the hub answers 1 by itself, and received stays at one entry because the
  // function is not called.
  EXPECT_EQ(afr_notify_application(815, &payload), 1);
  EXPECT_EQ(received.size(), 1u);

  // Stops are not counted: one restart undoes both.
  afr_restart_notify_application();
  EXPECT_EQ(afr_notify_application(802, nullptr), 0);
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(NotificationHub, ObjectAnswerOtherThanOneKeepsTheFunctionOut) {
  struct Case {
    int object_answer, result, function_calls;
  };
  // An answer of 0 or 2 from the object is the final result. With 1 the function is asked as well,
  // and its 7 becomes the result.
  const Case cases[] = {{0, 0, 0}, {2, 2, 0}, {1, 7, 1}};
  function_answer = 7;
  afr_register_notifications(HostFunction, nullptr);
  for (const Case& c : cases) {
    received.clear();
    HostObject object(c.object_answer);
    afr_register_callback_object(&object);
    int payload = 0;
    EXPECT_EQ(afr_notify_application(806, &payload), c.result) << c.object_answer;
    EXPECT_EQ(static_cast<int>(received.size()), c.function_calls) << c.object_answer;
    ASSERT_EQ(object.codes.size(), 1u);
    EXPECT_EQ(object.codes[0], 806);
    EXPECT_EQ(object.data[0], &payload);
  }
  // The last object was destroyed with its loop pass, so the hub must let go of its address.
  afr_register_callback_object(nullptr);
}

TEST_F(NotificationHub, ObjectRunsWhileNotificationIsStopped) {
  HostObject object(0);
  afr_register_callback_object(&object);
  afr_register_notifications(HostFunction, nullptr);
  afr_stop_notify_application();
  // Stopping affects the function alone: the object still runs and its 0 is the result.
  EXPECT_EQ(afr_notify_application(815, nullptr), 0);
  EXPECT_EQ(object.codes.size(), 1u);
  EXPECT_TRUE(received.empty());
}

TEST_F(NotificationHub, ObjectExceptionReachesTheCaller) {
  HostObject object(-1);
  afr_register_callback_object(&object);
  // The hub lets the exception through instead of turning it into an answer.
  EXPECT_THROW(afr_notify_application(806, nullptr), std::runtime_error);
}

TEST_F(NotificationHub, MuteScopeRestoresTheEarlierState) {
  function_answer = 0;
  afr_register_notifications(HostFunction, nullptr);
  {
    FRMuteNotifications mute;
    EXPECT_EQ(afr_notify_application_enabled(), 0);
    EXPECT_EQ(afr_notify_application(815, nullptr), 1);
  }
  EXPECT_EQ(afr_notify_application_enabled(), 1);
  // Notification is already stopped when the second scope opens, so its end must leave it stopped
  // and not simply enable it.
  afr_stop_notify_application();
  { FRMuteNotifications mute; }
  EXPECT_EQ(afr_notify_application_enabled(), 0);
  EXPECT_TRUE(received.empty());
}

// Takes a plain function pointer, so the lambdas passed in cannot capture and build their object
// themselves. Output beyond 127 characters would be cut off.
std::string Written(void (*write)(std::FILE*)) {
  std::FILE* f = std::tmpfile();
  if (!f) return "<no temporary file>";
  write(f);
  // A stream that was just written must be repositioned before it is read.
  std::rewind(f);
  char buffer[128] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  return std::string(buffer, n);
}

TEST(Outcome, ReportsItsCodeMessageAndModule) {
  const FROutcome ok;
  EXPECT_EQ(ok.ok(), 1);
  EXPECT_EQ(ok.IsOk(), 1);
  EXPECT_EQ(ok.error_details(), nullptr);
  EXPECT_EQ(ok.GetModuleName(), nullptr);
  EXPECT_EQ(Written([](std::FILE* f) { FROutcome().debug(f); }), "Outcome: ok\n");

  const FROutcome failed(601, nullptr);
  EXPECT_EQ(failed.IsOk(), 0);
  EXPECT_EQ(failed.GetErrorCode(), 601);
  EXPECT_EQ(std::string(failed.error_details()), "An unknown exception occured during execution");
  EXPECT_EQ(std::string(failed.GetModuleName()), "FR_BASE");
  EXPECT_EQ(std::string(failed.GetErrorMessage().name), "FR_EXCEPTION");
  EXPECT_EQ(Written([](std::FILE* f) { FROutcome(601, nullptr).debug(f); }),
            "Outcome: error number 601\n");
  // A null stream must be accepted without writing anything.
  failed.debug(nullptr);

  // No module owns 2999, so there is neither a text nor a module name to return.
  const FROutcome unknown(2999);
  EXPECT_EQ(unknown.error_details(), nullptr);
  EXPECT_EQ(unknown.GetModuleName(), nullptr);
}

TEST(Outcome, CopiesShareTheirDetails) {
  // This object is on the stack, so an outcome that deleted its info on destruction would corrupt
  // memory here.
  FRErrorInfo info;
  int data = 3;
  FROutcome a(700, &info);
  a.SetErrorData(&data);
  {
    FROutcome b(a);
    EXPECT_EQ(b.GetErrorInfo(), &info);
    EXPECT_EQ(b.GetErrorData(), &data);
    FROutcome c;
    c = b;
    EXPECT_EQ(c.GetErrorInfo(), &info);
  }
  // Destroying the copies deleted nothing: info is still ours.
  EXPECT_EQ(a.GetErrorInfo(), &info);
  a.SetErrorInfo(nullptr);
  EXPECT_EQ(a.GetErrorInfo(), nullptr);
  EXPECT_EQ(FRDebugPut(nullptr, 601), 1);
  EXPECT_EQ(FRDebugPut(nullptr, a), 1);
}

TEST(CallBack, CarriesItsCodeAndData) {
  int payload = 0;
  FRCallBackInfo info(&payload);
  const FRCallBack event(FRCommonCallBack.MessageCode(FRCommonCallBackRows::POST_RECOGNITION),
                         &info);
  // POST_RECOGNITION is row 3 of Common, whose index is 7: 3 + 100 * 8 = 803.
  EXPECT_EQ(event.GetCallBackCode(), 803);
  EXPECT_EQ(event.GetCallBackInfo()->GetCallBackData(), &payload);
  EXPECT_EQ(event.ok(), 0);
  EXPECT_EQ(std::string(event.GetModuleName()), "Common");
  EXPECT_EQ(std::string(event.GetCallBackMessage().name), "POST_RECOGNITION");
  EXPECT_EQ(FRCallBack().ok(), 1);
  EXPECT_EQ(FRCallBack().GetModuleName(), nullptr);
  EXPECT_EQ(Written([](std::FILE* f) { FRCallBack().debug(f); }), "CallBack: ok\n");
  EXPECT_EQ(Written([](std::FILE* f) { FRCallBack(815).debug(f); }),
            "CallBack: error number 815\n");
  CFRCallBackFunc base;
  // The base class answers 1, so an object that does not override Run lets the notification go on
  // to the function.
  EXPECT_EQ(base.Run(event), 1);
}

}  // namespace

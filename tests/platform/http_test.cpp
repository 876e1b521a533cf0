/*
 * Runs the HTTP service against a local test server. A test registers replies, issues a Get or
 * Post, steps world frames until the request handle reports that it has finished, then compares
 * the handle with what the server recorded. The fixture stores the server's address in the
 * "server_base" setting, from which Http::ServerUrl builds addresses. The two tests at the end do
 * without the fixture, because one must end the harness while a request is pending and the other
 * needs the default address.
 */
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/app/program.h"
#include "platform/base/log.h"
#include "platform/io/settings.h"
#include "platform/scene/reflect.h"
#include "support/harness.h"
#include "support/test_env.h"
#include "support/test_server.h"

namespace ps {
namespace {

using test::RecordedRequest;
using test::TestReply;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Issues requests from inside a component, so that tests can destroy the owner while a request is
// still under way.
class Issuer : public Component {
 public:
  std::string url;
  HttpRequestPtr last;
  int resumed = 0;
  // The returned handle is dropped, so nothing here keeps the request alive; the service has to.
  void DropRequest() { Http::Current().Post(url, {{"file", "ID123"}}); }
  Routine Fetch() {
    // Stored before the first suspension, so a test can read the handle as soon as StartRoutine
    // returns.
    last = Http::Current().Get(url);
    co_await WaitRequest(last);
    // Reached when the wait ends with the owner still alive, which makes the counter show whether
    // the routine was resumed.
    ++resumed;
  }
};

void RegisterTestTypes(Registry& r) { r.AddComponent<Issuer>("Issuer"); }

class HttpTest : public ::testing::Test {
 protected:
  // Both members are already constructed when SetUp runs, so the server's address is known here.
  void SetUp() override { Settings::Set("server_base", server.Url()); }
  void TearDown() override { Settings::Reset(); }

  Http& http() { return Http::Current(); }
  // Steps frames until the request has finished.
  HttpRequestPtr Run(HttpRequestPtr r) {
    // A timeout is reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value. The unfinished request is still returned, so the caller's checks run as well.
    EXPECT_TRUE(test::StepUntilReal(h.world(), [&] { return r->Finished(); }))
        << r->Method() << " " << r->Url() << " did not finish";
    return r;
  }

  // Declared before the server, so at the end of a test the server is destroyed first and the
  // harness after it.
  test::Harness h{{.test_types = RegisterTestTypes}};
  test::TestServer server;
};

TEST_F(HttpTest, GetArrivesAsSentAndAddsNoQuery) {
  // The literal is split after \xAF because a hex escape takes in as many hex digits as follow,
  // and the "d" of the path would be read as one.
  server.On("GET",
            "/pawstrike/\xC3\xAF"
            "d x/y.dat",
            TestReply{.body = "file \xE2\x9C\x93"});
  server.On("GET", "/pawstrike_v2.dat", TestReply{.body = "dat"});

  std::string id =
      "\xC3\xAF"
      "d x/y";
  // Escape also encodes the slash inside the id, so "x/y" travels as x%2Fy and stays one path
  // segment.
  auto r = Run(http().Get(Http::ServerUrl("/pawstrike/" + Http::Escape(id) + ".dat")));
  EXPECT_TRUE(r->Succeeded()) << r->Error();
  EXPECT_EQ(r->Status(), 200);
  EXPECT_EQ(r->Error(), "");
  EXPECT_EQ(r->Text(), "file \xE2\x9C\x93");

  auto s = Run(http().Get(Http::ServerUrl("/pawstrike_v2.dat?a=20240102030405")));
  EXPECT_TRUE(s->Succeeded()) << s->Error();

  auto got = server.Requests();
  // Must be an ASSERT, since the lines below index got[0] and got[1].
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].method, "GET");
  // The target is the address as sent and the path is its decoded form. An escaped and a plain
  // slash look alike in the path, so the target is what proves the escaping.
  EXPECT_EQ(got[0].target, "/pawstrike/%C3%AFd%20x%2Fy.dat");
  EXPECT_EQ(got[0].path,
            "/pawstrike/\xC3\xAF"
            "d x/y.dat");
  EXPECT_EQ(got[0].query, "");
  EXPECT_EQ(got[0].body, "");
  EXPECT_EQ(got[0].Header("User-Agent"), std::string("PawStrike/") + PS_VERSION);
  EXPECT_EQ(got[1].query, "a=20240102030405");
}

TEST_F(HttpTest, FormPostArrivesInOrderAsUtf8) {
  server.On("POST", "/pawstrike/user_make.php", TestReply{.body = "ID123"});
  // The password holds the characters that have a meaning in form encoding (&, =, + and %), and
  // the data holds CRLF line ends, which must arrive unchanged.
  HttpForm form = {{"pass", "p\xC3\xA4ss \xE7\x8C\xAB&=+%"},
                   {"date", "2024/01/02"},
                   {"data", "line1\r\nline2\r\n"}};
  auto r = Run(http().Post(Http::ServerUrl("/pawstrike/user_make.php"), form));
  EXPECT_TRUE(r->Succeeded()) << r->Error();
  EXPECT_EQ(r->Text(), "ID123");

  auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].query, "");
  EXPECT_EQ(got[0].content_type, "application/x-www-form-urlencoded");
  // A space is sent as %20 rather than +, and a literal plus as %2B, so the two cannot be
  // confused. Fields keep the order of the form.
  EXPECT_EQ(
      got[0].body,
      "pass=p%C3%A4ss%20%E7%8C%AB%26%3D%2B%25&date=2024%2F01%2F02&data=line1%0D%0Aline2%0D%0A");
  EXPECT_EQ(got[0].FormFields(),
            (Fields{{"pass", form[0].value}, {"date", form[1].value}, {"data", form[2].value}}));
}

TEST_F(HttpTest, ErrorStatusSetsErrorTextWithoutBodiesOrPasswords) {
  std::vector<std::string> logged;
  // The sink refers to a local vector, so the previous sink must be put back before the test
  // returns.
  LogSink previous = SetLogSink([&](LogLevel, std::string_view t) { logged.emplace_back(t); });
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    server.On("POST", "/fail", TestReply{.status = status, .body = "server-secret"});
    auto r = Run(http().Post(server.Url() + "/fail", {{"pass", "hunter2"}}));
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->Status(), status);
    EXPECT_NE(r->Error().find(std::to_string(status)), std::string::npos) << r->Error();
    // The reply body stays readable through Body() although the request failed; what must not
    // carry it is the error text and the log.
    EXPECT_EQ(r->Body(), "server-secret");
    EXPECT_EQ(r->Error().find("server-secret"), std::string::npos);
    EXPECT_EQ(r->Error().find("hunter2"), std::string::npos);
  }
  SetLogSink(previous);
  // Without this check the loop below would pass on an empty log and prove nothing.
  EXPECT_FALSE(logged.empty());
  for (const auto& line : logged) {
    EXPECT_EQ(line.find("server-secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
  }
}

// Only a 2xx reply is an answer; a redirect that cannot be followed is a failure too.
TEST_F(HttpTest, OnlyA2xxStatusSucceeds) {
  struct Case {
    const char* what;
    int status;
    std::vector<std::pair<std::string, std::string>> headers;
    bool ok;
  };
  const Case cases[] = {
      {"302 without Location", 302, {}, false},
      {"301 without Location", 301, {}, false},
      {"303 with an empty Location", 303, {{"Location", ""}}, false},
      {"304 not modified", 304, {}, false},
      {"300 multiple choices", 300, {}, false},
      {"204 no content", 204, {}, true},
      {"299", 299, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // HTTP allows no body with 204 and 304, so those two cases send none.
    server.On("GET", "/odd",
              TestReply{.status = c.status, .body = c.status == 204 || c.status == 304 ? "" : "x",
                        .headers = c.headers});
    auto r = Run(http().Get(server.Url() + "/odd"));
    EXPECT_EQ(r->Status(), c.status);
    EXPECT_EQ(r->Succeeded(), c.ok) << r->Error();
    // The whole message is compared: status 302 without a Location must give "HTTP status 302",
    // not an error about redirects.
    EXPECT_EQ(r->Error(), c.ok ? "" : "HTTP status " + std::to_string(c.status));
  }
}

TEST_F(HttpTest, AUserAndPasswordInTheServerSettingNeverReachTheLog) {
  // A server is started and destroyed at once to get the address of a port on which nothing
  // listens any more.
  std::string closed_port;
  {
    test::TestServer gone;
    closed_port = gone.Url();
  }
  std::vector<std::string> logged;
  LogSink previous = SetLogSink([&](LogLevel, std::string_view t) { logged.emplace_back(t); });
  // The running server has no reply registered for /missing and the closed port refuses the
  // connection, so the log is checked for both a failed reply and a failed connection.
  for (const std::string& base : {server.Url(), closed_port}) {
    std::string with_user = base;
    with_user.insert(with_user.find("://") + 3, "tama:s3cr3t@");
    Settings::Set("server_base", with_user);
    auto r = Run(http().Get(Http::ServerUrl("/missing")));
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->Error().find("s3cr3t"), std::string::npos) << r->Error();
  }
  SetLogSink(previous);
  // One log line per failed request. The lines must still name the host, so leaving out the user
  // and password may not cost the rest of the address.
  ASSERT_EQ(logged.size(), 2u);
  for (const auto& line : logged) {
    EXPECT_NE(line.find("http://127.0.0.1:"), std::string::npos) << line;
    EXPECT_EQ(line.find("tama"), std::string::npos) << line;
    EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
  }
}

TEST_F(HttpTest, ConnectionFailuresSetErrorText) {
  std::string closed_port_url;
  {
    test::TestServer gone;
    closed_port_url = gone.Url() + "/x";
  }
  // The server accepts this request and then closes the connection without a reply, a different
  // failure from the closed port.
  server.On("GET", "/drop", TestReply{.close_connection = true});
  for (const std::string& url : {closed_port_url, server.Url() + "/drop"}) {
    SCOPED_TRACE(url);
    auto r = Run(http().Get(url));
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->Status(), 0);
    // rfind with position 0 tests for a prefix, so whatever detail follows "connection failed" is
    // left open.
    EXPECT_EQ(r->Error().rfind("connection failed", 0), 0u) << r->Error();
    EXPECT_EQ(r->Body(), "");
  }
}

TEST_F(HttpTest, DelayedReplyKeepsTheFrameLoopRunning) {
  server.On("GET", "/slow", TestReply{.body = "late", .delay_seconds = 2});
  // Run is not used here because the test has to time the steps one by one.
  auto r = http().Get(server.Url() + "/slow");
  EXPECT_EQ(r->Error(), "");
  auto start = std::chrono::steady_clock::now();
  double longest_step = 0;
  int frames = 0;
  // The ten-second bound ends the loop if the request hangs; the Succeeded check below then fails.
  while (!r->Finished() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    auto before = std::chrono::steady_clock::now();
    h.world().Step();
    longest_step =
        std::max(longest_step,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
    ++frames;
    if (!r->Finished()) {
      // While the request is pending the error stays empty, so a caller must ask Finished and not
      // take an empty error for success.
      EXPECT_EQ(r->Error(), "");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  EXPECT_TRUE(r->Succeeded()) << r->Error();
  EXPECT_EQ(r->Text(), "late");
  // Two seconds of waiting at a few milliseconds a frame; a blocking step would give a handful.
  EXPECT_GT(frames, 30);
  // The reply takes two seconds, so even a single step that waited for it would go past this
  // limit.
  EXPECT_LT(longest_step, 1.0);
}

// The cap is inclusive: a body of exactly kHttpTextLimit bytes succeeds and one more byte fails.
// It belongs to the request and not to the service, so a body three times the text limit passes
// under the picture limit.
TEST_F(HttpTest, BodyOverTheCapFails) {
  struct Case {
    std::size_t size;
    bool chunked;  // no Content-Length: the cap is met while reading
    std::size_t cap;
    bool ok;
  };
  const Case cases[] = {
      {kHttpTextLimit, false, kHttpTextLimit, true},
      {kHttpTextLimit + 1, false, kHttpTextLimit, false},
      {kHttpTextLimit + 1, true, kHttpTextLimit, false},
      {3 * kHttpTextLimit, true, kHttpPictureLimit, true},
      {kHttpPictureLimit + 1, false, kHttpPictureLimit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " chunked" : "") + " cap " +
                 std::to_string(c.cap));
    server.On("GET", "/big",
              TestReply{.body = std::string(c.size, 'x'),
                        .content_type = "application/octet-stream",
                        .chunked = c.chunked});
    auto r = Run(http().Get(server.Url() + "/big", c.cap));
    EXPECT_EQ(r->Succeeded(), c.ok) << r->Error();
    if (c.ok) {
      EXPECT_EQ(r->Body().size(), c.size);
    } else {
      EXPECT_EQ(r->Error(),
                "reply body larger than the limit of " + std::to_string(c.cap) + " bytes");
      // What was read before the cap was met is thrown away, so a caller cannot take a cut-off
      // body for a whole one.
      EXPECT_EQ(r->Body(), "");
    }
  }
}

TEST_F(HttpTest, RedirectsOnlyToHttpAndAtMostFive) {
  // /hop0 to /hop5 redirect to the next number and /hop6 answers. Starting at /hop1 takes five
  // redirects, the most allowed; starting at /hop0 takes six and fails.
  for (int i = 0; i < 6; ++i)
    server.On("GET", "/hop" + std::to_string(i), test::Redirect("/hop" + std::to_string(i + 1)));
  server.On("GET", "/hop6", TestReply{.body = "end"});
  server.On("GET", "/to-ftp", test::Redirect("ftp://127.0.0.1/x"));
  server.On("GET", "/to-file", test::Redirect("file:///etc/passwd"));
  struct Case {
    std::string url;
    std::string error;  // empty: succeeds with "end"
  };
  // The same message is expected for a redirect target and for an address given directly, so the
  // scheme check covers the first address too.
  const std::string refused = "address refused: only http and https are followed";
  const Case cases[] = {
      {server.Url() + "/hop1", ""},  // five redirects
      {server.Url() + "/hop0", "more than 5 redirects"},
      {server.Url() + "/to-ftp", refused},
      {server.Url() + "/to-file", refused},
      {"file:///etc/passwd", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = Run(http().Get(c.url));
    EXPECT_EQ(r->Error(), c.error);
    EXPECT_EQ(r->Body(), c.error.empty() ? "end" : "");
  }
}

TEST_F(HttpTest, TextIsDecodedFromTheNamedCharset) {
  struct Case {
    std::string content_type, body, text;
  };
  // Text() yields UTF-8 while Body() keeps the raw bytes. In ISO-8859-1 the byte E9 is U+00E9 and
  // becomes C3 A9; in us-ascii it is invalid and becomes U+FFFD, which is EF BF BD. A missing or
  // unknown charset leaves UTF-8 text as it is. The parameter is found whatever its case, in
  // quotes or with another parameter after it.
  const Case cases[] = {
      {"text/plain", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"text/plain; charset=\"UTF-8\"", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"text/plain; charset=ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
      {"text/html;Charset=latin1;q=1", "\xFF", "\xC3\xBF"},
      {"text/plain; charset=us-ascii", "a\xE9", "a\xEF\xBF\xBD"},
      {"text/plain; charset=x-unheard-of", "caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content_type);
    server.On("GET", "/text", TestReply{.body = c.body, .content_type = c.content_type});
    auto r = Run(http().Get(server.Url() + "/text"));
    EXPECT_EQ(r->ContentType(), c.content_type);
    EXPECT_EQ(r->Body(), c.body);
    EXPECT_EQ(r->Text(), c.text);
  }
}

TEST_F(HttpTest, RequestOutlivesItsIssuer) {
  server.On("POST", "/pawstrike/user_delete.php", TestReply{.body = "gone"});
  Object* o = h.world().CreateObject("Dialog");
  auto* issuer = o->Add<Issuer>();
  issuer->url = Http::ServerUrl("/pawstrike/user_delete.php");
  issuer->DropRequest();
  // The owner goes before a single frame has been stepped, so the request has to be carried on by
  // the service alone.
  h.world().DestroyNow(o);
  EXPECT_TRUE(test::StepUntilReal(h.world(), [&] { return http().ActiveCount() == 0; }));
  auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].FormFields(), (Fields{{"file", "ID123"}}));
}

TEST_F(HttpTest, RoutineWaitsForTheRequestAndStopsWithItsOwner) {
  server.On("GET", "/fast", TestReply{.body = "now"});
  server.On("GET", "/slow", TestReply{.body = "late", .delay_seconds = 0.3});

  Object* a = h.world().CreateObject("A");
  auto* waiter = a->Add<Issuer>();
  waiter->url = server.Url() + "/fast";
  waiter->StartRoutine(waiter->Fetch());
  // StartRoutine has run Fetch up to its co_await and no further; the rest needs frames.
  EXPECT_EQ(waiter->resumed, 0);
  ASSERT_TRUE(test::StepUntilReal(h.world(), [&] { return waiter->resumed == 1; }));
  EXPECT_EQ(waiter->last->Text(), "now");

  Object* b = h.world().CreateObject("B");
  auto* gone = b->Add<Issuer>();
  gone->url = server.Url() + "/slow";
  gone->StartRoutine(gone->Fetch());
  // The handle is copied while the component exists. After the step below, gone points to a
  // destroyed component and must not be read.
  HttpRequestPtr request = gone->last;
  h.world().Destroy(b);
  h.Step();
  EXPECT_EQ(h.world().RoutineCount(), 0u);
  // The routine has ended with its owner, but the request has not: it still completes, and the
  // server sees it once.
  auto r = Run(request);
  EXPECT_TRUE(r->Succeeded()) << r->Error();
  EXPECT_EQ(server.RequestsTo("/slow").size(), 1u);
}

// The harness ends in an inner scope while the reply is still seconds away. The handle outlives
// the service and must then read as finished with an error, or code waiting on Finished would wait
// forever.
TEST(HttpLifetimeTest, RequestsStillRunningEndWithTheService) {
  test::TestServer server;
  server.On("GET", "/slow", TestReply{.delay_seconds = 5});
  HttpRequestPtr r;
  {
    test::Harness h{{.test_types = RegisterTestTypes}};
    r = Http::Current().Get(server.Url() + "/slow");
    h.Step();
  }
  EXPECT_TRUE(r->Finished());
  EXPECT_NE(r->Error(), "");
}

TEST(HttpServerSettingTest, DefaultsAndCommandLine) {
  test::ScopedEnv built_in("PAWSTRIKE_SERVER_BASE");
  Settings::Reset();
  EXPECT_EQ(Http::ServerUrl("/pawstrike_v2.dat"), "https://www.velquin.example/pawstrike_v2.dat");
  const OptionSpec* server = nullptr;
  for (const auto& o : test::GameRegistry().Options())
    if (o.name == "--server") server = &o;
  ASSERT_NE(server, nullptr);
  std::string error;
  // A refused value must fill in the error and leave the setting as it was.
  EXPECT_FALSE(server->apply("file:///etc", &error));
  EXPECT_NE(error, "");
  EXPECT_EQ(Settings::Get("server_base"), "https://www.velquin.example");
  // The trailing slash is dropped; kept, it would give "8080//pawstrike" in the address below.
  EXPECT_TRUE(server->apply("http://127.0.0.1:8080/", &error));
  EXPECT_EQ(Http::ServerUrl("/pawstrike/user_make.php"),
            "http://127.0.0.1:8080/pawstrike/user_make.php");
  Settings::Reset();
}

}  // namespace
}  // namespace ps

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <mutex>
#include <tuple>

#include "engine/io/http_transfers.h"
#include "support/servers.h"

namespace Engine {
namespace {

using testing::HasSubstr;
using testing::Not;
using namespace std::chrono_literals;

struct Outcome {
    HttpResponse response;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    bool onTransferThread = false;
};

/// Starts a transfer whose outcome can be waited for.
std::future<Outcome> Begin(HttpTransfers& transfers, HttpRequest request, HttpTransfers::Id* id = nullptr) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto outcome = std::make_shared<Outcome>();
    const std::thread::id caller = std::this_thread::get_id();
    const HttpTransfers::Id started = transfers.Start(
        std::move(request),
        {.onProgress = [outcome](std::int64_t received,
                                 std::int64_t expected) { outcome->progress.emplace_back(received, expected); },
         .onFinished =
             [promise, outcome, caller](HttpResponse response) {
                 outcome->response = std::move(response);
                 outcome->onTransferThread = std::this_thread::get_id() != caller;
                 promise->set_value(std::move(*outcome));
             }});
    if (id) *id = started;
    return promise->get_future();
}

Outcome Exchange(HttpTransfers& transfers, HttpRequest request) {
    return Begin(transfers, std::move(request)).get();
}

/// Answers every request with "ok" and keeps what it was sent, bytes as they came.
class RecordingServer {
public:
    RecordingServer()
        : server([this](int socket, const std::atomic<bool>&) {
              std::string request = Testing::ScriptedServer::ReadHeaders(socket);
              const std::size_t length = request.find("Content-Length: ");
              const std::size_t bodyStart = request.find("\r\n\r\n") + 4;
              if (length != request.npos) {
                  const std::size_t wanted = std::stoul(request.substr(length + 16));
                  char buffer[4096];
                  while (request.size() - bodyStart < wanted) {
                      const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
                      if (count <= 0) break;
                      request.append(buffer, static_cast<std::size_t>(count));
                  }
              }
              {
                  std::lock_guard lock(mutex);
                  requests.push_back(request);
              }
              Testing::ScriptedServer::Send(socket,
                                            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
          }) {}

    std::string Url(std::string_view path) const { return server.Url(path); }
    std::string Last() {
        std::lock_guard lock(mutex);
        return requests.empty() ? std::string() : requests.back();
    }

private:
    std::mutex mutex;
    std::vector<std::string> requests;
    Testing::ScriptedServer server;
};

/// A port whose queue of connections is full, because nobody accepts them: a new connection never completes.
class FullQueue {
public:
    FullQueue() {
        const sockaddr_in address = Bound();
        port = ntohs(address.sin_port);
        for (int& filler : fillers) {
            filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
    }
    ~FullQueue() {
        for (const int filler : fillers) close(filler);
        close(listener);
    }
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
    }

private:
    sockaddr_in Bound() {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(listener, 0);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        return address;
    }

    int listener = -1;
    int port = 0;
    std::array<int, 3> fillers{};
};

/// One nginx for all cases: plain HTTP on the first port, TLS for "localhost" on the second.
class HttpTransfersTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        certificates = new Testing::TestCertificates({"localhost"});
        nginx = new Testing::Nginx(R"(
            server {
                listen 127.0.0.1:@PORT0@;
                root @ROOT@;
                keepalive_requests 1000;
                location = /echo {
                    return 200 "$request_method auth=$http_authorization encoding=$http_accept_encoding";
                }
                location = /connection { return 200 "$connection"; }
                location = /away { return 302 http://localhost:@PORT0@/echo; }
                location = /near { return 302 /echo; }
                location = /away-private { return 302 http://localhost:@PORT0@/private/plan.txt; }
                location = /near-private { return 302 /private/plan.txt; }
                location = /to-file { return 302 file:///etc/hostname; }
                location = /loop { return 302 /loop; }
                location /private/ {
                    auth_basic "Plans";
                    auth_basic_user_file @ROOT@/../users;
                }
            }
            server {
                listen 127.0.0.1:@PORT1@ ssl;
                ssl_certificate @CERT@;
                ssl_certificate_key @KEY@;
                location = /echo { return 200 "secure"; }
            }
        )",
                                   2, certificates);
        const auto root = nginx->Root();
        std::filesystem::create_directories(root / "private");
        std::ofstream(root / "../users") << "visitor:{PLAIN}open sesame\n";
        std::ofstream(root / "private/plan.txt") << "floor one";
        std::ofstream(root / "hello.txt") << "Hello";
        std::string large(3 * 1024 * 1024 + 17, '\0');
        for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7919 % 251);
        std::ofstream(root / "large.bin", std::ios::binary) << large;
    }
    static void TearDownTestSuite() {
        delete nginx;
        delete certificates;
    }

    static std::string Large() {
        std::ifstream file(nginx->Root() / "large.bin", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    static std::string SecureUrl(std::string_view host, std::string_view path) {
        return "https://" + std::string(host) + ":" + std::to_string(nginx->Port(1)) + std::string(path);
    }

    static inline Testing::TestCertificates* certificates = nullptr;
    static inline Testing::Nginx* nginx = nullptr;

    HttpTransfers transfers{{.caFile = certificates->authority}};
    Testing::TempFolder folder;
};

TEST_F(HttpTransfersTest, GetAndHeadGiveTheAnswerAndItsHeaders) {
    const Outcome got = Exchange(transfers, HttpGet(nginx->Url("/hello.txt")));
    EXPECT_TRUE(got.onTransferThread);
    EXPECT_TRUE(got.response.Succeeded());
    EXPECT_EQ(got.response.status, 200);
    EXPECT_EQ(got.response.statusMessage, "OK");
    EXPECT_EQ(got.response.body, "Hello");
    EXPECT_EQ(got.response.Header("content-length"), "5");
    EXPECT_TRUE(got.response.Header("ETAG"));
    EXPECT_TRUE(got.response.Header("Last-Modified"));

    const Outcome head = Exchange(transfers, HttpHead(nginx->Url("/hello.txt")));
    EXPECT_TRUE(head.response.Succeeded());
    EXPECT_EQ(head.response.body, "");
    EXPECT_EQ(head.response.Header("Content-Length"), "5");
    EXPECT_EQ(head.response.Header("ETag"), got.response.Header("ETag"));

    const Outcome missing = Exchange(transfers, HttpGet(nginx->Url("/nothing-here")));
    EXPECT_EQ(missing.response.end, HttpEnd::Answered);
    EXPECT_FALSE(missing.response.Succeeded());
    EXPECT_EQ(missing.response.status, 404);
    EXPECT_EQ(missing.response.statusMessage, "Not Found");
    EXPECT_THAT(missing.response.error, HasSubstr("404"));
}

TEST_F(HttpTransfersTest, CredentialsGoOnlyWithBothPartsAndOnlyToTheirOwnHost) {
    HttpRequest request = HttpGet(nginx->Url("/private/plan.txt"));
    EXPECT_EQ(Exchange(transfers, request).response.status, 401);
    request.user = "visitor";
    EXPECT_EQ(Exchange(transfers, request).response.status, 401) << "a user without a password sends nothing";
    request.password = "open sesame";
    const Outcome allowed = Exchange(transfers, request);
    EXPECT_EQ(allowed.response.status, 200);
    EXPECT_EQ(allowed.response.body, "floor one");

    HttpRequest near = HttpGet(nginx->Url("/near"));
    near.user = "visitor";
    near.password = "open sesame";
    near.headers = {{"Authorization", "Basic dmlzaXRvcjpvcGVuIHNlc2FtZQ=="}};
    EXPECT_THAT(Exchange(transfers, near).response.body, HasSubstr("auth=Basic"));

    HttpRequest away = near;
    away.url = nginx->Url("/away");
    const Outcome moved = Exchange(transfers, away);
    EXPECT_EQ(moved.response.status, 200);
    EXPECT_THAT(moved.response.effectiveUrl, HasSubstr("localhost"));
    EXPECT_THAT(moved.response.body, HasSubstr("auth= ")) << "credentials leaked to another host";

    HttpRequest protectedNear = request;
    protectedNear.url = nginx->Url("/near-private");
    EXPECT_EQ(Exchange(transfers, protectedNear).response.status, 200);
    HttpRequest protectedAway = request;
    protectedAway.url = nginx->Url("/away-private");
    EXPECT_EQ(Exchange(transfers, protectedAway).response.status, 401);
}

TEST_F(HttpTransfersTest, RedirectsStayOnTheWeb) {
    const Outcome toFile = Exchange(transfers, HttpGet(nginx->Url("/to-file")));
    EXPECT_EQ(toFile.response.end, HttpEnd::Refused);
    EXPECT_EQ(toFile.response.error, "The server sent the request on to an address that is not allowed.")
        << "a refused redirect must not read as its status line";
    EXPECT_EQ(toFile.response.body, "");
    EXPECT_EQ(Exchange(transfers, HttpGet(nginx->Url("/loop"))).response.end, HttpEnd::Failed);
    EXPECT_EQ(Exchange(transfers, HttpGet("file:///etc/hostname")).response.end, HttpEnd::Refused);
}

TEST_F(HttpTransfersTest, TheWireGetsExactBodiesEscapedAddressesAndNoEncodingRequest) {
    RecordingServer server;
    EXPECT_TRUE(Exchange(transfers, HttpPostRaw(server.Url("/raw"), "abc")).response.Succeeded());
    std::string sent = server.Last();
    EXPECT_THAT(sent, HasSubstr("POST /raw HTTP/1.1"));
    EXPECT_THAT(sent, HasSubstr("Content-Length: 3\r\n"));
    EXPECT_TRUE(sent.ends_with("\r\n\r\nabc"));
    EXPECT_THAT(sent, Not(HasSubstr("Content-Type")));
    EXPECT_THAT(sent, Not(HasSubstr("Expect")));

    HttpRequest form = HttpPostForm(server.Url("/login"), {{"login", "anne@example.com"}, {"password", "a&b c"}});
    form.headers.emplace_back("X-Client", "plans");
    Exchange(transfers, form);
    sent = server.Last();
    EXPECT_THAT(sent, HasSubstr("Content-Type: application/x-www-form-urlencoded\r\n"));
    EXPECT_THAT(sent, HasSubstr("X-Client: plans\r\n"));
    EXPECT_TRUE(sent.ends_with("login=anne%40example.com&password=a%26b%20c"));

    const std::string url = server.Url("/plans/étage 1.xml?floor=rez de chaussée");
    const Outcome escaped = Exchange(transfers, HttpGet(url));
    EXPECT_TRUE(escaped.response.Succeeded()) << escaped.response.error;
    sent = server.Last();
    EXPECT_THAT(sent, HasSubstr("GET /plans/%C3%A9tage%201.xml?floor=rez%20de%20chauss%C3%A9e HTTP/1.1"));
    EXPECT_THAT(sent, Not(HasSubstr("ccept-Encoding")));
    EXPECT_THAT(Exchange(transfers, HttpGet(nginx->Url("/echo"))).response.body, testing::EndsWith("encoding="));
}

TEST_F(HttpTransfersTest, LargeBodiesStreamToAFileWithProgressAndFailuresLeaveItWhole) {
    HttpRequest request = HttpGet(nginx->Url("/large.bin"));
    request.bodyFile = folder / "downloads/large.bin";
    const Outcome got = Exchange(transfers, request);
    ASSERT_TRUE(got.response.Succeeded()) << got.response.error;
    EXPECT_EQ(got.response.body, "");
    const std::string expected = Large();
    EXPECT_EQ(folder.Read("downloads/large.bin"), expected);
    ASSERT_FALSE(got.progress.empty());
    EXPECT_EQ(got.progress.back(), std::pair(std::ssize(expected), std::ssize(expected)));
    EXPECT_TRUE(std::ranges::is_sorted(got.progress, {}, [](const auto& step) { return step.first; }));

    request.url = nginx->Url("/gone.bin");
    const Outcome failed = Exchange(transfers, request);
    EXPECT_EQ(failed.response.status, 404);
    EXPECT_THAT(failed.response.body, HasSubstr("404")) << "an error page stays in memory";
    EXPECT_EQ(folder.Read("downloads/large.bin"), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "downloads"), {}), 1) << "no part file left";
}

TEST_F(HttpTransfersTest, ConnectionsAreReusedAndLimited) {
    const std::string first = Exchange(transfers, HttpGet(nginx->Url("/connection"))).response.body;
    EXPECT_EQ(Exchange(transfers, HttpGet(nginx->Url("/connection"))).response.body, first);

    HttpTransfers single({.maxConnections = 1, .maxConnectionsPerHost = 1});
    std::vector<std::future<Outcome>> running;
    for (int i = 0; i < 4; ++i) running.push_back(Begin(single, HttpGet(nginx->Url("/connection"))));
    std::set<std::string> connections;
    for (auto& outcome : running) connections.insert(outcome.get().response.body);
    EXPECT_EQ(connections.size(), 1u);
}

TEST_F(HttpTransfersTest, CertificatesAndHostNamesAreChecked) {
    const Outcome trusted = Exchange(transfers, HttpGet(SecureUrl("localhost", "/echo")));
    EXPECT_EQ(trusted.response.body, "secure") << trusted.response.error;

    const Outcome wrongHost = Exchange(transfers, HttpGet(SecureUrl("127.0.0.1", "/echo?key=hidden")));
    EXPECT_EQ(wrongHost.response.end, HttpEnd::CertificateRefused);
    EXPECT_THAT(wrongHost.response.error, Not(HasSubstr("hidden")));

    HttpTransfers systemStore;
    EXPECT_EQ(Exchange(systemStore, HttpGet(SecureUrl("localhost", "/echo"))).response.end,
              HttpEnd::CertificateRefused);
}

TEST_F(HttpTransfersTest, EachBrokenServerGivesItsOwnFailure) {
    Testing::ScriptedServer silent([](int socket, const std::atomic<bool>& stopping) {
        Testing::ScriptedServer::ReadHeaders(socket);
        while (!stopping) std::this_thread::sleep_for(10ms);
    });
    Testing::ScriptedServer cut([](int socket, const std::atomic<bool>&) {
        Testing::ScriptedServer::ReadHeaders(socket);
        Testing::ScriptedServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a bit");
    });

    HttpRequest quiet = HttpGet(silent.Url("/plan?token=s3cret"));
    quiet.totalTimeout = 300ms;
    const Outcome timedOut = Exchange(transfers, quiet);
    EXPECT_EQ(timedOut.response.end, HttpEnd::TimedOut);
    EXPECT_THAT(timedOut.response.error, Not(HasSubstr("s3cret")));

    HttpRequest truncated = HttpGet(cut.Url("/plan"));
    truncated.bodyFile = folder / "plan.xml";
    const Outcome cutShort = Exchange(transfers, truncated);
    EXPECT_EQ(cutShort.response.end, HttpEnd::Cut);
    EXPECT_EQ(cutShort.response.error, "The connection was cut before the whole answer arrived.");
    EXPECT_FALSE(cutShort.response.Succeeded());
    EXPECT_FALSE(std::filesystem::exists(folder / "plan.xml"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "no part file left";

    const Testing::RefusingPort refusing;
    const std::string nobody = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/x?token=s3cret";
    const Outcome unreachable = Exchange(transfers, HttpGet(nobody));
    EXPECT_EQ(unreachable.response.end, HttpEnd::Unreachable);
    EXPECT_EQ(unreachable.response.status, -1);
    EXPECT_THAT(unreachable.response.error, Not(HasSubstr("s3cret")));

    const FullQueue full;
    HttpRequest unanswered = HttpGet(full.Url("/plan"));
    unanswered.connectTimeout = 300ms;
    EXPECT_EQ(Exchange(transfers, unanswered).response.end, HttpEnd::ConnectTimedOut);
    HttpRequest handshake = HttpGet("https://127.0.0.1:" + std::to_string(silent.Port()) + "/plan");
    handshake.connectTimeout = 300ms;
    EXPECT_EQ(Exchange(transfers, handshake).response.end, HttpEnd::ConnectTimedOut) << "TLS never began";

    HttpTransfers::Id id = 0;
    std::future<Outcome> waiting = Begin(transfers, HttpGet(silent.Url("/plan")), &id);
    transfers.Abort(id);
    EXPECT_EQ(waiting.get().response.end, HttpEnd::Aborted);
}

TEST_F(HttpTransfersTest, AServerThatFallsSilentIsLeftAfterTheConnectTimeOut) {
    // Silent from the start, or after the headers and a first part of the body: either way nothing moves any more.
    Testing::ScriptedServer mute([](int socket, const std::atomic<bool>& stopping) {
        Testing::ScriptedServer::ReadHeaders(socket);
        while (!stopping) std::this_thread::sleep_for(10ms);
    });
    Testing::ScriptedServer stalling([](int socket, const std::atomic<bool>& stopping) {
        Testing::ScriptedServer::ReadHeaders(socket);
        Testing::ScriptedServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nthe first bytes");
        while (!stopping) std::this_thread::sleep_for(10ms);
    });
    for (const Testing::ScriptedServer* server : {&mute, &stalling}) {
        HttpRequest request = HttpGet(server->Url("/catalogue.xml"));
        request.connectTimeout = 300ms;  // the total time-out stays at its ten minutes
        request.bodyFile = folder / "catalogue.xml";
        const Outcome stalled = Exchange(transfers, request);
        EXPECT_EQ(stalled.response.end, HttpEnd::Stalled);
        EXPECT_EQ(stalled.response.error, "The server stopped answering.");
        EXPECT_FALSE(stalled.response.Succeeded());
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "no part file left";
    }
}

TEST_F(HttpTransfersTest, ABodyFileThatTheDiskRefusesSaysWhy) {
    using Kind = Testing::RefusingFolder::Kind;
    for (const auto& [kind, end, says] : {std::tuple{Kind::Full, HttpEnd::DiskFull, "The disk is full"},
                                          std::tuple{Kind::ReadOnly, HttpEnd::NotWritable, "cannot be written"}}) {
        const Testing::RefusingFolder refusing(kind);
        if (!refusing.Available()) GTEST_SKIP() << "no small or read-only file system can be made here";
        HttpRequest request = HttpGet(nginx->Url("/large.bin"));
        request.bodyFile = refusing / "large.bin";
        const Outcome refused = Exchange(transfers, request);
        EXPECT_EQ(refused.response.end, end);
        EXPECT_THAT(refused.response.error, HasSubstr(says));
        EXPECT_FALSE(std::filesystem::exists(refusing / "large.bin"));
    }
}

TEST_F(HttpTransfersTest, PolledRequestsReadLocalFilesByTheirPlainPath) {
    const auto file = folder.Write("a b/#1 100%.json", R"({"floors": 3})");
    HttpRequest request = HttpGet("file://" + file.string());
    EXPECT_EQ(Exchange(transfers, request).response.end, HttpEnd::Refused);
    request.allowFileUrls = true;
    const Outcome read = Exchange(transfers, request);
    EXPECT_TRUE(read.onTransferThread);
    EXPECT_TRUE(read.response.Succeeded());
    EXPECT_EQ(read.response.body, R"({"floors": 3})");

    request.url += ".missing";
    const Outcome missing = Exchange(transfers, request);
    EXPECT_EQ(missing.response.end, HttpEnd::Failed);
    EXPECT_FALSE(missing.response.Succeeded());
}

}  // namespace
}  // namespace Engine

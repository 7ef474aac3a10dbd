/*
 * Runs HTTP exchanges on one thread of its own with curl's multi interface. Start and Abort only
 * leave a Transfer or an id in a queue under a mutex and wake that thread; Worker::Run takes the
 * queues over, drives curl and alone touches the active transfers. curl calls back into a Transfer
 * for headers, body and progress, and Conclude then turns curl's result into an HttpEnd and a
 * message. An exchange leaves through Worker::Finish, which calls its listener on the transfer
 * thread. A body meant for a file grows under an unfinished name and is renamed only when
 * complete.
 */
#include "engine/io/http_transfers.h"

#include <curl/curl.h>
#include <fmt/core.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/files.h"
#include "engine/io/curl_global.h"
#include "engine/text/strings.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

bool HasScheme(std::string_view url, std::string_view scheme) {
    return StartsWithIgnoringCase(url, scheme) && url.substr(scheme.size()).starts_with("://");
}

/// The address that goes on the wire: an international host name in its ASCII form, and whatever no address may
/// hold percent-encoded. The caller's own text stays as it was.
std::string TransferUrl(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == url.npos) return EscapeUrl(url);
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);

    const std::size_t at = authority.rfind('@');
    const std::size_t hostStart = at == authority.npos ? 0 : at + 1;
    std::size_t hostEnd = authority.find(':', hostStart);
    // An IPv6 host has colons of its own: [::1]:80 must be cut after the bracket, at 5, not at its
    // first colon.
    if (authority.substr(hostStart).starts_with('[')) hostEnd = authority.find(']', hostStart) + 1;
    hostEnd = std::min(hostEnd, authority.size());
    std::string host(authority.substr(hostStart, hostEnd - hostStart));
    if (std::ranges::any_of(host, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        if (auto ascii = DomainToAscii(host)) host = *ascii;
    }
    return std::string(url.substr(0, authorityStart)) + EscapeUrl(authority.substr(0, hostStart)) + host +
           EscapeUrl(authority.substr(hostEnd)) + EscapeUrl(url.substr(authorityEnd));
}

/// A failure message that may be shown or logged: no query, fragment or password of the address survives in it.
std::string WithoutSecrets(std::string message, const HttpRequest& request, std::string_view wireUrl) {
    for (const std::string_view url : {std::string_view(request.url), wireUrl}) {
        if (url.empty()) continue;
        message = ReplaceAll(message, url, UrlWithoutSecrets(url));
        const std::size_t query = url.find_first_of("?#");
        // The query is also removed where it stands without the rest of the address. A bare ? at
        // the end is left out, or each question mark in the message would vanish.
        if (query != url.npos && query + 1 < url.size()) message = ReplaceAll(message, url.substr(query), "");
    }
    if (!request.password.empty()) message = ReplaceAll(message, request.password, "***");
    return message;
}

/// `totalTimeout` tells a connection that never came from one that came but took too long in all.
HttpEnd EndOf(CURLcode code, CURL* easy, std::chrono::milliseconds totalTimeout) {
    switch (code) {
        case CURLE_OK:
            return HttpEnd::Answered;
        // curl uses one code for both time-outs. A connection that stood, or a run that used its
        // whole limit, counts as TimedOut: with a limit of 10 seconds, elapsed must reach
        // 10,000,000 microseconds. A shorter run without a connection is put down to the connect
        // time-out.
        case CURLE_OPERATION_TIMEDOUT: {
            curl_off_t connected = 0;
            curl_off_t secured = 0;
            curl_off_t elapsed = 0;
            char* scheme = nullptr;
            curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
            curl_easy_getinfo(easy, CURLINFO_APPCONNECT_TIME_T, &secured);
            curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &elapsed);
            curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme);
            // The connect time-out covers the TLS handshake too.
            const bool secure = scheme && EqualsIgnoringCase(scheme, "https");
            const bool ready = connected > 0 && (!secure || secured > 0);
            const bool allTimeUsed = elapsed >= std::chrono::microseconds(totalTimeout).count();
            return ready || allTimeUsed ? HttpEnd::TimedOut : HttpEnd::ConnectTimedOut;
        }
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpEnd::Unreachable;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:  // no store to check it against
            return HttpEnd::CertificateRefused;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return HttpEnd::Cut;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpEnd::Refused;
        default:
            return HttpEnd::Failed;
    }
}

/// How a write of a body file failed, as a person is told it.
struct WriteFailure {
    HttpEnd end = HttpEnd::Failed;
    std::string message;
};

/// `code` is what the stream left in errno, which it does not always set: the folder tells where it says nothing.
WriteFailure FailedWrite(int code, const fs::path& file) {
    WriteTrouble trouble = WriteTroubleOf(code);
    if (trouble == WriteTrouble::Other) trouble = WriteTroubleAt(file.parent_path());
    switch (trouble) {
        case WriteTrouble::DiskFull:
            return {HttpEnd::DiskFull, WriteFailureText(trouble, file)};
        case WriteTrouble::NotWritable:
            return {HttpEnd::NotWritable, WriteFailureText(trouble, file)};
        case WriteTrouble::Other:
            break;
    }
    return {HttpEnd::Failed, WriteFailureText(code, file)};
}

/// What a person is told when an exchange ended without a whole answer; empty where the client's own reason says
/// more (a refused certificate, a malformed address).
std::string Explanation(HttpEnd end, int status) {
    switch (end) {
        case HttpEnd::Cut:
            return "The connection was cut before the whole answer arrived.";
        case HttpEnd::Stalled:
            return "The server stopped answering.";
        case HttpEnd::TimedOut:
            return "The transfer took longer than its time limit.";
        case HttpEnd::ConnectTimedOut:
            return "The server did not accept the connection in time.";
        case HttpEnd::Unreachable:
            return "The server cannot be reached.";
        case HttpEnd::Refused:
            // A 3xx status here means that the refused address was the target of a redirect, not
            // the one the caller gave. Otherwise the empty result makes Conclude fall back to
            // curl's own text.
            if (status >= 300 && status < 400) return "The server sent the request on to an address that is not allowed.";
            return {};
        default:
            return {};
    }
}

struct CurlHeaderList {
    ~CurlHeaderList() { curl_slist_free_all(list); }
    void Add(const std::string& line) {
        // curl_slist_append returns null when it fails and leaves the list as it was, so the old
        // head is kept and that one line is dropped.
        if (curl_slist* longer = curl_slist_append(list, line.c_str())) list = longer;
    }
    curl_slist* list = nullptr;
};

/// One exchange in flight. curl holds its address, so it never moves.
struct Transfer {
    HttpTransfers::Id id = 0;
    HttpRequest request;
    HttpListener listener;
    std::string wireUrl;

    CURL* easy = nullptr;
    CurlHeaderList headers;
    char errorText[CURL_ERROR_SIZE] = {};

    HttpResponse response;
    std::int64_t reportedReceived = -1;
    std::int64_t reportedExpected = -1;

    // Names the unfinished file that belongs to this transfer; DropPartFile deletes whatever
    // stands here. It is cleared after the rename and after a failed open.
    fs::path partFile;
    std::ofstream file;
    bool bodyToFile = false;
    bool bodyStarted = false;
    std::optional<WriteFailure> writeFailure;

    /// When a byte last moved, either way; a connected exchange that stays still longer than its connect time-out
    /// is ended as Stalled.
    std::chrono::steady_clock::time_point lastActivity;
    bool connected = false;
    bool stalled = false;
    bool quietReported = false;
    static constexpr std::chrono::seconds kQuiet{1};

    void Moved() { lastActivity = std::chrono::steady_clock::now(); }

    ~Transfer() {
        // The handle goes first, while the header list, the error buffer and the request body that
        // it points to still exist.
        if (easy) curl_easy_cleanup(easy);
        DropPartFile();
    }

    void DropPartFile() {
        if (file.is_open()) file.close();
        if (!partFile.empty()) {
            std::error_code ignored;
            fs::remove(partFile, ignored);
            partFile.clear();
        }
    }

    /// Every line of every header block: the block of the final answer replaces those of redirects and interim ones.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        transfer.Moved();
        const std::string_view line(data, size * count);
        const std::string_view text = Trim(line);
        // A status line starts a new block. HTTP/1.1 404 Not Found gives status 404 and, from the
        // second space on, the message Not Found; HTTP/2 200 has no third part, so the message
        // stays empty for Conclude to fill.
        if (line.starts_with("HTTP/")) {
            transfer.response.headers.clear();
            const std::vector<std::string> parts = Split(text, " ");
            transfer.response.status = parts.size() > 1 ? std::atoi(parts[1].c_str()) : -1;
            const std::size_t reason = parts.size() > 2 ? text.find(' ', text.find(' ') + 1) : text.npos;
            transfer.response.statusMessage =
                reason == text.npos ? std::string() : std::string(Trim(text.substr(reason)));
        } else if (const std::size_t colon = text.find(':'); colon != text.npos) {
            transfer.response.headers.emplace_back(Trim(text.substr(0, colon)), Trim(text.substr(colon + 1)));
        }
        return size * count;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        transfer.Moved();
        const std::size_t length = size * count;
        // The first piece decides where the whole body goes. Only a 2xx answer goes to the file;
        // an error page stays in memory, where it cannot replace the target. OpenPartFile returns
        // true on failure, hence the negation, and Conclude later pairs the write error with
        // writeFailure.
        if (!transfer.bodyStarted) {
            transfer.bodyStarted = true;
            transfer.bodyToFile = transfer.request.bodyFile && transfer.IsSuccessStatus() && !transfer.OpenPartFile();
            if (transfer.writeFailure) return CURL_WRITEFUNC_ERROR;
        }
        if (!transfer.bodyToFile) {
            transfer.response.body.append(data, length);
            return length;
        }
        // Cleared because the stream may fail without setting errno, and an older value would then
        // be taken for the reason.
        errno = 0;
        transfer.file.write(data, static_cast<std::streamsize>(length));
        if (!transfer.file) {
            transfer.writeFailure = FailedWrite(errno, *transfer.request.bodyFile);
            return CURL_WRITEFUNC_ERROR;
        }
        return length;
    }

    static int OnProgress(void* self, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t sent) {
        auto& transfer = *static_cast<Transfer*>(self);
        // Runs before the counts are compared below, because sent bytes are movement too but are
        // not reported. A return of 1 makes curl end the transfer; the flag lets Conclude tell
        // this from other failures.
        if (transfer.StandsStill(received + sent)) {
            transfer.stalled = true;
            return 1;
        }
        // Reported once per exchange, connected or not: after more than a second of stillness,
        // HttpClient's listener lets go of its pending work.
        if (!transfer.quietReported && std::chrono::steady_clock::now() - transfer.lastActivity > kQuiet) {
            transfer.quietReported = true;
            if (transfer.listener.onQuiet) transfer.listener.onQuiet();
        }
        if (received == transfer.reportedReceived && expected == transfer.reportedExpected) return 0;
        transfer.reportedReceived = received;
        transfer.reportedExpected = expected;
        if (transfer.listener.onProgress) transfer.listener.onProgress(received, expected);
        return 0;
    }

    /// Called about once a second at least. The connect time-out rules until the connection stands; from then on
    /// the clock restarts with every byte that moves.
    bool StandsStill(std::int64_t moved) {
        // Stillness is not judged before the connection stands, so a slow handshake is left to
        // curl's own connect time-out. Then the clock starts afresh. With a connect time-out of 10
        // seconds, a transfer whose last byte moved at second 30 is still running at 40 and ends
        // at the first check after it.
        if (!connected) {
            // As for the connect time-out, a secure connection stands once its handshake is done.
            curl_off_t connectedAt = 0;
            char* scheme = nullptr;
            curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme);
            const bool secure = scheme && EqualsIgnoringCase(scheme, "https");
            curl_easy_getinfo(easy, secure ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connectedAt);
            if (connectedAt <= 0) return false;
            connected = true;
            Moved();
        }
        if (moved != movedSoFar) {
            movedSoFar = moved;
            Moved();
        }
        return std::chrono::steady_clock::now() - lastActivity > request.connectTimeout;
    }
    std::int64_t movedSoFar = 0;

    bool IsSuccessStatus() const {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return status >= 200 && status < 300;
    }

    /// Returns true when it failed, with the reason in writeFailure.
    bool OpenPartFile() {
        const fs::path& target = *request.bodyFile;
        // An error here is not reported by itself: without the folder, the open below fails and
        // gives the reason.
        std::error_code error;
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
        partFile = UnfinishedNameOf(target);
        errno = 0;
        file.open(partFile, std::ios::binary | std::ios::trunc);
        if (!file) {
            writeFailure = FailedWrite(errno, target);
            partFile.clear();
            return true;
        }
        return false;
    }

    /// Moves a finished body file into place; returns the failure, if any.
    std::optional<WriteFailure> KeepBodyFile() {
        if (!bodyToFile) {
            // curl does not call OnBody for an empty answer, so a 204 or an empty 200 opens its
            // file here. HEAD never has a body and leaves the target alone.
            const bool emptyBody = response.status >= 200 && response.status < 300 && !bodyStarted;
            if (request.bodyFile && request.method != HttpMethod::Head && emptyBody) {
                // An empty body still makes a file.
                if (OpenPartFile()) return writeFailure;
                bodyToFile = true;
            } else {
                return {};
            }
        }
        errno = 0;
        // Buffered bytes are flushed no later than here, so a full disk may show up only now. A
        // write that failed earlier also leaves the stream failed and is caught by the same test.
        file.close();
        if (!file) return FailedWrite(errno, *request.bodyFile);
        std::error_code error;
        // Until this succeeds the target keeps its former content. Clearing partFile afterwards
        // ends the transfer's claim on the file, so the destructor has nothing to delete.
        fs::rename(partFile, *request.bodyFile, error);
        if (error) return FailedWrite(error.value(), *request.bodyFile);
        partFile.clear();
        return {};
    }

    void Configure(const HttpSettings& settings) {
        wireUrl = TransferUrl(request.url);
        easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_URL, wireUrl.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // The redirect list is set too, so that a server cannot send the request on to file or
        // another scheme.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));
        curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.userAgent.c_str());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        // Large bodies that go to a file arrive in larger pieces: fewer calls and fewer writes.
        if (request.bodyFile) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        // Without this curl never calls OnProgress, and stalls and quiet spells would go
        // unnoticed.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        Moved();

        if (request.HasCredentials()) {
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
            curl_easy_setopt(easy, CURLOPT_USERNAME, request.user.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, request.password.c_str());
        }

        switch (request.method) {
            case HttpMethod::Get:
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case HttpMethod::Head:
                curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
                break;
            case HttpMethod::Post:
                // The explicit size lets a body hold NUL bytes. curl keeps only the pointer, so
                // request.body must not change while the transfer runs.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
                // curl would otherwise label every body as a form, and pause large ones for a "100 Continue".
                const bool typed = std::ranges::any_of(request.headers, [](const auto& header) {
                    return EqualsIgnoringCase(header.first, "Content-Type");
                });
                if (!typed) headers.Add("Content-Type:");
                headers.Add("Expect:");
                break;
        }
        for (const auto& [name, value] : request.headers) {
            // A semicolon is curl's sign for a header without a value: X-Mark with an empty value
            // becomes "X-Mark;" and is sent, while "X-Mark:" would remove it.
            headers.Add(value.empty() ? name + ";" : name + ": " + value);
        }
        // Handed over last, because the head is null until the first Add. curl does not copy the
        // list.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
    }

    // Settles status, end and message in that order. Only an answered exchange may keep its body
    // file, which can still change the end to a write failure; after that any end but Answered
    // deletes the part file. The message is cleaned last so that this covers the text of each
    // branch.
    void Conclude(CURLcode code) {
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective) response.effectiveUrl = effective;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status > 0) response.status = static_cast<int>(status);
        if (response.status > 0 && response.statusMessage.empty()) {
            response.statusMessage = StandardStatusMessage(response.status);
        }

        // OnProgress ended a stalled transfer itself, which EndOf would report as Failed.
        response.end = stalled ? HttpEnd::Stalled : EndOf(code, easy, request.totalTimeout);
        if (code == CURLE_WRITE_ERROR && writeFailure) {
            response.end = writeFailure->end;
            response.error = writeFailure->message;
        } else if (code != CURLE_OK) {
            response.error = Explanation(response.end, response.status);
            if (response.error.empty()) response.error = errorText[0] ? errorText : curl_easy_strerror(code);
        }
        if (response.end == HttpEnd::Answered) {
            if (std::optional<WriteFailure> failure = KeepBodyFile()) {
                response.end = failure->end;
                response.error = std::move(failure->message);
            } else if (!response.Succeeded()) {
                // An answer such as 404 stays Answered and keeps its body; only the error text is
                // added.
                response.error = fmt::format("The server answered {} {}.", response.status, response.statusMessage);
            }
        }
        if (response.end != HttpEnd::Answered) DropPartFile();
        response.error = WithoutSecrets(std::move(response.error), request, wireUrl);
    }

    /// Polled requests may read local files; they take the path exactly as written.
    void ReadLocalFile() {
        std::string_view path = std::string_view(request.url).substr(std::string_view("file://").size());
        if (path.starts_with("localhost/")) path.remove_prefix(std::string_view("localhost").size());
        response.effectiveUrl = request.url;
        std::ifstream in{fs::path(path), std::ios::binary};
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (!in.is_open() || in.bad() || fs::is_directory(fs::path(path))) {
            response.end = HttpEnd::Failed;
            response.error = fmt::format("Cannot read {}.", path);
            return;
        }
        response.end = HttpEnd::Answered;
        response.status = 200;
        response.statusMessage = "OK";
        if (listener.onProgress) listener.onProgress(std::ssize(bytes), std::ssize(bytes));
        if (request.bodyFile) {
            bodyToFile = !OpenPartFile();
            if (bodyToFile) file.write(bytes.data(), std::ssize(bytes));
            // A failed open has left its reason in writeFailure; a failed write shows when
            // KeepBodyFile closes the stream.
            if (std::optional<WriteFailure> failure = bodyToFile ? KeepBodyFile() : writeFailure) {
                response.end = failure->end;
                response.error = std::move(failure->message);
                DropPartFile();
            }
        } else {
            response.body = std::move(bytes);
        }
    }
};

}  // namespace

void Detail::InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The mutex guards the two queues, stopping and lastId, which other threads reach. While the
// thread runs, multi and active belong to it, except that others may wake multi.
struct HttpTransfers::Worker {
    explicit Worker(HttpSettings chosen) : settings(std::move(chosen)) {
        Detail::InitialiseCurlOnce();
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(settings.maxConnections));
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(settings.maxConnectionsPerHost));
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(settings.maxConnections));
        thread = std::thread([this] { Run(); });
    }

    // The join comes before the cleanup, as Run still removes its handles from multi. Exchanges
    // still open are finished as Aborted, so their listeners are called while this waits.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> arrived;
            std::vector<Id> aborted;
            bool stop = false;
            {
                // Swapping keeps the lock short, and no listener or curl call runs under it.
                std::lock_guard lock(mutex);
                arrived.swap(incoming);
                aborted.swap(abortions);
                stop = stopping;
            }
            // Begin goes first: when Start and Abort fall into the same round, the id must already
            // be active, or the abort would be dropped and the exchange would run on.
            for (auto& transfer : arrived) Begin(std::move(transfer));
            for (const Id id : aborted) Abort(id);
            if (stop) break;

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                Transfer* transfer = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
                // Read before the handle is removed, since that makes the message invalid.
                const CURLcode code = message->data.result;
                curl_multi_remove_handle(multi, transfer->easy);
                transfer->Conclude(code);
                Finish(transfer->id);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        std::vector<Id> remaining;
        for (const auto& [id, transfer] : active) remaining.push_back(id);
        for (const Id id : remaining) Abort(id);
    }

    void Begin(std::unique_ptr<Transfer> transfer) {
        const Id id = transfer->id;
        // Entered into active first, because Finish looks the transfer up there, for local files
        // too. Without allowFileUrls a file address goes to curl, which accepts only http and
        // https here.
        Transfer& started = *active.emplace(id, std::move(transfer)).first->second;
        if (started.request.allowFileUrls && HasScheme(started.request.url, "file")) {
            started.ReadLocalFile();
            Finish(id);
            return;
        }
        started.Configure(settings);
        curl_multi_add_handle(multi, started.easy);
    }

    void Abort(Id id) {
        const auto found = active.find(id);
        // The exchange may have ended before the abort arrived; it then has its completion and
        // gets no second one.
        if (found == active.end()) return;
        Transfer& transfer = *found->second;
        if (transfer.easy) curl_multi_remove_handle(multi, transfer.easy);
        transfer.DropPartFile();
        transfer.response.end = HttpEnd::Aborted;
        transfer.response.error = "The transfer was aborted.";
        Finish(id);
    }

    void Finish(Id id) {
        const auto found = active.find(id);
        // Needs an active id. The transfer leaves the map before its listener is called, and it is
        // destroyed on return.
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        active.erase(found);
        if (transfer->listener.onFinished) transfer->listener.onFinished(std::move(transfer->response));
    }

    HttpSettings settings;
    CURLM* multi = nullptr;
    std::map<Id, std::unique_ptr<Transfer>> active;  // Touched by the transfer thread only.

    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<Id> abortions;
    bool stopping = false;
    // Ids start at 1, so the 0 of an HttpCall not yet started matches none.
    Id lastId = 0;

    std::thread thread;
};

HttpTransfers::HttpTransfers(HttpSettings settings) : worker(std::make_unique<Worker>(std::move(settings))) {}

HttpTransfers::~HttpTransfers() = default;

HttpTransfers::Id HttpTransfers::Start(HttpRequest request, HttpListener listener) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->listener = std::move(listener);
    Id id = 0;
    {
        // Number and queue place are given under one lock, so transfers begin in the order of
        // their ids.
        std::lock_guard lock(worker->mutex);
        id = transfer->id = ++worker->lastId;
        worker->incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(worker->multi);
    return id;
}

void HttpTransfers::Abort(Id transfer) {
    {
        // Only asks: the completion comes later from the transfer thread, and an id that has ended
        // is ignored.
        std::lock_guard lock(worker->mutex);
        worker->abortions.push_back(transfer);
    }
    curl_multi_wakeup(worker->multi);
}

const HttpSettings& HttpTransfers::Settings() const {
    return worker->settings;
}

}  // namespace Engine

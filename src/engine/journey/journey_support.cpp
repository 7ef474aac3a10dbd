/*
 * Gives journey steps their groundwork: scene objects and JSON values are read into forms that can
 * be compared or shown, and a sample server is run as a child process. Failures here mostly leave
 * as a StepFailed exception through Fail, while a JSON path that leads nowhere comes back as an
 * empty optional. Only the server keeps state between calls: Start ends the earlier child, gives
 * the new one a file to report through, polls that file for a port, and remembers the port for the
 * next start.
 */
#include "engine/journey/journey_state.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/files.h"

namespace Engine::JourneyPlay {

[[noreturn]] void Fail(std::string reason) {
    throw StepFailed{std::move(reason)};
}

std::string Shown(const Json& value) {
    return value.dump();
}

/// The text that a label shows, without the tags of a rich one.
std::string VisibleText(const Label& label) {
    if (auto* rich = dynamic_cast<const RichLabel*>(&label)) return rich->PlainText();
    return label.Text();
}

// The tail has to begin at a name boundary: "Button" matches "Menu/Button" but not
// "Menu/BigButton", where the character before it is "g". A tail that begins with "/" brings its
// own boundary.
bool PathEndsWith(const SceneObject& object, std::string_view tail) {
    const std::string path = object.Path();
    return path.size() >= tail.size() && std::string_view(path).substr(path.size() - tail.size()) == tail &&
           (path.size() == tail.size() || tail.front() == '/' || path[path.size() - tail.size() - 1] == '/');
}

/// Reads a member of a JSON value by a dotted path: "position.y", "items.0.name", "items.count".
std::optional<Json> Member(Json value, std::string_view path) {
    // Each round takes one part off the path and narrows the value to it. With {"position": [4, 7,
    // 2]}, "position.y" first picks the array, then "y" stands for index 1 and gives 7. An empty
    // path returns the value itself.
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        const std::string part(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        if (value.is_array()) {
            static const std::map<std::string, std::size_t> axes{{"x", 0}, {"y", 1}, {"z", 2}, {"w", 3},
                                                                 {"r", 0}, {"g", 1}, {"b", 2}, {"a", 3}};
            // Only arrays answer "count" with their size; in an object it is looked up as an
            // ordinary key.
            if (part == "count") {
                value = value.size();
                continue;
            }
            std::size_t index = 0;
            if (auto axis = axes.find(part); axis != axes.end()) {
                index = axis->second;
            } else if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0]))) {
                index = std::stoul(part);
            } else {
                return std::nullopt;
            }
            if (index >= value.size()) return std::nullopt;
            // The element lives inside the value it is about to replace, so it is copied out
            // first.
            value = Json(value[index]);
        } else if (value.is_object() && value.contains(part)) {
            value = Json(value[part]);
        } else {
            return std::nullopt;
        }
    }
    return value;
}

/// The described fields of an object as JSON, defaults included.
Json FieldsOf(const Object& object) {
    Json all = Json::object();
    const Instance instance = InstanceOf(object);
    for (const Field& field : object.Type().fields) {
        // A fresh value for each field: one whose Write throws is left out whole, and the others
        // still appear.
        Json value;
        try {
            field.Write(instance, ValueWriter(value));
        } catch (const std::exception&) {
            continue;
        }
        all[field.name] = value;
    }
    return all;
}

/// The settings that a journey may give, with the values that hold when it gives none.
const Json& DefaultSettings() {
    static const Json defaults = {{"size", {1280, 720}}, {"language", "en"}, {"platform", "Linux"}};
    return defaults;
}

int FreeLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) Fail("no socket could be opened to find a free port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, which has the system choose a free one; getsockname then
    // reads back which it was. The socket is closed on success and failure alike, before Fail can
    // throw.
    const bool found = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(probe);
    if (!found) Fail("no free port was found on the loopback address");
    return ntohs(address.sin_port);
}

void ServerProcess::Start(const std::filesystem::path& program, std::vector<std::string> arguments) {
    // The earlier server is ended and waited for first, so two never run under one ServerProcess.
    Stop();
    static int started = 0;
    // Process id and counter give each start its own file. One left under the same name is
    // removed, or its old port would pass for the new server's answer.
    const std::filesystem::path ready =
        std::filesystem::temp_directory_path() / fmt::format("morvane-journey-server-{}-{}", ::getpid(), ++started);
    std::filesystem::remove(ready);
    arguments.insert(arguments.begin(), program.string());
    // A port learnt in an earlier start is asked for again: after a first start that reported
    // 41873, the next one passes "--port 41873".
    if (port > 0) {
        arguments.insert(arguments.end(), {"--port", std::to_string(port)});
    } else {
        arguments.emplace_back("--any-port");
    }
    // Holding its input ties the server to this process: were the application to crash, the server would end
    // too instead of keeping the journey's output open.
    arguments.insert(arguments.end(), {"--ready-file", ready.string(), "--while-input-open"});
    try {
        child = std::make_unique<ChildProcess>(arguments, ChildPipes{.input = true});
    } catch (const std::exception& error) {
        Fail(fmt::format("the sample server {} could not be started: {}", program.string(), error.what()));
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (true) {
        // For a file that does not exist yet, file_size sets the error and returns the largest
        // value, which is above 0. The error has to be tested as well before the file is read.
        std::error_code missing;
        // The line is whole once its line feed is there.
        if (std::filesystem::file_size(ready, missing) > 0 && !missing && ReadFile(ready).ends_with('\n')) {
            const int listening = std::atoi(ReadFile(ready).c_str());
            std::filesystem::remove(ready, missing);
            if (listening > 0) {
                port = listening;
                return;
            }
        }
        // Looked at after the file, so a server that reported its port counts as started. One that
        // has ended needs no Terminate, only its handle dropped.
        if (const auto status = child->ExitStatus()) {
            child.reset();
            Fail(fmt::format("the sample server ended with {} before it listened", *status));
        }
        // Stop comes before Fail, which throws and would otherwise leave the silent server
        // running.
        if (std::chrono::steady_clock::now() > giveUp) {
            Stop();
            Fail("the sample server did not listen within 20 seconds");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Does nothing without a child, so it may be called repeatedly. The port is kept.
void ServerProcess::Stop() {
    if (!child) return;
    child->Terminate();
    child->Wait();
    child.reset();
}

}  // namespace Engine::JourneyPlay

#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>

#include "engine/core/error.h"
#include "sample_server/sample_server.h"

namespace {
SampleServer::Server* running = nullptr;
}

int main(int argc, char** argv) {
    CLI::App app{"Publishes the sample presentations and the sample login on this machine."};
    // By default the content installed beside the program, as scripts/run starts it.
    std::error_code ignored;
    std::filesystem::path content =
        std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().parent_path() / "share" / "morvane";
    int port = 0;
    std::filesystem::path readyFile;
    app.add_option("--content", content, "The content folder that holds samples/ and app/");
    std::filesystem::path published, accounts;
    app.add_option("--published", published, "The folder to publish, in place of the content's samples/")
        ->check(CLI::ExistingDirectory);
    app.add_option("--accounts", accounts, "The accounts file, in place of the content's sample accounts")
        ->check(CLI::ExistingFile);
    bool anyPort = false;
    app.add_option("--port", port, "The port; by default the one of the application's server path table");
    app.add_flag("--any-port", anyPort, "Take a free port, as tests do; the ready file tells which")
        ->excludes("--port");
    app.add_option("--ready-file", readyFile, "Written with the port once the server listens");
    CLI11_PARSE(app, argc, argv);

    try {
        if (port == 0 && !anyPort) port = SampleServer::PortFromPathTable(content / "app/data/paths/Sample.json");
        if (published.empty()) published = content / "samples";
        if (accounts.empty()) accounts = content / "sample-server/accounts.json";
        SampleServer::Server server({published, accounts, port});
        const int listening = server.Listen();
        running = &server;
        std::signal(SIGTERM, [](int) { running->Stop(); });
        std::signal(SIGINT, [](int) { running->Stop(); });
        std::cout << "Serving the samples at http://127.0.0.1:" << listening << "/" << std::endl;
        if (!readyFile.empty()) std::ofstream(readyFile) << listening << "\n";
        server.Run();
        running = nullptr;
    } catch (const Engine::Error& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}

// A small HTTP server on 127.0.0.1 run by a test on a thread of its own.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline std::string httpResponse(const std::string& body, const char* status = "200 OK",
                                bool withLength = true, const std::string& extraHeaders = "") {
    std::string r = std::string("HTTP/1.0 ") + status + "\r\nContent-Type: text/plain\r\n" + extraHeaders;
    if (withLength) {
        r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return r + "\r\n" + body;
}

// Winsock, started once for the whole run of the tests.
inline void startSockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

// A TCP socket bound to 127.0.0.1 at the wanted port (0: any free one), and the port it
// got (0 when the wanted one is taken).
inline SOCKET loopbackSocket(int* port, int wanted = 0) {
    startSockets();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(wanted));
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *port = 0;
        return s;
    }
    int size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    *port = ntohs(address.sin_port);
    return s;
}

class LoopbackServer {
public:
    enum class Mode {
        Answer,      // reads the request, sends the next response, closes
        Silent,      // reads the request and never answers (until the server stops)
        CloseAtOnce, // reads the request and closes without a byte
    };

    // port 0: any free port.
    explicit LoopbackServer(std::vector<std::string> responses, Mode mode = Mode::Answer, int port = 0)
        : responses_(std::move(responses)), mode_(mode) {
        listener_ = loopbackSocket(&port_, port);
        listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        closesocket(listener_);
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // False when the port wanted was taken.
    bool listening() const { return port_ != 0; }

    std::string url(const std::string& path = "/tarvokdiy.txt") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    static bool readable(SOCKET s, int ms) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval wait{ms / 1000, (ms % 1000) * 1000};
        return select(0, &set, nullptr, nullptr, &wait) == 1;
    }

    std::string readRequest(SOCKET client) {
        std::string request;
        ULONGLONG until = GetTickCount64() + 5000;
        char buffer[4096];
        while (!stop_ && GetTickCount64() < until && request.find("\r\n\r\n") == std::string::npos) {
            if (!readable(client, 100)) {
                continue;
            }
            int n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            request.append(buffer, static_cast<size_t>(n));
        }
        return request;
    }

    // Bounded: at most 16 connections and 60 seconds, whatever the client does.
    void serve() {
        ULONGLONG until = GetTickCount64() + 60000;
        std::vector<SOCKET> held;
        size_t served = 0;
        while (!stop_ && GetTickCount64() < until && served < 16) {
            if (!readable(listener_, 100)) {
                continue;
            }
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) {
                continue;
            }
            DWORD sendTimeout = 5000;
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendTimeout),
                       sizeof sendTimeout);
            std::string request = readRequest(client);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            if (mode_ == Mode::Silent) {
                held.push_back(client);
            } else {
                if (mode_ == Mode::Answer && !responses_.empty()) {
                    const std::string& r = responses_[std::min(served, responses_.size() - 1)];
                    for (size_t sent = 0; sent < r.size();) {
                        int n = send(client, r.data() + sent,
                                     static_cast<int>(std::min<size_t>(r.size() - sent, 65536)), 0);
                        if (n <= 0) {
                            break;
                        }
                        sent += static_cast<size_t>(n);
                    }
                }
                shutdown(client, SD_SEND);
                closesocket(client);
            }
            ++served;
        }
        for (SOCKET s : held) {
            closesocket(s);
        }
    }

    std::vector<std::string> responses_;
    Mode mode_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace testing_support

#include "e2e/support/OpenRequests.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace e2e {

namespace {

// A connection to the loopback port, from the local address when one is given.
int connectTo(int port, const std::string& from)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) {
        return -1;
    }
    if (!from.empty()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
            ::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
            ::close(socket);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

int portOf(const std::string& url)
{
    const std::size_t colon = url.find(':', url.find("//"));
    return std::stoi(url.substr(colon + 1));
}

bool raiseOpenFileLimit(std::size_t wanted, std::size_t needed)
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) {
        return false;
    }
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, static_cast<rlim_t>(wanted));
    return ::setrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur >= static_cast<rlim_t>(needed);
}

bool sendRequest(OpenRequest& open, int port, const std::string& request, const std::string& from)
{
    open.socket = connectTo(port, from);
    if (open.socket < 0) {
        return false;
    }
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t written =
            ::send(open.socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

void readAnswers(std::vector<OpenRequest>& requests, std::chrono::steady_clock::time_point deadline,
                 std::size_t enough)
{
    char buffer[4096];
    for (;;) {
        std::vector<pollfd> watched;
        std::vector<OpenRequest*> owners;
        std::size_t ended = 0;
        for (OpenRequest& open : requests) {
            if (!open.ended && open.socket >= 0) {
                watched.push_back({open.socket, POLLIN, 0});
                owners.push_back(&open);
            } else {
                ++ended;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (watched.empty() || ended >= enough || left.count() <= 0) {
            return;
        }
        if (::poll(watched.data(), watched.size(), static_cast<int>(left.count())) <= 0) {
            return;
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].revents == 0) {
                continue;
            }
            const ssize_t got = ::recv(watched[i].fd, buffer, sizeof(buffer), 0);
            if (got > 0) {
                owners[i]->answer.append(buffer, static_cast<std::size_t>(got));
            } else {
                owners[i]->ended = true;
            }
        }
    }
}

void closeAll(std::vector<OpenRequest>& requests)
{
    for (OpenRequest& open : requests) {
        if (open.socket >= 0) {
            ::close(open.socket);
            open.socket = -1;
        }
    }
}

bool answerArrived(const OpenRequest& open)
{
    pollfd watched{open.socket, POLLIN, 0};
    return !open.answer.empty() || open.ended || ::poll(&watched, 1, 0) > 0;
}

std::string statusOf(const std::string& answer)
{
    if (answer.compare(0, 5, "HTTP/") != 0) {
        return "";
    }
    const std::size_t space = answer.find(' ');
    return space == std::string::npos ? "" : answer.substr(space + 1, 3);
}

std::string headerOf(const std::string& answer, const std::string& name)
{
    const std::size_t end = answer.find("\r\n\r\n");
    const std::string head = lowerCase(answer.substr(0, end));
    const std::size_t at = head.find("\r\n" + lowerCase(name) + ":");
    if (at == std::string::npos) {
        return "";
    }
    std::size_t start = at + 3 + name.size();
    while (start < head.size() && head[start] == ' ') {
        ++start;
    }
    // The last header ends where the head does.
    const std::size_t valueEnd = std::min(head.find("\r\n", start), head.size());
    return answer.substr(start, valueEnd - start);
}

std::string bodyOf(const std::string& answer)
{
    const std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
        ++count;
    }
    return count;
}

} // namespace e2e

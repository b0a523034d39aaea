#pragma once

// Many requests held open at once from one thread: each is sent on a plain
// socket of its own to nginx and its answer read later, as long polls are.
//
//     std::vector<e2e::OpenRequest> polls(200);
//     for (auto& poll : polls) e2e::sendRequest(poll, port, request);
//     e2e::readAnswers(polls, deadline, 196);    // until 196 have answered
//
// Requests sent as HTTP/1.0 get an answer that nginx ends by closing the
// connection: `bodyOf` and `headerOf` read it.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace e2e {

struct OpenRequest {
    int socket = -1;
    std::string answer;
    bool ended = false;
};

// The port in "http://127.0.0.1:PORT/...".
int portOf(const std::string& url);

// Raises this process's open-file limit towards `wanted` (the server inherits
// it); false when the hard limit stays below `needed`.
bool raiseOpenFileLimit(std::size_t wanted, std::size_t needed);

// Connects to the loopback port (from the local address `from`, when one is
// given) and sends the whole request; false when either fails.
bool sendRequest(OpenRequest& open, int port, const std::string& request, const std::string& from = "");

// Reads every open request until nginx closes it, `enough` of them have
// ended, or the deadline passes.
void readAnswers(std::vector<OpenRequest>& requests, std::chrono::steady_clock::time_point deadline,
                 std::size_t enough = static_cast<std::size_t>(-1));

// Closes every socket.
void closeAll(std::vector<OpenRequest>& requests);

// Whether an answer (or a part of it) has arrived on a request still open.
bool answerArrived(const OpenRequest& open);

// "404" of "HTTP/1.1 404 Not Found\r\n...", "" without a status line.
std::string statusOf(const std::string& answer);
// A header's value ("" without it), and the text after the headers.
std::string headerOf(const std::string& answer, const std::string& name);
std::string bodyOf(const std::string& answer);

// How often the word occurs in the text.
std::size_t occurrences(const std::string& text, const std::string& word);

} // namespace e2e

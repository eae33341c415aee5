#include "system/InstanceRequest.h"

#include "system/RetryOnInterrupt.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <unistd.h>

namespace {

constexpr std::string_view Activate = "activate";

bool IsTokenCharacter(char c) {
    constexpr std::string_view Punctuation = "-_.:/+=@~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           Punctuation.find(c) != std::string_view::npos;
}

} // namespace

bool IsActivationToken(std::string_view token) {
    if (token.empty() || token.size() > MaxActivationToken)
        return false;
    for (const char c : token) {
        if (!IsTokenCharacter(c))
            return false;
    }
    return true;
}

std::string LauncherActivationToken() {
    for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return IsActivationToken(value) ? std::string(value) : std::string();
    }
    return {};
}

std::string FormatInstanceRequest(std::string_view token) {
    std::string request(Activate);
    if (IsActivationToken(token)) {
        request += ' ';
        request += token;
    }
    request += '\n';
    return request;
}

std::optional<std::string> ParseInstanceRequest(std::string_view line) {
    if (line == Activate)
        return std::string();
    if (line.size() <= Activate.size() + 1 || line.substr(0, Activate.size()) != Activate ||
        line[Activate.size()] != ' ')
        return std::nullopt;
    const std::string_view token = line.substr(Activate.size() + 1);
    if (!IsActivationToken(token))
        return std::nullopt;
    return std::string(token);
}

TInstanceRequest ReadInstanceRequest(int fd, std::string& line, std::string& token) {
    char buffer[MaxInstanceRequest + 1];
    for (;;) {
        const std::size_t newline = line.find('\n');
        if (newline != std::string::npos) {
            line.resize(newline);
            std::optional<std::string> parsed = ParseInstanceRequest(line);
            if (!parsed)
                return TInstanceRequest::Refused;
            token = std::move(*parsed);
            return TInstanceRequest::Activate;
        }
        // The longest request and its line end fit; anything longer is no request.
        if (line.size() > MaxInstanceRequest)
            return TInstanceRequest::Refused;
        const ssize_t got = RetryOnInterrupt(
            [&] { return ::read(fd, buffer, MaxInstanceRequest + 1 - line.size()); });
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return TInstanceRequest::Pending;
        if (got <= 0)
            return TInstanceRequest::Refused;
        line.append(buffer, static_cast<std::size_t>(got));
    }
}

// Splitting a URL into the pieces an HTTP connection needs.
#include "base/url_parts.h"

#include <cctype>

bool isSecureScheme(const std::string& scheme) {
    if (scheme.size() != 5) {
        return false;
    }
    const char* https = "https";
    for (size_t i = 0; i < 5; ++i) {
        // Compares case-insensitively, so "HTTPS" counts as secure too.
        if (std::tolower(static_cast<unsigned char>(scheme[i])) != https[i]) {
            return false;
        }
    }
    return true;
}

std::optional<UrlParts> splitUrl(const std::string& url) {
    // Everything from the first '#' on is dropped; a URL that is only a fragment returns nullopt.
    std::string rest = url.substr(0, url.find('#'));
    if (rest.empty()) {
        return std::nullopt;
    }
    UrlParts parts;
    // Without "://" the scheme stays empty, and the whole text is read as host and path.
    if (size_t mark = rest.find("://"); mark != std::string::npos) {
        parts.scheme = rest.substr(0, mark);
        rest.erase(0, mark + 3);
    }
    if (isSecureScheme(parts.scheme)) {
        parts.port = 443;
    }

    // A query with no path still starts the path, so "h?q=1" gives the path "?q=1".
    size_t pathStart = rest.find_first_of("/?");
    std::string authority = rest.substr(0, pathStart);
    if (pathStart != std::string::npos) {
        parts.path = rest.substr(pathStart);
    }

    // The password may hold "@"; the host never does.
    if (size_t at = authority.rfind('@'); at != std::string::npos) {
        std::string userInfo = authority.substr(0, at);
        authority.erase(0, at + 1);
        // Only the first ':' separates user from password: "u:p@w@h" gives user "u", password
        // "p@w" and host "h".
        size_t colon = userInfo.find(':');
        parts.user = userInfo.substr(0, colon);
        if (colon != std::string::npos) {
            parts.password = userInfo.substr(colon + 1);
        }
    }

    std::string portText;
    bool hasPort = false;
    // A bracketed host such as an IPv6 address keeps its colons; only a ':' right after ']' can
    // start a port.
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) {
            return std::nullopt;
        }
        parts.host = authority.substr(1, close - 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                return std::nullopt;
            }
            hasPort = true;
            portText = after.substr(1);
        }
    } else {
        // Otherwise the last ':' starts the port: "h:8080" gives host "h" and port 8080.
        size_t colon = authority.rfind(':');
        parts.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
    }
    if (parts.host.empty()) {
        return std::nullopt;
    }
    // "host:" with nothing after the colon keeps the default port, as browsers do.
    if (hasPort && !portText.empty()) {
        // At most five digits keeps the int from overflowing; "99999" passes this check and is
        // then refused as above 65535, and "0" as below 1.
        if (portText.size() > 5) {
            return std::nullopt;
        }
        int port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) {
            return std::nullopt;
        }
        parts.port = port;
    }
    return parts;
}

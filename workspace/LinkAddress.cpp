#include "workspace/LinkAddress.h"

#include "platform/Text.h"

#include <cctype>

namespace {
// The cast to unsigned char keeps a byte of 0x80 or above from reaching isdigit as a negative
// value.
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The scheme an address begins with (a letter, then letters, digits, "+", "-" or ".", up to
// the first ":"); "" when it has none. A name that a port number follows
// ("www.example.com:8080/x", "localhost:8080") is a host, not a scheme.
std::string SchemeOf(const std::string& address) {
    const size_t colon = address.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(address[0])))
        return "";
    for (size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
    }
    size_t end = colon + 1;
    while (end < address.size() && IsDigit(address[end]))
        ++end;
    const bool port = end > colon + 1 &&
                      (end == address.size() || std::string("/?#").find(address[end]) != std::string::npos);
    return port ? "" : address.substr(0, colon);
}
} // namespace

namespace {
bool IsWebScheme(const std::string& scheme) {
    return SameText(scheme, "http") || SameText(scheme, "https");
}
} // namespace

std::string WebSchemeRefusal(const std::string& typed) {
    const std::string scheme = SchemeOf(Trim(typed));
    if (scheme.empty() || IsWebScheme(scheme)) return "";
    return "\"" + typed + "\" begins with \"" + scheme +
           ":\" and is not the address of a web page: a web link begins with \"http://\" or "
           "\"https://\", or with the name of the site, as in \"www.example.com\".";
}

std::string WebAddressRefusal(const std::string& typed) {
    if (std::string refusal = WebSchemeRefusal(typed); !refusal.empty()) return refusal;
    const std::string address = Trim(typed);
    const std::string scheme = SchemeOf(address);
    if (scheme.empty()) {
        if (!address.empty()) return "";
    } else {
        // "http://" and a host at least.
        const std::string rest = address.substr(scheme.size() + 1);
        if (rest.size() > 2 && rest.compare(0, 2, "//") == 0 && rest[2] != '/') return "";
    }
    return "\"" + typed +
           "\" names no web page to open: a web address needs the name of a site, as in "
           "\"https://www.example.com\" or \"www.example.com\".";
}

std::string WebAddress(const std::string& typed) {
    const std::string address = Trim(typed);
    return SchemeOf(address).empty() ? "http://" + address : address;
}

std::string MailAddress(const std::string& locator) {
    std::string address = Trim(locator);
    // The prefix is dropped in any case, so a stored "MAILTO:" is not kept and then encoded as
    // part of the address; substr is safe on text shorter than seven characters.
    if (SameText(address.substr(0, 7), "mailto:")) address = address.substr(7);
    static const char* const kHex = "0123456789ABCDEF";
    std::string encoded = "mailto:";
    // Each other byte becomes "%" and two upper-case hex digits, the high nibble first: "?" (0x3F)
    // becomes "%3F" and a space becomes "%20".
    for (unsigned char c : address) {
        if (std::isalnum(c) || c == '@' || c == '.' || c == '-' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

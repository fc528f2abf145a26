#pragma once
// What a web or e-mail link opens. A web link opens only as an http or https address (one
// typed without a scheme is a web page: "http://" goes before it); an e-mail link opens
// only as a "mailto:" address. Nothing else a links file may hold (a "file:" or
// "javascript:" address) is handed to the desktop.

#include <string>

// "" when the typed web address has no scheme or an http or https one; otherwise the message
// that names the address as typed and the schemes a web link may have. What the web-link
// dialog refuses: it stores any other address as typed ("http://" too).
std::string WebSchemeRefusal(const std::string& typed);
// "" when the typed web address opens as a web page; otherwise the message that says why
// not, naming the address as typed: a scheme WebSchemeRefusal refuses, or no site at all.
std::string WebAddressRefusal(const std::string& typed);
// The address a web link opens, for a typed address that WebAddressRefusal accepts.
std::string WebAddress(const std::string& typed);
// The "mailto:" address of an e-mail link (stored with or without "mailto:"): the address
// alone, percent-encoded, so that a "?" or "&" in it cannot add a subject, a body or
// further recipients to the message.
std::string MailAddress(const std::string& locator);

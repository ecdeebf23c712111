/*
 * Checks addresses, records the accepted ones and passes them to the installed opener, and
 * percent-encodes query values. The record and the opener are function-local statics, created at
 * first use and shared by all callers.
 */
#include "platform/url.h"

#include "engine/ads/url_opener.h"
#include "platform/log.h"

namespace eng {

namespace {
std::vector<std::string>& openedList() {
    static std::vector<std::string> list;
    return list;
}
UrlOpener& opener() {
    static UrlOpener o;  // empty: log only
    return o;
}
}  // namespace

void setUrlOpener(UrlOpener o) { opener() = std::move(o); }

bool Url::acceptable(std::string_view a) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // refused as control characters.
    for (char c : a)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    for (std::string_view scheme : {"market://", "https://", "http://"})
        if (a.size() > scheme.size() && a.substr(0, scheme.size()) == scheme) return true;
    return false;
}

bool Url::open(std::string_view address) {
    if (!acceptable(address)) {
        log::error("Url: refused to open \"", address, "\": only market://, https:// and http:// addresses without spaces are opened");
        return false;
    }
    // Recorded before the opener runs, so opened() also lists addresses the platform then failed
    // to open.
    openedList().emplace_back(address);
    if (!opener()) {
        log::info("Url: open ", address);
        return true;
    }
    return opener()(std::string(address));
}

std::string Url::encodeQueryValue(std::string_view v) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : v) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                     c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first, then the low four: a space, 0x20, becomes %20.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

const std::vector<std::string>& Url::opened() { return openedList(); }
void Url::clearOpened() { openedList().clear(); }

}  // namespace eng

/*
 * Stands in for a real device by recording what would be opened: an accepted address or page goes
 * onto one shared list and then to the listener, while a refusal or a bridge call writes a log
 * line and returns false.
 */
#include "runtime/device/HeadlessDevice.h"

#include <cctype>

namespace qs {

bool HeadlessDevice::isOpenableUrl(const std::string& url) {
    std::string lower;
    // The cast matters because tolower is undefined for the negative values a plain char can hold.
    for (char c : url) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t rest = 0;
    if (lower.rfind("https://", 0) == 0) rest = 8;
    else if (lower.rfind("http://", 0) == 0) rest = 7;
    else return false;
    if (rest >= url.size() || url[rest] == '/') return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool HeadlessDevice::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        say("device: refused to open \"" + url + "\" (only http and https addresses)");
        return false;
    }
    urls_.push_back(url);
    if (onUrl_) onUrl_(url);
    return true;
}

bool HeadlessDevice::callStatic(const std::string& className, const std::string& method,
                                const std::vector<std::string>&) {
    say("device: no OS class " + className + "; " + method + " skipped");
    return false;
}

bool HeadlessDevice::openShippedPage(const std::string& name) {
    if (!isShippedPageName(name)) {
        say("device: refused to open the page \"" + name + "\" (not a page of the game)");
        return false;
    }
    urls_.push_back("page:" + name);
    if (onUrl_) onUrl_(urls_.back());
    return true;
}

}  // namespace qs

#pragma once
// Menu handlers registered under menu item names, by a window or the application.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class MenuHandlers {
public:
    void Add(const std::string& itemName, std::function<bool()> handler) {
        handlers_.emplace_back(itemName, std::move(handler));
    }
    bool Has(const std::string& itemName) const {
        return std::any_of(handlers_.begin(), handlers_.end(), [&](auto& h) { return h.first == itemName; });
    }
    // Runs the first handler registered under the name; false when there is none or it
    // returned False.
    bool Handle(const std::string& itemName) {
        for (auto& h : handlers_)
            if (h.first == itemName) return h.second();
        return false;
    }

private:
    std::vector<std::pair<std::string, std::function<bool()>>> handlers_;
};

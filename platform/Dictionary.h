#pragma once
// A dictionary: texts kept under text keys, as an object that is passed around by
// reference.

#include <map>
#include <string>

class Dictionary {
  public:
    bool HasKey(const std::string& key) const { return entries_.count(key) != 0; }
    // The value kept under the key; "" when there is none.
    std::string Value(const std::string& key) const {
        auto found = entries_.find(key);
        return found == entries_.end() ? std::string() : found->second;
    }
    void SetValue(const std::string& key, const std::string& value) { entries_[key] = value; }
    void Remove(const std::string& key) { entries_.erase(key); }
    int Count() const { return static_cast<int>(entries_.size()); }

  private:
    std::map<std::string, std::string> entries_;
};

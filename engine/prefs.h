// The preference store: integers by key, persisted in the writable data folder.
#pragma once

#include <map>
#include <string>

namespace engine {

class Preferences {
  public:
    /// The store lives in file "prefs.json" of the folder; it is read on first use.
    explicit Preferences(std::string folder);

    int GetInt(const std::string& key, int defaultValue = 0);
    /// Stores the value and writes the file at once (atomically).
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    /// Forgets what is in memory; the next access reads the file again.
    void Reload() { loaded_ = false; }
    std::string Path() const;
    void SetFolder(std::string folder);

    /// Parses the stored text; keys whose value is no 32-bit integer are dropped.
    /// False when the text is not a JSON object.
    static bool Parse(const std::string& text, std::map<std::string, int>& out);

  private:
    void Load();
    void Save();
    std::string folder_;
    bool loaded_ = false;
    std::map<std::string, int> values_;
};

}  // namespace engine

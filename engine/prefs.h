// The preference store: integers by key, persisted in the writable data folder.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class Preferences {
  public:
    /// The store lives in file "prefs.json" of the folder; it is read on first use.
    explicit Preferences(std::string folder);

    int GetInt(const std::string& key, int defaultValue = 0);
    /// Stores the value and writes the file at once (atomically). A write that fails is made
    /// again at the next change and at Flush.
    void SetInt(const std::string& key, int value);
    /// Writes the file when a write failed before; called at quit.
    void Flush();
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    /// Forgets what is in memory; the next access reads the file again.
    void Reload() { loaded_ = false; }
    std::string Path() const;
    void SetFolder(std::string folder);
    /// Read-only: changes stay in memory, and the file is never written, moved or copied aside
    /// (its folder belongs to another process).
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    /// Parses the stored text; a whole number written as a float (2890.0) reads as its integer;
    /// keys whose value is no 32-bit whole number are dropped and named in dropped.
    /// False when the text is not a JSON object.
    static bool Parse(const std::string& text, std::map<std::string, int>& out,
                      std::vector<std::string>* dropped = nullptr);

  private:
    void Load();
    void Save();
    std::string folder_;
    bool loaded_ = false;
    bool unsaved_ = false;
    bool failureLogged_ = false;
    bool locked_ = false;  // the file is there but cannot be read: it is never written over
    bool readOnly_ = false;
    std::map<std::string, int> values_;
};

}  // namespace engine

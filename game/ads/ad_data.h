// A placement key and its ad unit id as one record.
#pragma once

#include <string>
#include <utility>

namespace Ad::Data {

class AdData {
  public:
    const std::string& key() const { return key_; }
    void key(std::string k) { key_ = std::move(k); }
    const std::string& value() const { return value_; }
    void value(std::string v) { value_ = std::move(v); }

  private:
    std::string key_;
    std::string value_;
};

}  // namespace Ad::Data

// A small JSON reader and writer for the stand-in's control channel. Values are kept as a
// tree; numbers as double. Not for product code.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::standin::json {

class value {
 public:
  enum class kind { null, boolean, number, string, array, object };

  value() = default;
  static value from_bool(bool b);
  static value from_number(double d);
  static value from_string(std::string s);
  static value make_array();
  static value make_object();

  kind type() const { return kind_; }
  bool is_null() const { return kind_ == kind::null; }
  bool is_string() const { return kind_ == kind::string; }
  bool is_number() const { return kind_ == kind::number; }
  bool is_bool() const { return kind_ == kind::boolean; }
  bool is_array() const { return kind_ == kind::array; }
  bool is_object() const { return kind_ == kind::object; }

  // Readers return a neutral value (false, 0, "", null) for the wrong kind.
  bool boolean() const { return kind_ == kind::boolean && bool_; }
  double number() const { return kind_ == kind::number ? num_ : 0; }
  long long integer() const { return static_cast<long long>(number()); }
  const std::string& str() const;
  std::size_t size() const;
  const value& operator[](std::size_t i) const;
  const value& operator[](const std::string& key) const;
  bool has(const std::string& key) const;
  const std::vector<value>& items() const { return items_; }
  const std::vector<std::pair<std::string, value>>& members() const { return members_; }

  // Builders.
  value& push(value v);
  value& set(const std::string& key, value v);

  std::string dump() const;

 private:
  kind kind_ = kind::null;
  bool bool_ = false;
  double num_ = 0;
  std::string str_;
  std::vector<value> items_;
  std::vector<std::pair<std::string, value>> members_;
};

// Parses one JSON text; on failure returns null and sets *ok to false.
value parse(std::string_view text, bool* ok = nullptr);
// JSON string literal of UTF-8 text.
std::string quote(std::string_view s);

}  // namespace vorlix::standin::json

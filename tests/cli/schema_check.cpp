#include "tests/cli/schema_check.h"

#include <regex>
#include <set>

namespace strlenbv::testing_support {
namespace {

using nlohmann::json;

// Annotations and the keywords below; anything else in a schema is a fault of the checker's reach.
const std::set<std::string> kKnown = {"$schema",     "$id",
                                      "$defs",       "title",
                                      "description", "type",
                                      "const",       "enum",
                                      "required",    "dependentRequired",
                                      "properties",  "additionalProperties",
                                      "items",       "minItems",
                                      "maxItems",    "minimum",
                                      "maximum",     "minLength",
                                      "pattern",     "oneOf",
                                      "$ref"};

bool HasType(const json& value, const std::string& type) {
  if (type == "object") return value.is_object();
  if (type == "array") return value.is_array();
  if (type == "string") return value.is_string();
  if (type == "integer") return value.is_number_integer();
  if (type == "number") return value.is_number();
  if (type == "boolean") return value.is_boolean();
  if (type == "null") return value.is_null();
  return false;
}

class Checker {
 public:
  explicit Checker(const json& root) : root_(root) {}

  void Check(const json& schema, const json& value, const std::string& path) {
    for (const auto& [key, unused] : schema.items()) {
      if (!kKnown.contains(key)) Fail(path, "schema keyword " + key + " is not checked");
    }
    if (schema.contains("$ref")) {
      const std::string ref = schema["$ref"];
      if (ref.rfind("#", 0) != 0) return Fail(path, "$ref " + ref + " is outside the schema");
      return Check(root_.at(json::json_pointer(ref.substr(1))), value, path);
    }
    if (schema.contains("type") && !HasType(value, schema["type"])) {
      return Fail(path, "is not of type " + schema["type"].get<std::string>());
    }
    if (schema.contains("const") && value != schema["const"]) Fail(path, "is not " + schema["const"].dump());
    if (schema.contains("enum")) {
      bool found = false;
      for (const json& allowed : schema["enum"]) found = found || value == allowed;
      if (!found) Fail(path, value.dump() + " is not one of " + schema["enum"].dump());
    }
    if (value.is_number()) {
      if (schema.contains("minimum") && value.get<double>() < schema["minimum"].get<double>())
        Fail(path, "too small");
      if (schema.contains("maximum") && value.get<double>() > schema["maximum"].get<double>())
        Fail(path, "too large");
    }
    if (value.is_string()) {
      const std::string text = value;
      if (schema.contains("minLength") && text.size() < schema["minLength"].get<size_t>())
        Fail(path, "too short");
      if (schema.contains("pattern") &&
          !std::regex_search(text, std::regex(schema["pattern"].get<std::string>()))) {
        Fail(path, "\"" + text + "\" does not match " + schema["pattern"].get<std::string>());
      }
    }
    if (value.is_object()) CheckObject(schema, value, path);
    if (value.is_array()) {
      if (schema.contains("minItems") && value.size() < schema["minItems"].get<size_t>())
        Fail(path, "too few items");
      if (schema.contains("maxItems") && value.size() > schema["maxItems"].get<size_t>())
        Fail(path, "too many items");
      if (schema.contains("items")) {
        for (size_t i = 0; i < value.size(); ++i)
          Check(schema["items"], value[i], path + "[" + std::to_string(i) + "]");
      }
    }
    if (schema.contains("oneOf")) {
      int matches = 0;
      for (const json& alternative : schema["oneOf"]) {
        Checker inner(root_);
        inner.Check(alternative, value, path);
        matches += inner.violations.empty() ? 1 : 0;
      }
      if (matches != 1)
        Fail(path, "matches " + std::to_string(matches) + " of the oneOf alternatives, not 1");
    }
  }

  std::vector<std::string> violations;

 private:
  void CheckObject(const json& schema, const json& value, const std::string& path) {
    if (schema.contains("required")) {
      for (const json& key : schema["required"]) {
        if (!value.contains(key.get<std::string>())) Fail(path, key.get<std::string>() + " is missing");
      }
    }
    if (schema.contains("dependentRequired")) {
      for (const auto& [key, needed] : schema["dependentRequired"].items()) {
        if (!value.contains(key)) continue;
        for (const json& other : needed) {
          if (!value.contains(other.get<std::string>()))
            Fail(path, other.get<std::string>() + " is missing beside " + key);
        }
      }
    }
    const json properties = schema.value("properties", json::object());
    for (const auto& [key, member] : value.items()) {
      if (properties.contains(key)) {
        Check(properties[key], member, path + "." + key);
      } else if (schema.contains("additionalProperties") && schema["additionalProperties"] == false) {
        Fail(path, key + " is not allowed");
      }
    }
  }

  void Fail(const std::string& path, const std::string& what) { violations.push_back(path + ": " + what); }

  const json& root_;
};

}  // namespace

std::vector<std::string> SchemaViolations(const json& schema, const json& document) {
  Checker checker(schema);
  checker.Check(schema, document, "$");
  return checker.violations;
}

}  // namespace strlenbv::testing_support

// A checker for the part of JSON Schema that docs/results.schema.json uses: type, const, enum,
// required, dependentRequired, properties, additionalProperties (false), items, minItems, maxItems, minimum,
// maximum, minLength, pattern, oneOf and $ref to a JSON pointer within the schema.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace strlenbv::testing_support {

// Every violation as "path: what"; empty when `document` conforms. A keyword outside the subset is
// reported as a violation too, so that the schema cannot grow past what is checked.
std::vector<std::string> SchemaViolations(const nlohmann::json& schema, const nlohmann::json& document);

}  // namespace strlenbv::testing_support

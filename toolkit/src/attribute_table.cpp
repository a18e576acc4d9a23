/*
 * Makes an attribute's lookup key, in lower case when matching ignores ASCII case.
 */
#include "toolkit/attribute_table.h"

#include "values.h"

namespace toolkit {

std::string AttributeKey(std::string_view name, NameMatching matching) {
  return matching == NameMatching::IgnoringAsciiCase ? ToLower(name) : std::string(name);
}

}  // namespace toolkit

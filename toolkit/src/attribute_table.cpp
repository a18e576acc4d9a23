#include "toolkit/attribute_table.h"

#include "values.h"

namespace toolkit {

std::string AttributeKey(std::string_view name) { return ToLower(name); }

}  // namespace toolkit

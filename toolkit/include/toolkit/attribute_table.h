// AttributeTable: the layout attributes one kind of element takes, each name with
// the setter that reads its value into the element. Every attribute of a layout
// goes through such a table (each control class's, and those of "Window", "Font",
// "Default" and "Include"). The layout format fixes how names match: ignoring ASCII
// case for "Window", "Font" and "Default" attributes, as for element names, and
// exactly for control attributes (and "Include"'s). Each root table states its rule,
// and tables built on it keep it. A name a table lacks changes nothing.
//
// A control class builds its table once, on its base class's, and hands it out:
//
//   const AttributeTable<Control>& Progress::Attributes() const {
//     static const AttributeTable<Control> table =
//         AttributeTable<Control>(Control::Attributes()).Field("foreimage", &Progress::foreImage_);
//     return table;
//   }
//
// Entries added later replace the base's of the same name. A setter casts the
// element to the class it was added for, so a table serves that class and the
// classes derived from it only. Tables are read-only once built and may be read
// from any thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace toolkit {

enum class NameMatching { Exact, IgnoringAsciiCase };

// `name` as a table with `matching` stores and looks it up.
std::string AttributeKey(std::string_view name, NameMatching matching);

template <class Target>
class AttributeTable {
 public:
  using Setter = std::function<void(Target& target, std::string_view value)>;

  explicit AttributeTable(NameMatching matching) : matching_(matching) {}

  // Adds `name` with `set(element, value)`, where the element is a Target seen as
  // the class `Element` (Target or one derived from it).
  template <class Element = Target, class Set>
  AttributeTable& Add(std::string_view name, Set set) {
    setters_[AttributeKey(name, matching_)] = [set](Target& target, std::string_view value) {
      set(static_cast<Element&>(target), value);
    };
    return *this;
  }

  // Adds `name` as the member `field`, set to parse(value).
  template <class Element, class Value, class Parse>
  AttributeTable& Field(std::string_view name, Value Element::*field, Parse parse) {
    return Add<Element>(name, [field, parse](Element& element, std::string_view value) {
      element.*field = parse(value);
    });
  }

  // Adds `name` as the text member `field`, set to the value as written.
  template <class Element>
  AttributeTable& Field(std::string_view name, std::string Element::*field) {
    return Field(name, field, [](std::string_view value) { return std::string(value); });
  }

  // Sets the attribute `name` of `target` from `value`; an unknown name changes nothing.
  void Apply(Target& target, std::string_view name, std::string_view value) const {
    auto entry = setters_.find(AttributeKey(name, matching_));
    if (entry != setters_.end()) entry->second(target, value);
  }

 private:
  NameMatching matching_;
  std::map<std::string, Setter> setters_;  // keyed by AttributeKey
};

}  // namespace toolkit

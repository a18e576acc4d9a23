/*
 * Turns a layout file from the skin package into a tree of controls held by a WindowContent.
 * BuildLayout runs one Builder: BuildFile reads a file, takes in its Font and Default elements,
 * then passes the other children of the root to BuildElement, which recurses into containers and
 * returns to BuildFile for an Include. The content, the callback and the error text are shared
 * through the whole recursion. A failure at any depth comes back as false through each caller,
 * with its message in error_.
 */
#include "toolkit/layout_builder.h"

#include <functional>
#include <memory>

#include "element_attributes.h"
#include "layout_document.h"
#include "toolkit/attribute_table.h"
#include "toolkit/container.h"
#include "toolkit/progress.h"
#include "toolkit/rich_edit.h"
#include "toolkit/skin_package.h"
#include "toolkit/text_controls.h"
#include "values.h"

namespace toolkit {
namespace {

// Deeper than any sane layout; stops a file that includes itself.
constexpr int kMaxIncludeDepth = 16;

std::unique_ptr<Control> NewControl(std::string_view className) {
  using Factory = std::function<std::unique_ptr<Control>()>;
  static const std::pair<std::string_view, Factory> kClasses[] = {
      {"control", [] { return std::make_unique<Control>(); }},
      {"container", [] { return std::make_unique<Container>(); }},
      {"verticallayout", [] { return std::make_unique<VerticalLayout>(); }},
      {"horizontallayout", [] { return std::make_unique<HorizontalLayout>(); }},
      {"tablayout", [] { return std::make_unique<TabLayout>(); }},
      {"label", [] { return std::make_unique<Label>(); }},
      {"text", [] { return std::make_unique<Text>(); }},
      {"button", [] { return std::make_unique<Button>(); }},
      {"richedit", [] { return std::make_unique<RichEdit>(); }},
      {"progress", [] { return std::make_unique<Progress>(); }},
  };
  // The names in kClasses are lower case, so this makes the match ignore case: "VerticalLayout"
  // finds "verticallayout".
  std::string lower = ToLower(className);
  for (const auto& [name, factory] : kClasses) {
    if (name == lower) return factory();
  }
  return nullptr;
}

// Sets `target` from the element's attributes, in document order.
template <class Target>
void ApplyAttributes(const LayoutElement& element, const AttributeTable<Target>& table, Target& target) {
  for (const LayoutAttribute& attribute : element.attributes) table.Apply(target, attribute.name, attribute.value);
}

class Builder {
 public:
  Builder(WindowContent& content, IDialogBuilderCallback* callback) : content_(content), callback_(callback) {}

  // Builds `file`; its controls go into `parent`, or become the root when it is null.
  bool BuildFile(std::string_view file, Container* parent, bool isWindow, int depth) {
    // The layout file itself has depth 0 and each Include adds 1, so depth 16 is still read and 17
    // is refused.
    if (depth > kMaxIncludeDepth) return Fail(std::string(file) + ": includes nested too deeply");
    std::optional<std::string> text = ReadSkinEntry(file);
    if (!text) return Fail(std::string(file) + ": missing from the skin package, unreadable or too large");
    if (text->empty()) return Fail(std::string(file) + ": empty");
    const LayoutDocument document = ReadLayoutDocument(*text);
    if (!document.root) return Fail(std::string(file) + ": " + document.refusal);
    const LayoutElement& root = *document.root;
    // Only the outermost file can set window attributes. The root of an included file just wraps
    // its children, and its own attributes are not applied.
    if (isWindow && EqualsIgnoringCase(root.name, "Window")) {
      ApplyAttributes(root, WindowElementAttributes(), content_.Attributes());
    }
    // Fonts and defaults get a pass of their own because BuildElement asks for a class's defaults
    // as it makes a control; a Default written below that control must already be in. Those of an
    // included file are added only when its Include is reached.
    for (const LayoutElement& child : root.children) {
      if (EqualsIgnoringCase(child.name, "Font")) AddFont(child);
      if (EqualsIgnoringCase(child.name, "Default")) AddDefault(child);
    }
    for (const LayoutElement& child : root.children) {
      if (EqualsIgnoringCase(child.name, "Font") || EqualsIgnoringCase(child.name, "Default")) continue;
      if (!BuildElement(child, parent, depth)) return false;
    }
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string error) {
    error_ = std::move(error);
    return false;
  }

  void AddFont(const LayoutElement& node) {
    FontElement element;
    ApplyAttributes(node, FontElementAttributes(), element);
    (element.shared ? SharedFonts() : content_.Fonts()).Add(element.id, element.font, element.isDefault);
  }

  void AddDefault(const LayoutElement& node) {
    DefaultElement element;
    ApplyAttributes(node, DefaultElementAttributes(), element);
    // Without a class name there is nothing to file the value under, so the element is dropped.
    if (!element.className.empty()) content_.SetDefault(element.className, std::move(element.value), element.shared);
  }

  bool BuildElement(const LayoutElement& node, Container* parent, int depth) {
    if (EqualsIgnoringCase(node.name, "Include")) {
      IncludeElement include;
      ApplyAttributes(node, IncludeElementAttributes(), include);
      // The included controls go to the parent of the Include, as if written in its place.
      return BuildFile(include.source, parent, false, depth + 1);
    }
    std::unique_ptr<Control> control = NewControl(node.name);
    // The callback is asked only about names that kClasses lacks, so it cannot replace a built-in
    // class. The control it returns is owned here from now on.
    if (!control && callback_) control.reset(callback_->CreateControl(node.name));
    if (!control) return true;  // an element nobody knows draws nothing
    control->Attach(&content_, parent);
    // Defaults go in before the element's own attributes, so that the latter have the last word.
    control->ApplyAttributeList(content_.DefaultAttributes(control->ClassName()));
    ApplyAttributes(node, control->Attributes(), *control);
    // Children of a control that is not a Container are ignored. The children keep the address
    // they were attached with, since moving the unique_ptr below does not move the container.
    if (auto* container = dynamic_cast<Container*>(control.get())) {
      for (const LayoutElement& child : node.children) {
        if (!BuildElement(child, container, depth)) return false;
      }
    }
    // At the top level only the first control becomes the root; a later one is destroyed on
    // return.
    if (parent) {
      parent->Add(std::move(control));
    } else if (!content_.Root()) {
      content_.SetRoot(std::move(control));
    }
    return true;
  }

  WindowContent& content_;
  IDialogBuilderCallback* callback_;
  std::string error_;
};

}  // namespace

BuildResult BuildLayout(std::string_view layoutFile, WindowContent& content, IDialogBuilderCallback* callback) {
  Builder builder(content, callback);
  BuildResult result;
  result.ok = builder.BuildFile(layoutFile, nullptr, true, 0);
  result.error = builder.Error();
  // A file can be read without fault and still give no control, for instance when it holds only
  // fonts; that counts as a failure too.
  if (result.ok && !content.Root()) {
    result.ok = false;
    result.error = std::string(layoutFile) + ": no controls";
  }
  return result;
}

}  // namespace toolkit

// Windows: layouts read with XmlLite, Windows' own XML reader. xmllite.dll is loaded by hand
// from the system folder only: the installer runs from a download folder, and a load-time import
// of a DLL that is not one of the system's known DLLs is looked for beside the program first.
#include <windows.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <vector>

#include "layout_document.h"
#include "layout_document_shared.h"

namespace toolkit {
namespace {

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

CreateXmlReaderFunction XmlReaderFactory() {
  static const CreateXmlReaderFunction factory = []() -> CreateXmlReaderFunction {
    HMODULE library = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library) return nullptr;
    return reinterpret_cast<CreateXmlReaderFunction>(reinterpret_cast<void*>(GetProcAddress(library, "CreateXmlReader")));
  }();
  return factory;
}

// Holds one reference to a COM object.
template <class Interface>
class Held {
 public:
  Held() = default;
  explicit Held(Interface* object) : object_(object) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (object_) object_->Release();
  }
  Interface& operator*() const { return *object_; }
  Interface* operator->() const { return object_; }
  Interface* get() const { return object_; }
  void** out() { return reinterpret_cast<void**>(&object_); }

 private:
  Interface* object_ = nullptr;
};

std::string Utf8(const wchar_t* wide, UINT length) {
  if (length == 0) return {};
  const int size = static_cast<int>(length);
  std::string text(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, size, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
  return text;
}

std::string QualifiedName(IXmlReader& reader) {
  const wchar_t* name = nullptr;
  UINT length = 0;
  reader.GetQualifiedName(&name, &length);
  return Utf8(name, length);
}

std::string Value(IXmlReader& reader) {
  const wchar_t* value = nullptr;
  UINT length = 0;
  reader.GetValue(&value, &length);
  return Utf8(value, length);
}

LayoutElement ElementAtReader(IXmlReader& reader) {
  LayoutElement element{QualifiedName(reader), {}, {}};
  for (HRESULT moved = reader.MoveToFirstAttribute(); moved == S_OK; moved = reader.MoveToNextAttribute()) {
    element.attributes.push_back({QualifiedName(reader), Value(reader)});
  }
  reader.MoveToElement();
  return element;
}

LayoutDocument MalformedAtReader(IXmlReader& reader) {
  UINT line = 0;
  reader.GetLineNumber(&line);
  return MalformedAtLine(line);
}

}  // namespace

LayoutDocument ReadLayoutDocument(std::string_view bytes) {
  const std::string_view text = WithoutByteOrderMark(bytes);
  if (std::optional<std::size_t> bad = FirstNonXmlCharacter(text)) return MalformedAtOffset(text, *bad);
  CreateXmlReaderFunction createReader = XmlReaderFactory();
  if (!createReader) return {std::nullopt, "no XML reader: xmllite.dll could not be loaded"};
  Held<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(text.data()), static_cast<UINT>(text.size())));
  Held<IXmlReader> reader;
  if (!stream.get() || FAILED(createReader(__uuidof(IXmlReader), reader.out(), nullptr))) {
    return {std::nullopt, "no XML reader: XmlLite could not be set up"};
  }
  reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  reader->SetProperty(XmlReaderProperty_MaxElementDepth, 0);  // as deep as pugixml reads
  reader->SetInput(stream.get());

  std::optional<LayoutElement> root;
  std::vector<LayoutElement*> open;  // the elements whose end is still to come, innermost last
  XmlNodeType type = XmlNodeType_None;
  HRESULT read = S_OK;
  // Every node takes at least one byte. Wine's reader, when the input ends inside an element,
  // answers the last node for ever: more nodes than bytes means the input ended early.
  std::size_t nodesLeft = text.size();
  while ((read = reader->Read(&type)) == S_OK && nodesLeft-- > 0) {
    if (type == XmlNodeType_EndElement) {
      open.pop_back();
      continue;
    }
    if (type != XmlNodeType_Element) continue;
    if (open.empty() && root) return MalformedAtReader(*reader);  // a second root
    const bool empty = reader->IsEmptyElement();
    LayoutElement* element = open.empty() ? &root.emplace(ElementAtReader(*reader))
                                          : &open.back()->children.emplace_back(ElementAtReader(*reader));
    if (HasRepeatedAttribute(*element)) return MalformedAtReader(*reader);  // Wine's reader takes them
    if (!empty) open.push_back(element);
  }
  if (FAILED(read) && read != static_cast<HRESULT>(MX_E_INPUTEND)) return MalformedAtReader(*reader);
  if (read == S_OK || !root || !open.empty()) return MalformedAtOffset(text, text.size());  // ended early
  return {std::move(root), {}};
}

}  // namespace toolkit

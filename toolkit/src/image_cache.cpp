/*
 * Looks images up in one process-wide map and loads each on its first request. FindImage chooses
 * the density, FindLoaded consults the map, and Load reads and decodes the bytes. The map has no
 * lock of its own, so calls from several threads must not overlap.
 */
#include "image_cache.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "image_decoding.h"
#include "toolkit/skin_package.h"
#include "values.h"

namespace toolkit {
namespace {

std::map<std::string, std::unique_ptr<DecodedImage>>& Cache() {
  static std::map<std::string, std::unique_ptr<DecodedImage>> cache;  // a null entry: failed
  return cache;
}

std::optional<std::string> ReadWorkingDirectoryFile(std::string_view file) {
  std::ifstream in{std::string(file), std::ios::binary};
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<DecodedImage> Load(std::string_view file) {
  std::optional<std::string> bytes = ReadSkinEntry(file);
  if (!bytes) bytes = ReadWorkingDirectoryFile(file);
  if (!bytes) return nullptr;
  std::optional<DecodedImage> image = DecodeImage(*bytes);
  if (!image) return nullptr;
  return std::make_unique<DecodedImage>(std::move(*image));
}

// A null result of Load is stored too, so an absent double-density companion costs one attempt.
// Each image has its own allocation, so pointers handed out stay valid while the map grows.
const DecodedImage* FindLoaded(std::string_view file) {
  std::string key = ToLower(file);
  auto found = Cache().find(key);
  if (found == Cache().end()) found = Cache().emplace(key, Load(file)).first;
  return found->second.get();
}

std::string DoubleDensityName(std::string_view file) {
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return std::string(file) + "@2x";
  return std::string(file.substr(0, dot)) + "@2x" + std::string(file.substr(dot));
}

}  // namespace

Image FindImage(std::string_view file, int deviceScale) {
  if (deviceScale >= 2) {
    // A scale of 3 also takes the companion and reports 2 pixels per unit; without one, the plain
    // image is used.
    if (const DecodedImage* fine = FindLoaded(DoubleDensityName(file))) return Image{fine, 2};
  }
  return Image{FindLoaded(file), 1};
}

}  // namespace toolkit

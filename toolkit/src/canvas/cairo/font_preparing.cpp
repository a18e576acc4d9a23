#include "font_preparing.h"

#include <fontconfig/fontconfig.h>

#include "font_aliases.h"

namespace toolkit {

// Reads fontconfig's configuration and caches, adds the alias and looks the skin's face up
// once, so that the first text finds everything loaded.
void PrepareFonts() {
  FcInit();
  FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kFontAliasesConf), FcTrue);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Microsoft YaHei"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
}

}  // namespace toolkit

/*
 * Resolves the default face early, which also makes the shared factory.
 */
#include "font_preparing.h"

#include "font_families.h"
#include "toolkit/fonts.h"

namespace toolkit {

void PrepareFonts() { FamilyFor(FontSpec{}.face); }

}  // namespace toolkit

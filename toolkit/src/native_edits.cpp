/*
 * Holds the one list, made on the first call.
 */
#include "native_edits.h"

namespace toolkit {

WindowList<RichEdit>& NativeEdits() {
  static WindowList<RichEdit> edits;
  return edits;
}

}  // namespace toolkit

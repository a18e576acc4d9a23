/*
 * Does rectangle arithmetic on plain coordinates, with no shared state. Right and bottom lie just
 * outside a rectangle, so its width is right minus left, and one whose right is not beyond its
 * left is empty. Null pointers make the functions return FALSE, except that a null rectangle
 * counts as empty. Results are worked out before they are stored, so a destination may also be a
 * source, as when an update area grows in place.
 */
#include <algorithm>

#include "win32/user32.h"

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (lprc == nullptr) return FALSE;
  *lprc = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (lprcDst == nullptr || lprcSrc == nullptr) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* lprc) {
  return lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2) {
  // Coordinates are compared, not areas: two empty rectangles at different places are not equal.
  if (lprc1 == nullptr || lprc2 == nullptr) return FALSE;
  return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
         lprc1->bottom == lprc2->bottom;
}

BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
  // From 0 to 10 includes 0 and 9 but not 10, so rectangles that touch share no point.
  return lprc != nullptr && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

// An empty result is set to all zeros, as on Windows.
BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) return FALSE;
  // The inner edges: 0 to 10 and 5 to 20 give 5 to 10, while 0 to 10 and 10 to 20 give 10 to 10,
  // which is empty.
  RECT result{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
              std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
  if (IsRectEmpty(&result)) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  *lprcDst = result;
  return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) return FALSE;
  bool firstEmpty = IsRectEmpty(lprcSrc1);
  bool secondEmpty = IsRectEmpty(lprcSrc2);
  if (firstEmpty && secondEmpty) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  // An empty rectangle must not stretch the result: all zeros joined with 50 to 60 stays 50 to 60
  // instead of starting at 0.
  if (firstEmpty || secondEmpty) {
    *lprcDst = firstEmpty ? *lprcSrc2 : *lprcSrc1;
    return TRUE;
  }
  *lprcDst = RECT{std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                  std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
  return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
  if (lprc == nullptr) return FALSE;
  lprc->left += dx;
  lprc->right += dx;
  lprc->top += dy;
  lprc->bottom += dy;
  return TRUE;
}

// Each side moves, so the width changes by twice dx: 10 to 20 inflated by 3 is 7 to 23. Negative
// values shrink it, and too large a shrink leaves a rectangle that IsRectEmpty calls empty.
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
  if (lprc == nullptr) return FALSE;
  lprc->left -= dx;
  lprc->right += dx;
  lprc->top -= dy;
  lprc->bottom += dy;
  return TRUE;
}

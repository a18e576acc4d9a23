// Declares a member named like a Win32 macro: with cmake/win32_macro_names.h forced in,
// this must fail to compile and say why.
struct Painter {
  void DrawText();
};

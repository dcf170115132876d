// Short forms of Scintilla messages, so that integer arguments pick one overload.
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <cstdint>

using Sb = QsciScintillaBase;

inline long Sci(const QsciScintillaBase& editor, unsigned int msg, long wParam = 0,
                long lParam = 0) {
  return editor.SendScintilla(msg, static_cast<unsigned long>(wParam), lParam);
}

inline long SciText(const QsciScintillaBase& editor, unsigned int msg, long wParam,
                    const char* text) {
  return editor.SendScintilla(msg, static_cast<uintptr_t>(wParam), text);
}

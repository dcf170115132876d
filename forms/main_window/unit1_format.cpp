// "Выровнять код": re-indents the whole text or the selected lines in one undo step.
#include <QString>

#include "editor/editor_component.h"
#include "editor/sci_call.h"
#include "editor/text_rewrite.h"
#include "formatter/code_formatter.h"
#include "formatter/format_error.h"
#include "forms/main_window/unit1.h"
#include "forms/services/comfort_options.h"
#include "forms/services/ui_seam.h"

void TForm1::FormatCodeClick() {
  EditorComponent& editor = *SynEdit1;
  const std::string text(DocumentBytes(editor));
  formatter::FormatRequest request;
  request.text = text;
  request.style = FormatStyleOption();
  request.caret = static_cast<std::size_t>(Sci(editor, Sb::SCI_GETCURRENTPOS));
  const long selStart = Sci(editor, Sb::SCI_GETSELECTIONSTART);
  const long selEnd = Sci(editor, Sb::SCI_GETSELECTIONEND);
  if (selEnd > selStart) {
    const long first = Sci(editor, Sb::SCI_LINEFROMPOSITION, selStart);
    long last = Sci(editor, Sb::SCI_LINEFROMPOSITION, selEnd);
    // A selection that ends at the start of a line does not take that line in.
    if (last > first && Sci(editor, Sb::SCI_POSITIONFROMLINE, last) == selEnd) --last;
    request.lines = std::make_pair(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
  }
  formatter::FormatResult result;
  try {
    result = formatter::FormatCode(request);
  } catch (const formatter::FormatError& error) {
    // The status bar says the same as the message, never what the last success said.
    SetStatus(error.what());
    Ui().Message(this, QString::fromUtf8(error.what()));
    return;
  }
  if (result.changed) RewriteText(editor, result.text, result.caret);
  SetStatus(formatter::ResultStatus(result));
}

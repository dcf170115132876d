// What a typed bracket or quote does when brackets and quotes are closed automatically.
#pragma once

namespace autoclose {

// The situation at the caret when a key arrives.
struct Situation {
  char typed = 0;  // the character typed; 0 for Backspace
  bool hasSelection = false;
  bool inCommentOrString = false;  // the caret stands inside a comment or a literal
  char before = 0;                 // the character before the caret (0 at the start of the text)
  char after = 0;                  // the character after the caret (0 at the end of the text)
  bool afterWasInserted = false;   // `after` is a closer this feature inserted
};

enum class Action {
  None,           // the key does what it always does
  InsertPair,     // the opener and its closer, the caret between them
  StepOver,       // the caret steps over the closer already there
  DeletePair,     // Backspace takes the opener and its closer
  WrapSelection,  // the selection gets the opener before it and the closer after it
};

struct Decision {
  Action action = Action::None;
  char open = 0;
  char close = 0;
};

// The closer of ( [ { " ', or 0 for any other character.
char CloserOf(char opener);

Decision Decide(const Situation& at);

}  // namespace autoclose

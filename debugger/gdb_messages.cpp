// Known gdb error messages and their Russian texts.
#include "debugger/gdb_messages.h"

#include <string_view>

namespace debugger {
namespace {

// Recognises gdb's English messages by a fixed beginning or phrase and answers with a Russian
// sentence, carrying over the name, line number or address found in the message. The tests run
// from top to bottom and the first match returns, so a new test belongs above the final line,
// which passes unknown messages on unchanged.
bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The text between the first pair of double quotes; empty when there is none.
std::string Quoted(const std::string& message) {
  const std::size_t open = message.find('"');
  if (open == std::string::npos) return {};
  const std::size_t close = message.find('"', open + 1);
  if (close == std::string::npos) return {};
  return message.substr(open + 1, close - open - 1);
}

}  // namespace

std::string TranslateGdbError(const std::string& message) {
  // Both tests are needed: "No symbol table is loaded" has the same beginning but is not about a
  // variable, and must reach the last line.
  if (StartsWith(message, "No symbol ") &&
      message.find("in current context") != std::string::npos) {
    return "Имя «" + Quoted(message) +
           "» здесь неизвестно: в этом месте программы такой переменной нет";
  }
  if (StartsWith(message, "No line ")) {
    std::size_t end = 8;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
    return "На строке " + message.substr(8, end - 8) + " нет кода, на ней нельзя остановиться";
  }
  if (StartsWith(message, "No source file named ")) {
    return "Отладчик не знает этого файла: возможно, программа собрана без отладочной "
           "информации (-g)";
  }
  if (StartsWith(message, "Division by zero")) return "Деление на ноль";
  if (StartsWith(message, "Cannot access memory at address ")) {
    // 32 is the length of the beginning tested above, so it must change together with that text.
    return "Нет доступа к памяти по адресу " + message.substr(32);
  }
  if (StartsWith(message, "The program is not being run")) return "Программа не запущена";
  // Searched for anywhere, because gdb puts the command's name in front of these words.
  if (message.find("not meaningful in the outermost frame") != std::string::npos) {
    return "Из этой функции выйти нельзя: она первая в стеке вызовов";
  }
  if (message.find("syntax error") != std::string::npos) {
    return "Ошибка в записи выражения";
  }
  return "Отладчик сообщает: " + message;
}

}  // namespace debugger

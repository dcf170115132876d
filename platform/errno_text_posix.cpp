// A system error number's text in Russian, for the messages a pupil reads (Linux and other POSIX
// systems).
#include <cerrno>
#include <cstring>

#include "platform/errno_text.h"

namespace platform {

// Maps an error number to a short phrase by a plain switch, with no state of its own. The phrases
// start in lower case and have no full stop, so they can follow a colon in a longer message.
std::string ErrnoText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "доступ запрещён";
    case ENOENT:
      return "нет такого файла или папки";
    case ENOTDIR:
      return "часть пути не является папкой";
    case EISDIR:
      return "это папка";
    case EEXIST:
      return "файл уже существует";
    case ENOSPC:
      return "нет места на диске";
    case EDQUOT:
      return "превышена дисковая квота";
    case EROFS:
      return "диск доступен только для чтения";
    case EFBIG:
      return "файл слишком велик";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case ELOOP:
      return "слишком много символических ссылок";
    // EMFILE is the process's own limit and ENFILE the whole system's; both get one text.
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case ENOMEM:
      return "недостаточно памяти";
    case EIO:
      return "ошибка ввода-вывода";
    case EBUSY:
      return "файл занят";
    case ETXTBSY:
      return "файл занят работающей программой";
    case ENOEXEC:
      return "файл не является программой";
    case EAGAIN:
      return "ресурс временно недоступен";
    case EINVAL:
      return "недопустимый аргумент";
    default:
      // The text is copied into the returned string at once, so a later strerror call can't change
      // it. Its language follows the locale, unlike the fixed phrases above.
      return std::strerror(error);
  }
}

}  // namespace platform

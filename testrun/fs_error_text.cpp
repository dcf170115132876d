// Russian reasons for the file-system errors a tests folder meets.
#include "testrun/fs_error_text.h"

namespace testrun {

std::string FsErrorText(const std::error_code& ec) {
  struct Reason {
    std::errc code;
    const char* text;
  };
  // Matched as conditions, so Windows' own error numbers find their text too.
  static constexpr Reason kReasons[] = {
      {std::errc::permission_denied, "доступ запрещён"},
      {std::errc::operation_not_permitted, "доступ запрещён"},
      {std::errc::read_only_file_system, "диск только для чтения"},
      {std::errc::no_such_file_or_directory, "файл или папка не найдены"},
      {std::errc::file_exists, "файл уже существует"},
      {std::errc::no_space_on_device, "нет места на диске"},
      {std::errc::not_a_directory, "часть пути — не папка"},
      {std::errc::is_a_directory, "это папка"},
      {std::errc::too_many_symbolic_link_levels, "слишком много символических ссылок"},
      {std::errc::filename_too_long, "слишком длинное имя"},
      {std::errc::device_or_resource_busy, "файл занят другой программой"},
      {std::errc::directory_not_empty, "папка не пуста"},
      {std::errc::io_error, "ошибка ввода-вывода"},
  };
  for (const Reason& r : kReasons) {
    if (ec == r.code) return r.text;
  }
  return ec.message();
}

}  // namespace testrun

// Which picture of the icon set each image index of the three image lists shows.
#pragma once

#include <array>

namespace icon_tables {

// Names of files in resources/icons without ".svg"; nullptr marks an index no item uses.

// ImageList1 (toolbar).
inline constexpr std::array<const char*, 11> kToolbar = {
    "compile",         // 0  SpeedButton1
    "run",             // 1  SpeedButton2
    "save-as",         // 2  SpeedButton3
    "save",            // 3  SpeedButton4
    "new-template",    // 4  SpeedButton5
    "open",            // 5  SpeedButton6
    "compile-run",     // 6  SpeedButton7
    "compile-script",  // 7  SpeedButton8
    "settings",        // 8  SpeedButton9
    "starter-file",    // 9  SpeedButton10
    "run-script",      // 10 SpeedButton11
};

// ImageList3 (main menu).
inline constexpr std::array<const char*, 26> kMainMenu = {
    "exit",            // 0  Выход
    "save-as",         // 1  Сохранить Как
    "save",            // 2  Сохранить
    "open",            // 3  Открыть
    "new-template",    // 4  Создать
    "settings",        // 5  Настройки
    "starter-file",    // 6  first.cpp
    "font-smaller",    // 7  Уменьшить шрифт
    "font-larger",     // 8  Увеличить шрифт
    "author",          // 9  Автор
    "about",           // 10 О программе
    "export-html",     // 11 Экспорт в HTML
    "undo",            // 12 Отменить
    "redo",            // 13 Повторить
    "paste",           // 14 Вставить
    "cut",             // 15 Вырезать
    "copy",            // 16 Копировать
    "select-all",      // 17 Выделить Все
    "delete",          // 18 Удалить
    "compile",         // 19 Компилировать
    "run",             // 20 Запустить
    "compile-script",  // 21 Компилировать с помощью bat-файла
    "encoding",        // 22 Изменить кодировку
    "snippet",         // 23 the snippets of the "Вставить" menu
    "keywords",        // 24 Список ключевый слов
    "run-script",      // 25 Запустить с помощью bat-файла
};

// ImageList2 (context menu).
inline constexpr std::array<const char*, 14> kPopupMenu = {
    "run-script",      // 0  Запустить с помощью bat-файла
    "paste",           // 1  Вставить
    "cut",             // 2  Вырезать
    "copy",            // 3  Копировать
    "redo",            // 4  Повторить
    "undo",            // 5  Отменить
    "select-all",      // 6  Выделить Всё
    "compile-script",  // 7  Компилировать с помощью bat-файла
    nullptr,           // 8
    "run",             // 9  Запустить
    "stop-on-close",   // 10 Остановить программу при закрытии
    nullptr,           // 11
    "delete",          // 12 Удалить
    "compile",         // 13 Компилировать
};

inline constexpr const char* kApp = "app";

}  // namespace icon_tables
